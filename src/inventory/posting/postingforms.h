#pragma once
// Registers the forms of inventory posting with the menu: the authorisation
// and annulment monitors of inventory documents, the cost-change request
// and the price change.
namespace balemo::inventory {

void RegisterPostingForms();

}  // namespace balemo::inventory
