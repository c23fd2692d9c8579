#pragma once
// "Entrada de productos" / "Salida de productos": pending adjustment documents
// of class 'AJ' with a debit/credit concept whose account balances the split
// and an optional supplier. The menu command hands over the direction; each
// time the form is shown it takes the direction of the last command, for its
// caption, type list, picker, stock check and split.
#include "core/uframeconsultageneral.h"
#include "inventory/documents/documentform.h"

namespace balemo::inventory {

class Tfajustesdeinventario : public TDocumentForm {
 public:
  Tfajustesdeinventario();

  ui::Captioned<ui::Edit> editsup_codigo{this, "editsup_codigo", "lblsuplidor", "Suplidor"};
  ui::Button btnsuplidor{this, "btnsuplidor"};
  ui::Edit editsuplidor{this, "editsuplidor"};
  core::Tfframeconsultageneral framesuplidores{this, "framesuplidores"};

  const AdjustmentDirection& Direction() const { return dir_; }
  // The direction of the menu command opening the form ("aje" entry, "ajs"
  // exit), taken up the next time the form is shown.
  void SetDirection(const std::string& tdoTipo) { tdoTipo_ = tdoTipo; }

  void btnsuplidorClick();
  void editsup_codigoExit();
  void framesuplidoresunibutton2Click();

 protected:
  DocumentRules Rules() const override { return dir_.rules; }
  void PrepareTypes(db::Query& q) override;
  core::DocTypes PickerTypes() const override { return dir_.types; }
  void HeaderColumns(ColumnValues& columns) override;
  void ShowLoaded(const LoadedDocument& doc) override;
  void CheckQuantity(const std::string& alm, const std::string& art, double cantidad) override;
  void Activated() override;

 private:
  std::string tdoTipo_;
  AdjustmentDirection dir_;
};

Tfajustesdeinventario& fajustesdeinventario();

}  // namespace balemo::inventory
