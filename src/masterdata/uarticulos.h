#pragma once
// "Creación de artículos, productos o s servicios": one article of the session
// company at a time. New codes come from the "ART" counter, prefixed by the
// line or sub-line code when the inventory parameters say so, or are typed.
// When articles are shared (the "ART" counter row of company "0"), a code is
// free only when no company uses it, and each save writes the article to
// every other company in the same transaction.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/uframeaceptarcancelar.h"
#include "core/uframearticulos.h"
#include "core/uframearticulosalmacen.h"
#include "core/uframeconsultageneral.h"
#include "masterdata/masterrecord.h"
#include "platform/ui/fieldtable.h"

namespace balemo::masterdata {

class Tfarticulos : public TMasterRecordForm {
 public:
  Tfarticulos();

  ui::Captioned<ui::DBEdit> dbCodigo{this, "dbCodigo", "lblcodigo", "Código"};
  ui::Button btnarticulo{this, "btnarticulo", "..."};
  // The article's own texts, each box editing its column.
  ui::FieldTable<ui::Captioned<ui::DBEdit>> textos{this,
                                                   {{"editdescripcion", "art_descripcion", "Descripción", 380},
                                                    {"editreferencia", "art_referencia", "Referencia", 0},
                                                    {"editbarra", "art_codigo_barra", "Código de barra", 0}}};
  ui::Captioned<ui::DBEdit> editunm{this, "editunm", "lblunidad", "Unidad de medida"};
  ui::Edit editunidadmedida{this, "editunidadmedida"};
  ui::Captioned<ui::DBEdit> editlin{this, "editlin", "lbllinea", "Linea"};
  ui::Edit editlinea{this, "editlinea"};
  ui::Captioned<ui::DBEdit> editsbl{this, "editsbl", "lblsublinea", "Sublinea"};
  ui::Edit editsublinea{this, "editsublinea"};
  ui::Captioned<ui::DBEdit> editmar{this, "editmar", "lblmarca", "Marca"};
  ui::Edit editmarca{this, "editmarca"};
  ui::Captioned<ui::DBEdit> editmod{this, "editmod", "lblmodelo", "Modelo"};
  ui::Edit editmodelo{this, "editmodelo"};
  ui::Captioned<ui::DBEdit> UniDBEdit6{this, "UniDBEdit6", "lblcuenta", "Cuenta contable"};
  ui::Edit editcuenta{this, "editcuenta"};
  // The price, its margins and the tax rate, each box editing its column;
  // the caption also names the box in a refusal.
  ui::FieldTable<ui::Captioned<ui::DBNumberEdit>> margenes{
      this,
      {{"editprecio", "art_precio", "Precio de venta", 110}, {"editmarkupcosto", "art_markup_costo", "Margen sobre costo", 110},
       {"UniDBEdit11", "art_markup", "Margen de ventas", 110, "lblmarkup"},
       {"editcontado", "art_margen_minimo_venta", "Al contado", 110}, {"editcredito", "art_markup_credito", "A crédito", 110},
       {"edititbis", "art_porciento_itbis", "%ITBIS", 110}}};
  ui::DBCheckBox chkitbis{this, "chkitbis", "Itbis"};
  ui::DBCheckBox chkdescuento{this, "chkdescuento", "Descuento"};
  ui::DBCheckBox chkexistencia{this, "chkexistencia", "Ctrl de existencia"};
  ui::CheckBox chkauto{this, "chkauto", "Auto"};
  // The other prices, margins and flags, and the costs other processes keep.
  ui::Button btnmas{this, "btnmas", "Más"};
  ui::Panel pnlmas{this, "pnlmas"};
  ui::Button btnmasregresar{&pnlmas, "btnmasregresar"};
  ui::Captioned<ui::DBEdit> editubicacion{&pnlmas, "editubicacion", "lblubicacion", "Ubicación"};
  ui::FieldTable<ui::Captioned<ui::DBNumberEdit>> margenesmas{
      &pnlmas,
      {{"editotroprecio", "art_otro_precio", "Precio por mayor", 0}, {"editpormayor", "art_margen_minimo_pormayor", "Al por mayor", 0},
       {"editmarkupvendedor", "art_markup_vendedor", "Margen para vendedores", 0},
       {"editdescuento", "art_descuento_maximo", "% Máximo", 0}, {"editestandar", "art_porciento_estandar", "% Estándar", 0},
       {"editcomision", "art_comision", "Comisión", 0}}};
  // The costs other processes keep, shown from their columns, never typed.
  ui::FieldTable<ui::Captioned<ui::Edit>> costos{&pnlmas,
                                                 {{"editcostopromedio", "art_costo_promedio", "Costo promedio", 0},
                                                  {"editultimocosto", "art_ultimo_costo", "Último costo", 0},
                                                  {"editotrocosto", "art_otro_costo", "Otro costo", 0},
                                                  {"editcostoestandar", "art_costo_estandar", "Costo estándar", 0}}};
  // The article's flags shown by "Más", each kept "S"/"N" in its column.
  ui::FieldTable<ui::DBCheckBox> marcasmas{
      &pnlmas,
      {{"chkmodificarprecio", "art_modificar_precio", "Modificar precio", 260},
       {"chkfacturable", "art_ind_facturable", "Facturable", 260},
       {"chkpesado", "art_facturar_peso", "Pesado", 260},
       {"chkconduce", "art_despacho_conduce", "Requiere conduce por factura", 260},
       {"chkpreciounm", "art_ind_precio_unm", "Precios unidades de medidas", 260},
       {"chkdebajocosto", "art_facturar_debajo_costo", "Ctrl de costo al facturar", 260},
       {"chkensamblado", "art_ind_ensamblado", "Ensamblado", 260}}};

  ui::Button btnunidad{this, "btnunidad", "..."};
  ui::Button btnlinea{this, "btnlinea", "..."};
  ui::Button btnsublinea{this, "btnsublinea", "..."};
  ui::Button btnmarca{this, "btnmarca", "..."};
  ui::Button btnmodelo{this, "btnmodelo", "..."};
  ui::Button btncuenta{this, "btncuenta", "..."};
  core::Tfframeconsultageneral frameunm{this, "frameunm"};
  core::Tfframeconsultageneral framelineas{this, "framelineas"};
  core::Tfframeconsultageneral framesublinea{this, "framesublinea"};
  core::Tfframeconsultageneral framemarca{this, "framemarca"};
  core::Tfframeconsultageneral framemodelo{this, "framemodelo"};
  core::Tfframeconsultageneral framecuenta{this, "framecuenta"};
  core::Tfframearticulos framearticulos{this, "framearticulos"};
  ui::Button btnExistencia{this, "btnExistencia", "Existencia"};
  core::Tfframearticulosalmacen frameara{this, "frameara"};
  ui::Button btnCompras{this, "btnCompras", "Compras"};
  ui::Panel pnlcompras{this, "pnlcompras"};
  ui::Button btncomprasregresar{&pnlcompras, "btncomprasregresar"};
  ui::DBGrid grdcompras{&pnlcompras, "grdcompras"};
  db::Query qrycompras;
  ui::Button btnestado{this, "btnestado", "Inactivar"};
  core::Tfframeaceptarcancelar frameestado{this, "frameestado"};
  ui::Button btncopiar{this, "btncopiar", "Copiar"};
  ui::Panel pnlcopiar{this, "pnlcopiar"};
  ui::Captioned<ui::Edit> editcodigo{&pnlcopiar, "editcodigo", "lblcodigonuevo", "Código nuevo"};
  ui::Button btncopiarok{&pnlcopiar, "btncopiarok", "Copiar"};
  ui::Button btncopiarregresar{&pnlcopiar, "btncopiarregresar"};
  ui::Button btnprecio{this, "btnprecio", "Precios por UNM"};
  ui::Panel pnlpreciounm{this, "pnlpreciounm"};
  ui::DBEditGrid grdpreciounm{&pnlpreciounm, "grdpreciounm"};
  SubRecordBar precios{&pnlpreciounm, "btnprecio"};
  db::Query qryunidad_medida_articulo;
  db::DataSource dtsunidad_medida_articulo;
  ui::Button btncomponente{this, "btncomponente", "Componentes"};
  ui::Panel pnlarticuloensamblado{this, "pnlarticuloensamblado"};
  ui::DBEditGrid grdcomponentes{&pnlarticuloensamblado, "grdcomponentes"};
  SubRecordBar componentes{&pnlarticuloensamblado, "btncomp"};
  ui::Button btncompbuscar{&pnlarticuloensamblado, "btncompbuscar", "..."};
  db::Query qryarticulo_ensamblado;
  db::DataSource dtsarticulo_ensamblado;

  std::string tipo_secuencia;
  int giAproximacion = 0;
  // The article search was opened to pick a component, not to show an article.
  bool gbEnsamblado = false;

  void UniFormCreate() override;
  bool getArticulo(const std::string& aCodigo) { return Load(aCodigo); }
  // The proposed sale price: cost in the main warehouse with both margins.
  double getPrecio(const std::string& aCodigo);
  void UniDBEdit11Exit();
  // Writes the saved article to every other company when articles are shared.
  void UpdateEmpresas(db::Query& q);
  // Activates or inactivates the article shown, as the state button offers.
  void cambiarestado(const std::string& aCodigo);
  // Copies the article shown to a new code of the session company.
  void copiar(const std::string& aCodigo);
  // The article search, to show another article.
  void btnarticuloClick();
  // The article search, to pick the component of the row being edited.
  void btncompbuscarClick();
  // "Aceptar" and "Cerrar" of the article search.
  void framearticulosUniButton2Click();
  void framearticulosUniButton1Click();
  void btncomponenteClick();
  void btnprecioClick();
  // Shows the stock of the article in each warehouse.
  void btnExistenciaClick();
  // Lists the article's lines in pending and posted purchases, newest first.
  void btnComprasClick();
  // Takes the row chosen in a classification pick list into the article.
  void TakePick(core::Tfframeconsultageneral& frame);
  // A summary account chosen in the account pick list is refused there.
  void RefuseSummaryAccount(core::Tfframeconsultageneral& frame);
  // True when articles are shared by all companies.
  bool Shared();

 protected:
  void NewRecord(db::Query& q) override;
  void BeforeEditing(db::Query& q) override;
  void CheckRecord(db::Query& q) override;
  void AssignCode(db::Query& q) override;
  void WriteDerived(db::Query& q) override;
  void Shown() override;
  void StateChanged() override;

 private:
  // A panel of the article's rows of q over the right of the form, hidden
  // until asked: its grid shows them, and "Regresar" drops a row not saved
  // and hides it.
  void SetUpSubPanel(ui::Panel& panel, const char* caption, ui::DBEditGrid& grid, db::DataSource& source,
                     db::Query& q, SubRecordBar& bar);
  // A new row of the article's own rows takes the article's key.
  void TakeArticleKey(db::Query& row);
  // Refuses, with its message, an article that still has stock or pending documents.
  void RefuseWhileInUse(const std::string& aCodigo);
  // The company holding the code other than the session's, or the session's; empty when free.
  std::string Holder(const std::string& code, bool anyCompany);
  // The code and description of the only active row, when there is exactly one.
  std::optional<std::pair<std::string, std::string>> OnlyRow(const std::string& table,
                                                             const std::string& code, const std::string& desc,
                                                             const std::string& where,
                                                             const std::string& value = "");
  void LockPosted(bool locked);
  // A sub-line's salespeople margin becomes the sales margin of an article without one.
  void ProposeMargin(const std::string& sbl);
  // Closes what belongs to the article shown: its prices, components, views and actions.
  void CloseArticlePanels();
  std::string cuentaDefault_;
  std::string cuentaAntes_;  // the account as it was when editing began
};

Tfarticulos& farticulos();

// The next article code under a numbering rule other than 'M' (codes typed by
// hand): 'L' prefixes the line code and a hyphen, 'S' the sub-line's, any
// other rule nothing; the counter is "ART" + prefix. Codes `inUse` reports
// taken are passed over, each advancing the counter. Gives the code and the
// counter's number.
std::pair<std::string, int> NextArticleCode(core::TUniMainModule& m, const std::string& rule,
                                            const std::string& lin, const std::string& sbl,
                                            const std::function<bool(const std::string&)>& inUse);

}  // namespace balemo::masterdata
