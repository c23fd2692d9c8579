#pragma once
// "Tipos de suplidores": supplier types with the liability account proposed to
// their suppliers, a detail account of class 2 picked from the search or typed.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tftipossuplidores : public TAccountCatalogueForm {
 public:
  Tftipossuplidores();

 protected:
  void NewRecord(int level, db::Query& q) override;
};

Tftipossuplidores& ftipossuplidores();

}  // namespace balemo::masterdata
