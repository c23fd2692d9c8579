/*
 * Values the stock per warehouse, from the current stock or from a stored closing, and prints it
 * with totals at each level. PrepareStatement turns the check boxes into one filter for the shared
 * stock query, and the click opens it, logs the conditions read, builds the report and passes it
 * to the output box. The layout reuses the stock lists' page, columns and groups and adds value
 * totals to their footers. The tax choice affects the cost in the query, the label on the page and
 * the text of the box's log entry, so the three must agree.
 */
#include "reports/stock/ureporteinventarioactual.h"

#include <tuple>

#include "core/uunimainmodule.h"
#include "platform/util/parse.h"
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

// What identifies a read in its audit row: the statement's conditions with
// their values (company, warehouses, article, line, stock, closing date), on
// one line. The columns and joins before them would fill the column alone.
std::string ReadConditions(const db::Query& q) {
  // Cuts from "where" up to "order by" and joins the lines: "select a\nwhere x = 1\nand y =
  // 2\norder by z" becomes "where x = 1 and y = 2". It searches for both words at the start of a
  // line, so the statement must keep them there. Without a "where" the whole text comes back as it
  // is, and without an "order by" the cut runs to the end.
  const std::string text = TextWithValues(q);
  const size_t from = text.find("\nwhere ");
  if (from == std::string::npos) return text;
  const size_t to = text.find("\norder by ", from);
  std::string out = text.substr(from + 1, to == std::string::npos ? std::string::npos : to - from - 1);
  for (char& c : out)
    if (c == '\n') c = ' ';
  return util::Trim(out);
}

}  // namespace

void LayoutCurrentStock(report::Report& r, const CurrentStockLayout& l) {
  const double top = AddStockListPage(r, l.compania, kTitulo);
  auto& ph = r.pageHeader;
  // The two labels take the 5 mm from `top`, which is why the column titles below start at top +
  // 5.
  ph.AddLabel(l.itbis, 0, top, 40, 5).Name("lblItbis").Bold();
  ph.AddLabel(l.fechaCorte, 45, top, 60, 5).Name("lblfechacorte").Bold();
  const auto figure = [](const char* field, const char* title, const std::string& mask, const char* name,
                         double width = 25) {
    return report::Column{.field = field,
                          .title = title,
                          .width = width,
                          .mask = mask,
                          .align = report::Align::Right,
                          .name = name};
  };
  const report::Columns list =
      ArticleList(r,
                  {figure("ara_existencia", "EXISTENCIA", "#0.00", ""),
                   figure("ara_costo_unitario", "COSTO", l.costMask, "dbtCostoUnitario"),
                   figure("costo_total", "TOTAL", l.costMask, "dbtCostototal", 31)},
                  top + 5);
  // Places a value total under TOTAL. `reset` is the group at whose start the sum begins again;
  // null, as in the summary, sums the whole report.
  const auto value = [&](report::Band& band, const char* name, const report::Group* reset) {
    list.AddTotal(band, "costo_total", 1, reset).Name(name).Bold();
  };
  const StockListGroups g = AddStockListGroups(r, list, l.byLine);
  AddArticleCount(list, g.almacen.footer, "", &g.almacen, "producto(s)").Name("productos");
  // The first element is the empty caption that AddArticleCount has just added. Anything put in
  // this footer before that call would be renamed in its place.
  g.almacen.footer.elements.front()->Name("lbltotal_almacen").Wrap();
  g.almacen.footer.beforePrint = [](report::PrintContext& c) {
    c["lbltotal_almacen"].text = "Total " + c.AsString("alm_descripcion");
  };
  value(g.almacen.footer, "dbccostoalmacen", &g.almacen);
  value(g.linea.footer, "dbccostolinea", &g.linea);
  value(g.sublinea.footer, "dbccostosublinea", &g.sublinea);
  // A line's and a sub-line's subtotal say whose they are.
  for (const auto& [group, label, descripcion] :
       {std::tuple{&g.linea, "lbltotal_linea", "lin_descripcion"},
        std::tuple{&g.sublinea, "lbltotal_sublinea", "sbl_descripcion"}}) {
    list.AddLabelBefore(group->footer, "costo_total", "", 1).Name(label).Bold().Wrap();
    // The label and field names are captured by value because the callback runs while printing,
    // long after this loop has ended. They point to string literals, which stay valid.
    group->footer.beforePrint = [label, descripcion](report::PrintContext& c) {
      c[label].text = "Total " + c.AsString(descripcion);
    };
  }
  list.AddValues(r.detail, 0);
  list.AddLabelBefore(r.summary, "costo_total", "TOTAL GENERAL", 1).Bold();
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
  // Each Row moves panel_.Top() down, so the button is placed after the last one to sit below the
  // filters.
  panel_.Row(dtpfecha, 120).Beside(cbfecha, 160);
  panel_.Row(cbexistencia, 150).Beside(cbexistenciacero, 150);
  panel_.Row(cbitbis, 150);
  btnimprimir.SetBounds(10, panel_.Top() + 10, 150, 32);
  framesendto.SetLeft(180);
  framesendto.SetTop(120);
}

void Tfreporteinventarioactual::UniFormCreate() {
  TStockPrintForm::UniFormCreate();
  // Set after the base has prepared the form; the date has no effect until "Considerar fecha" is
  // checked.
  ShowDate(dtpfecha, core::UniMainModule().ServerToday());
}

// The date box decides the source, and with it the meaning of the stock boxes and the way tax
// enters the cost.
void Tfreporteinventarioactual::PrepareStatement() {
  core::TUniMainModule& m = core::UniMainModule();
  const std::string column = StockListCostColumn(m.gs_tipo_costo);
  StockListFilter f = ChosenFilter();
  f.lineValue = true;
  if (cbfecha.Checked()) {
    // The snapshot keeps no cost with tax: today's rate of the article
    // raises it. "Existencia = 0" plays no part in it.
    f.source = StockSource::Closing;
    // A blank date falls back to the server's today, and the time of day is dropped to leave a
    // plain date.
    f.closing = dtpfecha.AsDateTime().value_or(m.ServerToday()).DatePart();
    f.searchReference = false;
    // Here "Existencia < 0" lifts the condition on stock altogether, while on the current stock
    // below it selects negative rows.
    f.stock = cbexistencia.Checked() ? StockRows::Any : StockRows::AboveZero;
    f.unitCost = cbitbis.Checked() ? UnitCost(column, "art", {CostFactor::SalesTax}) : column;
  } else {
    f.source = StockSource::StockView;
    // "Existencia = 0" wins when both boxes are checked; with neither, stock above zero is listed.
    f.stock = cbexistenciacero.Checked() ? StockRows::Zero
              : cbexistencia.Checked()   ? StockRows::BelowZero
                                         : StockRows::AboveZero;
    // The current stock has a column of its own for the cost with tax, named after the plain one
    // plus "_masitbis", so no rate is applied here.
    f.unitCost = cbitbis.Checked() ? column + "_masitbis" : column;
  }
  StockList(qryinventario, f);
}

void Tfreporteinventarioactual::btnimprimirClick() {
  core::TUniMainModule& m = core::UniMainModule();
  framesendto.Hide();
  // Left empty without a closing date, so the cut-off label prints blank.
  const std::string corte = cbfecha.Checked() ? dtpfecha.Text() : "";
  PrepareStatement();
  qryinventario.Open();
  // Comes before the log call, so a read without rows leaves no entry.
  StopWhenEmpty(qryinventario);
  // The read is logged even when no file follows.
  m.proceso_ejecutado("inventarioactual", "wrep", "0",
                      util::Utf8Prefix(ReadConditions(qryinventario), kCommentWidth), false, "", "");

  const std::string itbis = cbitbis.Checked() ? "CON ITBIS" : "SIN ITBIS";
  ppReport1 = std::make_unique<report::Report>();
  LayoutCurrentStock(*ppReport1, {.compania = qryinventario.FieldByName("cia_descripcion").AsString(),
                                  .costMask = m.gsFormatCosto,
                                  .itbis = itbis,
                                  .fechaCorte = corte,
                                  .byLine = cblinea.Checked()});
  ppReport1->SetData(&rows());
  // A plain pointer: ppReport1 keeps the report alive while the box is open, until the next
  // successful read replaces it.
  framesendto.aReporte = ppReport1.get();
  framesendto.aenviarlog = true;
  framesendto.aproceso = "impresioninvactual";
  framesendto.atdo = "INV";
  framesendto.anumero = "0";
  framesendto.acomentariolog = AuditComment() + " " + itbis;
  framesendto.Show();
}

}  // namespace balemo::reports
