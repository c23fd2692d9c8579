/*
 * WriteSplit reads a saved document back as one sum per inventory account, passes the sums to
 * BuildSplit and replaces the document's breakdown with the rows it returns. BuildSplit does no
 * database work: it picks the accounts, places each amount on the debit or credit side and
 * balances the entry. Nothing here opens or commits a transaction, so that is left to the caller.
 */
#include "purchasing/purchasesplit.h"

#include <cmath>

#include "platform/db/query.h"
#include "platform/util/parse.h"

namespace balemo::purchasing {

namespace {

// Halves round away from zero: 0.125 becomes 0.13.
double Cents(double v) { return std::round(v * 100.0) / 100.0; }

struct Tables {
  const char *header, *lines, *split;
};

// Both sets of tables share their column names, which lets one text of each statement serve
// purchases and returns. The names are joined into the SQL, so they must stay fixed literals.
Tables TablesOf(SplitSide side) {
  if (side == SplitSide::Compra)
    return {"transacciones_inv", "transacciones_inv_detalle", "transacciones_inv_contable"};
  return {"devolucion_compra", "devolucion_compra_detalle", "devolucion_compra_detalle_cont"};
}

// Appended straight after a table name, hence the leading space. The parameter names are those
// core::Bind fills from the key.
const char* kKeyWhere = R"sql( where cia_codigo = :cia_codigo
   and loc_codigo = :loc_codigo
   and tdo_codigo = :tdo_codigo
   and tri_codigo = :tri_codigo)sql";

}  // namespace

// For a purchase at rate 1 with gross 1000, discount 100, ITBIS 162 and net 1062, perpetual
// inventory gives debits of 1000 and 162 and credits of 100 and 1062. Under periodic inventory the
// debits are 900 and 162, there is no discount row, and the supplier's credit is still 1062.
std::vector<SplitRow> BuildSplit(SplitSide side, const SplitAccounts& cuentas,
                                 std::span<const SplitGroup> grupos, double tasa) {
  if (grupos.empty()) throw SplitRefused("No se puede generar el desglose contable.");
  const bool compra = side == SplitSide::Compra;
  std::vector<SplitRow> rows;
  double descuento = 0, itbis = 0, debitos = 0, creditos = 0;
  // The running totals add the rounded amounts, not the raw ones, because the last row must
  // balance what is stored. Two groups of 10.004 are booked as 10.00 each, so the supplier gets
  // 20.00, where rounding their sum would give 20.01.
  auto add = [&](const std::string& cuenta, double debito, double credito) {
    rows.push_back({cuenta, Cents(debito), Cents(credito)});
    debitos += rows.back().debito;
    creditos += rows.back().credito;
  };
  for (const auto& g : grupos) {
    // Lines that fall back to the company's account keep their own row, even when another group
    // names that same account.
    const std::string cuenta = util::IsBlank(g.cuentaArticulo) ? cuentas.inventario : g.cuentaArticulo;
    if (util::IsBlank(cuenta)) throw SplitRefused("Cuenta de inventario no valida.");
    // Discount and ITBIS are gathered unrounded over the groups, then converted and rounded once
    // each.
    descuento += g.descuento;
    itbis += g.itbis;
    if (!compra)
      add(cuenta, 0, g.bruto * tasa);
    else if (cuentas.periodico)
      add(cuenta, (g.neto - g.itbis) * tasa, 0);
    else
      add(cuenta, g.bruto * tasa, 0);
  }
  // The ITBIS account is demanded only when there is ITBIS to book, so a company without one can
  // still save untaxed documents. The discount account below follows the same idea.
  if (itbis > 0) {
    if (util::IsBlank(cuentas.itbis)) throw SplitRefused("Cuenta de Itbis no valida.");
    compra ? add(cuentas.itbis, itbis * tasa, 0) : add(cuentas.itbis, 0, itbis * tasa);
  }
  // Under periodic inventory a purchase is booked net of its discount.
  if (descuento > 0 && !(compra && cuentas.periodico)) {
    if (util::IsBlank(cuentas.descuento)) throw SplitRefused("Cuenta de Descuento no valida.");
    compra ? add(cuentas.descuento, 0, descuento * tasa) : add(cuentas.descuento, descuento * tasa, 0);
  }
  if (util::IsBlank(cuentas.contrapartida)) throw SplitRefused("Cuenta de Suplidor o Tipo Doc. valida.");
  // The supplier's row is the document's net; taking it as the difference
  // keeps the entry balanced where each row was rounded on its own.
  compra ? add(cuentas.contrapartida, 0, debitos - creditos)
         : add(cuentas.contrapartida, creditos - debitos, 0);
  return rows;
}

// The header and lines must already be written on this connection, since the amounts come from the
// tables and not from the draft.
void WriteSplit(db::Connection& conn, SplitSide side, const core::DocKey& key, double tasa) {
  const Tables t = TablesOf(side);
  db::Query q(&conn);
  // The rows are grouped by account alone, so values that belong to the whole document pass
  // through max(). The joins to articles and sub-lines are outer, so a line without either still
  // counts under the blank account. The join to parametros_con is inner: without that row the
  // result is empty and BuildSplit refuses.
  q.SQL.SetText(std::string(R"sql(
select coalesce(sbl.cat_inventario, '') art_cuenta,
       max(par.cat_itbis_pagado) cat_itbis, max(par.cat_descuento_compras) cat_descuento,
       max(par.cat_inventario) cat_inventario, max(par.inventario_periodico) inventario_periodico,
       max(sup.cat_codigo) sup_cuenta, max(tdo.cat_codigo) tdo_cuenta, max(tdo.tdo_afecta_cxp) tdo_afecta_cxp,
       max(tri.tri_fecha) tri_fecha,
       sum(dti.dti_costo_total) bruto, sum(dti.dti_monto_descuento) descuento,
       sum(dti.dti_monto_itbis) itbis, sum(dti.dti_costo_neto) neto
  from )sql") + t.header +
                R"sql( tri
  join )sql" + t.lines +
                R"sql( dti
    on dti.cia_codigo = tri.cia_codigo and dti.loc_codigo = tri.loc_codigo
   and dti.tdo_codigo = tri.tdo_codigo and dti.tri_codigo = tri.tri_codigo
  join parametros_con par on par.cia_codigo = tri.cia_codigo
  left join suplidores sup on sup.cia_codigo = tri.cia_codigo and sup.sup_codigo = tri.sup_codigo
  left join tipos_documentos tdo on tdo.cia_codigo = tri.cia_codigo and tdo.tdo_codigo = tri.tdo_codigo
  left join articulos art
    on art.cia_codigo = dti.cia_codigo and art.tpi_codigo = dti.tpi_codigo and art.art_codigo = dti.art_codigo
  left join sublineas sbl
    on sbl.cia_codigo = art.cia_codigo and sbl.lin_codigo = art.lin_codigo and sbl.sbl_codigo = art.sbl_codigo
 where tri.cia_codigo = :cia_codigo
   and tri.loc_codigo = :loc_codigo
   and tri.tdo_codigo = :tdo_codigo
   and tri.tri_codigo = :tri_codigo
 group by coalesce(sbl.cat_inventario, '')
 order by 1)sql");
  core::Bind(q, key);
  q.Open();
  SplitAccounts cuentas;
  std::vector<SplitGroup> grupos;
  db::Value fecha;
  for (q.First(); !q.Eof(); q.Next()) {
    // The accounts and the date are the same in every group, so the first row supplies them.
    if (grupos.empty()) {
      cuentas.itbis = q.FieldByName("cat_itbis").AsString();
      cuentas.descuento = q.FieldByName("cat_descuento").AsString();
      cuentas.inventario = q.FieldByName("cat_inventario").AsString();
      cuentas.periodico = q.FieldByName("inventario_periodico").AsString() == "S";
      // Anything but 'S', including a null from a missing type, selects the document type's
      // account.
      cuentas.contrapartida =
          q.FieldByName(q.FieldByName("tdo_afecta_cxp").AsString() == "S" ? "sup_cuenta" : "tdo_cuenta")
              .AsString();
      fecha = q.FieldByName("tri_fecha").AsValue();
    }
    grupos.push_back({q.FieldByName("art_cuenta").AsString(), q.FieldByName("bruto").AsFloat(),
                      q.FieldByName("descuento").AsFloat(), q.FieldByName("itbis").AsFloat(),
                      q.FieldByName("neto").AsFloat()});
  }
  q.Close();
  // Built before the delete, so a refusal is raised while the earlier breakdown is still in place.
  const std::vector<SplitRow> rows = BuildSplit(side, cuentas, grupos, tasa);

  // Items are numbered from 1 on each save, so the earlier rows have to go first or the new ones
  // would repeat their numbers.
  q.SQL.SetText(std::string("delete from ") + t.split + kKeyWhere);
  core::Bind(q, key);
  q.ExecSQL();
  q.SQL.SetText(std::string("insert into ") + t.split +
                R"sql( (cia_codigo, loc_codigo, tdo_codigo, tri_codigo,
  tdc_item, tdc_fecha, cat_codigo, cco_codigo, tdc_debito, tdc_credito, tdc_referencia, tdc_estado)
values (:cia_codigo, :loc_codigo, :tdo_codigo, :tri_codigo, :tdc_item, :tdc_fecha, :cat_codigo, '',
  :tdc_debito, :tdc_credito, :tdc_referencia, 'P'))sql");
  // A type of "CO" and number 45 give "CO-45", the same on each row.
  const std::string referencia = util::Trim(key.tdo) + "-" + std::to_string(key.numero);
  int item = 0;
  for (const auto& r : rows) {
    core::Bind(q, key);
    q.ParamByName("tdc_item").SetAsInteger(++item);
    q.ParamByName("tdc_fecha") = fecha;
    q.ParamByName("cat_codigo").SetAsString(r.cuenta);
    q.ParamByName("tdc_debito").SetAsFloat(r.debito);
    q.ParamByName("tdc_credito").SetAsFloat(r.credito);
    q.ParamByName("tdc_referencia").SetAsString(referencia);
    q.ExecSQL();
  }
}

}  // namespace balemo::purchasing
