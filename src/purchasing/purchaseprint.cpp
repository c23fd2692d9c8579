/*
 * Builds the layout of a purchase document from top to bottom: page header, a group header with
 * the supplier and the column titles, one detail row per line, then the sums and signatures.
 * Values are bound by column name, so the query that feeds the report must supply the names used
 * here. Vertical positions are chained: each captioned row hands back the position where the next
 * one starts, so a taller block pushes down what follows it. Horizontal positions derive from the
 * width that the page head returns.
 */
#include "purchasing/purchaseprint.h"

#include <utility>

#include "inventory/documents/printhead.h"

namespace balemo::purchasing {

using report::Captioned;

void LayoutPurchasePrint(report::Report& r, const PurchasePrint& p) {
  using report::Align;
  using report::CalcFunc;
  using report::LineStyle;
  // The page is 215.9 mm wide, which is 8.5 inches, and its height is converted from inches.
  // Centred fields, the number block and the sums are measured from kW, so a change of margins
  // moves them together.
  const double kW =
      inventory::LetterPageHead(r, report::PageSetup::Custom(215.9, report::Inches(p.heightInches)), 7, 14);
  auto& ph = r.pageHeader;
  ph.AddField("cia_slogan", 0, 7, kW, 5).Name("cia_slogan").Center().Wrap();
  ph.AddField("loc_descripcion", 0, 12, kW, 5).Name("loc_descripcion").Center().Wrap();
  ph.AddField("loc_direccion", 0, 17, kW, 5).Center().Wrap();
  report::AddCaptionedRow(ph, 22, 110,
                          {{.caption = "Telefono:", .captionWidth = 17, .value = "loc_telefono", .width = 37},
                           {.caption = "Fax:", .captionWidth = 8, .value = "loc_fax", .width = 37}},
                          5, 9, 50);
  ph.AddLabel("", 0, 27, kW, 5).Name("lblrnc").Center();
  ph.AddField("tdo_descripcion", 0, 32, kW, 6).Center().Bold().Wrap();
  const double numero = kW - 55;
  // The number and the date share a block 55 wide against the right edge. The date starts where
  // the number row ended, not at a fixed height.
  double top = report::AddCaptionedRow(
      ph, 38, 55, {{.caption = p.numeroCaption, .captionWidth = 17, .value = "tri_codigo"}}, 5, 9, numero);
  report::AddCaptionedRow(
      ph, top, 55, {{.caption = "Fecha:", .captionWidth = 17, .value = "tri_fecha", .mask = "dd/mm/yyyy"}}, 5,
      9, numero);
  report::AddPageOfPages(ph, 0, 0, 7);
  // Paper that carries the logo carries the names too.
  for (const char* name : {"cia_descripcion", "cia_slogan", "loc_descripcion"})
    r.Find(name).visible = !p.logo;

  // A change of tri_codigo opens a new group, so the rows of one document must arrive next to each
  // other.
  auto& g = r.AddGroup("tri_codigo");
  g.keepTogether = true;
  // The supplier's block prints once: on half-letter paper it would leave
  // a following page no room for a line and the totals together.
  g.reprintHeader = false;
  auto& gh = g.header;
  top = report::AddCaptionedRow(gh, 0, kW,
                                {{.caption = "Suplidor", .captionWidth = 22, .value = "sup_codigo", .width = 25},
                                 {.value = "sup_nombre"}});
  top = report::AddCaptionedRow(gh, top, kW,
                                {{.caption = "Direccion", .captionWidth = 22, .value = "sup_direccion"}});
  top = report::AddCaptionedRow(gh, top, kW,
                                {{.caption = "Telefono", .captionWidth = 22, .value = "sup_telefono", .width = 38},
                                 {.caption = "Fax", .captionWidth = 8, .value = "sup_fax", .width = 38},
                                 {.caption = "Contacto:", .captionWidth = 18, .value = "sup_contacto"}});
  // The document's own rows lengthen the group header, and the column titles ruled below them move
  // down by the same amount.
  for (const auto& row : p.documentRows) top = report::AddCaptionedRow(gh, top, kW, row);
  top += 1;
  const auto amount = [](const char* field, const char* title, const char* mask, double width) {
    return report::Column{
        .field = field, .title = title, .width = width, .mask = mask, .align = Align::Right, .name = field};
  };
  // The description is the one column given no width; the other five take 25 + 18 + 27 + 23 + 23 =
  // 116 of kW.
  const report::Columns list({{.field = "art_codigo", .title = "Codigo", .width = 25},
                              {.field = p.descripcionField, .title = "Descripcion"},
                              amount("dti_cantidad", "Cant", "###,##0", 18),
                              amount("dti_costo_unitario", "Costo", "###,##0.0000", 27),
                              amount("dti_costo_neto", "Importe", "###,##0.00", 23),
                              amount("dti_monto_itbis", "Itbis", "###,##0.00", 23)},
                             kW);
  report::AddRuledTitles(gh, list, top);
  list.AddValues(r.detail, 0);

  // The sums: each caption names the currency, its figure beside it.
  auto& s = r.summary;
  // Used here as a position grid: the captions are placed as labels through it, while the figures
  // are calculated fields that borrow the left edge and width of "sum".
  const report::Columns sums({{.title = "", .width = 45, .align = Align::Right, .name = "caption"},
                              {.title = "", .width = 36, .mask = "###,###,##0.00", .align = Align::Right,
                               .name = "sum"}},
                             83, kW - 83);
  s.AddLine(0, 1, kW, LineStyle::Dotted);
  const std::pair<const char*, const char*> totals[] = {{"Costo Bruto ", "dti_costo_total"},
                                                        {"  Descuento ", "dti_monto_descuento"},
                                                        {"      Itbis ", "dti_monto_itbis"},
                                                        {"Costo  Neto ", "dti_costo_neto"}};
  double y = 2;
  // The four rows fall at 2, 7, 12 and 17, leaving y at 22, so the signatures go at 34. A further
  // total would push them down by 5.
  for (const auto& [caption, field] : totals) {
    sums.AddLabel(s, "caption", std::string(caption) + p.moneda + "$", y).Bold().Size(9);
    s.AddCalc(CalcFunc::Sum, field, sums.Left("sum"), y, sums.Width("sum"), 5)
        .Size(8)
        .Name(std::string("total_") + field)
        .Mask("###,###,##0.00")
        .Right();
    y += 5;
  }
  report::AddSignatures(s, y + 12, {{10, "Realizado Por"}, {120, "Autorizado Por"}});
  // The totals never start a page alone: the last line goes over with them.
  r.keepWithSummary = 1;
}

}  // namespace balemo::purchasing
