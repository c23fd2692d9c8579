#pragma once
// What every authorisation monitor shares: a filter tab, the list of pending
// documents, the document tab with its header fields and lines, the process
// panel and the confirmation frame. A decision is confirmed in the frame and
// carried out by the member in its own transaction; after a success the
// lines close and the list is searched again, so the document decided leaves
// it. Members state their filter and list, their header fields and lines,
// their status check, their buttons and the decision itself.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dockind.h"
#include "core/menucommands.h"
#include "core/outcome.h"
#include "core/uframeaceptarcancelar.h"
#include "platform/db/query.h"
#include "platform/db/rowwindow.h"
#include "platform/ui/ui.h"

namespace balemo::core {

// The session mask a number column is shown with.
enum class MonitorMask { None, Format, Costo };

struct MonitorColumn {
  const char* field;
  const char* caption;
  int width = 100;
  MonitorMask mask = MonitorMask::None;
};

// A read-only field of the document tab; an empty caption puts it beside the
// previous one (a code and its description).
struct MonitorField {
  const char* caption;
  const char* field;
  MonitorMask mask = MonitorMask::None;
};

// The columns that tell apart the rows of a list of documents of `kind`
// (";"-separated): company, location, type and number, and the row of a
// document of several.
std::string ListKey(const DocKind& kind);
// The columns of several lists (each ";"- or ","-separated), once each and
// in their order, comma-separated for a select.
std::string SelectColumns(const std::vector<std::string>& lists);

// The names of the shared controls; a form that kept its own names states them.
struct MonitorNames {
  const char* pages = "UniPageControl1";
  const char* filter = "tsFiltro";
  const char* pending = "tspendientes";
  const char* document = "tsDatos";
  const char* list = "gridtransacciones";
  const char* lines = "griddetalle";
};

class TMonitorForm : public ui::Form {
 public:
  // A column display of the session's mask.
  static std::function<std::string(const db::Value&)> Mask(MonitorMask mask);

  // The confirmation frame's colour for an action that carries a document
  // on and for one that declines or annuls it, and the pale tints of both
  // that some monitors confirm on.
  static constexpr const char* kCarryOnColour = "#005ab5";
  static constexpr const char* kStopColour = "#ff0000";
  static constexpr const char* kCarryOnTint = "#cfe2ff";
  static constexpr const char* kStopTint = "#f8d7da";

  // A decision button: the kind's action its click starts, and the colour
  // the confirmation frame takes.
  struct Offered {
    ui::Button* button;
    const DocAction* action;
    const char* colour;
  };

  explicit TMonitorForm(std::string name, const MonitorNames& names = {});

  ui::PageControl UniPageControl1{this, "UniPageControl1"};
  ui::TabSheet tsFiltro{&UniPageControl1, "tsFiltro", "Filtro"};
  ui::TabSheet tspendientes{&UniPageControl1, "tspendientes", "Transacciones pendientes autorización"};
  ui::TabSheet tsDatos{&UniPageControl1, "tsDatos", "Información de la transacción"};

  ui::DBGrid gridtransacciones{&tspendientes, "gridtransacciones"};

  ui::Panel pnlDatos{&tsDatos, "pnlDatos"};
  ui::DBGrid griddetalle{&tsDatos, "griddetalle"};
  ui::Panel pnlProceso{&tsDatos, "pnlProceso"};
  Tfframeaceptarcancelar frameproceso{&tsDatos, "frameproceso"};

  db::Query qrydetalle, qryCambiarestado;

  // The search with its notice: rows show the pending tab, none "no hay registros".
  void buscar();
  // The document tab loads the current row's header and lines.
  void UniPageControl1Change();
  // The action the confirmation frame waits for; none while it is closed.
  const DocAction* Chosen() const { return chosen_; }
  void frameprocesobtnAceptarClick();
  void frameprocesobtnCancelarClick();

  // The mode the menu item opens the monitor in; the member's caption and
  // buttons follow it. A monitor opened with none shows no mode word.
  void SetDecision(DecisionMode decision);
  DecisionMode Mode() const { return decision_; }
  // The pending list as read: its count and the window the query holds.
  db::RowWindow& Rows() { return *rows_; }
  // The kind of the documents listed, whose actions the buttons take.
  virtual const DocKind& Kind() const = 0;
  // The decision buttons, in the order offered.
  const std::vector<Offered>& Offers() const { return offers_; }

 protected:
  // Shows the mode: called when the mode is given, and by members at creation.
  virtual void ShowDecision() {}
  // The mode's word captions begin with ("Autorización", "Anulación", "Consulta").
  std::string ModeWord() const { return core::ModeWord(decision_); }

  // Called from the member's constructor; `keys` are the list's columns that
  // tell its rows apart (";"-separated, see ListKey).
  void DescribeList(db::Query& list, std::span<const MonitorColumn> columns, const std::string& keys);
  // Opens the list as the member prepared it (its statement and parameters),
  // in `order` (its columns, comma-separated): a pending list may hold a
  // whole table, so it is counted by the database and read a window of rows
  // at a time.
  void OpenRows(const std::string& order);
  // What the list shows and the document tab reads of it, with its key
  // (comma-separated, for the list's select): a list reads no more of a wide view.
  std::string ShownColumns() const;
  // Header labels are named labelPrefix + field; a member whose filter has
  // such a name already gives another prefix.
  // A long header goes on in a further column after `rowsPerColumn` rows (0: one column).
  void DescribeDocument(std::span<const MonitorField> header, std::span<const MonitorColumn> lines,
                        int headerHeight = 230, const char* labelPrefix = "lbl", int rowsPerColumn = 0);

  // The list of the filter's pending documents, opened (no notice).
  virtual void OpenList() = 0;
  // The lines of the current list row into qrydetalle.
  virtual void OpenLines(db::Query& row) = 0;
  // Whether the current row may still take `action` (see core::Holds);
  // monitors without a fresh check keep the default.
  virtual bool Pending(db::Query& row, const DocAction& action) { return true; }
  // The confirmed action, in its own transaction.
  virtual core::Outcome Decide(const DocAction& action) = 0;
  // After the document tab loaded (rows: whether the list has a current row).
  virtual void DocumentShown(bool rows) {}
  // The frame after a decision: by default it goes away and the process
  // panel returns, done or not.
  virtual void AfterDecision(const core::Outcome& outcome);
  // The wording of a notice ("no hay registros", "revise estado de la trs");
  // members that read it from the system's messages override it.
  virtual std::string Notice(const std::string& code) { return code; }
  // The list again after a decision that was carried out, on the pending tab:
  // the document decided has left it, and an empty list needs no notice.
  virtual void SearchAfterDecision();

  // The kind's action of that name.
  const DocAction& Action(std::string_view name) const { return Kind().Action(name); }
  // `button` starts the decision of the kind's action of that name, the
  // frame in `colour`; offering a button again gives it that action instead.
  void Offer(ui::Button& button, std::string_view action, const char* colour);
  // A button of the process panel in its place from the left (0, 1, 2...),
  // the places 120 wide and 10 apart.
  void PlaceAt(ui::Button& button, int place);
  // A decision button in its place with its icon ("ok", "delete"), offering
  // the kind's action of that name.
  void OfferAt(ui::Button& button, int place, const char* icon, std::string_view action, const char* colour);
  // A decision button's click: the status check of the current row for
  // `action` ("revise estado de la trs" and nothing more when it fails),
  // then the frame in the colour, waiting for `action`. Members that check
  // more before, or disable the button after, extend it.
  virtual void StartDecision(const DocAction& action, const std::string& colour);
  // The list again; quiet: no notice and no tab change.
  void ListAgain(bool quiet);
  db::Query& List() { return *list_; }
  bool HasRow() const { return list_ && list_->Active() && !list_->IsEmpty(); }
  void CloseFrame();

 private:
  DecisionMode decision_ = DecisionMode::None;
  db::Query* list_ = nullptr;
  std::unique_ptr<db::RowWindow> rows_;
  std::vector<std::string> shown_;  // the list's columns and the header's fields
  const DocAction* chosen_ = nullptr;
  std::vector<Offered> offers_;
  std::vector<std::unique_ptr<ui::Label>> headerLabels_;
  std::vector<std::pair<MonitorField, std::unique_ptr<ui::Edit>>> headerFields_;
};

}  // namespace balemo::core
