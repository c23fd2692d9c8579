#pragma once
// "Monitoreo de recibos de ingresos": a live list of the receipts waiting for
// authorisation in the user's companies, for the people who post them. While
// gbMonitoreoRecibos is true the menu timer runs "Refresh"; a search clears
// the flag while it runs and sets it again once the list is open, and the
// open filter keeps it cleared.
#include <string>

#include "platform/db/query.h"
#include "platform/ui/ui.h"

namespace balemo::receivables {

class Tframemonitoreorecibosingresos : public ui::Frame {
 public:
  explicit Tframemonitoreorecibosingresos(ui::Control* parent,
                                          std::string instanceName = "fframemonitoreorecibosingresos1");

  // The list comes first: the grid over it lets go of it when destroyed.
  db::Query qryrecibos;

  ui::Panel pnltitulo{this, "pnltitulo"};
  ui::Button btnrefresh{&pnltitulo, "btnrefresh", "Refresh"};
  ui::Button btnfiltro{&pnltitulo, "btnfiltro", "Filtro"};
  ui::Button UniButton2{&pnltitulo, "UniButton2", "Cerrar"};

  ui::Panel pnlfiltro{this, "pnlfiltro"};
  ui::Label lblcompania{&pnlfiltro, "lblcompania", "Compañía"};
  ui::DBLookupComboBox dblcompania{&pnlfiltro, "dblcompania"};
  ui::Label lbldivision{&pnlfiltro, "lbldivision", "División"};
  ui::DBLookupComboBox dbldivision{&pnlfiltro, "dbldivision"};
  ui::Label lbllocalidad{&pnlfiltro, "lbllocalidad", "Localidad"};
  ui::DBLookupComboBox dbllocalidad{&pnlfiltro, "dbllocalidad"};
  ui::Label lblinicio{&pnlfiltro, "lblinicio", "Desde fecha"};
  ui::DateEdit dtpinicio{&pnlfiltro, "dtpinicio"};
  ui::Label lblfin{&pnlfiltro, "lblfin", "Hasta fecha"};
  ui::DateEdit dtpfin{&pnlfiltro, "dtpfin"};
  ui::CheckBox chkfecha{&pnlfiltro, "chkfecha", "considerar fechas"};

  ui::DBGrid UniDBGrid1{this, "UniDBGrid1"};

  void btnrefreshClick() { buscar(); }
  // The pending, not authorised receipts the filter chooses, every value bound.
  void buscar();
  // Shows or hides the filter; while it is shown the timer does not refresh.
  void btnfiltroClick();
  void UniButton2Click() { qryrecibos.Close(); }
};

}  // namespace balemo::receivables
