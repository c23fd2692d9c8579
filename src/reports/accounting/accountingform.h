#pragma once
// What the two accounting statement forms share: the filters (dates,
// company, division, statement of the form's kind), the run with its
// buttons held until it ends, the per-user work table, and the error log
// behind the mailbox picture. Each form states its engine call and how it
// shows the result rows.
#include <string>
#include <string_view>

#include "core/pickers.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "reports/accounting/statementengine.h"
#include "reports/common/reportform.h"
#include "reports/common/worktable.h"

namespace balemo::reports::accounting {

// Both statements reach back before the start: the year before, or the
// month end before the first month; the calendar starts in year 1.
inline constexpr const char* kAnioUnoSinAnterior =
    "El año 1 no tiene año anterior: indique fechas desde el año 2.";

class TAccountingForm : public ReportForm {
 public:
  // tipo: the kind of statement listed ("auxiliar", "mayor"); workSuffix:
  // the work table's name after the user's code.
  TAccountingForm(std::string name, std::string tipo, std::string_view workSuffix);

  ui::Panel pnlfiltro{this, "pnlfiltro"};
  ui::Captioned<ui::DateEdit> dtpinicio{&pnlfiltro, "dtpinicio", "lblinicio", "Fecha inicio"};
  ui::Captioned<ui::DateEdit> dtpfin{&pnlfiltro, "dtpfin", "lblfin", "Fecha fin"};
  core::CompanyPicker dblcompania{&pnlfiltro};
  ui::Captioned<ui::DBLookupComboBox> dbldivision{&pnlfiltro, "dbldivision", "lbldivision", "Sucursal"};
  ui::Captioned<ui::DBLookupComboBox> dblreporte{&pnlfiltro, "dblreporte", "lblreporte", "Reporte"};
  // Kept as the screen has always shown it; the previous year is always computed.
  ui::CheckBox chkanoanterior{&pnlfiltro, "chkanoanterior", "Incluir año anterior"};
  ui::Panel pnlok{&pnlfiltro, "pnlok"};
  ui::Button btnok{&pnlok, "btnok"};
  ui::Button btnprint{&pnlok, "btnprint", "Imprimir"};
  // Lights up when a line's formula was rejected; a click opens the log.
  ui::Image imgbuzon{&pnlfiltro, "imgbuzon"};
  ui::Panel pnlbuzon{this, "pnlbuzon"};
  ui::Memo membuzon{&pnlbuzon, "membuzon"};
  ui::Button UniButton1{&pnlbuzon, "UniButton1", "Cerrar"};

  db::Query qrydivision, qryrc, qrydatos;
  WorkTable work;
  const std::string& aTablatmp() const { return work.Name(); }

  void btnokClick();
  void dblcompaniaChange();
  void imgbuzonClick() { pnlbuzon.Show(); }
  void UniButton1Click() { pnlbuzon.Hide(); }

 protected:
  // The run's statement, place and user.
  StatementChoice Choice() const;
  DateTime Desde() const;
  DateTime Hasta() const;
  // Refuses dates the member cannot compute; the base refuses a reversed
  // range, a date of year 1 and a range of a year or more.
  virtual void CheckDates() const;
  // The member's engine call.
  virtual RunLog Compute(const StatementChoice& choice) = 0;
  // Shows the run's rows; before them the member's headers.
  virtual void Display() = 0;
  // Opens the division list of the chosen company, nothing chosen.
  void opendivisiones();
  // The filter row with the member's own controls after the statement.
  void PlaceFilters(ui::CheckBox* extra = nullptr);
  // Binds the user and the statement to qrydatos and opens it.
  void OpenDatos();
  // Binds the user and the statement to qrydatos, closed.
  void BindDatos();
  // The last run shows rows: the filters fold away, printing has something to print.
  virtual bool Shows() const { return qrydatos.Active() && !qrydatos.IsEmpty(); }

 private:
  std::string tipo_;
};

}  // namespace balemo::reports::accounting
