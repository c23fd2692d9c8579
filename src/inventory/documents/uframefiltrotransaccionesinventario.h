#pragma once
// The filter panel of the reports on inventory documents: type, division,
// location, supplier, period, format, status, warehouse, article and the
// destination of transfers. It keeps the choices in its controls and runs no
// search: the hosting report reads them and builds its own query. Hosts hide
// the destination controls and their labels where they do not apply.
#include <string>

#include "core/uframearticulos.h"
#include "inventory/documents/documentfilters.h"
#include "platform/ui/captioned.h"

namespace balemo::inventory {

class Tfframefiltrotransaccionesinventario : public DocumentFilterFrame {
 public:
  explicit Tfframefiltrotransaccionesinventario(
      ui::Control* parent, std::string instanceName = "framefiltrotransaccionesinventario");

  // Choices of cbFormato and cbestado, by item index.
  enum Formato { Resumido = 0, Detallado };
  enum Estado { Todas = 0, Pendientes, Actualizadas, Nulas };

  ui::Captioned<ui::ComboBox> cbFormato{&pnlfiltro, "cbFormato", "lblformato", "Formato"};
  ui::Captioned<ui::ComboBox> cbestado{&pnlfiltro, "cbestado", "lblestado", "Estado"};
  ui::Captioned<ui::DBLookupComboBox> dblalmacen{&pnlfiltro, "dblalmacen", "lblalmacen", "Almacén"};
  ui::Captioned<ui::Edit> editproducto{&pnlfiltro, "editproducto", "lblproducto",
                                       "Producto"};  // description and reference; the hint keeps the code
  ui::Button UniButton1{&pnlfiltro, "UniButton1"};
  ui::Captioned<ui::DBLookupComboBox> dbllocalidaddestino{&pnlfiltro, "dbllocalidaddestino", "lbllocdestino", "Localidad destino"};
  ui::Captioned<ui::DBLookupComboBox> dblalmacendestino{&pnlfiltro, "dblalmacendestino", "lblalmdestino", "Almacén destino"};
  core::Tfframearticulos framearticulos{&pnlfiltro, "framearticulos"};

  void dbldivisionChange();
  void dbllocalidadChange();
  void UniButton1Click();
  void framearticulosUniButton2Click();
  void framearticulosUniButton1Click();

 private:
  void UniFrameCreate();
};

}  // namespace balemo::inventory
