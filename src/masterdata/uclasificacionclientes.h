#pragma once
// "Clasificación de clientes": customer classes by average days late, listed by
// their first day.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tfclasificacionclientes : public TCatalogueForm {
 public:
  Tfclasificacionclientes();

 protected:
  void NewRecord(int level, db::Query& q) override;
};

Tfclasificacionclientes& fclasificacionclientes();

}  // namespace balemo::masterdata
