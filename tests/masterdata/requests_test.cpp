// Customer data-change requests: entry with the customer's data copied and a
// "CDC" number, changes only while pending, authorisation rewriting the
// customer and annulment with their audit rows, concurrent authorisations,
// the three menu modes and the search filter's statements.
#include <mutex>
#include <thread>

#include "core/menucommands.h"
#include "customer_fixture.h"
#include "masterdata/masterdataforms.h"
#include "masterdata/usolicitudcambiodatosclientes.h"
#include "testkit/textmatch.h"

namespace balemo::coretest {
namespace {

using namespace balemo::masterdata;
using testkit::UiDriver;

// A customer of company 01 with a value in every column a request carries.
constexpr const char* kCliente = R"sql(
  insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos, clt_apodo, clt_cedula,
    clt_direccion, clt_descripcion, clt_telefono, clt_celular, clt_contacto, clt_estado_civil, clt_sexo,
    loc_codigo, pro_codigo, sec_codigo, cgr_codigo, tcl_codigo, ven_codigo, cob_codigo, clt_fecha_nacimiento,
    clt_paga_itbis, clt_limite_credito, clt_balance, cpa_codigo, clt_descuento, clt_dias_descuento,
    clt_cs_cheque_devuelto, clt_rnc, clt_razon_social, clt_propietario, stc_codigo, clt_fax,
    clt_dias_facturar, clt_cantidad_facturas, ncf_codigo, clt_comision, clt_agrupado_por, clt_referencia,
    ref_codigo, ref_monto_pagar, clt_tipo, clt_email, perfil, clt_enviar_a, cat_codigo,
    clt_casa_propia_alquilada, pal_codigo, clt_observaciones, clt_aplica_oferta)
  values ('01', '7', 'Juan', 'Perez', 'Juancho', '001-0000001-1', 'Calle 1', 'Frente al parque', '809-1',
    '829-1', 'Ana', 'Casado', 'Masculino', '01', 'DN', 'GAZ', 'G1', 'T1', 'V1', 'C1', '1980-05-17', 'N',
    5000, 1200.5, 'P1', 5, 10, 'S', '00100000011', 'Perez SRL', 'Juan Perez', 'S1', '809-2', 30, 3, '01',
    2.5, 'ZONA', 'REF-1', 'R1', 150.25, 'F', 'juan@x.do', 'VIP', 'Oficina', '1-01', 'P', 'PA',
    'Buen cliente', 'N'))sql";

// Fixture for the request form, with customer 7 stored before each test begins. The tests drive
// the form through its controls, then read the tables back with SQL, so they check what was
// written and not just what the screen shows. A request lives in its own table, where clt_codigo
// is the request's number and codigo_cliente the customer's. Tests that enter a request first and
// then decide on it reopen the form in the other mode, or load the request by number with openCLT.
class RequestsTest : public CustomerCatalogueTest {
 protected:
  // The three lists are pieces of SQL, already quoted and in parentheses. They hold one company,
  // one division and one location, and the filter falls back on them when a choice is left blank.
  RequestsTest() {
    Exec(conn(), kCliente);
    m().gsciasusr = "('01')";
    m().gsdivsusr = "('01')";
    m().gslocsusr = "('01')";
  }
  // The mode is set before Show, so the form comes up with the caption and buttons of that mode.
  // The reference returned is good until the form is closed; tests that need a second mode close
  // the first form before calling this again.
  Tfsolicitudcambiodatosclientes& Open(core::DecisionMode mode = core::DecisionMode::None) {
    Tfsolicitudcambiodatosclientes* f = nullptr;
    d_.Run([&] {
      f = &fsolicitudcambiodatosclientes();
      f->SetDecision(mode);
      f->Show();
    });
    return *f;
  }
  // A new request for customer 7 with the name changed, saved.
  void NewRequest(Tframecambiodatoscliente& e, const std::string& nombre = "Juan Carlos") {
    // New has to come first, because the customer search button is disabled until a request is
    // being entered. The customer is found by surname, and accepting the search copies the data
    // into the request.
    d_.Click(e.framenavegador.btnnuevo);
    d_.Click(e.btnbuscarcliente);
    d_.Type(e.frameclientes.editbuscar, "Perez");
    d_.PressKey(e.frameclientes.editbuscar, ui::VK_RETURN);
    d_.Click(e.frameclientes.btnaceptar);
    // Typed after the customer is picked, so these two values replace the copied ones. The saved
    // request therefore differs from customer 7 in the name and the cedula, which the
    // authorisation tests rely on to see that something was rewritten.
    d_.Type(e.framedatos.identidad["editclt_nombres"], nombre);
    d_.Type(e.framedatos.identidad["editclt_cedula"], "001-0000002-2");
    d_.Click(e.framenavegador.btnguardar);
  }
  // Every column a request carries, as one text, from the customer or the request.
  std::string Columns(const std::string& table, const std::string& key, int count = 47) {
    // Builds one line of "column=value;" pairs so that rows of two tables can be compared as text,
    // and a mismatch shows the column in the failure message. The key is a raw SQL condition that
    // must pick one row, since only the current record is read after Open.
    db::Query q(&conn());
    q.SQL.SetText("select * from " + table + " where cia_codigo = '01' and " + key);
    q.Open();
    std::string out;
    // A smaller count compares just the leading columns of the list, so the order of
    // kColumnasSolicitud matters to the callers that pass one.
    for (int i = 0; i < count; ++i) {
      const db::Value& v = q.FieldByName(kColumnasSolicitud[i]).AsValue();
      // Integers and floats are both printed with two decimals, so a column typed differently in
      // the two tables still compares equal: 5000 gives "5000.00" and 1200.5 gives "1200.50".
      const bool number = v.Kind() == db::ValueKind::Float || v.Kind() == db::ValueKind::Integer;
      char num[32] = "";
      if (number) std::snprintf(num, sizeof num, "%.2f", v.AsFloat());
      // Dates are written in ISO form, as in "clt_fecha_nacimiento=1980-05-17;". The closing
      // semicolon ends each value, and the replacements in the copy test depend on it.
      out += std::string(kColumnasSolicitud[i]) + "=" +
             (v.Kind() == db::ValueKind::Date ? v.AsDateTime().ToIsoDate()
              : number                        ? num
                                              : v.AsString()) +
             ";";
    }
    return out;
  }
  // One driver serves the whole test and keeps the messages shown so far, which is why tests clear
  // them before an action whose exact messages they compare.
  UiDriver d_;
};

// Follows the counter through a cancelled entry and a saved one: it starts at 4, is still 4 after
// the cancel, and the saved request becomes number 5.
TEST_F(RequestsTest, ANewRequestCopiesTheCustomerAndTakesItsNumberAtSave) {
  Exec(conn(), "insert into secuencias values ('01', 'CDC', 4)");
  auto& f = Open();
  auto& e = f.framecambiodatoscliente;
  EXPECT_EQ("Solicitud de cambio de datos a cliente", f.Caption());
  // In entry mode the decision panel is hidden. The two search buttons swap over when a new
  // request begins: looking up a request is for browsing, looking up a customer is for entry.
  EXPECT_FALSE(f.pnlbotones.Visible());
  EXPECT_FALSE(e.btnbuscarcliente.Enabled());
  EXPECT_TRUE(e.btnbuscarsolicitud.Enabled());
  d_.Click(e.framenavegador.btnnuevo);
  EXPECT_TRUE(e.btnbuscarcliente.Enabled());
  EXPECT_FALSE(e.btnbuscarsolicitud.Enabled());
  // Reads the editor's current record at the time of the call, so the same helper shows the blank
  // new row here and the saved row further down.
  auto v = [&e](const char* field) { return e.qrycliente.FieldByName(field).AsString(); };
  // Defaults of a new request before a customer is picked; civil status and sex stay empty, hence
  // the two bars at the end. The tax flag starts as S while customer 7 has N, so the comparison
  // after the save also proves that the copy overrides the default.
  EXPECT_EQ("01|P|N|DEMO|01|S||", v("cia_codigo") + "|" + v("clt_estado") + "|" + v("clt_ind_Facturada") +
                                      "|" + v("usr_codigo") + "|" + v("loc_codigo") + "|" +
                                      v("clt_paga_itbis") + "|" + v("clt_estado_civil") + "|" +
                                      v("clt_sexo"));
  EXPECT_EQ(m().GetFechaActual(), e.editclt_fecha_ingreso.Text());
  // Abandoning the entry must not use up a number.
  d_.Click(e.framenavegador.btncancelar);
  EXPECT_EQ("4", Q("select sec_ultimo from secuencias where sec_codigo = 'CDC'"));

  NewRequest(e);
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_EQ("5", v("clt_codigo"));
  EXPECT_EQ("Pendiente", e.editclt_codigo.Hint());
  // The request carries the sector code GAZ, and the editor shows its description.
  EXPECT_EQ("Gazcue", e.framedatos.editsector.Text());
  // Every carried column but the two typed ones is the customer's.
  std::string esperado = Columns("clientes", "clt_codigo = '7'");
  // The semicolon is part of the pattern, so the whole value has to be "Juan" for the replacement
  // to happen.
  esperado = testkit::Pattern("clt_nombres=Juan;").Replace(esperado, "clt_nombres=Juan Carlos;");
  esperado = testkit::Pattern("clt_cedula=[^;]*;").Replace(esperado, "clt_cedula=001-0000002-2;");
  // The request is number 5 and the customer number 7, so clt_codigo itself cannot be among the
  // compared columns; the link between the two is checked on codigo_cliente next.
  EXPECT_EQ(esperado, Columns("solicitud_cambio_datos_cliente", "clt_codigo = '5'"));
  EXPECT_EQ("7", Q("select codigo_cliente from solicitud_cambio_datos_cliente"));
  // The audit row is keyed by the request's number, not the customer's, and its after_post text
  // holds labelled values of the saved request, including the two that were typed.
  EXPECT_EQ(
      "cambio|clt|5|SOLICITUD: 5|CODIGO_CLIENTE: 7|NOMBRES: Juan Carlos|APELLIDOS: Perez|APODO: Juancho|"
      "CEDULA: 001-0000002-2|RNC: 00100000011|DIRECCION: Calle 1|DESCRIPCION: Frente al parque|"
      "TELEFONO: 809-1|CELULAR: 829-1|LOCALIDAD: 01|PROVINCIA: DN|SECTOR: GAZ|COBRADOR: C1|VENDEDOR: V1|"
      "STATUS: S1|GRUPO: G1|TIPO: T1|CONDICION: P1|PAGA ITBIS: N|TIPO CF: 01|EMAIL: juan@x.do|",
      Q("select proceso || '|' || tdo_codigo || '|' || numero || '|' || after_post from proceso_ejecutado"));
}

// The refusal must leave no trace: no request, no counter row and no audit row. The editor stays
// in Insert, so the user can still pick the customer and save without typing again.
TEST_F(RequestsTest, ARequestWithoutCustomerIsNotSaved) {
  auto& e = Open().framecambiodatoscliente;
  d_.Click(e.framenavegador.btnnuevo);
  d_.Type(e.framedatos.identidad["editclt_nombres"], "Nadie");
  d_.Click(e.framenavegador.btnguardar);
  EXPECT_EQ(std::vector<std::string>{"seleccione el cliente de la solicitud"}, d_.MessageTexts());
  EXPECT_EQ(db::DataSetState::Insert, e.qrycliente.State());
  EXPECT_EQ("0", Q("select count(*) from solicitud_cambio_datos_cliente"));
  EXPECT_EQ("0", Q("select count(*) from secuencias where sec_codigo = 'CDC'"));
  EXPECT_EQ("0", Q("select count(*) from proceso_ejecutado"));
}

// Covers both sides of the rule: a pending request can be edited and leaves a second audit row,
// while an authorised or annulled one is turned away before the dataset enters Edit.
TEST_F(RequestsTest, OnlyAPendingRequestIsChangedAndEachChangeIsAudited) {
  auto& e = Open().framecambiodatoscliente;
  NewRequest(e);
  d_.Click(e.framenavegador.btneditar);
  d_.Type(e.framedatos.identidad["editclt_apellidos"], "Gomez");
  d_.Click(e.framenavegador.btnguardar);
  // One row comes from the entry itself and one from the change.
  EXPECT_EQ("2", Q("select count(*) from proceso_ejecutado where proceso = 'cambio'"));
  // Just the row of the change has Gomez in its after_post; the row of the entry still says Perez.
  // Its before_edit must hold the surname as it was before the change.
  const std::string antes = Q("select before_edit from proceso_ejecutado where after_post like '%Gomez%'");
  EXPECT_NE(std::string::npos, antes.find("APELLIDOS: Perez|")) << antes;

  for (const char* estado : {"A", "N"}) {
    SCOPED_TRACE(estado);
    // The state is set directly in the table, so the request has to be loaded again with openCLT
    // for the editor to see it.
    Exec(conn(), std::string("update solicitud_cambio_datos_cliente set clt_estado = '") + estado + "'");
    d_.Run([&] { e.openCLT("01", "1"); });
    // The std::string on the right makes this a comparison of text; two plain char pointers would
    // be compared by address.
    EXPECT_EQ(estado == std::string("A") ? "Autorizada" : "Anulada", e.editclt_codigo.Hint());
    d_.ClearMessages();
    d_.Click(e.framenavegador.btneditar);
    EXPECT_EQ(std::vector<std::string>{"Stop!!! revise el estado"}, d_.MessageTexts());
    EXPECT_EQ(db::DataSetState::Browse, e.qrycliente.State());
  }
}

// Goes through the whole route a user takes: search, pick, process, confirm. The customer's
// balance moves after the request was entered, and authorising must not put the copied 1200.5 back
// over the 3000.
TEST_F(RequestsTest, AuthorisingRewritesTheCustomerButNotItsBalance) {
  auto& e = Open().framecambiodatoscliente;
  NewRequest(e);
  d_.CloseForm(d_.Form<Tfsolicitudcambiodatosclientes>());
  // Invoices posted since the request raised the balance.
  Exec(conn(), "update clientes set clt_balance = 3000 where clt_codigo = '7'");
  auto& f = Open(core::DecisionMode::Authorise);
  EXPECT_EQ("Autorizar solicitud de cambio de datos a cliente", f.Caption());
  EXPECT_EQ("Autorizar solicitud", f.btnprocesar.Caption());
  EXPECT_TRUE(f.pnlbotones.Visible());
  auto& a = f.framecambiodatoscliente;
  EXPECT_FALSE(a.framenavegador.Visible());
  // When deciding, the filter is fixed on pending requests and the user cannot change it.
  EXPECT_EQ(Tframefiltrocambiodatos::Pendientes, a.frameshow.framefiltro.cbestado.ItemIndex());
  EXPECT_FALSE(a.frameshow.framefiltro.cbestado.Enabled());
  // Taken before the authorisation, as the values the customer should end up with. The count is
  // limited to the columns an authorisation writes; a balance among them would make the later
  // comparison fail, because the customer's was raised to 3000 after the copy.
  const std::string solicitud =
      Columns("solicitud_cambio_datos_cliente", "clt_codigo = '1'", kColumnasAutorizadas);

  d_.Click(a.btnbuscarsolicitud);
  d_.Click(a.frameshow.btnfiltro);
  // No dates are typed: the filter's starting period has to include a request entered today.
  d_.Click(a.frameshow.framefiltro.btnbuscar);
  ASSERT_EQ(1, a.frameshow.qrysolicitudes.RecordCount());
  // The list shows the customer's present name beside the requested one, so this is still Juan and
  // not Juan Carlos.
  EXPECT_EQ("Juan", a.frameshow.qrysolicitudes.FieldByName("clt_nombres_actual").AsString());
  d_.Click(a.frameshow.btnaceptar);
  // Processing just brings up the confirmation; the work is done when that is accepted. Messages
  // are cleared between the two clicks so that the final comparison sees those of the second
  // alone.
  d_.Click(f.btnprocesar);
  d_.ClearMessages();
  d_.Click(f.frameaceptarcancelar.btnAceptar);
  EXPECT_EQ(std::vector<std::string>{"proceso terminado"}, d_.MessageTexts());
  EXPECT_FALSE(f.frameaceptarcancelar.Visible());
  EXPECT_EQ("Autorizada", a.editclt_codigo.Hint());

  EXPECT_EQ(solicitud, Columns("clientes", "clt_codigo = '7'", kColumnasAutorizadas));
  EXPECT_EQ("1", Q("select count(*) from clientes where clt_codigo = '7' and clt_balance = 3000"));
  // The window count is taken over the rows that have an approval date, so the trailing 1 says
  // that a single request was approved.
  EXPECT_EQ("A|DEMO|1",
            Q("select clt_estado || '|' || usr_codigo_aprueba || '|' || "
              "count(*) over () from solicitud_cambio_datos_cliente where fecha_aprobacion is not null"));
  EXPECT_TRUE(testkit::FullMatch(Q("select hora_aprobacion from solicitud_cambio_datos_cliente"),
                                 "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]"));
  // The authorisation writes its own kind of audit row, with the request's number and a text for
  // before and after.
  EXPECT_EQ("1",
            Q("select count(*) from proceso_ejecutado where proceso = 'autorizacioncambio' and numero = 1 "
              "and before_edit like 'SOLICITUD: 1|%' and after_post like 'SOLICITUD: 1|%'"));
  // Still the single row from the entry: authorising is not also logged as a change.
  EXPECT_EQ("1", Q("select count(*) from proceso_ejecutado where proceso = 'cambio'"));
}

// The request moves to N with user, date and time of the annulment, while the customer compares
// equal over the full list of columns, balance included.
TEST_F(RequestsTest, AnnullingLeavesTheCustomerAsItWas) {
  auto& e = Open().framecambiodatoscliente;
  NewRequest(e);
  d_.CloseForm(d_.Form<Tfsolicitudcambiodatosclientes>());
  const std::string cliente = Columns("clientes", "clt_codigo = '7'");
  auto& f = Open(core::DecisionMode::Annul);
  EXPECT_EQ("Anular solicitud de cambio de datos a cliente", f.Caption());
  EXPECT_EQ("Anular solicitud", f.btnprocesar.Caption());
  // Loads request 1 of company 01 directly; the way through the search list is covered by the
  // authorisation test.
  d_.Run([&] { f.framecambiodatoscliente.openCLT("01", "1"); });
  d_.Click(f.btnprocesar);
  d_.Click(f.frameaceptarcancelar.btnAceptar);
  EXPECT_EQ("proceso terminado", d_.LastMessage());
  EXPECT_EQ("Anulada", f.framecambiodatoscliente.editclt_codigo.Hint());
  EXPECT_EQ("N|DEMO", Q("select clt_estado || '|' || usr_codigo_anula from solicitud_cambio_datos_cliente "
                        "where fecha_anulacion is not null and hora_anulacion is not null"));
  EXPECT_EQ(cliente, Columns("clientes", "clt_codigo = '7'"));
  EXPECT_EQ("1", Q("select count(*) from proceso_ejecutado where proceso = 'anulacioncambio'"));
}

// The request as loaded in the editor may no longer be pending, or its
// customer may be gone: nothing is written and only the refusal is shown.
TEST_F(RequestsTest, ProcessingARequestNoLongerPendingOrWithoutCustomerWritesNothing) {
  // One turn of the loop: the decision attempted, the statement run behind the open editor, and
  // the single message expected.
  struct Case {
    bool autorizar;
    const char* change;  // what happened since the request was opened
    const char* message;
  };
  const Case cases[] = {
      {true, "update solicitud_cambio_datos_cliente set clt_estado = 'A'", "Stop!!! revise el estado"},
      {true, "update solicitud_cambio_datos_cliente set clt_estado = 'N'", "Stop!!! revise el estado"},
      {false, "update solicitud_cambio_datos_cliente set clt_estado = 'A'", "Stop!!! revise el estado"},
      {true, "delete from clientes where clt_codigo = '7'", "cliente no encontrado"},
  };
  auto& e = Open().framecambiodatoscliente;
  NewRequest(e);
  d_.CloseForm(d_.Form<Tfsolicitudcambiodatosclientes>());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    // Each turn starts from the same point: the customer is stored afresh, the audit is empty and
    // the request is pending again. Without this, the state left by one case would make the next
    // fail for the wrong reason.
    Exec(conn(),
         "delete from clientes; delete from proceso_ejecutado;"
         "update solicitud_cambio_datos_cliente set clt_estado = 'P';");
    Exec(conn(), kCliente);
    const std::string cliente = Columns("clientes", "clt_codigo = '7'");
    auto& f = Open(c.autorizar ? core::DecisionMode::Authorise : core::DecisionMode::Annul);
    d_.Run([&] { f.framecambiodatoscliente.openCLT("01", "1"); });
    // Run after the request was loaded, so the editor still believes it is pending. The refusal
    // can therefore come only from checking the database again while processing.
    Exec(conn(), c.change);
    // Read after the change, so it holds A, N, A and P for the four cases; processing must leave
    // that value alone.
    const std::string estado = Q("select clt_estado from solicitud_cambio_datos_cliente");
    d_.ClearMessages();
    d_.Click(f.btnprocesar);
    d_.Click(f.frameaceptarcancelar.btnAceptar);
    EXPECT_EQ(std::vector<std::string>{c.message}, d_.MessageTexts());
    EXPECT_EQ(estado, Q("select clt_estado from solicitud_cambio_datos_cliente"));
    EXPECT_EQ("0",
              Q("select count(*) from solicitud_cambio_datos_cliente where usr_codigo_aprueba is not null "
                "or usr_codigo_anula is not null"));
    EXPECT_EQ("0", Q("select count(*) from proceso_ejecutado"));
    // The first letter tells an update from the delete. In the delete case there is no customer
    // row left to compare.
    if (*c.change == 'u') {
      EXPECT_EQ(cliente, Columns("clientes", "clt_codigo = '7'"));
    }
    // A refusal must also end the transaction it began; one left open could keep locks and carry
    // over into the next case.
    EXPECT_FALSE(conn().InTransaction());
    // Closed so that the next turn can open the form in its own mode.
    d_.CloseForm(f);
  }
}

// The audit row is written inside the authorisation's transaction: when it
// cannot be written, neither the customer nor the request changes.
TEST_F(RequestsTest, AnAuditRowThatCannotBeWrittenUndoesTheAuthorisation) {
  // Makes the last part of the work fail and checks that the earlier parts are undone: the request
  // is still P, the customer is unchanged and no authorisation row exists.
  auto& e = Open().framecambiodatoscliente;
  NewRequest(e);
  d_.CloseForm(d_.Form<Tfsolicitudcambiodatosclientes>());
  const std::string cliente = Columns("clientes", "clt_codigo = '7'");
  auto& f = Open(core::DecisionMode::Authorise);
  d_.Run([&] { f.framecambiodatoscliente.openCLT("01", "1"); });
  // Set after the request is loaded, so loading is not affected and the failure happens while
  // processing.
  m().gs_loc_codigo = "LOCALIDAD-DEMASIADO-LARGA";  // too long for the audit row's location
  d_.ClearMessages();
  d_.Click(f.btnprocesar);
  d_.Click(f.frameaceptarcancelar.btnAceptar);
  const auto shown = d_.MessageTexts();
  ASSERT_EQ(2u, shown.size());
  EXPECT_EQ("proceso cancelado", shown[0]);
  // rfind with position 0 can match only at the start, so a result of 0 means that the text begins
  // with "msg: ".
  EXPECT_EQ(0u, shown[1].rfind("msg: ", 0)) << shown[1];
  EXPECT_NE(std::string::npos, shown[1].find("Localidad")) << shown[1];
  EXPECT_EQ(std::string::npos, shown[1].find("loc_codigo")) << "the engine's words stay in the log";
  EXPECT_EQ("P", Q("select clt_estado from solicitud_cambio_datos_cliente"));
  EXPECT_EQ(cliente, Columns("clientes", "clt_codigo = '7'"));
  EXPECT_EQ("0", Q("select count(*) from proceso_ejecutado where proceso = 'autorizacioncambio'"));
  // The editor must agree with the table after the rollback and not show a state that was never
  // stored.
  EXPECT_EQ("Pendiente", f.framecambiodatoscliente.editclt_codigo.Hint());
}

// Eight threads open the same pending request and confirm it. Whatever order they run in, one must
// succeed and the other seven must be told that the state has changed, with one audit row and the
// customer rewritten.
TEST_F(RequestsTest, OfEightSessionsAuthorisingOneRequestExactlyOneWrites) {
  constexpr int kSessions = 8;
  auto& e = Open().framecambiodatoscliente;
  NewRequest(e);
  // Guards the shared list of messages. The main thread reads it without the lock, which is
  // correct because by then the threads have been joined.
  std::mutex mu;
  std::vector<std::string> shown;
  std::vector<std::thread> threads;
  for (int s = 0; s < kSessions; ++s) {
    threads.emplace_back([&] {
      try {
        // Each thread has its own signed-in module, made current by the scope, and its own driver,
        // so they behave as separate sessions that share just the database. The scope must outlive
        // every use of the form in the thread.
        auto mod = SignedInModule(db_);
        core::MainModuleScope scope(*mod);
        UiDriver d;
        Tfsolicitudcambiodatosclientes* opened = nullptr;
        d.Run([&] {
          opened = &fsolicitudcambiodatosclientes();
          opened->SetDecision(core::DecisionMode::Authorise);
          opened->Show();
        });
        auto& f = *opened;
        d.Run([&] { f.framecambiodatoscliente.openCLT("01", "1"); });
        d.Click(f.btnprocesar);
        d.Click(f.frameaceptarcancelar.btnAceptar);
        // Locked after the form work is done, so the mutex does not make the sessions take turns.
        std::lock_guard<std::mutex> lock(mu);
        for (const auto& msg : d.MessageTexts()) shown.push_back(msg);
      } catch (const std::exception& ex) {
        // An exception leaving a thread function would end the whole program. Its text is stored
        // instead, so it shows up as a message that matches neither expected count.
        std::lock_guard<std::mutex> lock(mu);
        shown.push_back(ex.what());
      }
    });
  }
  for (auto& t : threads) t.join();
  // One message for each session; a silent session or one with two messages stops the test before
  // the counts are read.
  ASSERT_EQ(static_cast<size_t>(kSessions), shown.size());
  EXPECT_EQ(1, std::count(shown.begin(), shown.end(), "proceso terminado"));
  EXPECT_EQ(kSessions - 1, std::count(shown.begin(), shown.end(), "Stop!!! revise el estado"));
  EXPECT_EQ("1", Q("select count(*) from proceso_ejecutado where proceso = 'autorizacioncambio'"));
  EXPECT_EQ("Juan Carlos", Q("select clt_nombres from clientes where clt_codigo = '7'"));
}

// Each choice narrows the list by its value; a blank one keeps to the user's
// own list of that level. A code holding a quote matches itself.
TEST_F(RequestsTest, TheFilterNarrowsTheListByTheChoices) {
  // Requests 3 and 4 belong to location 0'7, written with a doubled quote in SQL. Request 2 is in
  // location 05, and both locations are under division 02, which is outside the user's own lists.
  Exec(conn(),
       "insert into divisiones (cia_codigo, div_codigo, descripcion) values ('01', '02', 'Norte');"
       "insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values "
       "('01', '05', '02', 'Santiago'), ('01', '0''7', '02', 'La Vega');"
       "insert into solicitud_cambio_datos_cliente (cia_codigo, clt_codigo, codigo_cliente, "
       "clt_fecha_ingreso, "
       "clt_estado, loc_codigo, clt_nombres) values "
       "('01', '1', '7', '2024-03-01', 'P', '01', 'Uno'), ('01', '2', '7', '2024-03-02', 'N', '05', 'Dos'),"
       "('01', '3', '7', '2024-03-03', 'A', '0''7', 'Tres'), ('01', '4', '7', '2024-03-04', 'P', '0''7', "
       "'Cuatro');");
  // Three codes and a state as chosen in the filter, and the request numbers expected, each
  // followed by a comma in the order of the list.
  struct Case {
    const char *cia, *div, *loc;
    int estado;
    const char* found;
  };
  // With all three blank, pending finds 1 but not 4, since 4 lies outside the user's locations. An
  // explicit 02 and 05 does find 2, so a choice replaces the user's list. Division 01 with
  // location 0'7 finds nothing because both conditions must hold, and company 0'1 gives an empty
  // list instead of a broken statement.
  const Case cases[] = {
      // The user's divisions and locations stand in for blank ones: only '01'.
      {"01", "", "", Tframefiltrocambiodatos::Todas, "1,"},
      {"", "", "", Tframefiltrocambiodatos::Pendientes, "1,"},
      {"", "", "", Tframefiltrocambiodatos::Actualizadas, ""},
      {"01", "02", "05", Tframefiltrocambiodatos::Todas, "2,"},
      {"01", "02", "05", Tframefiltrocambiodatos::Nulas, "2,"},
      {"01", "02", "05", Tframefiltrocambiodatos::Pendientes, ""},
      {"01", "02", "0'7", Tframefiltrocambiodatos::Todas, "3,4,"},
      {"01", "02", "0'7", Tframefiltrocambiodatos::Pendientes, "4,"},
      {"01", "01", "0'7", Tframefiltrocambiodatos::Todas, ""},
      {"0'1", "02", "0'7", Tframefiltrocambiodatos::Todas, ""},
  };
  auto& f = Open();
  auto& show = f.framecambiodatoscliente.frameshow;
  auto& filtro = show.framefiltro;
  EXPECT_EQ("01", filtro.dblcompania.KeyValue());
  EXPECT_EQ("", filtro.dbldivision.KeyValue());
  EXPECT_EQ(m().GetFechaActual(), filtro.editdesde.Text());
  d_.Click(f.framecambiodatoscliente.btnbuscarsolicitud);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cia) + "/" + c.div + "/" + c.loc + "/" + std::to_string(c.estado));
    d_.Click(show.btnfiltro);
    // Typed as day/month/year. March 2024 covers the four requests, so the period plays no part in
    // what each case finds.
    d_.Type(filtro.editdesde, "01/03/2024");
    d_.Type(filtro.edithasta, "31/03/2024");
    d_.Run([&] {
      filtro.dblcompania.SetKeyValue(c.cia);
      filtro.dbldivision.SetKeyValue(c.div);
      filtro.dbllocalidad.SetKeyValue(c.loc);
      filtro.cbestado.SetItemIndex(c.estado);
    });
    d_.Click(filtro.btnbuscar);
    // Checked first, so that a statement that did not run is not mistaken for an empty result.
    ASSERT_TRUE(show.qrysolicitudes.Active());
    std::string found;
    for (show.qrysolicitudes.First(); !show.qrysolicitudes.Eof(); show.qrysolicitudes.Next())
      found += show.qrysolicitudes.FieldByName("clt_codigo").AsString() + ",";
    EXPECT_EQ(c.found, found);
  }
}

TEST_F(RequestsTest, ASearchListsTheRequestsOfItsPeriodAndState) {
  // Requests 1 and 3 fall on the first and last day of the period, so both ends must be included.
  // Request 4 is pending but dated one day later, and would appear in the first two cases if the
  // upper limit were wrong.
  Exec(conn(),
       "insert into solicitud_cambio_datos_cliente (cia_codigo, clt_codigo, codigo_cliente, "
       "clt_fecha_ingreso, "
       "clt_estado, loc_codigo, clt_nombres) values "
       "('01', '1', '7', '2024-03-01', 'P', '01', 'Uno'), ('01', '2', '7', '2024-03-15', 'A', '01', 'Dos'),"
       "('01', '3', '7', '2024-03-31', 'N', '01', 'Tres'), ('01', '4', '7', '2024-04-01', 'P', '01', "
       "'Cuatro');");
  struct Case {
    int estado;
    const char* found;
  };
  const Case cases[] = {{Tframefiltrocambiodatos::Todas, "1,2,3,"},
                        {Tframefiltrocambiodatos::Pendientes, "1,"},
                        {Tframefiltrocambiodatos::Actualizadas, "2,"},
                        {Tframefiltrocambiodatos::Nulas, "3,"}};
  auto& e = Open().framecambiodatoscliente;
  auto& show = e.frameshow;
  d_.Click(e.btnbuscarsolicitud);
  EXPECT_TRUE(show.Visible());
  // Opening the search does not run the query; the list stays closed until a filter has been
  // applied.
  EXPECT_FALSE(show.qrysolicitudes.Active());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.found);
    d_.Click(show.btnfiltro);
    // The filter and the grid take turns: asking for the filter hides the grid, and searching
    // brings the grid back and hides the filter.
    EXPECT_FALSE(show.grdsolicitudes.Visible());
    d_.Type(show.framefiltro.editdesde, "01/03/2024");
    d_.Type(show.framefiltro.edithasta, "31/03/2024");
    d_.Choose(show.framefiltro.cbestado, c.estado);
    d_.Click(show.framefiltro.btnbuscar);
    EXPECT_TRUE(show.grdsolicitudes.Visible());
    EXPECT_FALSE(show.framefiltro.Visible());
    std::string found;
    for (show.qrysolicitudes.First(); !show.qrysolicitudes.Eof(); show.qrysolicitudes.Next())
      found += show.qrysolicitudes.FieldByName("clt_codigo").AsString() + ",";
    EXPECT_EQ(c.found, found);
  }
}

TEST_F(RequestsTest, TheThreeMenuItemsOpenTheFormInTheirModes) {
  // The forms have to be registered before a menu command can be turned into something that opens
  // one.
  RegisterMasterDataForms();
  struct Case {
    const char* item;
    const char* caption;
  };
  const Case cases[] = {{"Solicituddecambiodedatos1", "Solicitud de cambio de datos a cliente"},
                        {"Solicituddecambiodedatos2", "Autorizar solicitud de cambio de datos a cliente"},
                        {"Solicituddecambiodedatos3", "Anular solicitud de cambio de datos a cliente"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    // Two lookups: the item's name gives the command, and the command gives the function that
    // returns the form. The test sets no mode itself, so a correct caption proves that this
    // function did.
    const core::MenuCommand* cmd = core::FindMenuCommand(c.item);
    ASSERT_TRUE(cmd);
    auto open = core::FindMenuTarget(*cmd);
    ASSERT_TRUE(open);
    ui::Form* form = nullptr;
    d_.Run([&] {
      form = &open();
      form->Show();
    });
    EXPECT_EQ(c.caption, form->Caption());
    // Closed each time so that the next item does not meet the form still open in the previous
    // mode.
    d_.CloseForm(*form);
  }
}

}  // namespace
}  // namespace balemo::coretest
