#pragma once
// A decision's wording from its texts, for the decisions that say one thing
// when carried out, one when the document was no longer pending, and a
// cancellation followed by its reason.
#include <string>
#include <utility>
#include <vector>

#include "core/decide.h"
#include "core/uunimainmodule.h"

namespace balemo::core {

// A text of a wording: a message code, shown as the session's messages word
// it, or words shown as they stand.
struct Said {
  std::string text;
  bool code = true;
  std::string In(TUniMainModule& m) const { return code ? m.mensajesistema(text) : text; }
};
inline Said AsIs(std::string text) { return {std::move(text), false}; }

struct WordingTexts {
  Said done, notPending, cancelled;  // an empty `done` or `notPending` says nothing
  bool reasonOnItsOwnLine = true;    // otherwise the reason follows `cancelled` on its line
  bool passesAborts = false;
};

inline Wording WordingOf(const WordingTexts& t) {
  auto say = [](const Said& s) {
    return [s](TUniMainModule& m) {
      return s.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{s.In(m)};
    };
  };
  return {say(t.done), say(t.notPending),
          [t](TUniMainModule& m, Ending, const std::string& reason) {
            if (t.reasonOnItsOwnLine) return std::vector<std::string>{t.cancelled.In(m), reason};
            return std::vector<std::string>{t.cancelled.In(m) + reason};
          },
          t.passesAborts};
}

}  // namespace balemo::core
