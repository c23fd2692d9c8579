#include "masterdata/uclientes.h"

#include "core/uunimainmodule.h"
#include "platform/db/errors.h"
#include "platform/ui/layout.h"

namespace balemo::masterdata {

namespace {

bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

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

Tfclientes::Tfclientes() : TMasterRecordForm("fclientes", "Maestra de clientes", CustomerKind()) {
  SetClientSize(900, 640);
  // Customers are never deleted from this editor.
  framenavegador1.btnborrar.OnClick = [](ui::Control&) {};
}

void Tfclientes::UniFormCreate() {
  framemaestracliente.datos.OpenLists();
  TMasterRecordForm::UniFormCreate();
}

// The number is taken inside the save's transaction: a refused or failed save gives it back.
void Tfclientes::AssignCode(db::Query& q) {
  q.FieldByName("clt_codigo").SetAsString(std::to_string(m().b_siguiente("CLT", true)));
}

Tframemaestracliente::Tframemaestracliente(Tfclientes& host, std::string instanceName)
    : Frame(&host, std::move(instanceName)), qrycliente(host.qrydatos), host_(host) {
  SetBounds(0, 44, 900, 590);
  ui::Layout rows({.top = 4, .labelWidth = 110, .controlWidth = 120});
  rows.Row(lblcodigo, editclt_codigo)
      .Beside(btnbuscar, 30)
      .Beside(lblfecha, 50)
      .Beside(editclt_fecha_ingreso, 120);
  datos.SetTop(rows.Top());
  pnlbotones.SetBounds(0, datos.Top() + datos.Height() + 6, 900, 40);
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
  editclt_codigo.SetLocked(true);
  editclt_fecha_ingreso.SetDataSource(&host.dtsdatos);
  editclt_fecha_ingreso.SetDataField("clt_fecha_ingreso");
  editclt_fecha_ingreso.SetLocked(true);
  datos.Bind(qrycliente);

  btnbuscar.OnClick = ui::Bind(this, &Tframemaestracliente::btnbuscarClick);
  frameclientes.btnaceptar.OnClick = [this](ui::Control&) { frameclientesAceptar(); };
  frameclientes.UniDBGrid1.OnDblClick = [this](ui::Control&) { frameclientesAceptar(); };
  datos.editclt_cedula.OnExit = [this](ui::Control&) { editclt_cedulaExit(); };
  datos.btndgii.OnClick = ui::Bind(this, &Tframemaestracliente::btndgiiClick);
  dts_.SetDataSet(&qrycliente);
  dts_.OnStateChange = [this](db::DataSource&) { FollowState(); };
  FollowState();
}

core::TUniMainModule& Tframemaestracliente::m() const { return core::UniMainModule(); }

bool Tframemaestracliente::openCLT(const std::string& compania, const std::string& cliente) {
  try {
    qrycliente.Close();
    qrycliente.ParamByName("cia_codigo").SetAsString(compania);
    qrycliente.ParamByName("clt_codigo").SetAsString(cliente);
    qrycliente.Open();
    return !qrycliente.IsEmpty();
  } catch (const db::DbError& e) {
    ui::ShowMessage(e.what());
    return false;
  }
}

void Tframemaestracliente::FollowState() {
  const bool editing = dts_.Editing();
  for (ui::Button* b : {&btnbuscar, &btnrefpersonales, &btncodeudor, &btnesposo, &btntrabajo,
                        &btnrefcomerciales, &btnimprimir})
    b->SetEnabled(!editing);
  if (editing) frameclientes.Hide();
}

void Tframemaestracliente::SetIdentityLocked(bool locked) {
  locked_ = locked;
  datos.SetIdentityEnabled(!locked);
}

void Tframemaestracliente::btnbuscarClick() {
  if (dts_.Editing()) return;
  frameclientes.Show();
}

void Tframemaestracliente::frameclientesAceptar() {
  frameclientes.btnaceptarClick();
  db::Query& c = frameclientes.qryclientes;
  if (!c.Active() || c.IsEmpty()) return;
  openCLT(m().gs_cia_codigo, c.FieldByName("clt_codigo").AsString());
  datos.ShowPlace();
}

void Tframemaestracliente::NewCustomer(db::Query& q) {
  datos.NewDefaults();
  q.FieldByName("clt_aplica_descuento").SetAsString("S");
  q.FieldByName("clt_paga_itbis").SetAsString("S");
  q.FieldByName("clt_aplica_oferta").SetAsString("S");
  q.FieldByName("clt_precio_pormayor").SetAsString("N");
  q.FieldByName("clt_indicador_datacredito").SetAsString("S");
  q.FieldByName("clt_limite_credito").SetAsFloat(0);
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
  SetIdentityLocked(m().getBalanceCliente(code, "", "", "", "", "") > 0);
  cedulaLeida_ = q.FieldByName("clt_cedula").AsString();
}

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

void Tframemaestracliente::CheckCustomer(db::Query& q) {
  if (Blank(q.FieldByName("clt_nombres").AsString())) ui::Refuse(m().mensajesistema("digite un nombre"));
  if (Blank(q.FieldByName("pro_codigo").AsString())) ui::Refuse(m().mensajesistema("digite una provincia"));
  if (Blank(q.FieldByName("sec_codigo").AsString())) ui::Refuse(m().mensajesistema("digite un sector"));
  const std::string cedula = q.FieldByName("clt_cedula").AsString();
  if (Blank(cedula) || (q.State() != db::DataSetState::Insert && cedula == cedulaLeida_)) return;
  // Saves of a new or changed number queue per company (the company row is
  // held until the save commits), so the check below sees every number stored
  // before it and two sessions cannot store one number.
  db::Query lock(&m().dbConnection);
  lock.SQL.Add("update companias set cia_codigo = cia_codigo where cia_codigo = :cia_codigo");
  lock.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  lock.ExecSQL();
  const std::string other = CustomerWithCedula(cedula, q.FieldByName("clt_codigo").AsString());
  if (!other.empty()) ui::Refuse(datos.editclt_cedula, "Esta cédula está asignada al cliente No.: " + other);
}

void Tframemaestracliente::Shown() {
  datos.ShowPlace();
  SetIdentityLocked(false);
}

void Tframemaestracliente::editclt_cedulaExit() {
  if (!dts_.Editing()) return;
  const std::string cedula = qrycliente.FieldByName("clt_cedula").AsString();
  if (Blank(cedula)) return;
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
  db::Query f(&m().dbConnection);
  f.SQL.SetText(R"sql(
    select fcl_nombre, clt_codigo, cia_codigo
      from fiadores_clientes
     where fcl_cedula = :cedula
     order by cia_codigo, clt_codigo)sql");
  f.ParamByName("cedula").SetAsString(cedula);
  f.Open();
  if (!f.IsEmpty())
    ui::ShowMessage("Esta cédula corresponde al [CODEUDOR]: " + f.FieldByName("fcl_nombre").AsString() +
                    " [CLIENTE]: " + f.FieldByName("clt_codigo").AsString() +
                    " en la [COMPAÑIA]: " + f.FieldByName("cia_codigo").AsString());
  db::Query s(&m().dbConnection);
  s.SQL.SetText(R"sql(
    select clc_nombres, clt_codigo, cia_codigo
      from clientes_conyuge
     where clc_cedula = :cedula
     order by cia_codigo, clt_codigo)sql");
  s.ParamByName("cedula").SetAsString(cedula);
  s.Open();
  if (!s.IsEmpty())
    ui::ShowMessage("Esta cédula corresponde al [ESPOSO(A)]: " + s.FieldByName("clc_nombres").AsString() +
                    " [CLIENTE]: " + s.FieldByName("clt_codigo").AsString() +
                    " en la [COMPAÑIA]: " + s.FieldByName("cia_codigo").AsString());
}

void Tframemaestracliente::btndgiiClick() {
  // A locked identity changes only through a data-change request.
  if (!dts_.Editing() || locked_) return;
  const std::string cedula = qrycliente.FieldByName("clt_cedula").AsString();
  if (Blank(cedula)) return;
  std::string digits;
  for (char c : cedula)
    if (c != '-') digits.push_back(c);
  if (digits.size() != 9 && digits.size() != 11)
    ui::Refuse(datos.editclt_cedula, m().mensajesistema("cedula o rnc no valido"));
  if (!m().GetRNCDGII(cedula)) ui::Refuse(m().mensajesistema("no encontrado en dgii"));
  qrycliente.FieldByName("clt_nombres").SetAsString(m().qryrncdgii.FieldByName("descripcion").AsString());
  qrycliente.FieldByName("clt_rnc").SetAsString(cedula);
}

}  // namespace balemo::masterdata
