/*
 * Describes to the shared live monitor frame which ledger documents to list, those of type 'RI'
 * with cxc_autorizada at 'N', and under which flag to refresh.
 */
#include "receivables/uframemonitoreorecibosingresos.h"

#include "receivables/uautorizacionrecibosdeingresos.h"

namespace balemo::receivables {

namespace {

// Both fragments begin with "and", so they can only extend a where clause that already has a
// condition.
constexpr const char* kPendingReceipt[] = {"and tdo_tipo = 'RI'", "and cxc_autorizada = 'N'"};

// The same columns as the receipt authorisation's list.
const LiveList& Receipts() {
  // Built on the first call, not at program start, because its columns come from a function
  // defined in another source file.
  static const LiveList shown{.caption = "Monitoreo de recibos de ingresos",
                              .source = kLedgerDocuments,
                              .condition = kPendingReceipt,
                              .columns = PendingReceipts().list,
                              .flag = &core::TUniMainModule::gbMonitoreoRecibos,
                              .keys = "cia_codigo,loc_codigo",
                              .listed = "Autorizar recibo"};
  return shown;
}

}  // namespace

Tframemonitoreorecibosingresos::Tframemonitoreorecibosingresos(ui::Control* parent, std::string instanceName)
    : TLiveMonitorFrame(parent, std::move(instanceName), Receipts()) {}

}  // namespace balemo::receivables
