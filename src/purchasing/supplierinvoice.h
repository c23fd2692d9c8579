#pragma once
// What a purchase (and a purchase return) checks of the supplier's invoice
// number and fiscal receipt (NCF): its 19-character form, whether the
// location and the supplier ask for one, an informal supplier's NCF drawn
// from the document type's own receipt sequence, and an invoice or NCF the
// supplier already billed.
#include <cstdint>
#include <string>

#include "core/ncfform.h"
#include "core/uunimainmodule.h"
#include "platform/db/connection.h"

namespace balemo::purchasing {

// The sequence an NCF belongs to: its first 11 characters.
std::string NcfCodigo(const std::string& ncf);

// Purchases ask the core whether a location is fiscal, as the cash documents do.
using core::LocationIsFiscal;

// The location and the supplier against the NCF: "digite un NCF" when a
// fiscal location and a supplier that requires one leave it blank, "NCF no
// requerido" when an administrative location gets one.
void CheckNcfRequirement(const std::string& ncf, bool localidadFiscal, bool requiereNcf);

// The supplier invoice a document carries, and the document itself (number
// 0 for a new one), which is never a duplicate of itself.
struct SupplierInvoice {
  std::string cia, sup, loc, tdo;
  int64_t numero = 0;
  std::string referencia, ncf;
};

// Whether the supplier already has, in the company, a purchase or a payables
// invoice (not annulled) with this invoice number or this NCF. Blank values
// never match.
bool SupplierInvoiceExists(db::Connection& conn, const SupplierInvoice& factura);

// Holds the supplier's row until the caller's transaction ends, so two
// sessions saving the same supplier invoice check for duplicates one after
// the other.
void LockSupplier(db::Connection& conn, const std::string& cia, const std::string& sup);

// The NCF of an informal supplier's purchase, drawn in the caller's
// transaction from the type's own fiscal receipt sequence (given back when it
// rolls back); a type without one: "tipo comprobante no valido".
std::string DrawInformalNcf(core::TUniMainModule& m, const std::string& loc, const std::string& tdo);

}  // namespace balemo::purchasing
