#pragma once
// The suggested purchase order: per article code, the stock of the chosen
// warehouses, the quantity still open on purchase orders, the quantities
// bought and sold in a history window, the daily sale, the days the stock
// covers and the quantity to buy for a desired number of days. The three
// figures come from one grouped statement each for all articles, joined to
// the stock in a single query, so a search costs the same whatever the
// number of rows.
#include <string>

#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/util/datetime.h"

namespace balemo::inventory {

struct PedidoFiltro {
  // Empty: every company the user may work in.
  std::string compania;
  std::string linea, sublinea, marca, articulo, suplidor, almacen, localidad;
  DateTime inicio, fin;
  // History length and desired days of stock; a window under one day counts as one.
  double diasHistoria = 0;
  double diasDeseados = 0;
};

// The companies a search without a company covers, as an SQL IN-list.
std::string CompaniasDelUsuario(const core::TUniMainModule& m);

// Opens q on the suggestion, one row per article code, with the columns
// art_codigo, art_descripcion, art_referencia, existencia, ultimo_costo,
// ordenadas, compradas, vendidas, venta_diaria, dias_cobertura and
// cantidad_sugerida.
void AbrirPedidoSugerido(core::TUniMainModule& m, db::Query& q, const PedidoFiltro& f);

}  // namespace balemo::inventory
