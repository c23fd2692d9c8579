#pragma once
// The screen shared by the cost-change request and the price change: the
// criteria panel (line, sub-line, brand, article, purchase document,
// direction, percentage and new value), the list of warehouses fed by the
// docked warehouse pick list, and the generate-confirm-run sequence. Members
// add their own fields, their confirmation and the run itself.
#include <functional>
#include <string>

#include "core/articlecriteria.h"
#include "core/uframeconsultageneral.h"
#include "inventory/posting/costpricechange.h"
#include "platform/ui/captioned.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui.h"

namespace balemo::inventory {

class TMassChangeForm : public ui::Form {
 public:
  ui::Panel pnl{this, "pnl"};
  ui::Captioned<ui::DBLookupComboBox> dbllinea{&pnl, "dbllinea", "lbllinea", "Linea"};
  ui::Captioned<ui::DBLookupComboBox> dblsublinea{&pnl, "dblsublinea", "lblsublinea", "Sublinea"};
  ui::Captioned<ui::DBLookupComboBox> dblmarca{&pnl, "dblmarca", "lblmarca", "Marca"};
  core::CodeAndName articulo{&pnl, "editart_codigo", "lblproducto", "Producto", "editart_descripcion", "UniButton2"};
  ui::Captioned<ui::StringGrid> sgAlmacen{&pnl, "sgAlmacen", "lblalmacen", "Almacén(s)"};
  ui::Button UniButton1{&pnl, "UniButton1"};
  ui::Captioned<ui::Edit> edittdo_codigo{&pnl, "edittdo_codigo", "lbltdo", "Tdo compra"};
  ui::Captioned<ui::Edit> editnumero{&pnl, "editnumero", "lblnumero", "No. compra"};
  ui::Captioned<ui::ComboBox> cbtipo{&pnl, "cbtipo", "lbltipo", ""};
  ui::Captioned<ui::Edit> editporciento{&pnl, "editporciento", "lblporciento", "%"};
  ui::Captioned<ui::Edit> editmonto{&pnl, "editmonto", "lblmonto", "Nuevo costo"};
  ui::Button btnimprimir{this, "btnimprimir"};

  core::Tfframeconsultageneral framearticulo{this, "framearticulo"};
  core::Tfframeconsultageneral framealmacen{this, "framealmacen"};

  void UniFormCreate();
  void UniFormClose();
  void dbllineaChange();
  void editart_codigoExit();
  void UniButton2Click();
  void framearticulounibutton2Click();
  void framearticulounibutton1Click();
  void framearticuloUniDBGrid1DblClick();
  // Adds the picked warehouse in the grid's empty last slot; the list stays shown.
  void framealmacenunibutton2Click();
  void framealmacenunibutton1Click() {}
  void UniButton1Click();
  void editporcientoExit();
  void editmontoExit();
  // Runs the change over the listed warehouses.
  virtual void generarsolicitud() = 0;

 protected:
  TMassChangeForm(std::string name, std::string caption);

  // Places the panel's rows; members add theirs after the article and after the values.
  void PlaceCriteria(const std::function<void(ui::Layout&)>& afterProducto,
                     const std::function<void(ui::Layout&)>& afterValores);
  // A number box read as a number; a text that is no number is refused there.
  // What the panel says, typed; refuses a purchase number that is no number.
  ChangeCriteria Criteria();
  // The warehouses listed (the empty last slot is not one).
  bool HayAlmacen() const { return sgAlmacen.RowCount() > 1; }
  // The end of a failed run: the messages, in the order the user sees them.
  void ShowFailure(const std::exception& e);

 private:
  void Reformat(ui::Edit& box);
  core::Tfframeconsultageneral::Narrowing almacenesUsuario_;
};

}  // namespace balemo::inventory
