#pragma once
// "Conceptos de débitos y créditos": concepts of inventory adjustments and cost
// changes with the counter account of their accounting split, any detail account.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tfconceptosdebitoscreditos : public TAccountCatalogueForm {
 public:
  Tfconceptosdebitoscreditos();
};

Tfconceptosdebitoscreditos& fconceptosdebitoscreditos();

}  // namespace balemo::masterdata
