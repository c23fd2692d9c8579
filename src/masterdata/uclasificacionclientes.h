#pragma once
// "Clasificación de clientes": customer classes by average days late, listed by
// their first day.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tfclasificacionclientes : public TCatalogueForm {
 public:
  Tfclasificacionclientes();
};

Tfclasificacionclientes& fclasificacionclientes();

}  // namespace balemo::masterdata
