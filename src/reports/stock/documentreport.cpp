/*
 * Turns the choices of the document filter frame into conditions of a report's statement, and
 * builds the page header and nested groups that the report prints on. A report adds the conditions
 * to its own select, lays out the page, and hands the location group it gets back to LocationTotal
 * for the footer. The groups break on cia_codigo, loc_codigo, tdo_codigo and tri_codigo, so the
 * rows must arrive sorted in that order.
 */
#include "reports/stock/documentreport.h"

#include "platform/db/query.h"
#include "platform/util/parse.h"

namespace balemo::reports {

using inventory::Tfframefiltrotransaccionesinventario;

// The statement must already have its where clause and no group by or order by yet, because the
// lines added here start with "and".
void AddDocumentFilters(Statement& s, const Tfframefiltrotransaccionesinventario& f,
                        const DocumentFilterLines& o) {
  const std::string a = o.alias + ".";
  s.Scope(
      o.scope,
      {.div = f.dbldivision.KeyValue(), .loc = f.dbllocalidad.KeyValue(), .alm = f.dblalmacen.KeyValue()},
      {.cia = a + "cia_codigo", .div = a + "div_codigo", .loc = a + "loc_codigo", .alm = a + "alm_codigo"});
  if (!util::IsBlank(f.editsuplidor.Text())) s.Equals(a + "sup_codigo", f.editsuplidor.Hint());
  if (!util::IsBlank(f.editproducto.Text())) {
    if (o.articleLines) {
      s.Equals(a + "art_codigo", f.editproducto.Hint());
    } else {
      // Matched on company, location, type and number, since a number alone can belong to several
      // documents. The subselect keeps a document once even when the article is on several of its
      // lines, where a join would repeat it.
      s.Line("and " + a + "tri_codigo in (select tid.tri_codigo from " + o.linesTable + " tid");
      s.Line("where tid.cia_codigo = " + a + "cia_codigo and tid.loc_codigo = " + a + "loc_codigo");
      s.Line("and tid.tdo_codigo = " + a + "tdo_codigo and tid.tri_codigo = " + a + "tri_codigo");
      s.Line("and tid.art_codigo = :articulo)");
      s.query().ParamByName("articulo").SetAsString(f.editproducto.Hint());
    }
  }
  // Any other index, such as no selection, adds no condition and keeps documents of all statuses.
  switch (f.cbestado.ItemIndex()) {
    case Tfframefiltrotransaccionesinventario::Pendientes:
      s.Line("and " + a + "tri_estado = 'P'");
      break;
    case Tfframefiltrotransaccionesinventario::Actualizadas:
      s.Line("and " + a + "tri_estado = 'A'");
      break;
    case Tfframefiltrotransaccionesinventario::Nulas:
      // Two status codes count as void; the parentheses keep the "or" from undoing the conditions
      // before it.
      s.Line("and (" + a + "tri_estado = 'R' or " + a + "tri_estado = 'N')");
      break;
    default:
      break;
  }
}

std::string DocumentPeriod(const Tfframefiltrotransaccionesinventario& f, const char* hasta) {
  return "Desde el " + f.dtpinicio.Text() + " " + hasta + " el " + f.dtpfin.Text();
}

DocumentGroups LayoutDocumentPage(report::Report& r, const DocumentPage& p) {
  using report::SystemValue;
  r.page = p.landscape ? report::PageSetup::LetterLandscape() : report::PageSetup::Letter();
  r.page.SetMargins(6.35);
  // The right-hand block is 53 wide, 15 for the label and 38 for the value: it starts at 203.2 -
  // 53 = 150.2 in portrait and at 266.7 - 53 = 213.7 in landscape.
  const double width = p.landscape ? kDocumentLandscapeWidth : kDocumentPageWidth, right = width - 53;
  auto& ph = r.pageHeader;
  ph.AddField("cia_descripcion", 0, 0, right - 10, 6).Bold().Size(11);
  ph.AddLabel("Fecha:", right, 0, 15, 5);
  ph.AddSystem(SystemValue::PrintDate, right + 15, 0, 38, 5);
  ph.AddLabel("Hora:", right, 5, 15, 5);
  ph.AddSystem(SystemValue::PrintTime, right + 15, 5, 38, 5);
  ph.AddLabel("Pagina:", right, 10, 15, 5);
  ph.AddSystem(SystemValue::PageNumber, right + 15, 10, 38, 5);
  ph.AddLabel(p.titulo, 0, 10, right - 10, 6).Name("lbltitulo").Bold().Size(11);
  if (!p.rangoName.empty()) ph.AddLabel(p.rango, 0, 16, right - 10, 5).Name(p.rangoName);
  ph.AddLine(0, 22, width);
  // Each list takes a row of 4.5: two lists print at 23 and 27.5, and the closing rule falls at
  // 33.
  double top = 23;
  for (const report::Columns* list : p.lists) {
    list->AddTitles(ph, top, 4);
    top += 4.5;
  }
  ph.AddLine(0, top + 1, width);
  // Location codes repeat across companies: the company breaks the groups too.
  auto& cia = r.AddGroup("cia_codigo");
  cia.reprintHeader = false;
  auto& loc = r.AddGroup("loc_codigo");
  loc.name = "location";
  loc.header.AddField("loc_descripcion", 0, 0, 120, 6).Bold();
  auto& type = r.AddGroup("tdo_codigo");
  type.name = "type";
  type.reprintHeader = false;
  auto& document = r.AddGroup("tri_codigo");
  document.name = "document";
  // References into r, so they must not outlive the report.
  return {loc, type, document};
}

void LocationTotal(const report::Columns& list, report::Group& loc, const std::string& label,
                   const char* textField, const char* amount) {
  auto& lf = loc.footer;
  lf.AddLine(0, 0, list.Right());
  list.AddLabelBefore(lf, amount, label, 1).Name("lbltotal_localidad").Bold().Wrap();
  // Given the group, so that the sum covers one location and not the whole report.
  list.AddTotal(lf, amount, 1, &loc).Name("total_localidad").Bold();
  const std::string field = textField;
  // Runs at print time, after this function has returned, so it holds copies of the label and the
  // field name. With label "Total" and a field value "Norte" it prints "Total Norte".
  lf.beforePrint = [label, field](report::PrintContext& c) {
    c["lbltotal_localidad"].text = label + " " + c.AsString(field);
  };
}

}  // namespace balemo::reports
