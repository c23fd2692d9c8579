#pragma once
// Merchandise requisitions kept in requisicion_mercancia and its lines: no
// cost, no amounts, no accounting split. The number is the location's
// counter of the requisition type; quantities are kept as the grid shows
// them, to two decimals.
#include "inventory/documents/owntables.h"

namespace balemo::inventory {

class RequisitionStore : public OwnTablesStore {
 public:
  explicit RequisitionStore(core::TUniMainModule& m);

 protected:
  void HeaderValues(const DocumentDraft& d, ColumnValues& always, ColumnValues& onInsert) override;
  void LineValues(const DocumentDraft& d, const DocumentLine& l, ColumnValues& always) override;
  void ReadHeader(db::Query& row, LoadedDocument& doc) override;
  DocumentLine ReadLine(db::Query& row) override;
};

}  // namespace balemo::inventory
