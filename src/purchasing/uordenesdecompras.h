#pragma once
// Purchase order entry on the document entry form: the same header, item row,
// grid and pickers, with the order's own fields (supplier, payment condition,
// estimated delivery, requisition), a line priced by the purchase line
// computation (discount, ITBIS), and its own tables for save, reload and
// print. Orders are always of the session location and the purchase-order type.
#include <string>
#include <vector>

#include "core/uframeconsultageneral.h"
#include "inventory/documents/documentform.h"
#include "inventory/documents/uframefiltrorequisiciones.h"
#include "purchasing/orders.h"
#include "purchasing/uframeordenescompras.h"

namespace balemo::purchasing {

class Tfordenesdecompras : public inventory::TDocumentForm {
 public:
  Tfordenesdecompras();

  ui::Label lblsuplidor{this, "lblsuplidor", "Suplidor"};
  ui::Edit editsup_codigo{this, "editsup_codigo"};
  ui::Button btnsuplidor{this, "btnsuplidor"};
  ui::Edit editsuplidor{this, "editsuplidor"};
  ui::Label lblcondicion{this, "lblcondicion", "Condición"};
  ui::Edit editcpa_codigo{this, "editcpa_codigo"};
  ui::Button UniButton2{this, "UniButton2"};
  ui::Edit editCondicionPago{this, "editCondicionPago"};
  ui::Label lblentrega{this, "lblentrega", "Entrega est."};
  ui::Edit edittri_fecha_estimada_entrega{this, "edittri_fecha_estimada_entrega"};
  ui::Label lblrequisicion{this, "lblrequisicion", "# Requisición"};
  ui::Edit editrequisicion{this, "editrequisicion"};
  ui::Button UniButton1{this, "UniButton1"};
  ui::Label lblrecepcion{this, "lblrecepcion", "Fecha recepción"};
  ui::Edit editfecha_recepcion{this, "editfecha_recepcion"};
  ui::Label lblcancelacion{this, "lblcancelacion", "Fecha cancelación"};
  ui::Edit editfecha_cancelacion{this, "editfecha_cancelacion"};
  ui::Label lblmoneda{this, "lblmoneda", "Moneda"};
  ui::Label lbltasa{this, "lbltasa", "Tasa"};
  ui::CheckBox cbrevisada{this, "cbrevisada", "Revisada"};
  ui::CheckBox cbautorizada{this, "cbautorizada", "Autorizada"};

  // Item row beyond the common boxes.
  ui::Edit lblunidad{this, "lblunidad"};
  ui::Edit lbldescuento{this, "lbldescuento"};
  ui::Edit editunm_codigo{this, "editunm_codigo"};
  ui::Edit editdti_descuento{this, "editdti_descuento"};

  ui::Label lblsubtotal{this, "lblsubtotal", "Subtotal"};
  ui::Edit editsubtotal{this, "editsubtotal"};
  ui::Label lblitbis{this, "lblitbis", "ITBIS"};
  ui::Edit edititbis{this, "edititbis"};

  core::Tfframeconsultageneral framesuplidores{this, "framesuplidores"};
  core::Tfframeconsultageneral framecondiciones{this, "framecondiciones"};
  // The order search; "Aceptar" loads the chosen order.
  Tfframeordenescompras frameordenes{this, "frameordenes"};
  // The requisition search; "Seleccionar" imports the chosen requisition.
  inventory::Tfframefiltrorequisiciones framerequisiciones{this, "framerequisiciones"};

  // The supplier charges ITBIS / its prices include it.
  bool aSupItbis = false, aSupTItbis = false;
  double trisubtotal = 0;

  // The lines as kept, one per grid row above the empty last one.
  const std::vector<OrderLine>& OrderLines() const { return lines_; }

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
  void editsup_codigoExit();
  void btnsuplidorClick();
  void framesuplidoresunibutton2Click();
  void UniButton2Click();
  void framecondicionesunibutton2Click();
  void editart_codigoExit();
  void editdti_cantidadExit();
  void editdti_costoExit();
  void editdti_descuentoExit();
  void btnokClick();
  void sgdetalleDblClick();
  void UniButton11Click();
  void btngrabarClick();
  void UniButton8Click();
  void gettotaldetalle(bool aShow);
  void gettotales();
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
  void ItemRowReset() override;

  // Empties the item row, keeping the discount for the next line.
  void ClearItemRow();
  // Shows the kept lines; the grid ends with the empty row the next line goes into.
  void FillGrid();
  void ShowRow(int row);

 private:
  std::string Fmt(double v) const;
  std::vector<OrderLine> lines_;
  report::QueryRows printRows_{qrybuscatransaccion};
  // The article's tax columns and open ordered quantity, read at the article's exit.
  db::Query qryarticulo_;
  int editRow_ = -1;
  double costoUnitario_ = 0;  // the item row's unit cost before ITBIS, whole
};

Tfordenesdecompras& fordenesdecompras();

// The print of one order over vieworden_compra_detalle; `moneda` names the
// currency in the summary captions.
void LayoutOrderPrint(report::Report& r, const std::string& moneda, double heightInches, bool logo);

}  // namespace balemo::purchasing
