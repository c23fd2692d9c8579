// Stock and cost of the session company's articles per warehouse, and the
// stock movement of sales documents being posted.
#include <algorithm>
#include <map>
#include <optional>

#include "core/parametros.h"
#include "core/services_internal.h"
#include "core/stockledger.h"
#include "core/uunimainmodule.h"

namespace balemo::core {

using namespace detail;

namespace {

void OpenStockRow(Query& q, const std::string& cia, const std::string& tpi, const std::string& alm,
                  const std::string& art) {
  q.Close();
  q.ParamByName("cia_codigo").SetAsString(cia);
  q.ParamByName("tpi_codigo").SetAsString(tpi);
  q.ParamByName("alm_codigo").SetAsString(alm);
  q.ParamByName("art_codigo").SetAsString(art);
  q.Open();
}

}  // namespace

bool TUniMainModule::hayExistencia(const std::string& almacen, const std::string& articulo, double cantidad) {
  OpenStockRow(qryarticulo_almacen, gs_cia_codigo, gs_tpi_codigo, almacen, articulo);
  const double existencia =
      qryarticulo_almacen.IsEmpty() ? 0 : qryarticulo_almacen.FieldByName("ara_existencia").AsFloat();
  return cantidad <= existencia;
}

double TUniMainModule::getcostoactual(const std::string& almacen, const std::string& articulo) {
  if (gsFieldCosto != "ara_ultimo_costo" && gsFieldCosto != "ara_costo_estandar" &&
      gsFieldCosto != "ara_costo_promedio")
    throw db::DbError("La columna de costo de la sesion no esta definida (\"" + gsFieldCosto + "\")");
  OpenStockRow(qryarticulo_almacen, gs_cia_codigo, gs_tpi_codigo, almacen, articulo);
  return qryarticulo_almacen.IsEmpty() ? 0 : qryarticulo_almacen.FieldByName(gsFieldCosto).AsFloat();
}

void TUniMainModule::actualizar_inventario(const std::string& compania, const std::string& almacen,
                                           const std::string& articulo, const std::string& origen,
                                           double cantidad, bool aAdo, const std::string& tpi) {
  actualizar_inventario(compania, almacen, articulo, origen, cantidad, aAdo, tpi, StockMoveOptions{});
}

void TUniMainModule::actualizar_inventario(const std::string& compania, const std::string& almacen,
                                           const std::string& articulo, const std::string& origen,
                                           double cantidad, bool aAdo, const std::string& tpi,
                                           const StockMoveOptions& opciones) {
  const std::string cia = Company(compania);
  const std::string tipo = IsBlank(tpi) ? gs_tpi_codigo : tpi;
  std::optional<StockPosting> propia;
  StockPosting* posting = opciones.posting;
  if (!posting || Lower(posting->Company()) != Lower(cia)) {
    const ParametrosFac fac = LeerParametrosFac(dbConnection, cia);
    posting = &propia.emplace(dbConnection, cia, fac.par_controlar_existencia_pos, fac.par_ind_backorder);
  }
  gs_ind_backorder = posting->IndBackorder();
  gbCEPOS = posting->ControlPos() == "S";
  const bool backorder = gs_ind_backorder == "S";

  qryArticulo.Close();
  qryArticulo.ParamByName("cia_codigo").SetAsString(cia);
  qryArticulo.ParamByName("tpi_codigo").SetAsString(tipo);
  qryArticulo.ParamByName("art_codigo").SetAsString(articulo);
  qryArticulo.Open();
  if (qryArticulo.IsEmpty()) gsMensage = "Producto no encontrado: " + articulo;
  const bool ensamblado =
      !qryArticulo.IsEmpty() && qryArticulo.FieldByName("art_ind_ensamblado").AsString() == "S";

  StockMoves movimientos;
  if (ensamblado) {
    qryArticulo_Ensamblado.Close();
    qryArticulo_Ensamblado.ParamByName("cia_codigo").SetAsString(cia);
    qryArticulo_Ensamblado.ParamByName("tpi_codigo").SetAsString(tipo);
    qryArticulo_Ensamblado.ParamByName("art_codigo").SetAsString(articulo);
    qryArticulo_Ensamblado.Open();
    if (qryArticulo_Ensamblado.IsEmpty()) Refuse("producto ensamblado no encontrado: " + articulo);
    for (qryArticulo_Ensamblado.First(); !qryArticulo_Ensamblado.Eof(); qryArticulo_Ensamblado.Next())
      movimientos.push_back({qryArticulo_Ensamblado.FieldByName("art_codigo_componente").AsString(),
                             cantidad * qryArticulo_Ensamblado.FieldByName("art_cantidad").AsFloat()});
  } else {
    movimientos.push_back({articulo, cantidad});
  }

  // The back-ordered part of the sale being undone, per article.
  std::map<StockKey, double> pendiente;
  if (origen == "E" && opciones.backorders)
    for (const auto& b : *opciones.backorders) pendiente[{almacen, tipo, b.articulo}] += b.backorder;

  const double signo = origen == "E" ? 1 : -1;
  StockLedger& ledger = posting->Ledger();
  const DateTime hoy = DateTime::Now().DatePart();
  // Without point-of-sale control the stock on hand decides nothing: one
  // article moves at once, and only a missing row needs more.
  if (!gbCEPOS && movimientos.size() == 1 && pendiente.empty()) {
    auto& mov = movimientos.front();
    const StockKey key{almacen, tipo, mov.articulo};
    if (!ledger.TryMoveSale(key, mov.cantidad * signo, 0, hoy)) {
      if (!aAdo) Refuse("articulo no encontrado en almacén: " + mov.articulo);
      posting->InsertIfAbsent(key);
      ledger.MoveSale(key, mov.cantidad * signo, 0, hoy);
    }
  } else {
    std::vector<StockKey> keys;
    for (const auto& mov : movimientos) keys.push_back({almacen, tipo, mov.articulo});
    // Every row of the document is locked before any is read, in key order.
    const auto faltan = posting->LockRows(keys);
    for (auto& mov : movimientos) {
      const StockKey key{almacen, tipo, mov.articulo};
      if (faltan.count(key)) {
        if (!aAdo) Refuse("articulo no encontrado en almacén: " + mov.articulo);
        if (gbCEPOS) Refuse("producto no encontrado en almacén: " + mov.articulo);
        posting->InsertIfAbsent(key);
      }
      const double antes = gbCEPOS ? ledger.Read(key).value_or(StockRow{}).existencia : 0;
      const double q = mov.cantidad;
      double b = 0;
      if (origen == "S" && antes < q && gbCEPOS) {
        if (gs_ind_backorder != "S") Refuse("cantidad > que existencia: " + mov.articulo);
        b = q - antes;
      }
      if (antes + q * signo < 0 && gbCEPOS && (!aAdo || !backorder))
        Refuse("cantidad > que existencia: " + mov.articulo);
      if (auto p = pendiente.find(key); p != pendiente.end()) {
        // What never left stock goes back to the back order; an article
        // listed twice takes its part once.
        const double vuelta = std::min(p->second, q);
        p->second -= vuelta;
        ledger.MoveSale(key, q - vuelta, 0, hoy);
        if (vuelta > 0) ledger.ReduceBackorder(key, vuelta);
        mov.backorder = vuelta;
      } else {
        ledger.MoveSale(key, (q - b) * signo, b, hoy);
        mov.backorder = b;
      }
    }
  }
  // A posting's moves leave the session's stock row query alone.
  if (!opciones.posting && !movimientos.empty())
    OpenStockRow(qryarticulo_almacen, cia, tipo, almacen, movimientos.back().articulo);
  if (opciones.movidos)
    opciones.movidos->insert(opciones.movidos->end(), movimientos.begin(), movimientos.end());
}

}  // namespace balemo::core
