/*
 * Builds SQL text only: the base column followed by one multiplying bracket per factor, in list
 * order; an empty list returns base unchanged.
 */
#include "reports/common/unitcost.h"

#include "platform/util/names.h"

namespace balemo::reports {

namespace {

constexpr util::Named<CostFactor> kFactorColumns[] = {{CostFactor::SalesTax, "art_porciento_itbis"},
                                                      {CostFactor::SalespeopleMarkup, "art_markup_vendedor"},
                                                      {CostFactor::CostMarkup, "art_markup_costo"}};

}  // namespace

std::string UnitCost(const std::string& base, const std::string& article, std::initializer_list<CostFactor> factors) {
  std::string e = base;
  // Factors compound: 10 and 20 percent take 100 to 132, not 130.
  for (CostFactor f : factors) e += "*(1+(" + article + "." + util::NameOf(f, kFactorColumns) + "/100))";
  return e;
}

}  // namespace balemo::reports
