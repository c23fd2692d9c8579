/*
 * Declares the two forms with their controls as members that build themselves from a parent and a
 * name. A parent panel is declared before its children, because members are constructed in
 * declaration order and the children receive its address. The constructor bodies then lay the
 * controls out and attach the handlers. Other code reaches the forms through the two accessor
 * functions at the end.
 */
#pragma once
// Demonstration forms for the browser tests and for looking at the client:
// a menu page with a tree and a document entry window in the way the
// inventory forms work (item row, lines grid, a question before a zero line).
#include "platform/ui/ui.h"

namespace balemo::uidemo {

class Tfentradademo : public ui::Form {
 public:
  Tfentradademo();

  ui::Panel pnlencabezado{this, "pnlencabezado"};
  ui::Label lbltipo{&pnlencabezado, "lbltipo", "Tipo doc."};
  ui::ComboBox cbtipo{&pnlencabezado, "cbtipo"};
  ui::Label lblnumero{&pnlencabezado, "lblnumero", "No. trs"};
  ui::Edit edittri_codigo{&pnlencabezado, "edittri_codigo"};
  ui::Label lblfecha{&pnlencabezado, "lblfecha", "Fecha"};
  ui::DateEdit edittri_fecha{&pnlencabezado, "edittri_fecha"};
  ui::Label lblreferencia{&pnlencabezado, "lblreferencia", "Referencia"};
  ui::Edit edittri_referencia{&pnlencabezado, "edittri_referencia"};
  ui::Edit editbuscar{&pnlencabezado, "editbuscar"};
  ui::Label lblestado{&pnlencabezado, "lblestado", "Estado"};
  ui::Edit editestado{&pnlencabezado, "editestado"};

  ui::Label lblcodigo{this, "lblcodigo", "Código"};
  ui::Label lbldescripcion{this, "lbldescripcion", "Descripción del producto"};
  ui::Label lblcantidad{this, "lblcantidad", "Cantidad"};
  ui::Label lblcosto{this, "lblcosto", "Costo"};
  ui::Label lbltotal{this, "lbltotal", "Total"};
  ui::Edit editart_codigo{this, "editart_codigo"};
  // Read-only and filled from the article table; btnokClick refuses a line while it is empty.
  ui::Edit editart_descripcion{this, "editart_descripcion"};
  ui::Edit editdti_cantidad{this, "editdti_cantidad"};
  ui::Edit editdti_costo{this, "editdti_costo"};
  ui::Edit editdti_total{this, "editdti_total"};
  ui::Button btnok{this, "btnok", "OK"};
  ui::Button UniButton11{this, "UniButton11"};
  // Holds the document's lines plus one blank row at the end. While it is disabled, one of its
  // lines is being corrected in the boxes above.
  ui::StringGrid sgdetalle{this, "sgdetalle"};

  ui::Button btngrabar{this, "btngrabar", "Grabar"};
  ui::Button UniButton9{this, "UniButton9", "Nueva Trs"};
  ui::Label lbltotaldoc{this, "lbltotaldoc", "Total"};
  ui::Edit edittotal{this, "edittotal"};
  ui::Label lblmensaje{this, "lblmensaje"};

  void editbuscarKeyDown(ui::Control& sender, int& key);
  void editart_codigoExit();
  void editdti_cantidadExit();
  void btnokClick();
  void UniButton11Click();
  void btngrabarClick();
  void UniButton9Click();

 private:
  void LineTotal();
  // Needed after the grid's lines change, whereas LineTotal concerns only the item boxes.
  void Totals();
};

class Tfmenudemo : public ui::Form {
 public:
  Tfmenudemo();
  ui::Panel pnlencabezado{this, "pnlencabezado"};
  ui::Label lblCompania{&pnlencabezado, "lblCompania"};
  ui::Label lblcambiarcompania{&pnlencabezado, "lblcambiarcompania", "Cambiar compañía"};
  ui::Panel pnlmenu{this, "pnlmenu"};
  ui::TreeView TreeViewmenu{&pnlmenu, "TreeViewmenu"};
  ui::Panel pnlGrafica{this, "pnlGrafica"};
  ui::Label lblbienvenida{&pnlGrafica, "lblbienvenida"};
  ui::Label lblayuda{&pnlGrafica, "lblayuda"};
  ui::HTMLFrame HTMLBannerFrame{this, "HTMLBannerFrame"};
  ui::Timer uTimer{this, "uTimer"};
  // Goes up by one with each uTimer event.
  int ticks = 0;

  void TreeViewmenuClick();
  void ImprimirExistencia();
};

// Both return the instance that GetFormInstance gives, so callers don't create a form themselves.
Tfentradademo& fentradademo();
Tfmenudemo& fmenudemo();

}  // namespace balemo::uidemo
