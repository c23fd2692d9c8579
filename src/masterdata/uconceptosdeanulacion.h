#pragma once
// "Conceptos de anulación": the reasons given when a document is annulled.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tfconceptosdeanulacion : public TCatalogueForm {
 public:
  Tfconceptosdeanulacion();
};

Tfconceptosdeanulacion& fconceptosdeanulacion();

}  // namespace balemo::masterdata
