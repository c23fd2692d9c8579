/*
 * Prints a two-level classification as a grouped list, with one form class and one layout serving
 * both lines and brands. A ClassificationKind supplies the texts, tables and column prefixes, from
 * which the form builds its filter, its SQL and its report. Pressing the button rebuilds and opens
 * the query, stops if it is empty, lays out a new report and hands it to the main module as PDF.
 * The statement and the layout build their column names from the same prefixes, so they have to
 * change together.
 */
#include "reports/stock/ureportedelineas.h"

#include "core/uunimainmodule.h"
#include "platform/report/columns.h"
#include "platform/ui/layout.h"
#include "reports/common/pageheader.h"
#include "reports/common/statement.h"

namespace balemo::reports {

namespace {

constexpr double kLevelsMargin = 6.35;
// Letter is 215.9 mm wide; less 6.35 on each side, 203.2 remains for the header, the columns and
// the rule.
constexpr double kLevelsPageWidth = 215.9 - 2 * kLevelsMargin;
constexpr double kLevelsStatusWidth = 25;

// Builds a qualified column from an alias that is also the prefix: "lin" and "codigo" give
// lin.lin_codigo.
std::string LevelColumn(const std::string& alias, const char* column) {
  return alias + "." + alias + "_" + column;
}

}  // namespace

// The form keeps a reference to its kind and not a copy, so a kind has to outlive every form made
// from it, as this namespace constant does.
const ClassificationKind kLinesReport{.form = "freportedelineas",
                                      .caption = "Reporte de lineas",
                                      .filterCaption = "Linea",
                                      .combo = "dbllinea",
                                      .list = &core::TUniMainModule::qrylineas,
                                      .keyField = "LIN_CODIGO",
                                      .listField = "LIN_DESCRIPCION",
                                      .upperTable = "lineas",
                                      .upper = "lin",
                                      .lowerTable = "sublineas",
                                      .lower = "sbl",
                                      .titulo = "Reporte de lineas",
                                      .heading = "LINEA",
                                      .headingDescripcion = "DESCRIPCION DE LA LINEA"};

const ClassificationKind kBrandsReport{.form = "freportedemarcas",
                                       .caption = "Reporte de marcas",
                                       .filterCaption = "Marca",
                                       .combo = "dblmarca",
                                       .list = &core::TUniMainModule::qrymarcas,
                                       .keyField = "MAR_CODIGO",
                                       .listField = "MAR_DESCRIPCION",
                                       .upperTable = "marcas",
                                       .upper = "mar",
                                       .lowerTable = "modelos",
                                       .lower = "mod",
                                       .titulo = "Reporte de marcas",
                                       .heading = "MARCA",
                                       .headingDescripcion = "DESCRIPCION DE LA MARCA"};

void LayoutClassification(report::Report& r, const ClassificationKind& kind, bool detallado) {
  const std::string upper = kind.upper, lower = kind.lower;
  r.page = report::PageSetup::Letter();
  r.page.SetMargins(kLevelsMargin);
  r.name = kind.titulo;
  const double top =
      AddPageHeader(r, {.titulo = r.name, .filtro = "", .campoCompania = "cia_descripcion", .hora = true},
                    kLevelsPageWidth);
  // A lower level prints in its upper level's columns, under it.
  const report::Columns list({{.field = upper + "_codigo", .title = kind.heading, .width = 30},
                              {.field = upper + "_descripcion", .title = kind.headingDescripcion},
                              {.field = upper + "_estado",
                               .title = "STATUS",
                               .width = kLevelsStatusWidth,
                               .align = report::Align::Center}},
                             kLevelsPageWidth);
  auto& ph = r.pageHeader;
  // Both offsets count from the bottom of the shared page header: the titles start 1 below it and
  // the rule runs 7 below it, so they move along if that header grows.
  list.AddTitles(ph, top + 1);
  ph.AddLine(0, top + 7, kLevelsPageWidth);

  // A new group starts when the upper code changes from one row to the next, so the rows must
  // arrive sorted by it. The statement's order by sees to that; unsorted rows would head the same
  // line several times.
  auto& grupo = r.AddGroup(upper + "_codigo");
  grupo.name = upper;
  grupo.reprintHeader = false;
  list.AddValues(grupo.header, 1);
  // Only elements already in the header turn bold, so this loop has to follow AddValues.
  for (auto& e : grupo.header.elements) e->Bold();

  auto& d = r.detail;
  // The summary format reads the same joined rows and merely hides the detail band; the group
  // headers still print once per upper level.
  d.visible = detallado;
  // The first name picks the column and the second the field printed in it: for lines, sbl_codigo
  // goes under the lin_codigo heading, and likewise the description and status.
  for (const char* column : {"_codigo", "_descripcion", "_estado"})
    list.AddField(d, upper + column, lower + column, 0);

  list.AddLabelAcross(r.summary, upper + "_codigo", upper + "_descripcion", "Fin del reporte", 4).Bold();
}

Tfreportedelineas& freportedelineas() { return ui::GetFormInstance<Tfreportedelineas>(); }
Tfreportedemarcas& freportedemarcas() { return ui::GetFormInstance<Tfreportedemarcas>(); }

// kind_ is declared ahead of the controls in the class because the label and the combo read it in
// their own initializers; members are built in declaration order, so moving it below them would
// make them use an unbound reference. For the same reason qryreporte stands before rows_, which is
// built on it.
TClassificationReport::TClassificationReport(const ClassificationKind& kind)
    : ReportForm(kind.form), kind_(kind), qryreporte(&core::UniMainModule().dbConnection), rows_(qryreporte) {
  core::TUniMainModule& m = core::UniMainModule();
  SetCaption(kind.caption);
  SetClientSize(460, 170);
  pnlfiltro.SetAlign(ui::Align::Client);
  // kind.list is a pointer to member, so the same line picks the lines query or the brands query
  // out of this session's main module.
  filtro.SetList(&(m.*kind.list), kind.keyField, kind.listField);
  rgFormato.SetItems({"Resumido", "Detallado"});
  rgFormato.SetColumns(2);
  // Starts on "Resumido". The position of the items matters: the print handler takes index 1 as
  // "Detallado".
  rgFormato.SetItemIndex(0);
  ui::Layout rows({.labelWidth = 80, .controlWidth = 340});
  rows.Row(lblfiltro, filtro).Row(rgFormato, 240, 56);
  pnlbotones.SetAlign(ui::Align::Bottom);
  pnlbotones.SetHeight(46);
  UniButton1.SetBounds(10, 6, 150, 32);
  OnCreate = ui::Bind(this, &TClassificationReport::UniFormCreate);
  UniButton1.OnClick = ui::Bind(this, &TClassificationReport::UniButton1Click);
  CloseOnExit({&qryreporte});
}

void TClassificationReport::UniFormCreate() {
  core::TUniMainModule& m = core::UniMainModule();
  // Opens the session query that the filter combo lists, as the form is created.
  m.Openquery(m.*kind_.list);
}

// Both levels are matched on company as well as code, so equal codes in two companies do not mix.
// The lower table holds its parent's code under the parent's prefix: for lines the join reads
// sbl.cia_codigo = lin.cia_codigo and sbl.lin_codigo = lin.lin_codigo. The "where 1=1" gives the
// scope and filter conditions a clause to attach to, however many of them apply.
void TClassificationReport::PrepareStatement() {
  const std::string upper = kind_.upper, lower = kind_.lower;
  Statement s(qryreporte);
  s.Line("select " + LevelColumn(upper, "codigo") + "," + LevelColumn(upper, "descripcion") + "," +
         LevelColumn(upper, "estado") + ",")
      .Line(LevelColumn(lower, "descripcion") + "," + LevelColumn(lower, "codigo") + "," +
            LevelColumn(lower, "estado") + ",")
      .Line("cia.cia_descripcion,cia.cia_codigo")
      .Line("from " + std::string(kind_.upperTable) + " " + upper)
      .Line("inner join " + std::string(kind_.lowerTable) + " " + lower + " on " + lower +
            ".cia_codigo = " + upper + ".cia_codigo and")
      .Line("  " + lower + "." + upper + "_codigo = " + LevelColumn(upper, "codigo"))
      .Line("inner join companias cia on cia.cia_codigo = " + upper + ".cia_codigo")
      .Line("where 1=1")
      .Scope(ScopePolicy::SessionCompany, {}, {.cia = "cia.cia_codigo", .div = "", .loc = "", .alm = ""})
      .Equals(LevelColumn(upper, "codigo"), filtro.KeyValue())
      .Line("order by " + upper + ".cia_codigo," + LevelColumn(upper, "codigo") + "," +
            LevelColumn(lower, "codigo"));
}

void TClassificationReport::UniButton1Click() {
  PrepareStatement();
  qryreporte.Open();
  // An empty result ends the handler here, before ppReport1 is replaced, so the report of the last
  // successful print stays in place.
  StopWhenEmpty(qryreporte, EmptyResult::Silent);
  ppReport1 = std::make_unique<report::Report>();
  LayoutClassification(*ppReport1, kind_, rgFormato.ItemIndex() == 1);
  ppReport1->SetData(&rows_);
  core::UniMainModule().imprimirPDF(*ppReport1, false);
}

}  // namespace balemo::reports
