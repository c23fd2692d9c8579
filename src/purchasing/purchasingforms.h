#pragma once
// The purchasing forms the menu opens, registered by their names.
namespace balemo::purchasing {

void RegisterPurchasingForms();

}  // namespace balemo::purchasing
