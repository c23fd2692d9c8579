#pragma once
// "Provincias-pueblos": provinces and towns, and on the second tab the sectors
// of the province that was current when the tab was chosen. Both keep the
// company code in loc_codigo, where the customer forms look for it.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tfprovinciaspueblos : public TCatalogueForm {
 public:
  Tfprovinciaspueblos();

  ui::Label lblprovincia{&Tab(2), "lblprovincia"};
  // The sectors' query, under the name the form has always given it.
  db::Query& qrysectores = qrydatos2;

 protected:
  void NewRecord(int level, db::Query& q) override;
  void TabShown(int level) override;
};

Tfprovinciaspueblos& fprovinciaspueblos();

}  // namespace balemo::masterdata
