/*
 * Edits one customer data-change request, from choosing the customer to saving under a
 * transaction. Picking a customer copies his current row into the request, the user alters the
 * copy in the data panel, and saving assigns the number and writes the audit entry. The state of
 * qrycliente drives the screen: the request search works only outside editing and the customer
 * search only within it. The audit texts pass through gsBeforeEdit and gsAfterPost on the session
 * module, so they are cleared once used. UniFrameCreate has to run before the lists and the filter
 * can be used.
 */
#include "masterdata/uframecambiodatoscliente.h"

#include "core/keyedrows.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/db/transaction.h"
#include "platform/ui/failure.h"
#include "platform/ui/layout.h"

namespace balemo::masterdata {

// Each name must exist under the same spelling in both clientes and the request table, because the
// copy uses it on both sides. clt_codigo is absent since in a request it holds the request number,
// which the copy would overwrite. Keep the size in step with the list: too many names fail to
// compile, while too few leave null pointers at the end. clt_balance sits at index 46, just past
// the 46 columns counted by kColumnasAutorizadas.
const char* const kColumnasSolicitud[47] = {"clt_nombres",
                                            "clt_apellidos",
                                            "clt_apodo",
                                            "clt_cedula",
                                            "clt_direccion",
                                            "clt_descripcion",
                                            "clt_telefono",
                                            "clt_celular",
                                            "clt_contacto",
                                            "clt_estado_civil",
                                            "clt_sexo",
                                            "loc_codigo",
                                            "pro_codigo",
                                            "sec_codigo",
                                            "tcl_codigo",
                                            "ven_codigo",
                                            "cob_codigo",
                                            "clt_fecha_nacimiento",
                                            "clt_paga_itbis",
                                            "clt_limite_credito",
                                            "cpa_codigo",
                                            "clt_descuento",
                                            "clt_dias_descuento",
                                            "clt_cs_cheque_devuelto",
                                            "clt_rnc",
                                            "clt_razon_social",
                                            "clt_propietario",
                                            "stc_codigo",
                                            "clt_fax",
                                            "clt_dias_facturar",
                                            "clt_cantidad_facturas",
                                            "ncf_codigo",
                                            "cgr_codigo",
                                            "clt_comision",
                                            "clt_agrupado_por",
                                            "clt_referencia",
                                            "ref_codigo",
                                            "ref_monto_pagar",
                                            "clt_tipo",
                                            "clt_email",
                                            "perfil",
                                            "clt_enviar_a",
                                            "cat_codigo",
                                            "clt_casa_propia_alquilada",
                                            "pal_codigo",
                                            "clt_observaciones",
                                            "clt_balance"};

namespace {

using core::detail::IsBlank;
using core::detail::Trim;

// Counts a new record as well as a changed one; the handlers below use it to decide whether the
// request may be written to or replaced.
bool Editing(const db::Query& q) {
  return q.State() == db::DataSetState::Edit || q.State() == db::DataSetState::Insert;
}

}  // namespace

Tframecambiodatoscliente::Tframecambiodatoscliente(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)) {
  SetBounds(0, 0, 900, 580);
  core::TUniMainModule& mm = m();
  qrycliente.SetConnection(&mm.dbConnection);
  // In this table clt_codigo is the request number and codigo_cliente is the customer, so the key
  // finds a request, not a customer.
  core::EditByKey(qrycliente, "solicitud_cambio_datos_cliente", "cia_codigo;clt_codigo", "clt_codigo");
  qrycliente.OnNewRecord = [this](db::Query& q) { NuevaSolicitud(q); };
  // Both events are hooked so that the hint follows a fresh open as well as a move between rows.
  qrycliente.AfterScroll = [this](db::Query&) { ShowEstado(); };
  qrycliente.AfterOpen = [this](db::Query&) { ShowEstado(); };
  framenavegador.dtsnavegador.SetDataSet(&qrycliente);
  framenavegador.SetNuevoCaption("Nueva solicitud");
  framenavegador.btnborrar.SetVisible(false);
  framenavegador.SetBounds(0, 0, 520, 40);
  framenavegador.btneditar.OnClick = ui::Bind(this, &Tframecambiodatoscliente::btneditarClick);
  // Saving is handled wholly by this frame and does not pass through the navigator's own save,
  // whereas edit and cancel still call the navigator's methods.
  framenavegador.btnguardar.OnClick = ui::Bind(this, &Tframecambiodatoscliente::btnguardarClick);
  // Cancelling brings back the former field values, so the place names are shown again to match
  // them.
  framenavegador.btncancelar.OnClick = [this](ui::Control&) {
    framenavegador.btncancelarClick();
    framedatos.ShowPlace();
  };
  dtscliente.SetDataSet(&qrycliente);
  dtscliente.OnStateChange = [this](db::DataSource&) { FollowState(); };

  ui::Layout rows({.top = 46, .labelWidth = 110, .controlWidth = 120});
  rows.Row(editcodigo_cliente).Beside(btnbuscarcliente, 30);
  rows.Row(editclt_fecha_ingreso);
  rows.Row(editclt_codigo).Beside(btnbuscarsolicitud, 30);
  for (auto [e, f] : {std::pair{&editcodigo_cliente, "codigo_cliente"},
                      {&editclt_fecha_ingreso, "clt_fecha_ingreso"},
                      {&editclt_codigo, "clt_codigo"}}) {
    e->SetDataSource(&dtscliente);
    e->SetDataField(f);
    // These three are never typed: the customer comes from the picker, the date from
    // NuevaSolicitud and the number from the counter on saving.
    e->SetLocked(true);
  }
  editclt_codigo.SetShowHint(true);
  framedatos.SetTop(rows.Top() + 6);
  framedatos.Bind(qrycliente);
  // A request carries neither these flags nor the discount's own controls.
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           &framedatos.chkaplicadescuento, &framedatos.chkaplicaoferta, &framedatos.chkburo,
           &framedatos.chkpormayor, &framedatos.editclt_descuento.label, &framedatos.editclt_descuento,
           &framedatos.lblporciento, &framedatos.btndgii})
    c->SetVisible(false);
  // The customer picker and the request list lie over the form and stay hidden until their search
  // buttons show them.
  frameclientes.SetBounds(100, 46, 760, 460);
  frameclientes.Hide();
  frameshow.SetBounds(0, 46, 900, 420);
  frameshow.Hide();
  btnbuscarcliente.OnClick = ui::Bind(this, &Tframecambiodatoscliente::btnbuscarclienteClick);
  btnbuscarcliente.SetCssClass("opens-panel");
  frameclientes.btnaceptar.OnClick = ui::Bind(this, &Tframecambiodatoscliente::frameclientesbtnaceptarClick);
  // This copies the handler assigned on the line above, so it has to come after it; set earlier,
  // the double click would keep the previous handler.
  frameclientes.UniDBGrid1.OnDblClick = frameclientes.btnaceptar.OnClick;
  btnbuscarsolicitud.OnClick = ui::Bind(this, &Tframecambiodatoscliente::btnbuscarsolicitudClick);
  frameshow.btnaceptar.OnClick = ui::Bind(this, &Tframecambiodatoscliente::frameshowbtnaceptarClick);
  // No state change has fired yet, so the buttons get their first enabled state here.
  FollowState();
}

// The request list has no such method of its own, so its filter is prepared directly from here.
void Tframecambiodatoscliente::UniFrameCreate() {
  framedatos.OpenLists();
  frameshow.framefiltro.UniFrameCreate();
}

// The codigo passed is the request number. The callback refreshes the place names for the row that
// was opened.
bool Tframecambiodatoscliente::openCLT(const std::string& cia, const std::string& codigo) {
  return OpenCustomerRow(qrycliente, cia, codigo, [this] { framedatos.ShowPlace(); });
}

// Runs after an open too, when the result may hold no row, so the field is read only once a row is
// known to exist. A state of "P" gives the hint "Pendiente" and "A" gives "Autorizada".
void Tframecambiodatoscliente::ShowEstado() {
  const std::string estado =
      qrycliente.Active() && !qrycliente.IsEmpty() ? qrycliente.FieldByName("clt_estado").AsString() : "";
  editclt_codigo.SetHint(estado == "P" ? "Pendiente" : estado == "A" ? "Autorizada" : "Anulada");
}

// Keeps the two searches apart: opening another request during an edit would replace the row being
// changed, and a customer can be copied only into a row open for writing. The picker closes as
// soon as editing ends, whether by saving or cancelling.
void Tframecambiodatoscliente::FollowState() {
  const bool editing = Editing(qrycliente);
  btnbuscarsolicitud.SetEnabled(!editing);
  btnbuscarcliente.SetEnabled(editing);
  if (!editing) frameclientes.Hide();
}

// Reads the current row, so it serves both before an edit and after the post, and the two texts
// line up pair by pair. Request 15 for customer 203 starts "SOLICITUD: 15|CODIGO_CLIENTE: 203|".
// Only the columns listed here enter the text; a new credit limit, for instance, does not show in
// it.
std::string Tframecambiodatoscliente::AuditText() {
  static const std::pair<const char*, const char*> kPares[] = {{"SOLICITUD: ", "clt_codigo"},
                                                               {"CODIGO_CLIENTE: ", "codigo_cliente"},
                                                               {"NOMBRES: ", "clt_nombres"},
                                                               {"APELLIDOS: ", "clt_apellidos"},
                                                               {"APODO: ", "clt_apodo"},
                                                               {"CEDULA: ", "clt_cedula"},
                                                               {"RNC: ", "clt_rnc"},
                                                               {"DIRECCION: ", "clt_direccion"},
                                                               {"DESCRIPCION: ", "clt_descripcion"},
                                                               {"TELEFONO: ", "clt_telefono"},
                                                               {"CELULAR: ", "clt_celular"},
                                                               {"LOCALIDAD: ", "loc_codigo"},
                                                               {"PROVINCIA: ", "pro_codigo"},
                                                               {"SECTOR: ", "sec_codigo"},
                                                               {"COBRADOR: ", "cob_codigo"},
                                                               {"VENDEDOR: ", "ven_codigo"},
                                                               {"STATUS: ", "stc_codigo"},
                                                               {"GRUPO: ", "cgr_codigo"},
                                                               {"TIPO: ", "tcl_codigo"},
                                                               {"CONDICION: ", "cpa_codigo"},
                                                               {"PAGA ITBIS: ", "clt_paga_itbis"},
                                                               {"TIPO CF: ", "ncf_codigo"},
                                                               {"EMAIL: ", "clt_email"}};
  std::string text;
  for (const auto& [label, field] : kPares)
    text += std::string(label) + qrycliente.FieldByName(field).AsString() + "|";
  return text;
}

// Runs as the OnNewRecord handler of qrycliente. The request number is left unset until saving, so
// an abandoned request takes none. Values such as the location and credit limit are only starting
// points, as picking a customer overwrites them with his own.
void Tframecambiodatoscliente::NuevaSolicitud(db::Query& q) {
  core::TUniMainModule& mm = m();
  q.FieldByName("cia_codigo").SetAsString(mm.gs_cia_codigo);
  q.FieldByName("clt_paga_itbis").SetAsString("S");
  q.FieldByName("clt_limite_credito").SetAsFloat(0);
  q.FieldByName("clt_fecha_ingreso").SetAsDateTime(mm.ServerToday());
  q.FieldByName("loc_codigo").SetAsString(mm.gs_loc_codigo);
  // "P" is the state that btneditarClick requires and that btnguardarClick looks for before
  // writing the audit entry.
  q.FieldByName("clt_estado").SetAsString("P");
  q.FieldByName("clt_ind_Facturada").SetAsString("N");
  q.FieldByName("usr_codigo").SetAsString(mm.gs_usuario);
  q.FieldByName("clt_estado_civil").SetValue(db::Value());
  q.FieldByName("clt_sexo").SetValue(db::Value());
  // These boxes would otherwise go on showing the names of the request viewed before.
  framedatos.editprovincia.Clear();
  framedatos.editsector.Clear();
  // A new request has no earlier state, so a text left from a previous edit must not stand as its
  // "before".
  mm.gsBeforeEdit.clear();
}

void Tframecambiodatoscliente::btneditarClick() {
  if (!qrycliente.Active() || qrycliente.IsEmpty()) return;
  if (qrycliente.FieldByName("clt_estado").AsString() != "P")
    ui::Refuse(m().mensajesistema("Stop!!! revise el estado"));
  // Has to be taken before the edit starts, while the fields still hold the saved values.
  m().gsBeforeEdit = AuditText();
  framenavegador.btneditarClick();
}

void Tframecambiodatoscliente::btnguardarClick() {
  if (!Editing(qrycliente)) return;
  core::TUniMainModule& mm = m();
  // A request belongs to a customer: authorising one without would have nothing to rewrite.
  if (IsBlank(qrycliente.FieldByName("codigo_cliente").AsString()))
    ui::Refuse(editcodigo_cliente, mm.mensajesistema("seleccione el cliente de la solicitud"));
  // Noted before Post, which takes the dataset out of Insert; afterwards a new request could not
  // be told from a changed one.
  const bool nueva = qrycliente.State() == db::DataSetState::Insert;
  // The number, the request and its audit row commit together.
  db::Transaction tx(mm.dbConnection);
  try {
    if (nueva) qrycliente.FieldByName("clt_codigo").SetAsString(std::to_string(mm.b_siguiente("CDC")));
    qrycliente.Post();
  } catch (...) {
    // A failed post leaves the row in Insert with the number already set. It goes back to null
    // because the request was not saved, and the next attempt asks the counter again.
    if (nueva && Editing(qrycliente)) qrycliente.FieldByName("clt_codigo").SetValue(db::Value());
    throw;
  }
  // The after text needs the final row, including the number just given, and must be in place
  // before proceso_ejecutado is called.
  mm.gsAfterPost = AuditText();
  if (qrycliente.FieldByName("clt_estado").AsString() == "P")
    mm.proceso_ejecutado("cambio", "clt", qrycliente.FieldByName("clt_codigo").AsString(), "");
  // Both texts live on the session module, so leaving them filled would carry this request's data
  // into the next operation.
  mm.gsBeforeEdit.clear();
  mm.gsAfterPost.clear();
  tx.Commit();
  // Posting does not move to another row, so the hint is refreshed by hand.
  ShowEstado();
}

void Tframecambiodatoscliente::btnbuscarclienteClick() {
  // FollowState already disables the button outside editing; the test keeps the rule when the
  // handler is called directly.
  if (!Editing(qrycliente)) return;
  frameclientes.Show();
}

// Runs the picker's own accept first, then uses the row it stands on. Nothing is copied if the
// list is closed or empty or the request is not being edited.
void Tframecambiodatoscliente::frameclientesbtnaceptarClick() {
  frameclientes.btnaceptarClick();
  db::Query& elegido = frameclientes.qryclientes;
  if (!elegido.Active() || elegido.IsEmpty() || !Editing(qrycliente)) return;
  // The customer is read again by key within the session company, so the copy comes from the
  // clientes row itself and not from the picker's list. If no such row is found, the request is
  // left untouched.
  db::Query c(&m().dbConnection);
  core::SelectByKey(c, "clientes", "cia_codigo;clt_codigo");
  c.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  c.ParamByName("clt_codigo").SetAsString(elegido.FieldByName("clt_codigo").AsString());
  c.Open();
  if (c.IsEmpty()) ui::Refuse(m().mensajesistema("cliente no encontrado"));
  // The customer's clt_codigo goes to codigo_cliente, as the request's own clt_codigo is reserved
  // for its number.
  qrycliente.FieldByName("codigo_cliente").SetAsString(c.FieldByName("clt_codigo").AsString());
  // Overwrites all 47 columns, including anything already typed into the request, so picking a
  // customer belongs before making changes.
  for (const char* columna : kColumnasSolicitud)
    qrycliente.FieldByName(columna).SetValue(c.FieldByName(columna).AsValue());
  framedatos.ShowPlace();
}

void Tframecambiodatoscliente::btnbuscarsolicitudClick() {
  if (Editing(qrycliente)) return;
  frameshow.Show();
}

void Tframecambiodatoscliente::frameshowbtnaceptarClick() {
  db::Query& s = frameshow.qrysolicitudes;
  if (!s.Active() || s.IsEmpty()) return;
  frameshow.Hide();
  // The company is taken from the listed row, because a search without a chosen company can bring
  // requests from several.
  openCLT(s.FieldByName("cia_codigo").AsString(), s.FieldByName("clt_codigo").AsString());
}

}  // namespace balemo::masterdata
