#pragma once
// "Transferencia de inventario por reevaluación": a transfer whose lines also
// carry the destination article (the code with the company's used-article
// suffix, created at posting when it does not exist), a new unit cost and a
// suggested sale price. It shares types and numbers with plain transfers and
// differs by tri_tipo 'REEVALUACION'; it has no transport, driver, reference
// or document import, and the documents carry the customer invoice instead.
#include <string>

#include "inventory/documents/utransferenciadeinventario.h"

namespace balemo::inventory {

// The customer invoice is named by its InvoiceBoxes.
class Tftransferenciadeinventarioporreevaluacion : public Tftransferenciadeinventario, public InvoiceBoxes {
 public:
  Tftransferenciadeinventarioporreevaluacion();

  db::Query qryfactura;

  ui::Edit lbldestino{this, "lbldestino"};
  ui::Edit lblcostonuevo{this, "lblcostonuevo"};
  ui::Edit lblprecio{this, "lblprecio"};
  ui::Edit editart_destino{this, "editart_destino"};
  ui::Edit editdti_costo_nuevo{this, "editdti_costo_nuevo"};
  ui::Edit editprecio{this, "editprecio"};

  // 'S' when the destination article of the row being typed does not exist yet.
  const std::string& CreationFlag() const { return crear_; }

  void editart_codigoExitDestino();
  void UniButton5Click();
  // Appends the posted invoice's lines after those on screen with the
  // invoice's quantity and unit cost; each still needs its new cost and
  // price through the item row before the document can be saved.
  void getFactura();

 protected:
  DocumentRules Rules() const override;
  void HeaderColumns(ColumnValues& columns) override;
  void ShowLoaded(const LoadedDocument& doc) override;
  void LineColumns(DocumentLine& line) override;
  void CheckLine(const DocumentLine& line) override;
  void CheckLineTotal(const DocumentLine&) override {}
  void CheckSave(const DocumentDraft& draft) override;
  bool AuthorisationWhilePendingOnly() const override { return false; }
  bool CarriesTransport() const override { return false; }
  void LayoutReport(report::Report& r, const PrintPlan& plan) override;
  void ShowLine(int row, const DocumentLine& line) override;
  void TakeBack(const DocumentLine& line) override;
  void ItemRowReset() override;

 private:
  // The destination code of an article and whether it must be created.
  void ShowDestination(const std::string& codigo);
  std::string crear_ = "N";
};

// The destination article code: every occurrence of the suffix removed
// (case-sensitive), then the suffix appended.
std::string DestinationCode(const std::string& codigo, const std::string& suffix);

Tftransferenciadeinventarioporreevaluacion& ftransferenciadeinventarioporreevaluacion();

}  // namespace balemo::inventory
