#pragma once
// "Requisición de inventario": a warehouse of the session's location asks
// for articles and quantities. Kept in requisicion_mercancia and its lines,
// with no cost, amounts or accounting split; nothing posts it, purchase
// orders copy its lines. The footer counts the lines ("Item(s)"); the search
// frame takes the place of the pending-document picker.
#include "inventory/documents/documentform.h"
#include "inventory/documents/requisitionstore.h"
#include "inventory/documents/uframefiltrorequisiciones.h"

namespace balemo::inventory {

class Tfrequisiciondeinventario : public TDocumentForm {
 public:
  Tfrequisiciondeinventario();

  Tfframefiltrorequisiciones framerequisiciones{this, "framerequisiciones"};

  void UniButton4Click();
  // Loads the chosen requisition by its type and number, only when it is
  // one of the session's company and location.
  void framerequisicionesUniButton2Click();
  void editart_codigoExit();
  // Enter in the quantity goes straight to "OK".
  void editdti_cantidadKeyDown(ui::Control& sender, int& key);

 protected:
  void Closing() override;
  DocumentRules Rules() const override;
  void PrepareTypes(db::Query& q) override;
  DocumentStore* OwnStore() override { return &store_; }
  void ShowTotals() override;
  double ArticleCost(const std::string&, const std::string&) override { return 0; }
  // Zero and negative quantities go in without a question.
  void CheckLineTotal(const DocumentLine&) override {}
  void ShowLine(int row, const DocumentLine& line) override;
  std::string PrintQuery() const override;
  void LayoutReport(report::Report& r, const PrintPlan& plan) override;

 private:
  RequisitionStore store_;
};

Tfrequisiciondeinventario& frequisiciondeinventario();

}  // namespace balemo::inventory
