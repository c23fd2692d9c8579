#pragma once
// The inventory documents of a period printed one line per document
// ("Resumido") or with their lines ("Detallado"), in one of three modes the
// menu hands over with a kind word: entries and exits (adjustments),
// transfers between warehouses and purchases. The purchases summary adds the
// purchase returns of the same choice and the net of both. The session
// company only, within the user's divisions and locations.
#include <memory>
#include <string>
#include <vector>

#include "inventory/documents/uframefiltrotransaccionesinventario.h"
#include "platform/db/query.h"
#include "platform/report/query_rows.h"
#include "platform/report/report.h"
#include "reports/common/reportform.h"

namespace balemo::reports {

// What a print's layout shows besides the rows.
struct TransactionPrint {
  std::string desde{}, hasta{};  // the period as the pickers show it
  std::string estado{};          // the status chosen, as the list shows it
  bool conTipo = false;          // a document type was chosen
  report::RowSource* devoluciones = nullptr;
};

using TransactionLayout = void (*)(report::Report&, const TransactionPrint&);

// A mode of the report, by the kind word the menu hands over.
struct TransactionMode {
  const char* palabra;  // "ajuste", "transferencia", "compra"
  const char* caption;
  const char* clase;  // the document types' class (tdo_tipo)
  // Transfers: the destination filters instead of the supplier list.
  bool transferencia;
  TransactionLayout resumido, detallado;
  // The summary lists the purchase returns after the purchases.
  bool devoluciones;
};

// The mode of a kind word; nullptr for any other text. A form opened without
// a kind word starts in the entries and exits.
const TransactionMode* FindTransactionMode(const std::string& palabra);

void LayoutAdjustmentSummary(report::Report& r, const TransactionPrint& p);
void LayoutAdjustmentDetail(report::Report& r, const TransactionPrint& p);
void LayoutPurchaseSummary(report::Report& r, const TransactionPrint& p);
void LayoutPurchaseDetail(report::Report& r, const TransactionPrint& p);
void LayoutTransferSummary(report::Report& r, const TransactionPrint& p);
void LayoutTransferDetail(report::Report& r, const TransactionPrint& p);

class Tfreportetransaccionesinventario : public ReportForm {
 public:
  Tfreportetransaccionesinventario();

  inventory::Tfframefiltrotransaccionesinventario framefiltro{this, "framefiltro"};
  ui::Button UniButton1{this, "UniButton1", "Imprimir"};

  // The documents or lines to print and the purchase returns, rebuilt at each print.
  db::Query qrytransacciones;
  db::Query qrydevoluciones;
  // The layout of the last print.
  std::unique_ptr<report::Report> ppReport;

  const TransactionMode& Mode() const { return *mode_; }

  // The menu's kind word ("ajuste", "transferencia", "compra") puts the form
  // in that mode, also when it was open in another; no word keeps the mode.
  void SetKind(const std::string& palabra);
  // The type list offers these; a chosen type of another class goes.
  void SetDocTypes(const core::DocTypes& tipos);
  // "Imprimir": no row, a message and no file.
  void UniButton1Click();
  // Rebuilds qrytransacciones, and for the purchases summary qrydevoluciones,
  // from the filters and the mode.
  void PrepareStatement();
  void OpenDevoluciones();

 private:
  void SetMode(const TransactionMode& mode);
  bool Detallado() const;

  const TransactionMode* mode_;
  report::QueryRows rows_, devoluciones_;
};

Tfreportetransaccionesinventario& freportetransaccionesinventario();

}  // namespace balemo::reports
