#pragma once
// "Cobradores": the collectors of the company, typed into the grid.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tfcobradores : public TCatalogueForm {
 public:
  Tfcobradores();
};

Tfcobradores& fcobradores();

}  // namespace balemo::masterdata
