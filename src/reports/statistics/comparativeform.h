#pragma once
// The year-on-year comparatives: for a date range, the rows of a fact view
// joined to the calendar and the dimensions, kept in the user's work table,
// summed by the database into pivot grids with one column per calendar
// interval; with "Año anterior" the same range one year earlier and the
// difference. A run is showheader (data fields, columns, grand total),
// createtable (the work table rebuilt when a date or an inclusion box
// changed) and openquery (the read step over the work table with the
// filters). Each member states its fact view and added columns, its grids,
// its filters and its headers.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/pickers.h"
#include "platform/db/query.h"
#include "platform/ui/captioned.h"
#include "platform/ui/groupedsource.h"
#include "platform/ui/layout.h"
#include "platform/ui/pivotgrid.h"
#include "platform/ui/ui.h"
#include "reports/common/reportform.h"
#include "reports/common/worktable.h"

namespace balemo::reports {

class Statement;

// One pivot grid of a member and its print check box.
struct ComparativeGrid {
  const char* name;       // "ptCIA"
  const char* title;      // "COMPANIA"
  const char* rowField;   // "cia_descripcion"
  const char* rowHeader;  // "COMPAÑIA"
  ui::PivotOrder order = ui::PivotOrder::Ascending;
  const char* check = "";          // "cbcia"
  const char* checkCaption = "";   // "Compañías"
  bool checked = false;            // the check box's start state
  std::string exportTitle;         // "VENTAS POR COMPAÑIAS"
  const char* fileName = nullptr;  // the export's file name when not its title
  bool columnSubtotals = false;
};

// The grids of the dimensions most members break down by, exported under
// the member's figures ("VENTAS" gives "VENTAS POR SUCURSALES"), the print
// box starting checked or not as the member says.
enum class Dimension { Compania, Sucursal, Vendedor, TipoDocumento };
ComparativeGrid SharedGrid(Dimension dimension, std::string_view figures, bool checked);

// The intervals of cbIntervalo: the calendar column on the column axis, the
// column that orders it, and whether it forces the column grand total.
struct Intervalo {
  const char* item;
  const char* field;
  const char* orderField;
  bool grandTotal;
};
extern const Intervalo kIntervalos[6];

class TComparativeForm : public ReportForm {
 public:
  // prefix: of the work table ("tbl_ventas_"); startOfMonth: whether the
  // start date opens on the first day of the server date's month (else on
  // the server date itself); more: whether the branch, the interval and the
  // member's further choices wait in the extra panel pnlmas.
  TComparativeForm(std::string name, std::string caption, std::string_view prefix,
                   std::vector<ComparativeGrid> grids, bool startOfMonth, bool more = false);
  ~TComparativeForm() override;

 private:
  const bool more_;

 public:
  ui::Panel pnlfiltro{this, "pnlfiltro"};
  ui::Panel pnlmas{this, "pnlmas"};
  ui::Captioned<ui::DateEdit> dtpinicio{&pnlfiltro, "dtpinicio", "lblinicio", "Fecha inicio"};
  ui::Captioned<ui::DateEdit> dtpfin{&pnlfiltro, "dtpfin", "lblfin", "Fecha fin"};
  ui::CheckBox cbanoanterior{&pnlfiltro, "cbanoanterior", "Año anterior"};
  core::CompanyPicker dblcompania{&pnlfiltro};
  ui::Captioned<ui::DBLookupComboBox> dbldivision{MoreParent(), "dbldivision", "lbldivision", "Sucursal"};
  ui::Captioned<ui::ComboBox> cbIntervalo{MoreParent(), "cbIntervalo", "lblintervalo", "Intévalo"};
  ui::Button UniButton1{&pnlfiltro, "UniButton1"};
  ui::Button UniButton2{&pnlfiltro, "UniButton2", "Imprimir"};
  // Show and hide pnlmas, on the members that have it.
  ui::Button UniButton6{&pnlfiltro, "UniButton6"};
  ui::Button UniButton5{&pnlmas, "UniButton5"};
  ui::PageControl pcgrids{this, "pcgrids"};
  // One check box per grid, in the member's export order.
  PrintPanel pnlprint{this};

  // The read step's statement over the work table, never opened itself:
  // the grids read its rows as grouped once by the database.
  db::Query qrydatos;
  ui::GroupedSource grouped;
  db::Query qrydivision;

  // aTable and aSubirDatos.
  WorkTable work;
  const std::string& aTable() const { return work.Name(); }
  bool aSubirDatos() const { return work.RebuildDue(); }
  bool aGrandTotal = false;

  ui::PivotGrid& Grid(const std::string& name);
  const std::vector<ComparativeGrid>& Grids() const { return grids_; }

  // The run: showheader, createtable, openquery.
  void UniButton1Click();
  virtual void showheader();
  void createtable();
  void openquery();
  // A grid as shown to an ".xlsx" download under its export title.
  void Exportar(const ComparativeGrid& desc);

  // Opens the lists; the member's own lists after the branches.
  virtual void UniFormCreate();
  virtual void opendivisiones();
  // A date or an inclusion box changed: the next run rebuilds.
  void MarkRebuild();
  // The branches and the member's lists of the chosen company.
  virtual void dblcompaniaChange();

 protected:
  // Where the branch, the interval and the further choices stand.
  ui::Panel* MoreParent() { return more_ ? &pnlmas : &pnlfiltro; }
  // A member's list that follows the chosen company, opened as the form
  // opens and again whenever the company changes, after the branches.
  void FollowCompany(std::function<void()> open) { companyLists_.push_back(std::move(open)); }
  // The extra panel: its choices in a row and its close button.
  void PlaceMore(std::initializer_list<ui::Layout::Field> choices);
  // The filter panel: dates, interval, the previous-year box and the
  // buttons on the first row, the member's look-up choices on the second.
  void PlaceFilters(std::initializer_list<ui::Layout::Field> choices);
  // The select of one year, its range written as ":" + desde + " and :" +
  // hasta, with the current year's figures or (previous) the previous
  // year's and the negated difference.
  virtual std::string YearSelect(bool previous, const std::string& range) const = 0;
  // One year's rows of a fact view read as f: the row with its division,
  // the calendar's columns, the figures and the names; f meets the calendar
  // c, the member's dimensions, its location l with the division d and its
  // company cia, then the member's further dimensions; the range on f.fecha,
  // then the member's conditions.
  struct FactRows {
    const char* view;
    std::string figures;          // after the calendar columns, closed by ",\n"
    std::string names;            // the company's, location's, division's and the member's own
    const char* dimensions = "";  // joins before the place's, each closed by "\n"
    const char* further = "";     // joins after the place's, each closed by "\n"
    std::string where;            // after the range
  };
  static std::string FactSelect(const FactRows& rows, const std::string& range);
  // The semester and a year's figures of the fact's amount column: this
  // year's, or (previous) the previous year's with the difference negated.
  static std::string YearFigures(bool previous, const std::string& amount);
  // Completes the work table's statement q (its first line "create table
  // ... as") and binds it: by default this year's select over the chosen
  // dates and, with "Año anterior", the same dates a year earlier.
  virtual void WorkTableSelect(db::Query& q);
  // The columns of the index the build puts on the work table for a grid
  // (none when empty): by default its row field, the month and the
  // company, then its figures.
  virtual std::string IndexColumns(size_t grid) const;
  // The member's filters of the read step, before the company scope.
  virtual void ReadFilters(Statement& s) = 0;
  // The filters after the company scope and the ordering.
  virtual void ReadTail(Statement& s) { (void)s; }
  // The data fields of a grid once the interval is on its columns; by
  // default the current year headed with its year and, with the previous
  // year, that year's figure and "Diferencia".
  virtual void DataFields(ui::PivotGrid& g, const ComparativeGrid& desc, const std::string& year,
                          const std::string& previousYear, bool anterior);
  // Clears the choice and reopens its list q over a dimension view, the
  // chosen company's rows when one is chosen, else every row, ordered by
  // the given column.
  void OpenCompanyList(ui::DBLookupComboBox& box, db::Query& q, std::string_view view,
                       std::string_view order);
  // The calendar columns each work table takes.
  static const char* const kCalendarColumns;

 private:
  // The branches, then the member's lists that follow the company.
  void OpenCompanyLists();
  // The name of a grid's index on the work table.
  std::string IndexName(size_t grid) const;

  std::vector<ComparativeGrid> grids_;
  std::vector<std::unique_ptr<ui::TabSheet>> tabs_;
  std::vector<std::unique_ptr<ui::PivotGrid>> pivots_;
  std::vector<std::unique_ptr<ui::CheckBox>> checks_;
  std::vector<std::function<void()>> companyLists_;
  bool startOfMonth_;
};

}  // namespace balemo::reports
