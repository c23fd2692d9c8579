#pragma once
// "Comisión por ventas": per salesperson, on a page of its own, the
// authorised invoices of a period with the commission each earns (the
// salesperson's credit rate on a type that posts to receivables, the cash
// rate otherwise; on the net with tax or on the subtotal, as "Con ITBIS"
// says), closed with the commission on the salesperson's authorised returns
// and credit notes taken off. Prints even with nothing to list.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/db/query.h"
#include "platform/report/query_rows.h"
#include "platform/report/report.h"
#include "reports/sales/filterreportform.h"
#include "sales/uframefiltrofac.h"

namespace balemo::reports {

class Tfr_comisionporventas : public FilterReportForm {
 public:
  Tfr_comisionporventas();

  sales::Tfframefiltrofac frafiltro{this, "frafiltro"};
  db::Query qryfacturas, qrydevoluciones, qrynotasdecreditos;
  std::unique_ptr<report::Report> reporteDocumento;

  // "Buscar": the invoices of the choice, then the print.
  void fframefiltrofac1UniButton1Click();
  void fframefiltrofac1UniButton2Click();
  // Builds and opens qryfacturas from the frame's choices.
  void AbrirFacturas();
  // Opens the returns and credit-note sums of a printed salesperson's group.
  void AbrirDeducciones(const std::string& cia, const std::string& ven);

  // What a salesperson's footer takes off the sales: the returns (net or
  // subtotal, as "Con ITBIS" says) and credit notes, and their commission.
  struct Deducciones {
    double devuelto = 0, comisionDevolucion = 0, notas = 0, comisionNotas = 0;
  };
  // The returns and credit notes of the choice summed per company and
  // salesperson at once, for the footers to read.
  void AbrirDeduccionesPorVendedor();
  // The footer figures of the printed group of company `cia` and
  // salesperson `ven`, whose keys as the invoices' statement folds them are
  // `claveCia` and `claveVen`. A blank code, or one with blanks around it,
  // keeps to the group's own statements.
  Deducciones DeduccionesDe(const std::string& cia, const std::string& ven, const std::string& claveCia,
                            const std::string& claveVen);

 private:
  report::QueryRows rows_;
  // The sums of AbrirDeduccionesPorVendedor by the ASCII-lowered folded keys
  // of company and salesperson.
  std::map<std::pair<std::string, std::string>, Deducciones> deducciones_;
};

// The layout over the form's qryfacturas; each salesperson's footer reads
// the group's returns and credit notes through the form as it closes.
void LayoutCommissions(report::Report& r, Tfr_comisionporventas& form);

Tfr_comisionporventas& fr_comisionporventas();

}  // namespace balemo::reports
