#pragma once
// The article search: by code, description, reference, barcode or location,
// with each article's total stock; a double-click shows its stock per
// warehouse (never its costs). Hosts take the chosen article on "Aceptar"
// from qryConsulta (art_codigo, art_descripcion, art_referencia, ...).
#include <string>

#include "core/uframearticulosalmacen.h"
#include "platform/db/query.h"
#include "platform/db/rowwindow.h"
#include "platform/ui/captioned.h"
#include "platform/ui/ui.h"

namespace balemo::core {

class Tfframearticulos : public ui::Frame {
 public:
  explicit Tfframearticulos(ui::Control* parent, std::string instanceName = "framearticulos");

  // When set, only articles whose art_estado equals it (hosts set "A").
  std::string aCampoEstado;

  ui::Captioned<ui::Edit> editbuscar{this, "editbuscar", "lbltitulo", "Artículos, productos o servicios"};
  ui::RadioGroup rgOrden{this, "rgOrden"};
  ui::DBGrid UniDBGrid1{this, "UniDBGrid1"};
  ui::Button UniButton2{this, "UniButton2", "Aceptar"};
  ui::Button UniButton1{this, "UniButton1", "Cerrar"};
  Tfframearticulosalmacen frameara{this, "frameara"};
  db::Query qryConsulta;
  // What a search finds, a window of rows at a time: a short text may find
  // most of the catalogue.
  db::RowWindow encontrados{qryConsulta};

  // Search choices of rgOrden, in order.
  enum Orden { Codigo = 0, Descripcion, Referencia, CodigoBarra, Ubicacion };

  void OpenConsulta();
  void UniButton2Click();
  void UniButton1Click();
  void rgOrdenClick();
  void editbuscarExit();
  void editbuscarKeyDown(ui::Control& sender, int& key);
  void UniDBGrid1DblClick();
  void framearaUniButton2Click();
  void qryConsultaAfterOpen();

  // The statement of one window of the list (RowWindow::Window).
  std::string Ventana() const;
  // The search's conditions over articulos (alias art), as last opened.
  std::string filtro_;
};

}  // namespace balemo::core
