/*
 * Lays out a customer's data over a main area and a second panel of further details, and ties the
 * controls to the columns of one customer row. The constructor places the controls and wires the
 * clicks; Bind attaches the caller's query, OpenLists reads the session's lists, and NewDefaults
 * fills a new row. Province and sector are stored as codes chosen in two pickers, while their
 * names sit in plain text boxes that NewDefaults, ShowPlace and the pickers' handlers must keep in
 * step with the codes. The pickers can be used only while the row is being edited, which
 * FollowState enforces at each state change.
 */
#include "masterdata/customerdata.h"

#include <string_view>

#include "core/uunimainmodule.h"
#include "platform/db/errors.h"
#include "platform/ui/failure.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"

namespace balemo::masterdata {

// The first list goes to the box on the main area and the second to the one on the further panel.
// Both boxes edit clt_estado_civil, so a change of wording in either list affects what the shared
// column can hold.
const std::vector<std::string> kEstadoCivilPrincipal = {"Soltero",     "Casado", "Divorciado",
                                                        "Unión libre", "Viudo",  "No aplica"};
const std::vector<std::string> kEstadoCivilOtras = {"Soltero", "Casado", "Union libre", "Divorciado",
                                                    "Viudo"};
// Arranged like the marital status lists: two boxes, one column, clt_sexo.
const std::vector<std::string> kSexoPrincipal = {"Masculino", "Femenino", "No aplica"};
const std::vector<std::string> kSexoOtras = {"Masculino", "Femenino"};

// False means either that no such customer exists or that the database failed; only the failure
// shows a message. The opened callback runs even when no row was found, and a database error
// thrown inside it is caught here too. An empty callback is allowed.
bool OpenCustomerRow(db::Query& q, const std::string& cia, const std::string& clt,
                     const std::function<void()>& opened) {
  try {
    q.Close();
    q.ParamByName("cia_codigo").SetAsString(cia);
    q.ParamByName("clt_codigo").SetAsString(clt);
    q.Open();
    if (opened) opened();
    return !q.IsEmpty();
  } catch (const db::DbError& e) {
    ui::ShowMessage(ui::FailureText(e));
    return false;
  }
}

namespace {

using util::IsBlank;

core::TUniMainModule& M() { return core::UniMainModule(); }

// The session lists: the box (of the panel's lists, or the fiscal receipt
// type), the list it offers and the column it shows.
struct SessionList {
  const char* box;
  // A pointer to a member, not to a query: it is applied to the module of the session at each use,
  // so this constant table can serve all sessions.
  db::Query core::TUniMainModule::*query;
  // Names both the key column of the list and the customer's column that stores it; the two must
  // be called the same.
  const char* key;
  const char* shown;
};

// Bind, OpenLists and NewDefaults all loop over this table, so a list added here is bound, opened
// and given a starting value with no further code. Its box must be a name that the panel's lists
// know.
constexpr SessionList kLists[] = {
    {"dblcobrador", &core::TUniMainModule::qrycobradores, "cob_codigo", "cob_nombre"},
    {"dblvendedor", &core::TUniMainModule::qryvendedores, "ven_codigo", "ven_nombre"},
    {"dbltipocliente", &core::TUniMainModule::qrytiposclientes, "tcl_codigo", "tcl_descripcion"},
    {"dblgrupocliente", &core::TUniMainModule::qrygruposclientes, "cgr_codigo", "cgr_descripcion"},
    {"dblstatuscliente", &core::TUniMainModule::qrystatusclientes, "stc_codigo", "stc_descripcion"},
    {"dblcondicion", &core::TUniMainModule::qrycondicionespago, "cpa_codigo", "cpa_descripcion"},
    {"dblncf", &core::TUniMainModule::qrycomprobantesfiscales, "ncf_codigo", "ncf_descripcion"},
};

// A string_view, so that comparing it with a box name compares the text; two const char pointers
// would be compared by address.
constexpr std::string_view kFiscalReceiptList = "dblncf";

}  // namespace

CustomerDataPanel::CustomerDataPanel(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)) {
  SetBounds(0, 0, 860, 470);
  ui::Layout rows({.top = 4, .labelWidth = 110, .controlWidth = 300});
  identidad.Place(rows);
  rows.Beside(btndgii, 30);
  contacto.Place(rows);
  rows.NextColumn();
  rows.Row(chkaplicadescuento, 220).Row(chkpagaitbis, 220).Row(chkaplicaoferta, 220);
  rows.Row(chkburo, 220).Row(chkpormayor, 220);
  rows.Row(editclt_descuento, 90).Beside(lblporciento, 20);
  rows.Row(cbestadocivil, 180).Row(cbsexo, 180);
  rows.Row(dblncf, 220).Row(btnmas, 180);

  // As large as the whole frame, so once shown it takes the place of the main area.
  pnlotras.SetBounds(0, 0, 860, 470);
  pnlotras.SetCaption("Otras informaciones");
  pnlotras.SetBorder(true);
  pnlotras.SetVisible(false);
  ui::Layout otras({.top = 30, .labelWidth = 150, .controlWidth = 260});
  otras.Row(dbllocalidad);
  otras.Row(editpro_codigo, 80).Beside(btnprovincia, 30).Beside(editprovincia, 220);
  otras.Row(editsec_codigo, 80).Beside(btnsector, 30).Beside(editsector, 220);
  listas.Place(otras);
  otras.Row(cbestadocivil2, 180).Row(cbsexo2, 180);
  otras.Row(dtfechanacimiento, 140).Row(cbcasa, 140).Row(btnatras, 120);
  // The names follow from the codes and are not stored with the customer, so they cannot be typed.
  editprovincia.SetReadOnly(true);
  editsector.SetReadOnly(true);

  cbestadocivil.SetItems(kEstadoCivilPrincipal);
  cbestadocivil2.SetItems(kEstadoCivilOtras);
  cbsexo.SetItems(kSexoPrincipal);
  cbsexo2.SetItems(kSexoOtras);
  cbcasa.SetItems({"Propia", "Alquilada"});
  // The column receives "P" or "A", not the whole word.
  cbcasa.StoreFirstLetter = true;

  frameprovincias.SetList({"Provincias", "provincias_pueblos", "pro_codigo", "pro_descripcion"});
  // The two extra columns bring each sector's province along; framesectoresAceptar reads them to
  // fill in both at once.
  framesectores.SetList(
      {"Sectores", "viewsectores", "sec_codigo", "sector", "", "pro_codigo", "pro_descripcion"});
  for (core::Tfframeconsultageneral* f : {&frameprovincias, &framesectores}) f->SetBounds(300, 20, 520, 420);

  btnmas.OnClick = ui::Bind(this, &CustomerDataPanel::btnmasClick);
  btnatras.OnClick = ui::Bind(this, &CustomerDataPanel::btnatrasClick);
  btnprovincia.OnClick = ui::Bind(this, &CustomerDataPanel::btnprovinciaClick);
  btnprovincia.SetCssClass("opens-panel");
  btnsector.OnClick = ui::Bind(this, &CustomerDataPanel::btnsectorClick);
  btnsector.SetCssClass("opens-panel");
  // Accept button and double-click lead to the same handler. Setting OnClick here puts our handler
  // on the frame's button, which is why the handler calls the frame's own unibutton2Click itself.
  frameprovincias.unibutton2.OnClick = [this](ui::Control&) { frameprovinciasAceptar(); };
  frameprovincias.UniDBGrid1.OnDblClick = [this](ui::Control&) { frameprovinciasAceptar(); };
  framesectores.unibutton2.OnClick = [this](ui::Control&) { framesectoresAceptar(); };
  framesectores.UniDBGrid1.OnDblClick = [this](ui::Control&) { framesectoresAceptar(); };
  dts_.OnStateChange = [this](db::DataSource&) { FollowState(); };
  // Called once by hand to put the picker buttons in their resting state before any dataset is
  // attached.
  FollowState();
}

// The query is attached, not copied, so it must outlive the panel's use of it. The lists are only
// linked here; OpenLists reads them.
void CustomerDataPanel::Bind(db::Query& q) {
  dts_.SetDataSet(&q);
  identidad.Bind(&dts_);
  contacto.Bind(&dts_);
  for (auto [e, f] : {std::pair{&editpro_codigo, "pro_codigo"}, {&editsec_codigo, "sec_codigo"}}) {
    e->SetDataSource(&dts_);
    e->SetDataField(f);
  }
  // Province and sector come from their pickers only.
  editpro_codigo.SetLocked(true);
  editsec_codigo.SetLocked(true);
  // The check boxes, the discount, the lists and the birth date, each on its column.
  for (auto [link, f] :
       {std::pair<ui::FieldLink*, const char*>{&chkaplicadescuento.Link, "clt_aplica_descuento"},
        {&chkpagaitbis.Link, "clt_paga_itbis"},
        {&chkaplicaoferta.Link, "clt_aplica_oferta"},
        {&chkburo.Link, "clt_indicador_datacredito"},
        {&chkpormayor.Link, "clt_precio_pormayor"},
        {&editclt_descuento.Link, "clt_descuento"},
        {&cbestadocivil.Link, "clt_estado_civil"},
        {&cbestadocivil2.Link, "clt_estado_civil"},
        {&cbsexo.Link, "clt_sexo"},
        {&cbsexo2.Link, "clt_sexo"},
        {&cbcasa.Link, "clt_casa_propia_alquilada"},
        {&dtfechanacimiento.Link, "clt_fecha_nacimiento"}}) {
    link->SetDataSource(&dts_);
    link->SetDataField(f);
  }
  editclt_descuento.Mask = "#,0.00";
  editclt_descuento.Caption = "Descuento";
  editclt_descuento.SetNumberRule(util::kPercentage);

  core::TUniMainModule& mm = M();
  for (const SessionList& l : kLists) {
    // The fiscal receipt box stands on the main area as a member of its own; the others are found
    // by name among the panel's lists.
    ui::DBLookupCombo& c = l.box == kFiscalReceiptList ? dblncf : listas[l.box];
    c.SetList(&(mm.*l.query), l.key, l.shown);
    c.Link.SetDataSource(&dts_);
    c.Link.SetDataField(l.key);
  }
  // Kept out of the table because its query needs the user and the company as parameters, which
  // OpenLists supplies.
  dbllocalidad.SetList(&mm.qrylocalidadesusuario, "loc_codigo", "loc_descripcion");
  dbllocalidad.Link.SetDataSource(&dts_);
  dbllocalidad.Link.SetDataField("loc_codigo");
  // The query may already be in edit when it is attached, so the buttons are set from its present
  // state.
  FollowState();
}

void CustomerDataPanel::OpenLists() {
  core::TUniMainModule& mm = M();
  for (const SessionList& l : kLists) mm.Openquery(mm.*l.query);
  // Closed and reopened with the current user and company, so the branches offered are those of
  // this session.
  mm.qrylocalidadesusuario.Close();
  mm.qrylocalidadesusuario.ParamByName("usr_codigo").SetAsString(mm.gs_usuario);
  mm.qrylocalidadesusuario.ParamByName("cia_codigo").SetAsString(mm.gs_cia_codigo);
  mm.qrylocalidadesusuario.Open();
}

// Writes into the row's fields, so the row must already be in insert or edit when this is called.
void CustomerDataPanel::NewDefaults() {
  core::TUniMainModule& mm = M();
  db::Query& q = Row();
  // The company's first sector in code order, so that every engine offers the same one.
  db::Query s(&mm.dbConnection);
  s.SQL.SetText(R"sql(
    select pro_codigo, pro_descripcion, sec_codigo, sector
      from viewsectores
     where cia_codigo = :cia_codigo
     order by pro_codigo, sec_codigo
     limit 1)sql");
  s.ParamByName("cia_codigo").SetAsString(mm.gs_cia_codigo);
  s.Open();
  // Cleared before the test: a company with no sectors leaves both names blank and the two codes
  // untouched.
  editprovincia.Clear();
  editsector.Clear();
  if (!s.IsEmpty()) {
    q.FieldByName("pro_codigo").SetAsString(s.FieldByName("pro_codigo").AsString());
    q.FieldByName("sec_codigo").SetAsString(s.FieldByName("sec_codigo").AsString());
    editprovincia.SetText(s.FieldByName("pro_descripcion").AsString());
    editsector.SetText(s.FieldByName("sector").AsString());
  }
  // Set to null so that a new customer starts with neither chosen, instead of with the first entry
  // as the lists below do.
  q.FieldByName("clt_estado_civil").SetValue(db::Value());
  q.FieldByName("clt_sexo").SetValue(db::Value());
  // The six lists other than the fiscal receipt type start at their first entry.
  for (const SessionList& l : kLists) {
    if (l.box == kFiscalReceiptList) continue;
    db::Query& list = mm.*l.query;
    // The caller need not have run OpenLists first. A list that is open but empty leaves its field
    // as it was.
    if (!list.Active()) mm.Openquery(list);
    if (list.IsEmpty()) continue;
    // The query is shared with the rest of the session and may stand on any row, so it is moved to
    // the first before its key is read.
    list.First();
    q.FieldByName(l.key).SetAsString(list.FieldByName(l.key).AsString());
  }
}

void CustomerDataPanel::ShowPlace() {
  // Cleared before any early return, so the names of the previous customer never remain beside a
  // new one's codes.
  editprovincia.Clear();
  editsector.Clear();
  db::Query* q = dts_.DataSet();
  // A new row holds its codes before it is stored.
  if (!q || !q->Active() || (q->IsEmpty() && !Editing())) return;
  core::TUniMainModule& mm = M();
  const std::string pro = q->FieldByName("pro_codigo").AsString();
  const std::string sec = q->FieldByName("sec_codigo").AsString();
  if (!IsBlank(pro))
    editprovincia.SetText(mm.buscarSTR("provincias_pueblos", "pro_codigo", pro, "pro_descripcion"));
  if (!IsBlank(sec)) {
    // The province goes into the search as well, so the same sector code under another province is
    // not taken for this one.
    editsector.SetText(
        mm.buscarSTR("sectores", "sec_codigo", sec, "sec_descripcion", "", {{"pro_codigo", pro}}));
  }
}

// Returns pointers to the panel's own boxes, identity first and then contact; they are good only
// while the panel exists.
std::vector<ui::DBEdit*> CustomerDataPanel::IdentityFields() {
  std::vector<ui::DBEdit*> fields;
  for (auto* table : {&identidad, &contacto}) table->ForEach([&](ui::DBEdit& e) { fields.push_back(&e); });
  return fields;
}

void CustomerDataPanel::SetIdentityEnabled(bool enabled) {
  for (ui::DBEdit* e : IdentityFields()) e->SetEnabled(enabled);
}

void CustomerDataPanel::FollowState() {
  const bool editing = Editing();
  btnprovincia.SetEnabled(editing);
  btnsector.SetEnabled(editing);
  // A picker left open when the row is saved or cancelled would offer a choice with nowhere to go,
  // so both are closed.
  if (!editing) {
    frameprovincias.Hide();
    framesectores.Hide();
  }
}

void CustomerDataPanel::btnmasClick() { pnlotras.SetVisible(true); }

void CustomerDataPanel::btnatrasClick() {
  // The pickers are opened from this panel, so they are closed along with it.
  frameprovincias.Hide();
  framesectores.Hide();
  pnlotras.SetVisible(false);
}

// The provinces are read once; the list stays as it was for later picks.
void CustomerDataPanel::btnprovinciaClick() {
  if (!Editing()) return;
  // The two pickers occupy the same rectangle, so opening one hides the other.
  framesectores.Hide();
  // A list that came back empty is read again, so provinces added since the first try can appear.
  if (!frameprovincias.qryConsulta.Active() || frameprovincias.qryConsulta.IsEmpty())
    frameprovincias.OpenConsulta();
  frameprovincias.Show();
}

// The sectors are read again at every call, limited to the row's province.
void CustomerDataPanel::btnsectorClick() {
  if (!Editing()) return;
  frameprovincias.Hide();
  const std::string pro = Row().FieldByName("pro_codigo").AsString();
  // Without the clearing, the province of an earlier call would still limit the list. A row with
  // no province gets the sectors unfiltered.
  framesectores.aNarrowing.clear();
  if (!IsBlank(pro)) framesectores.Narrow("pro_codigo", pro);
  framesectores.OpenConsulta();
  framesectores.Show();
}

void CustomerDataPanel::frameprovinciasAceptar() {
  // The frame's own accept step comes first, since the constructor took over its button. Whether
  // the row is still in edit is tested only after that.
  frameprovincias.unibutton2Click();
  if (!Editing()) return;
  db::Query& c = frameprovincias.qryConsulta;
  db::Query& q = Row();
  const std::string chosen = c.FieldByName("codigo").AsString();
  // A sector belongs to its province: another province leaves none chosen.
  if (chosen != q.FieldByName("pro_codigo").AsString()) {
    q.FieldByName("sec_codigo").SetValue(db::Value());
    editsector.Clear();
  }
  q.FieldByName("pro_codigo").SetAsString(chosen);
  editprovincia.SetText(c.FieldByName("descripcion").AsString());
}

void CustomerDataPanel::framesectoresAceptar() {
  framesectores.unibutton2Click();
  if (!Editing()) return;
  db::Query& c = framesectores.qryConsulta;
  db::Query& q = Row();
  // The province is taken from the sector's own row, so the stored pair always belongs together,
  // even when no province had been chosen before.
  q.FieldByName("pro_codigo").SetAsString(c.FieldByName("pro_codigo").AsString());
  q.FieldByName("sec_codigo").SetAsString(c.FieldByName("codigo").AsString());
  editprovincia.SetText(c.FieldByName("pro_descripcion").AsString());
  editsector.SetText(c.FieldByName("descripcion").AsString());
}

}  // namespace balemo::masterdata
