#pragma once
// Registers the forms of every subsystem with the form factory, once per
// process: the server and the tests that open forms the way the menu does.
namespace balemo::app {
void RegisterAllForms();
}
