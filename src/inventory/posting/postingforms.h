#pragma once
// Registers the forms of inventory posting with the menu: the authorisation
// and annulment monitors of inventory documents, the cost-change request
// and the price change, and the suggested purchase order.
namespace balemo::inventory {

void RegisterPostingForms();

}  // namespace balemo::inventory
