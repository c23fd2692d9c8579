#pragma once
// What the report forms share besides their statement: the empty-result
// rule, the display masks of amount and cost columns, the export of a grid as
// shown, the print-selection panel of the forms with several grids, the main
// menu's panel opened again on close, and a small form base that closes its
// queries when it closes.
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace balemo::db {
class Query;
}

namespace balemo::reports {

// What a run does when its query has no row.
enum class EmptyResult {
  Message,  // the text of "no hay registros" in an information box, then a silent stop
  Silent,   // a silent stop
  Ignore,   // goes on with no rows
};
// Stops the handler (ui::EAbort) when q has no row, as `how` says; returns
// when it has rows.
void StopWhenEmpty(db::Query& q, EmptyResult how = EmptyResult::Message);

// A grid column of a report form. Amount columns take the session's amount
// mask, cost columns (costs, gross profit, cost totals) its cost mask, which
// is "*" for a user who may not see costs. A null shows empty.
enum class Mask { None, Amount, Cost };
struct ReportColumn {
  const char* field;
  const char* title;
  int width = 100;
  Mask mask = Mask::None;
};
// Adds the columns to the grid with their masks.
void AddColumns(ui::DBGrid& grid, std::span<const ReportColumn> columns);
// Exports the query's rows as those columns show them to a spreadsheet the
// browser saves as fileName + ".xlsx", the title above them; hidden costs
// go as "*", never as the figure.
void ExportGrid(db::Query& q, std::span<const ReportColumn> columns, const std::string& fileName,
                const std::string& title);
// The same under a heading of several lines (a title, then the filters).
void ExportGrid(db::Query& q, std::span<const ReportColumn> columns, const std::string& fileName,
                const std::vector<std::string>& headingLines);

// Shows a date in a date picker (the server's date at start).
void ShowDate(ui::DateEdit& e, const DateTime& d);

// Opens the main menu's panel again (the menu collapses it for some forms).
void ExpandMenuPanel();

// The print-selection panel: "Que desea imprimir?", one check box per grid in
// the order the member exports them, "Aceptar" and "Cerrar". Hidden at start.
class PrintPanel : public ui::Panel {
 public:
  PrintPanel(ui::Control* parent, std::string name = "pnlprint");

  // A grid to offer, with its start state and what exports it.
  ui::CheckBox& AddChoice(const std::string& name, const std::string& caption, bool checked,
                          std::function<void()> exportIt);
  // The query whose rows the grids show: "Aceptar" stops silently while it has
  // none, and leaves the panel open.
  void SetData(db::Query* q) { data_ = q; }
  // Or the grouped result they read.
  void SetData(const ui::GroupedSource* g) { grouped_ = g; }

  ui::Label lbltitulo{this, "lbltitulo", "Que desea imprimir?"};
  ui::Button btnaceptar{this, "btnaceptar", "Aceptar"};
  ui::Button btncerrar{this, "btncerrar", "Cerrar"};

  void btnaceptarClick();
  void btncerrarClick();

 private:
  struct Choice {
    std::unique_ptr<ui::CheckBox> check;
    std::function<void()> exportIt;
  };
  std::vector<Choice> choices_;
  db::Query* data_ = nullptr;
  const ui::GroupedSource* grouped_ = nullptr;
};

// A report form: closing it closes the queries it lists and, when asked,
// opens the menu's panel again.
class ReportForm : public ui::Form {
 public:
  explicit ReportForm(std::string name);

 protected:
  // The member's own close steps, before the queries close.
  virtual void Closing() {}
  void CloseOnExit(std::initializer_list<db::Query*> queries);
  void ExpandMenuOnExit() { expandMenu_ = true; }

 private:
  std::vector<db::Query*> queries_;
  bool expandMenu_ = false;
};

}  // namespace balemo::reports
