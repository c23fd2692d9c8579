#pragma once
// Purchase order entry on the purchase document form: the supplier, payment
// condition and purchase lines of its base, with the order's own fields
// (estimated delivery, requisition), the open-orders question at the article,
// and its own tables for save, reload and print. Orders are always of the
// session location and the purchase-order type.
#include <string>
#include <vector>

#include "core/uframeconsultageneral.h"
#include "inventory/documents/uframefiltrorequisiciones.h"
#include "purchasing/orders.h"
#include "purchasing/purchasedocumentform.h"
#include "purchasing/uframeordenescompras.h"

namespace balemo::purchasing {

class Tfordenesdecompras : public TPurchaseDocumentForm {
 public:
  Tfordenesdecompras();

  ui::Captioned<ui::Edit> edittri_fecha_estimada_entrega{this, "edittri_fecha_estimada_entrega", "lblentrega", "Entrega est."};
  ui::Captioned<ui::Edit> editrequisicion{this, "editrequisicion", "lblrequisicion", "# Requisición"};
  ui::Button UniButton1{this, "UniButton1"};
  ui::Captioned<ui::Edit> editfecha_recepcion{this, "editfecha_recepcion", "lblrecepcion", "Fecha recepción"};
  ui::Captioned<ui::Edit> editfecha_cancelacion{this, "editfecha_cancelacion", "lblcancelacion", "Fecha cancelación"};
  ui::Label lblmoneda{this, "lblmoneda", "Moneda"};
  ui::Label lbltasa{this, "lbltasa", "Tasa"};
  ui::CheckBox cbrevisada{this, "cbrevisada", "Revisada"};
  ui::CheckBox cbautorizada{this, "cbautorizada", "Autorizada"};

  // The order search; "Aceptar" loads the chosen order.
  Tfframeordenescompras frameordenes{this, "frameordenes"};
  // The requisition search; "Seleccionar" imports the chosen requisition.
  inventory::Tfframefiltrorequisiciones framerequisiciones{this, "framerequisiciones"};

  // The lines as kept, one per grid row above the empty last one.
  const std::vector<OrderLine>& OrderLines() const { return PurchaseLines(); }

  // Grid columns; the last three are hidden.
  enum Column {
    kCodigo = 0,
    kDescripcion,
    kCantidad,
    kUnidad,
    kCosto,
    kDescuento,
    kTotal,
    kItbis,
    kGravado,
    kCostoUnitario,
    kColumns
  };

  void OrderFormCreate();
  void NewOrder();
  void edittri_codigoExit();
  void editart_codigoExit();
  void btngrabarClick();
  void UniButton8Click();
  void editrequisicionExit();
  void UniButton1Click();
  void framerequisicionesUniButton2Click();
  void UniButton4Click();
  void frameordenesUniButton2Click();
  // Each requisition line from the current one on goes through the article
  // exit and "OK" as if typed; the first refusal or No ends the import there.
  void showRequisicion(db::Query& lineas);

  // The order's type (the inventory parameter) and the requisition type.
  std::string OrderType() const { return edittri_codigo.Hint(); }

 protected:
  inventory::DocumentRules Rules() const override { return {}; }
  void PrepareTypes(db::Query& q) override;
  bool PreselectsSingleType() const override { return true; }
  void ShowPurchaseLine(int row, const OrderLine& line) override {
    ShowPurchaseCells(row, line,
                      {kCodigo, kDescripcion, kCantidad, kUnidad, kCosto, kDescuento, kTotal, kItbis,
                       kGravado, kCostoUnitario});
  }

 private:
  report::QueryRows printRows_{qrybuscatransaccion};
  // The article's tax columns, read at the article's exit.
  db::Query qryarticulo_;
};

Tfordenesdecompras& fordenesdecompras();

// The print of one order over vieworden_compra_detalle; `moneda` names the
// currency in the summary captions.
void LayoutOrderPrint(report::Report& r, const std::string& moneda, double heightInches, bool logo);

}  // namespace balemo::purchasing
