#pragma once
// Registers the sales forms with the menu: the invoice posting monitor and
// the invoice entry screen.
namespace balemo::sales {

void RegisterSalesForms();

}  // namespace balemo::sales
