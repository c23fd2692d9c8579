#pragma once
#include <string>
#include <vector>

namespace balemo::ui {

// A process's texts in one box, a line each: a text that collects several
// (" |a |b") gives a line to each, and blank and repeated lines are left out.
// Nothing is shown when no line is left.
void ShowMessages(const std::vector<std::string>& texts);

}  // namespace balemo::ui
