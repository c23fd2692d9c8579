#pragma once
// "Autorización de facturas" / "Anulación de facturas": pending sales
// invoices found with the invoice filter, one shown with its lines, and the
// one process button of the mode the menu opened it in: "Autorizar" posts
// the invoice, "Anular" annuls it. Each process is one transaction of the
// posting service; the list is searched again after a success.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/uframeaceptarcancelar.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/invoiceposting.h"
#include "sales/uframefiltrofac.h"

namespace balemo::sales {

class Tfautorizacionfacturas : public ui::Form {
 public:
  Tfautorizacionfacturas();

  // "Autorizar" or "Anular", fixed when the form is made.
  std::string gsProceso;

  ui::PageControl upc{this, "upc"};
  ui::TabSheet UniTabSheet1{&upc, "UniTabSheet1", "Filtro"};
  ui::TabSheet tspendientes{&upc, "tspendientes", "Facturas pendientes"};
  ui::TabSheet tsInformacion{&upc, "tsInformacion", "Información de la factura"};

  Tfframefiltrofac framefiltro{&UniTabSheet1, "framefiltro"};
  ui::DBGrid UniDBGrid1{&tspendientes, "UniDBGrid1"};

  ui::Panel pnlDatos{&tsInformacion, "pnlDatos"};
  ui::DBGrid UniDBGrid2{&tsInformacion, "UniDBGrid2"};
  ui::Panel pnlProceso{&tsInformacion, "pnlProceso"};
  ui::Button btnproceso{&pnlProceso, "btnproceso"};
  core::Tfframeaceptarcancelar frameproceso{&tsInformacion, "frameproceso"};

  db::Query qrydetalle;

  // The invoice whose lines were loaded when the third tab was last entered.
  const std::optional<InvoiceKey>& Shown() const { return shown_; }

  void UniFormCreate();
  void framefiltroUniButton1Click();
  void framefiltroUniButton2Click();
  void upcChange();
  void btnprocesoClick();
  void frameprocesobtnAceptarClick();
  void frameprocesobtnCancelarClick();
  void UniFormClose();

 private:
  void ShowHeader(bool rows);

  std::optional<InvoiceKey> shown_;
  std::vector<std::unique_ptr<ui::Label>> headerLabels_;
  std::vector<std::unique_ptr<ui::Edit>> headerFields_;
};

Tfautorizacionfacturas& fautorizacionfacturas();

}  // namespace balemo::sales
