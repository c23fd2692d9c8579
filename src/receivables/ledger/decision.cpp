/*
 * Holds the steps and wordings that receipt and note decisions share. AnnulLines and BadBalance
 * run inside a decision's body and return how it ends: Go carries it through, Stop ends it with
 * the messages given.
 */
#include "receivables/ledger/decision.h"

#include "core/cashregister.h"
#include "core/wording.h"
#include "platform/db/query.h"

namespace balemo::receivables {

using db::Query;

void ExecFor(Query& q, const std::string& sql, const core::DocKey& key) {
  // The text comes before Bind, because the parameters are those the statement names.
  q.SQL.SetText(sql);
  core::Bind(q, key, "cxc_codigo");
  q.ExecSQL();
}

// The document's own header row is not touched here; claiming it is the caller's part.
core::End AnnulLines(db::Connection& conn, const core::DocKey& key) {
  Query q(&conn);
  ExecFor(q, "update transacciones_cxc_formas_pago set fpa_estado = 'R'" + std::string(kDocKey), key);
  ExecFor(q, "update transacciones_cxc_detalle set dcc_estado = 'R'" + std::string(kDocKey), key);
  // Every cash register line of the document, whatever its cash box.
  core::AnnulCashLines(conn, key);
  return core::End::Go();
}

const core::Wording kReceiptWording = core::WordingOf({.done = {"proceso terminado"},
                                                       .notPending = {"revise estado de la trs"},
                                                       .cancelled = {"Proceso cancelado"}});

const core::Wording kNoteWording = core::WordingOf({.done = {"proceso terminado"},
                                                    .notPending = {"revise estado de la trs"},
                                                    .cancelled = {"proceso cancelado", true, ": "},
                                                    .reason = core::ReasonShown::BothLines});

core::End BadBalance(core::TUniMainModule& m, const core::Wording& wording) {
  // The balance is the whole reason: no empty one follows.
  std::vector<std::string> out{m.mensajesistema("Balance no valido")};
  // Both wordings are made to show a reason, so with "" they can yield an empty line; those are
  // dropped and "Balance no valido" stays first.
  for (std::string& s : wording.cancelled(m, core::Ending::Aborted, ""))
    if (!s.empty()) out.push_back(std::move(s));
  return core::End::Stop(out);
}

}  // namespace balemo::receivables
