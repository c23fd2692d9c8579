#pragma once
// A live list of documents for the people who work them: a title bar with
// "Actualizar", "Filtro" and "Cerrar", the filter of company, division,
// location and period (the period only when "considerar fechas" is ticked),
// and the read-only list over a view, 100 rows a page, read a window at a time. With no company
// chosen it lists the user's companies; a chosen company keeps to the
// divisions and locations the user has in it. The menu timer runs
// "Actualizar" while the member's session flag is set: a search clears the flag
// while it runs and sets it again once the list is open, and the open filter
// keeps it cleared. Members state their view, conditions, order and columns,
// and whether a search drives the flag.
#include <span>
#include <string>

#include "core/dockind.h"
#include "core/monitorbase.h"
#include "core/pickers.h"
#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/db/rowwindow.h"
#include "platform/ui/captioned.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui.h"
#include "receivables/receivablesmonitor.h"

namespace balemo::receivables {

// What a member lists: the title bar's caption, where its documents are
// (the view, its date column, the kind whose key tells the rows apart, the
// order: as the authorisation monitors read them), the conditions every
// search adds ("and tdo_tipo = 'RI'"), the columns, and the session flag the
// menu timer reads.
struct LiveList {
  const char* caption;
  const ReceivablesSource& source;
  std::span<const char* const> condition;
  std::span<const core::MonitorColumn> columns;
  bool core::TUniMainModule::*flag;
  // The columns read besides those shown (the row's key for its host);
  // a list reads no more than these and its columns, so the view computes
  // nothing the list does not show.
  const char* keys = "cia_codigo";
  // The kind's action that names the documents the list offers: those in
  // its `from` status; none: every status.
  const char* listed = nullptr;
};

class TLiveMonitorFrame : public ui::Frame {
 public:
  // The list comes first: the grid over it lets go of it when destroyed.
  db::Query list;
  // Read a window of rows at a time: a list of every status may hold a whole table.
  db::RowWindow filas{list};

  ui::Panel pnltitulo{this, "pnltitulo"};
  ui::Button btnrefresh{&pnltitulo, "btnrefresh", "Actualizar"};
  ui::Button btnfiltro{&pnltitulo, "btnfiltro", "Filtro"};
  ui::Button UniButton2{&pnltitulo, "UniButton2", "Cerrar"};

  ui::Panel pnlfiltro{this, "pnlfiltro"};
  // The user's places, none chosen at first.
  core::PlacePicker lugares;
  ui::Captioned<ui::DateEdit> dtpinicio{&pnlfiltro, "dtpinicio", "lblinicio", "Desde fecha"};
  ui::Captioned<ui::DateEdit> dtpfin{&pnlfiltro, "dtpfin", "lblfin", "Hasta fecha"};
  ui::CheckBox chkfecha{&pnlfiltro, "chkfecha", "considerar fechas"};

  ui::DBGrid UniDBGrid1{this, "UniDBGrid1"};

  void btnrefreshClick() { buscar(); }
  // The rows the filter chooses, every value bound.
  void buscar();
  // Shows or hides the filter; while it is shown the timer does not refresh.
  void btnfiltroClick();
  // Closes the list.
  virtual void UniButton2Click() { filas.Close(); }

 protected:
  // A member's own filter rows (`extraRows` of them) go between the places
  // and the period, from `ExtraRows()` down.
  TLiveMonitorFrame(ui::Control* parent, std::string instanceName, const LiveList& shown, int extraRows = 0);

  // The metrics of the filter's rows, from where the member's rows start.
  ui::LayoutMetrics ExtraRows() const;

  // Conditions of the member's own filter, after the fixed ones, every value
  // bound to the list's parameters.
  virtual void FilterConditions(db::Query& q) {}
  // Whether a search clears and sets the session flag.
  virtual bool DrivesTimer() const { return true; }
  // What follows a successful search.
  virtual void Searched() {}

 private:
  const LiveList& shown_;
  int extraTop_ = 0;
};

}  // namespace balemo::receivables
