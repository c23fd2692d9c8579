#pragma once
// The unit cost a stock list or statistic shows, computed by the database:
// a warehouse cost column raised by the article's percentages in the order
// the report names them. A null percentage leaves the cost empty, as the
// product of the database does.
#include <initializer_list>
#include <string>

namespace balemo::reports {

enum class CostFactor {
  SalesTax,           // art_porciento_itbis
  SalespeopleMarkup,  // art_markup_vendedor
  CostMarkup,         // art_markup_costo
};

// base is the cost column with its alias ("ara.ara_ultimo_costo"); article
// the alias of the row holding the percentages ("art"). Gives
// "base*(1+(art.art_porciento_itbis/100))..." without a column name.
std::string UnitCost(const std::string& base, const std::string& article, std::initializer_list<CostFactor> factors);

}  // namespace balemo::reports
