#pragma once
// "Pedido sugerido": a replenishment calculator. For the articles the filters
// select it shows stock, last cost, open purchase-order quantity, what was
// bought and sold in a history window, the daily sale, the days the stock
// covers and the quantity to buy for the desired days. It writes nothing;
// the result can be exported to a spreadsheet.
#include <string>

#include "core/uframeconsultageneral.h"
#include "inventory/posting/suggestedorder.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

namespace balemo::inventory {

class Tfpedidosugerido : public ui::Form {
 public:
  Tfpedidosugerido();

  ui::Panel pnlfiltro{this, "pnlfiltro"};
  ui::Label lblcompania{&pnlfiltro, "lblcompania", "Compañía"};
  ui::DBLookupComboBox dblcompania{&pnlfiltro, "dblcompania"};
  ui::Label lbllinea{&pnlfiltro, "lbllinea", "Linea"};
  ui::DBLookupComboBox dbllinea{&pnlfiltro, "dbllinea"};
  ui::Label lblsublinea{&pnlfiltro, "lblsublinea", "Sublinea"};
  ui::DBLookupComboBox dblsublinea{&pnlfiltro, "dblsublinea"};
  ui::Label lblmarca{&pnlfiltro, "lblmarca", "Marca"};
  ui::DBLookupComboBox dblmarca{&pnlfiltro, "dblmarca"};
  ui::Label lblproducto{&pnlfiltro, "lblproducto", "Producto"};
  ui::Edit editart_codigo{&pnlfiltro, "editart_codigo"};
  ui::Edit editart_descripcion{&pnlfiltro, "editart_descripcion"};
  ui::Button btnarticulo{&pnlfiltro, "btnarticulo"};
  ui::Label lblsuplidor{&pnlfiltro, "lblsuplidor", "Suplidor"};
  ui::Edit editsup_codigo{&pnlfiltro, "editsup_codigo"};
  ui::Edit editsuplidor{&pnlfiltro, "editsuplidor"};
  ui::Button btnsuplidor{&pnlfiltro, "btnsuplidor"};
  ui::Label lblalmacen{&pnlfiltro, "lblalmacen", "Almacén"};
  ui::Edit editalm_codigo{&pnlfiltro, "editalm_codigo"};
  ui::Edit editAlmacen{&pnlfiltro, "editAlmacen"};
  ui::Button btnalmacen{&pnlfiltro, "btnalmacen"};
  ui::Label lbllocalidad{&pnlfiltro, "lbllocalidad", "Localidad"};
  ui::Edit editloc_codigo{&pnlfiltro, "editloc_codigo"};
  ui::Edit editlocalidad{&pnlfiltro, "editlocalidad"};
  ui::Button btnlocalidad{&pnlfiltro, "btnlocalidad"};
  ui::Label lblinicio{&pnlfiltro, "lblinicio", "Desde fecha"};
  ui::DateEdit dtpinicio{&pnlfiltro, "dtpinicio"};
  ui::Label lblfin{&pnlfiltro, "lblfin", "Hasta fecha"};
  ui::DateEdit dtpfin{&pnlfiltro, "dtpfin"};
  ui::Label lbldiaantiguedad{&pnlfiltro, "lbldiaantiguedad", "Histórico (días)"};
  ui::Edit editdiaantiguedad{&pnlfiltro, "editdiaantiguedad"};
  ui::Label lbldiasProyectados{&pnlfiltro, "lbldiasProyectados", "Inventario deseado (días)"};
  ui::Edit editdiasProyectados{&pnlfiltro, "editdiasProyectados"};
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
