#pragma once
// "Monitoreo de recibos de ingresos": a live list of the receipts waiting for
// authorisation in the user's companies, for the people who post them. While
// gbMonitoreoRecibos is true the menu timer runs "Actualizar"; every search
// drives the flag, and the filter stays open after it.
#include <string>

#include "receivables/livemonitor.h"

namespace balemo::receivables {

class Tframemonitoreorecibosingresos : public TLiveMonitorFrame {
 public:
  explicit Tframemonitoreorecibosingresos(ui::Control* parent,
                                          std::string instanceName = "fframemonitoreorecibosingresos1");

  // The pending, not authorised receipts.
  db::Query& qryrecibos = list;
};

}  // namespace balemo::receivables
