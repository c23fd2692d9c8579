/*
 * Fills the place, company and party boxes of a filter panel from the database and keeps them
 * consistent as the user chooses. The place lists form a chain: the company selects the divisions
 * and, where the panel offers all three levels, the division selects the locations, so each step
 * reads the box above it and must run after that box is set. A company change also clears the
 * followed parties and reopens the followed lists. A party's code is either picked from its list
 * or typed, and leaving the typed code looks up its name.
 */
#include "core/pickers.h"

#include <algorithm>

#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/util/parse.h"

namespace balemo::core {

using detail::Reopen;
using util::IsBlank;

namespace {

// A pick list's height where its filter leaves it room.
constexpr int kListHeight = 420;

// The companies the user works in, by name.
constexpr const char* kUserCompanies = R"sql(
select *,concat('[',cia_codigo,'] ',cia_descripcion) compania
from viewcompania_usuario
where usr_codigo = :usr_codigo
order by upper(cia_descripcion))sql";

}  // namespace

PlacePicker::PlacePicker(ui::Control* parent, PlaceLevels levels, ScopePolicy policy, CompanyBox company)
    : compania(company == CompanyBox::Yes
                   ? std::make_unique<Box>(parent, "dblcompania", "lblcompania", "Compañía")
                   : nullptr),
      division(parent, "dbldivision", "lbldivision", "División"),
      localidad(parent, "dbllocalidad", "lbllocalidad", "Localidad"),
      levels_(levels),
      policy_(policy) {
  for (db::Query* q : {&qryciasusr, &qrydivsusr, &qrylocsusr})
    q->SetConnection(&UniMainModule().dbConnection);
  // Here the locations span every division of the company, so their statement has no :div_codigo
  // and the change handlers below are not installed: choosing a division reloads nothing.
  if (levels_ == PlaceLevels::SessionDivisionLocation) {
    qrydivsusr.SQL.SetText(kUserDivisions);
    qrylocsusr.SQL.SetText(R"sql(
select *
from viewlocalidad_usuario
where usr_codigo = :usr_codigo
and cia_codigo = :cia_codigo
order by div_codigo,upper(loc_descripcion))sql");
    division.SetList(&qrydivsusr, "div_codigo", "div_descripcion");
    localidad.SetList(&qrylocsusr, "loc_codigo", "loc_descripcion");
    return;
  }
  qryciasusr.SQL.SetText(kUserCompanies);
  qrydivsusr.SQL.SetText(R"sql(
select cia_codigo,max(cia_descripcion) cia_descripcion,usr_codigo,max(usr_nombre) usr_nombre,
div_codigo,max(div_descripcion) div_descripcion,
concat('[',max(div_codigo),'] ',max(div_descripcion)) division
from viewlocalidad_usuario
where cia_codigo = :cia_codigo
and usr_codigo = :usr_codigo
group by cia_codigo,usr_codigo,div_codigo)sql");
  qrylocsusr.SQL.SetText(R"sql(
select *,concat('[',loc_codigo,'] ',loc_descripcion) localidad
from viewlocalidad_usuario
where usr_codigo = :usr_codigo
and cia_codigo = :cia_codigo
and div_codigo = :div_codigo
order by div_codigo,upper(loc_descripcion))sql");
  if (compania) compania->SetList(&qryciasusr, "cia_codigo", "compania");
  division.SetList(&qrydivsusr, "div_codigo", "division");
  localidad.SetList(&qrylocsusr, "loc_codigo", "localidad");

  if (compania)
    compania->OnChange = [this](ui::Control&) {
      OpenDivisions();
      // No location until a division is chosen again.
      qrylocsusr.Close();
      localidad.SetKeyValue("");
      // A code typed for the former company may mean another party, or none, in the new one.
      for (PartyPicker* p : parties_) p->Clear();
      if (lists_) lists_->Open(Company());
      // The host's hook runs last, so it already sees the new divisions, cleared parties and
      // reopened lists.
      if (OnCompanyChange) OnCompanyChange();
    };
  division.OnChange = [this](ui::Control&) {
    OpenLocations();
    localidad.SetKeyValue("");
    if (OnDivisionChange) OnDivisionChange();
  };
}

// With a company box its value is used even when blank; the session company stands in when there
// is no box at all.
std::string PlacePicker::Company() const {
  return compania ? compania->KeyValue() : UniMainModule().gs_cia_codigo;
}

// The company is chosen before the divisions are read and the division before the locations,
// because each query takes its parameter from the box above.
void PlacePicker::Open() {
  TUniMainModule& m = UniMainModule();
  if (compania) {
    Reopen(qryciasusr, {{"usr_codigo", m.gs_usuario}});
    compania->SetKeyValue(m.gs_cia_codigo);
  }
  OpenDivisions();
  OpenLocations();
  if (lists_) lists_->Open(Company());
}

// Keeps plain pointers, so the parties and lists must outlive this picker. A second call replaces
// the first set, and nothing is opened or cleared until Open or a company change.
void PlacePicker::Follow(std::initializer_list<PartyPicker*> parties, CompanyLists* lists) {
  parties_ = parties;
  lists_ = lists;
}

void PlacePicker::OpenNoneChosen() {
  if (compania) {
    Reopen(qryciasusr, {{"usr_codigo", UniMainModule().gs_usuario}});
    compania->SetKeyValue("");
  }
  OpenDivisions();
  // OpenDivisions may just have chosen the session division, so the box is blanked after it, not
  // before.
  division.SetKeyValue("");
  localidad.SetKeyValue("");
  if (levels_ == PlaceLevels::SessionDivisionLocation)
    OpenLocations();
  else
    qrylocsusr.Close();
}

void PlacePicker::OpenDivisions() {
  TUniMainModule& m = UniMainModule();
  Reopen(qrydivsusr, {{"cia_codigo", Company()}, {"usr_codigo", m.gs_usuario}});
  // The session-company panel leaves its division box as it was; the preselection below serves the
  // other mode.
  if (levels_ == PlaceLevels::SessionDivisionLocation) return;
  // The session division only where the chosen company has it.
  division.SetKeyValue(qrydivsusr.Locate("div_codigo", {db::Value(m.gs_div_codigo)}, false) ? m.gs_div_codigo
                                                                                            : "");
}

// The parameters bound must match the statement the constructor chose for the mode: :div_codigo
// exists in the three-level one alone.
void PlacePicker::OpenLocations() {
  TUniMainModule& m = UniMainModule();
  if (levels_ == PlaceLevels::SessionDivisionLocation)
    Reopen(qrylocsusr, {{"usr_codigo", m.gs_usuario}, {"cia_codigo", Company()}});
  else
    Reopen(qrylocsusr,
           {{"usr_codigo", m.gs_usuario}, {"cia_codigo", Company()}, {"div_codigo", division.KeyValue()}});
}

void PlacePicker::Close() {
  for (db::Query* q : {&qryciasusr, &qrydivsusr, &qrylocsusr}) q->Close();
  for (PartyPicker* p : parties_) p->Close();
  if (lists_) lists_->Close();
}

void PlacePicker::SetEmptyText(const std::string& text) {
  if (compania) compania->SetEmptyText(text);
  division.SetEmptyText(text);
  localidad.SetEmptyText(text);
}

// Without a company box `cia` stays blank here, unlike Company(), which returns the session's
// code.
ScopeChoice PlacePicker::Value() const {
  return {.cia = compania ? compania->KeyValue() : std::string(),
          .div = division.KeyValue(),
          .loc = localidad.KeyValue()};
}

CompanyList::CompanyList(ui::DBLookupComboBox& box, CompanyOrder order) : box_(box) {
  qrycompanias.SetConnection(&UniMainModule().dbConnection);
  if (order == CompanyOrder::ByName) {
    qrycompanias.SQL.SetText(kUserCompanies);
    box_.SetList(&qrycompanias, "cia_codigo", "cia_descripcion");
    return;
  }
  // A null description would make the whole concatenation null, so coalesce keeps the code
  // visible: company 01 without a description shows as "[01] ".
  qrycompanias.SQL.SetText(R"sql(
select cia_codigo, '[' || cia_codigo || '] ' || coalesce(cia_descripcion, '') codigo_descripcion, cia_descripcion
from viewcompania_usuario
where usr_codigo = :usr_codigo
order by cia_codigo)sql");
  box_.SetList(&qrycompanias, "cia_codigo", "codigo_descripcion");
}

void CompanyList::Open(const std::string& cia) {
  Reopen(qrycompanias, {{"usr_codigo", UniMainModule().gs_usuario}});
  box_.SetKeyValue(cia);
}

// The bindings are copied but their query and box pointers are not owned, so both must live as
// long as this object. An empty `emptyText` leaves each box's own text alone.
CompanyLists::CompanyLists(std::initializer_list<Binding> bindings, const std::string& emptyText)
    : bindings_(bindings) {
  for (const Binding& b : bindings_) {
    b.q->SetConnection(&UniMainModule().dbConnection);
    b.q->SQL.SetText(b.list->sql);
    b.box->SetList(b.q, b.list->key, b.list->shown);
    if (!emptyText.empty()) b.box->SetEmptyText(emptyText);
  }
}

void CompanyLists::Open(const std::string& cia) {
  for (const Binding& b : bindings_) Reopen(*b.q, {{"cia_codigo", cia}});
}

void CompanyLists::Close() {
  for (const Binding& b : bindings_) b.q->Close();
}

// Every column is assigned, blanks included, so a pick list that served another catalogue keeps no
// column of it.
void OfferList(Tfframeconsultageneral& pick, const PartyList& list) {
  pick.lbltitulo.SetCaption(list.titulo);
  pick.aTabla = list.tabla;
  pick.aCampoCodigo = list.codigo;
  pick.aCampoDescripcion = list.descripcion;
  pick.aCampo3 = list.campo3;
  pick.aCampoEstado = list.estado;
}

// `list` is held by reference and must outlive the picker, as the namespace-level catalogues do.
// The handlers capture this object's address.
PartyPicker::PartyPicker(ui::Control* parent, const PartyList& list, const PartyBoxes& boxes,
                         std::function<std::string()> company)
    : code(parent, boxes.code, boxes.label, boxes.caption),
      button(parent, boxes.button),
      name(parent, boxes.name),
      list_(list),
      company_(std::move(company)) {
  button.SetIcon("search");
  button.SetCssClass("opens-panel");
  name.SetReadOnly(true);
  button.OnClick = [this](ui::Control&) { ShowList(); };
  code.OnExit = [this](ui::Control&) { CodeExit(); };
}

// Must be called before the search button can be used, since ShowList uses `pick_` without testing
// it.
void PartyPicker::ListIn(Tfframeconsultageneral& pick) {
  pick_ = &pick;
  // The pick list, at its own size, covers the filter it fills in until a
  // row is chosen.
  pick.SetCssClass("over");
  pick.unibutton2.SetCaption("Seleccionar");
  OfferList(pick, list_);
  pick.Hide();
  pick.unibutton2.OnClick = [this](ui::Control&) { pick_->Choose(code, name); };
}

ui::Layout& PartyPicker::Place(ui::Layout& rows, int codeWidth, int nameWidth, int buttonWidth) {
  return rows.Row(code, codeWidth).Beside(button, buttonWidth).Beside(name, nameWidth);
}

// Company and host filters are set before the query is opened, so they apply to the rows it reads.
// They are renewed at each click because the panel's company may have changed.
void PartyPicker::ShowList() {
  pick_->acompania = company_ ? company_() : std::string();
  if (BeforeShow) BeforeShow(*pick_);
  // On a filter shorter than the list the grid gives up the difference, so
  // that the list's buttons stay within the window.
  if (const ui::Control* filter = pick_->Parent()) pick_->FitHeight(std::min(kListHeight, filter->Height()));
  pick_->Show();
  const bool vacia = !pick_->qryConsulta.Active() || pick_->qryConsulta.IsEmpty();
  // A SiVacia list that already holds rows is shown again without a new read.
  if (list_.abrir == PartyList::Abrir::Siempre || (list_.abrir == PartyList::Abrir::SiVacia && vacia))
    pick_->OpenConsulta();
}

// The old name goes first, so an emptied code leaves none beside it. The name may come from
// another table than the pick list: customers are listed from viewcliente but named from clientes,
// by clt_nombres and clt_apellidos.
void PartyPicker::CodeExit() {
  name.Clear();
  if (IsBlank(code.Text())) return;
  name.SetText(UniMainModule().buscarSTR(list_.tablaNombre, list_.codigo, util::Trim(code.Text()),
                                         list_.nombre, list_.nombre2));
}

std::string PartyPicker::Value() const {
  return IsBlank(code.Text()) ? std::string() : util::Trim(code.Text());
}

// For " 12 " this returns the spaces too, where Value() returns "12"; a code of blanks alone gives
// an empty string in both.
std::string PartyPicker::AsTyped() const { return IsBlank(code.Text()) ? std::string() : code.Text(); }

std::string PartyPicker::Name() const { return name.Text(); }

void PartyPicker::Clear() {
  code.Clear();
  name.Clear();
}

void PartyPicker::Close() {
  // `pick_` is null until ListIn is called, and closing is then a no-op.
  if (pick_) pick_->qryConsulta.Close();
}

}  // namespace balemo::core
