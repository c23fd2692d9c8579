#pragma once
// "DesActualización de recibos, notas de débitos y créditos": the user
// names a posted receipt, credit or debit note or credit invoice on the
// reversal filter frame, finds it, writes the cause and confirms; the
// reversal gives the instalments back what the document took from or added
// to them and returns it to pending, to be approved or annulled again.
#include <string>

#include "sales/reversalform.h"

namespace balemo::receivables {

class Tfdesactualizaciontrscxc : public sales::TReversalForm {
 public:
  Tfdesactualizaciontrscxc();

 protected:
  core::Outcome Reverse(core::TUniMainModule& m, const core::DocKey& key, const std::string& comentario) override;
};

Tfdesactualizaciontrscxc& fdesactualizaciontrscxc();

}  // namespace balemo::receivables
