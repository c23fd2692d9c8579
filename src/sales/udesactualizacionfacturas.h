#pragma once
// "DesActualización de Facturas": the user names a posted invoice on the
// reversal filter frame, finds it, writes the cause and confirms; the
// reversal takes it back to pending (stock, instalments, inventory document
// and delivery notes undone) and leaves the cause in the audit log.
#include <string>

#include "sales/uframefiltrodesactualizar.h"

namespace balemo::sales {

class Tfdesactualizacionfacturas : public ui::Form {
 public:
  Tfdesactualizacionfacturas();

  Tfframefiltrodesactualizar framefiltro{this, "framefiltro"};

  // Finds the invoice the filter names and shows it; true when it is posted
  // and so may be reversed.
  bool buscar();
  void desactualizar();

  void UniFormCreate();
  void fframefiltrodesactualizar1UniButton3Click();
  void fframefiltrodesactualizar1UniButton2Click();
  void framefiltrobtnDesactualizarClick();
  void frameaceptarbtnAceptarClick();
};

Tfdesactualizacionfacturas& fdesactualizacionfacturas();

}  // namespace balemo::sales
