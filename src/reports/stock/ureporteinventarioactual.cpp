#include "reports/stock/ureporteinventarioactual.h"

#include "core/uunimainmodule.h"
#include "platform/util/utf8.h"
#include "reports/common/statement.h"
#include "reports/common/unitcost.h"
#include "reports/stock/stocklist.h"
#include "reports/stock/ureporteexistenciayprecio.h"

namespace balemo::reports {

namespace {

constexpr const char* kTitulo = "Reporte de Inventario Actual";
// How much of a statement the audit row keeps: the width of
// proceso_ejecutado.comentario, in characters.
constexpr size_t kCommentWidth = 500;
constexpr double kValueLeft = 176, kValueWidth = kStockListWidth - kValueLeft;

}  // namespace

void LayoutCurrentStock(report::Report& r, const CurrentStockLayout& l) {
  using report::CalcFunc;
  const double top = AddStockListPage(r, l.compania, kTitulo);
  auto& ph = r.pageHeader;
  ph.AddLabel(l.itbis, 0, top, 40, 5).Name("lblItbis").Bold();
  ph.AddLabel(l.fechaCorte, 45, top, 60, 5).Name("lblfechacorte").Bold();
  const double titles = top + 6;
  ph.AddLabel("CODIGO", 0, titles, 25, 5).Bold();
  ph.AddLabel("DESCRIPCION", 27, titles, 70, 5).Bold();
  ph.AddLabel("REFERENCIA", 99, titles, 27, 5).Bold();
  ph.AddLabel("EXISTENCIA", 127, titles, 22, 5).Bold().Right();
  ph.AddLabel("COSTO", 151, titles, 23, 5).Bold().Right();
  ph.AddLabel("TOTAL", kValueLeft, titles, kValueWidth, 5).Bold().Right();
  ph.AddLine(0, titles + 6, kStockListWidth);

  const auto value = [&](report::Band& band, const char* name, const report::Group* reset) {
    band.AddCalc(CalcFunc::Sum, "costo_total", kValueLeft, 1, kValueWidth, 5, reset)
        .Name(name)
        .Mask(l.costMask)
        .Right()
        .Bold();
  };
  const StockListGroups g = AddStockListGroups(r, l.byLine);
  g.almacen.footer.AddLabel("Total", 27, 1, 12, 5).Bold();
  g.almacen.footer.AddField("alm_descripcion", 40, 1, 60, 5).Bold();
  g.almacen.footer.AddCalc(CalcFunc::Count, "art_codigo", 101, 1, 18, 5, &g.almacen)
      .Name("productos")
      .Mask("#,##0")
      .Right()
      .Bold();
  g.almacen.footer.AddLabel("producto(s)", 121, 1, 25, 5).Bold();
  value(g.almacen.footer, "dbccostoalmacen", &g.almacen);
  value(g.linea.footer, "dbccostolinea", &g.linea);
  value(g.sublinea.footer, "dbccostosublinea", &g.sublinea);

  auto& d = r.detail;
  d.AddField("art_codigo", 0, 0, 25, 5);
  d.AddField("art_descripcion", 27, 0, 70, 5);
  d.AddField("art_referencia", 99, 0, 27, 5);
  d.AddField("ara_existencia", 127, 0, 22, 5).Mask("#0.00").Right();
  d.AddField("ara_costo_unitario", 151, 0, 23, 5).Name("dbtCostoUnitario").Mask(l.costMask).Right();
  d.AddField("costo_total", kValueLeft, 0, kValueWidth, 5).Name("dbtCostototal").Mask(l.costMask).Right();

  r.summary.AddLabel("TOTAL GENERAL", 121, 1, 50, 5).Bold();
  value(r.summary, "dbccostototal", nullptr);
}

Tfreporteinventarioactual& freporteinventarioactual() {
  return ui::GetFormInstance<Tfreporteinventarioactual>();
}

Tfreporteinventarioactual::Tfreporteinventarioactual()
    : TStockPrintForm("freporteinventarioactual", "Reporte de inventario", true, kCurrentStockReportFilter,
                      "btnimprimir") {
  SetClientSize(620, 390);
  cbitbis.SetChecked(true);
  panel_.Row(lblfecha, dtpfecha, 120).Beside(cbfecha, 160);
  panel_.Row(cbexistencia, 150).Beside(cbexistenciacero, 150);
  panel_.Row(cbitbis, 150);
  btnimprimir.SetBounds(10, panel_.Top() + 10, 150, 32);
  framesendto.SetLeft(180);
  framesendto.SetTop(120);
}

void Tfreporteinventarioactual::UniFormCreate() {
  TStockPrintForm::UniFormCreate();
  ShowDate(dtpfecha, core::UniMainModule().ServerToday());
}

void Tfreporteinventarioactual::PrepareStatement() {
  core::TUniMainModule& m = core::UniMainModule();
  const std::string column = StockListCostColumn(m.gs_tipo_costo);
  StockListFilter f = ChosenFilter();
  f.lineValue = true;
  if (cbfecha.Checked()) {
    // The snapshot keeps no cost with tax: today's rate of the article
    // raises it. "Existencia = 0" plays no part in it.
    f.source = StockSource::Closing;
    f.closing = dtpfecha.AsDateTime().value_or(m.ServerToday()).DatePart();
    f.searchReference = false;
    f.stock = cbexistencia.Checked() ? StockRows::Any : StockRows::AboveZero;
    f.unitCost = cbitbis.Checked() ? UnitCost(column, "art", {CostFactor::SalesTax}) : column;
  } else {
    f.source = StockSource::StockView;
    f.stock = cbexistenciacero.Checked() ? StockRows::Zero
              : cbexistencia.Checked()   ? StockRows::BelowZero
                                         : StockRows::AboveZero;
    f.unitCost = cbitbis.Checked() ? column + "_masitbis" : column;
  }
  StockList(qryinventario, f);
}

void Tfreporteinventarioactual::btnimprimirClick() {
  core::TUniMainModule& m = core::UniMainModule();
  framesendto.Hide();
  const std::string corte = cbfecha.Checked() ? dtpfecha.Text() : "";
  PrepareStatement();
  qryinventario.Open();
  StopWhenEmpty(qryinventario);
  // The read is logged even when no file follows.
  m.proceso_ejecutado("inventarioactual", "wrep", "0",
                      util::Utf8Prefix(TextWithValues(qryinventario), kCommentWidth), false, "", "");

  const std::string itbis = cbitbis.Checked() ? "CON ITBIS" : "SIN ITBIS";
  ppReport1 = std::make_unique<report::Report>();
  LayoutCurrentStock(*ppReport1, {.compania = qryinventario.FieldByName("cia_descripcion").AsString(),
                                  .costMask = m.gsFormatCosto,
                                  .itbis = itbis,
                                  .fechaCorte = corte,
                                  .byLine = cblinea.Checked()});
  ppReport1->SetData(&rows());
  framesendto.aReporte = ppReport1.get();
  framesendto.aenviarlog = true;
  framesendto.aproceso = "impresioninvactual";
  framesendto.atdo = "INV";
  framesendto.anumero = "0";
  framesendto.acomentariolog = AuditComment() + " " + itbis;
  framesendto.Show();
}

}  // namespace balemo::reports
