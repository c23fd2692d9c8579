#pragma once

namespace balemo::core {

// Wires the session core's forms into the menu's command table and the
// company choice's hand-over to the menu; called once at start-up.
void RegisterCoreForms();

}  // namespace balemo::core
