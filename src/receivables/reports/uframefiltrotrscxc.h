#pragma once
// The filter of the collector receipts report: document type (shown, never
// a filter there), division and location from the user's lists, customer and
// collector with their pick lists, a period that starts a week back, and the
// receipts' status. "Buscar" and "Cerrar" belong to the host.
#include <string>

#include "core/pickers.h"
#include "core/uframeconsultageneral.h"
#include "core/uframefiltrodocumentos.h"
#include "platform/ui/captioned.h"
#include "platform/ui/ui.h"
#include "platform/util/datetime.h"

namespace balemo::receivables {

class Tfframefiltrotrscxc : public core::Tfframefiltrodocumentos {
 public:
  explicit Tfframefiltrotrscxc(ui::Control* parent, std::string instanceName = "frafiltrotrs");

  // The choices as checked: codes trimmed, blank when none; an empty date
  // is the server's date.
  struct Filtro {
    core::ScopeChoice lugar;
    core::ScopePolicy politica = core::ScopePolicy::SessionCompanyUserDivisionsLocations;
    std::string cliente, cobrador;
    DateTime desde, hasta;
    Status estado = Todos;
  };

  ui::Captioned<ui::DateEdit> dtpinicio{&pnlfiltro, "dtpinicio", "lblinicio", "Desde fecha"};
  ui::Captioned<ui::DateEdit> dtpfin{&pnlfiltro, "dtpfin", "lblfin", "Hasta fecha"};
  core::PartyPicker cobrador{&pnlfiltro, core::kCobradores, core::kCajasCobrador, lugares.ChosenCompany()};
  ui::Captioned<ui::ComboBox> cbStatus{&pnlfiltro, "cbStatus", "lblstatus", "Status TRS"};
  ui::Panel pnlbotones{this, "pnlbotones"};
  ui::Button UniButton1{&pnlbotones, "UniButton1", "Buscar"};
  ui::Button UniButton2{&pnlbotones, "UniButton2", "Cerrar"};

  core::Tfframeconsultageneral fracliente{this, "fracliente"};
  core::Tfframeconsultageneral fracobrador{this, "fracobrador"};

  void UniFrameCreate();
  // The choices as they stand; a period that ends before it starts is refused.
  Filtro Value() const;
};

}  // namespace balemo::receivables
