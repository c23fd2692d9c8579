/*
 * Prints two sales listings from the choices of one invoice filter. A search takes the same path
 * for both: the frame reads the invoices, an empty result stops the run, AfterSearch makes any
 * further read, Layout fills a new report, and the report goes to imprimirPDF. "Ventas" reads its
 * returns once, before the layout, and prints them as a subreport. "Por vendedores" reads them
 * during the print, one sum as each salesperson's group closes. Both take the returns by the
 * frame's stored filtro, so they follow the choices the invoices were searched with.
 */
#include "reports/sales/uventas.h"

#include "core/uunimainmodule.h"
#include "platform/report/columns.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"
#include "reports/common/pageheader.h"
#include "reports/common/statement.h"

namespace balemo::reports {

using report::CalcFunc;
using sales::Tfframefiltrofac;

namespace {

// The width of an amount's column, mm.
constexpr double kMonto = 25;
// The width of a salesperson's net sales: a total of tens of millions.
constexpr double kNeto = 28;

std::string Periodo(const Tfframefiltrofac::Filtro& f) {
  return "Desde el " + f.textos.desde + " hasta el " + f.textos.hasta;
}

}  // namespace

Tfr_ventas& fr_ventas() { return ui::GetFormInstance<Tfr_ventas>(); }
Tfr_ventasporvendedores& fr_ventasporvendedores() { return ui::GetFormInstance<Tfr_ventasporvendedores>(); }

// The salesperson's line depends on the code chosen, the other lines on their texts. With nothing
// chosen the memo is an empty string, which the page header's print handler allows for.
std::string MemoFiltro(const Tfframefiltrofac::Filtro& f) {
  std::string memo;
  // The break goes before each line but the first, so two choices give "VENDEDOR: x\nGRUPO: y"
  // with no blank line at either end.
  auto add = [&](const std::string& line) { memo += (memo.empty() ? "" : "\n") + line; };
  if (!f.vendedor.empty()) add("VENDEDOR: " + f.textos.vendedor);
  if (!f.textos.grupo.empty()) add("GRUPO: " + f.textos.grupo);
  if (!f.textos.tipoCliente.empty()) add("TIPO: " + f.textos.tipoCliente);
  if (!f.textos.relacion.empty()) add(f.textos.relacion);
  return memo;
}

// facturas_ is built over the frame's own query, so the frame must stay declared before it in the
// class: members are built in the order of their declaration.
SalesListForm::SalesListForm(std::string name, std::string caption, std::string reporte)
    : FilterReportForm(std::move(name)),
      qrydevoluciones(&core::UniMainModule().dbConnection),
      facturas_(fframefiltrofac1.qryfacturas),
      reporte_(std::move(reporte)) {
  Fill(fframefiltrofac1, std::move(caption), 430, ui::Bind(this, &SalesListForm::fframefiltrofac1UniButton1Click),
       ui::Bind(this, &SalesListForm::fframefiltrofac1UniButton2Click));
  fframefiltrofac1.cbStatus.SetItemIndex(Tfframefiltrofac::Todas);
  CloseOnExit({&qrydevoluciones});
}

void SalesListForm::fframefiltrofac1UniButton2Click() {
  fframefiltrofac1.UniButton2Click();
  Close();
}

void SalesListForm::fframefiltrofac1UniButton1Click() {
  Tfframefiltrofac& f = fframefiltrofac1;
  // The frame has to know which listing it serves before buscar runs; the value is "ventas" or
  // "por vendedores".
  f.aReporte = reporte_;
  f.buscar();
  // Returns alone never make a report.
  StopWhenEmpty(f.qryfacturas);
  // Comes after the test for invoices and before the print, so the returns are already open when
  // the subreport reads them.
  AfterSearch();
  // Each search starts from a new report, so bands, totals and print handlers of the previous one
  // do not pile up. The assignment frees the previous report.
  reporteDocumento = std::make_unique<report::Report>();
  reporteDocumento->name = Caption();
  reporteDocumento->page = report::PageSetup::Letter();
  reporteDocumento->page.SetMargins(kSalesMargin);
  Layout(*reporteDocumento);
  reporteDocumento->SetData(&facturas_);
  m().imprimirPDF(*reporteDocumento, false);
}

Tfr_ventas::Tfr_ventas()
    : SalesListForm("fr_ventas", "Reporte de ventas", "ventas"), devoluciones_(qrydevoluciones) {}

void Tfr_ventas::AfterSearch() {
  // The frame's own returns list counts every status under "Todas"; this
  // listing leaves the annulled and void ones out as it does the invoices.
  Tfframefiltrofac& f = fframefiltrofac1;
  Statement s(qrydevoluciones);
  s.Line("select * from viewdevoluciones_ventas");
  // This line opens the condition that AddChoices and the status line continue, so it must come
  // before both, and the order by must stay last.
  s.Line("where dev_fecha between :dfecha and :hfecha");
  Tfframefiltrofac::AddChoices(qrydevoluciones, f.filtro, Tfframefiltrofac::Documentos::Devoluciones);
  s.Line(Tfframefiltrofac::EstadoLine(f.filtro.estado, "dev_estado"));
  s.Line("order by cia_codigo,loc_codigo,tdo_codigo,dev_fecha,dev_codigo");
  s.Open();
}

namespace {

// The four amounts of a document, as the invoices and the returns print them.
void AddAmounts(std::vector<report::Column>& cols, const char* prefix) {
  // The suffix joined to the prefix gives the field: "fac" and "_neto" make fac_neto, "dev" and
  // "_neto" make dev_neto. Both lists therefore end in the same four columns, 4 x 25 = 100 mm
  // wide.
  const std::pair<const char*, const char*> amounts[] = {{"_bruto", "Valor Bruto"},
                                                         {"_descuento", "Descuento"},
                                                         {"_impuesto", "Impuesto"},
                                                         {"_neto", "Valor Neto"}};
  for (const auto& [suffix, title] : amounts)
    cols.push_back({.field = std::string(prefix) + suffix,
                    .title = title,
                    .width = kMonto,
                    .mask = kLineAmount,
                    .align = report::Align::Right});
}

// A document type's or the whole list's line of totals: its caption, the
// count of documents and the four sums.
void AddTotals(const report::Columns& list, report::Band& b, double top, const char* count,
               const char* counted, const char* prefix, const report::Group* reset,
               const std::string& name = "") {
  // The count is printed in the column of the field it counts, with its caption in the name column
  // beside it. A null reset makes the totals run over the whole list instead of starting again
  // with each group.
  list.AddTotal(b, count, top, reset, CalcFunc::Count).Mask("#,##0").Bold();
  list.AddLabel(b, "nombre_completo", counted, top);
  for (const char* suffix : {"_bruto", "_descuento", "_impuesto", "_neto"}) {
    const std::string field = std::string(prefix) + suffix;
    auto& e = list.AddTotal(b, field, top, reset).Bold();
    // Only named totals can be read back by the print handlers: "t" and "fac_neto" give tfac_neto,
    // which the net line after the returns looks up.
    if (!name.empty()) e.Name(name + field);
  }
}

}  // namespace

void Tfr_ventas::Layout(report::Report& r) {
  Tfframefiltrofac& f = fframefiltrofac1;
  const double top = AddPageHeader(
      r, {.titulo = "Relacion de Facturas", .campoCompania = "cia_descripcion", .hora = true}, kSalesPageWidth);
  auto& ph = r.pageHeader;
  ph.AddLabel("", 0, top, kSalesPageWidth, 5).Name("lblFecha").Bold();
  auto& memo = ph.AddLabel("", 0, top + 5, kSalesPageWidth, 16).Name("memfiltro").Wrap();
  // The period takes 5 mm and the memo 16, so they end at top + 21 and the titles start 1 mm
  // below. A taller memo needs this offset moved too.
  const double titles = top + 22;
  std::vector<report::Column> facturas{
      {.field = "tdo_codigo", .title = "Tipo", .width = 9},
      {.field = "fac_codigo", .title = "Numero", .width = 18},
      {.field = "fac_fecha", .title = "Fecha", .width = 17, .mask = "dd/mm/yyyy"},
      {.field = "clt_codigo", .title = "Cliente", .width = 16},
      {.field = "nombre_completo", .title = "Nombre", .wrap = true}};
  AddAmounts(facturas, "fac");
  report::Columns list(std::move(facturas), kSalesPageWidth, 0, 1);
  list.fontSize = 7.5;
  list.AddTitles(ph, titles);
  ph.AddLine(0, titles + 6, kSalesPageWidth);
  // The memo is filled once per print, at the first page.
  const std::string filtro = MemoFiltro(f.filtro), periodo = Periodo(f.filtro);
  // The handler takes an empty memo as the sign of the first page, so it must start empty. When no
  // choice was made it stays empty, and later pages just write the same texts again.
  memo.text.clear();
  // Both strings are captured by value because the handler runs during the print, after this
  // method has returned.
  ph.beforePrint = [filtro, periodo](report::PrintContext& c) {
    auto& m = c["memfiltro"];
    if (!m.text.empty()) return;
    m.text = filtro;
    c["lblFecha"].text = periodo;
  };

  // This group prints nothing itself; it keeps a location code used by two companies from running
  // on as one group.
  r.AddGroup("cia_codigo");
  auto& loc = r.AddGroup("loc_codigo");
  loc.keepTogether = true;
  loc.header.AddField("loc_descripcion", 0, 1, 120, 5).Bold().Wrap();
  auto& tdo = r.AddGroup("tdo_codigo");
  auto& tf = tdo.footer;
  const double amounts = list.Left("fac_bruto");
  tf.AddLine(amounts, 0, kSalesPageWidth - amounts);
  list.AddLabel(tf, "Tipo", "Total", 1).Bold();
  list.AddField(tf, "Numero", "tdo_descripcion", 1).Bold().width = list.Span("Numero", "Fecha");
  AddTotals(list, tf, 1, "clt_codigo", "Factura(s)", "fac", &tdo);

  // One row per invoice: the invoice's line.
  list.AddValues(r.detail, 0);

  auto& s = r.summary;
  s.AddLine(0, 0, kSalesPageWidth);
  list.AddLabelAcross(s, "Tipo", "Fecha", "Total Ventas", 1).Bold();
  // With no reset group these totals cover all the invoices. The "t" gives them the names
  // tfac_bruto to tfac_neto, which must match the second column of the nets table below.
  AddTotals(list, s, 1, "clt_codigo", "Factura(s)", "fac", nullptr, "t");

  // The returns of the same choice, with the sales net of them.
  std::vector<report::Column> returned{
      {.field = "dev_codigo", .title = "Numero", .width = 18},
      {.field = "dev_fecha", .title = "Fecha", .width = 17, .mask = "dd/mm/yyyy"},
      {.field = "fac_codigo_referencia", .title = "Aplica A", .width = 18},
      {.field = "clt_codigo", .title = "Codigo", .width = 16},
      {.field = "nombre_completo", .title = "Nombre", .wrap = true}};
  AddAmounts(returned, "dev");
  report::Columns rlist(std::move(returned), kSalesPageWidth, 0, 1);
  rlist.fontSize = 7.5;
  // The subreport sits in the summary, so it prints after the last invoice, when the sales totals
  // its closing line needs are complete.
  auto& dev = s.AddSubReport(8);
  dev.name = "devoluciones";
  dev.SetData(&devoluciones_);
  dev.title.AddLabel("Devolucion(es)", 0, 2, 60, 6).Bold().Size(10);
  rlist.AddTitles(dev.title, 8);
  dev.AddGroup("cia_codigo");
  auto& dt = dev.AddGroup("tdo_codigo");
  dt.header.AddField("tdo_descripcion", 0, 1, 120, 5).Bold().Wrap();
  // The position comes from the invoice list, yet fits here because both lists share the page
  // width and end in the same four amount columns.
  dt.footer.AddLine(amounts, 0, kSalesPageWidth - amounts);
  rlist.AddLabelAcross(dt.footer, "Numero", "Aplica A", "", 1).Bold().Wrap().Name("lbltotal_devoluciones");
  // The caption joins fixed text to the type's description, so it can only be made at print time,
  // from the group being closed.
  dt.footer.beforePrint = [](report::PrintContext& c) {
    c["lbltotal_devoluciones"].text = "Total " + c.AsString("tdo_descripcion");
  };
  AddTotals(rlist, dt.footer, 1, "clt_codigo", "Devolucion(es)", "dev", &dt);
  rlist.AddValues(dev.detail, 0);
  auto& ds = dev.summary;
  ds.AddLine(0, 0, kSalesPageWidth);
  rlist.AddLabelAcross(ds, "Numero", "Aplica A", "Total Devoluciones", 1).Bold();
  AddTotals(rlist, ds, 1, "clt_codigo", "Devolucion(es)", "dev", nullptr, "t");
  rlist.AddLabelAcross(ds, "Numero", "nombre_completo", "Total General Ventas Menos Devoluciones", 8).Bold();
  // Each row holds the label to fill, the sales total and the returns total. Sales of 1000 and
  // returns of 150 put 850 in the label.
  const char* const nets[][3] = {{"lbltdev_bruto", "tfac_bruto", "tdev_bruto"},
                                 {"lbltdev_descuento", "tfac_descuento", "tdev_descuento"},
                                 {"lbltdev_impuesto", "tfac_impuesto", "tdev_impuesto"},
                                 {"lbltdev_neto", "tfac_neto", "tdev_neto"}};
  // Skipping the first letter turns the total's name into its column's field, "tdev_bruto" into
  // "dev_bruto", which places the label under that column.
  for (const auto& n : nets) rlist.AddLabel(ds, n[2] + 1, "", 8).Name(n[0]).Bold();
  const std::string mask = m().gsFormat;
  // The table and the mask are copied into the handler, which outlives this method's locals.
  ds.beforePrint = [nets, mask](report::PrintContext& c) {
    for (const auto& n : nets) c[n[0]].text = util::FormatFloat(mask, c.Total(n[1]) - c.Total(n[2]));
  };
}

Tfr_ventasporvendedores::Tfr_ventasporvendedores()
    : SalesListForm("fr_ventasporvendedores", "Reporte de ventas por vendedores", "por vendedores"),
      qrydevvendedor(&core::UniMainModule().dbConnection) {
  CloseOnExit({&qrydevoluciones, &qrydevvendedor});
}

void Tfr_ventasporvendedores::Layout(report::Report& r) {
  const double top = AddPageHeader(
      r, {.titulo = "Reporte de Ventas por Vendedores", .campoCompania = "div_descripcion", .hora = true},
      kSalesPageWidth);
  const report::Columns list({{.field = "tdo_codigo", .title = "Tipo", .width = 12},
                              {.field = "fac_fecha", .title = "Fecha", .width = 17, .mask = "dd/mm/yyyy"},
                              {.field = "fac_codigo", .title = "Número", .width = 18},
                              {.field = "clt_codigo", .title = "Cliente", .width = 20},
                              {.field = "nombre_completo", .title = "Nombre"},
                              {.field = "fac_neto",
                               .title = "Valor Neto",
                               .width = kNeto,
                               .mask = kLineAmount,
                               .align = report::Align::Right}},
                             kSalesPageWidth, 0, 1);
  // The lines of totals: a caption, what it totals, the count of invoices
  // and the amount under the list's.
  const report::Columns totals({{.title = "", .width = 40, .name = "caption"},
                                {.title = "", .name = "nombre"},
                                {.field = "fac_codigo",
                                 .title = "",
                                 .width = 14,
                                 .mask = "###,###",
                                 .align = report::Align::Right,
                                 .name = "count"},
                                {.title = "", .width = 18, .name = "docs"},
                                {.field = "fac_neto",
                                 .title = "",
                                 .width = kNeto,
                                 .mask = kTotalAmount,
                                 .align = report::Align::Right,
                                 .name = "neto"}},
                               kSalesPageWidth, 0, 1);
  auto& ph = r.pageHeader;
  list.AddTitles(ph, top);
  ph.AddLine(0, top + 6, kSalesPageWidth);

  auto& ven = AddSalespersonGroups(r, list, "fac_neto");
  ven.keepTogether = true;

  auto& vf = ven.footer;
  const double neto = list.Left("fac_neto");
  // The sales, the returns and the net of each salesperson.
  auto sales = [&](report::Band& b, const char* caption, const report::Group* reset) -> report::Element& {
    // The totals have their own columns, but their last one has the width of the list's net
    // column, kNeto, so the sums stand under the invoices' amounts.
    totals.AddLabel(b, "caption", caption, 1).Bold();
    totals.AddTotal(b, "count", 1, reset, CalcFunc::Count);
    totals.AddLabel(b, "docs", "FACTURAS", 1);
    return totals.AddTotal(b, "neto", 1, reset).Bold();
  };
  // The name lets the footer's handler read this salesperson's sales through c.Total.
  sales(vf, "TOTAL VENTAS", &ven).Name("dbcvendedor");
  totals.AddField(vf, "nombre", "ven_nombre", 1).Bold();
  totals.AddLabel(vf, "caption", "TOTAL DEVOLUCIONES", 6).Bold();
  // The two variables have no field behind them; the handler below sets both before the footer
  // prints.
  totals.AddVariable(vf, "neto", "vdevVendedor", 6).Mask("#,0.00").Bold();
  totals.AddLabel(vf, "caption", "TOTAL NETO VENDEDOR", 11).Bold();
  totals.AddVariable(vf, "neto", "vnetovendedor", 11).Mask("#,0.00").Bold();
  // The salesperson's returns of the group's company, read as it closes.
  vf.beforePrint = [this](report::PrintContext& c) {
    Tfframefiltrofac& f = fframefiltrofac1;
    Statement s(qrydevvendedor);
    s.Line("select sum(dev_bruto) dev_bruto,sum(dev_descuento) dev_descuento,");
    s.Line("sum(dev_subtotal) dev_subtotal,sum(dev_impuesto) dev_impuesto,sum(dev_neto) dev_neto");
    s.Line("from viewdevoluciones_ventas");
    s.Line("where dev_fecha between :dfecha and :hfecha");
    // The company and salesperson of the closing group are passed beside the user's choices, so
    // the sum matches the invoices just listed and not the whole search.
    Tfframefiltrofac::AddChoices(qrydevvendedor, f.filtro, Tfframefiltrofac::Documentos::Devoluciones,
                                 {.cia = c.AsString("cia_codigo"), .ven = c.AsString("ven_codigo")});
    s.Line(Tfframefiltrofac::EstadoLine(f.filtro.estado, "dev_estado"));
    s.Open();
    // A sum without group by gives one row even when no return matches, so there is a row to read
    // here.
    const double devuelto = qrydevvendedor.FieldByName("dev_neto").AsFloat();
    c["vdevVendedor"].SetValue(devuelto);
    // Sales of 500 with returns of 20 leave 480 for this salesperson.
    c["vnetovendedor"].SetValue(c.Total("dbcvendedor") - devuelto);
  };

  auto& s = r.summary;
  s.AddLine(neto, 0, kSalesPageWidth - neto);
  sales(s, "TOTAL VENTA NETA", nullptr);
}

}  // namespace balemo::reports
