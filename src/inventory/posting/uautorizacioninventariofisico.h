#pragma once
// "Autorización / Anulación de inventario físico": the monitor of pending
// physical counts. The menu's word (gsProceso) fixes the mode for the life
// of the form: "Autorización" offers only "Aprobar", "Anulación" only
// "Anular". The filter's "Toma" is the pass shown and posted.
#include <memory>
#include <vector>

#include "core/uframeaceptarcancelar.h"
#include "inventory/posting/physicalcount.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

namespace balemo::inventory {

class Tfautorizacioninventariofisico : public ui::Form {
 public:
  Tfautorizacioninventariofisico();

  ui::PageControl UniPageControl1{this, "UniPageControl1"};
  ui::TabSheet tsFiltro{&UniPageControl1, "tsFiltro", "Filtro"};
  ui::TabSheet tspendientes{&UniPageControl1, "tspendientes", "Transacciones pendientes autorización"};
  ui::TabSheet tsDatos{&UniPageControl1, "tsDatos", "Información de la transacción"};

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

  ui::DBGrid gridtransacciones{&tspendientes, "gridtransacciones"};

  ui::Panel pnlDatos{&tsDatos, "pnlDatos"};
  ui::DBGrid griddetalle{&tsDatos, "griddetalle"};
  ui::Panel pnlProceso{&tsDatos, "pnlProceso"};
  ui::Button btnaprobar{&pnlProceso, "btnaprobar", "Aprobar"};
  ui::Button btndeclinar{&pnlProceso, "btndeclinar", "Anular"};
  core::Tfframeaceptarcancelar frameproceso{&tsDatos, "frameproceso"};

  db::Query qrycompanias, qrylocalidades, qryalmacenes, qrytransaccion, qrydetalle;

  void UniFormCreate();
  void dblcompaniaChange();
  void dbllocalidadChange();
  void buscar();
  bool getStatus();
  void UniPageControl1Change();
  void btnaprobarClick();
  void btndeclinarClick();
  void frameprocesobtnAceptarClick();
  void frameprocesobtnCancelarClick();
  // The pass shown and posted: 1..3.
  int Toma() const;

 private:
  void Decidir(int tag);
  CountKey Current();

  std::vector<std::pair<std::string, std::unique_ptr<ui::Edit>>> headerFields_;
  std::vector<std::unique_ptr<ui::Label>> headerLabels_;
};

Tfautorizacioninventariofisico& fautorizacioninventariofisico();

}  // namespace balemo::inventory
