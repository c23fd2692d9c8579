#include "sales/salesforms.h"

#include "core/menucommands.h"

namespace balemo::sales {

void RegisterSalesForms() { using core::RegisterMenuTarget; }

}  // namespace balemo::sales
