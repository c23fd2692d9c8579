#pragma once
// The authorisation monitor of inventory documents: a filter tab, the list of
// pending documents, the document with its lines, and a confirmed decision
// carried out in its own transaction (claim, posting or annulment, audit
// row, commit, new search). Members state their decision, their button and
// their audit process; the mode (purchases, transfers, entries, exits, cost
// changes) comes from the menu's hand-over word.
#include <memory>
#include <string>
#include <vector>

#include "core/uframeaceptarcancelar.h"
#include "core/uunimainmodule.h"
#include "inventory/posting/decision.h"
#include "platform/ui/ui.h"

namespace balemo::inventory {

// One of the five modes the menu opens a monitor in.
struct MonitorMode {
  std::string condicion;  // the SQL clause appended to every search
  std::string suffix;     // caption suffix after gsProceso
  bool cambioCosto = false;
  bool compras = false;
};
// The mode of a hand-over word ("compra", "transferencia", "ajusteentrada",
// "ajustesalida", "ajustecosto"); any other word lists nothing.
MonitorMode MonitorModeFor(const std::string& word);

class TInventoryMonitorForm : public ui::Form {
 public:
  TInventoryMonitorForm(std::string name, std::string proceso, Decision decision);

  // Mode of this instance.
  std::string aCondicion;
  bool aCambioCosto = false;
  bool aAllAlm = false;

  ui::PageControl UniPageControl1{this, "UniPageControl1"};
  ui::TabSheet tsFiltro{&UniPageControl1, "tsFiltro", "Filtro"};
  ui::TabSheet tspendientes{&UniPageControl1, "tspendientes", "Transacciones pendientes autorización"};
  ui::TabSheet tsDatos{&UniPageControl1, "tsDatos", "Información de la transacción"};

  ui::Label lblcompania{&tsFiltro, "lblcompania", "Compañía"};
  ui::DBLookupComboBox dblcompania{&tsFiltro, "dblcompania"};
  ui::Label lbldivision{&tsFiltro, "lbldivision", "División"};
  ui::DBLookupComboBox dbldivision{&tsFiltro, "dbldivision"};
  ui::Label lbllocalidad{&tsFiltro, "lbllocalidad", "Localidad"};
  ui::DBLookupComboBox dbllocalidad{&tsFiltro, "dbllocalidad"};
  ui::Label lblsuplidor{&tsFiltro, "lblsuplidor", "Suplidor"};
  ui::Edit editsup_codigo{&tsFiltro, "editsup_codigo"};
  ui::Edit editsuplidor{&tsFiltro, "editsuplidor"};
  ui::Label lblinicio{&tsFiltro, "lblinicio", "Desde fecha"};
  ui::DateEdit dtpinicio{&tsFiltro, "dtpinicio"};
  ui::Label lblfin{&tsFiltro, "lblfin", "Hasta fecha"};
  ui::DateEdit dtpfin{&tsFiltro, "dtpfin"};
  ui::Button UniSpeedButton1{&tsFiltro, "UniSpeedButton1", "Buscar"};

  ui::DBGrid gridtransacciones{&tspendientes, "gridtransacciones"};

  ui::Panel pnlDatos{&tsDatos, "pnlDatos"};
  ui::DBGrid griddetalle{&tsDatos, "griddetalle"};
  ui::DBGrid gridmas{&tsDatos, "gridmas"};
  ui::Panel pnlProceso{&tsDatos, "pnlProceso"};
  ui::Button btnmas{&pnlProceso, "btnmas", "Mas..."};
  core::Tfframeaceptarcancelar frameproceso{&tsDatos, "frameproceso"};

  db::Query qrycompanias, qrydivisiones, qrylocalidades;
  db::Query qrytransaccion, qrydetalle, qryCambiarestado;

  void UniFormCreate();
  void buscar();
  // The search again, from outside (the menu's timer): the current document
  // stays current when it is still listed, and no notice is shown.
  void Refrescar();
  bool getStatus();
  void UniPageControl1Change();
  void btnmasClick();
  void frameprocesobtnAceptarClick();
  void frameprocesobtnCancelarClick();
  void UniFormClose();

 protected:
  // The decision button's click: status re-read, then the confirmation.
  void Decidir();

 private:
  void RunSearch(bool quiet);
  void ShowHeader();

  std::string proceso_;
  Decision decision_;
  std::vector<std::unique_ptr<ui::Label>> headerLabels_;
  std::vector<std::pair<std::string, std::unique_ptr<ui::Edit>>> headerFields_;
};

}  // namespace balemo::inventory
