#pragma once
// "Status de clientes": customer statuses; the condition is chosen by its word and
// stored as its first letter.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tfstatusclientes : public TCatalogueForm {
 public:
  Tfstatusclientes();
};

Tfstatusclientes& fstatusclientes();

}  // namespace balemo::masterdata
