#pragma once
// "Tipos de clientes": customer types with their receivables account, a detail
// account of class 1 picked from the search.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tftiposclientes : public TAccountCatalogueForm {
 public:
  Tftiposclientes();
};

Tftiposclientes& ftiposclientes();

}  // namespace balemo::masterdata
