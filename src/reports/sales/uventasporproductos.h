#pragma once
// "Ventas por productos": the quantities and net amounts sold per article
// over the invoice lines the product filter selects, in one of three
// layouts: a line per article, a line per article and location (whole
// numbers), or every invoice line under its article.
#include <memory>

#include "platform/report/query_rows.h"
#include "platform/report/report.h"
#include "reports/sales/filterreportform.h"
#include "reports/sales/uframefiltrofacart.h"

namespace balemo::reports {

class Tfr_ventasporproductos : public FilterReportForm {
 public:
  Tfr_ventasporproductos();

  Tfframefiltrofacart frafiltro{this, "frafiltro"};
  std::unique_ptr<report::Report> reporte;

  void frafiltroUniButton1Click();
  void frafiltroUniButton2Click();

 private:
  report::QueryRows rows_;
};

// The layout of a cbFormato item over the filter's invoice lines; any item
// but the first two is the detailed one.
void LayoutSalesByProduct(report::Report& r, int formato, const std::string& periodo);

Tfr_ventasporproductos& fr_ventasporproductos();

}  // namespace balemo::reports
