#pragma once
// What the filter panels over inventory documents share (the picker of the
// entry forms and the report filter): the type list of the host's types,
// the user's divisions and locations, the supplier picked from the list
// beside them, and a period starting from the server's date.
#include <initializer_list>
#include <string>
#include <utility>

#include "core/doctypes.h"
#include "core/services_internal.h"
#include "core/uframeconsultageneral.h"
#include "platform/db/query.h"
#include "platform/ui/captioned.h"
#include "platform/ui/ui.h"

namespace balemo::inventory {

class DocumentFilterFrame : public ui::Frame {
 public:
  ui::Panel pnlfiltro{this, "pnlfiltro"};
  ui::Captioned<ui::DBLookupComboBox> dbltipodocmto{&pnlfiltro, "dbltipodocmto", "lbltipodocmto", "Tipo Doc."};
  ui::Captioned<ui::DBLookupComboBox> dbldivision{&pnlfiltro, "dbldivision", "lbldivision", "División"};
  ui::Captioned<ui::DBLookupComboBox> dbllocalidad{&pnlfiltro, "dbllocalidad", "lbllocalidad", "Localidad"};
  ui::Captioned<ui::Edit> editsuplidor{&pnlfiltro, "editsuplidor", "lblsuplidor",
                                       "Suplidor"};  // shows the name; the hint keeps the code
  ui::Captioned<ui::DateEdit> dtpinicio{&pnlfiltro, "dtpinicio", "lblinicio", "Desde fecha"};
  ui::Captioned<ui::DateEdit> dtpfin{&pnlfiltro, "dtpfin", "lblfin", "Hasta fecha"};
  core::Tfframeconsultageneral frasuplidor{&pnlfiltro, "frasuplidor"};

  // The company's document types narrowed by the host's, each shown with
  // its code.
  db::Query qrytiposdocumentos;

  // Builds the type list for the host's types, again each time a menu
  // command reuses the host; a chosen type the new list lacks is dropped.
  void ListTypes(const core::DocTypes& tipos);

  // The supplier list's accept: stops silently on an empty list; otherwise
  // the field shows the name and keeps the code in its hint. The list stays.
  void frasuplidorunibutton2Click();

 protected:
  DocumentFilterFrame(ui::Control* parent, std::string instanceName);
  // Built once, with the host: the type list offers every type until the
  // host narrows it; the period ends on the server's date and starts
  // diasAtras before.
  void StartFilter(int diasAtras);
};

// A date the user left blank or cleared searches nothing: refuses at the box.
DateTime FechaOrRefuse(const ui::DateEdit& e);

// A drop-down over q: keeps key, shows shown.
void ListOf(ui::DBLookupComboBox& l, db::Query& q, const char* key, const char* shown);

using core::detail::Reopen;

}  // namespace balemo::inventory
