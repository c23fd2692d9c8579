#pragma once
// The printed sales reports over the invoice filter: "Ventas" lists the
// invoices by location and document type, then the returns of the same
// choice and the sales net of them; "Ventas por vendedores" lists them by
// salesperson, each salesperson closed with its returns and its net sales.
// One form design, two members that differ in the listing's order and
// layout.
#include <memory>
#include <string>

#include "platform/db/query.h"
#include "platform/report/query_rows.h"
#include "platform/report/report.h"
#include "reports/sales/filterreportform.h"
#include "sales/uframefiltrofac.h"

namespace balemo::reports {

class SalesListForm : public FilterReportForm {
 public:
  sales::Tfframefiltrofac fframefiltrofac1{this, "fframefiltrofac1"};
  // The returns the listing prints ("Ventas"): the frame's choice with the
  // listing's own status line.
  db::Query qrydevoluciones;
  std::unique_ptr<report::Report> reporteDocumento;

  // "Buscar": the frame's search, the empty-result rule, the print.
  void fframefiltrofac1UniButton1Click();
  // "Cerrar": the frame's own close, then the form's.
  void fframefiltrofac1UniButton2Click();

 protected:
  SalesListForm(std::string name, std::string caption, std::string reporte);
  // The member's layout over the frame's invoices.
  virtual void Layout(report::Report& r) = 0;
  // The member's reads besides the invoices, before the print.
  virtual void AfterSearch() {}

  report::QueryRows facturas_;

 private:
  std::string reporte_;
};

class Tfr_ventas : public SalesListForm {
 public:
  Tfr_ventas();

 protected:
  void Layout(report::Report& r) override;
  void AfterSearch() override;

 private:
  report::QueryRows devoluciones_;
};

class Tfr_ventasporvendedores : public SalesListForm {
 public:
  Tfr_ventasporvendedores();

  // The returns of a printed salesperson's group.
  db::Query qrydevvendedor;

 protected:
  void Layout(report::Report& r) override;
};

// The lines of the filter memo of "Ventas": salesperson, group, customer
// type and customer relation, those chosen, in that order.
std::string MemoFiltro(const sales::Tfframefiltrofac::Filtro& f);

Tfr_ventas& fr_ventas();
Tfr_ventasporvendedores& fr_ventasporvendedores();

}  // namespace balemo::reports
