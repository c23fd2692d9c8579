#pragma once
// "Vendedores": the salespeople of the company, typed into the grid; each
// belongs to a division chosen by its description.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tfvendedores : public TCatalogueForm {
 public:
  Tfvendedores();
  void UniFormCreate() override;

 protected:
  void NewRecord(int level, db::Query& q) override;
};

Tfvendedores& fvendedores();

}  // namespace balemo::masterdata
