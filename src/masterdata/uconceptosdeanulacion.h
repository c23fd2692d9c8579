#pragma once
// "Conceptos de anulación": the reasons given when a document is annulled.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tfconceptosdeanulacion : public TCatalogueForm {
 public:
  Tfconceptosdeanulacion();

 protected:
  void NewRecord(int level, db::Query& q) override;
};

Tfconceptosdeanulacion& fconceptosdeanulacion();

}  // namespace balemo::masterdata
