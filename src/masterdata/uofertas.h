#pragma once
// "Creación de ofertas": the sales price offers of one article in a grid, the
// generation of offers for a selection of articles (by warehouse, line,
// sub-line, brand, code or description pattern) over their price, their cost
// or their minimum margin, and the report of the offers of a period.
// An offer is identified by article and period: generating again for the
// same period rewrites that offer.
#include <string>

#include "core/uframeaceptarcancelar.h"
#include "core/uframearticulos.h"
#include "core/uframenavegador.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/ui.h"

namespace balemo::report {
class Report;
}

namespace balemo::masterdata {

class Tfofertas : public ui::Form {
 public:
  Tfofertas();

  // What "Sobre" bases the offer on, in the order of its items.
  enum Sobre { Precio = 0, Costo, MargenMinimo };

  core::Tframenavegador framenavegador{this};
  db::Query qryofertas;
  ui::DBEditGrid grdofertas{this, "grdofertas"};

  ui::Captioned<ui::Edit> editart_codigo{this, "editart_codigo", "lblarticulo", "Artículo"};
  ui::Edit editart_descripcion{this, "editart_descripcion"};
  ui::Button btnbuscar{this, "btnbuscar", "..."};
  core::Tfframearticulos framearticulos{this};

  ui::Captioned<ui::DBLookupComboBox> dblalmacen{this, "dblalmacen", "lblalmacen", "Almacén"};
  ui::Captioned<ui::DBLookupComboBox> dbllinea{this, "dbllinea", "lbllinea", "Linea"};
  ui::Captioned<ui::DBLookupComboBox> dblsublinea{this, "dblsublinea", "lblsublinea", "Sublinea"};
  ui::Captioned<ui::DBLookupComboBox> dblmarca{this, "dblmarca", "lblmarca", "Marca"};
  ui::Captioned<ui::DateEdit> editfechainicio{this, "editfechainicio", "lblfechainicio", "Fecha inicio"};
  ui::Captioned<ui::DateEdit> editfechafin{this, "editfechafin", "lblfechafin", "Fecha fin"};
  ui::Captioned<ui::Edit> editdescuento{this, "editdescuento", "lbldescuento", "Descto (%)"};
  ui::Captioned<ui::Edit> editmargen{this, "editmargen", "lblmargen", "Margen de venta (%)"};
  ui::RadioGroup rgsobre{this, "rgsobre", "Sobre"};
  ui::RadioGroup rgefecto{this, "rgefecto"};
  ui::Captioned<ui::Edit> editcantidad{this, "editcantidad", "lblcantidad", "Cantidad"};
  ui::Button btngenerar{this, "btngenerar", "Generar"};
  ui::Button btnimprimir{this, "btnimprimir", "Imprimir"};
  core::Tfframeaceptarcancelar frameaceptarcancelar{this};
  db::Query qryimprimir;

  void UniFormCreate();
  void UniFormClose();
  // Shows the offers of the typed article, or clears the description.
  void editart_codigoExit();
  void btnbuscarClick();
  void framearticulosUniButton2Click();
  void framearticulosUniButton1Click();
  void dbllineaChange();
  void frameaceptarcancelarbtnAceptarClick();
  // Writes the offers of the selected articles in one transaction.
  void generar();
  // The offers of the period, by line and sub-line, in the PDF preview.
  void imprimir();

 private:
  // The text of a number box; a text that is no number is refused there.
  void OpenOfertas(const std::string& art);
  // The chosen line, sub-line and brand as conditions on the articles "art".
  void AddClassification(db::Query& q);
  std::string articulo_;  // the code whose article the form shows
};

Tfofertas& fofertas();

// The report of the offers of a period: grouped by line and sub-line.
void LayoutOffers(report::Report& r);

}  // namespace balemo::masterdata
