#include "inventory/posting/suggestedorder.h"

#include <algorithm>

#include "platform/db/connection.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

namespace {

using util::IsBlank;
using util::Trim;

// "and <column> = :<param>" when the value is given.
void AndEqual(db::Query& q, const std::string& column, const std::string& param, const std::string& value) {
  if (IsBlank(value)) return;
  q.SQL.Add("and " + column + " = :" + param);
  q.ParamByName(param).SetAsString(Trim(value));
}

}  // namespace

std::string CompaniasDelUsuario(const core::TUniMainModule& m) {
  return IsBlank(m.gsciasusr) ? db::InListText({m.gs_cia_codigo}) : m.gsciasusr;
}

void AbrirPedidoSugerido(core::TUniMainModule& m, db::Query& q, const PedidoFiltro& f) {
  const bool conCompania = !IsBlank(f.compania);
  q.Close();
  q.SQL.Clear();
  q.ClearParams();
  // Each part binds values of its own, so the server types every parameter from one column.
  // The user's company list is made of quoted codes read from the database.
  auto companias = [&](const std::string& column, const std::string& part) {
    if (!conCompania) return "where " + column + " in " + CompaniasDelUsuario(m);
    q.ParamByName("cia" + part).SetAsString(Trim(f.compania));
    return "where " + column + " = :cia" + part;
  };

  // Grouped and joined by the folded code: on a server the citext compares
  // would otherwise fold both codes at every step of four sorts and three joins.
  const std::string artS = db::FoldedKey(m.dbConnection, "ara.art_codigo");
  const std::string art = db::FoldedKey(m.dbConnection, "art_codigo");
  q.SQL.Add(R"sql(
    select t.art_codigo, t.art_descripcion, t.art_referencia, t.existencia, t.ultimo_costo, t.ordenadas,
           t.compradas, t.vendidas, t.venta_diaria,
           case when t.venta_diaria > 0 then t.existencia / t.venta_diaria
                when t.existencia > 0 then cast(:dias_historia as double precision)
                else 0 end dias_cobertura,
           case when t.venta_diaria * cast(:dias_deseados as double precision) - t.existencia > 0
                then t.venta_diaria * cast(:dias_deseados as double precision) - t.existencia
                else 0 end cantidad_sugerida
      from (select s.k, s.art_codigo, s.art_descripcion, s.art_referencia, s.existencia, s.ultimo_costo,
                   coalesce(o.ordenadas, 0) ordenadas,
                   coalesce(c.cantidad, 0) compradas,
                   case when v.k is null then 0 else coalesce(v.cantidad, 0) end vendidas,
                   case when v.k is null then 0
                        else cast(coalesce(v.cantidad, 0) as double precision) / cast(:dias_historia as double precision) end venta_diaria
              from (select )sql" +
            artS + R"sql( k, max(ara.art_codigo) art_codigo,
                           max(ara.art_descripcion) art_descripcion, max(ara.art_referencia) art_referencia, sum(ara.ara_existencia) existencia,
                           max(ara.ara_ultimo_costo) ultimo_costo
                      from viewarticulos_almacen ara)sql");
  if (!IsBlank(f.suplidor)) {
    // Joined within the company, so an article bought in two companies is not counted twice.
    q.SQL.Add(R"sql(
                           inner join viewarticulo_suplidor asu
                              on ara.cia_codigo = asu.cia_codigo and ara.art_codigo = asu.art_codigo
                             and asu.sup_codigo = :sup)sql");
    q.ParamByName("sup").SetAsString(Trim(f.suplidor));
  }
  q.SQL.Add(companias("ara.cia_codigo", "_s"));
  AndEqual(q, "ara.alm_codigo", "alm", f.almacen);
  AndEqual(q, "ara.art_codigo", "art", f.articulo);
  AndEqual(q, "ara.lin_codigo", "lin", f.linea);
  AndEqual(q, "ara.sbl_codigo", "sbl", f.sublinea);
  AndEqual(q, "ara.mar_codigo", "mar", f.marca);
  q.SQL.Add("group by " + artS + ") s");

  // Each figure is the sum of a column per article of a view, named `as`, of
  // the chosen companies, the article and (`local`) the location chosen, then
  // its own conditions (their parameters end in `part`), joined as `part`.
  auto join = [&](const char* column, const char* as, const char* view, const char* part, bool local,
                  auto&& conditions) {
    const std::string suffix = std::string("_") + part;
    q.SQL.Add("left join (select " + art + " k, sum(" + column + ") " + as);
    q.SQL.Add(std::string("             from ") + view);
    q.SQL.Add(companias("cia_codigo", suffix));
    if (local) AndEqual(q, "loc_codigo", "loc" + suffix, f.localidad);
    AndEqual(q, "art_codigo", "art" + suffix, f.articulo);
    conditions();
    q.SQL.Add("group by " + art + ") " + part + " on " + part + ".k = s.k");
  };
  // Still open on purchase orders, whatever the location, warehouse or dates.
  join("dti_cantidad_pendiente", "ordenadas", "vieworden_compra_detalle", "o", false,
       [&] { q.SQL.Add("and dti_cantidad_pendiente > 0 and tri_estado in ('P','A')"); });
  // Bought in the window: posted purchases only.
  join("dti_cantidad", "cantidad", "vwtransacciones_inv_detalle", "c", true, [&] {
    q.SQL.Add("and tri_fecha between :inicio_c and :fin_c and tri_estado = 'A'");
    AndEqual(q, "alm_codigo", "alm_c", f.almacen);
    AndEqual(q, "sup_codigo", "sup_c", f.suplidor);
    q.SQL.Add("and tdo_tipo = 'CO'");
  });
  // Sold in the window: posted invoices only.
  join("dfa_cantidad", "cantidad", "vwfacturas_detalle", "v", true,
       [&] { q.SQL.Add("and fac_estado = 'A' and fac_fecha between :inicio_v and :fin_v"); });
  q.SQL.Add(") t");
  q.SQL.Add("order by t.k");

  for (const char* part : {"_c", "_v"}) {
    q.ParamByName(std::string("inicio") + part).SetAsDateTime(f.inicio);
    q.ParamByName(std::string("fin") + part).SetAsDateTime(f.fin);
  }
  // A window of no days counts as one, so the daily sale is always defined.
  q.ParamByName("dias_historia").SetAsFloat(std::max(f.diasHistoria, 1.0));
  q.ParamByName("dias_deseados").SetAsFloat(f.diasDeseados);
  q.Open();
}

}  // namespace balemo::inventory
