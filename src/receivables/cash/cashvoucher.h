#pragma once
// The printed voucher of a cash document: the location's heading, the number,
// date, fiscal receipt and taxpayer, who received the amount and the amount
// in words, the concept, the accounting lines with their sums, and three
// signature lines. A type printing "M" vouchers uses half-letter paper
// (5.5 inches tall), "C" full letter; others keep the letter layout.
#include <memory>
#include <string>

#include "core/dockey.h"
#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/report/query_rows.h"
#include "platform/report/report.h"

namespace balemo::receivables {

class CashVoucher {
 public:
  explicit CashVoucher(core::TUniMainModule& m);

  // Reads the document and lays the voucher out. Blank when it may print;
  // otherwise the message to show ("trs no encontrada", or "trs no
  // autorizada" for a pending document whose type must be authorised before
  // it prints).
  std::string Prepare(const core::DocKey& doc);

  // A pending document whose type is authorised by printing it.
  bool AuthorisesOnPrint() const { return authorisesOnPrint_; }
  report::Report& Report() { return *report_; }

 private:
  void Layout();

  core::TUniMainModule& m_;
  db::Query qryrecibo_, qrydetallecontable_;
  report::QueryRows header_{qryrecibo_}, lines_{qrydetallecontable_};
  std::unique_ptr<report::Report> report_;
  bool authorisesOnPrint_ = false;
};

}  // namespace balemo::receivables
