/*
 * Runs the accounting statement over a date range, shows its result rows in a grid and prints
 * them. Compute sets the captions, then has the engine replace the user's rows in
 * bi_reporte_contable; Display reads them back through qrydatos, and the print button lays out a
 * report over that same query. The panels filled by showheader are shared state: the print takes
 * its place and year titles from them, so Compute has to come first. Grid and print apply the same
 * tests for bold lines and hidden figures in separate code, so a change to one belongs in the
 * other.
 */
#include "reports/accounting/ureportescontables.h"

#include "core/uunimainmodule.h"
#include "platform/report/columns.h"
#include "platform/util/parse.h"

namespace balemo::reports::accounting {

namespace {

constexpr double kMargin = 6.35;
// Printable width of a Letter sheet in millimetres: 215.9 less two margins of 6.35 leaves 203.2.
constexpr double kPageWidth = 215.9 - 2 * kMargin;

// The years' titles follow the range run (showheader).
constexpr ReportColumn kColumns[] = {
    {"RCD_DESCRIPCION", "Descripción", 420, Mask::None},
    {"ANO_ACTUAL", "Año actual", 150, Mask::Amount},
    {"ANO_ANTERIOR", "Año anterior", 150, Mask::Amount},
    {"PORCIENTO", "Variación%", 110, Mask::Amount},
};

bool Bold(const std::string& negrita) { return util::Trim(negrita) == "S"; }

}  // namespace

// The column is an index into kColumns, so 0 is the description and 3 the variation; reordering
// that table means changing the tests here.
ui::CellStyle StatementCellStyle(const ui::GridRow& row, int column) {
  ui::CellStyle s;
  if (Bold(row["rcd_indicador_negrita"].AsString())) {
    s.bold = true;
    s.fontSize = 10;
  }
  if (column == 0) return s;
  // A heading line, and a line whose formula was rejected, show no figures.
  if (util::IsBlank(row["rcd_formula"].AsString()) || row["ano_actual"].IsNull()) s.blank = true;
  if (column == 3 && row["porciento"].AsFloat() < 0) s.color = "#ff0000";
  return s;
}

void LayoutAccountingStatement(report::Report& r, const StatementHeading& heading) {
  r.page = report::PageSetup::Letter();
  r.page.SetMargins(kMargin);
  // Saved under the statement's own name ("Estado de resultados").
  r.name = heading.reporte.empty() ? "Reportes preconfigurados" : heading.reporte;
  auto& h = r.pageHeader;
  double top = 0;
  for (const auto& [name, text] : {std::pair{"lblCompania", heading.compania},
                                   {"lblreporte", heading.reporte},
                                   {"lblfecha", heading.fecha}}) {
    auto& e = h.AddLabel(text, 0, top, kPageWidth, 7).Name(name).Size(14).Wrap();
    // The headings start at 0, 7 and 14, so the first two are bold and the dates are not. They end
    // at 21, which clears the column titles at 23.
    e.Bold(top < 14);
    top += 7;
  }
  const auto figure = [](const char* field, std::string title, const char* mask, report::Align align,
                         double width) {
    // The element name is the field in capitals, because beforePrint finds the elements by those
    // names.
    return report::Column{.field = field,
                          .title = std::move(title),
                          .width = width,
                          .mask = mask,
                          .align = align,
                          .name = util::Upper(field)};
  };
  // The figures take 35 + 35 + 33 = 103 of the 203.2, which leaves 100.2 for the description.
  report::Columns list({{.field = "rcd_descripcion", .title = "Descripción", .name = "RCD_DESCRIPCION"},
                        figure("ano_actual", heading.actual, "#,0", report::Align::Right, 35),
                        figure("ano_anterior", heading.anterior, "#,0", report::Align::Right, 35),
                        figure("porciento", "Variación %", "#,0.00", report::Align::Center, 33)},
                       kPageWidth);
  list.fontSize = 12;
  list.AddTitles(h, 23, 7);
  h.AddLine(0, 31, kPageWidth);

  auto& d = r.detail;
  d.autoHeight = true;
  list.AddValues(d, 0);
  d.beforePrint = [](report::PrintContext& p) {
    const bool bold = Bold(p.AsString("rcd_indicador_negrita"));
    // A null ano_actual is how the engine stores a rejected formula; a formula that works out to
    // zero still prints its 0.
    const bool figures = !util::IsBlank(p.AsString("rcd_formula")) && !p.Field("ano_actual").IsNull();
    for (const char* name : {"RCD_DESCRIPCION", "ANO_ACTUAL", "ANO_ANTERIOR", "PORCIENTO"})
      p[name].Bold(bold);
    for (const char* name : {"ANO_ACTUAL", "ANO_ANTERIOR", "PORCIENTO"}) p[name].visible = figures;
  };
}

Tfreportescontables& freportescontables() { return ui::GetFormInstance<Tfreportescontables>(); }

Tfreportescontables::Tfreportescontables()
    : TAccountingForm("freportescontables", "auxiliar", kRangeWorkTable), rows_(qrydatos) {
  PlaceFilters();
  pnlencabezado.SetAlign(ui::Align::Top);
  pnlencabezado.SetHeight(28);
  // The statement, the place and the month on the first row; the years'
  // and the variation's titles over their columns on the second.
  const struct {
    ui::Panel& panel;
    // The lefts of the year and variation panels add up the widths in kColumns: 420, then 420 +
    // 150 = 570, then 570 + 150 = 720.
    int left, top, width;
  } heading[] = {{pnlreporte, 0, 0, 500},   {pnlcia, 500, 0, 300},      {pnlmes, 800, 0, 180},
                 {pnlactual, 420, 28, 150}, {pnlanterior, 570, 28, 150}, {pnlvariacion, 720, 28, 110}};
  for (const auto& h : heading) {
    h.panel.SetBounds(h.left, h.top, h.width, 26);
    h.panel.SetFontBold(true);
  }
  pnlvariacion.SetCaption("Variación%");
  // The grid's own titles name the figures, over their columns; the
  // panels keep the years' captions for the print.
  for (ui::Panel* p : {&pnlactual, &pnlanterior, &pnlvariacion}) p->SetVisible(false);
  dbgrid.SetAlign(ui::Align::Client);
  dbgrid.SetPageSize(100);
  // Each row's fecha is the end date of the run, so mesenletra belongs to that date. The inner
  // join means a date absent from calendario gives no rows.
  qrydatos.SQL.SetText(R"sql(select bi.*, c.mesenletra
  from bi_reporte_contable bi
 inner join calendario c on c.fecha = bi.fecha
 where bi.usr_codigo = :usr_codigo
   and bi.rc_codigo = :rc_codigo
 order by rcd_orden)sql");
  dbgrid.SetDataSource(&qrydatos);
  AddColumns(dbgrid, kColumns);
  for (int k = 0; k < 4; ++k)
    dbgrid.Column(kColumns[k].field)->Style = [k](const ui::GridRow& row) {
      // k is captured by value because the style runs after the loop has ended.
      return StatementCellStyle(row, k);
    };
  framesendto.SetTop(3);
  framesendto.SetLeft(552);
  framesendto.Hide();
  btnprint.OnClick = ui::Bind(this, &Tfreportescontables::btnprintClick);
}

// The returned log is empty when every formula gave a value for both ranges.
RunLog Tfreportescontables::Compute(const StatementChoice& choice) {
  showheader();
  return ComputeRangeStatement(core::UniMainModule().dbConnection, work, {choice, Desde(), Hasta()});
}

void Tfreportescontables::showheader() {
  pnlreporte.SetCaption(dblreporte.Text());
  // A blank division means the whole company, so the company's name is shown instead.
  pnlcia.SetCaption(util::IsBlank(dbldivision.KeyValue()) ? dblcompania.Text() : dbldivision.Text());
  // The start date alone names the years: November 2023 to February 2024 is titled 2023 and 2022.
  const int ano = Desde().Year();
  pnlactual.SetCaption("Año " + std::to_string(ano));
  pnlanterior.SetCaption("Año " + std::to_string(ano - 1));
  dbgrid.SetColumnTitle("ANO_ACTUAL", pnlactual.Caption());
  dbgrid.SetColumnTitle("ANO_ANTERIOR", pnlanterior.Caption());
}

void Tfreportescontables::Display() {
  OpenDatos();
  // One run writes a single date, so the first row's month stands for all of them.
  pnlmes.SetCaption(qrydatos.IsEmpty() ? std::string() : qrydatos.FieldByName("mesenletra").AsString());
}

void Tfreportescontables::btnprintClick() {
  if (!qrydatos.Active() || qrydatos.IsEmpty()) ui::Abort();
  // The form owns the report because framesendto keeps only a raw pointer to it after this handler
  // returns.
  ppReport1 = std::make_unique<report::Report>();
  LayoutAccountingStatement(*ppReport1,
                            {.compania = pnlcia.Caption(),
                             .reporte = dblreporte.Text(),
                             .fecha = "Desde el " + dtpinicio.Text() + " hasta el " + dtpfin.Text(),
                             .actual = pnlactual.Caption(),
                             .anterior = pnlanterior.Caption()});
  ppReport1->SetData(&rows_);
  framesendto.aenviarlog = false;
  framesendto.aReporte = ppReport1.get();
  framesendto.Show();
}

}  // namespace balemo::reports::accounting
