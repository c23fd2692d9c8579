#pragma once
// The requisition search the requisition form and the purchase order form
// embed. "Seleccionar" hands over the chosen requisition's key in the four
// public fields and opens its lines in qryRequisicionDetalle; a host may
// also fill the fields itself and call OpenDetalle() without showing the
// frame. The back arrow only hides it.
#include <string>

#include "inventory/documents/documentsearchframe.h"

namespace balemo::inventory {

class Tfframefiltrorequisiciones : public DocumentSearchFrame {
 public:
  explicit Tfframefiltrorequisiciones(ui::Control* parent, std::string instanceName = "framerequisiciones");

  // The headers found by "Buscar" (viewrequisicion_mercancia).
  db::Query& qryrequisiciones = results_;
  // Lines of the requisition the four fields name, in item order
  // (viewrequisicion_mercancia_detalle).
  db::Query qryRequisicionDetalle;
  // The key of the selected requisition.
  std::string aCompania, aLocalidad, aTipoDocmto, aRequisicion;

  // Takes the current row's key into the fields; with a row the frame hides
  // and the lines open, without one the lines close and the frame stays.
  void UniButton2Click() override;
  // Closes the list and hides the frame; the fields and the lines stay.
  void UniButton3Click() override;
  // Opens qryRequisicionDetalle for the four fields; a number that is not a
  // whole number opens nothing.
  void OpenDetalle();
};

}  // namespace balemo::inventory
