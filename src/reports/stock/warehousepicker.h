#pragma once
// The warehouse box of a stock report: the warehouses the signed-in user has
// in the session company, in a list of the form's own.
#include "platform/db/query.h"
#include "platform/ui/dbcontrols.h"

namespace balemo::reports {

class WarehousePicker {
 public:
  explicit WarehousePicker(ui::DBLookupComboBox& almacen);
  // Reads the list again (the user's warehouses may have changed since).
  void Open();
  void Close() { qryalmacenes.Close(); }

  db::Query qryalmacenes;
};

}  // namespace balemo::reports
