#pragma once
// "Monitoreo de solicitudes de créditos": a live list of the credit requests
// of the user's companies, for the people who process them, narrowed by
// status and processing besides the places and the period. On its own
// monitor form the menu timer runs "Actualizar" while gbMonitoreoSCR is set;
// the credit request editor embeds a copy as its request search. Only a
// frame made while the flag was set (aTimer) drives it around its searches;
// "Filtro" sets it from the panel in every host. A search closes the filter.
#include <string>

#include "receivables/livemonitor.h"

namespace balemo::receivables {

class Tframemonitoreoscr : public TLiveMonitorFrame {
 public:
  explicit Tframemonitoreoscr(ui::Control* parent, std::string instanceName = "fframemonitoreoscr1");

  // The requests found; a host reads the current one's cia_codigo and clt_codigo.
  db::Query& qryscr = list;

  ui::Captioned<ui::ComboBox> cbEstado{&pnlfiltro, "cbEstado", "lblestado", "Estado"};
  ui::Captioned<ui::ComboBox> cbProceso{&pnlfiltro, "cbProceso", "lblproceso", "En proceso"};

  // Made while gbMonitoreoSCR was set: its searches clear and set the flag.
  bool aTimer;

  // The credit request editor's search: its own title, the period considered.
  void AsRequestSearch();
  // Closes the list and hides the frame.
  void UniButton2Click() override;

 protected:
  void FilterConditions(db::Query& q) override;
  bool DrivesTimer() const override { return aTimer; }
  void Searched() override { pnlfiltro.Hide(); }
};

}  // namespace balemo::receivables
