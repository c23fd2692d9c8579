#include "receivables/cash/cashposting.h"

#include <exception>
#include <string>

#include "core/cashregister.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/failure.h"
#include "platform/util/parse.h"
#include "receivables/cash/cashsave.h"

namespace balemo::receivables {

namespace {

// The decision `to` ('A' or 'R') on the pending document; false when it is
// no longer pending.
bool Decide(core::TUniMainModule& m, const core::DocKey& key, char to, const char* proceso) {
  db::Connection& conn = m.dbConnection;
  db::Transaction tx(conn);
  if (!core::Transition(conn, kCashDocuments, key, 'P', to)) return false;
  db::Query q(&conn);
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
  core::MarkCashDocument(conn, key, caj, to);
  m.proceso_ejecutado(proceso, key.tdo, std::to_string(key.numero), "CAJA: " + caj, false, key.loc, "");
  tx.Commit();
  return true;
}

core::Outcome Run(core::TUniMainModule& m, const core::DocKey& key, char to, const char* proceso) {
  try {
    if (Decide(m, key, to, proceso)) return {true, {}};
    return {false, {m.mensajesistema("status trs no valido")}};
  } catch (const std::exception& e) {
    return {false, {m.mensajesistema("proceso cancelado:"), ui::FailureText(e)}};
  }
}

}  // namespace

core::Outcome AuthoriseCashDocument(core::TUniMainModule& m, const core::DocKey& key) {
  return Run(m, key, 'A', "actualizacion");
}

core::Outcome AnnulCashDocument(core::TUniMainModule& m, const core::DocKey& key) {
  return Run(m, key, 'R', "anulacion");
}

}  // namespace balemo::receivables
