#pragma once
// The per-company parameter rows of inventory, invoicing and receivables,
// read into plain values; members carry their column's name. A company
// without its row reads as found = false with blank texts and zero numbers,
// which is what every caller has always taken a missing row for.
#include <string>

#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace balemo::core {

struct ParametrosInv {
  bool found = false;
  std::string par_costo_utilizado, par_formato_compra, par_secuencia_articulos, par_puerto_salida_label,
      referencia_articulo_usado, par_tdo_entrada_fisico, par_tdo_salida_fisico, par_tdo_ajuste_costos,
      par_tdo_ajuste_precios, par_tdo_orden_compra, tdo_compra, tdo_devolucion_compra, tdo_incaute,
      tdo_entrega_voluntaria, tdo_entrada_transferencia, tdo_salida_transferencia;
  int par_aproximacion = 0;
};

struct ParametrosFac {
  bool found = false;
  std::string par_ind_tres_d, par_desglozar_unm, par_tdo_iniciales, par_controlar_existencia_pos,
      par_ind_backorder, par_tdo_codigo, par_cpa_codigo, par_clt_codigo, par_fpa_codigo, par_ven_codigo,
      tdo_recibo_devolucion;
};

struct ParametrosCxc {
  bool found = false;
  std::string par_cob_codigo, tdo_nc, tdo_nd, par_cargos_auto, cargo_acumulativo, cargo_base_ultimo_pago;
  double par_cargos = 0;
  int par_cargos_gracia = 0;
};

// Cash: the default disbursement type, the other-income type and the
// payment means written on cash documents and their register lines.
struct ParametrosCaj {
  bool found = false;
  std::string tdo_codigo_desembolso, tdo_codigo_otroingreso, fpa_codigo;
};

// The row of company `cia` (no session default: callers name it).
ParametrosInv LeerParametrosInv(db::Connection& conn, const std::string& cia);
ParametrosFac LeerParametrosFac(db::Connection& conn, const std::string& cia);
ParametrosCxc LeerParametrosCxc(db::Connection& conn, const std::string& cia);
ParametrosCaj LeerParametrosCaj(db::Connection& conn, const std::string& cia);

// Opens on `q` the parameter row of a module code ("INV", "FAC", "CXC",
// "CNT"/"CON", "CXP", "BCO", "NOM", "ACF", "INM", "CAJ") for company `cia`;
// an unknown code is a DbError.
void OpenParametros(db::Query& q, const std::string& modulo, const std::string& cia);

}  // namespace balemo::core
