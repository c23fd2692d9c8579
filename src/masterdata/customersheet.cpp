/*
 * Builds the layout of the customer sheet and hands it back unprinted; no customer value is read
 * here. The customer's own block and the commercial references go in the title band, a personal
 * reference in the detail band, and the spouse, co-debtor, signatures and clause in the summary
 * band. Pairs sets out the two-column blocks and returns the height reached, and what follows is
 * placed from that height, so an added row moves the rest down. Title and summary values are empty
 * labels to be filled by name, while the detail and the commercial list name columns of their row
 * sources.
 */
#include "masterdata/customersheet.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/report/fieldrows.h"

namespace balemo::masterdata {

// The adjacent literals join into one string, so each piece but the last ends in a space to keep
// the words apart. The placeholder nombre_compania occurs twice and must keep this exact spelling
// in both places to be replaced.
const char* const kClausulaCredito =
    "CLAUSULA DE APROBACION DE ACCESO A INFORMACIONES CREDITICEAS: Quien suscribe y firma la presente "
    "solicitud me comprometo y obligo a cumplir la presente clausura mediante la cual nombre_compania o la "
    "persona que esta autorize a hacerlo, pueda realizar todo tipo de investigaciones necesarias ante las "
    "entidades que brinden dichos servicios, para obtener informacion acerca de la conducta moral, "
    "historial, comercial y solvencia economica respecto a nuestra empresa o persona, asi como de cualquier "
    "otra informacion que trascienda o sea divulgada con o sin el consentimiento de esta, y los efectos que "
    "produzca. Reconociendo ademas, que dicha autorizacion es limitada e irrevocable, mientras no se "
    "produzca el saldo de la deuda que contraigo, sin que con ello incurra nombre_compania o su "
    "representante en responsabilidad civil o penal, el entendido de que esta solicitud de credito pasara "
    "a formar parte del contrato o facturas que intervengan entre partes.";

namespace {

using report::Band;
using report::Captioned;

// Usable width in millimetres: 215.9 of letter paper less 6.35 on both sides leaves 203.2.
constexpr double kWidth = 215.9 - 2 * 6.35;

// Captions and their values in two halves of the row, a row each 4.5 mm; a
// long value pushes the rows below it down. Returns the top of the next row.
double Pairs(Band& b, double top, std::initializer_list<std::pair<const char*, const char*>> left,
             std::initializer_list<std::pair<const char*, const char*>> right) {
  constexpr double kCaption = 31, kGap = 1.5;
  // Half of the row less the caption and its gap: (203.2 - 1.5) / 2 - 31 - 1.5 = 68.35. A left
  // half therefore takes 100.85 and the right half starts at 102.35.
  constexpr double kValue = (kWidth - kGap) / 2 - kCaption - kGap;
  // The right half's value takes what the row leaves.
  const auto pair = [](const std::pair<const char*, const char*>& p, double width) {
    // The column clt_nombres gives a label called v_clt_nombres, and the code that fills the sheet
    // has to use that same name.
    return Captioned{.caption = p.first,
                     .captionWidth = kCaption,
                     .value = std::string("v_") + p.second,
                     .width = width,
                     .kind = report::ElementKind::Label};
  };
  auto l = left.begin();
  auto r = right.begin();
  // Runs until the longer list ends, so the lists may differ in length: the title's eleven pairs
  // against seven give eleven rows, the last four with a left half alone.
  while (l != left.end() || r != right.end()) {
    std::vector<Captioned> row;
    if (l != left.end()) {
      row.push_back(pair(*l++, kValue));
    } else {
      // A blank as wide as caption, gap and value together holds the left half open; without it
      // the right pair would move to the left edge. The summary's ten pairs against twelve need it
      // in the last two rows.
      row.push_back({.value = "", .width = kCaption + kGap + kValue, .kind = report::ElementKind::Label});
    }
    // No filler is needed when the right list has run out, since nothing stands after it in the
    // row.
    if (r != right.end()) row.push_back(pair(*r++, 0));
    top = report::AddCaptionedRow(b, top, kWidth, row, 4.5);
  }
  return top;
}

}  // namespace

// The caller keeps ownership of both sources, as the report is given only their addresses. Both
// have columns such as rcl_nombre and rcl_telefono: inside the nested list they mean a commercial
// reference, in the detail band a personal one.
std::unique_ptr<report::Report> CustomerSheet(report::RowSource& rows, report::RowSource& comerciales) {
  auto r = std::make_unique<report::Report>();
  r->name = "Hoja de cliente";
  r->page = report::PageSetup::Letter();
  r->SetData(&rows);

  // The customer's block prints once, above the reference lines: in the title,
  // where the commercial references can list under it.
  Band& h = r->title;
  h.AddLabel("", 0, 0, kWidth, 6).Name("v_loc_descripcion").Center().Bold().Size(12).Wrap();
  h.AddLabel("DATOS PERSONALES", 0, 8, kWidth, 5).Bold().Size(10);
  // With no value wrapping, eleven rows of 4.5 end at 14 + 49.5 = 63.5, and the 3 added after the
  // call puts the next heading at 66.5.
  double top = Pairs(h, 14,
                     {{"Codigo:", "clt_codigo"},
                      {"Nombre:", "clt_nombres"},
                      {"Apellidos:", "clt_apellidos"},
                      {"Apodo:", "clt_apodo"},
                      {"Cedula:", "clt_cedula"},
                      {"Direccion:", "clt_direccion"},
                      {"Telefono:", "clt_telefono"},
                      {"Proximo a:", "clt_descripcion"},
                      {"Tiempo Viviendo:", "clt_tiempo_viviendo"},
                      {"Casa:", "casa"},
                      {"Cobrador:", "cobrador"}},
                     {{"Trabajo:", "tra_descripcion"},
                      {"Direccion:", "tra_direccion"},
                      {"Puesto:", "tra_puesto"},
                      {"Tiempo:", "tra_tiempo"},
                      {"Sueldo:", "tra_sueldo"},
                      {"Tel. Trabajo", "tra_telefono1"},
                      {"Jefe Inmediato", "tra_supervisor_inmediato"}}) +
               3;
  h.AddLabel("REFERENCIAS COMERCIALES", 0, top, 120, 5).Bold().Size(10);
  report::Report& sub = h.AddSubReport(top + 6);
  // The name goes to the element added last, so this has to follow AddSubReport directly; a label
  // added in between would take the name instead.
  h.elements.back()->name = "comerciales";
  sub.SetData(&comerciales);
  sub.pageHeader.height = 0;
  // The three widths add up to 180 of the 203.2 available, which leaves 23.2 for widening a
  // column. The mask shows a limit of 1234.5 as 1,234.50.
  const report::Columns refs({{.field = "rcl_nombre", .title = "Empresa", .width = 90},
                              {.field = "rcl_limite_credito",
                               .title = "Limite Crédito",
                               .width = 40,
                               .mask = "##,###,##0.00",
                               .align = report::Align::Right},
                              {.field = "rcl_telefono", .title = "Telefono", .width = 50}},
                             kWidth);
  refs.AddTitles(sub.title, 0);
  // A company name that wraps makes its line taller, and what stands below has to move down with
  // it.
  sub.detail.pushBelowWrapped = true;
  refs.AddValues(sub.detail, 0, 4.5);
  // The height at which the commercial list ends depends on its number of rows, so the next
  // heading travels in the list's own summary instead of at a fixed position in the title.
  sub.summary.height = 6;
  sub.summary.AddLabel("REFERENCIAS PERSONALES", 0, 1, 120, 5).Bold().Size(10);
  // Without commercial references the block carries the heading itself.
  h.AddLabel("REFERENCIAS PERSONALES", 0, top + 8, 120, 5).Name("encabezado_personales").Bold().Size(10);
  // The print time ends at 168 and the user's label starts at 170, taking the remaining 33.2 of
  // the width.
  h.AddSystem(report::SystemValue::PrintDateTime, 120, top + 14, 48, 4.5);
  h.AddLabel("", 170, top + 14, kWidth - 170, 4.5).Name("v_usuario").Wrap();

  Band& d = r->detail;
  // These values carry no \"v_\" prefix because they are columns of the current row, not labels to
  // fill. The last pair has no width and takes what the row leaves.
  top = report::AddCaptionedRow(d, 0, kWidth,
                                {{.caption = "Referencia:", .captionWidth = 22, .value = "rcl_nombre", .width = 75},
                                 {.caption = "Direccion:", .captionWidth = 21, .value = "rcl_direccion"}},
                                4.5);
  // Starts at the height returned by the row above, so a long address there pushes this row down
  // instead of being printed over.
  report::AddCaptionedRow(d, top, kWidth,
                          {{.caption = "Trabajo:", .captionWidth = 22, .value = "rcl_lugar_trabajo", .width = 75},
                           {.caption = "Parentesco:", .captionWidth = 21, .value = "rcl_parentesco", .width = 35},
                           {.caption = "Telefono:", .captionWidth = 18, .value = "rcl_telefono"}},
                          4.5);

  Band& s = r->summary;
  s.AddLabel("DATOS ESPOSO (A)", 0, 2, 100, 5).Bold().Size(10);
  // Half the width plus half of the 1.5 gap is 102.35, the left edge of the right-hand pairs
  // below; a change to the gap in Pairs has to be repeated here.
  s.AddLabel("CODEUDOR", kWidth / 2 + 0.75, 2, 100, 5).Bold().Size(10);
  // The longer right list decides the height: twelve rows from 8 end at 62, and the 14 added after
  // the call leaves room to sign above the line at 76.
  const double firmas = Pairs(s, 8,
                              {{"Nombre:", "clc_nombres"},
                               {"Apellidos:", "clc_apellidos"},
                               {"Apodo:", "clc_apodo"},
                               {"Direccion:", "clc_direccion"},
                               {"Anos Casados:", "clc_tiempo_casados"},
                               {"Hijos:", "clc_hijos"},
                               {"Trabajo:", "clc_lugar_trabajo"},
                               {"Tel. Trabajo:", "clc_telefono_trabajo"},
                               {"Direccion:", "clc_direccion_trabajo"},
                               {"Teléfono:", "clc_telefono"}},
                              {{"Nombre:", "fcl_nombre"},
                               {"Apodo:", "fcl_apodo"},
                               {"Cédula:", "fcl_cedula"},
                               {"Direccion:", "fcl_direccion"},
                               {"Próximo a:", "fcl_descripcion_direccion"},
                               {"Tiempo Viviendo:", "fcl_tiempo_viviendo"},
                               {"Tel. Casa:", "fcl_telefono"},
                               {"Trabajo:", "fcl_lugar_trabajo"},
                               {"Tel. Trabajo:", "fcl_telefono_trabajo"},
                               {"Puesto:", "fcl_puesto"},
                               {"Salario:", "fcl_sueldo"},
                               {"Tiempo Empresa:", "fcl_tiempo_empresa"}}) +
                        14;
  // The signatures start 41 apart, and the last one, at 164, has 39.2 left before the edge. A
  // sixth at the same spacing would not fit.
  report::AddSignatures(s, firmas,
                        {{0, "Codeudor"}, {41, "Aprobado por"}, {82, "Comprador (a)"}, {123, "Esposo(a)"},
                         {164, "Revisado por"}},
                        36, report::LineStyle::Single);
  // The clause stands last in the band because it wraps over many lines, and here its growth has
  // nothing below it to cover.
  s.AddLabel("", 0, firmas + 10, kWidth, 4.5).Name("clausula").Wrap().Size(7);
  return r;
}

}  // namespace balemo::masterdata
