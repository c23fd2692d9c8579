// The customer master editor: defaults, rights, required fields, the code
// taken at save, the identity-number checks at exit and at save, the taxpayer
// register, the lock for customers who owe, and the audit text.
#include "customer_fixture.h"
#include "masterdata/uclientes.h"

namespace balemo::coretest {
namespace {

using namespace balemo::masterdata;
using testkit::UiDriver;

// Edits customers through the navigator and the data panel, then compares messages, dataset state
// and stored rows. Most tests follow one path: StartNew or openCLT brings up a row, fields are
// typed or set, and the save either stores the row with its number and audit text or refuses it
// with a message and leaves it in edit. Customer 7 exists in companies 01 and 02 with different
// identity numbers, so checks that must stay within the company can be told from those that cross
// it. Counter and audit tables are read as well, since a refused save must leave both untouched.
class CustomersTest : public CustomerCatalogueTest {
 protected:
  CustomersTest() {
    // The three rights are granted here, so a test about a missing right has to take it away
    // itself.
    Exec(conn(),
         "update usuarios set usr_crea_cliente = 'S', usr_modifica_cliente = 'S', usr_borra_cliente = 'S';"
         "insert into companias (cia_codigo, cia_descripcion) values ('02', 'Dos');"
         "insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_cedula, pro_codigo, sec_codigo, "
         "cob_codigo, clt_paga_itbis) values "
         "('01', '7', 'Marta', '001-0000007-1', 'DN', 'NAC', 'C1', 'S'), "
         "('02', '7', 'De la otra', '002-0000002-2', 'AA', 'AAA', null, 'S');");
  }
  Tfclientes& Open(UiDriver& d) { return d.Open<Tfclientes>(); }
  Tframemaestracliente& Frame(Tfclientes& f) { return f.framemaestracliente; }
  CustomerDataPanel& Data(Tfclientes& f) { return f.framemaestracliente.datos; }
  // A new customer with a name, on the first sector.
  void StartNew(UiDriver& d, Tfclientes& f, const std::string& nombre = "Cliente nuevo") {
    d.Click(f.framenavegador1.btnnuevo);
    d.Type(Data(f).identidad["editclt_nombres"], nombre);
  }
  std::string Field(Tfclientes& f, const char* name) { return f.qrydatos.FieldByName(name).AsString(); }
  // An open invoice instalment of the customer with this balance.
  void Owes(const std::string& cliente, const std::string& balance, int item) {
    // The document type is inserted only when it is absent, so the helper can be called more than
    // once in a test. The instalments share document number 1 and differ by item, so each call
    // needs an item of its own. The balance goes into the SQL as a bare number.
    Exec(conn(),
         "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_tipo, tdo_debito_credito) "
         "select '01', 'FT', 'FT', 'D' where not exists (select 1 from tipos_documentos where "
         "cia_codigo = '01' and tdo_codigo = 'FT');"
         "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, "
         "clt_codigo, cxc_balance) values ('01', '01', 'FT', 1, " +
             std::to_string(item) + ", " + db::QuotedStr(cliente) + ", " + balance + ");");
  }
  UiDriver d_;
};

TEST_F(CustomersTest, ANewCustomerTakesItsDefaultsAndItsCodeOnlyAtSave) {
  Exec(conn(), "insert into secuencias (cia_codigo, sec_codigo, sec_ultimo) values ('01', 'CLT', 41);");
  auto& f = Open(d_);
  // A new customer is started and cancelled first. If the number were taken when the row opens,
  // this would use up 42 and the save below would get 43.
  d_.Click(f.framenavegador1.btnnuevo);
  d_.Click(f.framenavegador1.btncancelar);
  StartNew(d_, f);
  EXPECT_EQ("", Field(f, "clt_codigo"));
  const std::pair<const char*, const char*> defaults[] = {
      {"cia_codigo", "01"},         {"loc_codigo", "01"},
      {"clt_estado", "A"},          {"clt_aplica_descuento", "S"},
      {"clt_paga_itbis", "S"},      {"clt_aplica_oferta", "S"},
      {"clt_precio_pormayor", "N"}, {"clt_indicador_datacredito", "S"},
      {"pro_codigo", "DN"},         {"sec_codigo", "CEN"}};
  for (auto [field, value] : defaults) EXPECT_EQ(value, Field(f, field)) << field;
  EXPECT_EQ(0, f.qrydatos.FieldByName("clt_limite_credito").AsFloat());
  EXPECT_EQ(0, f.qrydatos.FieldByName("clt_descuento").AsFloat());
  // Here the date only has to be present; its value is compared with the server's day after the
  // save.
  EXPECT_FALSE(f.qrydatos.FieldByName("clt_fecha_ingreso").IsNull());
  d_.Click(f.framenavegador1.btnguardar);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_EQ("42", Field(f, "clt_codigo"));
  // The counter holds the last number given out, not the next one: it stood at 41, the customer
  // got 42, and 42 is what it holds now.
  EXPECT_EQ("42", Q("select sec_ultimo from secuencias where cia_codigo = '01' and sec_codigo = 'CLT'"));
  EXPECT_EQ("Cliente nuevo|DN|CEN|C2|A",
            Q("select clt_nombres || '|' || pro_codigo || '|' || sec_codigo || '|' || cob_codigo || '|' || "
              "clt_estado from clientes where cia_codigo = '01' and clt_codigo = '42'"));
  // Both sides are cut to the date, since the times of the save and of this query differ.
  EXPECT_EQ(Q("select cast(getdate() as date)"),
            Q("select cast(clt_fecha_ingreso as date) from clientes where clt_codigo = '42'"));
}

TEST_F(CustomersTest, TheFirstCustomerOfACompanyCreatesItsCounter) {
  // No CLT row exists for the company yet, so the save has to create it. Numbering starts at 1
  // whatever codes are already stored, here a 7.
  auto& f = Open(d_);
  StartNew(d_, f);
  d_.Click(f.framenavegador1.btnguardar);
  EXPECT_EQ("1", Field(f, "clt_codigo"));
  EXPECT_EQ("1", Q("select sec_ultimo from secuencias where cia_codigo = '01' and sec_codigo = 'CLT'"));
}

TEST_F(CustomersTest, MissingRightsGiveNoTieneAccesoAndBorrarNeverDeletes) {
  struct Case {
    const char* column;
    ui::Button core::Tframenavegador::*button;
  };
  using core::Tframenavegador;
  const Case cases[] = {{"usr_crea_cliente", &Tframenavegador::btnnuevo},
                        {"usr_modifica_cliente", &Tframenavegador::btneditar}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    // Both rights are restored before one is removed, so the right lost in the case before cannot
    // be the cause of this refusal.
    Exec(conn(), std::string("update usuarios set usr_crea_cliente = 'S', usr_modifica_cliente = 'S';") +
                     "update usuarios set " + c.column + " = 'N';");
    UiDriver d;
    auto& f = Open(d);
    d.Run([&] { Frame(f).openCLT("01", "7"); });
    d.Click(f.framenavegador1.*c.button);
    ASSERT_EQ(1u, d.Messages().size());
    EXPECT_EQ("no tiene acceso", d.LastMessage());
    EXPECT_EQ(db::DataSetState::Browse, f.qrydatos.State());
  }
  // The delete button is tried with usr_borra_cliente still granted, so the row stays for a reason
  // other than a missing right, and no confirmation is asked either.
  UiDriver d;
  auto& f = Open(d);
  d.Run([&] { Frame(f).openCLT("01", "7"); });
  d.Click(f.framenavegador1.btnborrar);
  EXPECT_TRUE(d.PendingQuestions().empty());
  EXPECT_EQ("1", Q("select count(*) from clientes where cia_codigo = '01' and clt_codigo = '7'"));
}

TEST_F(CustomersTest, RequiredFieldsAreCheckedInOrderAndARefusedSaveTakesNoNumber) {
  struct Case {
    const char* nombre;
    bool province, sector;
    const char* message;
  };
  // Each case satisfies one more requirement than the last. The first lacks name, province and
  // sector yet expects the name's message alone, which fixes the order and shows that checking
  // stops at the first failure.
  const Case cases[] = {
      {"   ", false, false, "digite un nombre"},
      {"Ana", false, false, "digite una provincia"},
      {"Ana", true, false, "digite un sector"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    UiDriver d;
    auto& f = Open(d);
    StartNew(d, f, c.nombre);
    d.Run([&] {
      // New rows already have DN and CEN from their defaults, so a missing province or sector must
      // be made by setting the field to null.
      if (!c.province) f.qrydatos.FieldByName("pro_codigo").SetValue(db::Value());
      if (!c.sector) f.qrydatos.FieldByName("sec_codigo").SetValue(db::Value());
    });
    d.Click(f.framenavegador1.btnguardar);
    ASSERT_EQ(1u, d.Messages().size());
    EXPECT_EQ(c.message, d.LastMessage());
    EXPECT_EQ(db::DataSetState::Insert, f.qrydatos.State());
    // The refused row keeps what was typed, blanks included; the check does not trim the field.
    EXPECT_EQ(c.nombre, Field(f, "clt_nombres"));
    EXPECT_EQ("0", Q("select count(*) from secuencias where sec_codigo = 'CLT'"));
    EXPECT_EQ("0", Q("select count(*) from proceso_ejecutado"));
  }
}

// Every catalogue code of the customer must name a row of its catalogue (a
// sector of the customer's province); a code a forged screen sends is refused
// and nothing, not even the customer's number, is taken.
TEST_F(CustomersTest, CatalogueCodesMustExistInTheCompany) {
  struct Case {
    const char* field;
    const char* value;
    const char* message;
  };
  // The quote in the first value must come back unchanged in the message, which shows that it was
  // handled as text. The last entry replaces a location that the new row got by default.
  const Case cases[] = {
      {"cpa_codigo", "ZZ' --", "No existe la condición de pago: ZZ' --"},
      {"sec_codigo", "NAC", "No existe el sector en la provincia: NAC"},  // NAC is of DN, not STI
      {"pro_codigo", "AA", "No existe la provincia: AA"},                 // another company's
      {"tcl_codigo", "T9", "No existe el tipo de cliente: T9"},
      {"cgr_codigo", "G9", "No existe el grupo de clientes: G9"},
      {"stc_codigo", "S9", "No existe el status de cliente: S9"},
      {"cob_codigo", "C9", "No existe el cobrador: C9"},
      {"ven_codigo", "V9", "No existe el vendedor: V9"},
      {"ncf_codigo", "09", "No existe el tipo de comprobante fiscal: 09"},
      {"loc_codigo", "99", "No existe la localidad: 99"},
  };
  auto& f = Open(d_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    StartNew(d_, f);
    d_.Run([&] {
      // STI and CEN form a valid pair, so only the field of the case is wrong. That field must be
      // set last, because two of the cases overwrite one of these. With AA as province the pair is
      // wrong as well, but the expected message names the province, so that check comes first.
      f.qrydatos.FieldByName("pro_codigo").SetAsString("STI");
      f.qrydatos.FieldByName("sec_codigo").SetAsString("CEN");
      f.qrydatos.FieldByName(c.field).SetAsString(c.value);
    });
    d_.ClearMessages();
    d_.Click(f.framenavegador1.btnguardar);
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(db::DataSetState::Insert, f.qrydatos.State());
    // The form is shared by the cases and the refused row is still in insert, so it is cancelled
    // before the next StartNew.
    d_.Click(f.framenavegador1.btncancelar);
  }
  // The two customers are those of the constructor; ten refused saves have added nothing to
  // customers, counters or audit.
  EXPECT_EQ("2", Q("select count(*) from clientes"));
  EXPECT_EQ("0", Q("select count(*) from secuencias where sec_codigo = 'CLT'"));
  EXPECT_EQ("0", Q("select count(*) from proceso_ejecutado"));
  // With codes that exist, the same customer is saved.
  StartNew(d_, f);
  d_.Run([&] {
    for (auto [field, value] : {std::pair{"pro_codigo", "STI"},
                                {"sec_codigo", "CEN"},
                                {"cpa_codigo", "P2"},
                                {"tcl_codigo", "T1"},
                                {"ven_codigo", "V2"},
                                {"ncf_codigo", "02"}})
      f.qrydatos.FieldByName(field).SetAsString(value);
  });
  d_.ClearMessages();
  d_.Click(f.framenavegador1.btnguardar);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  // Two seeded customers and the one just saved.
  EXPECT_EQ("3", Q("select count(*) from clientes"));
}

TEST_F(CustomersTest, LeavingTheCedulaChecksCustomersCoDebtorsAndSpouses) {
  // The number 003-0000003-3 is stored for a co-debtor in company 02 and for a spouse in company
  // 01, so one number can bring up two messages.
  Exec(conn(),
       "insert into fiadores_clientes (cia_codigo, clt_codigo, fcl_nombre, fcl_cedula) "
       "values ('02', '5', 'Pedro Fiador', '003-0000003-3');"
       "insert into clientes_conyuge (cia_codigo, clt_codigo, clc_nombres, clc_cedula) "
       "values ('02', '6', 'Juana Esposa', '004-0000004-4'), ('01', '7', 'Otra', '003-0000003-3');");
  struct Case {
    const char* typed;
    std::vector<std::string> messages;
    const char* kept;  // the cédula and RNC after the exit
  };
  // A number held by another customer of the same company is refused and both fields are emptied.
  // One held by a co-debtor or spouse, in either company, only brings a message and is kept. When
  // both hold it, the co-debtor is named first.
  const Case cases[] = {
      {"001-0000007-1", {"Esta cédula está asignada al cliente No.: 7"}, ""},
      {"002-0000002-2", {}, "002-0000002-2"},  // a customer of another company
      {"004-0000004-4",
       {"Esta cédula corresponde al [ESPOSO(A)]: Juana Esposa [CLIENTE]: 6 en la [COMPAÑIA]: 02"},
       "004-0000004-4"},
      {"003-0000003-3",
       {"Esta cédula corresponde al [CODEUDOR]: Pedro Fiador [CLIENTE]: 5 en la [COMPAÑIA]: 02",
        "Esta cédula corresponde al [ESPOSO(A)]: Otra [CLIENTE]: 7 en la [COMPAÑIA]: 01"},
       "003-0000003-3"},
      {"00'1", {}, "00'1"},  // typed text is a value, never SQL
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    UiDriver d;
    auto& f = Open(d);
    StartNew(d, f);
    d.Type(Data(f).identidad["editclt_cedula"], c.typed);
    // Moving the focus to the telephone is what leaves the field and starts the check; typing
    // alone does not complete the step.
    d.Focus(Data(f).contacto["editclt_telefono"]);
    EXPECT_EQ(c.messages, d.MessageTexts());
    EXPECT_EQ(c.kept, Field(f, "clt_cedula"));
    // The exit also copies the number to clt_rnc, or leaves that field empty along with the other
    // when the number is refused.
    EXPECT_EQ(c.kept, Field(f, "clt_rnc"));
  }
  // Its own number does not count against a customer being edited.
  UiDriver d;
  auto& f = Open(d);
  d.Run([&] { Frame(f).openCLT("01", "7"); });
  d.Click(f.framenavegador1.btneditar);
  d.Type(Data(f).identidad["editclt_cedula"], "001-0000007-1");
  d.Focus(Data(f).contacto["editclt_telefono"]);
  EXPECT_TRUE(d.Messages().empty()) << d.LastMessage();
  EXPECT_EQ("001-0000007-1", Field(f, "clt_rnc"));
}

// A number stored meanwhile by another session is refused at save, the row kept.
TEST_F(CustomersTest, TheCedulaIsCheckedAgainAtSave) {
  auto& f = Open(d_);
  StartNew(d_, f);
  d_.Type(Data(f).identidad["editclt_cedula"], "009-0000009-9");
  d_.Focus(Data(f).contacto["editclt_telefono"]);
  // The number must still be free at exit, otherwise the refusal below would not prove a second
  // check.
  ASSERT_TRUE(d_.Messages().empty());
  // The row is written straight through the connection, so the open form has no knowledge of it
  // until it saves.
  Exec(conn(),
       "insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_cedula) "
       "values ('01', '8', 'Llegó antes', '009-0000009-9');");
  d_.Click(f.framenavegador1.btnguardar);
  EXPECT_EQ(std::vector<std::string>{"Esta cédula está asignada al cliente No.: 8"}, d_.MessageTexts());
  EXPECT_EQ(db::DataSetState::Insert, f.qrydatos.State());
  EXPECT_EQ("009-0000009-9", Field(f, "clt_cedula"));
  // The repeated check has to run before the counter is touched, or a refused save would leave a
  // gap in the numbers.
  EXPECT_EQ("0", Q("select count(*) from secuencias where sec_codigo = 'CLT'"));
}

// Here a check before the insert is not enough by itself: six sessions could each find the number
// free and then store it. The test needs the check and the insert to act as one step between
// sessions.
TEST_F(CustomersTest, SessionsSavingOneCedulaAtOnceStoreItOnce) {
  constexpr int kSessions = 6;
  auto r = RunSessionsAtOnce(kSessions, [](int s, UiDriver& d, const std::function<void()>& start) {
    auto& f = d.Open<Tfclientes>();
    d.Click(f.framenavegador1.btnnuevo);
    d.Type(f.framemaestracliente.datos.identidad["editclt_nombres"], "Sesion " + std::to_string(s));
    d.Type(f.framemaestracliente.datos.identidad["editclt_cedula"], "010-0000010-0");
    // The number is typed before start(), while no session has saved, so what remains for each
    // session is the save.
    start();
    d.Click(f.framenavegador1.btnguardar);
  });
  ASSERT_TRUE(r.errors.empty()) << r.errors.front();
  EXPECT_EQ("1", Q("select count(*) from clientes where clt_cedula = '010-0000010-0'"));
  // One session wins and the other five must each get one message, none of them ending in a
  // database error.
  EXPECT_EQ(static_cast<size_t>(kSessions - 1), r.messages.size());
  for (const auto& m : r.messages)
    EXPECT_EQ(0u, m.rfind("Esta cédula está asignada al cliente No.: ", 0)) << m;
}

TEST_F(CustomersTest, TheTaxpayerRegisterFillsTheNameOfNineOrElevenDigits) {
  // The register is a second database of its own. The module's DBConnectionDGII has to be pointed
  // at it before Connect, and both before the button is clicked.
  testkit::TestDatabase dgii("dgii");
  dgii.conn().ExecScript(
      "insert into identificacion (identificacion, descripcion) values "
      "('101000001', 'FERRETERIA DEMO SRL'), ('00100000011', 'JUAN PEREZ')");
  dgii.Configure(m().DBConnectionDGII);
  m().DBConnectionDGII.Connect();
  struct Case {
    const char* typed;
    const char* message;  // nullptr: found
    const char* nombre;   // the name after the look-up
  };
  // The digits are counted without the hyphens. 1-01-00000-1 gives the nine digits 101000001 and
  // is found, 1-01-0000-1 has eight and 001-00000001-1 has twelve, so both are refused for their
  // length. 999999999 has a valid length but no row.
  const Case cases[] = {
      {"1-01-00000-1", nullptr, "FERRETERIA DEMO SRL"},
      {"001-0000001-1", nullptr, "JUAN PEREZ"},
      {"1-01-0000-1", "cedula o rnc no valido", "Tecleado"},
      {"001-00000001-1", "cedula o rnc no valido", "Tecleado"},
      {"999999999", "no encontrado en dgii", "Tecleado"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    UiDriver d;
    auto& f = Open(d);
    StartNew(d, f, "Tecleado");
    d.Type(Data(f).identidad["editclt_cedula"], c.typed);
    d.Click(Data(f).btndgii);
    if (c.message) {
      EXPECT_EQ(std::vector<std::string>{c.message}, d.MessageTexts());
    } else {
      EXPECT_TRUE(d.Messages().empty()) << d.LastMessage();
      EXPECT_EQ(c.typed, Field(f, "clt_rnc"));  // hyphens kept
    }
    // When nothing is found the name typed by the user must survive, and the typed number stays in
    // either case.
    EXPECT_EQ(c.nombre, Field(f, "clt_nombres"));
    EXPECT_EQ(c.typed, Field(f, "clt_cedula"));
  }
}

// A taxpayer the register lists as suspended still fills the name, with a
// word to the user; an active one or one without status fills it silently.
TEST_F(CustomersTest, TheRegisterLookUpWarnsOfATaxpayerNotActive) {
  testkit::TestDatabase dgii("dgii");
  dgii.conn().ExecScript(
      "insert into identificacion (identificacion, descripcion, estado) values "
      "('101000001', 'SUSPENDIDA SRL', 'SUSPENDIDO'), ('101000002', 'ACTIVA SRL', 'ACTIVO'), "
      "('101000003', 'SIN ESTADO SRL', null)");
  dgii.Configure(m().DBConnectionDGII);
  m().DBConnectionDGII.Connect();
  // The three rows differ in their status: suspended, active and null. Only the first expects a
  // message, which carries the number, the name and the status as registered.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"101000001",
       {"El contribuyente 101000001 (SUSPENDIDA SRL) figura en la DGII como SUSPENDIDO; verifique antes de "
        "continuar."}},
      {"101000002", {}},
      {"101000003", {}},
  };
  for (const auto& [typed, messages] : cases) {
    SCOPED_TRACE(typed);
    UiDriver d;
    auto& f = Open(d);
    StartNew(d, f, "Tecleado");
    d.Type(Data(f).identidad["editclt_cedula"], typed);
    d.Click(Data(f).btndgii);
    EXPECT_EQ(messages, d.MessageTexts());
    // StartNew typed "Tecleado", so any other value means that the register replaced the name,
    // also where it gave a warning.
    EXPECT_NE("Tecleado", Field(f, "clt_nombres"));
  }
}

TEST_F(CustomersTest, ACustomerWhoOwesKeepsItsIdentityData) {
  // The register holds customer 7's own number without hyphens, under the name X. If the button
  // still worked for the locked customer, the name would change from Marta to X, so the test would
  // notice.
  testkit::TestDatabase dgii("dgii");
  dgii.conn().ExecScript(
      "insert into identificacion (identificacion, descripcion) values ('00100000071', 'X')");
  dgii.Configure(m().DBConnectionDGII);
  m().DBConnectionDGII.Connect();
  Exec(conn(),
       "insert into clientes (cia_codigo, clt_codigo, clt_nombres, pro_codigo, sec_codigo) values "
       "('01', '9', 'Pequeña deuda', 'DN', 'NAC');");
  // 150.00 locks customer 7, while 0.50 is below the limit and leaves customer 9 free. The items
  // differ because both rows belong to the same document.
  Owes("7", "150.00", 1);
  Owes("9", "0.50", 2);  // instalments of 0.99 or less do not count
  const std::pair<const char*, bool> cases[] = {{"7", true}, {"9", false}};
  for (auto [code, locked] : cases) {
    SCOPED_TRACE(code);
    UiDriver d;
    auto& f = Open(d);
    d.Run([&] { Frame(f).openCLT("01", code); });
    d.Click(f.framenavegador1.btneditar);
    for (ui::DBEdit* e : Data(f).IdentityFields()) EXPECT_EQ(!locked, e->Enabled()) << e->DataField();
    // The lock covers the identity fields only; collector and discount can still be changed for a
    // customer who owes.
    EXPECT_TRUE(Data(f).listas["dblcobrador"].Enabled());
    EXPECT_TRUE(Data(f).editclt_descuento.Enabled());
    // The register button changes nothing for a locked customer.
    const std::string nombre = Field(f, "clt_nombres");
    d.Click(Data(f).btndgii);
    // Customer 9 has no number to look up, so what the button does there is not checked.
    if (locked) {
      EXPECT_TRUE(d.Messages().empty()) << d.LastMessage();
      EXPECT_EQ(nombre, Field(f, "clt_nombres"));
    }
    d.Click(f.framenavegador1.btncancelar);
  }
  // A new customer after a locked one gets its fields back.
  UiDriver d;
  auto& f = Open(d);
  d.Run([&] { Frame(f).openCLT("01", "7"); });
  d.Click(f.framenavegador1.btneditar);
  d.Click(f.framenavegador1.btncancelar);
  d.Click(f.framenavegador1.btnnuevo);
  for (ui::DBEdit* e : Data(f).IdentityFields()) EXPECT_TRUE(e->Enabled()) << e->DataField();
}

TEST_F(CustomersTest, EverySaveWritesTheAuditTextBeforeAndAfter) {
  // Most columns get a value of their own, so a value written under the wrong label would change
  // the text. Nickname, address, description and the telephones stay empty to show how a missing
  // value is written.
  Exec(conn(),
       "update clientes set clt_apellidos = 'Díaz', clt_rnc = '001-0000007-1', loc_codigo = '01', "
       "ven_codigo = 'V1', stc_codigo = 'S1', cgr_codigo = 'G1', tcl_codigo = 'T1', cpa_codigo = 'P1', "
       "clt_aplica_descuento = 'N', clt_aplica_oferta = 'S', ncf_codigo = '02', clt_email = 'm@x.do', "
       "clt_indicador_datacredito = 'N' where cia_codigo = '01' and clt_codigo = '7';");
  auto& f = Open(d_);
  d_.Run([&] { Frame(f).openCLT("01", "7"); });
  d_.Click(f.framenavegador1.btneditar);
  d_.Type(Data(f).contacto["editclt_direccion"], "Calle 5");
  d_.Click(f.framenavegador1.btnguardar);
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  // Each entry is a label, a colon, a blank, the value and a bar. An empty field keeps its label,
  // so the number and order of the entries never depend on the data.
  const std::string before =
      "CODIGO: 7|NOMBRES: Marta|APELLIDOS: Díaz|APODO: |CEDULA: 001-0000007-1|RNC: 001-0000007-1|"
      "DIRECCION: |DESCRIPCION: |TELEFONO: |CELULAR: |LOCALIDAD: 01|PROVINCIA: DN|SECTOR: NAC|"
      "COBRADOR: C1|VENDEDOR: V1|STATUS: S1|GRUPO: G1|TIPO: T1|CONDICION: P1|PAGA ITBIS: S|"
      "APLICA DESCTO: N|APLICA OFERTA: S|TIPO CF: 02|EMAIL: m@x.do|BURO CREDITO: N|";
  std::string after = before;
  // The 12 characters replaced are exactly "DIRECCION: |", bar included. The rest of the text is
  // shared with the one before the edit, so a change in any other field would fail the comparison.
  after.replace(after.find("DIRECCION: |"), 12, "DIRECCION: Calle 5|");
  // The audit queries have no filter, so they rely on this save having written the table's only
  // row.
  EXPECT_EQ("cliente|clt|7",
            Q("select proceso || '|' || tdo_codigo || '|' || numero from proceso_ejecutado"));
  EXPECT_EQ(before, Q("select before_edit from proceso_ejecutado"));
  EXPECT_EQ(after, Q("select after_post from proceso_ejecutado"));
}

TEST_F(CustomersTest, TheSearchOpensTheChosenCustomerWithItsPlace) {
  auto& f = Open(d_);
  EXPECT_TRUE(Frame(f).btnbuscar.Enabled());
  d_.Click(Frame(f).btnbuscar);
  ASSERT_TRUE(Frame(f).frameclientes.Visible());
  d_.Type(Frame(f).frameclientes.editbuscar, "Marta");
  d_.PressKey(Frame(f).frameclientes.editbuscar, ui::VK_RETURN);
  // The customer 7 of company 02 has another name, so one row is expected; it is then the one that
  // the accept button takes.
  ASSERT_EQ(1, Frame(f).frameclientes.qryclientes.RecordCount());
  d_.Click(Frame(f).frameclientes.btnaceptar);
  EXPECT_FALSE(Frame(f).frameclientes.Visible());
  EXPECT_EQ("7", Field(f, "clt_codigo"));
  // The chosen row must come with its place texts: NAC of DN is shown as Naco.
  EXPECT_EQ("Naco", Data(f).editsector.Text());
  // Starting an edit reverses the buttons. Search, references and print would leave or use a row
  // not yet saved, so they are off, while the province picker, which changes the row, comes on.
  d_.Click(f.framenavegador1.btneditar);
  for (ui::Button* b : {&Frame(f).btnbuscar, &Frame(f).btnrefpersonales, &Frame(f).btnimprimir})
    EXPECT_FALSE(b->Enabled()) << b->Name();
  EXPECT_TRUE(Data(f).btnprovincia.Enabled());
}

}  // namespace
}  // namespace balemo::coretest
