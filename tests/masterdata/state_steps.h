#pragma once
// Walks a form through user steps and checks which controls work after each.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace balemo::coretest {

// "x" for each enabled control, "." for each disabled one, in order.
inline std::string EnabledMap(const std::vector<ui::Control*>& controls) {
  std::string s;
  for (ui::Control* c : controls) s += c->Enabled() ? 'x' : '.';
  return s;
}

struct StateStep {
  const char* what;
  std::function<void()> act;
  const char* expected;  // as EnabledMap gives it
};

inline void ExpectStates(const std::vector<StateStep>& steps, const std::vector<ui::Control*>& controls) {
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(step.expected, EnabledMap(controls));
  }
}

}  // namespace balemo::coretest
