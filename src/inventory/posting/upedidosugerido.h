#pragma once
// "Pedido sugerido": a replenishment calculator. For the articles the filters
// select it shows stock, last cost, open purchase-order quantity, what was
// bought and sold in a history window, the daily sale, the days the stock
// covers and the quantity to buy for the desired days. It writes nothing;
// the result can be exported to a spreadsheet.
#include <string>

#include "core/articlecriteria.h"
#include "core/uframeconsultageneral.h"
#include "inventory/posting/suggestedorder.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

namespace balemo::inventory {

class Tfpedidosugerido : public ui::Form {
 public:
  Tfpedidosugerido();

  ui::Panel pnlfiltro{this, "pnlfiltro"};
  ui::Captioned<ui::DBLookupComboBox> dblcompania{&pnlfiltro, "dblcompania", "lblcompania", "Compañía"};
  ui::Captioned<ui::DBLookupComboBox> dbllinea{&pnlfiltro, "dbllinea", "lbllinea", "Linea"};
  ui::Captioned<ui::DBLookupComboBox> dblsublinea{&pnlfiltro, "dblsublinea", "lblsublinea", "Sublinea"};
  ui::Captioned<ui::DBLookupComboBox> dblmarca{&pnlfiltro, "dblmarca", "lblmarca", "Marca"};
  core::CodeAndName articulo{&pnlfiltro, "editart_codigo", "lblproducto", "Producto", "editart_descripcion", "btnarticulo"};
  core::CodeAndName suplidor{&pnlfiltro, "editsup_codigo", "lblsuplidor", "Suplidor", "editsuplidor", "btnsuplidor"};
  core::CodeAndName almacen{&pnlfiltro, "editalm_codigo", "lblalmacen", "Almacén", "editAlmacen", "btnalmacen"};
  core::CodeAndName localidad{&pnlfiltro, "editloc_codigo", "lbllocalidad", "Localidad", "editlocalidad", "btnlocalidad"};
  ui::Captioned<ui::DateEdit> dtpinicio{&pnlfiltro, "dtpinicio", "lblinicio", "Desde fecha"};
  ui::Captioned<ui::DateEdit> dtpfin{&pnlfiltro, "dtpfin", "lblfin", "Hasta fecha"};
  ui::Captioned<ui::Edit> editdiaantiguedad{&pnlfiltro, "editdiaantiguedad", "lbldiaantiguedad", "Histórico (días)"};
  ui::Captioned<ui::Edit> editdiasProyectados{&pnlfiltro, "editdiasProyectados", "lbldiasProyectados", "Inventario deseado (días)"};
  // Offered but not applied: rows come by article code.
  ui::RadioGroup rgordenar{&pnlfiltro, "rgordenar", "Ordenador por"};
  ui::Button btnbuscar{&pnlfiltro, "btnbuscar", "Buscar"};
  ui::Button btngrabar{&pnlfiltro, "btngrabar", "Excel"};
  // No action yet.
  ui::Button btnorden{&pnlfiltro, "btnorden", "Orden de compra"};

  db::Query qrycompanias;
  db::Query qrysugerido;
  ui::DBGrid dbgrid{this, "dbgrid"};

  core::Tfframeconsultageneral framearticulo{this, "framearticulo"};
  core::Tfframeconsultageneral framesuplidor{this, "framesuplidor"};
  core::Tfframeconsultageneral framelocalidad{this, "framelocalidad"};
  core::Tfframeconsultageneral framealmacen{this, "framealmacen"};

  void UniFormCreate();
  void UniFormClose();
  void dbllineaChange();
  void editart_codigoExit();
  void editsup_codigoExit();
  void editalm_codigoExit();
  void editloc_codigoExit();
  void btnbuscarClick();
  void btngrabarClick();
  // The spreadsheet's title lines, in order.
  std::vector<std::string> TitleLines() const;

 private:
  // Shows a picker over the grid; its accept copies code and name into the two edits.
  void Pick(core::Tfframeconsultageneral& frame);
  void Picked(core::Tfframeconsultageneral& frame, ui::Edit& code, ui::Edit& name);
  void ClosePicker(core::Tfframeconsultageneral& frame);
  // A day count typed: a whole or decimal number, else refused there.
  double Days(ui::Edit& box);
};

Tfpedidosugerido& fpedidosugerido();

}  // namespace balemo::inventory
