#include "sales/salessql.h"

#include "core/uunimainmodule.h"
#include "platform/util/parse.h"

namespace balemo::sales {

namespace {

void Prepare(db::Query& q, const std::string& sql, const Params& params) {
  q.Close();
  q.SQL.SetText(sql);
  q.ClearParams();
  for (const auto& [name, value] : params) q.ParamByName(name) = value;
}

}  // namespace

int64_t Exec(db::Connection& conn, const std::string& sql, const Params& params) {
  db::Query q(&conn);
  Prepare(q, sql, params);
  return q.ExecSQL();
}

void OpenWith(db::Query& q, const std::string& sql, const Params& params) {
  Prepare(q, sql, params);
  q.Open();
}

void ReceivablesScope(core::TUniMainModule& m, const std::string& cia, const std::string& loc) {
  m.GetDatosExternos(cia, loc);
  // The service falls back to the session's company and location; a
  // document of another company keeps its receivables at home.
  const bool nombra = !m.qryUtility1.IsEmpty();
  if (!nombra || util::IsBlank(m.qryUtility1.FieldByName("cia_codigo_externa").AsString()))
    m.gsCiaExterna = cia;
  if (!nombra || util::IsBlank(m.qryUtility1.FieldByName("loc_codigo_externa").AsString()))
    m.gsLocExterna = loc;
}

}  // namespace balemo::sales
