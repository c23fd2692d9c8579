#pragma once
// Approval and decline of pending purchase orders: a filter tab, the pending
// list, the order with its lines (stock of the line's warehouse, last cost,
// what other orders still bring in), and a decision confirmed through the
// process frame and carried out by DecideOrder in its own transaction. The
// menu opens it as "Autorización" (approve or decline) or "Anulación"
// (decline only: the annulment of an order).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/uframeaceptarcancelar.h"
#include "core/uframeexistencia.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "purchasing/orders.h"

namespace balemo::purchasing {

class Tfautorizacionordenesdecompras : public ui::Form {
 public:
  Tfautorizacionordenesdecompras();

  ui::PageControl UniPageControl1{this, "UniPageControl1"};
  ui::TabSheet tsFiltro{&UniPageControl1, "tsFiltro", "Filtro"};
  ui::TabSheet tspendientes{&UniPageControl1, "tspendientes", "Ordenes pendientes autorización"};
  ui::TabSheet tsDatos{&UniPageControl1, "tsDatos", "Datos de la orden"};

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
  core::Tframeexistencia frameexistencia1{&tsDatos, "frameexistencia1"};
  ui::Panel pnlpendientes{&tsDatos, "pnlpendientes"};
  ui::Label lblproducto{&pnlpendientes, "lblproducto", "Producto"};
  ui::Edit editart_codigo{&pnlpendientes, "editart_codigo"};
  ui::Label lbldescripcion{&pnlpendientes, "lbldescripcion", "Descripción"};
  ui::Edit editart_descripcion{&pnlpendientes, "editart_descripcion"};
  ui::Label lblreferencia{&pnlpendientes, "lblreferencia", "Referencia"};
  ui::Edit editart_referencia{&pnlpendientes, "editart_referencia"};
  ui::DBGrid gridpendientes{&pnlpendientes, "gridpendientes"};
  ui::Button btncerrar{&pnlpendientes, "btncerrar", "Cerrar"};
  ui::Panel pnlProceso{&tsDatos, "pnlProceso"};
  ui::Button btnaprobar{&pnlProceso, "btnaprobar", "Aprobar"};
  ui::Button btndeclinar{&pnlProceso, "btndeclinar", "Declinar"};
  ui::Button UniSpeedButton2{&pnlProceso, "UniSpeedButton2", "Existencia actual"};
  ui::Button UniSpeedButton3{&pnlProceso, "UniSpeedButton3", "Ordenes pendientes"};
  core::Tfframeaceptarcancelar frameproceso{&tsDatos, "frameproceso"};

  db::Query qrycompanias, qrydivisiones, qrylocalidades;
  db::Query qryorden, qrydetalle, qryordenespendientes, qryCambiarestado;

  void UniFormCreate();
  void buscar();
  bool getStatus();
  void UniPageControl1Change();
  void btnaprobarClick();
  void btndeclinarClick();
  void frameprocesobtnAceptarClick();
  void frameprocesobtnCancelarClick();
  void UniSpeedButton2Click();
  void UniSpeedButton3Click();
  void btncerrarClick();

 private:
  void Decidir(OrderDecision decision);
  OrderKey CurrentKey();
  void ShowHeader();

  std::string proceso_;
  OrderDecision decision_ = OrderDecision::Aprobar;
  std::vector<std::unique_ptr<ui::Label>> headerLabels_;
  std::vector<std::pair<std::string, std::unique_ptr<ui::Edit>>> headerFields_;
};

Tfautorizacionordenesdecompras& fautorizacionordenesdecompras();

}  // namespace balemo::purchasing
