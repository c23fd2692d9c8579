#include "receivables/credit/creditdecision.h"

#include <vector>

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

// The statuses each choice of a list stands for, by its place in the list;
// none: any.
struct Choice {
  const char* caption;
  std::vector<const char*> values;
};
const Choice kEstados[] = {
    {"Todas", {}}, {"Pendientes", {"P"}}, {"Aprobadas", {"A"}}, {"Declinadas", {"R", "N"}}};
const Choice kProcesos[] = {{"Todas", {}}, {"Iniciadas", {"S"}}, {"No iniciadas", {"N"}}};

template <size_t N>
void Offer(ui::ComboBox& c, const Choice (&choices)[N], int chosen) {
  std::vector<std::string> items;
  for (const Choice& ch : choices) items.push_back(ch.caption);
  c.SetItems(std::move(items));
  c.SetItemIndex(chosen);
}

// "and column in (:column1, ...)" with the chosen choice's values bound.
template <size_t N>
void AddChosen(db::Query& q, const char* column, const Choice (&choices)[N], int chosen) {
  if (chosen < 0 || chosen >= static_cast<int>(N) || choices[chosen].values.empty()) return;
  const auto& values = choices[chosen].values;
  std::string in;
  for (size_t i = 1; i <= values.size(); ++i)
    in += (i > 1 ? ", :" : ":") + std::string(column) + std::to_string(i);
  q.SQL.Add(std::string("and ") + column + " in (" + in + ")");
  for (size_t i = 1; i <= values.size(); ++i)
    q.ParamByName(std::string(column) + std::to_string(i)).SetAsString(values[i - 1]);
}

}  // namespace

void OfferRequestStates(ui::ComboBox& estado, ui::ComboBox& proceso) {
  Offer(estado, kEstados, 1);
  Offer(proceso, kProcesos, 2);
}

void AddRequestStateConditions(db::Query& q, const ui::ComboBox& estado, const ui::ComboBox& proceso) {
  AddChosen(q, "clt_estado", kEstados, estado.ItemIndex());
  AddChosen(q, "clt_iniciada", kProcesos, proceso.ItemIndex());
}

bool StartedChosen(const ui::ComboBox& proceso) { return proceso.ItemIndex() == 1; }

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
