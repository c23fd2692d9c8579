#pragma once
// Purchase return entry on the document entry form: the user names a posted
// purchase of the session's location, its lines come onto the screen, the
// user lowers quantities or removes lines and saves a pending return in the
// return's own tables. Lines are never typed in; there is no location or
// type choice (the session location, the return type of the parameters);
// the save checks the amount against the purchase's payable and the
// quantities against stock and against what was bought.
#include <string>
#include <vector>

#include "purchasing/purchasedocumentform.h"
#include "purchasing/purchasereturns.h"
#include "purchasing/uframeordenescompras.h"

namespace balemo::purchasing {

class Tfdevoluciondecompra : public TPurchaseDocumentForm {
 public:
  Tfdevoluciondecompra();

  ui::Captioned<ui::Edit> editnumero_compra{this, "editnumero_compra", "lblnumero_compra", "No. Compra"};
  ui::Button UniButton1{this, "UniButton1"};
  ui::Captioned<ui::DateEdit> dtptri_Fecha_recepcion{this, "dtptri_Fecha_recepcion", "lblfecha_compra", "Fecha compra"};
  ui::Captioned<ui::Edit> editncfafectado{this, "editncfafectado", "lblncfafectado", "NCF Afectado"};
  ui::Captioned<ui::Edit> editncf{this, "editncf", "lblncf", "NCF"};

  ui::Button btnimprimir{this, "btnimprimir", "Imprimir"};

  // The return search; "Aceptar" loads the chosen return.
  Tfframedevolucionescompras framedevoluciones{this, "framedevoluciones"};

  // The return type affects payables.
  bool aCxp = false;

  // Grid columns; 6 to 9 are hidden.
  enum Column {
    kCodigo = 0,
    kDescripcion,
    kCantidad,
    kCosto,
    kDescuento,
    kTotal,
    kItbis,
    kGravado,
    kCostoUnitario,
    kUnidad,
    kColumns
  };

  const std::vector<ReturnLine>& ReturnLines() const { return PurchaseLines(); }
  // The return type and the purchase type of the parameters.
  std::string ReturnType() const { return edittri_codigo.Hint(); }
  std::string PurchaseType() const { return editnumero_compra.Hint(); }

  void ReturnFormCreate();
  void NewReturn();
  void edittri_codigoExit();
  void editnumero_compraExit();
  void getCompra(const std::string& aTdo, const std::string& aNumero);
  void UniButton1Click();
  void frametrsUniButton2Click();
  void UniButton4Click();
  void framedevolucionesUniButton2Click();
  void framearticuloUniButton2Click();
  void editdti_cantidadExit();
  void btnokClick();
  void btngrabarClick();
  void btnimprimirClick();

 protected:
  inventory::DocumentRules Rules() const override;
  void PrepareTypes(db::Query& q) override;
  inventory::DocumentStore* OwnStore() override { return &store_; }
  // Only the quantity of a line taken back is typed.
  ItemBoxes EditableItemBoxes() const override { return {false, false, false}; }
  // A line keeps the rate of the purchase line it comes from.
  double LineRate() const override;
  void ShowPurchaseLine(int row, const ReturnLine& line) override {
    ShowPurchaseCells(row, line,
                      {kCodigo, kDescripcion, kCantidad, kUnidad, kCosto, kDescuento, kTotal, kItbis,
                       kGravado, kCostoUnitario});
  }
  // The purchase's supplier tabbed through: a different one forgets the purchase's invoice and NCF.
  void SupplierRead(const std::string& code, db::Query* row) override;

 private:
  void ShowHeader(const ReturnHeader& h);
  void ClearPurchase();
  // The line taken back at the quantity typed.
  ReturnLine Repriced() const;

  ReturnTypes types_;
  PurchaseReturnStore store_;
  report::QueryRows printRows_{qrybuscatransaccion};
};

Tfdevoluciondecompra& fdevoluciondecompra();

}  // namespace balemo::purchasing
