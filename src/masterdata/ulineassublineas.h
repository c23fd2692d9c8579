#pragma once
// "Lineas y sublineas de productos": product lines and, on the second tab, the
// sub-lines of the line current when the tab was chosen. A sub-line's
// inventory account is chosen from the detail accounts under the company's
// inventory control account (the accounting parameters' cat_inventario).
#include "core/uframeconsultageneral.h"
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tflineassublineas : public TPanelCatalogueForm {
 public:
  Tflineassublineas();

  ui::Captioned<ui::DBComboBox> cbestado{&pnlformulario, "cbestado", "lblestado", "Estado"};
  ui::Captioned<ui::DBEdit> editcuenta{&pnlformulario, "editcuenta", "lblcuenta", "Cuenta contable"};
  ui::Captioned<ui::Edit> editdescripcioncuenta{&pnlformulario, "editdescripcioncuenta", "lbldescripcioncuenta", "Descrpción de la cuenta"};
  ui::Captioned<ui::DBNumberEdit> editmargen{&pnlformulario, "editmargen", "lblmargen", "Margen de venta"};
  core::Tfframeconsultageneral fracuentas{this, "fracuentas"};

  // The inventory control account of the accounting parameters.
  std::string CuentaInventario() const { return cuentaInventario_; }

  void UniFormCreate() override;
  void fracuentasUniButton2Click();
  void qrydatos2AfterScroll();

 protected:
  void NewRecord(int level, db::Query& q) override;
  void BeforePost(int level, db::Query& q) override;

 private:
  std::string cuentaInventario_, descripcionInventario_;
};

Tflineassublineas& flineassublineas();

}  // namespace balemo::masterdata
