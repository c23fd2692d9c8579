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

#include "inventory/documents/documentform.h"
#include "purchasing/purchasereturns.h"
#include "purchasing/uframeordenescompras.h"

namespace balemo::purchasing {

class Tfdevoluciondecompra : public inventory::TDocumentForm {
 public:
  Tfdevoluciondecompra();

  ui::Label lblnumero_compra{this, "lblnumero_compra", "No. Compra"};
  ui::Edit editnumero_compra{this, "editnumero_compra"};
  ui::Button UniButton1{this, "UniButton1"};
  ui::Label lblfecha_compra{this, "lblfecha_compra", "Fecha compra"};
  ui::DateEdit dtptri_Fecha_recepcion{this, "dtptri_Fecha_recepcion"};
  ui::Label lblsuplidor{this, "lblsuplidor", "Suplidor"};
  ui::Edit editsup_codigo{this, "editsup_codigo"};
  ui::Edit editsuplidor{this, "editsuplidor"};
  ui::Label lblcondicion{this, "lblcondicion", "Condición"};
  ui::Edit editcpa_codigo{this, "editcpa_codigo"};
  ui::Edit editCondicionPago{this, "editCondicionPago"};
  ui::Label lblncfafectado{this, "lblncfafectado", "NCF Afectado"};
  ui::Edit editncfafectado{this, "editncfafectado"};
  ui::Label lblncf{this, "lblncf", "NCF"};
  ui::Edit editncf{this, "editncf"};

  // Item row beyond the common boxes.
  ui::Edit lbldescuento{this, "lbldescuento"};
  ui::Edit editdti_descuento{this, "editdti_descuento"};

  ui::Button btnimprimir{this, "btnimprimir", "Imprimir"};
  ui::Label lblsubtotal{this, "lblsubtotal", "Subtotal"};
  ui::Edit editsubtotal{this, "editsubtotal"};
  ui::Label lblitbis{this, "lblitbis", "ITBIS"};
  ui::Edit edititbis{this, "edititbis"};

  // The return search; "Aceptar" loads the chosen return.
  Tfframedevolucionescompras framedevoluciones{this, "framedevoluciones"};

  // The return type affects payables; the supplier charges ITBIS / its prices include it.
  bool aCxp = false, aSupItbis = false, aSupTItbis = false;
  double trisubtotal = 0;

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

  // The lines as kept, one per grid row above the empty last one.
  const std::vector<ReturnLine>& ReturnLines() const { return lines_; }
  // The return type and the purchase type of the parameters.
  std::string ReturnType() const { return edittri_codigo.Hint(); }
  std::string PurchaseType() const { return editnumero_compra.Hint(); }

  void ReturnFormCreate();
  void NewReturn();
  void edittri_codigoExit();
  void editnumero_compraExit();
  void getCompra(const std::string& aTdo, const std::string& aNumero);
  void editsup_codigoExit();
  void UniButton1Click();
  void frametrsUniButton2Click();
  void UniButton4Click();
  void framedevolucionesUniButton2Click();
  void framearticuloUniButton2Click();
  void editdti_descuentoExit();
  void btnokClick();
  void sgdetalleDblClick();
  void UniButton11Click();
  void btngrabarClick();
  void btnimprimirClick();
  void gettotaldetalle(bool aShow);
  void gettotales();

 protected:
  inventory::DocumentRules Rules() const override;
  void PrepareTypes(db::Query& q) override;
  inventory::DocumentStore* OwnStore() override { return &store_; }

 private:
  std::string Fmt(double v) const;
  void ShowHeader(const ReturnHeader& h);
  void ShowLines(std::vector<ReturnLine> lines);
  void ShowRow(int row);
  void ClearItemRow();
  void ClearPurchase();
  ReturnPricing Pricing() const;

  ReturnTypes types_;
  PurchaseReturnStore store_;
  std::vector<ReturnLine> lines_;
  report::QueryRows printRows_{qrybuscatransaccion};
  int editRow_ = -1;
};

Tfdevoluciondecompra& fdevoluciondecompra();

}  // namespace balemo::purchasing
