#pragma once
// Registers the forms of sales document posting with the menu.
namespace balemo::sales {

void RegisterSalesForms();

}  // namespace balemo::sales
