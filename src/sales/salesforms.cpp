#include "sales/salesforms.h"

namespace balemo::sales {

void RegisterSalesForms() {}

}  // namespace balemo::sales
