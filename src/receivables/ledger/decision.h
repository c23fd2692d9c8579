#pragma once
// What the decisions on a pending receipt or note share: the claim of the
// document, its annulment with everything that came with it, and the
// messages a decision ends with. Each decision runs in one transaction and
// is undone whole when it does not end Done.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/dockey.h"
#include "core/outcome.h"
#include "core/uunimainmodule.h"
#include "platform/db/claim.h"

namespace balemo::db {
class Query;
}

namespace balemo::receivables {

enum class End { Done, NotPending, BadBalance };

// The document's first row as it was before the claim.
struct FirstRow {
  long long item = 0;
  db::Value fecha;
  std::string clt;
};

// Claims the document's first row (status `from` to `to`, a status never
// written reading as pending, flagging it `autorizada`, while it also meets
// `also`) and gives the rest of its rows, if it has any, the same status;
// nullopt when the document is missing or no longer in `from`.
std::optional<FirstRow> Claim(db::Connection& conn, const core::DocKey& key, char from, char to,
                              const char* autorizada,
                              const std::vector<db::ClaimCondition>& also = {});

// Runs `sql`, whose where clause is kDocKey or names the same parameters,
// for the document of `key`.
inline constexpr const char* kDocKey =
    " where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo and tdo_codigo = :tdo_codigo and "
    "cxc_codigo = :cxc_codigo";
void ExecFor(db::Query& q, const std::string& sql, const core::DocKey& key);

// Annuls a pending document: claimed pending to annulled (flag 'D') while
// it meets `also`, its payment means, lines and every cash register line
// annulled, and the audit row `proceso` written for `auditLoc` (blank: the
// session's location). No balance moves: a pending document has applied none.
End Annul(core::TUniMainModule& m, const core::DocKey& key, const char* proceso, const std::string& auditLoc,
          const std::vector<db::ClaimCondition>& also = {});

// How a form words a decision that did not go through: the receipt forms
// say "Proceso cancelado" and then the reason; the note form "proceso
// cancelado: " with the reason, then the reason alone.
enum class Wording { Receipt, Note };

// The messages of a decision's end, or of the failure that undid it.
core::Outcome Decide(core::TUniMainModule& m, Wording wording, const std::function<End()>& body);

}  // namespace balemo::receivables
