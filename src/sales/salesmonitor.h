#pragma once
// The sales posting monitors (invoices, returns): the pending documents of a
// filter frame whose status stays at pending, one document shown with its
// lines, and one process button of the mode the menu opened the monitor in:
// "Autorizar" posts the document, "Anular" annuls it. Only an administrator
// may widen the period when annulling; others work on today's documents.
// The document processed is the one whose tab was last entered, not the list
// row the cursor moved to since. A refused process keeps the confirmation up
// (and the button off) until "Cancelar"; a success searches again quietly.
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "core/monitorbase.h"
#include "sales/salessql.h"

namespace balemo::sales {

// What a monitor takes from its filter frame.
struct SalesMonitorFilter {
  ui::DateEdit& inicio;
  ui::DateEdit& fin;
  ui::ComboBox& estado;
  int pendientes;  // the status choice of pending documents
  ui::Button& buscar;
  ui::Button& cerrar;
  db::Query& list;
  std::function<void()> search;  // the frame's own search into `list`
};

// The document kind: its number column, the view and order of its lines, and
// the refusal of the button while no document has been shown.
struct SalesMonitorDocument {
  const char* number;
  const char* linesView;
  const char* lineOrder;
  const char* nothingShown;
};

// The confirmation background of each mode.
struct SalesMonitorColours {
  const char* autorizar = "#005ab5";
  const char* anular = "#ff0000";
};

class TSalesMonitorForm : public core::TMonitorForm {
 public:
  // "Autorizar" or "Anular", fixed when the form is made.
  std::string gsProceso;

  ui::Button btnproceso{&pnlProceso, "btnproceso"};

  // The document whose lines were loaded when its tab was last entered.
  const std::optional<core::DocKey>& Shown() const { return shown_; }

  void btnprocesoClick();
  void frameprocesobtnCancelarClick();
  void UniFormClose();

 protected:
  TSalesMonitorForm(std::string name, SalesMonitorDocument document, const core::MonitorNames& names = {},
                    SalesMonitorColours colours = {});

  // Called from the member's constructor once its frame exists.
  void AttachFilter(SalesMonitorFilter filter, std::span<const core::MonitorColumn> columns);
  // The menu's mode (gsProceso): caption "<mode> de <subject>", the button
  // and which dates may change.
  void SetMode(const std::string& subject);
  bool Anulacion() const { return gsProceso == "Anular"; }

  // Posts or annuls the document in its own transaction.
  virtual core::Outcome Process(const core::DocKey& key, bool anular) = 0;

  void OpenList() override;
  void OpenLines(db::Query& row) override;
  void DocumentShown(bool rows) override;
  core::Outcome Decide(int tag) override;
  void AfterDecision(const core::Outcome& outcome) override;
  void SearchAfterDecision() override;

 private:
  SalesMonitorDocument document_;
  SalesMonitorColours colours_;
  std::optional<SalesMonitorFilter> filter_;
  std::optional<core::DocKey> shown_;
};

}  // namespace balemo::sales
