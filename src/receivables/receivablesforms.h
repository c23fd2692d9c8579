#pragma once

namespace balemo::receivables {

// Makes the receivables forms reachable from the main menu.
void RegisterReceivablesForms();

}  // namespace balemo::receivables
