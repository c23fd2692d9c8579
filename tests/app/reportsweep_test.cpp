// Every report the main menu prints or exports, opened as a user opens it:
// each form reached through its menu item, its filters set, its print and
// (where it offers one) its spreadsheet driven. Every report that reaches
// the renderer is checked as printed and again with rows as wide as its
// columns allow: no text past its box, no two boxes over each other, nothing
// off the printable area, no spreadsheet value under no title or another
// column's title. A form of the table that prints nothing fails too.
#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string>
#include <vector>

#include "app/allforms.h"
#include "core/menucommands.h"
#include "core/uframesendto.h"
#include "core/umenu.h"
#include "core/uunimainmodule.h"
#include "platform/db/schema.h"
#include "platform/report/render.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"
#include "reports/common/reportform.h"
#include "testkit/dbkit.h"
#include "testkit/reportcheck.h"
#include "testkit/signedin.h"
#include "testkit/uidriver.h"

namespace balemo::apptest {
namespace {

using Lines = std::vector<std::string>;

// A menu item whose form prints, and what the user does there to print it.
// A step is a control's path on the opened form:
//   "path"         clicks it;
//   "path=text"    types the text;
//   "path=#key"    picks the key in a look-up list;
//   "path=%n"      picks the n-th item (combo, radio group, page control, grid row);
//   "path=>text"   types the text and presses Enter;
//   "path={n}"     types the date n days from today (before it when negative).
// A "Enviar a" frame that a click shows is driven twice, PDF then XLSX; a
// print-selection panel gets every choice ticked and is accepted.
struct MenuPrint {
  const char* item;
  Lines steps;
};

const MenuPrint kPrints[] = {
    // Accounting statements.
    {"Reportescontables1", {"dtpinicio={-60}", "dblcompania=#01", "dblreporte=#1", "btnok", "btnprint"}},
    // Stock.
    {"Entradasysalidasdeproductos2", {"UniButton1", "framefiltro.cbFormato=%1", "UniButton1"}},
    {"ransferencias3", {"UniButton1", "framefiltro.cbFormato=%1", "UniButton1"}},
    {"Compras5", {"UniButton1", "framefiltro.cbFormato=%1", "UniButton1"}},
    {"Inventarioactual1", {"btnimprimir"}},
    {"Movimientosporproductos1",
     {"dtpinicio={-60}", "UniButton2", "framearticulo.editbuscar=>Abanico", "framearticulo.UniDBGrid1=%0",
      "framearticulo.unibutton2", "UniButton1"}},
    {"Existenciasyprecios1", {"UniButton1"}},
    {"Existenciaspreciosycostos1", {"UniButton1"}},
    {"Existenciasycosotos1", {"UniButton1"}},
    {"Productosenpuntodereorden1", {"btnimprimir"}},
    {"Lineasysublineas2", {"UniButton1", "rgFormato=%1", "UniButton1"}},
    {"Marcasymodelos2", {"UniButton1", "rgFormato=%1", "UniButton1"}},
    {"Comparativofsicoyperrpetuo1", {"editalm_codigo=01", "editdesde=1", "edithasta=1", "UniButton1"}},
    // Price offers.
    {"Ofertasdeventas1", {"editfechainicio={0}", "editfechafin={30}", "btnimprimir"}},
    // Purchasing.
    {"Requisiciones2", {"UniButton1", "framefiltro.cbFormato=%1", "UniButton1"}},
    // Sales.
    {"Ventas2", {"fframefiltrofac1.dtpinicio={-60}", "fframefiltrofac1.UniButton1"}},
    {"Ventasporvendedores1", {"fframefiltrofac1.dtpinicio={-60}", "fframefiltrofac1.UniButton1"}},
    {"Ventasporproductos1", {"frafiltro.dtpinicio={-60}", "frafiltro.UniButton1"}},
    {"Comisinporventas1", {"frafiltro.dtpinicio={-60}", "frafiltro.UniButton1"}},
    // Cash and receivables.
    {"Desembolsosyotrosingresos1",
     {"framedesembolsosotrosingresos1.dtpfechainicio={-60}", "framedesembolsosotrosingresos1.btnbuscar"}},
    {"Recibosdecobradores1", {"frafiltrotrs.dtpinicio={-60}", "frafiltrotrs.UniButton1"}},
    {"Antiguedaddesaldos1", {"UniButton1", "cbformato=%1", "UniButton1"}},
};

// The spreadsheets of grids as shown (statistics, comparatives, the monthly
// statements, the suggested order): their sheet is laid by the grid export.
const MenuPrint kGridExports[] = {
    {"Ventas1",
     {"fframeestadisticasventas1.dtpinicio={-60}", "fframeestadisticasventas1.UniButton2",
      "fframeestadisticasventas1.UniButton3"}},
    {"Comparativodeingresos1", {"dtpinicio={-60}", "UniButton1", "UniButton2"}},
    {"Inventario3", {"UniButton1", "btnexcel"}},
    {"Inventario2",
     {"fframeestadisticasinventario1.dtpfecha={-60}", "fframeestadisticasinventario1.btnrefresh",
      "fframeestadisticasinventario1.UniButton2"}},
    {"Productosdelentomovimiento1",
     {"fframeproductossinmovimientos1.dtpfecha={-60}", "fframeproductossinmovimientos1.btnrefresh",
      "fframeproductossinmovimientos1.UniButton2"}},
    {"Comparativodeventas1", {"dtpinicio={-60}", "UniButton1", "UniButton2"}},
    {"Comparativodeventasporlineas1", {"dtpinicio={-60}", "UniButton1", "UniButton2"}},
    {"Carteradecrdito1", {"UniButton1", "UniButton2"}},
    {"Comparativodecobros1", {"dtpinicio={-60}", "UniButton1", "UniButton2"}},
    {"Reportescontablescomparativos1",
     {"dtpinicio={-60}", "dtpfin={finmes}", "dblcompania=#01", "dblreporte=#2", "btnok", "btnprint"}},
    {"Pedidosugerido1", {"btnbuscar", "btngrabar"}},
};

// What the demo month leaves without a row to print: an adjustment, a
// transfer, a purchase and a purchase order of today at the office, and a
// month's offer.
constexpr const char* kDocuments = R"sql(
INSERT INTO transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, tri_referencia,
                               sup_codigo, loc_destino, alm_destino, tri_costo_bruto, tri_costo_neto, mon_codigo,
                               mon_tasa, tri_estado)
  VALUES ('01', '01', 'EA', 1, CURRENT_DATE, '01', 'Conteo', NULL, NULL, NULL, 1500, 1500, 'DOP', 1, 'A'),
         ('01', '01', 'TI', 1, CURRENT_DATE, '01', 'A la tienda', NULL, '02', '03', 1500, 1500, 'DOP', 1, 'A'),
         ('01', '01', 'CO', 1, CURRENT_DATE, '01', 'Factura 15', 'SUP-1', NULL, NULL, 1500, 1770, 'DOP', 1, 'A');
INSERT INTO transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, dti_fecha, alm_codigo,
                                       tpi_codigo, art_codigo, unm_codigo, dti_cantidad, dti_costo_unitario,
                                       dti_costo_total, dti_costo_neto, dti_estado)
  VALUES ('01', '01', 'EA', 1, 1, CURRENT_DATE, '01', '01', 'ABA-16', 'UND', 1, 1500, 1500, 1500, 'A'),
         ('01', '01', 'TI', 1, 1, CURRENT_DATE, '01', '01', 'ABA-16', 'UND', 1, 1500, 1500, 1500, 'A'),
         ('01', '01', 'CO', 1, 1, CURRENT_DATE, '01', '01', 'ABA-16', 'UND', 1, 1500, 1500, 1770, 'A');
INSERT INTO orden_compra (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, sup_codigo, alm_codigo,
                          tri_concepto, tri_costo_bruto, tri_costo_neto, tri_estado)
  VALUES ('01', '01', 'OC', 1, CURRENT_DATE, 'SUP-1', '01', 'Reposición', 1500, 1770, 'P');
INSERT INTO orden_compra_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, dti_fecha, alm_codigo,
                                  tpi_codigo, art_codigo, art_descripcion, unm_codigo, dti_cantidad,
                                  dti_costo_unitario, dti_costo_total)
  VALUES ('01', '01', 'OC', 1, 1, CURRENT_DATE, '01', '01', 'ABA-16', 'Abanico de pie 16 pulgadas', 'UND', 1,
          1500, 1500);
INSERT INTO oferta_articulo (cia_codigo, art_codigo, fecha_inicio, fecha_fin, porciento_descuento, precio)
  VALUES ('01', 'ABA-16', CURRENT_DATE, dateadd('day', 30, CURRENT_DATE), 10, 2017.80);
)sql";

class ReportSweepTest : public ::testing::Test {
 protected:
  ReportSweepTest() {
    app::RegisterAllForms();
    // The demo company's working day and month: rows for every report.
    testkit::LoadDemoMonth(db_.conn());
    db::ApplySchemaText(db_.conn(), kDocuments);
    auto mod = testkit::MenuSessionModule(db_);
    m_ = mod.get();
    d_.session().SetMainModule(std::move(mod));
    // The divisions, locations and warehouses the user reaches, as the
    // company choice reads them.
    d_.Run([&] {
      m_->GetDivisionesUsuario("01");
      m_->GetLocalidadesUsuario("01");
      m_->getalmacenesUsuario("01");
    });
  }

  // The control at that path on a shown form other than the menu.
  ui::Control* Find(const std::string& path) {
    for (ui::Form* f : d_.session().Forms()) {
      if (!f->Showing() || dynamic_cast<core::Tfmenu*>(f)) continue;
      for (ui::Control* c : f->AllControls())
        if (c->Path() == path) return c;
    }
    return nullptr;
  }
  template <class T>
  T* FindShown() {
    for (ui::Form* f : d_.session().Forms()) {
      if (!f->Showing() || dynamic_cast<core::Tfmenu*>(f)) continue;
      for (ui::Control* c : f->AllControls())
        if (auto* t = dynamic_cast<T*>(c); t && t->IsShowing()) return t;
    }
    return nullptr;
  }
  void CloseAllButTheMenu() {
    for (ui::Form* f : d_.session().Forms())
      if (f->Showing() && !dynamic_cast<core::Tfmenu*>(f)) d_.CloseForm(*f);
  }

  // Clicks, then drives what the click opened to choose an output.
  void Click(ui::Control& c) {
    d_.Click(c);
    if (auto* sendto = FindShown<core::Tfframesendto>()) {
      d_.Click(sendto->btnpdf);
      d_.Click(sendto->UniButton3);
      d_.Click(c);
      d_.Click(sendto->btnxls);
      d_.Click(sendto->UniButton3);
    }
    if (auto* panel = FindShown<reports::PrintPanel>()) {
      for (ui::Control* k : panel->Controls())
        if (auto* check = dynamic_cast<ui::CheckBox*>(k)) d_.Check(*check, true);
      d_.Click(panel->btnaceptar);
    }
  }

  void Step(const std::string& step) {
    const size_t eq = step.find('=');
    const std::string path = step.substr(0, eq);
    ui::Control* c = Find(path);
    ASSERT_NE(c, nullptr) << path;
    if (eq == std::string::npos) return Click(*c);
    std::string value = step.substr(eq + 1);
    if (value == "{finmes}") {
      // The last day of this month, for the forms that count whole months.
      const DateTime hoy = DateTime::Now();
      value = util::FormatDateTime(
          "dd/mm/yyyy", DateTime::FromYMD(hoy.Year(), hoy.Month(), DaysInMonth(hoy.Year(), hoy.Month())));
    } else if (value.size() > 2 && value[0] == '{')
      value = util::FormatDateTime("dd/mm/yyyy", DateTime::Now().AddDays(std::stoi(value.substr(1))));
    if (!value.empty() && value[0] == '#')
      d_.ChooseKey(dynamic_cast<ui::DBLookupComboBox&>(*c), value.substr(1));
    else if (!value.empty() && value[0] == '%')
      d_.Choose(*c, std::stoi(value.substr(1)));
    else if (!value.empty() && value[0] == '>') {
      d_.Type(*c, value.substr(1));
      d_.PressKey(*c, ui::VK_RETURN);
    } else
      d_.Type(*c, value);
  }

  // Opens each item's form from the menu and takes its steps; returns what
  // the check found in every report written meanwhile. A form that writes
  // none fails the test.
  Lines Sweep(std::span<const MenuPrint> prints) {
    std::string current;
    std::map<std::string, int> printed;
    Lines problems;
    struct Observing {
      report::RenderObserver before;
      ~Observing() { report::SetRenderObserver(std::move(before)); }
    } observing{report::SetRenderObserver([&](report::Report& r, report::OutputFormat format) {
      ++printed[current];
      const std::string what = current + " (" + r.name + ", " + report::Extension(format) + ")";
      const Lines found = format == report::OutputFormat::Xlsx ? testkit::SheetProblems(r)
                                                               : testkit::LayoutProblems(r, false);
      for (const std::string& p : found) problems.push_back(what + ": " + p);
      // The name titles the file the user saves: words, not a layout's identifier.
      if (r.name.find(' ') == std::string::npos && util::Lower(r.name) == r.name)
        problems.push_back(what + ": título \"" + r.name + "\"");
    })};
    auto& menu = d_.Open<core::Tfmenu>();
    for (const MenuPrint& p : prints) {
      SCOPED_TRACE(p.item);
      current = p.item;
      const int id = menu.TreeViewmenu.FindByData(p.item);
      EXPECT_NE(id, 0);
      if (id == 0) continue;
      d_.ClearMessages();
      d_.Choose(menu.TreeViewmenu, id);
      for (const std::string& s : p.steps) Step(s);
      EXPECT_GT(printed[current], 0) << "nada impreso; mensajes: "
                                     << ::testing::PrintToString(d_.MessageTexts());
      CloseAllButTheMenu();
    }
    return problems;
  }

  testkit::TestDatabase db_;
  testkit::UiDriver d_;
  core::TUniMainModule* m_;
};

TEST_F(ReportSweepTest, EveryReportTheMenuPrintsKeepsItsTextInItsBoxes) {
  for (const std::string& p : Sweep(kPrints)) ADD_FAILURE() << p;
}

// The statistics grids the menu exports to a spreadsheet: each value stands
// under its column's title, the row labels' column titled too.
TEST_F(ReportSweepTest, EveryGridTheMenuExportsPutsEachValueUnderItsTitle) {
  // The collections comparative counts posted receipts only.
  db_.conn().ExecScript("update transacciones_cxc set cxc_estado = 'A' where tdo_codigo = 'RI'");
  for (const std::string& p : Sweep(kGridExports)) ADD_FAILURE() << p;
}

}  // namespace
}  // namespace balemo::apptest
