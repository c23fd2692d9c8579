#pragma once
// The receipts collectors handed in over a period, one section per collector
// on a page of its own, each receipt with its lines and its total, the
// collector's total and the grand total. Always of the session company; an
// empty division or location means the user's own.
#include <memory>
#include <string>

#include "platform/db/query.h"
#include "platform/report/query_rows.h"
#include "platform/report/report.h"
#include "receivables/reports/uframefiltrotrscxc.h"
#include "reports/common/reportform.h"

namespace balemo::receivables {

class Tfr_recibosdecobradores : public reports::ReportForm {
 public:
  Tfr_recibosdecobradores();

  Tfframefiltrotrscxc frafiltrotrs{this, "frafiltrotrs"};

  db::Query qrytransacciones;
  // The layout of the last print.
  std::unique_ptr<report::Report> ppReport1;
  // The status caption of the header; keeps the text of the last run.
  std::string estado = "Estado";

  // "Buscar": the receipts of the choices, printed as PDF; none: a message.
  void fframefiltrotrscxc1UniButton1Click();
  // "Cerrar".
  void fframefiltrotrscxc1UniButton2Click() { Close(); }

  // Rebuilds qrytransacciones from the filters, every value bound.
  void PrepareStatement();

 private:
  void Closing() override { frafiltrotrs.UniFrameDestroy(); }
  report::QueryRows rows_;
};

// The layout over the receipt lines with their receipt, collector and names.
void LayoutCollectorReceipts(report::Report& r, const std::string& compania, const std::string& periodo,
                             const std::string& estado);

Tfr_recibosdecobradores& fr_recibosdecobradores();

}  // namespace balemo::receivables
