#pragma once
// Opening an authorisation monitor the way its menu item does: the session's
// instance, handed the item's mode, then shown.
#include <stdexcept>
#include <string>

#include "core/monitorbase.h"
#include "testkit/uidriver.h"

namespace balemo::testkit {

// The mode a menu word names ("Autorización", "Anulación", "Consulta").
inline core::DecisionMode ModeOf(const std::string& word) {
  for (core::DecisionMode m :
       {core::DecisionMode::Authorise, core::DecisionMode::Annul, core::DecisionMode::Consult})
    if (word == core::ModeWord(m)) return m;
  throw std::invalid_argument("no mode is called \"" + word + "\"");
}

template <class F>
F& OpenInMode(UiDriver& d, core::DecisionMode mode) {
  F* form = nullptr;
  d.Run([&] {
    form = &static_cast<F&>(core::OpenInMode(&ui::GetFormInstance<F>)({.decision = mode}));
    form->Show();
  });
  return *form;
}

template <class F>
F& OpenInMode(UiDriver& d, const std::string& word) {
  return OpenInMode<F>(d, ModeOf(word));
}

}  // namespace balemo::testkit
