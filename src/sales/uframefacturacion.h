#pragma once
// The invoice entry screen: header, one article line and the totals of a
// sales invoice. It fills its defaults from the invoicing parameters and the
// session, picks the location's cash register, warehouse, invoice type,
// payment condition and fiscal receipt type when there is only one, finds
// customers by code, list or taxpayer number, and checks an article's price,
// discount and stock. Invoices are written by the sales program, not here:
// the buttons that would store, print or add lines stay disabled.
#include <string>

#include "core/uframeclientes.h"
#include "core/uframeconsultageneral.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

namespace balemo::sales {

class Tframefacturacion : public ui::Frame {
 public:
  explicit Tframefacturacion(ui::Control* parent, std::string instanceName = "fraft");

  // Defaults of the invoicing parameters: invoice type and payment condition.
  std::string aTdoDefault, aCpaDefault;
  // 'c' fiscal receipt classes kept per company, 'l' per location (lower case).
  std::string ancfcl;
  // Fiscal receipt type of the chosen invoice type.
  std::string atipocfdefault;
  bool bFTCredito = false;          // the type affects receivables
  bool bTdoExistencia = false;      // the type affects stock
  bool bCltPorMayor = false;        // wholesale customer
  bool bArtCtrlExistencia = false;  // the article controls stock
  double rArtMargenCosto = 0, rArtMargenMinimo = 0, rArtDesctoMaximo = 0, rArtCosto = 0;
  // Lowest net price the article may be sold at.
  double rArtPrecioMinimo = 0;

  ui::Panel pnlencabezado{this, "pnlencabezado"};
  ui::Label lbllocalidad{&pnlencabezado, "lbllocalidad", "Localidad"};
  ui::DBLookupComboBox dbllocalidad{&pnlencabezado, "dbllocalidad"};
  ui::Label lbltipo{&pnlencabezado, "lbltipo", "Tipo factura"};
  ui::DBLookupComboBox dbltipo{&pnlencabezado, "dbltipo"};
  ui::Label lblfac_codigo{&pnlencabezado, "lblfac_codigo", "Número FT"};
  ui::Edit editfac_codigo{&pnlencabezado, "editfac_codigo"};
  ui::Button btnbuscarfactura{&pnlencabezado, "btnbuscarfactura"};
  ui::Label lblfac_fecha{&pnlencabezado, "lblfac_fecha", "Fecha"};
  ui::DateEdit editfac_fecha{&pnlencabezado, "editfac_fecha"};
  ui::Label lbltipocf{&pnlencabezado, "lbltipocf", "Tipo CF"};
  ui::DBLookupComboBox dbltipocf{&pnlencabezado, "dbltipocf"};
  ui::Label lblfac_ncf{&pnlencabezado, "lblfac_ncf", "NCF"};
  ui::Edit editfac_ncf{&pnlencabezado, "editfac_ncf"};
  ui::Label lblcliente{&pnlencabezado, "lblcliente", "Cliente"};
  ui::Button btnclientenuevo{&pnlencabezado, "btnclientenuevo"};
  ui::Edit editclt_codigo{&pnlencabezado, "editclt_codigo"};
  ui::Button UniButton1{&pnlencabezado, "UniButton1"};
  ui::Edit editcliente{&pnlencabezado, "editcliente"};
  ui::Label lblclt_rnc{&pnlencabezado, "lblclt_rnc", "Identificación"};
  ui::Edit editclt_rnc{&pnlencabezado, "editclt_rnc"};
  ui::Button UniButton5{&pnlencabezado, "UniButton5"};
  ui::Label lblcpa{&pnlencabezado, "lblcpa", "Condición"};
  ui::DBLookupComboBox dblcpa{&pnlencabezado, "dblcpa"};
  ui::Label lblvendedor{&pnlencabezado, "lblvendedor", "Vendedor"};
  ui::DBLookupComboBox dblvendedor{&pnlencabezado, "dblvendedor"};
  ui::Label lblcaja{&pnlencabezado, "lblcaja", "Caja"};
  ui::Edit editcaj_codigo{&pnlencabezado, "editcaj_codigo"};
  ui::Button UniButton2{&pnlencabezado, "UniButton2"};
  ui::Edit editcaja{&pnlencabezado, "editcaja"};
  ui::Label lblmoneda{&pnlencabezado, "lblmoneda", "Moneda"};
  ui::DBLookupComboBox dblmoneda{&pnlencabezado, "dblmoneda"};
  ui::Label lblmon_tasa{&pnlencabezado, "lblmon_tasa", "Tasa"};
  ui::Edit editmon_tasa{&pnlencabezado, "editmon_tasa"};

  ui::Panel pnlbotones{this, "pnlbotones"};
  ui::Button btnguardar{&pnlbotones, "btnguardar", "Guardar"};
  ui::Button btnimprimir{&pnlbotones, "btnimprimir", "Imprimir"};
  ui::Button btnnueva{&pnlbotones, "btnnueva", "Nueva Factura"};
  ui::Button btndesglose{&pnlbotones, "btndesglose", "Desglose"};
  ui::Button btnanticipo{&pnlbotones, "btnanticipo", "Anticipo"};
  ui::Button btnotras{&pnlbotones, "btnotras", "Otras inforamciones"};

  ui::Panel pnllinea{this, "pnllinea"};
  ui::Label lblalmacen{&pnllinea, "lblalmacen", "Almacén"};
  ui::DBLookupComboBox dblalmacen{&pnllinea, "dblalmacen"};
  ui::Label lblart_codigo{&pnllinea, "lblart_codigo", "Artículo"};
  ui::Edit editart_codigo{&pnllinea, "editart_codigo"};
  ui::Button btnbuscararticulo{&pnllinea, "btnbuscararticulo"};
  ui::Edit editart_descripcion{&pnllinea, "editart_descripcion"};
  ui::Label lbldti_cantidad{&pnllinea, "lbldti_cantidad", "Cantidad"};
  ui::Edit editdti_cantidad{&pnllinea, "editdti_cantidad"};
  ui::Label lblunm{&pnllinea, "lblunm", "Unidad"};
  ui::Edit dblunm{&pnllinea, "dblunm"};
  ui::Label lblprecio{&pnllinea, "lblprecio", "Precio"};
  ui::Edit editprecio{&pnllinea, "editprecio"};
  ui::Label lblpdescto{&pnllinea, "lblpdescto", "% Desc."};
  ui::Edit editpdescto{&pnllinea, "editpdescto"};
  ui::Label lblitbis{&pnllinea, "lblitbis", "ITBIS"};
  ui::Edit edititbis{&pnllinea, "edititbis"};
  ui::Label lbldti_total{&pnllinea, "lbldti_total", "Total"};
  ui::Edit editdti_total{&pnllinea, "editdti_total"};
  ui::Button btnok{&pnllinea, "btnok", "OK"};
  ui::Button btnborrarlinea{&pnllinea, "btnborrarlinea"};

  ui::StringGrid sgdetalle{this, "sgdetalle"};

  ui::Panel pnltotales{this, "pnltotales"};
  ui::Label lblbruto{&pnltotales, "lblbruto", "Monto bruto"};
  ui::Edit editbruto{&pnltotales, "editbruto"};
  ui::Label lbldescuento{&pnltotales, "lbldescuento", "Total descuento"};
  ui::Edit editdescuento{&pnltotales, "editdescuento"};
  ui::Label lblsubtotal{&pnltotales, "lblsubtotal", "Subtotal"};
  ui::Edit editsubtotal{&pnltotales, "editsubtotal"};
  ui::Label lbltotalitbis{&pnltotales, "lbltotalitbis", "Total ITBIS"};
  ui::Edit edittotalitbis{&pnltotales, "edittotalitbis"};
  ui::Label lblneto{&pnltotales, "lblneto", "Monto neto"};
  ui::Edit editneto{&pnltotales, "editneto"};

  core::Tfframeconsultageneral framecaja{this, "framecaja"};
  core::Tfframeclientes framecliente{this, "framecliente"};

  db::Query qrylocalidadesusuario, qrytiposdocumentos, qrycondicion, qrytipocf;

  void UniFrameCreate();
  void UniFrameDestroy();

  void opentipodocs(const std::string& aLocalidad);
  void opencpa(const std::string& aTipo);
  void opentipocf(const std::string& aLocalidad);
  void opencaja(const std::string& aLocalidad);
  void openalmacenes(const std::string& aLocalidad, bool aFacturables);
  // Line totals are the sales program's; nothing is computed here.
  void getTotalItem() {}

  void dbllocalidadChange();
  void dbllocalidadExit();
  void dbltipoChange();
  void dbltipoExit();
  void dblmonedaChange();
  void editclt_codigoExit();
  void editart_codigoExit();
  void editdti_cantidadExit();
  void editprecioExit();
  void UniButton1Click();
  void UniButton2Click();
  void UniButton5Click();
  void framecajaunibutton2Click();
  void frameclientebtnaceptarClick();

 private:
  void ShowServerDate();
  void CheckLineHeader();
};

}  // namespace balemo::sales
