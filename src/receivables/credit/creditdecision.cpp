#include "receivables/credit/creditdecision.h"

#include <vector>

#include "core/uunimainmodule.h"
#include "receivables/ledger/decision.h"

namespace balemo::receivables {

// A request is started once (a processing state never written reads as not
// started), approved once started, declined while pending.
const core::DocKind kCreditRequests{
    .table = "solicitud_credito",
    .status = "clt_estado",
    .number = "clt_codigo",
    .transitions = {{'P', 'P'}},  // the editor's save keeps a pending request pending
    .type = "",
    .actions = {{.name = "Iniciar",
                 .from = 'P',
                 .to = 'P',
                 .guards = {{"clt_iniciada", "N", "N"}},
                 .sets = {{"clt_iniciada", "S"}},
                 .userCol = "usr_codigo_iniciada",
                 .dateCol = "clt_fecha_iniciada",
                 .audit = "inicioSCR"},
                {.name = "Aprobar",
                 .from = 'P',
                 .to = 'A',
                 .guards = {{"clt_iniciada", "S", "N"}},
                 .userCol = "usr_codigo_autoriza",
                 .dateCol = "clt_fecha_autorizacion",
                 .audit = "autorizacionSCR"},
                {.name = "Declinar",
                 .from = 'P',
                 .to = 'N',
                 .userCol = "usr_codigo_anula",
                 .dateCol = "clt_fecha_anulacion",
                 .audit = "anulacionSCR"}},
    .location = ""};

core::Key CreditRequestKey(const std::string& cia, const std::string& scr) {
  return {{{"cia_codigo", cia}, {"clt_codigo", scr}}, cia, "", "SCR", scr};
}

namespace {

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

bool CreditActionAllowed(std::string_view action, const std::string& estado, const std::string& iniciada) {
  const core::DocAction& a = kCreditRequests.Action(action);
  if (estado.size() != 1 || estado[0] != a.from) return false;
  // A processing state never written reads as not started.
  const std::string started = iniciada.empty() ? "N" : iniciada.substr(0, 1);
  for (const db::ClaimCondition& g : a.guards)
    if (started != g.value.AsString()) return false;
  return true;
}

core::Outcome DecideCreditRequest(core::TUniMainModule& m, const std::string& cia, const std::string& scr,
                                  std::string_view action) {
  // The audit row carries the session's company and location.
  return core::Decide(m, kCreditRequests, CreditRequestKey(cia, scr), action, kReceiptWording);
}

}  // namespace balemo::receivables
