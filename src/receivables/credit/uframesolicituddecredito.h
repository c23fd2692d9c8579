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
#include "platform/ui/fieldtable.h"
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
  ui::Captioned<ui::DBEdit> editclt_codigo{this, "editclt_codigo", "lblclt_codigo", "Número SCR"};
  ui::Button btnscr{this, "btnscr", ""};
  ui::Captioned<ui::DBEdit> editclt_fecha_ingreso{this, "editclt_fecha_ingreso", "lblclt_fecha_ingreso", "Fecha"};
  ui::Captioned<ui::DBEdit> editcodigo_cliente{this, "editcodigo_cliente", "lblcodigo_cliente", "Código de cliente"};
  ui::Button btncliente{this, "btncliente", ""};
  masterdata::CustomerDataPanel datos{this, "datos"};

  // The amounts.
  ui::Panel pnlmontos{this, "pnlmontos"};
  // The amount asked and the initial payment, each box keeping its column.
  ui::FieldTable<ui::Captioned<ui::DBNumberEdit>> importes{
      &pnlmontos,
      {{"editclt_limite_credito", "clt_limite_credito", "Monto solicitado", 0},
       {"editmonto_inicial", "monto_inicial", "Monto inicial", 0},
       {"editmonto_completivo_inicial", "monto_completivo_inicial", "Completivo de inicial", 0}}};
  ui::Captioned<ui::DBDateEdit> dtvence_completivo{&pnlmontos, "dtvence_completivo", "lblvence_completivo", "Vence completivo"};
  ui::Captioned<ui::DBNumberEdit> editmonto_inicial_nopagado{&pnlmontos, "editmonto_inicial_nopagado", "lblmonto_inicial_nopagado", "Inicial no pagado"};
  ui::Captioned<ui::DBDateEdit> dtvence_inicial_nopagado{&pnlmontos, "dtvence_inicial_nopagado", "lblvence_inicial_nopagado", "Vence inicial no pagado"};
  // The instalments and what is left to pay.
  ui::FieldTable<ui::Captioned<ui::DBNumberEdit>> cuotas{&pnlmontos,
                                                         {{"editcuotas", "cuotas", "Cantidad cuotas", 80},
                                                          {"editmonto_cuota", "monto_cuota", "Monto por cuota", 0},
                                                          {"editmonto_pendiente", "monto_pendiente", "Pendiente", 0}}};

  // The goods.
  ui::Button btnaddart{this, "btnaddart", "Nuevo Prod."};
  ui::Button btnmodart{this, "btnmodart", "Editar Prod."};
  ui::Button btndelart{this, "btndelart", "Borrar Prod."};
  ui::DBGrid gridproductos{this, "gridproductos"};
  ui::Panel pnlproductos{this, "pnlproductos"};
  ui::Captioned<ui::DBEdit> editart_codigo{&pnlproductos, "editart_codigo", "lblart_codigo", "Producto"};
  ui::Button btnart{&pnlproductos, "btnart", "..."};
  // The article's reference and description, as the article gives them.
  ui::FieldTable<ui::Captioned<ui::DBEdit>> textosarticulo{
      &pnlproductos,
      {{"editreferencia_articulo", "referencia_articulo", "Referencia", 300},
       {"editdescripcion_articulo", "descripcion_articulo", "Descripción", 300}}};
  // What the line asks for: quantity, price and their total.
  ui::FieldTable<ui::Captioned<ui::DBNumberEdit>> cifrasarticulo{
      &pnlproductos,
      {{"editart_cantidad", "art_cantidad", "Cantidad", 0},
       {"editart_precio", "art_precio", "Precio", 0},
       {"editart_total", "art_total", "Total", 0}}};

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
