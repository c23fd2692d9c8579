#pragma once
// A compact stock panel of one article (optionally one warehouse): the
// article's names and its stock and cost in each warehouse of the session
// company, zero stock included. The cost is the session's cost column
// (gsFieldCosto), written with gsFormat.
#include <string>

#include "platform/db/datasource.h"
#include "platform/ui/ui.h"

namespace balemo::core {

class Tframeexistencia : public ui::Frame {
 public:
  explicit Tframeexistencia(ui::Control* parent, std::string instanceName = "frameexistencia");

  std::string lsArticulo;  // set by the host
  std::string lsAlmacen;   // optional

  ui::Captioned<ui::DBEdit> editart_codigo{this, "editart_codigo", "lblproducto", "Producto"};
  ui::Captioned<ui::DBEdit> editart_descripcion{this, "editart_descripcion", "lbldescripcion", "Descripción"};
  ui::Captioned<ui::DBEdit> editart_referencia{this, "editart_referencia", "lblreferencia", "Referencia"};
  ui::Button btncerrar{this, "btncerrar", "Cerrar"};
  ui::DBGrid UniDBGrid1{this, "UniDBGrid1"};
  db::Query qryinventario;
  db::DataSource dtsinventario;

  void buscar();
  void btncerrarClick();
  void qryinventarioAfterOpen();
};

}  // namespace balemo::core
