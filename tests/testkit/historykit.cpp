/*
 * Fills a test database with sales, cash and receivables rows for two companies through one
 * caller-supplied connection, with no state of its own. The master rows come first, and the
 * document writers then refer to them by code, their defaults naming rows of that set. Invoices
 * and returns take two steps: the shared sales kit writes the document, then an update on the same
 * key fills in the tax and subtotal. Cash lines and open instalments are single inserts.
 */
#include "testkit/historykit.h"

#include "platform/db/query.h"
#include "testkit/returnkit.h"
#include "testkit/saleskit.h"

namespace balemo::testkit::history {

using db::Value;
using sales::Date;
using sales::Insert;

namespace {

// The text is set before the parameters because they are looked up by the names it contains. In
// each pair, column holds a parameter name, not a table column. The number of rows changed is not
// checked, so an update that matches nothing passes silently.
void Exec(db::Connection& c, const std::string& sql, const std::vector<db::ColumnValue>& params) {
  db::Query q(&c);
  q.SQL.SetText(sql);
  for (const auto& p : params) q.ParamByName(p.column) = p.value;
  q.ExecSQL();
}

// An empty estadisticas is stored as null, which keeps a location with no mark distinct from one
// marked 'N'.
void Location(db::Connection& c, const std::string& cia, const std::string& loc, const std::string& div,
              const std::string& descripcion, const std::string& estadisticas) {
  Insert(c, "localidades",
         {{"cia_codigo", cia},
          {"loc_codigo", loc},
          {"div_codigo", div},
          {"loc_descripcion", descripcion},
          {"loc_indicador_estadisticas", estadisticas.empty() ? Value() : Value(estadisticas)}});
}

}  // namespace

// Needs company 01 with its division 01 and location 01 already in place. The inserts don't look
// for existing rows, so this belongs once on a fresh database.
void WriteTwoCompanies(db::Connection& c) {
  Insert(c, "companias",
         {{"cia_codigo", "02"}, {"cia_descripcion", "Compañía Norte, S.R.L."}, {"mon_codigo", "DOP"}});
  Insert(c, "usuario_compania", {{"usr_codigo", "DEMO"}, {"cia_codigo", "02"}});
  Insert(c, "divisiones", {{"cia_codigo", "01"}, {"div_codigo", "02"}, {"descripcion", "División Este"}});
  Insert(c, "divisiones", {{"cia_codigo", "02"}, {"div_codigo", "03"}, {"descripcion", "División Norte"}});
  // Location 01/01 is already there, so its mark is updated, while the other locations are
  // inserted.
  Exec(
      c,
      "update localidades set loc_indicador_estadisticas = 'S' where cia_codigo = '01' and loc_codigo = '01'",
      {});
  Location(c, "01", "02", "02", "Sucursal Este", "S");
  Location(c, "01", "03", "01", "Almacén central", "N");
  Location(c, "01", "05", "01", "Punto de venta", "");
  Location(c, "02", "04", "03", "Sucursal Norte", "S");

  // One location per company gets the sales set-up: 01/01 and 02/04. Both must exist by now, and
  // the set-up must precede the CL1 update below. Naming std::pair in the first element lets the
  // second be bare braces.
  for (const auto& [cia, loc] : {std::pair{"01", "01"}, {"02", "04"}}) {
    sales::WriteSalesSetup(c, {.cia = cia, .loc = loc});
    sales::WriteReturnTypes(c, cia);
  }

  // V01 exists in both companies but in different divisions, 01 and 03, so a query that joins on
  // ven_codigo without cia_codigo would match two rows.
  const struct {
    const char *cia, *ven, *nombre, *div;
  } vendedores[] = {{"01", "V01", "Ana Vendedora", "01"},
                    {"01", "V02", "Luis Vendedor", "02"},
                    {"02", "V01", "Ana Vendedora", "03"}};
  for (const auto& v : vendedores)
    Insert(c, "vendedores",
           {{"cia_codigo", v.cia}, {"ven_codigo", v.ven}, {"ven_nombre", v.nombre}, {"div_codigo", v.div}});

  // One unnamed struct serves all three arrays; the values are positional: company, code, name.
  const struct {
    const char *cia, *codigo, *nombre;
  } cobradores[] = {{"01", "C01", "Cobrador Uno"},
                    {"01", "C02", "Cobrador Dos"},
                    {"02", "C01", "Cobrador Uno"}},
    grupos[] = {{"01", "GEN", "General"}, {"01", "EMP", "Empresas"}, {"02", "GEN", "General"}},
    formas[] = {{"01", "EF", "Efectivo"}, {"01", "TJ", "Tarjeta"}, {"02", "EF", "Efectivo"}};
  for (const auto& x : cobradores)
    Insert(c, "cobradores", {{"cia_codigo", x.cia}, {"cob_codigo", x.codigo}, {"cob_nombre", x.nombre}});
  for (const auto& x : grupos)
    Insert(c, "clientes_grupos",
           {{"cia_codigo", x.cia}, {"cgr_codigo", x.codigo}, {"cgr_descripcion", x.nombre}});
  for (const auto& x : formas)
    Insert(c, "formas_pago",
           {{"cia_codigo", x.cia}, {"fpa_codigo", x.codigo}, {"fpa_descripcion", x.nombre}});

  // The filter has no company, so CL1 of company 02 gets this group and collector too. GEN and C01
  // were written for both companies just above.
  Exec(c, "update clientes set cgr_codigo = 'GEN', cob_codigo = 'C01' where clt_codigo = 'CL1'", {});
  Insert(c, "clientes",
         {{"cia_codigo", "01"},
          {"clt_codigo", "CL2"},
          {"clt_nombres", "Carlos"},
          {"clt_apellidos", "Mena"},
          {"cgr_codigo", "EMP"},
          {"cob_codigo", "C02"}});

  // Box code 01 is used in both companies; only company and location together with the code tell
  // the boxes apart.
  const struct {
    const char *cia, *loc, *caj, *descripcion, *chica;
  } cajas[] = {{"01", "01", "01", "Caja principal", "N"},
               {"01", "02", "02", "Caja chica", "S"},
               {"02", "04", "01", "Caja Norte", "N"}};
  for (const auto& x : cajas)
    Insert(c, "caja",
           {{"cia_codigo", x.cia},
            {"loc_codigo", x.loc},
            {"caj_codigo", x.caj},
            {"caj_descripcion", x.descripcion},
            {"caj_ind_cajachica", x.chica}});

  const struct {
    const char *cia, *lin, *descripcion;
  } lineas[] = {
      {"01", "EL", "Electrodomésticos"}, {"01", "MU", "Muebles"}, {"02", "EL", "Electrodomésticos"}};
  for (const auto& x : lineas)
    Insert(c, "lineas", {{"cia_codigo", x.cia}, {"lin_codigo", x.lin}, {"lin_descripcion", x.descripcion}});
  // EST is given no article below, so it is a sub-line without sales in this set.
  const struct {
    const char *cia, *lin, *sbl, *descripcion;
  } sublineas[] = {{"01", "EL", "NEV", "Neveras"},
                   {"01", "EL", "EST", "Estufas"},
                   {"01", "MU", "SAL", "Juegos de sala"},
                   {"02", "EL", "NEV", "Neveras"}};
  for (const auto& x : sublineas)
    Insert(c, "sublineas",
           {{"cia_codigo", x.cia},
            {"lin_codigo", x.lin},
            {"sbl_codigo", x.sbl},
            {"sbl_descripcion", x.descripcion}});
  const struct {
    const char *cia, *art, *lin, *sbl, *descripcion;
  } articulos[] = {{"01", "A1", "EL", "NEV", "Nevera 10 pies"},
                   {"01", "A2", "MU", "SAL", "Juego de sala"},
                   {"02", "A1", "EL", "NEV", "Nevera 10 pies"}};
  for (const auto& x : articulos)
    Insert(c, "articulos",
           {{"cia_codigo", x.cia},
            {"tpi_codigo", "01"},
            {"art_codigo", x.art},
            {"art_descripcion", x.descripcion},
            {"unm_codigo", "UND"},
            {"lin_codigo", x.lin},
            {"sbl_codigo", x.sbl}});
}

namespace {

// The unit price is worked back from the line's net: 4 units at a net of 100 give 25. It is not
// rounded, and a quantity of 0 gives price 0 instead of dividing by zero, so that line's net is
// dropped.
std::vector<sales::InvoiceLine> InvoiceLines(const std::vector<SaleLine>& lines) {
  std::vector<sales::InvoiceLine> out;
  for (const auto& l : lines)
    out.push_back(
        {.art = l.art, .cantidad = l.cantidad, .precio = l.cantidad != 0 ? l.neto / l.cantidad : 0});
  return out;
}

}  // namespace

void WriteSale(db::Connection& c, const Sale& s) {
  sales::Invoice f{.key = {s.cia, s.loc, s.tdo, s.numero},
                   .fecha = s.fecha,
                   .clt = s.clt,
                   .ven = s.ven,
                   .estado = s.estado,
                   .neto = s.neto,
                   .costo = s.costo,
                   .lines = InvoiceLines(s.lines)};
  sales::WriteInvoice(c, f);
  // Subtracts from the stored fac_neto, not s.neto, which may still be -1 when the net is to come
  // from the lines. A stored net of 118 with tax 18 gives a subtotal of 100.
  Exec(c,
       "update facturas set fac_impuesto = :impuesto, fac_subtotal = fac_neto - :impuesto"
       " where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and fac_codigo = :numero",
       {{"impuesto", s.impuesto}, {"cia", s.cia}, {"loc", s.loc}, {"tdo", s.tdo}, {"numero", s.numero}});
}

// The referenced invoice is not looked up here; left alone, the reference is FT number 1, so a
// test returning another invoice must set both tdoFactura and factura to match it.
void WriteSaleReturn(db::Connection& c, const SaleReturn& r) {
  sales::SalesReturn d{.key = {r.cia, r.loc, r.tdo, r.numero},
                       .fecha = r.fecha,
                       .clt = r.clt,
                       .ven = r.ven,
                       .estado = r.estado,
                       .tdoReferencia = r.tdoFactura,
                       .facReferencia = r.factura,
                       .neto = r.neto};
  // Same derivation as for invoice lines: 2 units with a net of 50 are returned at 25 each.
  for (const auto& l : r.lines)
    d.lines.push_back(
        {.art = l.art, .cantidad = l.cantidad, .precio = l.cantidad != 0 ? l.neto / l.cantidad : 0});
  sales::WriteReturn(c, d);
  // Cost is set here along with tax because the return built above carries no cost.
  Exec(c,
       "update devoluciones_ventas set dev_impuesto = :impuesto, dev_subtotal = dev_neto - :impuesto,"
       " dev_costo = :costo"
       " where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and dev_codigo = :numero",
       {{"impuesto", r.impuesto},
        {"costo", r.costo},
        {"cia", r.cia},
        {"loc", r.loc},
        {"tdo", r.tdo},
        {"numero", r.numero}});
}

// A nullopt estado becomes null, while an empty string is bound as text. A test that moves a line
// to location 02 must also set caj to 02, the box that location has in the masters.
void WriteCashLine(db::Connection& c, const CashLine& l) {
  Insert(c, "cuadre_caja_detalle",
         {{"cia_codigo", l.cia},
          {"loc_codigo", l.loc},
          {"caj_codigo", l.caj},
          {"tdo_codigo", l.tdo},
          {"trs_numero", l.numero},
          {"ccd_item", l.item},
          {"trs_fecha", Date(l.fecha)},
          {"trs_monto", l.monto},
          {"mon_codigo", "DOP"},
          {"fpa_codigo", l.fpa},
          {"ccd_estado", l.estado ? Value(*l.estado) : Value()}});
}

// A blank vence falls back to fecha, so the item is due on its own date. Balance is not derived
// from the original amount: for 1000 with 400 still owed, the test must give both figures, as each
// defaults to 0.
void WriteOpenItem(db::Connection& c, const OpenItem& i) {
  Insert(c, "transacciones_cxc",
         {{"cia_codigo", i.cia},
          {"loc_codigo", i.loc},
          {"tdo_codigo", i.tdo},
          {"cxc_codigo", i.numero},
          {"cxc_item", i.item},
          {"clt_codigo", i.clt},
          {"cob_codigo", i.cob},
          {"cxc_fecha", Date(i.fecha)},
          {"cxc_fecha_vence", Date(i.vence.empty() ? i.fecha : i.vence)},
          {"cxc_monto_original", i.original},
          {"cxc_balance", i.balance},
          {"cxc_estado", i.estado}});
}

}  // namespace balemo::testkit::history
