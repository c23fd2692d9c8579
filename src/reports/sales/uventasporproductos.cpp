/*
 * Prints sales per article in one of three layouts, all over the same invoice lines. The search
 * handler has the filter frame read the lines, stops when there are none, and builds a new report
 * that it hands to imprimirPDF. LayoutSalesByProduct needs only the report, the format number and
 * the period's text. It shares one set of article columns among the layouts and lets the format
 * decide which bands are filled; the summed figures come from the report's group totals, not from
 * further queries.
 */
#include "reports/sales/uventasporproductos.h"

#include "core/uunimainmodule.h"
#include "platform/report/columns.h"
#include "reports/common/pageheader.h"

namespace balemo::reports {

using report::CalcFunc;

Tfr_ventasporproductos& fr_ventasporproductos() { return ui::GetFormInstance<Tfr_ventasporproductos>(); }

Tfr_ventasporproductos::Tfr_ventasporproductos()
    : FilterReportForm("fr_ventasporproductos"), rows_(frafiltro.qryfacturas) {
  Fill(frafiltro, "Reporte de ventas por productos", 390,
       ui::Bind(this, &Tfr_ventasporproductos::frafiltroUniButton1Click),
       ui::Bind(this, &Tfr_ventasporproductos::frafiltroUniButton2Click));
}

void Tfr_ventasporproductos::frafiltroUniButton2Click() {
  frafiltro.UniButton2Click();
  Close();
}

void Tfr_ventasporproductos::frafiltroUniButton1Click() {
  frafiltro.buscar();
  StopWhenEmpty(frafiltro.qryfacturas);
  // The new report replaces the one of the last search, so a change of format never mixes with
  // earlier bands.
  reporte = std::make_unique<report::Report>();
  reporte->name = Caption();
  LayoutSalesByProduct(*reporte, frafiltro.cbFormato.ItemIndex(),
                       "Desde el " + frafiltro.dtpinicio.Text() + " hasta el " + frafiltro.dtpfin.Text());
  reporte->SetData(&rows_);
  m().imprimirPDF(*reporte, false);
}

void LayoutSalesByProduct(report::Report& r, int formato, const std::string& periodo) {
  using report::Align;
  using report::Column;
  const bool localidad = formato == Tfframefiltrofacart::ResumidoLocalidad;
  const bool resumen = formato == Tfframefiltrofacart::ResumidoProducto;
  // Defined by exclusion, so an index of -1, with no item picked, also gives the detailed layout.
  const bool detallado = !localidad && !resumen;
  r.page = report::PageSetup::Letter();
  r.page.SetMargins(kSalesMargin);
  const double top = AddPageHeader(r,
                                   {.titulo = "Reporte de Ventas por Producto",
                                    .filtro = periodo,
                                    .campoCompania = "cia_descripcion",
                                    .hora = true},
                                   kSalesPageWidth);
  auto& ph = r.pageHeader;
  const char* fecha = resumen ? "lblfecharesumen" : localidad ? "lblfechalocalidad" : "lblfechadetalle";
  // AddPageHeader creates the label as "lblfiltro", so the renaming has to follow it. Each layout
  // ends up with its own name for the period's label.
  r.Find("lblfiltro").name = fecha;
  // Per location the figures are whole.
  const char* mascara = localidad ? "#,0" : kLineAmount;
  const char* mascaraTotal = localidad ? "#,0" : kTotalAmount;
  const auto figure = [](const char* field, const char* title, const char* mask, double width) {
    return Column{.field = field, .title = title, .width = width, .mask = mask, .align = Align::Right};
  };
  // The article's columns, then the figures; the detail's lines print their
  // document under the article's code, name and reference.
  std::vector<Column> cols{{.field = "art_codigo", .title = "Codigo", .width = 22},
                           {.field = "art_descripcion", .title = "Descripcion"},
                           {.field = "art_referencia", .title = "Referencia", .width = 28},
                           figure("dfa_cantidad", "Cantidad", mascara, 26)};
  // The price is a matter of single invoice lines, so the summed layouts leave it out. It must be
  // added here to stand between quantity and net amount.
  if (detallado) cols.push_back(figure("dfa_precio", "Precio", kLineAmount, 23));
  cols.push_back(figure("dfa_neto", "Valor Neto", mascaraTotal, 27));
  const report::Columns list(std::move(cols), kSalesPageWidth);
  list.AddTitles(ph, top);
  ph.AddLine(0, top + 6, kSalesPageWidth);

  // An article code of two companies makes two article groups.
  r.AddGroup("cia_codigo");
  auto& art = r.AddGroup("art_codigo");
  art.keepTogether = true;
  const auto articulo = [&list](report::Band& b, bool bold) {
    for (const char* f : {"art_codigo", "art_descripcion", "art_referencia"})
      list.AddField(b, f, f, 0).Bold(bold);
  };
  // The summary prints the article in the group's footer, on the same line as its totals, giving
  // one line per article. The other layouts print it in bold as a heading above their lines.
  if (resumen) {
    articulo(art.footer, false);
    list.AddTotal(art.footer, "dfa_cantidad", 0, &art);
    list.AddTotal(art.footer, "dfa_neto", 0, &art);
  } else {
    articulo(art.header, true);
  }
  if (localidad) {
    // Nested in the article's group, so the same location starts again under each article. Groups
    // break when the value changes, so the lines must arrive ordered by company, article and
    // location.
    auto& loc = r.AddGroup("loc_codigo");
    loc.keepTogether = true;
    list.AddField(loc.footer, "art_descripcion", "loc_descripcion", 0);
    list.AddTotal(loc.footer, "dfa_cantidad", 0, &loc);
    list.AddTotal(loc.footer, "dfa_neto", 0, &loc);
  }
  if (detallado) {
    // The lines start 4 mm in and are 4 mm narrower, so they end at the same right edge as the
    // article columns. The figures repeat the widths 26, 23 and 27 to stand under the titles.
    const report::Columns lines({{.field = "tdo_codigo", .title = "Tipo", .width = 10},
                                 {.field = "fac_codigo", .title = "Numero", .width = 18},
                                 {.field = "fac_fecha", .title = "Fecha", .width = 18, .mask = "dd/mm/yyyy"},
                                 {.field = "clt_codigo", .title = "Cliente"},
                                 figure("dfa_cantidad", "Cantidad", kLineAmount, 26),
                                 figure("dfa_precio", "Precio", kLineAmount, 23),
                                 figure("dfa_neto", "Valor Neto", kLineAmount, 27)},
                                kSalesPageWidth - 4, 4);
    lines.AddValues(r.detail, 0);
    const double cantidad = list.Left("dfa_cantidad");
    art.footer.AddLine(cantidad, 0, kSalesPageWidth - cantidad);
    list.AddTotal(art.footer, "dfa_cantidad", 1, &art).Bold();
    list.AddTotal(art.footer, "dfa_neto", 1, &art).Bold();
  }

  auto& s = r.summary;
  const double neto = list.Left("dfa_neto");
  s.AddLine(neto, 0, kSalesPageWidth - neto);
  list.AddLabel(s, "art_descripcion", "Total General", 1).Bold();
  // Only the net amount gets a grand total; quantities of different articles are not added
  // together.
  list.AddTotal(s, "dfa_neto", 1).Name("total_general").Bold();
}

}  // namespace balemo::reports
