#include "reports/stock/ureporteexistenciayprecio.h"

#include "core/uunimainmodule.h"
#include "reports/common/pageheader.h"
#include "reports/common/unitcost.h"

namespace balemo::reports {

namespace {

constexpr double kMargin = (215.9 - kStockListWidth) / 2;

// The audit service writes in a transaction of its own while the flag is set.
class OwnAuditTransaction {
 public:
  explicit OwnAuditTransaction(core::TUniMainModule& m) : m_(m) { m_.gbTransaccionDB = true; }
  ~OwnAuditTransaction() { m_.gbTransaccionDB = false; }
  OwnAuditTransaction(const OwnAuditTransaction&) = delete;
  OwnAuditTransaction& operator=(const OwnAuditTransaction&) = delete;

 private:
  core::TUniMainModule& m_;
};

}  // namespace

LineGroups AddLineGroups(report::Report& r, bool byLine) {
  auto& linea = r.AddGroup("lin_codigo");
  linea.name = "linea";
  linea.reprintHeader = false;
  linea.header.AddField("lin_codigo", 5, 0, 20, 5).Bold();
  linea.header.AddField("lin_descripcion", 27, 0, 120, 5).Bold();
  auto& sublinea = r.AddGroup("sbl_codigo");
  sublinea.name = "sublinea";
  sublinea.reprintHeader = false;
  sublinea.header.AddField("sbl_codigo", 10, 0, 15, 5).Bold();
  sublinea.header.AddField("sbl_descripcion", 27, 0, 120, 5).Bold();
  for (report::Group* g : {&linea, &sublinea}) {
    g->header.visible = byLine;
    g->footer.visible = byLine;
  }
  return {linea, sublinea};
}

double AddStockListPage(report::Report& r, const std::string& compania, const std::string& titulo) {
  r.page = report::PageSetup::Letter();
  r.page.SetMargins(kMargin);
  r.name = titulo;
  const double top =
      AddPageHeader(r, {.compania = compania, .titulo = titulo, .filtro = ""}, kStockListWidth);
  auto& ph = r.pageHeader;
  ph.AddLabel("Hora:", kStockListWidth - 53, 10, 15, 3);
  ph.AddSystem(report::SystemValue::PrintTime, kStockListWidth - 38, 10, 38, 3);
  return top;
}

StockListGroups AddStockListGroups(report::Report& r, bool byLine) {
  auto& almacen = r.AddGroup("alm_codigo");
  almacen.name = "almacen";
  almacen.header.AddField("alm_codigo", 0, 0, 25, 6).Bold();
  almacen.header.AddField("alm_descripcion", 27, 0, 120, 6).Bold();
  const LineGroups lines = AddLineGroups(r, byLine);
  return {almacen, lines.linea, lines.sublinea};
}

void LayoutStockList(report::Report& r, const StockListLayout& l) {
  using report::CalcFunc;
  const double top = AddStockListPage(r, l.compania, l.titulo);
  auto& ph = r.pageHeader;
  ph.AddLabel("CODIGO", 0, top + 1, 25, 5).Bold();
  ph.AddLabel("DESCRIPCION", 27, top + 1, 90, 5).Bold();
  ph.AddLabel("REFERENCIA", 119, top + 1, 30, 5).Bold();
  ph.AddLabel("EXISTENCIA", 150, top + 1, 22, 5).Bold().Right();
  ph.AddLabel("PRECIO", 174, top + 1, kStockListWidth - 174, 5).Bold().Right();
  ph.AddLine(0, top + 7, kStockListWidth);

  auto& almacen = AddStockListGroups(r, l.byLine).almacen;
  almacen.footer.AddLabel("Total", 27, 1, 15, 5).Bold();
  almacen.footer.AddCalc(CalcFunc::Count, "art_codigo", 43, 1, 20, 5, &almacen)
      .Name("productos")
      .Mask("#,##0")
      .Right()
      .Bold();
  almacen.footer.AddLabel("producto(s)", 65, 1, 30, 5).Bold();

  auto& d = r.detail;
  d.AddField("art_codigo", 0, 0, 25, 5);
  d.AddField("art_descripcion", 27, 0, 90, 5);
  d.AddField("art_referencia", 119, 0, 30, 5);
  d.AddField("ara_existencia", 150, 0, 22, 5).Mask("#0.00").Right();
  d.AddField(l.priceField, 174, 0, kStockListWidth - 174, 5)
      .Name("dbtCostoUnitario")
      .Mask(l.priceMask)
      .Right();
}

Tfreporteexistenciayprecio& freporteexistenciayprecio() {
  return ui::GetFormInstance<Tfreporteexistenciayprecio>();
}

Tfreporteexistenciaycostovendedores& freporteexistenciaycostovendedores() {
  return ui::GetFormInstance<Tfreporteexistenciaycostovendedores>();
}

Tfreporteexistenciayprecio::Tfreporteexistenciayprecio()
    : Tfreporteexistenciayprecio("freporteexistenciayprecio",
                                 "Reporte de existencias y precios por productos", kStockPriceReportFilter) {}

Tfreporteexistenciayprecio::Tfreporteexistenciayprecio(std::string name, const std::string& caption,
                                                       ArticleFilterSettings filter)
    : TStockPrintForm(std::move(name), caption, true, filter) {}

void Tfreporteexistenciayprecio::PrepareStatement() {
  StockListFilter f = ChosenFilter();
  f.unitCost = UnitCostExpression();
  StockList(qryinventario, f);
}

StockListLayout Tfreporteexistenciayprecio::Layout() const {
  return {.titulo = "Reporte de existencias y precios"};
}

void Tfreporteexistenciayprecio::UniButton1Click() {
  core::TUniMainModule& m = core::UniMainModule();
  PrepareStatement();
  qryinventario.Open();
  StopWhenEmpty(qryinventario);
  StockListLayout l = Layout();
  l.compania = qryinventario.FieldByName("cia_descripcion").AsString();
  l.priceMask = m.gsFormat;
  l.byLine = cblinea.Checked();
  ppReport1 = std::make_unique<report::Report>();
  LayoutStockList(*ppReport1, l);
  ppReport1->SetData(&rows());
  m.imprimirPDF(*ppReport1, false);
  // Only a file that was written is logged.
  OwnAuditTransaction own(m);
  m.proceso_ejecutado("impresionexistenciacosto", "INV", "0", AuditComment(), false, "", "");
}

Tfreporteexistenciaycostovendedores::Tfreporteexistenciaycostovendedores()
    : Tfreporteexistenciayprecio("freporteexistenciaycostovendedores",
                                 "Reporte de existencias y costos para vendedores",
                                 kSalespeopleCostReportFilter) {}

std::string Tfreporteexistenciaycostovendedores::UnitCostExpression() const {
  return UnitCost(StockListCostColumn(core::UniMainModule().gs_tipo_costo), "art",
                  {CostFactor::CostMarkup, CostFactor::SalespeopleMarkup});
}

StockListLayout Tfreporteexistenciaycostovendedores::Layout() const {
  return {.titulo = "Reporte de existencias y costos para vendedores", .priceField = "ara_costo_unitario"};
}

}  // namespace balemo::reports
