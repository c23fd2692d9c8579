#pragma once
// What a user reads when a handler fails unexpectedly.
#include <exception>
#include <string>

namespace balemo::ui {

// A write the database refused, said in Spanish and naming the field
// (duplicate, missing required value, text too long, missing reference);
// any other failure's own text.
std::string FailureText(const std::exception& e);

}  // namespace balemo::ui
