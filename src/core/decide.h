#pragma once
// One runner for every decision on a document (a posting, an annulment, an
// approval, a reversal): in one transaction it claims the document for the
// kind's action (the conditional update, one row or a refusal), stamps the
// user and date the action names, runs the body, writes the action's audit
// row and commits; anything short of that undoes it whole. Every ending is
// worded by the caller's Wording, so each form keeps its own messages.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dockind.h"
#include "core/outcome.h"

namespace balemo::core {

class TUniMainModule;

// How a decision that was not carried out ended.
enum class Ending { NotPending, Refused, Aborted, Failed };

struct Wording {
  std::function<std::vector<std::string>(TUniMainModule&)> done;
  // The document is no longer in the action's `from` (or fails a guard), or is missing.
  std::function<std::vector<std::string>(TUniMainModule&)> notPending;
  // reason: a refusal's text, nothing for an abort, a failure's words.
  std::function<std::vector<std::string>(TUniMainModule&, Ending, const std::string& reason)> cancelled;
  // An abort or a refusal leaves the runner as it came (undone), for the
  // caller's handler to tell.
  bool passesAborts = false;
};

// What a body may read, and what it may give the audit row: a comment, and
// another type code than the key's.
struct Decision {
  Decision(TUniMainModule& m, const Key& key, const DocAction& action);

  TUniMainModule& m;
  db::Connection& conn;
  const Key& key;
  const DocAction& action;
  std::string comment;
  std::string tdo;

  // Writes the action's audit row now rather than after the body: a body
  // that takes rows every session waits for last writes it before them.
  void Audit();

 private:
  bool audited_ = false;
};

// What a body ends with: go on to the audit row and the commit, or stop
// with its own messages, everything undone.
struct End {
  bool go = true;
  std::vector<std::string> messages;
  static End Go() { return {}; }
  static End Stop(std::vector<std::string> messages) { return {false, std::move(messages)}; }
};

// Whether the stored document may take `action` now: in its `from` status
// (on its first row) and meeting its guards. A monitor asks before it
// offers the confirmation; the claim decides.
bool Holds(db::Connection& conn, const DocKind& kind, const Key& key, const DocAction& action);
// " and ..." keeping the rows of `kind` that may take `action`: its `from`
// status and its guards, read as the kind reads a column never written, every
// value bound in `q`. Holds and the monitors' pending lists share it.
std::string TakesCondition(db::Query& q, const DocKind& kind, const DocAction& action);

using DecisionBody = std::function<End(Decision&)>;

Outcome Decide(TUniMainModule& m, const DocKind& kind, const Key& key, std::string_view action,
               const Wording& wording, const DecisionBody& body = {});
Outcome Decide(TUniMainModule& m, const DocKind& kind, const DocKey& key, std::string_view action,
               const Wording& wording, const DecisionBody& body = {});

}  // namespace balemo::core
