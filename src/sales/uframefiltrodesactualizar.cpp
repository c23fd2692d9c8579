/*
 * Names one posted document and clears what is shown for it whenever the choice changes. The
 * constructor wires the handlers and ends with UniFrameCreate, which opens the place lists and
 * presets the session's location. opentdos fills the type list for a module, and a change of
 * company runs it again with lModulo. The change handlers go through ResetShown, so a document
 * found earlier and its enabled button do not outlive the choices that led to them. Value hands
 * the checked choices to the caller.
 */
#include "sales/uframefiltrodesactualizar.h"

#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"

namespace balemo::sales {

using core::UniMainModule;
using util::IsBlank;

namespace {

// The document classes each module reverses.
struct ModuleTypes {
  const char* modulo;
  // Appended as it stands after the company condition, so the text must begin with "and".
  const char* condicion;
};
// The outer parentheses of "CXC" are needed: "and" binds tighter than "or", so without them the
// second half would match types of other companies. An 'FT' type goes to "FAC" with
// tdo_debito_credito 'D' and to "CXC" with 'C', never to both.
constexpr ModuleTypes kModuleTypes[] = {
    {"INV", "and tdo_tipo in ('CO','AJ','TR','DC') and tdo_afecta_existencia = 'S'"},
    {"FAC", "and tdo_tipo = 'FT' and tdo_debito_credito = 'D'"},
    {"CXC",
     "and ((tdo_tipo in ('RI','NC','ND') and tdo_afecta_cxc = 'S') or\n"
     "(tdo_tipo = 'FT' and tdo_debito_credito = 'C'))"},
    {"CXP", "and tdo_tipo in ('NC','ND') and tdo_afecta_cxp = 'S'"},
};

void ShowServerDate(ui::DateEdit& e) {
  const DateTime hoy = UniMainModule().ServerToday();
  e.SetDate(hoy.Year(), hoy.Month(), hoy.Day());
}

}  // namespace

Tfframefiltrodesactualizar::Tfframefiltrodesactualizar(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)) {
  core::TUniMainModule& m = UniMainModule();
  for (db::Query* q : {&qrytiposdocumentos, &qrytransaccion}) q->SetConnection(&m.dbConnection);
  SetBounds(0, 0, 620, 470);
  pnlfiltro.SetCaption("Filtro");
  pnlfiltro.SetBounds(0, 0, 620, 400);
  ui::Layout rows({.labelWidth = 110, .controlWidth = 360});
  rows.Row(*lugares.compania)
      .Row(lugares.division)
      .Row(lugares.localidad)
      .Row(dbltipodocmto)
      .Row(editnumero, 160)
      .Beside(btnbuscar, 100)
      .Row(dtpfin, 140)
      .Row(editmonto, 160)
      .Row(editclt_codigo, 110)
      .Beside(editcliente, 240)
      .Row(memcausa, 360);
  memcausa.SetHeight(90);
  UniPanel1.SetBounds(0, 400, 620, 60);
  btnDesactualizar.SetBounds(10, 12, 140, 32);
  btnDesactualizar.SetFontColor("#ff0000");
  btnDesactualizar.SetFontBold(true);
  UniButton2.SetBounds(500, 12, 100, 32);
  // The question fills the same panel as the two buttons, so it starts hidden;
  // frameaceptarbtnCancelarClick hides it again.
  frameaceptar.SetAlign(ui::Align::Client);
  frameaceptar.UniLabel1.SetCaption("Desea DESACTUALIZAR esta transacción?");
  frameaceptar.Hide();
  dtpfin.SetReadOnly(true);
  dtpfin.SetEnabled(false);
  // The list type is spelled out because the boxes are of two types, Captioned<ui::Edit> and
  // ui::Edit, from which a bare braced list cannot deduce one pointer type.
  for (ui::Edit* e : std::initializer_list<ui::Edit*>{&editmonto, &editclt_codigo, &editcliente}) {
    e->SetReadOnly(true);
    e->SetEnabled(false);
  }

  dbltipodocmto.SetList(&qrytiposdocumentos, "tdo_codigo", "tdo_descripcion_codigo");

  // Another company: its divisions, no location until a division is
  // chosen, and its own types of the module.
  lugares.OnCompanyChange = [this] {
    ResetShown();
    editnumero.Clear();
    // lModulo is read when the company changes, not when the handler is bound, so the host may set
    // it after construction.
    opentdos(lModulo);
  };
  lugares.OnDivisionChange = [this] {
    ResetShown();
    editnumero.Clear();
  };
  lugares.localidad.OnChange = ui::Bind(this, &Tfframefiltrodesactualizar::dbllocalidadChange);
  dbltipodocmto.OnChange = ui::Bind(this, &Tfframefiltrodesactualizar::dbltipodocmtoChange);
  editnumero.OnChange = ui::Bind(this, &Tfframefiltrodesactualizar::editnumeroChange);
  frameaceptar.btnCancelar.OnClick =
      ui::Bind(this, &Tfframefiltrodesactualizar::frameaceptarbtnCancelarClick);
  // The type list is not opened by this call: lModulo is still empty here, and the host runs
  // opentdos once it has set it.
  UniFrameCreate();
}

void Tfframefiltrodesactualizar::UniFrameCreate() {
  core::TUniMainModule& m = UniMainModule();
  lugares.Open();
  lugares.localidad.SetKeyValue(m.gs_loc_codigo);
  btnDesactualizar.SetEnabled(false);
  ShowServerDate(dtpfin);
}

void Tfframefiltrodesactualizar::UniFrameDestroy() {
  lugares.Close();
  for (db::Query* q : {&qrytiposdocumentos, &qrytransaccion}) q->Close();
}

// SetText starts the statement afresh, so repeated calls do not pile up conditions. For "CXP" the
// text is the company condition, then types 'NC' and 'ND' with tdo_afecta_cxp = 'S', then the
// active state and the order.
void Tfframefiltrodesactualizar::opentdos(const std::string& aModulo) {
  qrytiposdocumentos.Close();
  qrytiposdocumentos.SQL.SetText(
      "select *,concat('[',tdo_codigo,'] ',tdo_descripcion) tdo_descripcion_codigo from tipos_documentos "
      "where cia_codigo = :cia_codigo");
  for (const auto& t : kModuleTypes)
    if (aModulo == t.modulo) qrytiposdocumentos.SQL.Add(t.condicion);
  // In code order on both engines: without it PostgreSQL hands the types in
  // whatever order its plan reads them.
  qrytiposdocumentos.SQL.Add("and tdo_estado = 'A' order by tdo_codigo");
  // The company is the one chosen on this panel, which may differ from the session's.
  qrytiposdocumentos.ParamByName("cia_codigo").SetAsString(lugares.compania->KeyValue());
  qrytiposdocumentos.Open();
}

// Leaves editnumero and memcausa alone; the handlers for place and type clear the number
// themselves.
void Tfframefiltrodesactualizar::ResetShown() {
  editclt_codigo.Clear();
  editcliente.Clear();
  btnDesactualizar.SetEnabled(false);
  ShowServerDate(dtpfin);
  editmonto.Clear();
}

void Tfframefiltrodesactualizar::dbllocalidadChange() {
  ResetShown();
  editnumero.Clear();
}

void Tfframefiltrodesactualizar::dbltipodocmtoChange() {
  ResetShown();
  editnumero.Clear();
}

// The number itself stays: the user is still typing it.
void Tfframefiltrodesactualizar::editnumeroChange() { ResetShown(); }

// The type is checked before the number, so with both blank the type box is the one refused. The
// blank test comes before DigitsNumber to give an empty number its own message.
Tfframefiltrodesactualizar::Documento Tfframefiltrodesactualizar::Value() const {
  core::TUniMainModule& m = UniMainModule();
  Documento d{.lugar = lugares.Value(), .tipoDocumento = dbltipodocmto.KeyValue()};
  if (IsBlank(d.tipoDocumento)) ui::Refuse(dbltipodocmto, m.mensajesistema("tipo no valido"));
  if (IsBlank(editnumero.Text())) ui::Refuse(editnumero, m.mensajesistema("numero no valido"));
  d.numero = editnumero.DigitsNumber("Número trs");
  return d;
}

// Clears nothing, so the document shown stays and the button can be pressed again.
void Tfframefiltrodesactualizar::frameaceptarbtnCancelarClick() {
  frameaceptar.Hide();
  btnDesactualizar.SetEnabled(true);
}

}  // namespace balemo::sales
