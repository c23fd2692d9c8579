#include "sales/returnposting.h"

#include <algorithm>
#include <map>
#include <optional>

#include "core/cashregister.h"
#include "core/decide.h"
#include "core/openitems.h"
#include "core/parametros.h"
#include "core/services_internal.h"
#include "core/stockledger.h"
#include "core/wording.h"
#include "platform/db/transaction.h"
#include "platform/ui/failure.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::sales {

using util::IsBlank;
using util::Trim;

namespace {

constexpr const char* kNoEncontrada = "Devolución no encontrada";
// Quantities are stored with four decimals: what is left below this is nothing.
constexpr double kQtyEpsilon = 1e-6;

// A failure of the posting's own: its text is the reason shown.
[[noreturn]] void Fail(const std::string& text) { core::Refuse(text); }

struct ReturnLine {
  long long item = 0;
  db::Value fecha;
  std::string alm, tpi, art, unm, unmArticulo;
  double cantidad = 0, costoUnitario = 0, costoTotal = 0;
  bool mueveExistencia = false;  // the article controls stock or is assembled
};

struct ReturnDocument {
  std::string clt, cob, tdoReferencia, almacen, afectaExistencia, entradaSalida;
  long long facReferencia = 0;
  db::Value fecha;
  double neto = 0, costo = 0;
  std::vector<ReturnLine> lines;
};

// The return with its lines and articles, its type, its condition and the
// company's receivables parameters; nothing when any of them is missing.
std::optional<ReturnDocument> ReadReturn(db::Connection& conn, const core::DocKey& k) {
  db::Query q(&conn);
  OpenWith(q, R"sql(
    select dev.clt_codigo, dev.dev_fecha, coalesce(dev.dev_neto,0) dev_neto, coalesce(dev.dev_costo,0) dev_costo,
           dev.alm_codigo, dev.tdo_codigo_referencia, coalesce(dev.fac_codigo_referencia,0) fac_codigo_referencia,
           tdo.tdo_afecta_existencia, tdo.tdo_entrada_salida, par.par_cob_codigo,
           dde.dde_item, dde.dde_fecha, dde.alm_codigo alm_codigo_detalle, dde.tpi_codigo, dde.art_codigo,
           dde.unm_codigo, coalesce(dde.dde_cantidad,0) dde_cantidad,
           coalesce(dde.dde_costo_unitario,0) dde_costo_unitario, coalesce(dde.dde_costo_total,0) dde_costo_total,
           art.art_controla_existencia, art.art_ind_ensamblado, art.unm_codigo unm_articulo
      from devoluciones_ventas dev
           inner join condiciones_pago cpa on cpa.cia_codigo = dev.cia_codigo and cpa.cpa_codigo = dev.cpa_codigo
           inner join tipos_documentos tdo on tdo.cia_codigo = dev.cia_codigo and tdo.tdo_codigo = dev.tdo_codigo
           inner join parametros_cxc par on par.cia_codigo = dev.cia_codigo
           inner join devoluciones_ventas_detalle dde
             on dde.cia_codigo = dev.cia_codigo and dde.loc_codigo = dev.loc_codigo
            and dde.tdo_codigo = dev.tdo_codigo and dde.dev_codigo = dev.dev_codigo
           inner join articulos art
             on art.cia_codigo = dde.cia_codigo and art.tpi_codigo = dde.tpi_codigo and art.art_codigo = dde.art_codigo
     where dev.cia_codigo = :cia and dev.loc_codigo = :loc and dev.tdo_codigo = :tdo and dev.dev_codigo = :dev
     order by dde.dde_item)sql",
           {{"cia", k.cia}, {"loc", k.loc}, {"tdo", k.tdo}, {"dev", db::Value(k.numero)}});
  if (q.IsEmpty()) return std::nullopt;
  ReturnDocument d;
  d.clt = q.FieldByName("clt_codigo").AsString();
  d.cob = q.FieldByName("par_cob_codigo").AsString();
  d.tdoReferencia = q.FieldByName("tdo_codigo_referencia").AsString();
  d.facReferencia = q.FieldByName("fac_codigo_referencia").AsInteger();
  d.almacen = q.FieldByName("alm_codigo").AsString();
  d.afectaExistencia = q.FieldByName("tdo_afecta_existencia").AsString();
  d.entradaSalida = q.FieldByName("tdo_entrada_salida").AsString();
  d.fecha = q.FieldByName("dev_fecha").AsValue();
  d.neto = q.FieldByName("dev_neto").AsFloat();
  d.costo = q.FieldByName("dev_costo").AsFloat();
  for (q.First(); !q.Eof(); q.Next()) {
    ReturnLine l;
    l.item = q.FieldByName("dde_item").AsInteger();
    l.fecha = q.FieldByName("dde_fecha").AsValue();
    l.alm = q.FieldByName("alm_codigo_detalle").AsString();
    l.tpi = q.FieldByName("tpi_codigo").AsString();
    l.art = q.FieldByName("art_codigo").AsString();
    l.unm = q.FieldByName("unm_codigo").AsString();
    l.unmArticulo = q.FieldByName("unm_articulo").AsString();
    l.cantidad = q.FieldByName("dde_cantidad").AsFloat();
    l.costoUnitario = q.FieldByName("dde_costo_unitario").AsFloat();
    l.costoTotal = q.FieldByName("dde_costo_total").AsFloat();
    l.mueveExistencia = q.FieldByName("art_controla_existencia").AsString() == "S" ||
                        q.FieldByName("art_ind_ensamblado").AsString() == "S";
    d.lines.push_back(std::move(l));
  }
  return d;
}

std::optional<DateTime> Date(const db::Value& v) {
  return v.IsNull() ? std::nullopt : std::optional<DateTime>(v.AsDateTime());
}

// The return credited against the invoice's open instalments, from the last
// one back, 'INI' left out; each instalment is lowered relative to what is
// stored, by no more than it owes and never by 0. Then the return's own
// receivable document, for what was applied.
void CreditInstalments(core::TUniMainModule& m, const core::DocKey& k, const ReturnDocument& d) {
  db::Connection& conn = m.dbConnection;
  db::Query tipo(&conn);
  OpenWith(tipo,
           "select tdo_afecta_cxc, tdo_afecta_pagares from tipos_documentos where cia_codigo = :cia and "
           "tdo_codigo = :tdo",
           {{"cia", k.cia}, {"tdo", d.tdoReferencia}});
  if (tipo.IsEmpty()) return;
  if (tipo.FieldByName("tdo_afecta_cxc").AsString() != "S" &&
      tipo.FieldByName("tdo_afecta_pagares").AsString() != "S")
    return;

  core::OpenItemLedger cxc(conn, core::Side::Receivables);
  const core::DocKey factura{m.gsCiaExterna, m.gsLocExterna, d.tdoReferencia, d.facReferencia};
  // The invoice's instalments are locked before their balances are read.
  const auto cuotas = cxc.Lock(factura);

  double restante = d.neto, aplicado = 0;
  for (auto c = cuotas.rbegin(); c != cuotas.rend() && restante > 0; ++c) {
    const std::string& pag = c->codigo;
    if (pag == "INI") continue;
    const double monto = std::min(c->balance, restante);
    if (monto <= 0) continue;
    const long long item = c->item;
    const core::Aplicacion credito{
        .doc = factura,
        .item = c->item,
        .monto = monto,
        .piso = 0.0,
        .rechazo = "El balance de la cuota " + pag + " cambió durante la devolución."};
    try {
      cxc.Apply({&credito, 1});
    } catch (const core::ERefusal& r) {
      Fail(r.text);
    }
    Exec(conn, R"sql(insert into transacciones_cxc_detalle (
       cia_codigo,loc_codigo,tdo_codigo,cxc_codigo,dcc_item,dcc_fecha,dcc_monto,tdo_codigo_referencia,
       cxc_codigo_referencia,pag_codigo_referencia,dcc_estado)
      select cia_codigo,loc_codigo,:dev_tdo,:dev,cxc_item,cxc_fecha,:monto,tdo_codigo,cxc_codigo,pag_codigo,'A'
        from transacciones_cxc
       where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and cxc_codigo = :fac
         and cxc_item = :item)sql",
         {{"cia", m.gsCiaExterna},
          {"loc", m.gsLocExterna},
          {"tdo", d.tdoReferencia},
          {"fac", db::Value(d.facReferencia)},
          {"item", db::Value(item)},
          {"monto", monto},
          {"dev_tdo", k.tdo},
          {"dev", db::Value(k.numero)}});
    aplicado += monto;
    restante -= monto;
  }

  const core::Cuota devuelto{"", Date(d.fecha), aplicado, 0.0};
  cxc.Open({m.gsCiaExterna, m.gsLocExterna, k.tdo, k.numero}, {&devuelto, 1},
           {.columnas = {{"clt_codigo", d.clt},
                         {"cob_codigo", d.cob},
                         {"cxc_referencia", std::to_string(d.facReferencia)},
                         {"cxc_fecha", d.fecha},
                         {"cxc_estado", "A"},
                         {"usr_codigo_add", m.gs_usuario},
                         {"fecha_add", m.ServerToday()},
                         {"hora_add", m.GetHoraActual()}}});
}

// How many base units of the article one unit `unm` holds; without a usable
// conversion the posting fails with `falta`.
double Factor(core::TUniMainModule& m, core::UnitFactors& factores, const std::string& unm,
              const std::string& base, const std::string& falta) {
  const auto factor = factores.Of(unm, base);
  if (!factor) Fail(falta);
  return *factor;
}

// How many base units of the article one unit of the return line holds.
double UnitFactor(core::TUniMainModule& m, core::UnitFactors& factores, const ReturnLine& l) {
  return Factor(m, factores, l.unm, l.unmArticulo, "Unidad de medida no valida");
}

// The invoice's lines of each article (by its code, without regard to case,
// as the database compares codes) with what each can still take back.
struct InvoiceLine {
  long long item = 0;
  std::string unm;
  double disponible = 0;  // sold less returned, in the line's own unit
};
using InvoiceLines = std::map<std::string, std::vector<InvoiceLine>>;

// The invoice's lines, locked before they are read so that two returns of
// one invoice take from them one after the other, in item order.
InvoiceLines ReadInvoiceLines(db::Connection& conn, const core::DocKey& k, const ReturnDocument& d) {
  const Params factura{
      {"cia", k.cia}, {"loc", k.loc}, {"tdo", d.tdoReferencia}, {"fac", db::Value(d.facReferencia)}};
  Exec(conn, R"sql(update facturas_detalle set dfa_cantidad_devuelta = dfa_cantidad_devuelta
    where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and fac_codigo = :fac)sql",
       factura);
  db::Query q(&conn);
  OpenWith(q, R"sql(select dfa_item, art_codigo, unm_codigo,
      coalesce(dfa_cantidad,0) - coalesce(dfa_cantidad_devuelta,0) disponible
    from facturas_detalle
    where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and fac_codigo = :fac
    order by dfa_item)sql",
           factura);
  InvoiceLines lineas;
  for (q.First(); !q.Eof(); q.Next())
    lineas[util::Lower(q.FieldByName("art_codigo").AsString())].push_back(
        {q.FieldByName("dfa_item").AsInteger(), q.FieldByName("unm_codigo").AsString(),
         q.FieldByName("disponible").AsFloat()});
  return lineas;
}

// The returned quantity goes onto the invoice's lines of the article in item
// order, each taking what it sold less what was already returned; a quantity
// above that is refused. Delivered and pending follow the returned quantity
// when it passes what was delivered. An invoice line sold in another unit
// than the return's is compared in the article's base unit and records the
// quantity in its own unit.
void RecordOnInvoice(core::TUniMainModule& m, core::UnitFactors& factores, db::Statements& s,
                     const core::DocKey& k, const ReturnDocument& d, const ReturnLine& l,
                     InvoiceLines& factura) {
  const auto norma = [&](const std::string& u) { return util::Upper(Trim(IsBlank(u) ? l.unmArticulo : u)); };
  struct Disponible {
    InvoiceLine* linea;
    double libre;  // what the line can still take, in the return line's unit
    double razon;  // return line units per unit of the invoice line
  };
  std::vector<Disponible> items;
  double disponible = 0;
  for (auto& linea : factura[util::Lower(l.art)]) {
    const double razon = norma(linea.unm) == norma(l.unm) ? 1.0
                                                          : Factor(m, factores, linea.unm, l.unmArticulo,
                                                                   m.mensajesistema("error en unm")) /
                                                                UnitFactor(m, factores, l);
    const double libre = std::max(0.0, linea.disponible) * razon;
    items.push_back({&linea, libre, razon});
    disponible += libre;
  }
  if (l.cantidad > disponible + kQtyEpsilon)
    Fail("La cantidad devuelta de " + l.art + " (" + util::FloatToText(l.cantidad) +
                ") excede lo facturado menos lo ya devuelto (" + util::FloatToText(disponible) + ").");
  double resta = l.cantidad;
  for (const auto& it : items) {
    if (resta <= kQtyEpsilon) break;
    const double toma = std::min(resta, it.libre);
    if (toma <= 0) continue;
    const double q = toma / it.razon;
    s.Exec(R"sql(update facturas_detalle
      set dfa_entregadas = case when coalesce(dfa_cantidad_devuelta,0) + :q > coalesce(dfa_entregadas,0)
                                then coalesce(dfa_cantidad_devuelta,0) + :q else dfa_entregadas end,
          dfa_pendientes = coalesce(dfa_pendientes,0) -
                           case when coalesce(dfa_cantidad_devuelta,0) + :q > coalesce(dfa_entregadas,0)
                                then coalesce(dfa_cantidad_devuelta,0) + :q - coalesce(dfa_entregadas,0) else 0 end,
          dfa_cantidad_devuelta = coalesce(dfa_cantidad_devuelta,0) + :q
      where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and fac_codigo = :fac
        and dfa_item = :item)sql",
           {{"q", q},
            {"cia", k.cia},
            {"loc", k.loc},
            {"tdo", d.tdoReferencia},
            {"fac", db::Value(d.facReferencia)},
            {"item", db::Value(it.linea->item)}});
    it.linea->disponible -= q;
    resta -= toma;
  }
}

void PutBackInStock(core::TUniMainModule& m, core::UnitFactors& factores, db::Statements& s,
                    core::StockPosting& stock, const core::DocKey& k, const ReturnDocument& d,
                    const ReturnLine& l) {
  const double cantidad = l.cantidad * UnitFactor(m, factores, l);
  // A return never creates a stock row.
  const core::StockMoveResult movido = m.actualizar_inventario(
      stock.SalesPolicy(d.entradaSalida, false), k.cia, l.alm, l.art, d.entradaSalida, cantidad, l.tpi,
      {.posting = &stock});
  if (!movido.ok()) Fail(movido.mensaje);
  s.Exec(R"sql(insert into transacciones_inv_detalle (
     cia_codigo,loc_codigo,tdo_codigo,tri_codigo,dti_item,dti_fecha,alm_codigo,alm_destino,tpi_codigo,art_codigo,
     unm_codigo,dti_cantidad,dti_costo_unitario,dti_costo_total,dti_monto_descuento,dti_monto_itbis,dti_costo_neto,
     dti_estado)
    values (:cia,:loc,:tdo,:dev,:item,:fecha,:alm,'',:tpi,:art,:unm,:cantidad,:costo_unitario,:costo_total,0,0,
     :costo_total,'A'))sql",
         {{"cia", k.cia},
          {"loc", k.loc},
          {"tdo", k.tdo},
          {"dev", db::Value(k.numero)},
          {"item", db::Value(l.item)},
          {"fecha", l.fecha},
          {"alm", l.alm},
          {"tpi", l.tpi},
          {"art", l.art},
          {"unm", l.unmArticulo},
          {"cantidad", cantidad},
          {"costo_unitario", l.costoUnitario},
          {"costo_total", l.costoTotal}});
}

// The invoice's initial payment and advances become one credit of the
// customer, written by the first posted return of the invoice only.
void CreditReturnedPayments(core::TUniMainModule& m, const core::DocKey& k, const ReturnDocument& d) {
  db::Connection& conn = m.dbConnection;
  db::Query q(&conn);
  OpenWith(q, R"sql(select sum(ana_monto) anticipo from anticipo_aplicado
    where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo_referencia = :tdo
      and cxc_codigo_referencia = :fac)sql",
           {{"cia", k.cia}, {"loc", k.loc}, {"tdo", d.tdoReferencia}, {"fac", db::Value(d.facReferencia)}});
  double monto = q.IsEmpty() || q.FieldByName("anticipo").IsNull() ? 0 : q.FieldByName("anticipo").AsFloat();

  OpenWith(q, R"sql(select coalesce(fde.fac_inicial,0) inicial,
      pfa.tdo_recibo_devolucion,pfa.par_ven_codigo,pcc.par_cob_codigo,pco.cat_efectivo,tdo.cat_codigo,
      fac.clt_codigo,fac.caj_codigo,fac.mon_codigo,tdo.tdo_ediario_banco
    from facturas fac inner join parametros_fac pfa on pfa.cia_codigo = fac.cia_codigo
      inner join parametros_cxc pcc on pcc.cia_codigo = fac.cia_codigo
      inner join parametros_con pco on pco.cia_codigo = fac.cia_codigo
      inner join tipos_documentos tdo on pfa.cia_codigo = tdo.cia_codigo and pfa.tdo_recibo_devolucion = tdo.tdo_codigo
      left join facturas_desglose fde on fac.cia_codigo = fde.cia_codigo
       and fac.loc_codigo = fde.loc_codigo and fac.tdo_codigo = fde.tdo_codigo and fac.fac_codigo = fde.fac_codigo
    where fac.cia_codigo = :cia and fac.loc_codigo = :loc and fac.tdo_codigo = :tdo and fac.fac_codigo = :fac)sql",
           {{"cia", k.cia}, {"loc", k.loc}, {"tdo", d.tdoReferencia}, {"fac", db::Value(d.facReferencia)}});
  if (!q.IsEmpty() && q.FieldByName("inicial").AsFloat() > 0) monto += q.FieldByName("inicial").AsFloat();
  if (monto <= 0) return;
  if (q.IsEmpty())
    Fail("No se encontraron los parámetros del crédito por devolución de la factura " + d.tdoReferencia +
                "-" + std::to_string(d.facReferencia) + ".");

  const std::string recibo = q.FieldByName("tdo_recibo_devolucion").AsString();
  const std::string concepto =
      "Devolución de la Factura " + d.tdoReferencia + "-" + std::to_string(d.facReferencia);
  // Written once per invoice: a later return of it finds this credit.
  db::Query previo(&conn);
  OpenWith(previo, R"sql(select count(*) n from transacciones_cxc
    where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and cxc_concepto = :concepto)sql",
           {{"cia", k.cia}, {"loc", k.loc}, {"tdo", recibo}, {"concepto", concepto}});
  if (previo.FieldByName("n").AsInteger() > 0) return;

  const int numero = m.GetSecuenciaLocalidad(k.loc, recibo, false, "", "", k.cia);
  const DateTime hoy = m.ServerToday();
  const core::Cuota credito{"", hoy, monto};
  core::OpenItemLedger(conn, core::Side::Receivables)
      .Open({k.cia, k.loc, recibo, numero}, {&credito, 1},
            {.columnas = {{"clt_codigo", q.FieldByName("clt_codigo").AsString()},
                          {"cxc_fecha", hoy},
                          {"caj_codigo", q.FieldByName("caj_codigo").AsString()},
                          {"cob_codigo", q.FieldByName("par_cob_codigo").AsString()},
                          {"cxc_estado", "A"},
                          {"cxc_dia_pago", 0},
                          {"cxc_referencia", k.tdo + "-" + std::to_string(k.numero)},
                          {"mon_codigo", q.FieldByName("mon_codigo").AsString()},
                          {"mon_tasa", 1},
                          {"ven_codigo", q.FieldByName("par_ven_codigo").AsString()},
                          {"cxc_concepto", concepto},
                          {"cxc_entrada_generada", "S"},
                          {"cxc_ind_impresa", "N"},
                          {"usr_codigo_add", m.gs_usuario},
                          {"fecha_add", hoy},
                          {"hora_add", m.GetHoraActual()}}});
  if (q.FieldByName("tdo_ediario_banco").AsString() != "E") return;
  const struct {
    int item;
    std::string cuenta;
    double debito, credito;
  } asientos[] = {{1, q.FieldByName("cat_efectivo").AsString(), monto, 0},
                  {2, q.FieldByName("cat_codigo").AsString(), 0, monto}};
  for (const auto& a : asientos)
    Exec(conn, R"sql(insert into transacciones_cxc_contable (
       cia_codigo,loc_codigo,tdo_codigo,cxc_codigo,tdc_item,tdc_fecha,cat_codigo,cco_codigo,tdc_debito,tdc_credito,
       tdc_estado)
      values (:cia,:loc,:tdo,:numero,:item,:hoy,:cuenta,'',:debito,:credito,'A'))sql",
         {{"cia", k.cia},
          {"loc", k.loc},
          {"tdo", recibo},
          {"numero", numero},
          {"item", a.item},
          {"hoy", hoy},
          {"cuenta", a.cuenta},
          {"debito", a.debito},
          {"credito", a.credito}});
}

void SetLinesState(db::Connection& conn, const core::DocKey& k, const char* estado) {
  const Params p{
      {"cia", k.cia}, {"loc", k.loc}, {"tdo", k.tdo}, {"dev", db::Value(k.numero)}, {"estado", estado}};
  Exec(conn, R"sql(update devoluciones_ventas_detalle set dde_estado = :estado
    where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and dev_codigo = :dev)sql",
       p);
  // The return's accounting rows are kept under its type and number.
  Exec(conn, R"sql(update facturas_detalle_contable set tdc_estado = :estado
    where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and fac_codigo = :dev)sql",
       p);
}

// The invoice is locked and must still be posted: its reversal, run at the
// same time, either waits for this return and then finds it posted, or
// reverses the invoice first and this return is refused.
void LockPostedInvoice(core::TUniMainModule& m, const core::DocKey& k, const ReturnDocument& d) {
  if (Exec(m.dbConnection, R"sql(update facturas set fac_estado = fac_estado
    where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and fac_codigo = :fac
      and fac_estado = 'A')sql",
           {{"cia", k.cia}, {"loc", k.loc}, {"tdo", d.tdoReferencia}, {"fac", db::Value(d.facReferencia)}}) !=
      1)
    Fail("La factura " + d.tdoReferencia + "-" + std::to_string(d.facReferencia) +
                " de esta devolución no está actualizada.");
}

// How a decision on a return ends: "proceso cancelado: " and the reason (the
// return gone or decided meanwhile: not found).
core::Wording ReturnWording(const char* done) {
  return core::WordingOf({.done = {done},
                          .notPending = {"proceso cancelado: "},
                          .cancelled = {"proceso cancelado: "},
                          .reason = core::ReasonShown::SameLine,
                          .notPendingWhy = [](core::TUniMainModule&) { return std::string(kNoEncontrada); }});
}

// The claimed return posted: the goods back in stock, the invoice's lines
// and instalments credited, its payments returned.
core::End Post(core::TUniMainModule& m, const core::DocKey& k) {
  const auto d = ReadReturn(m.dbConnection, k);
  if (!d) Fail(kNoEncontrada);
  LockPostedInvoice(m, k, *d);
  SetLinesState(m.dbConnection, k, "A");
  CreditInstalments(m, k, *d);
  const bool afectaExistencia = d->afectaExistencia == "S";
  if (afectaExistencia)
    Exec(m.dbConnection, R"sql(insert into transacciones_inv (
         cia_codigo,loc_codigo,tdo_codigo,tri_codigo,tri_fecha,alm_codigo,tri_costo_bruto,tri_costo_neto,
         fecha_add,hora_add,tri_estado)
        values (:cia,:loc,:tdo,:dev,:fecha,:alm,:costo,:costo,:hoy,:hora,'A'))sql",
         {{"cia", k.cia},
          {"loc", k.loc},
          {"tdo", k.tdo},
          {"dev", db::Value(k.numero)},
          {"fecha", d->fecha},
          {"alm", d->almacen},
          {"costo", d->costo},
          {"hoy", m.ServerToday()},
          {"hora", m.GetHoraActual()}});
  db::Statements s(m.dbConnection);
  core::StockPosting stock(m.dbConnection, k.cia);
  core::UnitFactors factores(m.dbConnection);
  InvoiceLines factura = ReadInvoiceLines(m.dbConnection, k, *d);
  for (const ReturnLine& l : d->lines) {
    RecordOnInvoice(m, factores, s, k, *d, l, factura);
    if (afectaExistencia && l.mueveExistencia) PutBackInStock(m, factores, s, stock, k, *d, l);
  }
  CreditReturnedPayments(m, k, *d);
  return core::End::Go();
}

}  // namespace

core::Outcome PostReturn(core::TUniMainModule& m, const core::DocKey& k) {
  m.gbFinanciamientoExterno = core::LeerParametrosFac(m.dbConnection, k.cia).par_ind_tres_d == "S";
  if (m.gbFinanciamientoExterno) {
    ReceivablesScope(m, k.cia, k.loc);
  } else {
    m.gsCiaExterna = k.cia;
    m.gsLocExterna = k.loc;
    m.gsCltExterno.clear();
  }
  return core::Decide(m, kSalesReturns, k, "Autorizar", ReturnWording("proceso terminado"),
                      [&](core::Decision&) { return Post(m, k); });
}

core::Outcome AnnulReturn(core::TUniMainModule& m, const core::DocKey& k) {
  return core::Decide(m, kSalesReturns, k, "Anular", ReturnWording("transaccion anulada"),
                      [&](core::Decision&) {
                        SetLinesState(m.dbConnection, k, "R");
                        // The return's cash-register lines, whatever the register and item.
                        core::AnnulCashLines(m.dbConnection, k);
                        return core::End::Go();
                      });
}

}  // namespace balemo::sales
