#pragma once
// "Comprobantes fiscales": the fiscal receipt types whose 11-character codes
// begin every fiscal receipt number; a code is stored upper-cased behind
// zeros, and a longer one is refused rather than cut.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tfcomprobantesfiscales : public TCatalogueForm {
 public:
  Tfcomprobantesfiscales();

 protected:
  void NormalizeCode(int level, db::Query& q) override;
  void BeforePost(int level, db::Query& q) override;
};

Tfcomprobantesfiscales& fcomprobantesfiscales();

}  // namespace balemo::masterdata
