#pragma once
// What a decision on a document (its posting, annulment, approval, reversal)
// tells the one who asked: whether it was carried out, and the messages to
// show, in order, done or not.
#include <string>
#include <vector>

namespace balemo::core {

struct Outcome {
  bool done = false;
  std::vector<std::string> messages;
};

}  // namespace balemo::core
