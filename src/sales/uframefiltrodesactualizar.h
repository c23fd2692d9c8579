#pragma once
// The panel on which a user names one posted document to take back: company,
// division, location, a document type of the host's module and the number;
// once the host has found the document it shows its date, amount and
// customer, and it takes the mandatory cause. It searches nothing itself:
// the host writes qrytransaccion, enables DesActualizar and does the work.
// Hosts: the invoice reversal ("FAC") and the receivables reversal ("CXC").
#include <string>

#include "core/pickers.h"
#include "core/uframeaceptarcancelar.h"
#include "platform/db/query.h"
#include "platform/ui/captioned.h"
#include "platform/ui/ui.h"

namespace balemo::sales {

class Tfframefiltrodesactualizar : public ui::Frame {
 public:
  explicit Tfframefiltrodesactualizar(ui::Control* parent, std::string instanceName = "framefiltro");

  // The module whose document types the type list holds; set by the host
  // before opentdos, read again when the company changes.
  std::string lModulo;

  ui::Panel pnlfiltro{this, "pnlfiltro"};
  core::PlacePicker lugares{&pnlfiltro, core::PlaceLevels::CompanyDivisionLocation,
                            core::ScopePolicy::ChosenOnly, core::PlacePicker::CompanyBox::Yes};
  ui::Captioned<ui::DBLookupComboBox> dbltipodocmto{&pnlfiltro, "dbltipodocmto", "lbltipodocmto",
                                                    "Tipo Doc."};
  ui::Captioned<ui::Edit> editnumero{&pnlfiltro, "editnumero", "lblnumero", "Número trs"};
  ui::Button btnbuscar{&pnlfiltro, "btnbuscar", "Buscar"};
  ui::Captioned<ui::DateEdit> dtpfin{&pnlfiltro, "dtpfin", "lblfecha", "Fecha"};
  ui::Captioned<ui::Edit> editmonto{&pnlfiltro, "editmonto", "lblmonto", "Monto $"};
  ui::Captioned<ui::Edit> editclt_codigo{&pnlfiltro, "editclt_codigo", "lblcliente", "Cliente"};
  ui::Edit editcliente{&pnlfiltro, "editcliente"};
  ui::Captioned<ui::Memo> memcausa{&pnlfiltro, "memcausa", "lblcausa", "Causa"};

  ui::Panel UniPanel1{this, "UniPanel1"};
  ui::Button btnDesactualizar{&UniPanel1, "btnDesactualizar", "DesActualizar"};
  ui::Button UniButton2{&UniPanel1, "UniButton2", "Cerrar"};
  core::Tfframeaceptarcancelar frameaceptar{&UniPanel1, "frameaceptar"};

  db::Query qrytiposdocumentos;
  // The host's search: it writes the statement and reads the row found.
  db::Query qrytransaccion;

  // The company's active document types of a module ("INV", "FAC", "CXC",
  // "CXP"); any other word lists every active type.
  void opentdos(const std::string& aModulo);

  // The document asked for (the host reads a blank place as the session's);
  // a missing type or number, or a number that is not one, is refused.
  struct Documento {
    core::ScopeChoice lugar;
    std::string tipoDocumento;
    int64_t numero = 0;
  };
  Documento Value() const;

  void dbllocalidadChange();
  void dbltipodocmtoChange();
  void editnumeroChange();
  void frameaceptarbtnCancelarClick();
  void UniFrameDestroy();

 private:
  void UniFrameCreate();
  // What every filter change undoes: the document shown and the button.
  void ResetShown();
};

}  // namespace balemo::sales
