/*
 * Shows figures in pivot grids by calendar interval, optionally beside those of the year before. A
 * search checks the dates and sets the grids' columns, rebuilds the user's work table if it is
 * due, then reads it grouped once for all the grids. The order matters: the table's indexes are
 * made from the data fields that showheader has just set. The dates and the previous-year box
 * shape the table and mark it for rebuilding, while the company is applied when it is read.
 */
#include "reports/statistics/comparativeform.h"

#include "core/daterange.h"
#include "core/gridexport.h"
#include "core/uunimainmodule.h"
#include "platform/db/dialect.h"
#include "platform/ui/layout.h"
#include "reports/common/statement.h"

namespace balemo::reports {

// The combo box is filled from these rows, so its item index is also the row's index here. The
// third value is the field that sorts the columns: by their names, "abril" would come before
// "enero". The last one asks for a grand total even within a single month.
const Intervalo kIntervalos[6] = {
    {"Semestre", "semestreenletra", "semestre", false},
    {"Trimestre", "trimestreenletra", "trimestre", false},
    {"Mes", "mesenletra", "mes", false},
    {"Semana", "semanaenletra", "semana", true},
    {"Dia de la semana", "diadelasemanaletra", "diadelasemana", true},
    {"Dia del mes", "dia", "", true},
};
// The position of "Mes" in the table above, used as the starting choice and the fallback; it must
// follow any change in the order of the rows.
constexpr int kMes = 2;

// Ends in a comma because FactSelect appends the figures directly. The half-year's name is left
// out since YearFigures supplies it, and a select made from both must not name it twice.
const char* const TComparativeForm::kCalendarColumns =
    "c.ano,c.mes,c.dia,c.semana,c.diadelasemana,c.trimestre,c.semestre,\n"
    "c.diadelasemanaletra,c.mesenletra,c.semanaenletra,c.trimestreenletra,\n";

ComparativeGrid SharedGrid(Dimension dimension, std::string_view figures, bool checked) {
  // By Dimension; each export title after the member's figures. Built on
  // first use: the members' tables are built from it as the program starts.
  static const ComparativeGrid kSharedGrids[] = {
      {.name = "ptCIA", .title = "COMPANIA", .rowField = "cia_descripcion", .rowHeader = "COMPAÑIA",
       .check = "cbcia", .checkCaption = "Compañías", .exportTitle = " POR COMPAÑIAS"},
      {.name = "ptLOC", .title = "SUCURSAL", .rowField = "div_descripcion", .rowHeader = "SUCURSAL",
       .check = "cbsuc", .checkCaption = "Sucursales", .exportTitle = " POR SUCURSALES"},
      {.name = "ptVEN", .title = "VENDEDOR", .rowField = "ven_nombre", .rowHeader = "VENDEDOR", .check = "cbven",
       .checkCaption = "Vendedores", .exportTitle = " POR VENDEDORES", .columnSubtotals = true},
      {.name = "ptTDO", .title = "TIPO DE DOCUMENTO", .rowField = "tdo_descripcion", .rowHeader = "TIPO DOCUMENTO",
       .order = ui::PivotOrder::Descending, .check = "cbtdo", .checkCaption = "Documentos",
       .exportTitle = " POR TIPOS DE DOCUMENTOS"},
  };
  // The table is indexed by the enum's value, so its rows must keep the order of Dimension. The
  // row is copied, so the changes below stay with the caller.
  ComparativeGrid grid = kSharedGrids[static_cast<int>(dimension)];
  grid.checked = checked;
  // Figures of "VENTAS" and the stored " POR VENDEDORES" give "VENTAS POR VENDEDORES"; the stored
  // title brings the space.
  grid.exportTitle.insert(0, figures);
  return grid;
}

// The pieces are joined as they are: r.dimensions and r.further must end in a space or line break,
// and r.where must begin with one. The inner joins drop a row whose date is not in the calendar or
// whose location, division or company is not found.
std::string TComparativeForm::FactSelect(const FactRows& r, const std::string& range) {
  return std::string("select f.*,l.div_codigo,\n") + kCalendarColumns + r.figures + r.names + "\nfrom " + r.view +
         " f inner join calendario c on c.fecha = f.fecha\n" + r.dimensions +
         "inner join bi_localidades l on f.loc_codigo = l.loc_codigo\n"
         "inner join bi_divisiones d on l.div_codigo = d.div_codigo\n"
         "inner join companias cia on f.cia_codigo = cia.cia_codigo\n" +
         r.further + "where f.fecha between " + range + r.where;
}

// Both halves of the union give the same columns in the same order, with zero for the other year.
// An amount of 80 this year gives 80, 0, 80 and one of 100 last year gives 0, 100, -100; summed
// they read 80, 100 and a difference of -20.
std::string TComparativeForm::YearFigures(bool previous, const std::string& amount) {
  const std::string f = "f." + amount;
  return previous ? "c.semestreenletra,0 ano_actual," + f + " ano_anterior," + f + "*-1 diferencia,\n"
                  : "c.semestreenletra," + f + " ano_actual,0.00 ano_anterior," + f + " diferencia,\n";
}

TComparativeForm::TComparativeForm(std::string name, std::string caption, std::string_view prefix,
                                   std::vector<ComparativeGrid> grids, bool startOfMonth, bool more)
    : ReportForm(std::move(name)),
      more_(more),
      work(prefix, core::UniMainModule().gs_usuario),
      grids_(std::move(grids)),
      startOfMonth_(startOfMonth) {
  core::TUniMainModule& m = core::UniMainModule();
  qrydatos.SetConnection(&m.dbConnection);
  qrydivision.SetConnection(&m.dbConnection);
  SetCaption(std::move(caption));
  SetClientSize(1100, 640);

  std::vector<std::string> items;
  for (const Intervalo& i : kIntervalos) items.emplace_back(i.item);
  cbIntervalo.SetItems(std::move(items));
  UniButton1.SetIcon("search");
  UniButton6.SetIcon("add");
  UniButton5.SetIcon("close");
  UniButton6.SetVisible(more_);
  pnlmas.SetVisible(false);
  pnlmas.SetBorder(true);
  pnlmas.SetCssClass("over");  // the further choices are shown over the filter until closed
  UniButton6.OnClick = [this](ui::Control&) { pnlmas.Show(); };
  UniButton6.SetCssClass("opens-panel");
  UniButton5.OnClick = [this](ui::Control&) { pnlmas.Hide(); };
  dbldivision.SetList(&qrydivision, "div_codigo", "div_descripcion");

  pnlfiltro.SetAlign(ui::Align::Top);
  pcgrids.SetAlign(ui::Align::Client);
  // Goes through the member, not the moved parameter, because the export choices keep a reference
  // to each description. grids_ must therefore not be resized or replaced afterwards.
  for (const ComparativeGrid& desc : grids_) {
    tabs_.push_back(std::make_unique<ui::TabSheet>(&pcgrids, std::string("ts") + desc.name, desc.title));
    auto g = std::make_unique<ui::PivotGrid>(tabs_.back().get(), desc.name);
    g->SetAlign(ui::Align::Client);
    g->SetTitle(desc.title);
    g->SetDataSource(&grouped);
    g->Rows().levels = {
        {.field = desc.rowField, .header = desc.rowHeader, .orderField = "", .order = desc.order}};
    g->Columns().levels = {{.field = "mesenletra", .header = "Almacen", .orderField = "mes"}};
    g->Columns().subtotals = desc.columnSubtotals ? ui::TotalsPosition::Last : ui::TotalsPosition::None;
    // This first data field stays for the life of the grid; DataFields renames it and adds the
    // others after it.
    g->AddDataField("ano_actual", "");
    // pivots_ and grids_ share their index, which showheader and the index columns rely on.
    pivots_.push_back(std::move(g));
    pnlprint.AddChoice(desc.check, desc.checkCaption, desc.checked, [this, &desc] { Exportar(desc); });
  }
  pnlprint.SetData(&grouped);
  pnlprint.SetBounds(420, 70, pnlprint.Width(), pnlprint.Height());
  UniButton2.OnClick = [this](ui::Control&) { pnlprint.Show(); };
  UniButton2.SetCssClass("opens-panel");
  CloseOnExit({&qrydivision, &qrydatos, &dblcompania.qrycompanias()});
  ExpandMenuOnExit();

  OnCreate = [this](ui::Control&) {
    core::TUniMainModule& m = core::UniMainModule();
    const DateTime hoy = m.ServerToday();
    dtpfin.SetDate(hoy.Year(), hoy.Month(), hoy.Day());
    // On 17 May the period starts as 1 to 17 May, or as 17 May alone when startOfMonth_ is false.
    dtpinicio.SetDate(hoy.Year(), hoy.Month(), startOfMonth_ ? 1 : hoy.Day());
    cbIntervalo.SetItemIndex(kMes);
    dblcompania.Open();
    UniFormCreate();
  };
  UniButton1.OnClick = ui::Bind(this, &TComparativeForm::UniButton1Click);
  dtpinicio.OnChange = ui::Bind(this, &TComparativeForm::MarkRebuild);
  dtpfin.OnChange = ui::Bind(this, &TComparativeForm::MarkRebuild);
  cbanoanterior.OnChange = ui::Bind(this, &TComparativeForm::MarkRebuild);
  dblcompania.OnChange = [this](ui::Control&) { dblcompaniaChange(); };
}

TComparativeForm::~TComparativeForm() = default;

// With more_ set, the interval box is not placed here, so the caller has to place it among its own
// choices.
void TComparativeForm::PlaceFilters(std::initializer_list<ui::Layout::Field> choices) {
  ui::Layout rows({.labelHeight = 18, .labelGap = 2, .rowHeight = 26});
  if (more_)
    rows.Fields({{dtpinicio, 110}, {dtpfin, 110}});
  else
    rows.Fields({{dtpinicio, 110}, {dtpfin, 110}, {cbIntervalo, 150}});
  rows.Beside(cbanoanterior, ui::CaptionWidth(cbanoanterior.Caption()) + 30, 24);
  rows.Beside(UniButton1, 40, 28);
  rows.Beside(UniButton2, 70, 28);
  if (more_) rows.Beside(UniButton6, 40, 28);
  if (choices.size() > 0) rows.Fields(choices);
  pnlfiltro.SetHeight(rows.Top() + 4);
}

void TComparativeForm::PlaceMore(std::initializer_list<ui::Layout::Field> choices) {
  ui::Layout rows({.labelHeight = 18, .labelGap = 2, .rowHeight = 26});
  rows.Fields(choices);
  rows.Beside(UniButton5, 40, 28);
  pnlmas.SetBounds(136, 3, rows.Right() + 10, rows.Top() + 6);
}

ui::PivotGrid& TComparativeForm::Grid(const std::string& name) {
  for (auto& g : pivots_)
    if (g->Name() == name) return *g;
  throw std::logic_error("No grid " + name);
}

void TComparativeForm::UniFormCreate() { OpenCompanyLists(); }

void TComparativeForm::MarkRebuild() { work.MarkChanged(); }

void TComparativeForm::opendivisiones() {
  OpenCompanyList(dbldivision, qrydivision, "bi_divisiones", "div_descripcion");
}

void TComparativeForm::OpenCompanyList(ui::DBLookupComboBox& box, db::Query& q, std::string_view view,
                                       std::string_view order) {
  OpenDimension(box, q, view, {.cia = dblcompania.KeyValue()}, order);
}

void TComparativeForm::dblcompaniaChange() { OpenCompanyLists(); }

// Runs at creation and whenever the company changes, so the divisions and the lists added by
// derived forms always follow the same company.
void TComparativeForm::OpenCompanyLists() {
  opendivisiones();
  for (const auto& open : companyLists_) open();
}

void TComparativeForm::UniButton1Click() {
  // The calendar starts in year 1: that year has no previous one to compare.
  if (cbanoanterior.Visible() && cbanoanterior.Checked())
    for (ui::DateEdit* box : {&dtpinicio, &dtpfin})
      core::CheckHasYearBefore(
          *box, "El año 1 no tiene año anterior: indique fechas desde el año 2 o quite «Año anterior»");
  // A local object, so it stays in force through both the rebuild and the grouped read.
  const db::MappedReads mapped(core::UniMainModule().dbConnection);
  showheader();
  createtable();
  openquery();
}

void TComparativeForm::showheader() {
  const auto ini = dtpinicio.Date(), fin = dtpfin.Date();
  if (!ini || !fin) ui::Abort();
  // The columns are the calendar's intervals of one year, compared with the
  // year before: a range of a year or more would sum two years' sales in
  // one column and count them again as the previous year's.
  core::CheckDateRange(dtpinicio, dtpfin);
  core::CheckRangeUnderAYear(dtpinicio, dtpfin);
  // Within one month, say 3 to 20 May, a half-year, quarter or month interval gives a single
  // column, and a total would only repeat it. Weeks and days can give several, so their grandTotal
  // flag turns the total on.
  aGrandTotal = ini->m != fin->m;
  const int idx = cbIntervalo.ItemIndex();
  const Intervalo& iv = idx >= 0 && idx < 6 ? kIntervalos[idx] : kIntervalos[kMes];
  if (idx >= 0 && iv.grandTotal) aGrandTotal = true;
  const std::string year = std::to_string(ini->y), previousYear = std::to_string(ini->y - 1);
  for (size_t i = 0; i < pivots_.size(); ++i) {
    ui::PivotGrid& g = *pivots_[i];
    g.Columns().levels = {{.field = iv.field, .header = "Almacen", .orderField = iv.orderField}};
    g.Columns().grandTotals = aGrandTotal ? ui::TotalsPosition::Last : ui::TotalsPosition::None;
    // The figures' headers carry the year, which the intervals above do not.
    g.SetDataHeadersAlways(true);
    DataFields(g, grids_[i], year, previousYear, cbanoanterior.Checked());
  }
}

void TComparativeForm::DataFields(ui::PivotGrid& g, const ComparativeGrid&, const std::string& year,
                                  const std::string& previousYear, bool anterior) {
  // Drops the fields that an earlier search added, so repeated searches do not add the previous
  // year and the difference again.
  g.KeepDataFields(1);
  g.DataFields()[0].header = year;
  if (!anterior) return;
  g.AddDataField("ano_anterior", previousYear);
  g.AddDataField("diferencia", "Diferencia");
}

void TComparativeForm::createtable() {
  // When nothing that shapes the table has changed, the existing one is read again with the new
  // filters.
  if (!work.RebuildDue()) return;
  core::TUniMainModule& m = core::UniMainModule();
  // The query may still be open on the table about to be replaced, so it is closed first.
  qrydatos.Close();
  work.Rebuild(m.dbConnection, [&](const std::string& createAs) {
    // Every grid groups on the table's text columns: they hold plain text,
    // as a case-insensitive hash would fold each value of each row again
    // for every grouping.
    db::CreatePlainWorkTable(m.dbConnection, createAs, aTable(), [&](db::Query& q) { WorkTableSelect(q); });
    // Each grid groups the table by its row field and the month over the
    // user's companies: an index holding just those columns and the grid's
    // figures lets the grouped read take the table in that order, with no
    // sort of the whole table on every run.
    for (size_t i = 0; i < pivots_.size(); ++i) {
      const std::string columns = IndexColumns(i);
      if (columns.empty()) continue;
      db::IndexForGroupedReads(m.dbConnection, IndexName(i), aTable(), columns);
    }
  });
}

// For salespersons compared with the previous year this gives
// "ven_nombre,mesenletra,mes,cia_codigo,ano_actual,ano_anterior,diferencia". The figures come from
// the grid's present data fields, so showheader must have run.
std::string TComparativeForm::IndexColumns(size_t grid) const {
  std::string columns = std::string(grids_[grid].rowField) + ",mesenletra,mes,cia_codigo";
  for (const ui::PivotDataField& fd : pivots_[grid]->DataFields()) columns += "," + fd.field;
  return columns;
}

void TComparativeForm::WorkTableSelect(db::Query& q) {
  // Neither date can be blank here: showheader has already aborted the search if one is missing.
  const DateTime d = *dtpinicio.AsDateTime(), h = *dtpfin.AsDateTime();
  q.SQL.Add(YearSelect(false, ":dfecha and :hfecha"));
  q.ParamByName("dfecha").SetAsDateTime(d);
  q.ParamByName("hfecha").SetAsDateTime(h);
  if (!cbanoanterior.Checked()) return;
  // The same dates a year earlier, as the database's dateadd gives them: 29
  // February becomes 28 February; every row carries its document's key, so
  // the two years never merge.
  q.SQL.Add("union all");
  q.SQL.Add(YearSelect(true, ":dfechaa and :hfechaa"));
  // The second half has its own parameter names because both halves are one statement and need
  // different dates.
  q.ParamByName("dfechaa").SetAsDateTime(d.AddYears(-1));
  q.ParamByName("hfechaa").SetAsDateTime(h.AddYears(-1));
}

// The number starts at 1 and differs for each grid, so the indexes of one table do not share a
// name.
std::string TComparativeForm::IndexName(size_t grid) const {
  return WorkTableName("ix" + std::to_string(grid + 1) + "_", aTable());
}

void TComparativeForm::openquery() {
  Statement s(qrydatos);
  s.Line("select * from " + aTable());
  // Always true, so that each later filter can be added as a further "and" whether or not others
  // precede it.
  s.Line("where 1=1");
  ReadFilters(s);
  ScopeChoice chosen;
  chosen.cia = dblcompania.KeyValue();
  s.Scope(ScopePolicy::UserCompanies, chosen);
  ReadTail(s);
  // The database groups the rows once for every grid; each grid reads its
  // grouping from that one result.
  grouped.SetStatement(qrydatos);
  grouped.Open();
}

// Without a file name of its own, the grid's export title also names the file.
void TComparativeForm::Exportar(const ComparativeGrid& desc) {
  core::ExportToExcel(desc.fileName ? std::string(desc.fileName) : desc.exportTitle, {desc.exportTitle},
                      Grid(desc.name));
}

}  // namespace balemo::reports
