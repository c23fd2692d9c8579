#pragma once
// Purchase orders in their own tables: the save of an order as entered
// (numbering, header, lines, audit row in one transaction), its reload, and
// the supervisor's approval or decline. An order is changed only while it is
// still pending and undecided ('P', flag 'N'); each of these state checks is
// the conditional update itself, so two sessions cannot both act on one order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/dockind.h"
#include "core/outcome.h"
#include "inventory/documents/documentsave.h"
#include "platform/util/datetime.h"
#include "purchasing/purchaseline.h"

namespace balemo::core {
class TUniMainModule;
}

namespace balemo::purchasing {

// Purchase orders: a save keeps a pending one pending, an approval posts it;
// a decline leaves it pending with its flag set. Only an undecided order
// (flag 'N', or never written) is changed.
inline const std::vector<db::ClaimCondition> kUndecided{{"tri_ind_autorizada", "N", "N"}};
inline const core::DocKind kPurchaseOrders =
    inventory::PendingTriKind("orden_compra", {{.name = "Aprobar",
                                                .from = 'P',
                                                .to = 'A',
                                                .guards = kUndecided,
                                                .sets = {{"tri_ind_autorizada", "S"}},
                                                .userCol = "usr_codigo_autoriza",
                                                .audit = "autorizacion"},
                                               {.name = "Declinar",
                                                .from = 'P',
                                                .to = 'P',
                                                .guards = kUndecided,
                                                .sets = {{"tri_ind_autorizada", "D"}},
                                                .audit = "declinacion"}});

// An order line: the purchase line as the form keeps it.
using OrderLine = PurchaseEntryLine;

struct OrderDraft {
  std::string tdoCodigo;
  std::string numero;  // as typed: empty for a new order
  DateTime fecha;
  std::string entrega;  // estimated delivery as typed ("dd/MM/yyyy"); blank writes nothing
  std::string concepto, almCodigo, supCodigo, cpaCodigo, monCodigo;
  double monTasa = 1;
  std::vector<OrderLine> lines;
};

struct OrderTotals {
  double bruto = 0, descuento = 0, subtotal = 0, itbis = 0, neto = 0;
};
OrderTotals TotalsOf(const std::vector<OrderLine>& lines);

struct OrderSaveResult {
  bool saved = false;
  int64_t numero = 0;
  std::string message;
};

// Saves the draft at the session's company and location. Refusals (missing
// type, warehouse, supplier or condition, a number or delivery date that is
// not one, an order decided meanwhile, a received line dropped or changed)
// write nothing.
OrderSaveResult SaveOrder(core::TUniMainModule& m, const OrderDraft& d);

struct LoadedOrder {
  bool found = false;
  std::string estado, autorizada, revisada;
  OrderDraft draft;
  std::optional<DateTime> recepcion, cancelacion;
  std::string almDescripcion, cpaDescripcion;
  OrderTotals totals;  // as stored
};

// The order of the session's company and location with that type and number
// (as typed); not found when the number is not a whole number.
LoadedOrder LoadOrder(core::TUniMainModule& m, const std::string& tdo, const std::string& numero);

enum class OrderDecision { Aprobar, Declinar };

// Approval: 'A' with flag 'S' and the approving user, lines untouched.
// Decline: flag 'D' (status stays 'P'), every line 'R' with its unreceived
// quantity cancelled. Only a pending, undecided order moves; any other gets
// "revise estado de la trs" and nothing is written.
core::Outcome DecideOrder(core::TUniMainModule& m, const core::DocKey& key, OrderDecision decision);

}  // namespace balemo::purchasing
