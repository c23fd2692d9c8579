#pragma once
// The monitors of documents keyed by company, location, type and number
// (inventory documents, purchase orders, purchase returns): the filter tab
// of company, division, location, supplier and period, the list searched
// from it, the fresh status check of the row. Members name their view, the
// conditions of their list, their status rule and their decision.
//
// TInventoryMonitorForm is the inventory documents' member: the mode
// (purchases, transfers, entries, exits, cost changes) comes from the
// menu's hand-over word and a decision claims, posts or annuls the document.
#include <span>
#include <string>
#include <vector>

#include "core/monitorbase.h"
#include "core/pickers.h"
#include "core/uunimainmodule.h"
#include "inventory/posting/decision.h"
#include "platform/ui/ui.h"

namespace balemo::inventory {

// One of the five modes the menu opens a monitor in.
struct MonitorMode {
  core::DocTypes tipos;   // the document types listed
  std::string suffix;     // caption suffix after the mode word
  bool cambioCosto = false;
  bool compras = false;
};
// The mode of a hand-over word ("compra", "transferencia", "ajusteentrada",
// "ajustesalida", "ajustecosto"); any other word lists nothing.
MonitorMode MonitorModeFor(const std::string& word);

// The pending list's columns every document monitor shows: date, type,
// number, supplier, amount under the general mask, location.
std::span<const core::MonitorColumn> DocumentListColumns();
// The columns that tell its rows apart: company, location, type and number.
const char* DocumentListKey();
// The header every document monitor starts with (date, type and number
// captioned `tipo` and `numero`, supplier, location), then `rest`.
std::vector<core::MonitorField> DocumentHeaderFields(const char* tipo, const char* numero,
                                                     std::initializer_list<core::MonitorField> rest);
// A purchase document's (an order, a return): the rows above, who asked for
// it, its amount captioned `monto`, its concept and warehouse, then `rest`.
std::vector<core::MonitorField> PurchaseHeaderFields(const char* tipo, const char* numero, const char* monto,
                                                     std::initializer_list<core::MonitorField> rest = {});
// A document's lines: product, unit, quantity, and its costs under `costos`.
std::vector<core::MonitorColumn> DocumentLineColumns(core::MonitorMask costos);

// The locations the user has in a company, by name: the box "dbllocalidad"
// captioned "Localidad", keeping the location's code.
class UserLocationPicker : public ui::Captioned<ui::DBLookupComboBox> {
 public:
  explicit UserLocationPicker(ui::Control* parent);
  // Reads the user's locations of `cia` again.
  void Open(const std::string& cia);

  db::Query qrylocalidades;
};

class TDocumentMonitorForm : public core::TMonitorForm {
 public:
  explicit TDocumentMonitorForm(std::string name);

  core::CompanyPicker dblcompania{&tsFiltro};
  ui::Captioned<ui::DBLookupComboBox> dbldivision{&tsFiltro, "dbldivision", "lbldivision", "División"};
  UserLocationPicker dbllocalidad{&tsFiltro};
  ui::Captioned<ui::Edit> editsup_codigo{&tsFiltro, "editsup_codigo", "lblsuplidor", "Suplidor"};
  ui::Edit editsuplidor{&tsFiltro, "editsuplidor"};
  ui::Captioned<ui::DateEdit> dtpinicio{&tsFiltro, "dtpinicio", "lblinicio", "Desde fecha"};
  ui::Captioned<ui::DateEdit> dtpfin{&tsFiltro, "dtpfin", "lblfin", "Hasta fecha"};
  ui::Button UniSpeedButton1{&tsFiltro, "UniSpeedButton1", "Buscar"};

  db::Query qrydivisiones;
  db::Query qrytransaccion;

  // The filter's lists and presets: the session's company and division,
  // both dates the server's.
  void PresetFilter();
  // The search again, from outside (the menu's timer): the current document
  // stays current when it is still listed, and no notice is shown.
  void Refrescar();
  void UniFormClose();

 protected:
  // The view listed and checked, and the member's own list conditions (one
  // clause a line, after the filter's, their values bound).
  virtual std::string View() const = 0;
  virtual void ListConditions(db::Query& list) const {}
  // The document of the current list row.
  core::DocKey CurrentKey();

  void OpenList() override;
  void OpenLines(db::Query& row) override;
  bool Pending(db::Query& row, const core::DocAction& action) override;
};

class TInventoryMonitorForm : public TDocumentMonitorForm {
 public:
  TInventoryMonitorForm(std::string name, std::string proceso, Decision decision);

  // Mode of this instance.
  core::DocTypes aTipos;
  bool aCambioCosto = false;
  bool aAllAlm = false;

  ui::DBGrid gridmas{&tsDatos, "gridmas"};
  ui::Button btnmas{&pnlProceso, "btnmas", "Mas..."};

  // Opened in the first kind until the menu names one.
  void UniFormCreate();
  // The kind of document the menu item names ("compra", "transferencia",
  // "ajusteentrada", "ajustesalida", "ajustecosto"): the types listed, the
  // caption, and the filter back at the session's places.
  void SetKind(const std::string& word);
  void btnmasClick();

 protected:
  // The action of the monitor's decision.
  std::string_view Decided() const { return ActionName(decision_); }

  std::string View() const override { return "vwtransacciones_inv"; }
  void ListConditions(db::Query& list) const override;
  const core::DocKind& Kind() const override { return kInventoryDocuments; }
  core::Outcome Decide(const core::DocAction& action) override;
  void DocumentShown(bool rows) override;

 private:
  std::string proceso_;
  Decision decision_;
};

}  // namespace balemo::inventory
