#pragma once
// "Unidades de medidas": the units of measure all companies share. A unit
// saved without any conversion gets its own base row (one unit is one unit),
// in the same transaction as the unit.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tfunidadesmedidas : public TCatalogueForm {
 public:
  Tfunidadesmedidas();
  db::Query qryConversion;

 protected:
  void AfterPost(int level, db::Query& q) override;
};

Tfunidadesmedidas& funidadesmedidas();

}  // namespace balemo::masterdata
