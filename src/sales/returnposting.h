#pragma once
// Posting and annulment of a pending sales return, each in its own
// transaction that starts with the claim of the return (pending to posted or
// annulled), so that of many sessions deciding one return exactly one goes
// on and a second attempt writes nothing.
//
// Only a return of a posted invoice is posted; the invoice stays locked until
// the return commits, so that its reversal cannot run in between.
//
// Posting puts the goods back into stock through the session's stock move
// service, records the returned quantities on the invoice's lines, credits
// the return against the invoice's open instalments from the last one, and
// turns the invoice's initial payment and advances into one customer credit.
#include <string>
#include <vector>

#include "core/dockind.h"
#include "core/outcome.h"
#include "core/uunimainmodule.h"
#include "sales/invoiceposting.h"
#include "sales/salessql.h"

namespace balemo::sales {

// Sales returns: pending to posted or annulled.
// Posted and annulled as an invoice is.
inline const core::DocKind kSalesReturns{
    .table = "devoluciones_ventas",
    .status = "dev_estado",
    .number = "dev_codigo",
    .actions = {kInvoices.Action("Autorizar"), kInvoices.Action("Anular")}};

// key.tdo and key.numero are the return's type and number. The outcome's
// messages: "proceso terminado" or "transaccion anulada" on success,
// "proceso cancelado: " + the reason on failure.
core::Outcome PostReturn(core::TUniMainModule& m, const core::DocKey& key);
core::Outcome AnnulReturn(core::TUniMainModule& m, const core::DocKey& key);

}  // namespace balemo::sales
