#pragma once

namespace balemo::masterdata {

// Wires the master data forms into the menu's command table; called once at
// start-up beside the core's registration.
void RegisterMasterDataForms();

}  // namespace balemo::masterdata
