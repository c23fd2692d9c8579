#pragma once
// Purchase returns as entered: the posted purchase a return copies, the
// return's own tables (devolucion_compra and its lines), the save with its
// checks and accounting breakdown in one transaction, the reload and the
// print. Stock and payables move only when the return is approved.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "inventory/documents/owntables.h"
#include "platform/util/datetime.h"
#include "purchasing/orders.h"
#include "purchasing/purchaseline.h"

namespace balemo::report {
class Report;
}

namespace balemo::purchasing {

// The types a return works with and the return type's flags.
struct ReturnTypes {
  std::string devolucion;  // the inventory parameter tdo_devolucion_compra
  std::string compra;      // tdo_compra: the type of the purchases returned
  bool revisar = false;    // tdo_requiere_revision
  bool autorizarImprimir = false;
  bool ediario = false;  // tdo_ediario_banco 'E': the save writes the breakdown
  bool cxp = false;      // tdo_afecta_cxp: the amount may not exceed the payable
};
ReturnTypes ReadReturnTypes(core::TUniMainModule& m);

// How the purchase's supplier prices at the session's location.
struct ReturnPricing {
  bool fiscal = false, supItbis = false, supTItbis = false;
};

// One line of a return: what the purchase line says (the cost as entered on
// it, its discount and ITBIS rate) and the amounts at the quantity returned.
using ReturnLine = PurchaseEntryLine;

// The line's amounts at `cantidad`, at its own rate and discount.
void Reprice(ReturnLine& l, double cantidad, const ReturnPricing& p);

// The ITBIS rate a stored line was priced at: the article's when it gives
// the stored ITBIS to the cent, else the rate the stored amounts imply (the
// article's rate changed since), 0 for a line without ITBIS.
double StoredLineRate(double articleRate, const ReturnLine& stored, double storedItbis,
                      const ReturnPricing& p);

// The header a return copies from its purchase (and shows again on reload).
struct ReturnHeader {
  std::string compra;  // number of the purchase returned
  std::optional<DateTime> ordFecha;
  std::string referencia, ncfAfectado, ncf;
  std::string supCodigo, supNombre, cpaCodigo, cpaDescripcion, almCodigo, almDescripcion;
  std::string monCodigo;
  double monTasa = 1;
  ReturnPricing pricing;
  double bruto = 0, itbis = 0, neto = 0;  // totals as stored
};

struct PurchaseForReturn {
  bool found = false;
  std::string message;  // why not found
  bool posted = false;  // only a posted purchase ('A') may be returned
  ReturnHeader header;
  std::vector<ReturnLine> lines;  // at the quantities bought
};

// The purchase of the session's company and location, of the purchase type,
// with this number (digits only).
PurchaseForReturn LoadPurchaseForReturn(core::TUniMainModule& m, const ReturnTypes& types,
                                     const std::string& numero);

struct LoadedReturn {
  bool found = false;
  std::string message;
  std::string estado;  // 'P', 'A' or 'R'
  int64_t numero = 0;
  std::optional<DateTime> fecha;
  std::string concepto;
  ReturnHeader header;
  std::vector<ReturnLine> lines;
};

// A saved return of the session's company and location, of the return type.
LoadedReturn LoadReturn(core::TUniMainModule& m, const ReturnTypes& types, const std::string& numero);

// What the form hands to the save: the return's own values; the purchase's
// are read again from the purchase itself.
struct ReturnDraft {
  std::string numero;  // empty: a new return
  std::string compra;  // the purchase number as typed
  DateTime fecha;
  std::string concepto, ncf;
  std::string monCodigo;
  double monTasa = 1;
  std::vector<ReturnLine> lines;
};

class PurchaseReturnStore : public inventory::OwnTablesStore {
 public:
  explicit PurchaseReturnStore(core::TUniMainModule& m);

  // Checks, in order: return type ("tipo de valido"), purchase number, the
  // return number and the NCF as typed, the purchase found and posted,
  // warehouse, supplier, condition and invoice, the amount against the
  // purchase's payable, the stock of each article; then writes header,
  // lines, breakdown and audit row in one transaction, refusing there an
  // article returned beyond what was bought less its other returns.
  inventory::SaveResult SaveReturn(const ReturnDraft& d);
  // Refused: a return is saved from its purchase, through SaveReturn.
  inventory::SaveResult Save(const inventory::DocumentDraft& d) override;

 protected:
  std::string Refusal(const inventory::DocumentDraft& d) override;
  int64_t NextNumber(const inventory::DocumentDraft& d, const std::string& loc) override;
  void HeaderValues(const inventory::DocumentDraft& d, inventory::ColumnValues& always,
                    inventory::ColumnValues& onInsert) override;
  void LineValues(const inventory::DocumentDraft& d, const inventory::DocumentLine& l,
                  inventory::ColumnValues& always) override;
  void ReadHeader(db::Query& row, inventory::LoadedDocument& doc) override;
  inventory::DocumentLine ReadLine(db::Query& row) override;
  void Completed(const inventory::DocumentDraft& d, int64_t numero) override;

 private:
  std::string Checks(const ReturnDraft& d);
  void CheckQuantitiesBought(const inventory::DocumentDraft& d);

  ReturnTypes types_;
  const ReturnDraft* draft_ = nullptr;
  PurchaseForReturn compra_;  // the purchase as the save read it
  std::string ncf_;        // the return's NCF in its stored form
};

// The print of one return over viewdevolucion_compra_detalle; `moneda`
// names the currency in the summary captions.
void LayoutReturnPrint(report::Report& r, const std::string& moneda, double heightInches, bool logo);

// The rows the print reads, keyed by :cia_codigo, :loc_codigo, :tdo_codigo and :tri_codigo.
extern const char* const kReturnPrintQuery;

}  // namespace balemo::purchasing
