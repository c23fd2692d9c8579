/*
 * Runs a decision's body and turns its result, or the exception that ended it, into the outcome
 * its user reads.
 */
#include "receivables/ledger/ledgerdecision.h"

#include "core/abort.h"
#include "platform/ui/failure.h"

namespace balemo::receivables {

core::Outcome Decide(core::TUniMainModule& m, const std::function<End()>& body) {
  std::string reason;
  try {
    switch (body()) {
      case End::Done:
        return {true, {m.mensajesistema("proceso terminado")}};
      case End::NotPending:
        return {false, {m.mensajesistema("revise estado de la trs")}};
      case End::BadBalance:
        return {false, {m.mensajesistema("Balance no valido"), m.mensajesistema("Proceso cancelado")}};
    }
  } catch (const core::ERefusal& r) {
    // Each handler falls through to the last return; EAbort leaves the reason empty, and ERefusal
    // is caught ahead of the general handler to keep its own text.
    reason = r.text;
  } catch (const core::EAbort&) {
  } catch (const std::exception& e) {
    reason = ui::FailureText(e);
  }
  return {false, {m.mensajesistema("Proceso cancelado"), reason}};
}

}  // namespace balemo::receivables
