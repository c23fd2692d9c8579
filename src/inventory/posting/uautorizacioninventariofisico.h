#pragma once
// "Autorización / Anulación de inventario físico": the monitor of pending
// physical counts. The menu's word (gsProceso) fixes the mode for the life
// of the form: "Autorización" offers only "Aprobar", "Anulación" only
// "Anular". The filter's "Toma" is the pass shown and posted.
#include <string>

#include "core/monitorbase.h"
#include "inventory/posting/physicalcount.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

namespace balemo::inventory {

class Tfautorizacioninventariofisico : public core::TMonitorForm {
 public:
  Tfautorizacioninventariofisico();

  ui::Label lblcompania{&tsFiltro, "lblcompania", "Compañía"};
  ui::DBLookupComboBox dblcompania{&tsFiltro, "dblcompania"};
  ui::Label lbllocalidad{&tsFiltro, "lbllocalidad", "Localidad"};
  ui::DBLookupComboBox dbllocalidad{&tsFiltro, "dbllocalidad"};
  ui::Label lblalmacen{&tsFiltro, "lblalmacen", "Almacén"};
  ui::DBLookupComboBox dblalmacen{&tsFiltro, "dblalmacen"};
  ui::Label lblinicio{&tsFiltro, "lblinicio", "Desde fecha"};
  ui::DateEdit dtpinicio{&tsFiltro, "dtpinicio"};
  ui::Label lblfin{&tsFiltro, "lblfin", "Hasta fecha"};
  ui::DateEdit dtpfin{&tsFiltro, "dtpfin"};
  ui::Label lblcon_codigo{&tsFiltro, "lblcon_codigo", "No. conteo"};
  ui::Edit editcon_codigo{&tsFiltro, "editcon_codigo"};
  ui::Label lbltoma{&tsFiltro, "lbltoma", "Toma"};
  ui::ComboBox cbtoma{&tsFiltro, "cbtoma"};
  ui::Button UniSpeedButton1{&tsFiltro, "UniSpeedButton1", "Buscar"};

  ui::Button btnaprobar{&pnlProceso, "btnaprobar", "Aprobar"};
  ui::Button btndeclinar{&pnlProceso, "btndeclinar", "Anular"};

  db::Query qrycompanias, qrylocalidades, qryalmacenes, qrytransaccion;

  void UniFormCreate();
  void dblcompaniaChange();
  void dbllocalidadChange();
  void btnaprobarClick() { StartDecision(kCounts.Action("Aprobar")); }
  void btndeclinarClick() { StartDecision(kCounts.Action("Anular")); }
  // The pass shown and posted: 1..3.
  int Toma() const;

 protected:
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
