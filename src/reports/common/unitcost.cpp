#include "reports/common/unitcost.h"

namespace balemo::reports {

namespace {

const char* Column(CostFactor f) {
  switch (f) {
    case CostFactor::SalesTax:
      return "art_porciento_itbis";
    case CostFactor::SalespeopleMarkup:
      return "art_markup_vendedor";
    case CostFactor::CostMarkup:
      return "art_markup_costo";
  }
  return "";
}

}  // namespace

std::string UnitCost(const std::string& base, const std::string& article, std::initializer_list<CostFactor> factors) {
  std::string e = base;
  for (CostFactor f : factors) e += "*(1+(" + article + "." + Column(f) + "/100))";
  return e;
}

}  // namespace balemo::reports
