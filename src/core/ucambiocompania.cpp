#include "core/ucambiocompania.h"

#include <utility>

#include "core/accesslists.h"
#include "core/framepieces.h"
#include "core/services_internal.h"

namespace balemo::core {

using namespace ui;
using namespace detail;

void (*ShowMainMenu)() = nullptr;

namespace {

// Runs `step` with the AfterScroll of the user's company list held back: each
// row the list moves to would read that company's divisions and locations.
template <class Step>
void WithoutReloads(Query& companias, Step&& step) {
  auto afterScroll = std::exchange(companias.AfterScroll, nullptr);
  try {
    step();
  } catch (...) {
    companias.AfterScroll = std::move(afterScroll);
    throw;
  }
  companias.AfterScroll = std::move(afterScroll);
}

}  // namespace

Tfcambiocompania& fcambiocompania() { return GetFormInstance<Tfcambiocompania>(); }

Tfcambiocompania::Tfcambiocompania() : Form("fcambiocompania") {
  SetCaption("Selección de compañía");
  SetBorderStyle(BorderStyle::None);
  SetWindowState(WindowState::Maximized);
  SetColor("#ffffff");

  UniPanel1.SetAlign(Align::Left);
  UniPanel1.SetWidth(440);
  UniPanel1.SetColor("#ffffff");
  UniLabel1.SetBounds(60, 40, 320, 34);
  UniLabel1.SetFontSize(26);
  UniLabel1.SetFontBold(true);
  lblusuario.SetBounds(60, 80, 320, 26);
  lblusuario.SetFontSize(18);
  UniLabel2.SetBounds(60, 112, 320, 24);
  UniLabel2.SetFontColor("#5b6676");
  dblcompania.label.SetBounds(60, 160, 320, 20);
  dblcompania.SetBounds(60, 182, 320, 32);
  dbllocalidad.label.SetBounds(60, 230, 320, 20);
  dbllocalidad.SetBounds(60, 252, 320, 32);
  UniPanel2.SetBounds(40, 310, 360, 130);
  UniImage1.SetBounds(20, 10, 200, 70);
  UniImage1.SetStretch(true);
  DefaultWithBack(btnaceptar, btncancelar, 20, 86, 260);
  UniLabel5.SetBounds(60, 460, 320, 22);
  UniLabel5.SetFontColor("#5b6676");

  TUniMainModule& m = UniMainModule();
  dblcompania.SetList(&m.qrycompaniasusuario, "cia_codigo", "cia_descripcion");
  dbllocalidad.SetList(&m.qrylocalidadesusuario, "loc_codigo", "loc_descripcion");

  OnCreate = Bind(this, &Tfcambiocompania::UniFormCreate);
  dblcompania.OnChange = Bind(this, &Tfcambiocompania::dblcompaniaChange);
  btnaceptar.OnClick = Bind(this, &Tfcambiocompania::btnaceptarClick);
  btncancelar.OnClick = Bind(this, &Tfcambiocompania::btncancelarClick);
}

void Tfcambiocompania::UniFormCreate() {
  TUniMainModule& m = UniMainModule();
  // The list opens on its first company, or on the preselected one, and the
  // locations are read once, for that company.
  Query& companias = m.qrycompaniasusuario;
  WithoutReloads(companias, [&] {
    companias.Close();
    companias.ParamByName("usr_codigo").SetAsString(m.gs_usuario);
    companias.Open();
    if (!IsBlank(m.gs_ciadefault)) dblcompania.SetKeyValue(m.gs_ciadefault);
  });
  m.qrycompaniasusuarioAfterScroll(companias);
  lblusuario.SetCaption(m.gs_nombre_usuario + ", ");
  UniImage1.LoadFromFile(m.StartPath() + "images/logo balemo.jpg");
  if (!IsBlank(m.gs_locdefault)) dbllocalidad.SetKeyValue(m.gs_locdefault);
}

void Tfcambiocompania::dblcompaniaChange() {
  // Picking a company moved its list, which reloaded the locations: a
  // location of the company picked before is no choice any more.
  TUniMainModule& m = UniMainModule();
  const std::string loc = dbllocalidad.KeyValue();
  if (loc.empty()) return;
  if (!m.qrylocalidadesusuario.Locate("loc_codigo", {db::Value(loc)}, false)) dbllocalidad.SetKeyValue("");
}

void Tfcambiocompania::btnaceptarClick() {
  TUniMainModule& m = UniMainModule();
  // A user made in "Usuarios" has no company until one is linked to him
  // elsewhere: he is told so and stays here.
  if (!m.qrycompaniasusuario.Active() || m.qrycompaniasusuario.IsEmpty()) {
    ShowMessage(m.mensajesistema(
        "Su usuario no tiene compañías asignadas; pida al administrador que le asigne una compañía y una "
        "localidad"));
    Abort();
  }
  if (IsBlank(dblcompania.KeyValue()) || IsBlank(dbllocalidad.KeyValue())) return;
  // Only a company and a location of the user's own lists: a preselected
  // default or a crafted request may name others. Finding the company moves
  // its list there, which loads that company's locations; a list on it
  // already holds them, read when it moved there.
  const std::string cia = dblcompania.KeyValue();
  auto readFor = [&](Query& q) {
    return q.Active() && q.ParamByName("cia_codigo").value.AsString() == cia &&
           q.ParamByName("usr_codigo").value.AsString() == m.gs_usuario;
  };
  const bool onIt = m.qrycompaniasusuario.FieldByName("cia_codigo").AsString() == cia &&
                    readFor(m.qrydivisionesusuario) && readFor(m.qrylocalidadesusuario);
  if ((!onIt && !m.qrycompaniasusuario.Locate("cia_codigo", {db::Value(cia)}, false)) ||
      !m.qrylocalidadesusuario.Locate("loc_codigo", {db::Value(dbllocalidad.KeyValue())}, false)) {
    ShowMessage(m.mensajesistema("Seleccione una compañía y una localidad de su lista"));
    Abort();
  }
  m.gs_cia_codigo = m.qrycompaniasusuario.FieldByName("cia_codigo").AsString();
  m.gs_mon_codigo = m.qrycompaniasusuario.FieldByName("mon_codigo").AsString();

  // The location as the user's list for the chosen company holds it.
  Query& row = m.qrylocalidadesusuario;
  auto col = [&](const char* name) { return row.FieldByName(name).AsString(); };
  m.gs_div_codigo = col("div_codigo");
  m.gs_loc_codigo = col("loc_codigo");
  m.gs_compania = col("cia_descripcion");
  m.gs_division = col("div_descripcion");
  m.gs_localidad = col("loc_descripcion");
  m.gb_ind_ncf = col("loc_ind_ncf") == "S";
  m.gbLocalidadFiscal = Lower(col("loc_tipo_impresion")) != "adm";

  Close();
  m.gRefresh = true;

  m.gsciasusr.clear();
  m.gsdivsusr.clear();
  m.gslocsusr.clear();
  // The company list is walked for its codes without its AfterScroll, which
  // would read the divisions and locations of every company on the way. It
  // is left on its first row, whose flag of receipts numbered by company the
  // session keeps.
  WithoutReloads(m.qrycompaniasusuario, [&] {
    m.gsciasusr = InListOrNothing(TUniMainModule::InList(m.qrycompaniasusuario, "cia_codigo"));
  });
  m.gbncfcia = m.NcfPorCompania(m.qrycompaniasusuario);

  // The lists of the user's divisions and locations hold the chosen company's.
  m.gsdivsusr = InListOrNothing(TUniMainModule::InList(m.qrydivisionesusuario, "div_codigo"));
  m.gslocsusr = InListOrNothing(TUniMainModule::InList(m.qrylocalidadesusuario, "loc_codigo"));
  m.getalmacenesUsuario(m.gs_cia_codigo);

  m.gbCEPOS = !IsBlank(m.gs_div_codigo) && Lower(m.buscarSTR("divisiones", "div_codigo", m.gs_div_codigo,
                                                             "controlar_existencia_pos")) == "s";

  if (ShowMainMenu) ShowMainMenu();
}

void Tfcambiocompania::btncancelarClick() { Close(); }

}  // namespace balemo::core
