#pragma once
// What the decisions on a pending receipt or note share: the annulment of a
// claimed document with everything that came with it, and the way the
// receivables forms word a decision's end.
#include <string>
#include <vector>

#include "core/decide.h"
#include "core/dockey.h"
#include "core/uunimainmodule.h"

namespace balemo::db {
class Query;
}

namespace balemo::receivables {

// Runs `sql`, whose where clause is kDocKey or names the same parameters,
// for the document of `key`.
inline constexpr const char* kDocKey =
    " where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo and tdo_codigo = :tdo_codigo and "
    "cxc_codigo = :cxc_codigo";
void ExecFor(db::Query& q, const std::string& sql, const core::DocKey& key);

// The body of an annulment of a claimed pending document: its payment
// means, lines and every cash register line annulled. No balance moves: a
// pending document has applied none.
core::End AnnulLines(db::Connection& conn, const core::DocKey& key);

// How a form words a decision: done, "proceso terminado"; no longer
// pending, "revise estado de la trs"; not carried out, the receipt forms
// say "Proceso cancelado" and then the reason, the note form "proceso
// cancelado: " with the reason, then the reason alone.
extern const core::Wording kReceiptWording, kNoteWording;

// A posting that would leave a balance no posting may leave: "Balance no
// valido", then the form's cancellation without an empty reason.
core::End BadBalance(core::TUniMainModule& m, const core::Wording& wording);

}  // namespace balemo::receivables
