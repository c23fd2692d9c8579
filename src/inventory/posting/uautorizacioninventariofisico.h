#pragma once
// "Autorización / Anulación de inventario físico": the monitor of pending
// physical counts. The menu item's mode decides what it offers:
// "Autorización" only "Aprobar", "Anulación" only "Anular". The filter's "Toma" is the pass shown and posted.
#include <string>

#include "core/monitorbase.h"
#include "core/pickers.h"
#include "inventory/posting/monitorform.h"
#include "inventory/posting/physicalcount.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

namespace balemo::inventory {

class Tfautorizacioninventariofisico : public core::TMonitorForm {
 public:
  Tfautorizacioninventariofisico();

  core::CompanyPicker dblcompania{&tsFiltro};
  UserLocationPicker dbllocalidad{&tsFiltro};
  ui::Captioned<ui::DBLookupComboBox> dblalmacen{&tsFiltro, "dblalmacen", "lblalmacen", "Almacén"};
  ui::Captioned<ui::DateEdit> dtpinicio{&tsFiltro, "dtpinicio", "lblinicio", "Desde fecha"};
  ui::Captioned<ui::DateEdit> dtpfin{&tsFiltro, "dtpfin", "lblfin", "Hasta fecha"};
  ui::Captioned<ui::Edit> editcon_codigo{&tsFiltro, "editcon_codigo", "lblcon_codigo", "No. conteo"};
  ui::Captioned<ui::ComboBox> cbtoma{&tsFiltro, "cbtoma", "lbltoma", "Toma"};
  ui::Button UniSpeedButton1{&tsFiltro, "UniSpeedButton1", "Buscar"};

  ui::Button btnaprobar{&pnlProceso, "btnaprobar", "Aprobar"};
  ui::Button btndeclinar{&pnlProceso, "btndeclinar", "Anular"};

  db::Query qryalmacenes, qrytransaccion;

  void UniFormCreate();
  void dblcompaniaChange();
  void dbllocalidadChange();
  // The pass shown and posted: 1..3.
  int Toma() const;

 protected:
  void ShowDecision() override;
  const core::DocKind& Kind() const override { return kCounts; }
  void OpenList() override;
  void OpenLines(db::Query& row) override;
  bool Pending(db::Query& row, const core::DocAction& action) override;
  core::Outcome Decide(const core::DocAction& action) override;

 private:
  core::DocKey Current();
  // Opens q on the current count: select, the key's condition, then order.
  void OpenOfCurrent(db::Query& q, const std::string& select, const std::string& order = "");
};

Tfautorizacioninventariofisico& fautorizacioninventariofisico();

}  // namespace balemo::inventory
