#include "purchasing/purchaseprint.h"

#include <utility>

#include "platform/report/columns.h"

namespace balemo::purchasing {

void LayoutPurchasePrint(report::Report& r, const PurchasePrint& p) {
  using report::CalcFunc;
  using report::LineStyle;
  r.page = report::PageSetup::Custom(215.9, report::Inches(p.heightInches));
  r.page.SetMargins(6.35);
  constexpr double kW = 215.9 - 2 * 6.35;
  auto& ph = r.pageHeader;
  // The name keeps clear of the print time in the corner, centred all the same.
  ph.AddField("cia_descripcion", 46, 0, kW - 92, 7).Name("cia_descripcion").Center().Bold().Size(14);
  ph.AddField("cia_slogan", 0, 7, kW, 5).Name("cia_slogan").Center();
  ph.AddField("loc_descripcion", 0, 12, kW, 5).Name("loc_descripcion").Center();
  ph.AddField("loc_direccion", 0, 17, kW, 5).Center();
  ph.AddLabel("Telefono:", 50, 22, 20, 5);
  ph.AddField("loc_telefono", 70, 22, 35, 5);
  ph.AddLabel("Fax:", 110, 22, 10, 5);
  ph.AddField("loc_fax", 120, 22, 35, 5);
  ph.AddLabel("", 0, 27, kW, 5).Name("lblrnc").Center();
  ph.AddField("tdo_descripcion", 0, 32, kW, 6).Center().Bold();
  ph.AddLabel(p.numeroCaption, 150, 38, 20, 5).Bold();
  ph.AddField("tri_codigo", 170, 38, 33, 5);
  ph.AddLabel("Fecha:", 150, 43, 20, 5).Bold();
  ph.AddField("tri_fecha", 170, 43, 33, 5).Mask("dd/mm/yyyy");
  ph.AddSystem(report::SystemValue::PrintDateTime, kW - 45, 0, 45, 5).Right().Size(7);
  // Paper that carries the logo carries the names too.
  for (const char* name : {"cia_descripcion", "cia_slogan", "loc_descripcion"})
    r.Find(name).visible = !p.logo;

  auto& g = r.AddGroup("tri_codigo");
  g.keepTogether = true;
  auto& gh = g.header;
  gh.AddLabel("Suplidor", 0, 0, 22, 5).Bold();
  gh.AddField("sup_codigo", 22, 0, 25, 5);
  gh.AddField("sup_nombre", 48, 0, 155, 5);
  gh.AddLabel("Direccion", 0, 5, 22, 5).Bold();
  gh.AddField("sup_direccion", 22, 5, 181, 5);
  gh.AddLabel("Telefono", 0, 10, 22, 5).Bold();
  gh.AddField("sup_telefono", 22, 10, 40, 5);
  gh.AddLabel("Fax", 65, 10, 10, 5).Bold();
  gh.AddField("sup_fax", 75, 10, 40, 5);
  gh.AddLabel("Contacto:", 118, 10, 20, 5).Bold();
  gh.AddField("sup_contacto", 138, 10, 65, 5);
  const double top = p.documentRows ? p.documentRows(gh, 15) : 15;
  const auto amount = [](const char* field, const char* title, const char* mask, double width) {
    return report::Column{.field = field,
                          .title = title,
                          .width = width,
                          .mask = mask,
                          .align = report::Align::Right,
                          .name = field};
  };
  const report::Columns list({{.field = "art_codigo", .title = "Codigo", .width = 25},
                              {.field = p.descripcionField, .title = "Descripcion"},
                              amount("dti_cantidad", "Cant", "###,##0", 18),
                              amount("dti_costo_unitario", "Costo", "###,##0.0000", 27),
                              amount("dti_costo_neto", "Importe", "###,##0.00", 23),
                              amount("dti_monto_itbis", "Itbis", "###,##0.00", 23)},
                             kW);
  gh.AddLine(0, top, kW, LineStyle::Dotted);
  list.AddTitles(gh, top + 1);
  gh.AddLine(0, top + 7, kW, LineStyle::Dotted);
  list.AddValues(r.detail, 0);

  auto& s = r.summary;
  s.AddLine(0, 1, kW, LineStyle::Dotted);
  const std::pair<const char*, const char*> sums[] = {{"Costo Bruto ", "dti_costo_total"},
                                                      {"  Descuento ", "dti_monto_descuento"},
                                                      {"      Itbis ", "dti_monto_itbis"},
                                                      {"Costo  Neto ", "dti_costo_neto"}};
  double y = 2;
  for (const auto& [caption, field] : sums) {
    s.AddLabel(std::string(caption) + p.moneda + "$", 120, y, 45, 5).Bold().Right();
    s.AddCalc(CalcFunc::Sum, field, 167, y, 36, 5)
        .Size(8)
        .Name(std::string("total_") + field)
        .Mask("###,###,##0.00")
        .Right();
    y += 5;
  }
  s.AddLine(10, y + 12, 60, LineStyle::Dotted);
  s.AddLabel("Realizado Por", 10, y + 13, 60, 5).Center();
  s.AddLine(120, y + 12, 60, LineStyle::Dotted);
  s.AddLabel("Autorizado Por", 120, y + 13, 60, 5).Center();
}

}  // namespace balemo::purchasing
