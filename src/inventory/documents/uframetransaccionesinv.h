#pragma once
// The inventory document search the entry forms and the purchase forms embed
// to reopen a document: the company's documents in a date range, optionally
// of one type, division, location or supplier, limited further by the host.
// The host takes over "Aceptar" (UniButton2.OnClick), calls UniButton2Click
// and then reads the current row of qrytransacciones (cia_codigo, loc_codigo,
// tdo_codigo, tri_codigo and the other columns of vwtransacciones_inv).
#include <string>

#include "core/uframeconsultageneral.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

namespace balemo::inventory {

class Tfframetransaccionesinv : public ui::Frame {
 public:
  explicit Tfframetransaccionesinv(ui::Control* parent, std::string instanceName = "frametransaccionesinv");

  // Extra SQL the host builds from its own constants ("and tri_estado = 'P'"),
  // appended unchanged to every search; never text a user typed.
  std::string aCondicion;
  // The host's document kind (tri_tipo); empty lists the adjustments, whose
  // kind is unset.
  std::string aTriTipo;

  ui::Panel pnlfiltro{this, "pnlfiltro"};
  ui::Label lbltipodocmto{&pnlfiltro, "lbltipodocmto", "Tipo Doc."};
  ui::DBLookupComboBox dbltipodocmto{&pnlfiltro, "dbltipodocmto"};
  ui::Label lbldivision{&pnlfiltro, "lbldivision", "División"};
  ui::DBLookupComboBox dbldivision{&pnlfiltro, "dbldivision"};
  ui::Label lbllocalidad{&pnlfiltro, "lbllocalidad", "Localidad"};
  ui::DBLookupComboBox dbllocalidad{&pnlfiltro, "dbllocalidad"};
  ui::Label lblsuplidor{&pnlfiltro, "lblsuplidor", "Suplidor"};
  ui::Edit editsuplidor{&pnlfiltro, "editsuplidor"};  // shows the name; the hint keeps the code
  ui::Label lblinicio{&pnlfiltro, "lblinicio", "Desde fecha"};
  ui::DateEdit dtpinicio{&pnlfiltro, "dtpinicio"};
  ui::Label lblfin{&pnlfiltro, "lblfin", "Hasta fecha"};
  ui::DateEdit dtpfin{&pnlfiltro, "dtpfin"};
  ui::Button btnbuscar{&pnlfiltro, "btnbuscar", "Buscar"};
  core::Tfframeconsultageneral frasuplidor{&pnlfiltro, "frasuplidor"};

  ui::DBGrid UniDBGrid1{this, "UniDBGrid1"};
  ui::Button UniButton2{this, "UniButton2", "Aceptar"};
  ui::Button UniButton3{this, "UniButton3", "Cancelar"};

  db::Query qrytiposdocumentos;
  db::Query qrytransacciones;

  void buscar();
  void UniButton2Click();
  void UniButton3Click();
  void frasuplidorunibutton2Click();

 private:
  void UniFrameCreate();
};

}  // namespace balemo::inventory
