#pragma once
// Approval and decline of pending purchase orders: the document monitor with
// the order's lines (stock of the line's warehouse, last cost, what other
// orders still bring in) and two tools beside them, the stock viewer and the
// panel of other pending orders of the line's product. The decision is
// carried out by DecideOrder in its own transaction. The menu opens it as
// "Autorización" (approve or decline) or "Anulación" (decline only: the
// annulment of an order).
#include <string>

#include "core/uframeexistencia.h"
#include "inventory/posting/monitorform.h"
#include "platform/db/query.h"
#include "platform/ui/fieldtable.h"
#include "platform/ui/ui.h"
#include "purchasing/orders.h"

namespace balemo::purchasing {

class Tfautorizacionordenesdecompras : public inventory::TDocumentMonitorForm {
 public:
  Tfautorizacionordenesdecompras();

  core::Tframeexistencia frameexistencia1{&tsDatos, "frameexistencia1"};
  ui::Panel pnlpendientes{&tsDatos, "pnlpendientes"};
  // The line's product the panel speaks of, each box showing its column of the line.
  ui::FieldTable<ui::Captioned<ui::Edit>> producto{
      &pnlpendientes,
      {{"editart_codigo", "art_codigo", "Producto", 120, "lblproducto"},
       {"editart_descripcion", "art_descripcion", "Descripción", 300, "lbldescripcion"},
       {"editart_referencia", "art_referencia", "Referencia", 200, "lblreferencia"}}};
  ui::DBGrid gridpendientes{&pnlpendientes, "gridpendientes"};
  ui::Button btncerrar{&pnlpendientes, "btncerrar", "Cerrar"};
  ui::Button btnaprobar{&pnlProceso, "btnaprobar", "Aprobar"};
  ui::Button btndeclinar{&pnlProceso, "btndeclinar", "Declinar"};
  ui::Button UniSpeedButton2{&pnlProceso, "UniSpeedButton2", "Existencia actual"};
  ui::Button UniSpeedButton3{&pnlProceso, "UniSpeedButton3", "Ordenes pendientes"};

  // The pending orders listed.
  db::Query& qryorden = qrytransaccion;
  db::Query qryordenespendientes;

  void UniFormCreate() { PresetFilter(); }
  void UniSpeedButton2Click();
  void UniSpeedButton3Click();
  void btncerrarClick() { pnlpendientes.Hide(); }

 protected:
  void ShowDecision() override;
  std::string View() const override { return "vieworden_compra"; }
  // Approved orders stay pending until received; only undecided ones list.
  void ListConditions(db::Query& list) const override {
    list.SQL.Add("and coalesce(tri_ind_autorizada, 'N') = 'N'");
  }
  const core::DocKind& Kind() const override { return kPurchaseOrders; }
  std::string Notice(const std::string& code) override;
  void OpenList() override;
  core::Outcome Decide(const core::DocAction& action) override;
};

Tfautorizacionordenesdecompras& fautorizacionordenesdecompras();

}  // namespace balemo::purchasing
