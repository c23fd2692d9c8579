/*
 * Turns the filters of the inventory documents form into SQL, opens the rows and lays them out as
 * a PDF. A table of modes pairs a kind word with a caption, a class of document types and two
 * layout functions, one for the summary and one for the detail. SetMode picks the entry and fits
 * the filter boxes to it. The print button then rebuilds the query from filters and mode, opens
 * it, adds the returns for the purchase summary and runs the chosen layout on a new report. The
 * layouts share the column helpers and masks defined first, so a change there reaches several
 * reports.
 */
#include "reports/stock/ureportetransaccionesinventario.h"

#include "core/menucommands.h"
#include "core/uunimainmodule.h"
#include "platform/util/parse.h"
#include "reports/common/statement.h"
#include "reports/stock/documentreport.h"

namespace balemo::reports {

using inventory::FechaOrRefuse;
using inventory::Tfframefiltrotransaccionesinventario;
using report::CalcFunc;

namespace {

using report::Align;
using report::Column;
using report::Columns;

constexpr double kWidth = kDocumentPageWidth;
constexpr const char* kMonto = "###,###,##0.00";
constexpr const char* kCantidad = "###,##0.00";
constexpr const char* kCosto = "#,###,##0.00";
constexpr const char* kFecha = "dd/mm/yyyy";

// A list of the document page, in its font.
Columns DocumentList(std::vector<Column> cols, double left = 0, double width = kWidth) {
  // The indent is taken off the width, so an indented list still ends at the same right edge: with
  // a left of 16 it starts at 16 and is width - 16 wide. The totals of both lists in a detailed
  // report line up because of this.
  Columns list(std::move(cols), width - left, left, 1.5);
  list.fontSize = kDocumentFont;
  return list;
}

// A right-aligned column, by default with the money mask and 23 wide. Quantities pass kCantidad
// and 20 instead.
Column Amount(const char* field, const char* title, const char* mask = kMonto, double width = 23) {
  return {.field = field, .title = title, .width = width, .mask = mask, .align = Align::Right};
}

// The five amounts of a purchase: column, the name of its report total,
// the name of its returns total and the net variable.
struct PurchaseAmount {
  // The three name members are keys: a total gets its name in PurchaseSums and the net calculation
  // reads it back by the same text. A name changed here changes in both places at once.
  const char *field, *title, *compras, *devoluciones, *neto;
};
// The order is that of the columns from left to right. The first entry also marks where the
// amounts begin, since the rules and the labels before the totals take their position from
// kAmounts[0].
constexpr PurchaseAmount kAmounts[] = {
    {"tri_costo_bruto", "Costo Bruto", "tcompras_bruto", "tdev_bruto", "vbruto"},
    {"tri_total_descuento", "Descto", "tcompras_descuento", "tdev_descuento", "vdescuento"},
    {"tri_subtotal", "SubTotal", "tcompras_subtotal", "tdev_subtotal", "vsubtotal"},
    {"tri_total_itbis", "Itbis", "tcompras_itbis", "tdev_itbis", "vitbis"},
    {"tri_costo_neto", "Costo Neto", "tcompras_neto", "tdev_neto", "vneto"},
};

// A purchase or a return on one line: number, date, reference, supplier,
// then the five amounts, across a landscape page.
Columns PurchaseList() {
  // The four columns with a width take 14 + 16 + 30 + 16 = 76 and the five amounts 5 x 23 = 115,
  // so 191 of the landscape width is fixed. Only the supplier's name carries no width.
  std::vector<Column> cols{{.field = "tri_codigo", .title = "Numero", .width = 14},
                           {.field = "tri_fecha", .title = "Fecha", .width = 16, .mask = kFecha},
                           {.field = "tri_referencia", .title = "Referencia", .width = 30},
                           {.field = "sup_codigo", .title = "Suplidor", .width = 16},
                           {.field = "sup_nombre", .title = "Nombre"}};
  // Purchases and returns share this list, so the query of either must supply these five fields
  // under the same names.
  for (const PurchaseAmount& a : kAmounts) cols.push_back(Amount(a.field, a.title));
  return DocumentList(std::move(cols), 0, kDocumentLandscapeWidth);
}

// The five sums of a band, reset at `reset` (the whole report when null),
// each named by `name` of its amount when given.
void PurchaseSums(const Columns& list, report::Band& b, double top, const report::Group* reset,
                  const char* PurchaseAmount::*name = nullptr) {
  for (const PurchaseAmount& a : kAmounts) {
    auto& e = list.AddTotal(b, a.field, top, reset);
    // `name` points to a member of PurchaseAmount, so &PurchaseAmount::compras names the first
    // total tcompras_bruto. Without it the sums stay unnamed, as in the document and location
    // bands, where no code looks them up.
    if (name) e.Name(a.*name).Bold();
  }
}

// The first serves a form opened without a kind word.
const std::vector<TransactionMode> kModes = {
    {"ajuste", "Reporte de entradas y salidas de inventario", "AJ", false, LayoutAdjustmentSummary,
     LayoutAdjustmentDetail, false},
    {"transferencia", "Reporte de transferencias de inventario", "TR", true, LayoutTransferSummary,
     LayoutTransferDetail, false},
    {"compra", "Reporte de compras", "CO", false, LayoutPurchaseSummary, LayoutPurchaseDetail, true},
};

}  // namespace

// Compares the whole text as written, so "Compra" finds nothing. The pointer refers to an entry of
// the constant table and stays valid while the program runs, which lets the form keep it.
const TransactionMode* FindTransactionMode(const std::string& palabra) {
  for (const TransactionMode& m : kModes)
    if (palabra == m.palabra) return &m;
  return nullptr;
}

Tfreportetransaccionesinventario& freportetransaccionesinventario() {
  return ui::GetFormInstance<Tfreportetransaccionesinventario>();
}

// The row sources are built on the two queries, which the class declares before them and which
// therefore exist by then. mode_ points to the first entry before the body runs, because the body
// dereferences it for SetMode.
Tfreportetransaccionesinventario::Tfreportetransaccionesinventario()
    : ReportForm("freportetransaccionesinventario"),
      qrytransacciones(&core::UniMainModule().dbConnection),
      qrydevoluciones(&core::UniMainModule().dbConnection),
      mode_(&kModes.front()),
      rows_(qrytransacciones),
      devoluciones_(qrydevoluciones) {
  SetClientSize(1210, 560);
  framefiltro.SetLeft(4);
  framefiltro.SetTop(4);
  UniButton1.SetBounds(4, 515, 120, 34);
  UniButton1.SetIcon("print");
  UniButton1.OnClick = ui::Bind(this, &Tfreportetransaccionesinventario::UniButton1Click);
  // The pick lists of the filter frame are closed along with the form's own two queries.
  CloseOnExit({&qrytransacciones, &qrydevoluciones, &framefiltro.frasuplidor.qryConsulta,
               &framefiltro.framearticulos.qryConsulta});
  // The menu's kind word sets the mode, and its document types the list.
  SetMode(*mode_);
}

// A word outside the table returns before anything is touched, so caption, filters and mode stay
// together as they were.
void Tfreportetransaccionesinventario::SetKind(const std::string& palabra) {
  const TransactionMode* mode = FindTransactionMode(palabra);
  if (!mode) return;
  SetMode(*mode);
}

void Tfreportetransaccionesinventario::SetDocTypes(const core::DocTypes& tipos) {
  framefiltro.ListTypes(tipos);
}

void Tfreportetransaccionesinventario::SetMode(const TransactionMode& mode) {
  // Keeps the address and not a copy, so `mode` has to be an entry that outlives the form, as
  // those of kModes do. The caption set next also becomes the name of the printed report.
  mode_ = &mode;
  SetCaption(mode.caption);
  framefiltro.dbltipodocmto.SetHint(mode.palabra);
  // Labels are switched together with their boxes; a box added to the transfer filters needs both
  // in this list.
  for (ui::Control* c :
       std::initializer_list<ui::Control*>{&framefiltro.dbllocalidaddestino.label, &framefiltro.dbllocalidaddestino,
                                           &framefiltro.dblalmacendestino.label, &framefiltro.dblalmacendestino})
    c->SetVisible(mode.transferencia);
  framefiltro.frasuplidor.SetVisible(!mode.transferencia);
  if (!mode.transferencia) {
    // A destination chosen for transfers does not narrow the other modes.
    framefiltro.dbllocalidaddestino.SetKeyValue("");
    // Hiding a box does not empty it, and the type filter and supplier list are left alone here.
    // Going from transfers to purchases therefore clears just the two destination values.
    framefiltro.dblalmacendestino.SetKeyValue("");
  }
}

bool Tfreportetransaccionesinventario::Detallado() const {
  return framefiltro.cbFormato.ItemIndex() == Tfframefiltrotransaccionesinventario::Detallado;
}

// Rewrites the SQL from the current state of the form and does not open it. The lines of the where
// clause have to come before the order by, and the two dates are bound last.
void Tfreportetransaccionesinventario::PrepareStatement() {
  const Tfframefiltrotransaccionesinventario& f = framefiltro;
  const bool lineas = Detallado();
  Statement s(qrytransacciones);
  // The detail view gives one row per article line and the other one row per document. The layout
  // must be of the same kind, since it reads dti_ fields only when the rows are lines.
  s.Line(lineas ? "select tri.* from vwtransacciones_inv_detalle tri"
                : "select tri.* from vwtransacciones_inv tri");
  s.Line("where tri.tri_fecha between :dfecha and :hfecha");
  AddDocumentFilters(s, f, {.articleLines = Detallado()});
  if (mode_->transferencia) {
    s.Equals("tri.loc_destino", f.dbllocalidaddestino.KeyValue());
    s.Equals("tri.alm_destino", f.dblalmacendestino.KeyValue());
  }
  // The mode's class is applied besides the chosen type, so a purchase type cannot bring rows into
  // the transfers report.
  s.Equals("tri.tdo_tipo", mode_->clase);
  s.Equals("tri.tdo_codigo", f.dbltipodocmto.KeyValue());
  // Company, division and location come first and the document number after date and type, so the
  // rows of one document stay next to each other, as its group needs. With lines, dti_item then
  // keeps them in the order of the document.
  s.Line(lineas ? "order by "
                  "tri.cia_codigo,tri.div_codigo,tri.loc_codigo,tri.tri_fecha,tri.tdo_codigo,tri.tri_codigo,"
                  "tri.dti_item"
                : "order by "
                  "tri.cia_codigo,tri.div_codigo,tri.loc_codigo,tri.tri_fecha,tri.tdo_codigo,tri.tri_codigo");
  // The time is cut off both bounds, and `between` includes both of them: the same day in the two
  // boxes gives that one day.
  s.Date("dfecha", FechaOrRefuse(f.dtpinicio).DatePart()).Date("hfecha", FechaOrRefuse(f.dtpfin).DatePart());
}

// The returns of the purchases summary follow the same choice but the type:
// they are documents of their own types.
void Tfreportetransaccionesinventario::OpenDevoluciones() {
  const Tfframefiltrotransaccionesinventario& f = framefiltro;
  Statement s(qrydevoluciones);
  // No class or type condition is added here, unlike in PrepareStatement. The view holds
  // documents, so the table of their lines is named to the shared filters.
  s.Line("select tri.* from viewdevolucion_compra tri");
  s.Line("where tri.tri_fecha between :dfecha and :hfecha");
  AddDocumentFilters(s, f, {.linesTable = "devolucion_compra_detalle"});
  // The date leads the order because the returns print as one plain list without groups, while the
  // purchases are sorted by location first.
  s.Line("order by tri.tri_fecha,tri.cia_codigo,tri.div_codigo,tri.loc_codigo,tri.tdo_codigo,tri.tri_codigo");
  s.Date("dfecha", FechaOrRefuse(f.dtpinicio).DatePart()).Date("hfecha", FechaOrRefuse(f.dtpfin).DatePart());
  s.Open();
}

// Prepares, opens and checks the rows before a report is built, so an empty result leaves the last
// report in place. The check looks at the main query alone: a range with returns but no purchases
// prints nothing.
void Tfreportetransaccionesinventario::UniButton1Click() {
  core::TUniMainModule& m = core::UniMainModule();
  PrepareStatement();
  // Returns left open by an earlier print are dropped here, since the new print may be of a mode
  // that does not open them.
  qrydevoluciones.Close();
  qrytransacciones.Open();
  StopWhenEmpty(qrytransacciones);
  const bool detallado = Detallado();
  // Only a mode flagged for returns opens them, and only in the summary; its detailed layout has
  // no place for them.
  if (mode_->devoluciones && !detallado) OpenDevoluciones();
  // The texts are taken from the boxes as shown, for the headings. The returns' row source is
  // handed over in each mode, but just the purchase summary attaches it.
  TransactionPrint p{.desde = framefiltro.dtpinicio.Text(),
                     .hasta = framefiltro.dtpfin.Text(),
                     .estado = framefiltro.cbestado.Text(),
                     .conTipo = !util::IsBlank(framefiltro.dbltipodocmto.KeyValue()),
                     .devoluciones = &devoluciones_};
  // The form owns the report, and the new one replaces that of the previous print. Layouts add
  // bands to what they are given, so they need an empty report each time.
  ppReport = std::make_unique<report::Report>();
  ppReport->name = Caption();
  (detallado ? mode_->detallado : mode_->resumido)(*ppReport, p);
  // The layout has placed fields and totals by name; the rows are attached afterwards, and the PDF
  // is made from them.
  ppReport->SetData(&rows_);
  m.imprimirPDF(*ppReport, false);
}

// One printed line per document, placed in the footer of the document's group and not in the
// detail band. The amount there is the group's sum, so the line stays right however many rows the
// document has.
void LayoutAdjustmentSummary(report::Report& r, const TransactionPrint& p) {
  const Columns list = DocumentList({{.field = "tri_fecha", .title = "Fecha", .width = 16, .mask = kFecha},
                                     {.field = "tri_codigo", .title = "Numero", .width = 14},
                                     {.field = "tdo_codigo", .title = "Tipo", .width = 12},
                                     {.field = "tri_concepto", .title = "Concepto"},
                                     {.field = "tri_estado", .title = "Status", .width = 10},
                                     Amount("tri_costo_neto", "Total")});
  const auto g = LayoutDocumentPage(r, {.titulo = "Reporte de entradas y salidas",
                                        .rango = "Desde el " + p.desde + " hasta el " + p.hasta,
                                        .rangoName = "lblFechaResumen",
                                        .lists = {&list}});
  // tri_costo_neto is named apart because the next call prints that column as the group's total at
  // the same height.
  list.AddValues(g.document.footer, 0, 5, {"tri_costo_neto"});
  list.AddTotal(g.document.footer, "tri_costo_neto", 0, &g.document);
  LocationTotal(list, g.location, "TOTAL", "loc_descripcion", "tri_costo_neto");
}

// The document's line above its articles, and the articles' list.
struct DocumentLines {
  Columns document, lines;
};

// Prints the document in its group header, an article in each detail row and the sum of the lines
// in the group footer. Both lists go to the page layout, so both get their column titles.
void LayoutAdjustmentDetail(report::Report& r, const TransactionPrint& p) {
  const DocumentLines l{DocumentList({{.field = "tri_fecha", .title = "Fecha", .width = 16, .mask = kFecha},
                                      {.field = "tdo_codigo", .title = "Tipo", .width = 12},
                                      {.field = "tri_codigo", .title = "Numero", .width = 14},
                                      {.field = "tri_concepto", .title = "Concepto"}}),
                        DocumentList({{.field = "art_codigo", .title = "Articulo", .width = 26},
                                      {.field = "art_descripcion", .title = "Descripcion"},
                                      Amount("dti_cantidad", "Cantidad", kCantidad, 20),
                                      Amount("dti_costo_unitario", "Costo", kCosto),
                                      Amount("dti_costo_neto", "Total")})};
  const auto g = LayoutDocumentPage(r, {.titulo = "Reporte de entradas y salidas",
                                        .rango = "Desde el " + p.desde + " hasta el " + p.hasta,
                                        .rangoName = "lblfecha",
                                        .lists = {&l.document, &l.lines}});
  l.document.AddValues(g.document.header, 0);
  l.lines.AddValues(r.detail, 0);
  // The total resets at each document, so lines of 100.00 and 50.00 print 150.00 and the next
  // document starts from zero.
  l.lines.AddTotal(g.document.footer, "dti_costo_neto", 0, &g.document);
  LocationTotal(l.lines, g.location, "TOTAL", "loc_descripcion", "dti_costo_neto");
}

// Prints a line per purchase with sums by location, then the grand totals, the returns and the net
// in the report's summary. The returns are a subreport with their own rows, placed inside the
// summary so that they follow the last purchase.
void LayoutPurchaseSummary(report::Report& r, const TransactionPrint& p) {
  const Columns list = PurchaseList();
  const auto g = LayoutDocumentPage(r, {.titulo = "Reporte de Compras",
                                        .rango = "Desde el " + p.desde + " Hasta el " + p.hasta,
                                        .rangoName = "ppLabel30",
                                        .lists = {&list},
                                        .landscape = true});
  // Starting 53 before the right edge with a width of 53, the status ends exactly at the edge.
  r.pageHeader.AddLabel(p.estado, kDocumentLandscapeWidth - 53, 16, 53, 5).Name("lblEstado");
  const double width = list.Right();
  auto& lf = g.location.footer;
  // The rule runs from the first amount to the end of the list and so covers just the summed
  // columns.
  const double amounts = list.Left(kAmounts[0].field);
  lf.AddLine(amounts, 0, width - amounts);
  PurchaseSums(list, lf, 1, &g.location);
  auto& df = g.document.footer;
  list.AddValues(
      df, 0, 5,
      {"tri_costo_bruto", "tri_total_descuento", "tri_subtotal", "tri_total_itbis", "tri_costo_neto"});
  PurchaseSums(list, df, 0, &g.document);

  auto& s = r.summary;
  s.AddLine(0, 0, width);
  list.AddLabelBefore(s, kAmounts[0].field, "Total Compras", 1).Bold();
  // The null group makes these sums run over the whole report, and the names let the net
  // calculation find them.
  PurchaseSums(list, s, 1, nullptr, &PurchaseAmount::compras);

  auto& dev = s.AddSubReport(8);
  dev.name = "devoluciones";
  // The subreport reads through the form's row source, which has to live until the PDF is made.
  dev.SetData(p.devoluciones);
  dev.title.AddLabel("Devoluciones", 0, 2, 60, 6).Bold().Size(10);
  list.AddValues(dev.detail, 0);
  auto& ds = dev.summary;
  ds.AddLine(0, 0, width);
  list.AddLabelBefore(ds, kAmounts[0].field, "Total Devoluciones", 1).Bold();
  // Sums of the subreport's own rows, with names different from the purchases' so that both can be
  // read in one band.
  PurchaseSums(list, ds, 1, nullptr, &PurchaseAmount::devoluciones);
  list.AddLabelBefore(ds, kAmounts[0].field, "Total Neto", 7).Bold();
  // The variables have no value of their own; beforePrint fills them under the returns' totals, 6
  // lower.
  for (const PurchaseAmount& a : kAmounts) list.AddVariable(ds, a.field, a.neto, 7).Bold();
  // The net of each column: the purchases' grand total less the returns'.
  ds.beforePrint = [](report::PrintContext& c) {
    // Purchases of 1,000.00 and returns of 150.00 in a column give 850.00. It runs before the
    // subreport's summary prints, when both sums are complete.
    for (const PurchaseAmount& a : kAmounts) c[a.neto].SetValue(c.Total(a.compras) - c.Total(a.devoluciones));
  };
}

// Uses nothing of the print's options; the parameter is there because the mode table holds both
// layouts as the same function type.
void LayoutPurchaseDetail(report::Report& r, const TransactionPrint&) {
  const DocumentLines l{DocumentList({{.field = "tri_fecha", .title = "Fecha", .width = 16, .mask = kFecha},
                                      {.field = "tri_codigo", .title = "Numero", .width = 14},
                                      {.field = "tri_referencia", .title = "Referencia", .width = 30},
                                      {.field = "sup_nombre", .title = "Suplidor"},
                                      {.field = "tri_estado", .title = "Status", .width = 10}}),
                        DocumentList({{.field = "art_codigo", .title = "Articulo", .width = 26},
                                      {.field = "art_descripcion", .title = "Descripcion"},
                                      {.field = "art_referencia", .title = "Referencia", .width = 26},
                                      Amount("dti_cantidad", "Cantidad", kCantidad, 20),
                                      Amount("dti_costo_unitario", "Costo", kCosto),
                                      Amount("dti_costo_neto", "Total")})};
  const auto g = LayoutDocumentPage(
      r, {.titulo = "Reporte de Transaccines (Detallado)", .lists = {&l.document, &l.lines}});
  l.document.AddValues(g.document.header, 0);
  l.lines.AddValues(r.detail, 0);
  l.lines.AddTotal(g.document.footer, "dti_costo_neto", 0, &g.document);
  LocationTotal(l.lines, g.location, "TOTAL", "tdo_descripcion", "dti_costo_neto");
}

namespace {

// The transfers, each document on a line of its own; with `lineas` its
// articles under it and the totals summed over them, else over the documents.
void LayoutTransferPage(report::Report& r, const TransactionPrint& p, bool lineas) {
  constexpr const char* kTotal = "#,0.00";
  // The articles print indented under their document.
  const DocumentLines l{DocumentList({{.field = "tri_codigo", .title = "Numero", .width = 14},
                                      {.field = "tri_fecha", .title = "Fecha", .width = 16, .mask = kFecha},
                                      {.field = "alm_codigo", .title = "Alm.", .width = 10},
                                      {.field = "alm_descripcion", .title = "Almacén Origen"},
                                      {.field = "alm_destino", .title = "Alm. Destino", .width = 21},
                                      {.field = "tdo_codigo", .title = "Tipo", .width = 10},
                                      {.field = "tri_referencia", .title = "Referencia", .width = 20},
                                      {.field = "tri_estado", .title = "Status", .width = 10},
                                      Amount("tri_costo_neto", "Total", kTotal)}),
                        DocumentList({{.field = "art_codigo", .title = "Articulo", .width = 24},
                                      {.field = "art_descripcion", .title = "Descripcion"},
                                      Amount("dti_cantidad", "Cant", "###,##0", 16),
                                      Amount("dti_costo_unitario", "Costo", kCosto),
                                      Amount("dti_costo_neto", "Total", kTotal)},
                                     16)};
  // The lines' column titles are asked for only when lines print, so the summary does not show
  // titles without values.
  std::vector<const Columns*> lists{&l.document};
  if (lineas) lists.push_back(&l.lines);
  const auto g = LayoutDocumentPage(
      r, {.titulo = "Reporte de Transferencias entre almacenes", .lists = std::move(lists)});
  // The totals sum the lines, or the documents without them, under the
  // documents' column of totals.
  const Columns& sumas = lineas ? l.lines : l.document;
  // Field and list have to change together: the lines carry dti_costo_neto and the documents
  // tri_costo_neto.
  const char* monto = lineas ? "dti_costo_neto" : "tri_costo_neto";
  // Without a chosen type the location's and the report's totals stay out.
  g.location.footer.name = "gfbLocalidad";
  LocationTotal(sumas, g.location, "TOTAL POR", "loc_descripcion", monto);
  g.location.footer.visible = p.conTipo;
  auto& tf = g.type.footer;
  // The label is created empty under a name and gets its text just before printing, because the
  // type is known only from the rows.
  sumas.AddLabelBefore(tf, monto, "", 0).Name("lbltotal_tipo").Bold().Wrap();
  tf.beforePrint = [](report::PrintContext& c) {
    c["lbltotal_tipo"].text = "TOTAL POR " + c.AsString("tdo_codigo");
  };
  sumas.AddTotal(tf, monto, 0, &g.type).Name("total_tipo").Bold();
  // With lines the document goes to its group header and the articles to the detail band. Without
  // them a row is already a whole document and takes the detail band itself.
  if (lineas) {
    l.document.AddValues(g.document.header, 0);
    l.lines.AddValues(r.detail, 0);
  } else {
    l.document.AddValues(r.detail, 0);
  }
  auto& s = r.summary;
  s.name = "psmrybnd1";
  s.AddLine(0, 0, kWidth);
  sumas.AddLabelBefore(s, monto, "Fin del Reporte ----->", 1).Bold();
  sumas.AddTotal(s, monto, 1).Name("total_reporte").Bold();
  s.visible = p.conTipo;
}

}  // namespace

// The mode table needs functions of this exact signature, so the two wrappers fix the flag that
// LayoutTransferPage takes.
void LayoutTransferSummary(report::Report& r, const TransactionPrint& p) { LayoutTransferPage(r, p, false); }

void LayoutTransferDetail(report::Report& r, const TransactionPrint& p) { LayoutTransferPage(r, p, true); }

}  // namespace balemo::reports
