#pragma once
// "Cajas": the cash boxes of each location, typed into the grid; the cash
// account, a detail account of class 1, is chosen from the list beside it.
#include "core/uframeconsultageneral.h"
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tfcajas : public TCatalogueForm {
 public:
  Tfcajas();

  core::Tfframeconsultageneral framecuentas{this, "framecuentas"};

  void UniFormCreate() override;
  void framecuentasunibutton2Click();

 protected:
  void NewRecord(int level, db::Query& q) override;
  void BeforePost(int level, db::Query& q) override;
};

Tfcajas& fcajas();

}  // namespace balemo::masterdata
