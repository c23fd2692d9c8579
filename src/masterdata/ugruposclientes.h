#pragma once
// "Grupos de clientes": customer groups, related-party groups and whether
// invoices are generated for them.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tfgruposclientes : public TCatalogueForm {
 public:
  Tfgruposclientes();
};

Tfgruposclientes& fgruposclientes();

}  // namespace balemo::masterdata
