/*
 * Prints the purchase orders of a period as a PDF, one line per order or one per article line.
 * UniButton1Click drives it: PrepareStatement writes the query from the filter frame, an empty
 * result stops the run, and one of the two layout functions shapes a new report that reads the
 * same query through rows_. The format list is consulted twice, once to choose the view and once
 * to choose the layout, and the two choices must agree because each layout names columns of its
 * own view.
 */
#include "purchasing/ureporteordenesdecompras.h"

#include "core/uunimainmodule.h"
#include "platform/db/connection.h"
#include "platform/util/parse.h"
#include "reports/common/reportform.h"
#include "reports/stock/documentreport.h"

namespace balemo::purchasing {

using inventory::FechaOrRefuse;
using inventory::Tfframefiltrotransaccionesinventario;

Tfreporteordenesdecompras& freporteordenesdecompras() {
  return ui::GetFormInstance<Tfreporteordenesdecompras>();
}

// rows_ is built over qrytransacciones. Members are initialised in the order of their declaration,
// so the header has to keep the query ahead of rows_.
Tfreporteordenesdecompras::Tfreporteordenesdecompras()
    : Form("freporteordenesdecompras"),
      qrytransacciones(&core::UniMainModule().dbConnection),
      rows_(qrytransacciones) {
  SetCaption("Reporte de órdenes de compras");
  SetClientSize(1210, 560);
  framefiltro.SetLeft(4);
  framefiltro.SetTop(4);
  // Transfers' destination does not apply to orders.
  for (ui::Control* c :
       std::initializer_list<ui::Control*>{&framefiltro.dbllocalidaddestino.label, &framefiltro.dbllocalidaddestino,
                                           &framefiltro.dblalmacendestino.label, &framefiltro.dblalmacendestino})
    c->Hide();
  UniButton1.SetBounds(4, 515, 120, 34);
  UniButton1.SetIcon("print");
  UniButton1.OnClick = ui::Bind(this, &Tfreporteordenesdecompras::UniButton1Click);
}

// Statement writes into qrytransacciones piece by piece, so the calls must follow the order of the
// SQL text: select, where, filters, order by.
void Tfreporteordenesdecompras::PrepareStatement() {
  const Tfframefiltrotransaccionesinventario& f = framefiltro;
  const bool detalle = f.cbFormato.ItemIndex() == Tfframefiltrotransaccionesinventario::Detallado;
  reports::Statement s(qrytransacciones);
  s.Line(detalle ? "select tri.* from vieworden_compra_detalle tri"
                 : "select tri.* from vieworden_compra tri");
  // The period is always a condition, so the where clause exists whichever of the later filters
  // are set.
  s.Line("where tri.tri_fecha between :dfecha and :hfecha");
  // articleLines follows the view: a row of tri is an article line in the detail and a whole order
  // in the summary. linesTable is named in both cases.
  reports::AddDocumentFilters(s, f,
                              {.linesTable = "orden_compra_detalle",
                               .scope = reports::ScopePolicy::UserCompaniesDivisionsLocations,
                               .articleLines = detalle});
  s.Equals("tri.tdo_codigo", f.dbltipodocmto.KeyValue());
  // Location before date, so that each location makes one group with one total.
  s.Line(
      detalle
          ? "order by tri.cia_codigo,tri.loc_codigo,tri.tri_fecha,tri.tdo_codigo,tri.tri_codigo,tri.dti_item"
          : "order by tri.cia_codigo,tri.loc_codigo,tri.tri_fecha,tri.tdo_codigo,tri.tri_codigo");
  // Binds the two parameters of the where line. DatePart drops the time, so a period from the 5th
  // to the 5th has the same plain date at both ends, and between includes it.
  s.Date("dfecha", FechaOrRefuse(f.dtpinicio).DatePart()).Date("hfecha", FechaOrRefuse(f.dtpfin).DatePart());
}

void Tfreporteordenesdecompras::UniButton1Click() {
  core::TUniMainModule& m = core::UniMainModule();
  PrepareStatement();
  qrytransacciones.Open();
  // Checked before a report is created, so an empty period produces no PDF and ppReport keeps the
  // last print.
  reports::StopWhenEmpty(qrytransacciones);
  const std::string rango = reports::DocumentPeriod(framefiltro, "hasta");
  // A new report for each print, because the layouts add their columns and totals to whatever it
  // already holds.
  ppReport = std::make_unique<report::Report>();
  ppReport->name = Caption();
  if (framefiltro.cbFormato.ItemIndex() == Tfframefiltrotransaccionesinventario::Detallado)
    LayoutOrderDetail(*ppReport, rango);
  else
    LayoutOrderSummary(*ppReport, rango);
  ppReport->SetData(&rows_);
  m.imprimirPDF(*ppReport, false);
}

namespace {

using report::Align;
using report::Column;

constexpr const char* kTitulo = "Reporte de Ordenes de Compras";
constexpr const char* kMonto = "###,###,##0.00";

// Gives the lists of both layouts the same page width and font. sup_nombre and art_descripcion
// state no width and leave it to report::Columns.
report::Columns OrderList(std::vector<Column> cols) {
  report::Columns list(std::move(cols), reports::kDocumentPageWidth);
  list.fontSize = reports::kDocumentFont;
  return list;
}

// The order's identity: date, number and supplier.
std::vector<Column> OrderIdentity() {
  return {{.field = "tri_fecha", .title = "Fecha", .width = 16, .mask = "dd/mm/yyyy"},
          {.field = "tri_codigo", .title = "Numero", .width = 14},
          {.field = "sup_codigo", .title = "Suplidor", .width = 14},
          {.field = "sup_nombre", .title = "Nombre Suplidor"}};
}

}  // namespace

// Nothing goes into r.detail: an order's values are placed in the footer of its document group,
// which yields one printed line per order.
void LayoutOrderSummary(report::Report& r, const std::string& rango) {
  std::vector<Column> cols = OrderIdentity();
  cols.push_back({.field = "tri_ind_autorizada", .title = "Aut.", .width = 8});
  cols.push_back({.field = "tri_estado", .title = "Status", .width = 10});
  cols.push_back(
      {.field = "tri_costo_neto", .title = "Total", .width = 23, .mask = kMonto, .align = Align::Right});
  // The columns must be complete by now, since cols is moved into the list and is not used again.
  const report::Columns list = OrderList(std::move(cols));
  const auto g = reports::LayoutDocumentPage(
      r, {.titulo = kTitulo, .rango = rango, .rangoName = "lblFechaResumen", .lists = {&list}});
  list.AddValues(g.document.footer, 0, 5, {"tri_costo_neto"});
  list.AddTotal(g.document.footer, "tri_costo_neto", 0, &g.document);
  // Adds up the orders of a location: two orders of 100.00 and 250.00 give a TOTAL of 350.00.
  reports::LocationTotal(list, g.location, "TOTAL", "loc_descripcion", "tri_costo_neto");
}

void LayoutOrderDetail(report::Report& r, const std::string& rango) {
  const report::Columns order = OrderList(OrderIdentity());
  const report::Columns lines = OrderList(
      {{.field = "art_codigo", .title = "Articulo", .width = 24},
       {.field = "art_descripcion", .title = "Descripcion"},
       {.field = "dti_cantidad",
        .title = "Cant. Orden",
        .width = 17,
        .mask = "###,##0.00",
        .align = Align::Right},
       {.field = "dti_costo_unitario",
        .title = "Costo",
        .width = 21,
        .mask = "#,###,##0.00",
        .align = Align::Right},
       {.field = "dti_costo_neto", .title = "Total", .width = 23, .mask = kMonto, .align = Align::Right},
       {.field = "dti_cantidad_recibida",
        .title = "Cant. Recibida",
        .width = 17,
        .mask = "#,0.00",
        .align = Align::Right}});
  const auto g = reports::LayoutDocumentPage(
      r, {.titulo = kTitulo, .rango = rango, .rangoName = "lblfecha", .lists = {&order, &lines}});
  order.AddValues(g.document.header, 0);
  lines.AddValues(r.detail, 0);
  // Sums the cost of the lines and not an order amount, because the rows here are lines: an order
  // amount of 100.00 repeated on two lines would add up to 200.00.
  lines.AddTotal(g.document.footer, "dti_costo_neto", 0, &g.document);
  reports::LocationTotal(lines, g.location, "TOTAL", "loc_descripcion", "dti_costo_neto");
}

}  // namespace balemo::purchasing
