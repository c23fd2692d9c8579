#pragma once
// "Grupos de clientes": customer groups, related-party groups and whether
// invoices are generated for them.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tfgruposclientes : public TCatalogueForm {
 public:
  Tfgruposclientes();

 protected:
  void NewRecord(int level, db::Query& q) override;
};

Tfgruposclientes& fgruposclientes();

}  // namespace balemo::masterdata
