#pragma once
// "Entrada por incaute o entrega voluntaria": a pending entry adjustment for
// goods sold on credit that come back, seized or handed back by the customer.
// The document is linked to the credit invoice the goods belong to, can take
// that invoice's lines as if typed, and shows how much of the invoice's cost
// its receivable has brought back. The types are the two the company's
// inventory parameters name; the concept's account balances the split.
#include <memory>
#include <string>

#include "inventory/documents/documentform.h"
#include "platform/report/query_rows.h"

namespace balemo::inventory {

// What one invoice line has brought back: its share of the invoice's cost
// (held to two decimals), that share of what was paid with the down payment
// and of the balance, and the part of the line's cost recovered in percent.
// A zero cost gives zero shares rather than a division by zero.
struct LineRecovery {
  double share = 0, pagoInicial = 0, balance = 0, recuperado = 0;
};
LineRecovery RecoveryOf(double costoLinea, double costoFactura, double pagado, double balance);

// The invoice the goods come from is named by its InvoiceBoxes.
class Tfentradaporincaute : public TDocumentForm, public InvoiceBoxes {
 public:
  Tfentradaporincaute();

  ui::Button UniButton1{this, "UniButton1"};

  // Summary of the invoice's receivable.
  ui::Panel pnlresumen{this, "pnlresumen"};
  ui::DBGrid gridresumen{&pnlresumen, "gridresumen"};
  ui::Button UniButton2{&pnlresumen, "UniButton2"};
  ui::Button UniButton6{&pnlresumen, "UniButton6"};

  db::Query qryfactura, qryresumenfactura, qrydetalle_factura;
  // The summary report of the last print.
  std::unique_ptr<report::Report> pprep1;

  void UniButton5Click();
  void getfactura();
  void UniButton1Click();
  void UniButton2Click();
  void UniButton6Click();
  void qryresumenfacturaAfterOpen();

 protected:
  DocumentRules Rules() const override;
  void PrepareTypes(db::Query& q) override;
  bool TypesFollowDocTypes() const override { return true; }
  bool PreselectsSingleType() const override { return true; }
  void HeaderColumns(ColumnValues& columns) override;
  void ShowLoaded(const LoadedDocument& doc) override;
  void Closing() override;
  void CheckSave(const DocumentDraft& draft) override;

 private:
  void LayoutSummary(report::Report& r);
  // Both invoice boxes filled.
  bool HasInvoice() const;

  report::QueryRows resumenRows_{qryresumenfactura}, detalleRows_{qrydetalle_factura};
};

Tfentradaporincaute& fentradaporincaute();

}  // namespace balemo::inventory
