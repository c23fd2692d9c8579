#pragma once
// The head two filter panels over a company's documents share: the "Filtro"
// panel with the document type, the session company's division and location
// and the customer, the type list read for the session company, and the four
// statuses a document is filtered by. Each panel adds its own boxes after
// these, so the head's boxes come first in its tab order.
#include <string>

#include "core/pickers.h"
#include "platform/db/query.h"
#include "platform/ui/captioned.h"
#include "platform/ui/ui.h"

namespace balemo::core {

class Tfframefiltrodocumentos : public ui::Frame {
 public:
  // Items of the status box, in order.
  enum Status { Todos = 0, Pendientes, Autorizados, Nulos };

  ui::Panel pnlfiltro{this, "pnlfiltro"};
  ui::Captioned<ui::DBLookupComboBox> dbltipodocmto{&pnlfiltro, "dbltipodocmto", "lbltipodocmto",
                                                    "Tipo Doc."};
  PlacePicker lugares{&pnlfiltro, PlaceLevels::SessionDivisionLocation,
                      ScopePolicy::SessionCompanyUserDivisionsLocations};
  PartyPicker cliente{&pnlfiltro, kClientes, kCajasCliente, lugares.ChosenCompany()};

  db::Query qrytiposdocumentos;
  CompanyLists listas;

  void UniFrameDestroy();

 protected:
  // The type box lists `tipos`, showing emptyText while left empty.
  Tfframefiltrodocumentos(ui::Control* parent, std::string instanceName, const CompanyListOf& tipos,
                          const std::string& emptyText);

  // The statuses in the box, "Todos" chosen.
  static void OfferStatus(ui::ComboBox& box);
  // The status chosen; none chosen is "Todos".
  static Status StatusOf(const ui::ComboBox& box);
};

}  // namespace balemo::core
