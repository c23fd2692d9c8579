#pragma once
// Purchasing's forms reach the menu through their accessors.
namespace balemo::purchasing {

void RegisterPurchasingForms();

}  // namespace balemo::purchasing
