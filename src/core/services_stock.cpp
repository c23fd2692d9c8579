// Stock and cost of the session company's articles per warehouse, and the
// stock movement of sales documents being posted.
#include <algorithm>
#include <map>
#include <optional>

#include "core/parametros.h"
#include "core/services_internal.h"
#include "core/stockledger.h"
#include "core/uunimainmodule.h"
#include "platform/db/params.h"

namespace balemo::core {

using namespace detail;

namespace {

// A stock row is found by all four codes together, so the same article under another tpi_codigo or
// company is a different row. The lookup may find nothing, which is why the readers below test
// IsEmpty() before taking a field.
void OpenStockRow(Query& q, const std::string& cia, const std::string& tpi, const std::string& alm,
                  const std::string& art) {
  Reopen(q, {{"cia_codigo", cia}, {"tpi_codigo", tpi}, {"alm_codigo", alm}, {"art_codigo", art}});
}

}  // namespace

// An article with no row in the warehouse counts as zero stock, so a positive quantity fails and
// zero passes. Asking for exactly what is there succeeds: 5 against 5 is true. This only reads; it
// reserves nothing for the caller.
bool TUniMainModule::hayExistencia(const std::string& almacen, const std::string& articulo, double cantidad) {
  OpenStockRow(qryarticulo_almacen, gs_cia_codigo, gs_tpi_codigo, almacen, articulo);
  const double existencia =
      qryarticulo_almacen.IsEmpty() ? 0 : qryarticulo_almacen.FieldByName("ara_existencia").AsFloat();
  return cantidad <= existencia;
}

double TUniMainModule::getcostoactual(const std::string& almacen, const std::string& articulo) {
  // The column to read is named by session state, so only these three spellings, compared exactly,
  // get as far as FieldByName. An unset name throws here, before the shared row query is reopened.
  if (gsFieldCosto != "ara_ultimo_costo" && gsFieldCosto != "ara_costo_estandar" &&
      gsFieldCosto != "ara_costo_promedio")
    throw db::DbError("La columna de costo de la sesion no esta definida (\"" + gsFieldCosto + "\")");
  OpenStockRow(qryarticulo_almacen, gs_cia_codigo, gs_tpi_codigo, almacen, articulo);
  // A missing row gives cost 0, which the caller cannot tell from an article whose stored cost is
  // 0.
  return qryarticulo_almacen.IsEmpty() ? 0 : qryarticulo_almacen.FieldByName(gsFieldCosto).AsFloat();
}

void TUniMainModule::actualizar_inventario(const std::string& compania, const std::string& almacen,
                                           const std::string& articulo, const std::string& origen,
                                           double cantidad, bool aAdo, const std::string& tpi) {
  actualizar_inventario(compania, almacen, articulo, origen, cantidad, aAdo, tpi, StockMoveOptions{});
}

// Gathers the two sales parameters, builds the sales policy from them and lets the policy overload
// do the move. It then turns that result into session effects: a refusal goes to Refuse, and other
// trouble leaves its text in gsMensage, which a good move does not touch.
void TUniMainModule::actualizar_inventario(const std::string& compania, const std::string& almacen,
                                           const std::string& articulo, const std::string& origen,
                                           double cantidad, bool aAdo, const std::string& tpi,
                                           const StockMoveOptions& opciones) {
  const std::string cia = Company(compania);
  std::string control, backorder;
  // The settings held by the posting apply only when it belongs to the same company, compared
  // without regard to case. A move for another company reads that company's own parameters.
  if (opciones.posting && Lower(opciones.posting->Company()) == Lower(cia)) {
    control = opciones.posting->ControlPos();
    backorder = opciones.posting->IndBackorder();
  } else {
    const ParametrosFac fac = LeerParametrosFac(dbConnection, cia);
    control = fac.par_controlar_existencia_pos;
    backorder = fac.par_ind_backorder;
  }
  // The session service keeps the parameters of its last move in the
  // session; postings pass their policy instead and leave these alone.
  gs_ind_backorder = backorder;
  gbCEPOS = control == "S";
  const StockMoveResult r = actualizar_inventario(StockPolicy::Sales(origen, gbCEPOS, backorder == "S", aAdo),
                                                  compania, almacen, articulo, origen, cantidad, tpi, opciones);
  if (r.refused) Refuse(r.mensaje);
  if (!r.ok()) gsMensage = r.mensaje;
}

// Turns one document line into ledger moves, one for a plain article or one per component for an
// assembled one, and posts them in a single call. The caller learns the outcome from the result
// and, if it asked for it, from the movidos list.
StockMoveResult TUniMainModule::actualizar_inventario(const StockPolicy& politica, const std::string& compania,
                                           const std::string& almacen, const std::string& articulo,
                                           const std::string& origen, double cantidad, const std::string& tpi,
                                           const StockMoveOptions& opciones) {
  const std::string cia = Company(compania);
  const std::string tipo = IsBlank(tpi) ? gs_tpi_codigo : tpi;
  std::optional<StockLedger> propio;
  // The ledger is either the posting's own or one built inside propio, so propio has to live as
  // long as this reference is used.
  StockLedger& ledger = opciones.posting && Lower(opciones.posting->Company()) == Lower(cia)
                            ? opciones.posting->Ledger()
                            : propio.emplace(dbConnection, cia);

  qryArticulo.Close();
  db::SetParams(qryArticulo, {{"cia_codigo", cia}, {"tpi_codigo", tipo}, {"art_codigo", articulo}});
  qryArticulo.Open();
  StockMoveResult result;
  if (qryArticulo.IsEmpty()) result.mensaje = "Producto no encontrado: " + articulo;
  const bool ensamblado =
      !qryArticulo.IsEmpty() && qryArticulo.FieldByName("art_ind_ensamblado").AsString() == "S";

  // Direction lives only in signo: "E" adds stock and any other origin takes it out. The quantity
  // is passed on without a sign change.
  const int signo = origen == "E" ? 1 : -1;
  std::vector<LedgerMove> movimientos;
  if (ensamblado) {
    qryArticulo_Ensamblado.Close();
    qryArticulo_Ensamblado.ParamByName("cia_codigo").SetAsString(cia);
    qryArticulo_Ensamblado.ParamByName("tpi_codigo").SetAsString(tipo);
    qryArticulo_Ensamblado.ParamByName("art_codigo").SetAsString(articulo);
    qryArticulo_Ensamblado.Open();
    if (qryArticulo_Ensamblado.IsEmpty()) return {"producto ensamblado no encontrado: " + articulo, true};
    // The assembled article itself gets no move; its components do. Selling 3 of an article that
    // needs 2 of a component moves 6 of that component.
    for (qryArticulo_Ensamblado.First(); !qryArticulo_Ensamblado.Eof(); qryArticulo_Ensamblado.Next())
      movimientos.push_back(
          {.key = {almacen, tipo, qryArticulo_Ensamblado.FieldByName("art_codigo_componente").AsString()},
           .cantidad = cantidad * qryArticulo_Ensamblado.FieldByName("art_cantidad").AsFloat(),
           .signo = signo});
  } else {
    movimientos.push_back({.key = {almacen, tipo, articulo}, .cantidad = cantidad, .signo = signo});
  }

  // The back-ordered part of the sale being undone goes back to the back
  // order; an article listed twice takes its part once.
  if (origen == "E" && opciones.backorders) {
    // Amounts are first summed per key, then handed out in move order, each move taking no more
    // than its own quantity. With 5 pending and moves of 3 and 4, the first takes 3 and the second
    // the remaining 2.
    std::map<StockKey, double> pendiente;
    for (const auto& b : *opciones.backorders) pendiente[{almacen, tipo, b.articulo}] += b.backorder;
    for (auto& mov : movimientos)
      if (auto p = pendiente.find(mov.key); p != pendiente.end()) {
        mov.vuelta = std::min(p->second, mov.cantidad);
        p->second -= mov.vuelta;
      }
  }

  std::vector<Shortage> faltantes;
  try {
    faltantes = ledger.Post(movimientos, politica);
  } catch (const StockRefusal& e) {
    return {e.what(), true};
  }
  // A posting's moves leave the session's stock row query alone.
  if (!opciones.posting && !movimientos.empty())
    OpenStockRow(qryarticulo_almacen, cia, tipo, almacen, movimientos.back().key.art);
  // The caller's list may already hold earlier moves, and f.move counts from the start of this
  // batch, hence the offset. With 2 entries present, a shortage on move 1 lands on entry 3. This
  // needs exactly one entry per move, in the same order.
  if (opciones.movidos) {
    const size_t primero = opciones.movidos->size();
    for (const auto& mov : movimientos) opciones.movidos->push_back({mov.key.art, mov.cantidad, mov.vuelta});
    for (const auto& f : faltantes) (*opciones.movidos)[primero + f.move].backorder = f.cantidad;
  }
  return result;
}

}  // namespace balemo::core
