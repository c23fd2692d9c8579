#pragma once
// Documents entered on the inventory document entry form but kept in tables
// of their own (requisitions, physical counts, purchase orders, purchase
// returns) rather than in transacciones_inv. A member of TDocumentForm
// returns its DocumentStore from OwnStore(); the form then saves, reloads and
// checks its prints through it.
//
// OwnTablesStore does the work every such document shares: the number drawn
// inside the save's transaction, the header written while it is still
// pending (and, where the table keeps one, at the version loaded), the lines
// matched by their position and the surplus items of an earlier save
// deleted, the audit row, and the reload through a line view. A member
// states its tables and which of its columns take which value.
#include <cstdint>
#include <optional>
#include <string>

#include "inventory/documents/adjustments.h"
#include "inventory/documents/documentsave.h"

namespace balemo::db {
class Query;
}

namespace balemo::inventory {

class DocumentStore {
 public:
  virtual ~DocumentStore() = default;
  // Checks the draft, then writes it all or nothing.
  virtual SaveResult Save(const DocumentDraft& d) = 0;
  // The document of the session's company at `loc` (the session's when
  // empty) by type and number as typed.
  virtual LoadedDocument Load(const std::string& tdo, const std::string& numero, const std::string& loc) = 0;
  // Whether the saved document prints, and on what paper.
  virtual PrintPlan Plan(const std::string& tdo, const std::string& numero, const std::string& loc) = 0;
};

// Names of a document's own tables and of the columns the shared work needs.
struct OwnTables {
  std::string header;      // requisicion_mercancia
  std::string lines;       // requisicion_mercancia_detalle
  std::string view;        // one row per line with the header's columns (reload, print)
  std::string type;        // tdo_codigo; empty when the key has no type (physical counts)
  std::string number;      // rem_codigo
  std::string item;        // rmd_item
  std::string status;      // rem_estado: 'P' on insert, the save needs it still 'P'
  std::string lineStatus;  // rmd_estado: 'P' on insert; empty when lines have none
  std::string version;     // rem_version, raised by every save; empty when the table has none
};

class OwnTablesStore : public DocumentStore {
 public:
  OwnTablesStore(core::TUniMainModule& m, OwnTables tables);

  SaveResult Save(const DocumentDraft& d) override;
  LoadedDocument Load(const std::string& tdo, const std::string& numero, const std::string& loc) override;
  // Not found: "transaccion no encontrada"; annulled ('R'): "transaccion
  // anulada"; otherwise prints, on a full page when the view's
  // tdo_formato_impresion is 'C' and without the names when tdo_ind_logo is 'S'.
  PrintPlan Plan(const std::string& tdo, const std::string& numero, const std::string& loc) override;

  const OwnTables& Tables() const { return t_; }

 protected:
  core::TUniMainModule& m_;

  // ---- What a member states ----
  // A refusal before anything is written, or empty. The default refuses a
  // missing type (when the key has one) and a missing warehouse.
  virtual std::string Refusal(const DocumentDraft& d);
  // The number of a new document, drawn inside the save's transaction. The
  // default is the location's counter of the type, skipping numbers taken.
  virtual int64_t NextNumber(const DocumentDraft& d, const std::string& loc);
  // Header columns written at every save, and those written only on insert.
  virtual void HeaderValues(const DocumentDraft& d, ColumnValues& always, ColumnValues& onInsert) = 0;
  // A line's columns (besides the key, the item and the line status).
  virtual void LineValues(const DocumentDraft& d, const DocumentLine& l, ColumnValues& always) = 0;
  // The header as the first view row holds it, into doc.draft and doc's texts.
  virtual void ReadHeader(db::Query& row, LoadedDocument& doc) = 0;
  // One line of the view.
  virtual DocumentLine ReadLine(db::Query& row) = 0;
  // Runs in the save's transaction once header and lines are written (what
  // the document derives, further checks); a throw refuses the whole save.
  virtual void Completed(const DocumentDraft& d, int64_t numero) {}

 private:
  core::DocKey Key(const std::string& tdo, int64_t numero) const;
  std::string KeyCondition() const;
  // Opens the view's rows of the document the typed number names at `loc`
  // (the session's when empty) and returns its number; nothing, with
  // `message` saying why, for a number that does not parse (nor, where
  // `positive`, one below 1) or a document without rows.
  std::optional<int64_t> OpenView(db::Query& q, const std::string& tdo, const std::string& numero,
                                  const std::string& loc, bool positive, std::string& message);
  void WriteHeader(const DocumentDraft& d, int64_t numero, bool isNew, int64_t* version);
  void WriteLines(const DocumentDraft& d, int64_t numero, bool isNew);

  OwnTables t_;
  core::DocKind kind_;  // of the header: a save keeps a pending document pending
  std::string loc_;     // the location of the document being saved or read
};

}  // namespace balemo::inventory
