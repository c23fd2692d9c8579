#pragma once
// The printed list of cash documents: disbursements or other income as the
// cash search finds them, by location and then by type, in the search's
// order within them, a subtotal for each type and a grand total. The output
// box prints it as PDF or XLSX and records the print.
#include <memory>
#include <string>

#include "core/uframesendto.h"
#include "platform/report/query_rows.h"
#include "platform/report/report.h"
#include "receivables/cash/uframedesembolsosotrosingresos.h"
#include "reports/common/reportform.h"

namespace balemo::receivables {

class Tfreportedesembolsos : public reports::ReportForm {
 public:
  Tfreportedesembolsos();

  Tframedesembolsosotrosingresos framedesembolsosotrosingresos1{this, "framedesembolsosotrosingresos1"};
  core::Tfframesendto framesendto{this, "framesendto"};
  // The layout of the last search; its rows are the search frame's result.
  std::unique_ptr<report::Report> ppReport1;

  void UniFormCreate();
  // "Buscar": the search without its result list, then the output box.
  void framedesembolsosotrosingresos1btnbuscarClick();
  // "Ocultar": the frame's own step, then the form closes.
  void framedesembolsosotrosingresos1UniButton2Click();

 private:
  report::QueryRows rows_;
};

// The layout over rows of viewdesembolso_caja sorted by location and type: a
// group for each location headed by its name, in it a group for each type
// with its subtotal, the grand total in the summary. The page header holds
// the status label lblEstado and the filter memo memfiltro.
void LayoutCashDocuments(report::Report& r, const std::string& compania);

Tfreportedesembolsos& freportedesembolsos();

}  // namespace balemo::receivables
