#pragma once
// "Conceptos de desembolsos y otros ingresos": concepts of cash disbursements and
// other income with their account, any detail account.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tfconceptosdesembolsos : public TAccountCatalogueForm {
 public:
  Tfconceptosdesembolsos();
};

Tfconceptosdesembolsos& fconceptosdesembolsos();

}  // namespace balemo::masterdata
