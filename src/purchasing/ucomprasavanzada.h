#pragma once
// Purchase receipt entry ("Compras"): the supplier's invoice for goods
// received, on the purchase document form. Beyond its base: the location and
// type of the receipt, the invoice number and fiscal receipt (NCF) with their
// typing-time duplicate checks, receipt date, instalments, the additional
// margin, lines with bonus, margin and current and suggested sale prices, and
// the import of a purchase order's open quantities. It saves a pending
// document of class 'CO' through SavePurchase; posting does the rest.
#include <string>

#include "core/uframeaceptarcancelar.h"
#include "purchasing/purchasedocumentform.h"
#include "purchasing/uframeordenescompras.h"

namespace balemo::purchasing {

class Tfcomprasavanzada : public TPurchaseDocumentForm {
 public:
  Tfcomprasavanzada();

  ui::Captioned<ui::DBLookupComboBox> dbllocalidad{this, "dbllocalidad", "lbllocalidad", "Localidad"};
  ui::Captioned<ui::Edit> edittri_ncf{this, "edittri_ncf", "lblncf", "Comprobante fiscal"};
  ui::Captioned<ui::DateEdit> dtptri_Fecha_recepcion{this, "dtptri_Fecha_recepcion", "lblrecepcion", "Fecha recepción"};
  ui::Captioned<ui::Edit> editcuotas{this, "editcuotas", "lblcuotas", "Cuotas"};
  ui::Captioned<ui::Edit> editmontocuotas{this, "editmontocuotas", "lblmontocuotas", "Monto Cuota"};
  ui::Captioned<ui::Edit> editord_codigo{this, "editord_codigo", "lblorden", "No. Orden"};
  ui::Button UniButton1{this, "UniButton1"};
  ui::Captioned<ui::Edit> edittri_margen_adicional{this, "edittri_margen_adicional", "lblmargenadicional", "Margen adicional"};
  ui::Button btnprecioactual{this, "btnprecioactual", "Mantener precio actual"};

  // Item row beyond the purchase boxes.
  ui::Edit lblbonificadas{this, "lblbonificadas"};
  ui::Edit lblmargen{this, "lblmargen"};
  ui::Edit lblprecioactual{this, "lblprecioactual"};
  ui::Edit lblpreciosugerido{this, "lblpreciosugerido"};
  ui::Edit editbonificadas{this, "editbonificadas"};
  ui::Edit editmargen{this, "editmargen"};
  ui::Edit editprecioactual{this, "editprecioactual"};
  ui::Edit editpreciosugerido{this, "editpreciosugerido"};

  db::Query qryLocalidades;
  // The order search; "Aceptar" imports the chosen order.
  Tfframeordenescompras frameordenes{this, "frameordenes"};
  // "Desea mantener los precios actuales para estos productos?"
  core::Tfframeaceptarcancelar frameproceso{this, "frameproceso"};

  // The supplier is informal / asks for an NCF; the location issues fiscal receipts.
  bool aSupInformal = false, aRequiereNCF = true, lbLocalidadFiscal = true;
  // The sale price rounding step.
  int giAproximacion = 0;

  // Grid columns; 10 to 15 are hidden.
  enum Column {
    kCodigo = 0,
    kDescripcion,
    kCantidad,
    kBonificadas,
    kCosto,
    kDescuento,
    kTotal,
    kMargen,
    kPrecioActual,
    kPrecioSugerido,
    kItbis,
    kGravado,
    kCostoUnitario,
    kUnidad,
    kMontoDescuento,
    kSubtotal,
    kColumns
  };

  void ReceiptFormCreate();
  void NewPurchase();
  void dbllocalidadChange();
  void dbltipodocumentoChange();
  void editart_codigoExit();
  void editcuotasExit();
  // Refuses an instalment count typed that is not a whole number a column holds.
  void CheckCuotas();
  void editmargenExit();
  void editpreciosugeridoExit();
  void btnprecioactualClick();
  void frameprocesobtnAceptarClick();
  void frameprocesobtnCancelarClick();
  void edittri_referenciaExit();
  void edittri_ncfExit();
  void editord_codigoExit();
  void UniButton1Click();
  void frameordenesUniButton2Click();
  void btngrabarClick();

  // The purchase-order type (inventory parameter), kept in the order box's hint.
  std::string OrderType() const { return editord_codigo.Hint(); }

 protected:
  inventory::DocumentRules Rules() const override;
  void PrepareTypes(db::Query& q) override;
  std::string DocumentLocation() const override;
  void ShowLoaded(const inventory::LoadedDocument& doc) override;
  void LayoutReport(report::Report& r, const inventory::PrintPlan& plan) override;
  // A purchase print leaves no trace in the audit log.
  bool AuditsPrint() const override { return false; }
  double ArticleCost(const std::string& alm, const std::string& art) override;
  void ItemRowReset() override;

  void LineComputed(const PurchaseLine& montos) override;
  void PurchaseLineExtras(PurchaseEntryLine& line) override;
  void TakeBackPurchaseLine(const PurchaseEntryLine& line) override;
  void ShowPurchaseLine(int row, const PurchaseEntryLine& line) override;
  void SupplierRead(const std::string& code, db::Query* row) override;
  void TotalsShown() override;
  ShownArticle ShownOfPurchase(const PurchaseEntryLine& line) const override;
  void ShowItemCaptions() override;

 private:
  // The typing-time duplicate check of the invoice number or the NCF box.
  void CheckTypedInvoice(ui::Edit& own, const char* message);
  int Cuotas() const;
  std::string rememberedSupplier_;
};

Tfcomprasavanzada& fcomprasavanzada();

// Rounds to the nearest multiple of `step` (halves to the even multiple); 0 leaves it as it is.
double aproximar(double value, int step);

}  // namespace balemo::purchasing
