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

#include "core/dockind.h"
#include "core/monitorbase.h"
#include "sales/salessql.h"

namespace balemo::sales {

// The words a member describes its list, header and lines in.
using core::MonitorColumn;
using core::MonitorField;
using core::MonitorMask;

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

// What a member states: its caption's subject, width, tabs, list, header and
// lines; the number column, view and order of the lines; the refusal of the
// button while nothing is shown; the kind whose "Autorizar" and "Anular" the
// button takes, and the posting and annulling transactions.
struct SalesMonitorDocument {
  using Step = core::Outcome (*)(core::TUniMainModule& m, const core::DocKey& key);
  const char* subject;
  int width;
  const char* pendingTab;
  const char* documentTab;
  std::span<const MonitorColumn> list;
  std::span<const MonitorField> header;
  std::span<const MonitorColumn> lines;
  const char* number;
  const char* linesView;
  const char* lineOrder;
  const char* nothingShown;
  const core::DocKind* kind;
  Step post;
  Step annul;
};

class TSalesMonitorForm : public core::TMonitorForm {
 public:
  // "Autorizar" or "Anular", after the mode the menu opened the form in.
  std::string gsProceso;

  ui::Button btnproceso{&pnlProceso, "btnproceso"};

  // The document whose lines were loaded when its tab was last entered.
  const std::optional<core::DocKey>& Shown() const { return shown_; }

  void frameprocesobtnCancelarClick();
  void UniFormClose();

 protected:
  TSalesMonitorForm(std::string name, SalesMonitorDocument document, const core::MonitorNames& names = {});

  // Called from the member's constructor once its frame exists: the sales
  // filter frames name their dates, status, buttons and search alike.
  template <class Frame>
  void AttachFilter(Frame& frame, db::Query& list) {
    frame.SetAlign(ui::Align::Client);
    AttachFilter({frame.dtpinicio, frame.dtpfin, frame.cbStatus, Frame::Pendientes, frame.UniButton1,
                  frame.UniButton2, list, [&frame] { frame.buscar(); }});
    frame.ventana = &Rows();
  }
  // The menu's mode: caption "<mode> de <subject>", the button, the action
  // it offers and which dates may change.
  void ShowDecision() override;
  bool Anulacion() const { return gsProceso == "Anular"; }

  void OpenList() override;
  void OpenLines(db::Query& row) override;
  void DocumentShown(bool rows) override;
  core::Outcome Decide(const core::DocAction& action) override;
  void AfterDecision(const core::Outcome& outcome) override;
  const core::DocKind& Kind() const override { return *document_.kind; }
  // Refused while no document is shown; the button stays off while the
  // frame is up.
  void StartDecision(const core::DocAction& action, const std::string& colour) override;
  void SearchAfterDecision() override;

 private:
  void AttachFilter(SalesMonitorFilter filter);

  SalesMonitorDocument document_;
  std::optional<SalesMonitorFilter> filter_;
  std::optional<core::DocKey> shown_;
};

}  // namespace balemo::sales
