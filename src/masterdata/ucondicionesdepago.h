#pragma once
// "Condiciones de pago": payment terms offered to customers, suppliers or both,
// typed into the grid.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tfcondicionesdepago : public TCatalogueForm {
 public:
  Tfcondicionesdepago();
};

Tfcondicionesdepago& fcondicionesdepago();

}  // namespace balemo::masterdata
