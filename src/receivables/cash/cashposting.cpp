#include "receivables/cash/cashposting.h"

#include <string>

#include "core/cashregister.h"
#include "core/decide.h"
#include "core/wording.h"
#include "platform/db/query.h"
#include "platform/util/parse.h"
#include "receivables/cash/cashsave.h"

namespace balemo::receivables {

namespace {

// Posting says nothing itself; an abort is no failure of the decision's: the
// handler tells it.
const core::Wording kCashWording = core::WordingOf({.done = {},
                                                    .notPending = {"status trs no valido"},
                                                    .cancelled = {"proceso cancelado:"},
                                                    .passesAborts = true});

// The claimed document's accounting lines and the register line of its box
// take the decision; the audit row names the box.
core::End MarkLines(core::Decision& d, const core::DocKey& key) {
  const char to = d.action.to;
  db::Query q(&d.conn);
  // The box is the header's as claimed, not the one a form may show.
  q.SQL.SetText(
      "select caj_codigo from desembolsos_caja where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo"
      " and tdo_codigo = :tdo_codigo and dec_codigo = :dec_codigo");
  core::Bind(q, key, "dec_codigo");
  q.Open();
  const std::string caj = util::Trim(q.Fields(0).AsString());
  q.Close();
  q.SQL.SetText(
      "update desembolsos_caja_dcontable set dec_estado = :estado where cia_codigo = :cia_codigo"
      " and loc_codigo = :loc_codigo and tdo_codigo = :tdo_codigo and dec_codigo = :dec_codigo");
  core::Bind(q, key, "dec_codigo");
  q.ParamByName("estado").SetAsString(std::string(1, to));
  q.ExecSQL();
  core::MarkCashDocument(d.conn, key, caj, to);
  d.comment = "CAJA: " + caj;
  return core::End::Go();
}

core::Outcome Run(core::TUniMainModule& m, const core::DocKey& key, std::string_view action) {
  return core::Decide(m, kCashDocuments, key, action, kCashWording,
                      [&](core::Decision& d) { return MarkLines(d, key); });
}

}  // namespace

core::Outcome AuthoriseCashDocument(core::TUniMainModule& m, const core::DocKey& key) {
  return Run(m, key, "Autorizar");
}

core::Outcome AnnulCashDocument(core::TUniMainModule& m, const core::DocKey& key) {
  return Run(m, key, "Anular");
}

}  // namespace balemo::receivables
