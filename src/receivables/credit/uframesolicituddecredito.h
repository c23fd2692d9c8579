#pragma once
// The credit request editor: one request at a time, its customer's data (the
// panel the customer master shows, without what a request does not carry),
// the amounts, the goods asked for, and the customer's spouse, co-debtors,
// references and employment in the customer master's own side panels. The
// record rules are CreditRequest's; the frame binds them to its controls.
// Hosts: the registration form and the approval form.
#include <string>

#include "core/uframearticulos.h"
#include "core/uframeclientes.h"
#include "core/uframenavegador.h"
#include "masterdata/customerdata.h"
#include "masterdata/customersubrecords.h"
#include "platform/ui/ui.h"
#include "receivables/credit/creditrequest.h"
#include "receivables/credit/uframemonitoreoscr.h"

namespace balemo::receivables {

class Tframesolicituddecredito : public ui::Frame {
 public:
  explicit Tframesolicituddecredito(ui::Control* parent,
                                    std::string instanceName = "framesolicituddecredito");

  // The rows come first: every control below lets go of them when destroyed.
  CreditRequest scr;
  db::Query& qrysolicitud_credito = scr.qrysolicitud_credito;
  db::Query& qrysolicitud_credito_articulo = scr.qrysolicitud_credito_articulo;
  db::DataSource dtssolicitud_credito, dtssolicitud_credito_articulo;

  core::Tframenavegador framenavegador1{this, "framenavegador1"};
  ui::Label lblclt_codigo{this, "lblclt_codigo", "Número SCR"};
  ui::DBEdit editclt_codigo{this, "editclt_codigo"};
  ui::Button btnscr{this, "btnscr", ""};
  ui::Label lblclt_fecha_ingreso{this, "lblclt_fecha_ingreso", "Fecha"};
  ui::DBEdit editclt_fecha_ingreso{this, "editclt_fecha_ingreso"};
  ui::Label lblcodigo_cliente{this, "lblcodigo_cliente", "Código de cliente"};
  ui::DBEdit editcodigo_cliente{this, "editcodigo_cliente"};
  ui::Button btncliente{this, "btncliente", ""};
  masterdata::CustomerDataPanel datos{this, "datos"};

  // The amounts.
  ui::Panel pnlmontos{this, "pnlmontos"};
  ui::Label lblclt_limite_credito{&pnlmontos, "lblclt_limite_credito", "Monto solicitado"};
  ui::DBNumberEdit editclt_limite_credito{&pnlmontos, "editclt_limite_credito"};
  ui::Label lblmonto_inicial{&pnlmontos, "lblmonto_inicial", "Monto inicial"};
  ui::DBNumberEdit editmonto_inicial{&pnlmontos, "editmonto_inicial"};
  ui::Label lblmonto_completivo_inicial{&pnlmontos, "lblmonto_completivo_inicial", "Completivo de inicial"};
  ui::DBNumberEdit editmonto_completivo_inicial{&pnlmontos, "editmonto_completivo_inicial"};
  ui::Label lblvence_completivo{&pnlmontos, "lblvence_completivo", "Vence completivo"};
  ui::DBDateEdit dtvence_completivo{&pnlmontos, "dtvence_completivo"};
  ui::Label lblmonto_inicial_nopagado{&pnlmontos, "lblmonto_inicial_nopagado", "Inicial no pagado"};
  ui::DBNumberEdit editmonto_inicial_nopagado{&pnlmontos, "editmonto_inicial_nopagado"};
  ui::Label lblvence_inicial_nopagado{&pnlmontos, "lblvence_inicial_nopagado", "Vence inicial no pagado"};
  ui::DBDateEdit dtvence_inicial_nopagado{&pnlmontos, "dtvence_inicial_nopagado"};
  ui::Label lblcuotas{&pnlmontos, "lblcuotas", "Cantidad cuotas"};
  ui::DBNumberEdit editcuotas{&pnlmontos, "editcuotas"};
  ui::Label lblmonto_cuota{&pnlmontos, "lblmonto_cuota", "Monto por cuota"};
  ui::DBNumberEdit editmonto_cuota{&pnlmontos, "editmonto_cuota"};
  ui::Label lblmonto_pendiente{&pnlmontos, "lblmonto_pendiente", "Pendiente"};
  ui::DBNumberEdit editmonto_pendiente{&pnlmontos, "editmonto_pendiente"};

  // The goods.
  ui::Button btnaddart{this, "btnaddart", "Nuevo Prod."};
  ui::Button btnmodart{this, "btnmodart", "Editar Prod."};
  ui::Button btndelart{this, "btndelart", "Borrar Prod."};
  ui::DBGrid gridproductos{this, "gridproductos"};
  ui::Panel pnlproductos{this, "pnlproductos"};
  ui::Label lblart_codigo{&pnlproductos, "lblart_codigo", "Producto"};
  ui::DBEdit editart_codigo{&pnlproductos, "editart_codigo"};
  ui::Button btnart{&pnlproductos, "btnart", "..."};
  ui::Label lblreferencia_articulo{&pnlproductos, "lblreferencia_articulo", "Referencia"};
  ui::DBEdit editreferencia_articulo{&pnlproductos, "editreferencia_articulo"};
  ui::Label lbldescripcion_articulo{&pnlproductos, "lbldescripcion_articulo", "Descripción"};
  ui::DBEdit editdescripcion_articulo{&pnlproductos, "editdescripcion_articulo"};
  ui::Label lblart_cantidad{&pnlproductos, "lblart_cantidad", "Cantidad"};
  ui::DBNumberEdit editart_cantidad{&pnlproductos, "editart_cantidad"};
  ui::Label lblart_precio{&pnlproductos, "lblart_precio", "Precio"};
  ui::DBNumberEdit editart_precio{&pnlproductos, "editart_precio"};
  ui::Label lblart_total{&pnlproductos, "lblart_total", "Total"};
  ui::DBNumberEdit editart_total{&pnlproductos, "editart_total"};

  // The customer's side records, keyed by the request's company and customer code.
  ui::Panel pnlbotones{this, "pnlbotones"};
  ui::Button UniButton4{&pnlbotones, "UniButton4", "Ref. Personales"};
  ui::Button UniButton5{&pnlbotones, "UniButton5", "Fiador"};
  ui::Button UniButton6{&pnlbotones, "UniButton6", "Esposo(a)"};
  ui::Button UniButton7{&pnlbotones, "UniButton7", "Lugar de trabajo"};
  ui::Button UniButton8{&pnlbotones, "UniButton8", "Ref. Comerciales"};
  masterdata::SubRecordPanel pnlreferencias;
  masterdata::SubRecordPanel pnlfiador;
  masterdata::SubRecordPanel pnlconyugue;
  masterdata::SubRecordPanel pnltrabajo;
  masterdata::SubRecordPanel pnlrefcomercial;
  db::Query& qryreferencias = pnlreferencias.qry;
  db::Query& qryfiador = pnlfiador.qry;
  db::Query& qryconyugue = pnlconyugue.qry;
  db::Query& qrytrabajo = pnltrabajo.qry;
  db::Query& qryrefcomercial = pnlrefcomercial.qry;

  core::Tfframeclientes framecliente{this, "framecliente"};
  core::Tfframearticulos frameart{this, "frameart"};
  // The request search: the credit request monitor over the editor.
  Tframemonitoreoscr framefiltro{this, "framefiltro"};

  // Reopens the session's lists for the session company.
  void UniFrameCreate();
  // Opens the request of the company; true when it exists. A database error
  // is shown with its own text and gives false.
  bool openSCR(const std::string& aCia, const std::string& aSCR);

  void framenavegador1btnguardarClick();
  void btnclienteClick();
  void frameclienteAceptar();
  void editcodigo_clienteExit();
  // The request search (the credit request monitor, shown over the lines).
  void btnscrClick();
  // A double click on a listed request opens it; "Cerrar" goes back to the lines.
  void framefiltroUniDBGrid1DblClick();
  void framefiltroUniButton2Click();
  void btnaddartClick();
  void btnmodartClick();
  void btndelartClick();
  void btnartClick();
  void frameartAceptar();
  void editart_codigoExit();
  // Quantity or price left: the line total.
  void LineAmountExit();
  // An amount of the header left: the amount to finance and the instalment.
  void AmountExit();
  // Opens a side panel over the request's customer.
  void ShowSubRecords(masterdata::SubRecordPanel& panel);

 private:
  void FollowHeader();
  void FollowLines();
  // A request being edited or new is saved before a side-panel row is started.
  void SavePendingRequest(masterdata::SubRecordPanel& panel);
  std::string CustomerCode();
  // Copies a customer row into the request: the pick and a typed code alike.
  void TakeCustomer(db::Query& row);
  std::string shownCustomer_;  // the customer whose data the request holds
};

}  // namespace balemo::receivables
