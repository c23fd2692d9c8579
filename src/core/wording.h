#pragma once
// A decision's wording from its texts: what it says when carried out, when
// the document was no longer pending, and when it was cancelled, with the
// reason where the decision shows it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/decide.h"
#include "core/uunimainmodule.h"

namespace balemo::core {

// A text of a wording: a message code, shown as the session's messages word
// it, or words shown as they stand; `after` follows either as it stands.
struct Said {
  std::string text = {};
  bool code = true;
  std::string after = {};
  std::string In(TUniMainModule& m) const { return (code ? m.mensajesistema(text) : text) + after; }
};
inline Said AsIs(std::string text) { return {std::move(text), false}; }

// Where a cancellation puts its reason.
enum class ReasonShown {
  OwnLine,    // on a line of its own after `cancelled`, even when empty
  SameLine,   // right after `cancelled`, on its line
  BothLines,  // right after `cancelled`, and again on a line of its own when there is one
  InPlace,    // the reason alone; `cancelled` when there is none
  NotShown,   // `cancelled` alone
};

struct WordingTexts {
  Said done = {}, notPending = {}, cancelled = {};  // an empty `done` or `notPending` says nothing
  ReasonShown reason = ReasonShown::OwnLine;
  std::string reasonLead = {};  // words before a reason on its own line ("msg: ")
  bool refusalAlone = false;    // a refusal's own text is the whole message
  bool reasonToLog = false;     // the reason also goes to the server log
  bool passesAborts = false;
  // Why the document was not pending, read when it is said; follows
  // `notPending` on its line.
  std::function<std::string(TUniMainModule&)> notPendingWhy = {};
};

inline Wording WordingOf(const WordingTexts& t) {
  auto say = [](const Said& s) {
    return [s](TUniMainModule& m) {
      return s.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{s.In(m)};
    };
  };
  std::function<std::vector<std::string>(TUniMainModule&)> notPending = say(t.notPending);
  if (t.notPendingWhy)
    notPending = [t](TUniMainModule& m) {
      return std::vector<std::string>{t.notPending.In(m) + t.notPendingWhy(m)};
    };
  return {say(t.done), notPending,
          [t](TUniMainModule& m, Ending ending, const std::string& reason) {
            if (t.reasonToLog) ServerLog(reason);
            if (t.refusalAlone && ending == Ending::Refused) return std::vector<std::string>{reason};
            switch (t.reason) {
              case ReasonShown::OwnLine:
                break;
              case ReasonShown::SameLine:
                return std::vector<std::string>{t.cancelled.In(m) + reason};
              case ReasonShown::BothLines:
                if (reason.empty()) return std::vector<std::string>{t.cancelled.In(m)};
                return std::vector<std::string>{t.cancelled.In(m) + reason, reason};
              case ReasonShown::InPlace:
                return std::vector<std::string>{reason.empty() ? t.cancelled.In(m) : reason};
              case ReasonShown::NotShown:
                return std::vector<std::string>{t.cancelled.In(m)};
            }
            return std::vector<std::string>{t.cancelled.In(m), t.reasonLead + reason};
          },
          t.passesAborts};
}

}  // namespace balemo::core
