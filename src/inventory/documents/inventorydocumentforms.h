#pragma once
// Makes the inventory document forms reachable from the main menu.
namespace balemo::inventory {

void RegisterInventoryDocumentForms();

}  // namespace balemo::inventory
