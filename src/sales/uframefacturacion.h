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
#include "platform/ui/fieldtable.h"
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
  ui::Captioned<ui::DBLookupComboBox> dbllocalidad{&pnlencabezado, "dbllocalidad", "lbllocalidad", "Localidad"};
  ui::Captioned<ui::DBLookupComboBox> dbltipo{&pnlencabezado, "dbltipo", "lbltipo", "Tipo factura"};
  ui::Captioned<ui::Edit> editfac_codigo{&pnlencabezado, "editfac_codigo", "lblfac_codigo", "Número FT"};
  ui::Button btnbuscarfactura{&pnlencabezado, "btnbuscarfactura"};
  ui::Captioned<ui::DateEdit> editfac_fecha{&pnlencabezado, "editfac_fecha", "lblfac_fecha", "Fecha"};
  ui::Captioned<ui::DBLookupComboBox> dbltipocf{&pnlencabezado, "dbltipocf", "lbltipocf", "Tipo CF"};
  ui::Captioned<ui::Edit> editfac_ncf{&pnlencabezado, "editfac_ncf", "lblfac_ncf", "NCF"};
  ui::Label lblcliente{&pnlencabezado, "lblcliente", "Cliente"};
  ui::Button btnclientenuevo{&pnlencabezado, "btnclientenuevo"};
  ui::Edit editclt_codigo{&pnlencabezado, "editclt_codigo"};
  ui::Button UniButton1{&pnlencabezado, "UniButton1"};
  ui::Edit editcliente{&pnlencabezado, "editcliente"};
  ui::Captioned<ui::Edit> editclt_rnc{&pnlencabezado, "editclt_rnc", "lblclt_rnc", "Identificación"};
  ui::Button UniButton5{&pnlencabezado, "UniButton5"};
  ui::Captioned<ui::DBLookupComboBox> dblcpa{&pnlencabezado, "dblcpa", "lblcpa", "Condición"};
  ui::Captioned<ui::DBLookupComboBox> dblvendedor{&pnlencabezado, "dblvendedor", "lblvendedor", "Vendedor"};
  ui::Captioned<ui::Edit> editcaj_codigo{&pnlencabezado, "editcaj_codigo", "lblcaja", "Caja"};
  ui::Button UniButton2{&pnlencabezado, "UniButton2"};
  ui::Edit editcaja{&pnlencabezado, "editcaja"};
  ui::Captioned<ui::DBLookupComboBox> dblmoneda{&pnlencabezado, "dblmoneda", "lblmoneda", "Moneda"};
  ui::Captioned<ui::Edit> editmon_tasa{&pnlencabezado, "editmon_tasa", "lblmon_tasa", "Tasa"};

  ui::Panel pnlbotones{this, "pnlbotones"};
  ui::Button btnguardar{&pnlbotones, "btnguardar", "Guardar"};
  ui::Button btnimprimir{&pnlbotones, "btnimprimir", "Imprimir"};
  ui::Button btnnueva{&pnlbotones, "btnnueva", "Nueva Factura"};
  ui::Button btndesglose{&pnlbotones, "btndesglose", "Desglose"};
  ui::Button btnanticipo{&pnlbotones, "btnanticipo", "Anticipo"};
  ui::Button btnotras{&pnlbotones, "btnotras", "Otras inforamciones"};

  ui::Panel pnllinea{this, "pnllinea"};
  ui::Captioned<ui::DBLookupComboBox> dblalmacen{&pnllinea, "dblalmacen", "lblalmacen", "Almacén"};
  ui::Captioned<ui::Edit> editart_codigo{&pnllinea, "editart_codigo", "lblart_codigo", "Artículo"};
  ui::Button btnbuscararticulo{&pnllinea, "btnbuscararticulo"};
  ui::Edit editart_descripcion{&pnllinea, "editart_descripcion"};
  // The line's figures, beside the warehouse and the article on one row.
  ui::FieldTable<ui::Captioned<ui::Edit>> linea{&pnllinea,
                                                {{"editdti_cantidad", "", "Cantidad", 80},
                                                 {"dblunm", "", "Unidad", 70},
                                                 {"editprecio", "", "Precio", 100},
                                                 {"editpdescto", "", "% Desc.", 70},
                                                 {"edititbis", "", "ITBIS", 90},
                                                 {"editdti_total", "", "Total", 110}}};
  ui::Button btnok{&pnllinea, "btnok", "OK"};
  ui::Button btnborrarlinea{&pnllinea, "btnborrarlinea"};

  ui::StringGrid sgdetalle{this, "sgdetalle"};

  ui::Panel pnltotales{this, "pnltotales"};
  // The invoice's totals, shown only.
  ui::FieldTable<ui::Captioned<ui::Edit>> totales{&pnltotales,
                                                  {{"editbruto", "", "Monto bruto", 130},
                                                   {"editdescuento", "", "Total descuento", 130},
                                                   {"editsubtotal", "", "Subtotal", 130},
                                                   {"edittotalitbis", "", "Total ITBIS", 130},
                                                   {"editneto", "", "Monto neto", 130}}};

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
