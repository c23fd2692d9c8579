#pragma once
// "División de productos": one unit of a stocked article (the source product)
// split into component articles that enter the same warehouse. The document
// is a pending entry of class 'TR' with tri_tipo 'DIVISION'; it carries the
// source code and the company's exit type for transfers, which posting uses
// to take the source unit out. The user types every component's unit cost:
// the source cost is shown for reference only, the total is the lines'.
#include <string>

#include "core/uframearticulos.h"
#include "inventory/documents/utransferenciadeinventario.h"

namespace balemo::inventory {

class Tfdivisiondeproductos : public TLocationDocumentForm {
 public:
  Tfdivisiondeproductos();

  ui::Captioned<ui::Edit> editart_origen{this, "editart_origen", "lblorigen", "Producto"};
  ui::Button UniButton1{this, "UniButton1"};
  ui::Edit editarticuloorigen{this, "editarticuloorigen"};
  ui::Captioned<ui::Edit> editcomponentes{this, "editcomponentes", "lblcomponentes", "Cantidad de componentes"};
  ui::Button UniButton2{this, "UniButton2"};

  // The component list: code (empty until the article exists), description,
  // quantity, unit cost and sale price, always ending with one empty row.
  ui::Panel pnlcomponentes{this, "pnlcomponentes"};
  ui::Captioned<ui::Edit> editart_codigoC{&pnlcomponentes, "editart_codigoC", "lbltitulocomponentes", "Componentes"};
  ui::Button UniButton6{&pnlcomponentes, "UniButton6"};
  ui::Edit editart_descripcionC{&pnlcomponentes, "editart_descripcionC"};
  ui::Edit editcantidadC{&pnlcomponentes, "editcantidadC"};
  ui::Edit editcostoC{&pnlcomponentes, "editcostoC"};
  ui::Edit editprecioC{&pnlcomponentes, "editprecioC"};
  ui::Button btnokC{&pnlcomponentes, "btnokC", "OK"};
  ui::Button UniButton7{&pnlcomponentes, "UniButton7"};
  ui::StringGrid sgcomponentes{&pnlcomponentes, "sgcomponentes"};
  ui::Label lblnota{&pnlcomponentes, "lblnota",
                    "Al aceptar, el sistema crea un código para los componentes que no lo tienen."};
  ui::Button btnaceptarC{&pnlcomponentes, "btnaceptarC", "Aceptar"};
  ui::Button UniButton10{&pnlcomponentes, "UniButton10", "Cancelar"};

  // The source and component searches: every article, whatever its status,
  // in the place of the line search. "Aceptar" takes the chosen code as if typed.
  core::Tfframearticulos fraartorigen{this, "fraartorigen"};
  core::Tfframearticulos fracomponente{this, "fracomponente"};

  void editalm_codigoClick();
  void editart_origenExit();
  void UniButton1Click();
  void fraartorigenUniButton2Click();
  void UniButton6Click();
  void fracomponenteUniButton2Click();
  void UniButton2Click();
  void editart_codigoCExit();
  void editcostoCExit();
  void btnokCClick();
  void sgcomponentesDblClick();
  void UniButton7Click();
  void btnaceptarCClick();
  void UniButton10Click() { pnlcomponentes.Hide(); }
  // "Nueva Trs": also forgets the source, the component count and the list.
  void UniButton9Click();

  // The exit type posting takes the source unit out with.
  const std::string& ExitType() const { return tdoSalida_; }

 protected:
  DocumentRules Rules() const override;
  bool PreselectsSingleType() const override { return true; }
  std::string TypeFilter() const override { return "\n       and upper(t.tdo_entrada_salida) = 'E'"; }
  core::DocTypes PickerTypes() const override;
  void HeaderColumns(ColumnValues& columns) override;
  void ShowLoaded(const LoadedDocument& doc) override;
  void CheckLine(const DocumentLine& line) override;
  void CheckSave(const DocumentDraft& draft) override;
  std::string PrintQuery() const override;
  void LayoutReport(report::Report& r, const PrintPlan& plan) override;
  void Created() override;

 private:
  void TypeChosenHere();
  // Components without code become articles first; whether any row was to be created.
  bool CreateComponents();
  bool SourceInStock();
  // Shows the source's description and keeps its rates; false when no article
  // has that code. An empty code only clears them.
  bool LookUpSource(const std::string& art);
  void ForgetComponents();
  void ShowSearch(core::Tfframearticulos& frame);
  std::string Chosen(core::Tfframearticulos& frame);
  int FilledComponents() const;
  std::string tdoSalida_;
  // par_secuencia_articulos: how new component articles are numbered.
  std::string tipoSecuencia_;
  // art_markup and art_porciento_itbis of the source and of the component typed.
  double origenMarkup_ = 0, origenItbis_ = 0, compMarkup_ = 0, compItbis_ = 0;
  std::string compArticulo_;  // the code whose article the component row holds
};

// Suggested sale price of a component: cost plus ITBIS, then the mark-up.
double SuggestedPrice(double costo, double itbis, double markup);

Tfdivisiondeproductos& fdivisiondeproductos();

}  // namespace balemo::inventory
