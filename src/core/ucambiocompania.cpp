#include "core/ucambiocompania.h"

#include "core/accesslists.h"
#include "core/services_internal.h"

namespace balemo::core {

using namespace ui;
using namespace detail;

void (*ShowMainMenu)() = nullptr;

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
  btnaceptar.SetBounds(20, 86, 260, 36);
  btnaceptar.SetDefault(true);
  btncancelar.SetBounds(290, 86, 50, 36);
  btncancelar.SetIcon("back");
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
  // Its AfterScroll fills the locations of the first company.
  m.qrycompaniasusuario.Close();
  m.qrycompaniasusuario.ParamByName("usr_codigo").SetAsString(m.gs_usuario);
  m.qrycompaniasusuario.Open();
  lblusuario.SetCaption(m.gs_nombre_usuario + ", ");
  UniImage1.LoadFromFile(m.StartPath() + "images/logo balemo.jpg");
  if (!IsBlank(m.gs_ciadefault)) dblcompania.SetKeyValue(m.gs_ciadefault);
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
  // its list there, which loads that company's locations.
  if (!m.qrycompaniasusuario.Locate("cia_codigo", {db::Value(dblcompania.KeyValue())}, false) ||
      !m.qrylocalidadesusuario.Locate("loc_codigo", {db::Value(dbllocalidad.KeyValue())}, false)) {
    ShowMessage(m.mensajesistema("Seleccione una compañía y una localidad de su lista"));
    Abort();
  }
  m.gs_cia_codigo = m.qrycompaniasusuario.FieldByName("cia_codigo").AsString();
  m.gs_mon_codigo = m.qrycompaniasusuario.FieldByName("mon_codigo").AsString();

  // Only a location the user holds in the chosen company.
  m.buscarSTR("viewlocalidad_usuario", "loc_codigo", dbllocalidad.KeyValue(), "loc_descripcion", "",
              {{"usr_codigo", m.gs_usuario}});
  Query& row = m.qryUtility1;
  const bool found = !row.IsEmpty();
  auto col = [&](const char* name) { return found ? row.FieldByName(name).AsString() : std::string(); };
  m.gs_div_codigo = col("div_codigo");
  m.gs_loc_codigo = col("loc_codigo");
  m.gs_compania = col("cia_descripcion");
  m.gs_division = col("div_descripcion");
  m.gs_localidad = col("loc_descripcion");
  m.gb_ind_ncf = col("loc_ind_ncf") == "S";

  m.gbLocalidadFiscal = true;
  if (!IsBlank(m.gs_loc_codigo)) {
    m.buscarSTR("localidades", "loc_codigo", m.gs_loc_codigo, "loc_descripcion");
    m.gbLocalidadFiscal =
        m.qryUtility1.IsEmpty() || Lower(m.qryUtility1.FieldByName("loc_tipo_impresion").AsString()) != "adm";
  }

  Close();
  m.gRefresh = true;

  m.gsciasusr.clear();
  m.gsdivsusr.clear();
  m.gslocsusr.clear();
  m.gsciasusr = InListOrNothing(TUniMainModule::InList(m.qrycompaniasusuario, "cia_codigo"));

  m.GetDivisionesUsuario(m.gs_cia_codigo);
  m.GetLocalidadesUsuario(m.gs_cia_codigo);
  m.getalmacenesUsuario(m.gs_cia_codigo);

  m.gbCEPOS = !IsBlank(m.gs_div_codigo) && Lower(m.buscarSTR("divisiones", "div_codigo", m.gs_div_codigo,
                                                             "controlar_existencia_pos")) == "s";

  if (ShowMainMenu) ShowMainMenu();
}

void Tfcambiocompania::btncancelarClick() { Close(); }

}  // namespace balemo::core
