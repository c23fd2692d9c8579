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

db::Query& Statements::Prepared(const std::string& sql, const Params& params) {
  auto& q = cache_[sql];
  if (!q) {
    q = std::make_unique<db::Query>(&conn_);
    q->SQL.SetText(sql);
  }
  q->Close();
  for (const auto& [name, value] : params) q->ParamByName(name) = value;
  return *q;
}

int64_t Statements::Exec(const std::string& sql, const Params& params) {
  return Prepared(sql, params).ExecSQL();
}

db::Query& Statements::Open(const std::string& sql, const Params& params) {
  db::Query& q = Prepared(sql, params);
  q.Open();
  return q;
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
