#pragma once
// Registers the sales forms with the menu.
namespace balemo::sales {

void RegisterSalesForms();

}  // namespace balemo::sales
