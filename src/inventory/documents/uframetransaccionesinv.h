#pragma once
// The inventory document search the entry forms and the purchase forms embed
// to reopen a document: the company's documents in a date range, optionally
// of one type, division, location or supplier, limited further by the host.
// The host takes over "Aceptar" (UniButton2.OnClick), calls UniButton2Click
// and then reads the current row of qrytransacciones (cia_codigo, loc_codigo,
// tdo_codigo, tri_codigo and the other columns of vwtransacciones_inv).
#include <optional>
#include <string>

#include "core/doctypes.h"
#include "inventory/documents/documentfilters.h"

namespace balemo::inventory {

class Tfframetransaccionesinv : public DocumentFilterFrame {
 public:
  explicit Tfframetransaccionesinv(ui::Control* parent, std::string instanceName = "frametransaccionesinv");

  // The host's document types; any when unset.
  core::DocTypes aTipos;
  // Set by a host whose document fixes the location: only that location's
  // documents are listed, whichever the user chooses.
  std::optional<std::string> aLocalidad;
  // The host's document kind (tri_tipo); empty lists the adjustments, whose
  // kind is unset.
  std::string aTriTipo;
  // Set by a host whose user chooses the location: only the documents of the
  // locations this user works at are listed.
  std::string aUsuario;

  ui::Button btnbuscar{&pnlfiltro, "btnbuscar", "Buscar"};
  ui::DBGrid UniDBGrid1{this, "UniDBGrid1"};
  ui::Button UniButton2{this, "UniButton2", "Aceptar"};
  ui::Button UniButton3{this, "UniButton3", "Cancelar"};
  db::Query qrytransacciones;

  void buscar();
  void UniButton2Click();
  void UniButton3Click();
};

}  // namespace balemo::inventory
