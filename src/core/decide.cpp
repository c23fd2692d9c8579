/*
 * Takes a document from one status to another inside one transaction. Decide claims the document
 * first, then runs the caller's body, writes the audit entry and commits; any other way out never
 * reaches the commit. Holds asks whether an action could take the document without changing it,
 * using the condition TakesCondition builds.
 */
#include "core/decide.h"

#include "core/abort.h"
#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/failure.h"

namespace balemo::core {

namespace {

// " where k1 = :k1 and ..." for the key, bound to `q`.
std::string KeyWhere(db::Query& q, const Key& key) {
  std::string where;
  // The key needs at least one column, since callers append " and ..." to the result. Values are
  // bound here before the caller sets the SQL text.
  for (const db::ColumnValue& c : key.columns) {
    where += (where.empty() ? " where " : " and ") + c.column + " = :" + c.column;
    q.ParamByName(c.column) = c.value;
  }
  return where;
}

// The claim of the document for `a`, with its stamps. A document of several
// rows is claimed on its first row; the others then take the same status.
bool Claim(TUniMainModule& m, const DocKind& kind, const Key& key, const DocAction& a) {
  db::Connection& conn = m.dbConnection;
  // A copy, so the action's own list stays unstamped; the same stamps go on the claimed row and on
  // the others.
  std::vector<db::ColumnValue> set = a.sets;
  if (!a.userCol.empty()) set.push_back({a.userCol, m.gs_usuario});
  if (!a.dateCol.empty()) set.push_back({a.dateCol, m.ServerToday()});
  if (!a.timeCol.empty()) set.push_back({a.timeCol, m.GetHoraActual()});
  std::vector<db::ClaimCondition> conditions = a.guards;
  db::Query q(&conn);
  const std::string where = KeyWhere(q, key);
  if (!kind.firstRow.empty()) {
    q.SQL.SetText("select min(" + kind.firstRow + ") from " + kind.table + where);
    q.Open();
    // min() over no rows gives null: the document does not exist, so there is nothing to claim.
    if (q.Fields(0).IsNull()) return false;
    conditions.push_back({kind.firstRow, q.Fields(0).AsValue(), db::Value()});
    q.Close();
  }
  if (!db::ClaimState(conn, kind.table, kind.status, std::string(1, a.from), std::string(1, a.to),
                      key.columns, set, conditions,
                      kind.unset ? db::Value(std::string(1, kind.unset)) : db::Value()))
    return false;
  if (kind.firstRow.empty()) return true;
  std::string sql = "update " + kind.table + " set " + kind.status + " = :to_status";
  for (const db::ColumnValue& s : set) {
    sql += ", " + s.column + " = :set_" + s.column;
    q.ParamByName("set_" + s.column) = s.value;
  }
  // The other rows are not tested for status or guards, as the first row answers for the document.
  // With rows 1, 2 and 3, the claim takes row 1 and this writes 2 and 3.
  q.SQL.SetText(sql + where + " and " + kind.firstRow + " <> :first_row");
  q.ParamByName("to_status").SetAsString(std::string(1, a.to));
  // Relies on the first-row condition being the last one pushed; a condition added after it would
  // bind the wrong value here.
  q.ParamByName("first_row") = conditions.back().value;
  q.ExecSQL();
  return true;
}

}  // namespace

Decision::Decision(TUniMainModule& m, const Key& key, const DocAction& action)
    : m(m), conn(m.dbConnection), key(key), action(action), tdo(key.tdo) {}

void Decision::Audit() {
  // The flag lets a body write the entry at a point of its own choosing; the call Decide makes
  // afterwards then does nothing.
  if (audited_ || action.audit.empty()) return;
  audited_ = true;
  const bool here = action.place != AuditPlace::Session;
  // Session passes neither location nor company, Document passes both, and any other place passes
  // the location only.
  m.proceso_ejecutado(action.audit, tdo, key.numero, comment, action.notify, here ? key.loc : "",
                      action.place == AuditPlace::Document ? key.cia : "");
}

std::string TakesCondition(db::Query& q, const DocKind& kind, const DocAction& action) {
  // With an unset status of 'P', a row whose status is null matches an action from 'P'; without
  // one, a null status matches nothing.
  std::string sql = " and " + (kind.unset ? "coalesce(" + kind.status + ", :unset_status)" : kind.status) +
                    " = :from_status";
  if (kind.unset) q.ParamByName("unset_status").SetAsString(std::string(1, kind.unset));
  q.ParamByName("from_status").SetAsString(std::string(1, action.from));
  int n = 0;
  for (const db::ClaimCondition& g : action.guards) {
    // Numbered names (guard1, guard2) keep two guards on the same column apart.
    const std::string p = "guard" + std::to_string(++n);
    sql += " and " + (g.whenNull.IsNull() ? g.column : "coalesce(" + g.column + ", :" + p + "_null)") +
           " = :" + p;
    q.ParamByName(p) = g.value;
    if (!g.whenNull.IsNull()) q.ParamByName(p + "_null") = g.whenNull;
  }
  return sql;
}

bool Holds(db::Connection& conn, const DocKind& kind, const Key& key, const DocAction& action) {
  db::Query q(&conn);
  std::string sql = "select 1 from " + kind.table + KeyWhere(q, key) + TakesCondition(q, kind, action);
  // Judges a document of several rows by its first row, as the claim does. The second KeyWhere
  // binds the same names to the same values again.
  if (!kind.firstRow.empty())
    sql += " and " + kind.firstRow + " = (select min(" + kind.firstRow + ") from " + kind.table +
           KeyWhere(q, key) + ")";
  q.SQL.SetText(sql);
  q.Open();
  return !q.IsEmpty();
}

Outcome Decide(TUniMainModule& m, const DocKind& kind, const Key& key, std::string_view action,
               const Wording& wording, const DecisionBody& body) {
  const DocAction& a = kind.Action(action);
  Ending ending = Ending::Failed;
  std::string reason;
  try {
    db::Transaction tx(m.dbConnection);
    // Claiming before the body runs means the body works only on a document that was still in the
    // expected status.
    if (!Claim(m, kind, key, a)) return {false, wording.notPending(m)};
    Decision d(m, key, a);
    if (body) {
      // A body that says not to go on returns its own messages, before the audit and the commit.
      End end = body(d);
      if (!end.go) return {false, std::move(end.messages)};
    }
    d.Audit();
    tx.Commit();
    return {true, wording.done(m)};
  } catch (const ERefusal& r) {
    // With passesAborts the refusal goes on to the caller; otherwise its text is kept as the
    // reason.
    if (wording.passesAborts) throw;
    ending = Ending::Refused;
    reason = r.text;
  } catch (const EAbort&) {
    if (wording.passesAborts) throw;
    ending = Ending::Aborted;
  } catch (const std::exception& e) {
    // The ending is still Failed here, its starting value.
    reason = ui::FailureText(e);
  }
  // The transaction went out of scope with the try block, so this wording is built after it has
  // ended.
  return {false, wording.cancelled(m, ending, reason)};
}

Outcome Decide(TUniMainModule& m, const DocKind& kind, const DocKey& key, std::string_view action,
               const Wording& wording, const DecisionBody& body) {
  return Decide(m, kind, KeyOf(kind, key), action, wording, body);
}

}  // namespace balemo::core
