#pragma once
// "Cobradores": the collectors of the company, typed into the grid.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tfcobradores : public TCatalogueForm {
 public:
  Tfcobradores();

 protected:
  void NewRecord(int level, db::Query& q) override;
};

Tfcobradores& fcobradores();

}  // namespace balemo::masterdata
