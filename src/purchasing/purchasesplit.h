#pragma once
// The accounting breakdown of a purchase or a purchase return: one row per
// inventory account, the ITBIS, the purchase discount and the supplier (or
// the document type). A purchase debits inventory and ITBIS and credits the
// discount (perpetual inventory only) and the supplier; a return is the
// mirror. The rows are written with status 'P' in the caller's transaction,
// so a document and its breakdown are saved or refused together.
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "inventory/posting/postingengine.h"
#include "platform/db/connection.h"

namespace balemo::purchasing {

enum class SplitSide { Compra, Devolucion };

// One summary row: the lines of one inventory account.
struct SplitGroup {
  std::string cuentaArticulo;  // the sub-line's account; blank: the company's inventory account
  double bruto = 0, descuento = 0, itbis = 0, neto = 0;
};

struct SplitAccounts {
  std::string itbis, descuento, inventario;
  std::string contrapartida;  // the supplier's, or the type's when the type does not affect payables
  bool periodico = false;
};

struct SplitRow {
  std::string cuenta;
  double debito = 0, credito = 0;
};

// The breakdown cannot be built; what() is the message the save shows.
struct SplitRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The rows of the breakdown, amounts times the rate rounded to cents. The
// supplier's row takes what balances the entry, so debits and credits agree
// to the cent. Throws SplitRefused naming the missing account.
std::vector<SplitRow> BuildSplit(SplitSide side, const SplitAccounts& cuentas,
                                 std::span<const SplitGroup> grupos, double tasa);

// Reads the saved document's lines by account and rewrites its breakdown
// (transacciones_inv_contable, or devolucion_compra_detalle_cont for a
// return) under the document's key. Every line counts: an article without
// a sub-line account goes to the company's inventory account. A company
// without accounting parameters has no breakdown at all.
void WriteSplit(db::Connection& conn, SplitSide side, const core::DocKey& key, double tasa);

}  // namespace balemo::purchasing
