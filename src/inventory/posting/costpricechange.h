#pragma once
// The two mass changes of the inventory: cost-change requests (one pending
// adjustment per listed warehouse, posted later by the authorisation monitor)
// and price changes (articles changed at once, with an already posted trace
// document per warehouse). Both select articles the same way and run whole in
// one transaction of the session connection: a failure at any warehouse
// leaves no document, no consumed number and no changed price behind.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/uunimainmodule.h"
#include "inventory/posting/postingengine.h"

namespace balemo::inventory {

// What the user chose on the criteria panel, already typed: codes as given,
// numbers parsed.
struct ChangeCriteria {
  // Warehouses in the order listed; one listed twice gets two documents.
  std::vector<std::string> almacenes;
  std::string linea, sublinea, marca;
  std::string articulo;
  // Matched literally ('%' and '_' too) inside the description, when no article code is given.
  std::string descripcion;
  // A purchase of the session location whose articles are the ones changed.
  std::string tdoCompra;
  std::optional<long long> triCompra;
  bool aumentar = true;
  double porciento = 0;
  double monto = 0;  // a new value for every article when above zero
  // The percentage as shown on the screen, quoted in the document's text.
  std::string porcientoTexto;
};

// A listed warehouse where the criteria select nothing: the whole run stops.
class NoRecords : public std::runtime_error {
 public:
  NoRecords() : std::runtime_error("no hay registros") {}
};

// Writes one pending cost-change request per listed warehouse, its lines
// holding the current and the new unit cost, and its two-row accounting split
// against the concept's account. Commits when it opened the transaction.
std::vector<core::DocKey> GenerarSolicitudesCosto(core::TUniMainModule& m, const ChangeCriteria& c,
                                                  const std::string& cuentaConcepto);

// What a price change sets, in the order of the form's choice.
enum class Destino { PrecioSobreCosto = 0, PrecioVenta = 1, MargenVenta = 2 };

// Changes the price or margin of the selected articles of the session
// inventory type and records a posted document per listed warehouse. Each
// article is changed once per run from its stored value, read under the row's
// lock, so runs of several sessions at once all apply; every warehouse's
// document records that change. Over the cost, each warehouse computes from
// its own cost and the last one listed stays.
std::vector<core::DocKey> CambiarPrecios(core::TUniMainModule& m, const ChangeCriteria& c, Destino destino);

}  // namespace balemo::inventory
