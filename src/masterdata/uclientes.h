#pragma once
// "Maestra de clientes": one customer of the session company at a time on the
// master-record editor. New customers are numbered by the company's "CLT"
// counter at save. The identity number is checked against the company's
// customers (and again inside the save), and against co-debtors and spouses
// of every company; customers who owe keep their identity data, which then
// changes through a data-change request. Customers are never deleted here.
#include <memory>
#include <string>

#include "core/uframeclientes.h"
#include "masterdata/customerdata.h"
#include "masterdata/customersubrecords.h"
#include "masterdata/masterrecord.h"
#include "platform/report/query_rows.h"
#include "platform/report/report.h"

namespace balemo::masterdata {

class Tfclientes;

class Tframemaestracliente : public ui::Frame {
 public:
  Tframemaestracliente(Tfclientes& host, std::string instanceName = "framemaestracliente");

  ui::Captioned<ui::DBEdit> editclt_codigo{this, "editclt_codigo", "lblcodigo", "Código"};
  ui::Button btnbuscar{this, "btnbuscar", "..."};
  ui::Captioned<ui::DBEdit> editclt_fecha_ingreso{this, "editclt_fecha_ingreso", "lblfecha", "Fecha"};
  CustomerDataPanel datos{this, "datos"};

  ui::Panel pnlbotones{this, "pnlbotones"};
  ui::Button btnrefpersonales{&pnlbotones, "btnrefpersonales", "Ref. Personales"};
  ui::Button btncodeudor{&pnlbotones, "btncodeudor", "Co-Deudor"};
  ui::Button btnesposo{&pnlbotones, "btnesposo", "Esposo(a)"};
  ui::Button btntrabajo{&pnlbotones, "btntrabajo", "Lugar de trabajo"};
  ui::Button btnrefcomerciales{&pnlbotones, "btnrefcomerciales", "Ref. Comerciales"};
  ui::Button btnimprimir{&pnlbotones, "btnimprimir", "Imprimir"};

  core::Tfframeclientes frameclientes{this, "frameclientes"};

  SubRecordPanel pnlreferencias;
  SubRecordPanel pnlcodeudor;
  SubRecordPanel pnlconyuge;
  SubRecordPanel pnltrabajo;
  SubRecordPanel pnlrefcomerciales;
  db::Query& qryreferencias = pnlreferencias.qry;
  db::Query& qryfiador = pnlcodeudor.qry;
  db::Query& qryconyugue = pnlconyuge.qry;
  db::Query& qrytrabajo = pnltrabajo.qry;
  db::Query& qryrefcomercial = pnlrefcomerciales.qry;

  db::Query& qrycliente;
  db::Query qryImprimir;

  // Opens the customer of the company; true when it exists. A database error
  // is shown with its own text and gives false.
  bool openCLT(const std::string& compania, const std::string& cliente);
  // Whether the identity fields are closed (the customer owes).
  bool IdentityLocked() const { return locked_; }

  void btnbuscarClick();
  void frameclientesAceptar();
  void editclt_cedulaExit();
  void btndgiiClick();
  // The sub-record buttons: nothing without a customer code.
  void ShowSubRecords(SubRecordPanel& panel);
  // The customer sheet, as PDF into the preview.
  void btnimprimirClick();
  // The sheet last printed (kept for the preview's lifetime of the rows).
  report::Report* Hoja() const { return hoja_.get(); }

  // The editor's steps, called by the form's hooks.
  void NewCustomer(db::Query& q);
  void BeforeEditing(db::Query& q);
  void CheckCustomer(db::Query& q);
  void Shown();

 private:
  core::TUniMainModule& m() const;
  void FollowState();
  void SetIdentityLocked(bool locked);
  // A customer being edited or new is saved before a sub-record row is started.
  void SavePendingCustomer(SubRecordPanel& panel);
  // The company's other customer holding this identity number; empty when none.
  std::string CustomerWithCedula(const std::string& cedula, const std::string& except);

  Tfclientes& host_;
  std::unique_ptr<report::QueryRows> filas_, comerciales_;
  std::unique_ptr<report::Report> hoja_;
  db::DataSource dts_;
  bool locked_ = false;
  std::string cedulaLeida_;  // the number as the row was read, to check again only a changed one
};

class Tfclientes : public TMasterRecordForm {
 public:
  Tfclientes();

  Tframemaestracliente framemaestracliente{*this};

  void UniFormCreate() override;

 protected:
  void NewRecord(db::Query& q) override { framemaestracliente.NewCustomer(q); }
  void BeforeEditing(db::Query& q) override { framemaestracliente.BeforeEditing(q); }
  void CheckRecord(db::Query& q) override { framemaestracliente.CheckCustomer(q); }
  void AssignCode(db::Query& q) override;
  void Shown() override { framemaestracliente.Shown(); }
};

Tfclientes& fclientes();

}  // namespace balemo::masterdata
