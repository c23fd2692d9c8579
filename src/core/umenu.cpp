#include "core/umenu.h"

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/markup.h"
#include "core/parametros.h"
#include "core/services_internal.h"
#include "core/stockledger.h"
#include "core/uunimainmodule.h"

namespace balemo::core {

using namespace ui;
using detail::Lower;
using detail::Trim;
using detail::Upper;

namespace {

constexpr const char* kColorEncabezado = "#005AB5";
constexpr const char* kColorCielo = "#A6CAF0";
constexpr const char* kColoresBarras[] = {"#0000FF", "#00FF00", "#FF0000", "#00FFFF", "#FFFF00", "#FF00FF"};

// The dashboard's charts, in the order of their choices; the choice after
// them hides the chart. Each sums the month's amounts per division, over the
// companies the user may enter only. A bar is labelled by the division's
// short name, or by its name when it has none.
constexpr const char* kVentasPorDivision = R"sql(
  select cia_codigo,div_codigo,coalesce(nullif(max(div_descripcion_corta),''),max(div_descripcion),div_codigo) division,
  sum(fac_neto) monto
  from viewfacturas
  where fac_fecha between :dfecha and :hfecha
  and cgr_indicador_relacionado = 'N'
  and fac_estado = 'A'
  and cia_codigo in (select cia_codigo from viewcompania_usuario where usr_codigo = :usr_codigo)
  group by cia_codigo,div_codigo
  order by cia_codigo,div_codigo)sql";
constexpr const char* kCreditosPorDivision = R"sql(
  select cia_codigo,div_codigo,coalesce(nullif(max(div_descripcion_corta),''),max(div_descripcion),div_codigo) division,
  sum(cxc_monto_original) monto
  from vwtransacciones_cxc
  where cxc_fecha between :dfecha and :hfecha
  and tdo_tipo = :tdo_tipo and tdo_debito_credito = 'C'
  and cgr_indicador_relacionado = 'N'
  and cxc_estado = 'A'
  and cia_codigo in (select cia_codigo from viewcompania_usuario where usr_codigo = :usr_codigo)
  group by cia_codigo,div_codigo
  order by cia_codigo,div_codigo)sql";
struct DashboardChart {
  const char* caption;
  const char* sql;
  const char* tdoTipo;  // the receivables document type a credit chart sums
};
constexpr DashboardChart kGraficas[] = {{"Ventas", kVentasPorDivision, nullptr},
                                        {"Cobros", kCreditosPorDivision, "RI"},
                                        {"Iniciales", kCreditosPorDivision, "FT"}};
constexpr int kOcultar = static_cast<int>(std::size(kGraficas));

// Only what the user may see goes into the tree, and so to the browser: a
// hidden item is left out with its whole branch.
void AddNodes(TreeView& tree, int parent, const TMenuItem& item) {
  for (const auto& child : item.Items) {
    if (!child.Visible) continue;
    AddNodes(tree, tree.AddNode(parent, child.Caption, child.Name), child);
  }
}

}  // namespace

Tfmenu& fmenu() { return GetFormInstance<Tfmenu>(); }

HeaderLink::HeaderLink(Control* header, const char* panelName, const char* captionName, const char* text,
                       int width)
    : panel(header, panelName), caption(&panel, captionName, text) {
  // The links keep to the right edge whatever the window's width, and light
  // up under the pointer (style "menu-link").
  panel.SetAlign(Align::Right);
  panel.SetWidth(width);
  panel.SetColor(kColorEncabezado);
  panel.SetCssClass("menu-link");
  caption.SetBounds(10, 16, width - 20, 20);
  caption.SetFontColor("#ffffff");
}

Tfmenu::Tfmenu() : Form("fmenu"), menu111(BuildMainMenu()) {
  TUniMainModule& m = UniMainModule();
  qrytiposinventarios.SetConnection(&m.dbConnection);
  qryGrafica.SetConnection(&m.dbConnection);

  SetCaption("Balemo");
  SetBorderStyle(BorderStyle::None);
  SetWindowState(WindowState::Maximized);

  pnlencabezado.SetAlign(Align::Top);
  pnlencabezado.SetHeight(52);
  pnlencabezado.SetColor(kColorEncabezado);
  lblCompania.SetBounds(20, 0, 700, 52);
  lblCompania.SetFontColor("#ffffff");
  lblCompania.SetFontSize(15);
  lblCompania.SetFontBold(true);
  lblLocalidad.SetBounds(20, 30, 400, 20);
  lblLocalidad.SetFontColor("#ffffff");
  // The links and the envelope keep to the right edge whatever the window's width.
  imgbuzon.SetAlign(Align::Right);
  imgbuzon.SetWidth(50);
  imgbuzon.SetShowHint(true);
  pnlusuario.SetAlign(Align::Right);
  pnlusuario.SetWidth(200);
  pnlusuario.Hide();
  lblUsuario.SetBounds(10, 16, 180, 20);

  pnlpie.SetAlign(Align::Bottom);
  pnlpie.SetHeight(36);
  pnlpie.SetColor("#ffffff");
  UniImage1.SetBounds(10, 2, 120, 32);
  HTMLBannerFrame.SetAlign(Align::Bottom);
  HTMLBannerFrame.SetHeight(30);

  pnlmenu.SetAlign(Align::Left);
  pnlmenu.SetWidth(290);
  pnlmenu.SetCaption("Menu");
  pnlmenu.SetCollapsible(true);
  pnlmenu.SetColor("#ffffff");
  TreeViewmenu.SetAlign(Align::Client);
  TreeViewmenu.SetHtmlText(true);

  pnlGrafica.SetAlign(Align::Client);
  pnlGrafica.SetColor("#ffffff");
  pnlGrafica.SetHint("Doble clic: elegir una gráfica");
  pnlGrafica.SetShowHint(true);
  lblgrafica.SetAlign(Align::Bottom);
  lblgrafica.SetHeight(24);
  lblgrafica.SetCssClass("link");
  imgfondopantalla.SetAlign(Align::Client);
  imgfondopantalla.SetStretch(true);
  charGrafica.SetBounds(20, 10, 800, 490);
  charGrafica.SetSeriesColors({std::begin(kColoresBarras), std::end(kColoresBarras)});
  charGrafica.Hide();
  pnlpopup.SetBounds(20, 20, 300, 210);
  pnlpopup.SetBorder(true);
  pnlpopup.Hide();
  rgpopup.SetBounds(10, 10, 280, 110);
  std::vector<std::string> graficas;
  for (const DashboardChart& g : kGraficas) graficas.emplace_back(g.caption);
  graficas.emplace_back("Ocultar");
  rgpopup.SetItems(std::move(graficas));
  rgpopup.SetItemIndex(kOcultar);
  dtpfecha.SetBounds(10, 130, 140, 28);
  UniBitBtn1.SetBounds(10, 170, 80, 28);
  UniBitBtn2.SetBounds(100, 170, 80, 28);

  fraBuzon.Hide();
  uTimer.SetEnabled(false);

  OnCreate = Bind(this, &Tfmenu::UniFormCreate);
  OnActivate = Bind(this, &Tfmenu::UniFormActivate);
  OnReady = Bind(this, &Tfmenu::UniFormReady);
  OnClose = [this](Control&, CloseAction& action) { UniFormClose(action); };
  uTimer.OnTimer = Bind(this, &Tfmenu::uTimerTimer);
  TreeViewmenu.OnChange = Bind(this, &Tfmenu::TreeViewmenuClick);
  cambiarcia.caption.OnClick = Bind(this, &Tfmenu::lblcambiarcompaniaClick);
  cerrarsesion.caption.OnClick = Bind(this, &Tfmenu::UniLabel4Click);
  imgbuzon.OnClick = Bind(this, &Tfmenu::imgbuzonClick);
  fraBuzon.UniButton4.OnClick = Bind(this, &Tfmenu::fraBuzonUniButton4Click);
  pnlGrafica.OnDblClick = Bind(this, &Tfmenu::pnlGraficaDblClick);
  lblgrafica.OnClick = Bind(this, &Tfmenu::pnlGraficaDblClick);
  UniBitBtn1.OnClick = Bind(this, &Tfmenu::UniBitBtn1Click);
  UniBitBtn2.OnClick = Bind(this, &Tfmenu::UniBitBtn2Click);

  // Document forms lock and unlock the company change through the session
  // module; once this menu is gone its link no longer answers.
  m.OnCompanyChangeLink = [link = std::weak_ptr<Label*>(link_)](bool enabled) {
    if (auto l = link.lock()) (*l)->SetEnabled(enabled);
  };
  cambiarcia.caption.SetEnabled(!m.CompanyChangeLocked());
}

Tfmenu::~Tfmenu() = default;

std::string Tfmenu::ImagePath(const std::string& file) const {
  return UniMainModule().gsPathApp + "images/" + file;
}

void Tfmenu::SetBuzon(bool rojo) {
  imgbuzon.SetHint(rojo ? "rojo" : "blanco");
  const std::string path = ImagePath(rojo ? "buzon_rojo.jpg" : "buzon_blanco.jpg");
  if (std::filesystem::exists(path)) imgbuzon.LoadFromFile(path);
}

void Tfmenu::UniFormCreate() {
  TUniMainModule& m = UniMainModule();
  HTMLBannerFrame.SetColor("#ffffff");
  // The currencies are read once as the menu is built: opened here when
  // closed, else read again at the end.
  const bool monedasAbiertas = m.qrymonedas.Active();
  if (!monedasAbiertas) m.qrymonedas.Open();

  const ParametrosInv inv = LeerParametrosInv(m.dbConnection, m.gs_cia_codigo);
  m.gbcompraavanzado = Lower(inv.par_formato_compra) == "avanzado";
  m.gs_tipo_costo = inv.par_costo_utilizado;
  m.gsRefArtUs = Upper(inv.referencia_articulo_usado);
  m.gsFieldCosto = CostColumnName(CostColumnFor(CostReading::Session, m.gs_tipo_costo));

  // The rate as the user's company list read it when the company was chosen;
  // from the company table when the list does not hold the company.
  if (const auto itbis =
          m.qrycompaniasusuario.Lookup("cia_codigo", db::Value(m.gs_cia_codigo), "cia_itbis")) {
    m.gr_itbis = itbis->AsFloat();
  } else {
    m.buscarSTR("companias", "cia_codigo", m.gs_cia_codigo, "cia_itbis");
    m.gr_itbis = m.qryUtility1.IsEmpty() ? 0 : m.qryUtility1.FieldByName("cia_itbis").AsFloat();
  }

  // A company with several inventory types works in its first active one by
  // code, whatever order the database returns them in.
  qrytiposinventarios.Close();
  qrytiposinventarios.SQL.SetText(R"sql(
    select *
    from tipos_inventario
    where cia_codigo = :cia_codigo
    order by case when upper(coalesce(tpi_estado, 'A')) = 'A' then 0 else 1 end, tpi_codigo)sql");
  qrytiposinventarios.ParamByName("cia_codigo").SetAsString(m.gs_cia_codigo);
  qrytiposinventarios.Open();
  m.gs_tpi_codigo =
      qrytiposinventarios.IsEmpty() ? "" : qrytiposinventarios.FieldByName("tpi_codigo").AsString();

  // The support user sees the whole menu.
  if (!detail::IsSupportUser(m.gs_usuario)) m.activa_menu("BMQLUN", m.gs_usuario, menu111);

  uTimer.SetInterval(m.giIntervalo);
  BindTree();
  uTimer.SetEnabled(m.gbHelpDesk);
  if (m.gbHelpDesk) SetBuzon(m.buzon(m.gs_usuario_helpdesk));

  const std::string logo = ImagePath("logo balemo.jpg");
  if (std::filesystem::exists(logo)) UniImage1.LoadFromFile(logo);
  const std::string fondo = ImagePath("fondopantalla.jpg");
  const bool hayFondo = std::filesystem::exists(fondo);
  imgfondopantalla.SetVisible(hayFondo);
  if (hayFondo) imgfondopantalla.LoadFromFile(fondo);
  aFondoPantalla = imgfondopantalla.Visible();

  const DateTime hoy = DateTime::Now();
  dtpfecha.SetDate(hoy.Year(), hoy.Month(), hoy.Day());
  if (monedasAbiertas) {
    m.qrymonedas.Close();
    m.qrymonedas.Open();
  }
  fraBuzon.SetLeft(268);
  fraBuzon.SetTop(50);
}

void Tfmenu::BindTree() {
  TreeViewmenu.Clear();
  AddNodes(TreeViewmenu, 0, menu111);
}

void Tfmenu::UniFormActivate() {
  TUniMainModule& m = UniMainModule();
  if (m.gRefresh) {
    TreeViewmenu.SetFontSize(10);
    lblCompania.SetCaption(m.gs_division + "  |  " + m.gs_localidad + "  |  " + m.gs_nombre_usuario);
    lblLocalidad.SetCaption("");
    lblUsuario.SetCaption(m.gs_nombre_usuario);
    m.Openquery(m.qryLocalidades);
    m.Openquery(m.qrydivisiones);
    // The company's locations were just read, the session's among them.
    const auto almacen = m.qryLocalidades.Lookup("loc_codigo", db::Value(m.gs_loc_codigo), "alm_default");
    m.gsAlmDefault = almacen ? almacen->AsString() : m.getAlmacenDefault();
    m.proceso_ejecutado("entradaalsistema", "wlun", "0", lblCompania.Caption());
  }
  m.gRefresh = false;
}

void Tfmenu::UniFormReady() {
  const std::string html = UniMainModule().buscamensaje();
  HTMLBannerFrame.SetHtml(html);
  if (html.empty()) return;
  // Scrolls the line from the right edge out to the left at 100 pixels a
  // second, for ever; the cross hides it.
  AddJS(
      "setTimeout(function () {"
      " var w = document.getElementById('scroll-wrapper'), t = document.getElementById('scroll-text');"
      " if (!w || !t) return;"
      " var ww = w.offsetWidth, tw = t.offsetWidth;"
      " if (!document.getElementById('scroll-left-style')) {"
      "  var s = document.createElement('style'); s.id = 'scroll-left-style';"
      "  s.textContent = '@keyframes scroll-left { from { transform: translateX(' + ww + 'px); }"
      " to { transform: translateX(-' + tw + 'px); } }';"
      "  document.head.appendChild(s); }"
      " t.style.animation = 'scroll-left ' + ((ww + tw) / 100) + 's linear infinite';"
      " var c = document.getElementById('close-btn');"
      " if (c) c.onclick = function () { w.style.display = 'none'; };"
      "}, 50);");
}

void Tfmenu::UniFormClose(CloseAction& action) {
  TUniMainModule& m = UniMainModule();
  m.proceso_ejecutado("sistemacerrado", "wlun", "0", m.gs_nombre_usuario);
  action = CloseAction::Free;
}

bool Tfmenu::cambiarcialoc() {
  if (cambiarcia.caption.Enabled()) return true;
  MessageDlg(UniMainModule().mensajesistema("STOP!!! Hay procesos abiertos."), mtInformation, mbOK);
  return false;
}

void Tfmenu::TreeViewmenuClick() {
  const TreeNode* n = TreeViewmenu.Node(TreeViewmenu.Selected());
  if (!n) return;
  RunCommand(n->data);
}

void Tfmenu::RunCommand(const std::string& itemName) {
  const MenuCommand* c = FindMenuCommand(itemName);
  // The browser names the node; what the user may not see does not run,
  // whatever the request says.
  if (!c || !MenuItemReachable(menu111, itemName)) Abort();
  if (c->mode == OpenMode::SignOut) {
    Salir1Click();
    return;
  }
  // A header only unfolds its branch.
  if (IsMenuHeader(itemName)) return;
  TUniMainModule& m = UniMainModule();
  auto notYet = [&] {
    ShowMessage(m.mensajesistema("Opción no disponible todavía") + ": " + Trim(PlainText(c->caption)));
    Abort();
  };
  // An item without a command still answers, so that no click goes unheard.
  if (c->mode == OpenMode::None || !c->target) notYet();
  if (c->gated && !cambiarcialoc()) Abort();
  FormOpener open = FindMenuTarget(*c);
  if (!open) notYet();
  if (c->collapse) pnlmenu.SetCollapsed(true);
  Form& form = open();
  if (c->mode == OpenMode::Modal)
    form.ShowModal();
  else
    form.Show();
}

void Tfmenu::lblcambiarcompaniaClick() {
  if (!cambiarcialoc()) Abort();
  FormOpener open = FindMenuTarget("fcambiocompania");
  if (!open) {
    ShowMessage(UniMainModule().mensajesistema("Opción no disponible todavía") + ": Cambiar compañía");
    Abort();
  }
  Close();
  open().Show();
}

void Tfmenu::UniLabel4Click() {
  TUniMainModule& m = UniMainModule();
  m.proceso_ejecutado("salidadelsistema", "wlun", "0", m.gs_nombre_usuario);
  TerminateSession();
}

void Tfmenu::Salir1Click() { TerminateSession(); }

void Tfmenu::imgbuzonClick() {
  TUniMainModule& m = UniMainModule();
  if (!m.gbHelpDesk) return;
  m.buzon(m.gs_usuario_helpdesk);
  fraBuzon.SetLeft(pnlGrafica.Left());
  fraBuzon.SetTop(pnlGrafica.Top());
  fraBuzon.Show();
}

void Tfmenu::fraBuzonUniButton4Click() {
  // After a failure the comments are still unread: the envelope stays red and
  // the mailbox open.
  if (!fraBuzon.UniButton4Click()) return;
  SetBuzon(false);
  fraBuzon.Hide();
}

void Tfmenu::uTimerTimer() {
  TUniMainModule& m = UniMainModule();
  if (imgbuzon.Hint() == "blanco" && !fraBuzon.Visible() && m.buzon(m.gs_usuario_helpdesk)) SetBuzon(true);
  auto monitor = [](int time, bool open, int& count, const char* accessor) {
    if (time <= 0 || !open) return;
    if (++count != time) return;
    count = 0;
    if (auto refresh = FindMonitorRefresh(accessor)) refresh();
  };
  monitor(m.giTimeSCR, m.gbMonitoreoSCR, m.giCountSCR, "fmonitoreoscr");
  monitor(m.giTimeRecibos, m.gbMonitoreoRecibos, m.giCountRecibos, "fmonitoreorecibosingresos");
}

void Tfmenu::pnlGraficaDblClick() {
  imgfondopantalla.Hide();
  pnlpopup.Show();
  pnlGrafica.SetColor("#f0f0f0");
}

void Tfmenu::UniBitBtn1Click() {
  if (rgpopup.ItemIndex() == kOcultar) {
    charGrafica.Hide();
    pnlGrafica.SetColor("#ffffff");
    imgfondopantalla.SetVisible(aFondoPantalla);
  } else {
    Grafica();
  }
  pnlpopup.Hide();
}

void Tfmenu::UniBitBtn2Click() {
  if (!charGrafica.Visible()) imgfondopantalla.SetVisible(aFondoPantalla);
  pnlpopup.Hide();
}

void Tfmenu::Grafica() {
  TUniMainModule& m = UniMainModule();
  const int opcion = rgpopup.ItemIndex();
  if (opcion < 0 || opcion >= kOcultar) return;
  const DashboardChart& grafica = kGraficas[opcion];
  const auto d = dtpfecha.Date();
  if (!d) {
    ShowMessage(m.mensajesistema("Fecha invalida"));
    Abort();
  }
  const DateTime hasta = DateTime::FromYMD(d->y, d->m, d->d);
  const DateTime desde = DateTime::FromYMD(d->y, d->m, 1);
  charGrafica.SetTitle(std::string(grafica.caption) + "   [ " + detail::FormatFecha(desde) + "  al  " +
                       dtpfecha.Text() + " ]");
  pnlGrafica.SetColor(kColorCielo);

  qryGrafica.Close();
  qryGrafica.SQL.SetText(grafica.sql);
  if (grafica.tdoTipo) qryGrafica.ParamByName("tdo_tipo").SetAsString(grafica.tdoTipo);
  qryGrafica.ParamByName("dfecha").SetAsDateTime(desde);
  qryGrafica.ParamByName("hfecha").SetAsDateTime(hasta);
  qryGrafica.ParamByName("usr_codigo").SetAsString(m.gs_usuario);
  qryGrafica.Open();

  charGrafica.SetValueFormat(m.gsFormat);
  charGrafica.LoadBars(qryGrafica, "division", "monto");
  charGrafica.Show();
}

}  // namespace balemo::core
