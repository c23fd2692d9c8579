#include "demoworkday.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/db/query.h"

namespace balemo::testkit {
namespace {

// The first column of every row, as text.
std::vector<std::string> Column(db::Connection& c, const std::string& sql) {
  db::Query q(&c);
  q.SQL.Add(sql);
  q.Open();
  std::vector<std::string> out;
  for (; !q.Eof(); q.Next()) out.push_back(q.Fields(0).AsString());
  return out;
}

double Number(db::Connection& c, const std::string& sql) {
  db::Query q(&c);
  q.SQL.Add(sql);
  q.Open();
  return q.IsEmpty() ? 0 : q.Fields(0).AsFloat();
}

}  // namespace

void ExpectDemoWorkdayReady(db::Connection& cia) {
  // Each parameter that names a document type names an active one of the
  // class (and direction) its form or posting asks for.
  struct Named {
    const char *table, *column, *tipo, *direccion;
  };
  const Named named[] = {
      {"parametros_inv", "par_tdo_entrada_fisico", "AJ", "E"},
      {"parametros_inv", "par_tdo_salida_fisico", "AJ", "S"},
      {"parametros_inv", "par_tdo_ajuste_costos", "AJ", ""},
      {"parametros_inv", "par_tdo_ajuste_precios", "AJ", ""},
      {"parametros_inv", "par_tdo_orden_compra", "OC", ""},
      {"parametros_inv", "tdo_compra", "CO", "E"},
      {"parametros_inv", "tdo_devolucion_compra", "DC", "S"},
      {"parametros_inv", "tdo_incaute", "AJ", "E"},
      {"parametros_inv", "tdo_entrada_transferencia", "TR", "E"},
      {"parametros_inv", "tdo_salida_transferencia", "", "S"},
      {"parametros_fac", "par_tdo_codigo", "FT", "S"},
      {"parametros_fac", "par_tdo_iniciales", "RI", ""},
      {"parametros_fac", "tdo_recibo_devolucion", "NC", ""},
      {"parametros_cxc", "tdo_nc", "NC", ""},
      {"parametros_cxc", "tdo_nd", "ND", ""},
  };
  for (const auto& n : named) {
    std::string sql = std::string("select t.tdo_codigo from ") + n.table + " p join tipos_documentos t " +
                      "on t.cia_codigo = p.cia_codigo and upper(t.tdo_codigo) = upper(p." + n.column +
                      ") where p.cia_codigo = '01' and t.tdo_estado = 'A'";
    if (*n.tipo) sql += std::string(" and t.tdo_tipo = '") + n.tipo + "'";
    if (*n.direccion) sql += std::string(" and t.tdo_entrada_salida = '") + n.direccion + "'";
    EXPECT_EQ(1u, Column(cia, sql).size()) << n.table << "." << n.column;
  }
  EXPECT_EQ(
      std::vector<std::string>{"V01"},
      Column(cia,
             "select v.ven_codigo from parametros_fac p join vendedores v on v.cia_codigo = p.cia_codigo "
             "and v.ven_codigo = p.par_ven_codigo"));
  EXPECT_EQ(
      std::vector<std::string>{"C01"},
      Column(cia,
             "select c.cob_codigo from parametros_cxc p join cobradores c on c.cia_codigo = p.cia_codigo "
             "and c.cob_codigo = p.par_cob_codigo"));
  // Transfers generate their entry under a type of their own.
  EXPECT_EQ(
      std::vector<std::string>{},
      Column(
          cia,
          "select t.tdo_codigo from tipos_documentos t where t.tdo_tipo = 'TR' and t.tdo_entrada_salida "
          "= 'S' and not exists (select 1 from tipos_documentos e where e.cia_codigo = t.cia_codigo "
          "and e.tdo_codigo = t.tdo_codigo_entrada and e.tdo_tipo = 'TR' and e.tdo_entrada_salida = 'E')"));

  // Every kind of document has a type, and every type is numbered at every
  // location (the entry forms list only types numbered where they work).
  for (const char* tipo : {"AJ", "TR", "RM", "OC", "CO", "DC", "FT", "DV", "RI", "NC", "ND"})
    EXPECT_FALSE(Column(cia, std::string("select tdo_codigo from tipos_documentos where tdo_tipo = '") +
                                 tipo + "' and tdo_estado = 'A'")
                     .empty())
        << tipo;
  EXPECT_EQ(
      std::vector<std::string>{},
      Column(cia,
             "select t.tdo_codigo || '@' || l.loc_codigo from tipos_documentos t join localidades l "
             "on l.cia_codigo = t.cia_codigo where not exists (select 1 from secuencia_documentos_loc s "
             "where s.cia_codigo = t.cia_codigo and s.loc_codigo = l.loc_codigo "
             "and s.tdo_codigo = t.tdo_codigo)"));
  EXPECT_EQ(2u, Column(cia, "select loc_codigo from localidades where cia_codigo = '01'").size());

  // A fiscal store: it issues receipts and prints fiscal documents, and the
  // company's counters (per location and class) hold each receipt type a
  // store uses, numbered by the catalogue's padded code.
  const auto fiscal =
      Column(cia,
             "select l.loc_codigo from localidades l join companias c on c.cia_codigo = l.cia_codigo "
             "where l.loc_ind_ncf = 'S' and upper(coalesce(l.loc_tipo_impresion, '')) <> 'ADM' "
             "and upper(c.cia_ncf_cialoc) = 'L' and upper(coalesce(c.cia_ncf_tiposecuencia, '')) <> 'D'");
  ASSERT_EQ(1u, fiscal.size());
  for (const char* ncf : {"B01", "B02", "B04", "B11", "B14", "B15"})
    EXPECT_EQ(1u,
              Column(cia,
                     "select k.cld_codigo from clases_documentos_localidad k join comprobantes_fiscales f "
                     "on f.cia_codigo = k.cia_codigo and f.ncf_codigo = k.ncf_codigo where k.loc_codigo = '" +
                         fiscal[0] + "' and k.ncf_codigo = '00000000" + ncf + "'")
                  .size())
        << ncf;
  // An informal supplier's purchase draws its receipt from the store's
  // counter of the class of its type.
  EXPECT_EQ(
      std::vector<std::string>{"00000000B11"},
      Column(cia,
             "select k.ncf_codigo from tipos_documentos t join clases_documentos_localidad k "
             "on k.cia_codigo = t.cia_codigo and k.cld_codigo = t.tdo_tipo and k.ncf_codigo = t.ncf_codigo "
             "where t.tdo_tipo = 'CO' and t.tdo_ind_ncf = 'S' and k.loc_codigo = '" +
                 fiscal[0] + "'"));

  // Two warehouses at two locations, a dozen stock-controlled articles with
  // ITBIS, cost and price, some also sold by the box.
  EXPECT_EQ(2u,
            Column(cia, "select distinct loc_codigo from almacen_localidad where cia_codigo = '01'").size());
  EXPECT_LE(12u,
            Column(cia,
                   "select art_codigo from articulos where art_controla_existencia = 'S' and art_precio > 0 "
                   "and art_costo_promedio > 0 and art_porciento_itbis = 18 and art_ind_impuesto = 'S'")
                .size());
  EXPECT_LE(2u,
            Column(cia,
                   "select u.art_codigo from unidades_medidas_articulos u join unidades_medidas_conversion c "
                   "on c.unm_codigo = u.unm_codigo and c.unm_codigo_base = 'UND' and c.unm_cantidad > 1")
                .size());

  // Suppliers: a formal one charging ITBIS and an informal one; customers
  // who pay cash and on credit with a limit.
  EXPECT_EQ(1u,
            Column(cia,
                   "select sup_codigo from suplidores where sup_ind_itbis = 'S' and sup_ind_informal = 'N' "
                   "and sup_transparentar_itbis = 'N'")
                .size());
  EXPECT_EQ(1u, Column(cia, "select sup_codigo from suplidores where sup_ind_informal = 'S'").size());
  EXPECT_FALSE(
      Column(cia,
             "select c.clt_codigo from clientes c join condiciones_pago p on p.cia_codigo = c.cia_codigo "
             "and p.cpa_codigo = c.cpa_codigo where p.cpa_dias = 0")
          .empty());
  EXPECT_FALSE(
      Column(cia,
             "select c.clt_codigo from clientes c join condiciones_pago p on p.cia_codigo = c.cia_codigo "
             "and p.cpa_codigo = c.cpa_codigo where p.cpa_dias > 0 and c.clt_limite_credito > 0")
          .empty());

  // Work for today: pending invoices and a pending return whose headers add
  // up their lines, ITBIS at 18 %, out of stock that is there. "Today" is the
  // day the demo was loaded, which is today or, when the run crossed
  // midnight after loading, yesterday.
  const std::string workday = "(select max(fac_fecha) from facturas where fac_estado = 'P')";
  EXPECT_EQ(1u, Column(cia, "select 1 from facturas where fac_fecha = " + workday +
                                " and datediff('day', fac_fecha, current_date) in (0, 1) group by fac_fecha")
                    .size());
  const auto today = Column(cia,
                            "select tdo_codigo || '-' || fac_codigo from facturas where fac_estado = 'P' "
                            "and fac_fecha = " + workday);
  EXPECT_LE(2u, today.size());
  EXPECT_EQ(
      1u,
      Column(cia,
             "select dev_codigo from devoluciones_ventas d join facturas f on f.cia_codigo = d.cia_codigo "
             "and f.loc_codigo = d.loc_codigo and f.tdo_codigo = d.tdo_codigo_referencia "
             "and f.fac_codigo = d.fac_codigo_referencia where d.dev_estado = 'P' and f.fac_estado = 'A' "
             "and d.dev_fecha = " + workday)
          .size());
  EXPECT_EQ(
      std::vector<std::string>{},
      Column(cia,
             "select f.tdo_codigo || '-' || f.fac_codigo from facturas f where f.fac_fecha = " + workday + " "
             "and (abs(f.fac_neto - (select sum(d.dfa_neto) from facturas_detalle d where d.cia_codigo = "
             "f.cia_codigo and d.loc_codigo = f.loc_codigo and d.tdo_codigo = f.tdo_codigo and d.fac_codigo "
             "= f.fac_codigo)) > 0.005 or abs(f.fac_impuesto - f.fac_subtotal * 0.18) > 0.005 "
             "or abs(f.fac_neto - f.fac_subtotal - f.fac_impuesto) > 0.005)"));
  EXPECT_EQ(
      std::vector<std::string>{},
      Column(
          cia,
          "select d.art_codigo from facturas f join facturas_detalle d on d.cia_codigo = f.cia_codigo "
          "and d.loc_codigo = f.loc_codigo and d.tdo_codigo = f.tdo_codigo and d.fac_codigo = f.fac_codigo "
          "join articulos a on a.cia_codigo = d.cia_codigo "
          "and a.art_codigo = d.art_codigo left join articulos_almacen s on s.cia_codigo = d.cia_codigo "
          "and s.alm_codigo = d.alm_codigo and s.art_codigo = d.art_codigo where f.fac_estado = 'P' "
          "and (a.art_controla_existencia <> 'S' or coalesce(s.ara_existencia, 0) < d.dfa_cantidad)"));
  EXPECT_NEAR(
      0.0,
      Number(cia,
             "select sum(d.dde_neto) - max(v.dev_neto) from devoluciones_ventas v join "
             "devoluciones_ventas_detalle d on d.cia_codigo = v.cia_codigo and d.loc_codigo = v.loc_codigo "
             "and d.tdo_codigo = v.tdo_codigo and d.dev_codigo = v.dev_codigo where v.dev_estado = 'P'"),
      0.005);

  // The demo user keeps every master.
  EXPECT_EQ(std::vector<std::string>{"SSSSS"},
            Column(cia,
                   "select usr_crea_cliente || usr_modifica_cliente || usr_crea_articulo || "
                   "usr_modifica_articulo || usr_crea_suplidor from usuarios where usr_codigo = 'DEMO'"));
}

}  // namespace balemo::testkit
