/*
 * Edits one customer row, opens its sub-records and prints its sheet. The form and its frame share
 * one query: the frame takes the form's qrydatos as qrycliente, so the form's save and the frame's
 * fields act on the same row. The form's hooks hand the steps of an edit to the frame: defaults or
 * balance check at the start, validation at the save. The query's state drives the buttons, so
 * searching, sub-records and printing wait until an edit ends. locked_ and cedulaLeida_ are set
 * when an edit starts and are read later in that edit.
 */
#include "masterdata/uclientes.h"

#include "core/uunimainmodule.h"
#include "masterdata/customersheet.h"
#include "platform/db/errors.h"
#include "platform/ui/failure.h"
#include "platform/ui/layout.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::masterdata {

namespace {

using util::IsBlank;

// Describes the record to the base form. A customer is identified by company and code together, so
// one code may exist in several companies. Creating, modifying and deleting each name their own
// permission with its refusal text, and image pairs a label with the column that supplies its
// value.
MasterRecordKind CustomerKind() {
  return {.table = "clientes",
          .keyFields = "cia_codigo;clt_codigo",
          .codeField = "clt_codigo",
          .newCaption = "Nuevo cliente",
          .create = {"usr_crea_cliente", "no tiene acceso"},
          .modify = {"usr_modifica_cliente", "no tiene acceso"},
          .remove = {"usr_borra_cliente", "no tiene acceso"},
          .blankCode = "codigo no valido",
          .process = "cliente",
          .auditKind = "clt",
          .image = {{"CODIGO", "clt_codigo"},
                    {"NOMBRES", "clt_nombres"},
                    {"APELLIDOS", "clt_apellidos"},
                    {"APODO", "clt_apodo"},
                    {"CEDULA", "clt_cedula"},
                    {"RNC", "clt_rnc"},
                    {"DIRECCION", "clt_direccion"},
                    {"DESCRIPCION", "clt_descripcion"},
                    {"TELEFONO", "clt_telefono"},
                    {"CELULAR", "clt_celular"},
                    {"LOCALIDAD", "loc_codigo"},
                    {"PROVINCIA", "pro_codigo"},
                    {"SECTOR", "sec_codigo"},
                    {"COBRADOR", "cob_codigo"},
                    {"VENDEDOR", "ven_codigo"},
                    {"STATUS", "stc_codigo"},
                    {"GRUPO", "cgr_codigo"},
                    {"TIPO", "tcl_codigo"},
                    {"CONDICION", "cpa_codigo"},
                    {"PAGA ITBIS", "clt_paga_itbis"},
                    {"APLICA DESCTO", "clt_aplica_descuento"},
                    {"APLICA OFERTA", "clt_aplica_oferta"},
                    {"TIPO CF", "ncf_codigo"},
                    {"EMAIL", "clt_email"},
                    {"BURO CREDITO", "clt_indicador_datacredito"}}};
}

}  // namespace

Tfclientes& fclientes() { return ui::GetFormInstance<Tfclientes>(); }

// The base is complete before framemaestracliente is built, which lets the frame take qrydatos and
// dtsdatos from it. This body runs last, so its empty btnborrar handler replaces one set earlier.
Tfclientes::Tfclientes() : TMasterRecordForm("fclientes", "Maestra de clientes", CustomerKind()) {
  SetClientSize(900, 640);
  // Customers are never deleted from this editor.
  framenavegador1.btnborrar.OnClick = [](ui::Control&) {};
}

// The lookup lists are opened before the base step, so a record brought up by that step finds them
// ready.
void Tfclientes::UniFormCreate() {
  framemaestracliente.datos.OpenLists();
  TMasterRecordForm::UniFormCreate();
}

// The number is taken inside the save's transaction: a refused or failed save gives it back.
void Tfclientes::AssignCode(db::Query& q) {
  q.FieldByName("clt_codigo").SetAsString(std::to_string(m().b_siguiente("CLT", true)));
}

// qrycliente is a reference to the form's own query, while qryImprimir is a separate query on the
// same connection, so printing does not move the row being shown. The order of the steps in the
// body matters: the button bar is placed below datos, and the sub-record panels are placed from
// the button bar.
Tframemaestracliente::Tframemaestracliente(Tfclientes& host, std::string instanceName)
    : Frame(&host, std::move(instanceName)),
      pnlreferencias(this, "pnlreferencias", Referencias()),
      pnlcodeudor(this, "pnlcodeudor", Codeudor()),
      pnlconyuge(this, "pnlconyuge", Conyuge()),
      pnltrabajo(this, "pnltrabajo", Trabajo()),
      pnlrefcomerciales(this, "pnlrefcomerciales", RefComerciales()),
      qrycliente(host.qrydatos),
      qryImprimir(&core::UniMainModule().dbConnection),
      host_(host) {
  SetBounds(0, 44, 900, 590);
  ui::Layout rows({.top = 4, .labelWidth = 110, .controlWidth = 120});
  rows.Row(editclt_codigo)
      .Beside(btnbuscar, 30)
      .Beside(editclt_fecha_ingreso.label, 50)
      .Beside(editclt_fecha_ingreso, 120);
  datos.SetTop(rows.Top());
  pnlbotones.SetBounds(0, datos.Top() + datos.Height() + 6, 900, 40);
  // Buttons are 130 wide and start 136 apart, leaving gaps of 6. The sixth starts at 10 + 5 * 136
  // = 690 and ends at 820, inside the 900 of the bar; a seventh would end at 956 and be cut off.
  int left = 10;
  for (ui::Button* b :
       {&btnrefpersonales, &btncodeudor, &btnesposo, &btntrabajo, &btnrefcomerciales, &btnimprimir}) {
    b->SetBounds(left, 4, 130, 32);
    left += 136;
  }
  frameclientes.SetLeft(10);
  frameclientes.SetTop(40);

  editclt_codigo.SetDataSource(&host.dtsdatos);
  editclt_codigo.SetDataField("clt_codigo");
  // The code is locked because AssignCode supplies it; the date below is locked because
  // NewCustomer fills it in.
  editclt_codigo.SetLocked(true);
  editclt_fecha_ingreso.SetDataSource(&host.dtsdatos);
  editclt_fecha_ingreso.SetDataField("clt_fecha_ingreso");
  editclt_fecha_ingreso.SetLocked(true);
  datos.Bind(qrycliente);

  btnbuscar.OnClick = ui::Bind(this, &Tframemaestracliente::btnbuscarClick);
  // Accepting with the button and double-clicking a row take the same path. frameclientesAceptar
  // calls the search frame's own btnaceptarClick first, so giving the button a new handler here
  // does not lose that step.
  frameclientes.btnaceptar.OnClick = [this](ui::Control&) { frameclientesAceptar(); };
  frameclientes.UniDBGrid1.OnDblClick = [this](ui::Control&) { frameclientesAceptar(); };
  datos.identidad["editclt_cedula"].OnExit = [this](ui::Control&) { editclt_cedulaExit(); };
  datos.btndgii.OnClick = ui::Bind(this, &Tframemaestracliente::btndgiiClick);
  btnimprimir.OnClick = ui::Bind(this, &Tframemaestracliente::btnimprimirClick);
  // One row per personal reference: the first place of employment only, and
  // a customer whose location row is missing still prints.
  qryImprimir.SQL.SetText(R"sql(
    select cia.cia_descripcion, cia.cia_telefono, cia.cia_fax,
           loc.loc_descripcion, loc.loc_direccion, loc.loc_rnc, loc.loc_telefono, loc.loc_fax,
           clt.*,
           tra.tra_descripcion, tra.tra_puesto, tra.tra_sueldo, tra.tra_tiempo,
           tra.tra_supervisor_inmediato, tra.tra_telefono1, tra.tra_direccion,
           cre.rcl_codigo, cre.rcl_nombre, cre.rcl_apodo, cre.rcl_parentesco, cre.rcl_telefono,
           cre.rcl_direccion, cre.rcl_casa_propia, cre.rcl_cedula, cre.rcl_lugar_trabajo,
           cre.rcl_telefono_trabajo
      from companias cia
     inner join clientes clt on clt.cia_codigo = cia.cia_codigo
      left join clientes_trabajos tra
        on tra.cia_codigo = clt.cia_codigo and tra.clt_codigo = clt.clt_codigo
       and tra.tra_codigo = (select min(t.tra_codigo) from clientes_trabajos t
                              where t.cia_codigo = clt.cia_codigo and t.clt_codigo = clt.clt_codigo)
      left join referencias_clientes cre on cre.cia_codigo = clt.cia_codigo and cre.clt_codigo = clt.clt_codigo
      left join localidades loc on loc.cia_codigo = clt.cia_codigo and loc.loc_codigo = clt.loc_codigo
     where cia.cia_codigo = :cia_codigo
       and clt.clt_codigo = :clt_codigo
     order by cre.rcl_codigo)sql");
  const std::pair<ui::Button*, SubRecordPanel*> subrecords[] = {{&btnrefpersonales, &pnlreferencias},
                                                                {&btncodeudor, &pnlcodeudor},
                                                                {&btnesposo, &pnlconyuge},
                                                                {&btntrabajo, &pnltrabajo},
                                                                {&btnrefcomerciales, &pnlrefcomerciales}};
  for (auto [button, panel] : subrecords) {
    // Each panel starts 460 above the button bar and is 450 high, so it ends 10 above the bar.
    // This needs the bar's final position, and since the five panels share these bounds, two
    // showing at once would cover each other.
    panel->SetBounds(0, pnlbotones.Top() - 460, 860, 450);
    button->OnClick = [this, panel](ui::Control&) { ShowSubRecords(*panel); };
    // The panel calls this before it starts a row, because a sub-record is stored under a customer
    // code, which a new customer does not have until it is saved.
    panel->BeforeNewRow = [this, panel] { SavePendingCustomer(*panel); };
    panel->OnClose = [this] { pnlbotones.Show(); };
  }

  dts_.SetDataSet(&qrycliente);
  dts_.OnStateChange = [this](db::DataSource&) { FollowState(); };
  // The handler runs on later changes of state; this first call sets the buttons for the state the
  // query has now.
  FollowState();
}

core::TUniMainModule& Tframemaestracliente::m() const { return core::UniMainModule(); }

bool Tframemaestracliente::openCLT(const std::string& compania, const std::string& cliente) {
  return OpenCustomerRow(qrycliente, compania, cliente);
}

// Keeps the row from being swapped or printed in the middle of an edit: the search list is hidden
// and the seven buttons are disabled until the query leaves the editing state. A sub-record panel
// that is already showing stays open, and SavePendingCustomer covers that case.
void Tframemaestracliente::FollowState() {
  const bool editing = dts_.Editing();
  for (ui::Button* b : {&btnbuscar, &btnrefpersonales, &btncodeudor, &btnesposo, &btntrabajo,
                        &btnrefcomerciales, &btnimprimir})
    b->SetEnabled(!editing);
  if (editing) frameclientes.Hide();
}

// The flag is kept besides disabling the controls because btndgiiClick writes the name and number
// into the query directly, where a disabled control would not stop it.
void Tframemaestracliente::SetIdentityLocked(bool locked) {
  locked_ = locked;
  datos.SetIdentityEnabled(!locked);
}

// Opens one sub-record panel for the current customer and hides the others, which occupy the same
// place. The button bar is hidden as well and comes back through the panel's OnClose. With no
// customer open, or one without a code, nothing changes on screen.
void Tframemaestracliente::ShowSubRecords(SubRecordPanel& panel) {
  if (!qrycliente.Active() || qrycliente.IsEmpty() ||
      IsBlank(qrycliente.FieldByName("clt_codigo").AsString()))
    return;
  for (SubRecordPanel* p : {&pnlreferencias, &pnlcodeudor, &pnlconyuge, &pnltrabajo, &pnlrefcomerciales})
    if (p != &panel) p->Hide();
  panel.OpenFor(qrycliente.FieldByName("cia_codigo").AsString(),
                qrycliente.FieldByName("clt_codigo").AsString());
  pnlbotones.Hide();
}

// Saves the customer before a sub-record row is started, and makes sure the row goes to the right
// customer. If the panel was opened for customer 120 and a new customer is then saved as 121, the
// codes differ and the panel is reopened for 121. After saving an edit of 120 itself the codes
// match and the panel stays as it is.
void Tframemaestracliente::SavePendingCustomer(SubRecordPanel& panel) {
  if (!dts_.Editing()) return;
  host_.btnguardarClick();  // a refused save ends the handler: no row is started
  const std::string code = qrycliente.FieldByName("clt_codigo").AsString();
  if (panel.qry.ParamByName("clt_codigo").value.AsString() != code)
    panel.OpenFor(qrycliente.FieldByName("cia_codigo").AsString(), code);
}

// Builds the customer sheet from the stored data: qryImprimir supplies the customer, the workplace
// and the personal references, and the panels' queries supply the spouse, the co-debtor and the
// commercial references. Those queries are reopened first because a panel may never have been
// opened, or may still hold another customer's rows.
void Tframemaestracliente::btnimprimirClick() {
  if (!qrycliente.Active() || qrycliente.IsEmpty()) return;
  const std::string cia = m().gs_cia_codigo;
  const std::string code = qrycliente.FieldByName("clt_codigo").AsString();
  if (IsBlank(code)) return;
  for (SubRecordPanel* p : {&pnlconyuge, &pnlrefcomerciales, &pnlcodeudor, &pnltrabajo, &pnlreferencias})
    p->Reopen(cia, code);
  qryImprimir.Close();
  qryImprimir.ParamByName("cia_codigo").SetAsString(cia);
  qryImprimir.ParamByName("clt_codigo").SetAsString(code);
  qryImprimir.Open();
  // The workplace, references and location are left joins, so an empty result means that the
  // company or the customer row itself was not found.
  if (qryImprimir.IsEmpty()) ui::Refuse(m().mensajesistema("cliente no encontrado"));

  // The row sources and the sheet are members, so they outlive this handler. hoja_ is declared
  // after both sources and is therefore destroyed before them when the frame goes.
  filas_ = std::make_unique<report::QueryRows>(qryImprimir);
  comerciales_ = std::make_unique<report::QueryRows>(qryrefcomercial);
  hoja_ = CustomerSheet(*filas_, *comerciales_);
  report::Report& r = *hoja_;
  // The header and summary values: the customer's row, the first spouse and the first co-debtor.
  auto fill = [&r](db::Query& q, std::initializer_list<const char*> columns, const char* mask = "",
                   std::initializer_list<const char*> amounts = {}) {
    // A closed or empty query blanks its elements, so a customer without a spouse or co-debtor
    // gets empty values. Otherwise the query is moved to its first row, since it may stand on
    // another one. Each element is found by "v_" plus the column name, as in v_clt_cedula for
    // clt_cedula, so a column added to a list needs an element of that name in the sheet.
    const bool row = q.Active() && !q.IsEmpty();
    if (row) q.First();
    for (const char* c : columns) r.Find(std::string("v_") + c).text = row ? q.FieldByName(c).AsString() : "";
    for (const char* c : amounts)
      r.Find(std::string("v_") + c).text =
          row && !q.FieldByName(c).IsNull() ? util::FormatFloat(mask, q.FieldByName(c).AsFloat()) : "";
  };
  fill(qryImprimir,
       {"loc_descripcion", "clt_codigo", "clt_nombres", "clt_apellidos", "clt_apodo", "clt_cedula",
        "clt_direccion", "clt_descripcion", "clt_tiempo_viviendo", "tra_descripcion", "tra_direccion",
        "tra_puesto", "tra_tiempo", "tra_telefono1", "tra_supervisor_inmediato"},
       "###,##0.00", {"tra_sueldo"});
  r.Find("v_clt_telefono").text = qryImprimir.FieldByName("clt_telefono").AsString() + " " +
                                  qryImprimir.FieldByName("clt_celular").AsString();
  fill(qryconyugue,
       {"clc_nombres", "clc_apellidos", "clc_apodo", "clc_direccion", "clc_tiempo_casados", "clc_hijos",
        "clc_lugar_trabajo", "clc_telefono_trabajo", "clc_direccion_trabajo", "clc_telefono"});
  fill(qryfiador,
       {"fcl_nombre", "fcl_apodo", "fcl_cedula", "fcl_direccion", "fcl_descripcion_direccion",
        "fcl_tiempo_viviendo", "fcl_telefono", "fcl_lugar_trabajo", "fcl_telefono_trabajo", "fcl_puesto"},
       "#,0.00", {"fcl_sueldo", "fcl_tiempo_empresa"});

  // The print query brings the collector's code but not the name, so the name is taken from the
  // text shown in the data panel's list.
  r.Find("v_cobrador").text =
      "(" + qryImprimir.FieldByName("cob_codigo").AsString() + ") " + datos.listas["dblcobrador"].Text();
  r.Find("v_usuario").text = "Usuario: <" + m().gs_usuario + ">";
  const std::string casa = qryImprimir.FieldByName("clt_casa_propia_alquilada").AsString();
  r.Find("v_casa").text = casa == "P" || casa == "p"   ? "Propia"
                          : casa == "A" || casa == "a" ? "Alquilada"
                                                       : "";
  std::string clausula = kClausulaCredito;
  const std::string compania = qryImprimir.FieldByName("loc_descripcion").AsString();
  // The search resumes after the inserted name: a placeholder found at 20 and replaced by a name
  // of 12 characters continues from 32. Without that, a name containing the placeholder would be
  // replaced again endlessly. The 15 is the length of "nombre_compania" and must change with it.
  for (size_t at = clausula.find("nombre_compania"); at != std::string::npos;
       at = clausula.find("nombre_compania", at + compania.size()))
    clausula.replace(at, 15, compania);
  report::Element& e = r.Find("clausula");
  e.text = clausula;
  e.visible = qryImprimir.FieldByName("clt_indicador_datacredito").AsString() == "S";
  // Exactly one of these two elements is visible: the commercial block when there are commercial
  // references, the other heading when there are none.
  const bool sinComerciales = qryrefcomercial.IsEmpty();
  r.Find("encabezado_personales").visible = sinComerciales;
  r.Find("comerciales").visible = !sinComerciales;
  // A customer without personal references prints no empty reference line.
  r.detail.beforePrint = [](report::PrintContext& ctx) {
    // The left join still returns one row for a customer without personal references, with
    // rcl_codigo null; that row is the one hidden here.
    ctx.band().visible = !ctx.Field("rcl_codigo").IsNull();
  };
  m().imprimirPDF(r, false);
}

void Tframemaestracliente::btnbuscarClick() {
  if (dts_.Editing()) return;
  frameclientes.Show();
}

// Opens the customer chosen in the search list. If the list is closed or empty, the current
// customer stays. ShowPlace follows the opening because the place shown belongs to the row just
// loaded.
void Tframemaestracliente::frameclientesAceptar() {
  frameclientes.btnaceptarClick();
  db::Query& c = frameclientes.qryclientes;
  if (!c.Active() || c.IsEmpty()) return;
  openCLT(m().gs_cia_codigo, c.FieldByName("clt_codigo").AsString());
  datos.ShowPlace();
}

// Fills the defaults of a new customer. clt_codigo is left alone here, since AssignCode takes the
// number at the save. The number remembered from an earlier customer is cleared and the identity
// fields are opened, because the previous one may have been locked for owing.
void Tframemaestracliente::NewCustomer(db::Query& q) {
  datos.NewDefaults();
  q.FieldByName("clt_aplica_descuento").SetAsString("S");
  q.FieldByName("clt_paga_itbis").SetAsString("S");
  q.FieldByName("clt_aplica_oferta").SetAsString("S");
  q.FieldByName("clt_precio_pormayor").SetAsString("N");
  q.FieldByName("clt_indicador_datacredito").SetAsString("S");
  q.FieldByName("clt_limite_credito").SetAsFloat(0);
  // The entry date comes from the database server, so it does not depend on the clock of the
  // machine running the program. DatePart drops the time of day.
  db::Query hoy(&m().dbConnection);
  hoy.SQL.Add("select getdate() fecha");
  hoy.Open();
  q.FieldByName("clt_fecha_ingreso").SetAsDateTime(hoy.FieldByName("fecha").AsDateTime().DatePart());
  q.FieldByName("loc_codigo").SetAsString(m().gs_loc_codigo);
  q.FieldByName("clt_estado").SetAsString("A");
  q.FieldByName("clt_descuento").SetAsFloat(0);
  cedulaLeida_.clear();
  SetIdentityLocked(false);
}

// A customer who owes keeps the data that identifies the debtor.
void Tframemaestracliente::BeforeEditing(db::Query& q) {
  const std::string code = q.FieldByName("clt_codigo").AsString();
  // Only a balance above zero locks the fields: 0.01 does, while 0 or a credit of -50 leaves them
  // open.
  SetIdentityLocked(m().getBalanceCliente(code, "", "", "", "", "") > 0);
  cedulaLeida_ = q.FieldByName("clt_cedula").AsString();
}

// Returns the first match by code. The except code keeps a customer from being reported as a
// duplicate of itself; a customer not yet numbered passes a blank one, which excludes no numbered
// customer.
std::string Tframemaestracliente::CustomerWithCedula(const std::string& cedula, const std::string& except) {
  db::Query c(&m().dbConnection);
  c.SQL.SetText(R"sql(
    select clt_codigo
      from clientes
     where cia_codigo = :cia_codigo
       and clt_cedula = :clt_cedula
       and clt_codigo <> :clt_codigo
     order by clt_codigo)sql");
  c.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  c.ParamByName("clt_cedula").SetAsString(cedula);
  c.ParamByName("clt_codigo").SetAsString(except);
  c.Open();
  return c.IsEmpty() ? "" : c.FieldByName("clt_codigo").AsString();
}

// Validates the row in order of cost: required fields, then the catalogue codes, and last the
// identity number, because that check holds the company row and makes other saves wait. A refusal
// in the earlier steps therefore never takes the lock.
void Tframemaestracliente::CheckCustomer(db::Query& q) {
  if (IsBlank(q.FieldByName("clt_nombres").AsString())) ui::Refuse(m().mensajesistema("digite un nombre"));
  if (IsBlank(q.FieldByName("pro_codigo").AsString())) ui::Refuse(m().mensajesistema("digite una provincia"));
  if (IsBlank(q.FieldByName("sec_codigo").AsString())) ui::Refuse(m().mensajesistema("digite un sector"));
  CheckCatalogueCodes(m(), q,
                      {{"pro_codigo", "provincias_pueblos", "la provincia"},
                       {"sec_codigo", "sectores", "el sector en la provincia", true, "pro_codigo"},
                       {"tcl_codigo", "tipos_clientes", "el tipo de cliente"},
                       {"cgr_codigo", "clientes_grupos", "el grupo de clientes"},
                       {"stc_codigo", "status_clientes", "el status de cliente"},
                       {"cpa_codigo", "condiciones_pago", "la condición de pago"},
                       {"cob_codigo", "cobradores", "el cobrador"},
                       {"ven_codigo", "vendedores", "el vendedor"},
                       {"ncf_codigo", "comprobantes_fiscales", "el tipo de comprobante fiscal"},
                       {"loc_codigo", "localidades", "la localidad"}});
  const std::string cedula = q.FieldByName("clt_cedula").AsString();
  // An existing customer whose number equals the one read by BeforeEditing skips the lock and the
  // search, so ordinary edits do not queue. A new customer with a number is always checked.
  if (IsBlank(cedula) || (q.State() != db::DataSetState::Insert && cedula == cedulaLeida_)) return;
  // Saves of a new or changed number queue per company (the company row is
  // held until the save commits), so the check below sees every number stored
  // before it and two sessions cannot store one number.
  db::Query lock(&m().dbConnection);
  // Setting the column to its own value changes no data; the statement is there for the lock it
  // takes on the row.
  lock.SQL.Add("update companias set cia_codigo = cia_codigo where cia_codigo = :cia_codigo");
  lock.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  lock.ExecSQL();
  const std::string other = CustomerWithCedula(cedula, q.FieldByName("clt_codigo").AsString());
  if (!other.empty()) ui::Refuse(datos.identidad["editclt_cedula"], "Esta cédula está asignada al cliente No.: " + other);
}

// Showing a record clears the lock left by the one before. BeforeEditing works it out again from
// the balance when an edit starts.
void Tframemaestracliente::Shown() {
  datos.ShowPlace();
  SetIdentityLocked(false);
}

// Gives an early answer while the customer is being typed; CheckCustomer repeats the duplicate
// check at the save. The number is copied to clt_rnc, replacing what was there, and a duplicate
// empties both fields so that neither keeps the refused number.
void Tframemaestracliente::editclt_cedulaExit() {
  if (!dts_.Editing()) return;
  const std::string cedula = qrycliente.FieldByName("clt_cedula").AsString();
  if (IsBlank(cedula)) return;
  qrycliente.FieldByName("clt_rnc").SetAsString(cedula);
  const std::string other = CustomerWithCedula(cedula, qrycliente.FieldByName("clt_codigo").AsString());
  if (!other.empty()) {
    ui::ShowMessage("Esta cédula está asignada al cliente No.: " + other);
    qrycliente.FieldByName("clt_cedula").SetValue(db::Value());
    qrycliente.FieldByName("clt_rnc").SetValue(db::Value());
    return;
  }
  // Co-debtors and spouses of every company are only reported: the same
  // person may also be a customer.
  const auto tell = [&](const std::string& table, const std::string& prefix, const std::string& nameColumn,
                        const std::string& role) {
    db::Query q(&m().dbConnection);
    // Table and column names cannot be bound as parameters, so they are joined into the text from
    // the constants in the two calls below: prefix "fcl" gives fcl_cedula. The typed number is
    // bound. Only the first match by company and customer is reported.
    q.SQL.SetText("select " + nameColumn + " nombre, clt_codigo, cia_codigo from " + table + " where " +
                  prefix + "_cedula = :cedula order by cia_codigo, clt_codigo");
    q.ParamByName("cedula").SetAsString(cedula);
    q.Open();
    if (!q.IsEmpty())
      ui::ShowMessage("Esta cédula corresponde al [" + role + "]: " + q.FieldByName("nombre").AsString() +
                      " [CLIENTE]: " + q.FieldByName("clt_codigo").AsString() +
                      " en la [COMPAÑIA]: " + q.FieldByName("cia_codigo").AsString());
  };
  tell("fiadores_clientes", "fcl", "fcl_nombre", "CODEUDOR");
  tell("clientes_conyuge", "clc", "clc_nombres", "ESPOSO(A)");
}

void Tframemaestracliente::btndgiiClick() {
  // A locked identity changes only through a data-change request.
  if (!dts_.Editing() || locked_) return;
  const std::string cedula = qrycliente.FieldByName("clt_cedula").AsString();
  if (IsBlank(cedula)) return;
  // The dashes are removed just to count the characters: 000-0000000-0 gives 11 and is accepted,
  // as is a number that leaves 9. The lookup and clt_rnc still receive the number as it was typed.
  std::string digits;
  for (char c : cedula)
    if (c != '-') digits.push_back(c);
  if (digits.size() != 9 && digits.size() != 11)
    ui::Refuse(datos.identidad["editclt_cedula"], m().mensajesistema("cedula o rnc no valido"));
  // The lookup must succeed before the row is touched, since the name is read from qryrncdgii,
  // which it fills. A number that is not found leaves the customer's name as it was.
  if (!m().GetRNCDGII(cedula)) ui::Refuse(m().mensajesistema("no encontrado en dgii"));
  qrycliente.FieldByName("clt_nombres").SetAsString(m().qryrncdgii.FieldByName("descripcion").AsString());
  qrycliente.FieldByName("clt_rnc").SetAsString(cedula);
  m().WarnTaxpayerStatus();
}

}  // namespace balemo::masterdata
