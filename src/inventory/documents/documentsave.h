#pragma once
// The save of a pending inventory document (adjustments, seizures, transfers,
// revaluations, divisions): numbering, header, lines and accounting split in
// one transaction on the session's company connection. Members of the entry
// form describe what differs in a DocumentRules; the form hands over what is
// on screen as a DocumentDraft.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/dockind.h"
#include "platform/db/value.h"
#include "platform/util/datetime.h"
#include "platform/util/numberrule.h"

namespace balemo::db {
class Query;
}
namespace balemo::core {
class TUniMainModule;
}

namespace balemo::inventory {

// The account that balances the inventory accounts of the split: the
// debit/credit concept's (adjustments, seizures) or the company's
// inventory-in-transit account (transfers, revaluations, divisions).
enum class CounterAccount { Concept, Transit };

struct DocumentRules {
  bool entry = true;  // goods come in (debit inventory) or go out
  CounterAccount counter = CounterAccount::Concept;
  std::string triTipo;  // kind within the class; empty on adjustments
  bool conceptRequired = true;
};

using ColumnValues = std::vector<std::pair<std::string, db::Value>>;

// One line as typed or looked up: the amounts are kept, never re-read from
// the grid's formatted text.
struct DocumentLine {
  std::string artCodigo;
  std::string descripcion;
  std::string unmCodigo;  // empty on typed lines: posting takes the base unit
  double cantidad = 0;
  double costo = 0;
  ColumnValues extra;  // the member's own line columns

  double CostoTotal() const { return cantidad * costo; }
  double CostoNeto() const;  // the line total rounded to cents once
};

struct DocumentDraft {
  std::string locCodigo;  // the document's location; the session's when empty
  std::string tdoCodigo;
  std::string numero;   // the number box: empty for a new document
  int64_t version = 0;  // tri_version as loaded; ignored for a new document
  DateTime fecha;
  std::string referencia, cdcCodigo, concepto, almCodigo, monCodigo;
  double monTasa = 1;
  ColumnValues extraHeader;  // the member's own header columns (adjustments: sup_codigo)
  std::vector<DocumentLine> lines;

  double CostoBruto() const;
  double CostoNeto() const;
};

struct SaveResult {
  bool saved = false;
  int64_t numero = 0;   // the document's number once saved
  int64_t version = 0;  // tri_version after the save, for the next one
  std::string message;  // what the user is told, saved or not
};

// A saved document read back through the line view, as the entry form
// shows it: status letter, the version the next save must match, header and
// lines in item order with their amounts as stored.
struct LoadedDocument {
  bool found = false;
  std::string message;  // "transaccion no encontrada" or the bad number's refusal
  std::string estado;   // 'P', 'A' or 'R'
  std::string triTipo;  // kind within the class; empty on adjustments
  DocumentDraft draft;
  std::string almDescripcion, supCodigo, supNombre;
};

// Reads a document of the session's company and location by type and the
// number as typed (leading zeros allowed). A document without lines is not
// found, since the view has one row per line.
// A location other than the session's is given by members that choose it on the form.
LoadedDocument LoadDocument(core::TUniMainModule& m, const std::string& tdo, const std::string& numero,
                            const std::string& loc = "");

// A kind whose header table keeps its status in tri_estado and its number
// in tri_codigo, as the inventory documents and purchase orders do: a save
// keeps a pending document pending, and `actions` decide it.
inline core::DocKind PendingTriKind(std::string table, std::vector<core::DocAction> actions) {
  return {.table = std::move(table),
          .status = "tri_estado",
          .number = "tri_codigo",
          .transitions = {{'P', 'P'}},
          .actions = std::move(actions)};
}

// Inventory documents: a decision posts or annuls one.
inline const core::DocKind kInventoryDocuments =
    PendingTriKind("transacciones_inv", {{.name = "Aprobar",
                                          .from = 'P',
                                          .to = 'A',
                                          .sets = {{"tri_ind_revisada", "S"}, {"tri_ind_autorizada", "S"}},
                                          .audit = "autorizacion"},
                                         {.name = "Anular", .from = 'P', .to = 'R', .audit = "anulacion"}});

struct SavedNumber {
  int64_t numero = 0;
  int64_t version = 0;
};
// Runs a save's writes in the session's transaction (its own unless one is
// open), writes the audit row ("insertando" a new document, "modificando"
// one stored) under the number they return and commits; a refusal
// (ui::Refuse) or a failure rolls everything back and says why.
// `auditLoc` empty audits under the session's location.
SaveResult SaveInTransaction(core::TUniMainModule& m, const std::string& tdo, const std::string& auditLoc,
                             bool isNew, const std::function<SavedNumber()>& write);
// The audit word of a document save.
inline const char* SaveProcess(bool isNew) { return isNew ? "insertando" : "modificando"; }

// Refuses a save whose claim of a pending header at its loaded version
// failed, saying why: the document is gone, no longer pending, or was saved
// by another session meanwhile.
[[noreturn]] void RefuseUnclaimedSave(core::TUniMainModule& m, const core::DocKind& kind,
                                      const core::DocKey& key);

// What a save or a posting of a document that has no lines says: such a
// document would take a number and pass approval while moving nothing.
inline constexpr const char* kNoLinesMessage = "La transacción no tiene productos; agregue al menos uno.";

// Whether any line of the draft carries an article (the grid's empty rows do not).
bool HasLines(const DocumentDraft& d);

using util::RoundCents;

// What a member does inside the save's transaction besides the common writes.
struct SaveSteps {
  // Once the number is known, before the header: the member's checks and
  // draws; it may change the draft's own columns (a drawn receipt number).
  std::function<void(DocumentDraft& d, int64_t numero, bool isNew)> numbered;
  // The accounting split of a type that asks for one, in place of the common one.
  std::function<void(const DocumentDraft& d, int64_t numero)> split;
};

class DocumentSaver {
 public:
  // The draft's own header and line columns take the place of common ones of
  // the same name (a purchase writes its ITBIS and discounts).
  DocumentSaver(core::TUniMainModule& m, DocumentRules rules, SaveSteps steps = {})
      : m_(m), rules_(std::move(rules)), steps_(std::move(steps)) {}
  // Checks the draft, then writes it all or nothing; the audit row records
  // "insertando" or "modificando".
  SaveResult Save(const DocumentDraft& d);

 private:
  void WriteHeader(const DocumentDraft& d, int64_t numero, bool isNew, int64_t* version);
  void ClearLeftovers(const std::string& tdo, int64_t numero);
  int WriteLines(const DocumentDraft& d, int64_t numero, bool isNew);
  void WriteSplit(const DocumentDraft& d, int64_t numero, bool isNew);
  // The document key of the session's company and the draft's location.
  core::DocKey Key(const std::string& tdo, int64_t numero) const;

  core::TUniMainModule& m_;
  DocumentRules rules_;
  SaveSteps steps_;
  std::string loc_;  // the draft's location
  bool revisar_ = false, autorizarImprimir_ = false, ediario_ = false;
};

}  // namespace balemo::inventory
