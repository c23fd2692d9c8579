#pragma once
// "DesActualización de Facturas": the user names a posted invoice on the
// reversal filter frame, finds it, writes the cause and confirms; the
// reversal takes it back to pending (stock, instalments, inventory document
// and delivery notes undone) and leaves the cause in the audit log.
#include <string>

#include "sales/reversalform.h"

namespace balemo::sales {

class Tfdesactualizacionfacturas : public TReversalForm {
 public:
  Tfdesactualizacionfacturas();

 protected:
  // The cash customer's name when the invoice has one.
  std::string Cliente(db::Query& row) override;
  // The invoice's company and location come first.
  std::string CommentHead(const core::DocKey& key) override;
  core::Outcome Reverse(core::TUniMainModule& m, const core::DocKey& key, const std::string& comentario) override;
};

Tfdesactualizacionfacturas& fdesactualizacionfacturas();

}  // namespace balemo::sales
