#include "receivables/credit/creditdecision.h"

#include "core/uunimainmodule.h"
#include "platform/db/claim.h"
#include "platform/db/transaction.h"
#include "receivables/ledger/decision.h"

namespace balemo::receivables {

const core::DocKind kCreditRequests{
    .table = "solicitud_credito",
    .status = "clt_estado",
    .number = "clt_codigo",
    .transitions = {{'P', 'P'}, {'P', 'A'}, {'P', 'N'}},
    .type = "",
};

namespace {

// Each action: the status it moves the request from and to, the processing
// state it needs (0: any), what it writes beside the status and the word of
// its audit row.
struct CreditStep {
  CreditAction action;
  char from, to;
  char iniciada;
  const char* setIniciada;
  const char* user;
  const char* date;
  const char* audit;
};

constexpr CreditStep kSteps[] = {
    {CreditAction::Start, 'P', 'P', 'N', "S", "usr_codigo_iniciada", "clt_fecha_iniciada", "inicioSCR"},
    {CreditAction::Approve, 'P', 'A', 'S', nullptr, "usr_codigo_autoriza", "clt_fecha_autorizacion",
     "autorizacionSCR"},
    {CreditAction::Decline, 'P', 'N', 0, nullptr, "usr_codigo_anula", "clt_fecha_anulacion", "anulacionSCR"},
};

const CreditStep* StepOf(CreditAction action) {
  for (const CreditStep& s : kSteps)
    if (s.action == action) return &s;
  return nullptr;
}

// A processing state never written reads as not started.
char Started(const std::string& iniciada) { return iniciada.empty() ? 'N' : iniciada[0]; }

}  // namespace

bool CreditActionAllowed(CreditAction action, const std::string& estado, const std::string& iniciada) {
  const CreditStep* s = StepOf(action);
  if (!s || estado.size() != 1 || estado[0] != s->from) return false;
  return !s->iniciada || Started(iniciada) == s->iniciada;
}

core::Outcome DecideCreditRequest(core::TUniMainModule& m, const std::string& cia, const std::string& scr,
                                  CreditAction action) {
  const CreditStep* step = StepOf(action);
  if (!step) return {};
  return Decide(m, Wording::Receipt, [&] {
    db::Transaction tx(m.dbConnection);
    std::vector<db::ColumnValue> also{{step->user, m.gs_usuario}, {step->date, m.ServerToday()}};
    if (step->setIniciada) also.push_back({"clt_iniciada", std::string(step->setIniciada)});
    std::vector<db::ClaimCondition> conditions;
    if (step->iniciada)
      conditions.push_back({"clt_iniciada", std::string(1, step->iniciada), std::string("N")});
    if (!db::ClaimState(m.dbConnection, kCreditRequests.table, kCreditRequests.status,
                        std::string(1, step->from), std::string(1, step->to),
                        {{"cia_codigo", cia}, {"clt_codigo", scr}}, also, conditions))
      return End::NotPending;
    // The audit row carries the session's company and location.
    m.proceso_ejecutado(step->audit, "SCR", scr, "", false, "", "");
    tx.Commit();
    return End::Done;
  });
}

}  // namespace balemo::receivables
