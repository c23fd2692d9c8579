#include "receivables/uframemonitoreorecibosingresos.h"

#include "receivables/uautorizacionrecibosdeingresos.h"

namespace balemo::receivables {

namespace {

constexpr const char* kPendingReceipt[] = {"and tdo_tipo = 'RI'", "and cxc_autorizada = 'N'"};

// The same columns as the receipt authorisation's list.
const LiveList& Receipts() {
  static const LiveList shown{.caption = "Monitoreo de recibos de ingresos",
                              .view = "vwtransacciones_cxc",
                              .date = "cxc_fecha",
                              .condition = kPendingReceipt,
                              .order = "cxc_fecha,cia_codigo,div_codigo,loc_codigo,tdo_codigo,cxc_codigo",
                              .columns = PendingReceipts().list,
                              .flag = &core::TUniMainModule::gbMonitoreoRecibos,
                              .keys = "cia_codigo,loc_codigo",
                              .kind = &kReceivableDocs,
                              .listed = "Autorizar recibo"};
  return shown;
}

}  // namespace

Tframemonitoreorecibosingresos::Tframemonitoreorecibosingresos(ui::Control* parent, std::string instanceName)
    : TLiveMonitorFrame(parent, std::move(instanceName), Receipts()) {}

}  // namespace balemo::receivables
