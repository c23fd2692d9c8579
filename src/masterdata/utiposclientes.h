#pragma once
// "Tipos de clientes": customer types with their receivables account, a detail
// account of class 1 picked from the search.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tftiposclientes : public TAccountCatalogueForm {
 public:
  Tftiposclientes();

 protected:
  void NewRecord(int level, db::Query& q) override;
};

Tftiposclientes& ftiposclientes();

}  // namespace balemo::masterdata
