/*
 * Runs the registration functions of the form groups inside one process-wide once flag, so later
 * callers do nothing and concurrent ones wait for the first to finish. If a registration throws,
 * the flag stays unset and the next call starts again.
 */
#include "app/allforms.h"

#include <mutex>

#include "core/coreforms.h"
#include "inventory/documents/inventorydocumentforms.h"
#include "inventory/posting/postingforms.h"
#include "masterdata/masterdataforms.h"
#include "purchasing/purchasingforms.h"
#include "receivables/receivablesforms.h"
#include "reports/reportsforms.h"
#include "sales/salesforms.h"

namespace balemo::app {

void RegisterAllForms() {
  static std::once_flag once;
  std::call_once(once, [] {
    core::RegisterCoreForms();
    masterdata::RegisterMasterDataForms();
    inventory::RegisterInventoryDocumentForms();
    inventory::RegisterPostingForms();
    purchasing::RegisterPurchasingForms();
    sales::RegisterSalesForms();
    receivables::RegisterReceivablesForms();
    reports::RegisterReportForms();
  });
}

}  // namespace balemo::app
