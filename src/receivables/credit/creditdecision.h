#pragma once
// What may happen to a credit request once it is registered: processing
// starts ("Iniciar"), then it is approved ("Aprobar"); a pending request may
// be declined ("Declinar") at any time. Each decision claims the stored
// request from the state that allows it, inside one transaction with its
// audit row, so two sessions acting on one request end with one decision.
#include <string>
#include <string_view>

#include "core/decide.h"
#include "core/outcome.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

namespace balemo::core {
class TUniMainModule;
}

namespace balemo::receivables {

// The requests as the monitors list them: numbered by clt_codigo within the
// company, status in clt_estado; their actions "Iniciar", "Aprobar" and
// "Declinar".
extern const core::DocKind kCreditRequests;
core::Key CreditRequestKey(const std::string& cia, const std::string& scr);

// Whether a request in `estado` with processing `iniciada` allows the action
// of that name ('P'/'N' start or decline; 'P'/'S' approve or decline; none
// once decided).
bool CreditActionAllowed(std::string_view action, const std::string& estado, const std::string& iniciada);

// The lists' choices of status ("Todas", "Pendientes", "Aprobadas",
// "Declinadas": 'R' or 'N') and processing ("Todas", "Iniciadas", "No
// iniciadas"), at "Pendientes" and "No iniciadas".
void OfferRequestStates(ui::ComboBox& estado, ui::ComboBox& proceso);
// The conditions on clt_estado and clt_iniciada of the two choices, values bound.
void AddRequestStateConditions(db::Query& q, const ui::ComboBox& estado, const ui::ComboBox& proceso);
// Whether the processing choice is "Iniciadas".
bool StartedChosen(const ui::ComboBox& proceso);

// Carries out `action` on the request (cia, scr): the claim, the user and
// today's server date, the audit row with the session's company and
// location. "proceso terminado"; "revise estado de la trs" when the stored
// request no longer allows it; "Proceso cancelado" and the reason when it
// failed. Nothing is written unless it is done.
core::Outcome DecideCreditRequest(core::TUniMainModule& m, const std::string& cia, const std::string& scr,
                                  std::string_view action);

}  // namespace balemo::receivables
