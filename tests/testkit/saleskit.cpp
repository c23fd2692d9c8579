/*
 * Writes the sales side of a test database: document types, counters, parameters, a customer and
 * payment terms first, then invoices with what hangs from them, such as payment forms, breakdowns,
 * advances, accounting and cash rows, and articles with their stock. Rows are added through
 * Insert, which makes one bound statement from column and value pairs, and ISO dates pass through
 * Date on the way. Rows written with the same InvoiceKey belong to one invoice, so a test keeps
 * that key and hands it to each builder it needs.
 */
#include "testkit/saleskit.h"

#include <stdexcept>

#include "platform/db/query.h"

namespace balemo::testkit::sales {

using db::ColumnValue;
using db::Value;

// The column names double as parameter names: columns a and b give "insert into t (a, b) values
// (:a, :b)". Names are joined into the text as they are, so they must come from code, and a column
// may appear once per row. The row needs at least one column.
void Insert(db::Connection& c, const std::string& table, const std::vector<ColumnValue>& row) {
  std::string cols, vals;
  for (const auto& cv : row) {
    cols += (cols.empty() ? "" : ", ") + cv.column;
    vals += (vals.empty() ? ":" : ", :") + cv.column;
  }
  db::Query q(&c);
  q.SQL.Add("insert into " + table + " (" + cols + ") values (" + vals + ")");
  for (const auto& cv : row) q.ParamByName(cv.column) = cv.value;
  q.ExecSQL();
}

Value Date(const std::string& iso) {
  // Blank means no date and becomes null; other text that does not parse throws, so a mistyped
  // date stops the set-up instead of being stored as null.
  if (iso.empty()) return Value();
  const auto d = DateTime::ParseIso(iso);
  if (!d) throw std::invalid_argument("not an ISO date: " + iso);
  return Value(*d);
}

namespace {

using db::ColumnValue;
using db::Value;

std::vector<ColumnValue> Key(const InvoiceKey& k) {
  return {{"cia_codigo", k.cia}, {"loc_codigo", k.loc}, {"tdo_codigo", k.tdo}, {"fac_codigo", k.fac}};
}

// The first list is taken by value, so a shared one such as factura stays unchanged between calls.
// The second is appended, not merged: a column in both would be named twice in the insert.
std::vector<ColumnValue> With(std::vector<ColumnValue> a, const std::vector<ColumnValue>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void Type(db::Connection& c, const std::string& cia, const std::string& tdo, const std::string& tipo,
          const std::string& descripcion, const std::vector<ColumnValue>& flags) {
  // tdo is the code and tipo its class, which several codes may share: FT and FS are both of class
  // FT, and AN is of class RI. A flag not passed is left out of the insert, so the column gets its
  // default rather than 'N'.
  Insert(c, "tipos_documentos",
         With({{"cia_codigo", cia},
               {"tdo_codigo", tdo},
               {"tdo_descripcion", descripcion},
               {"tdo_tipo", tipo},
               {"tdo_estado", "A"}},
              flags));
}

}  // namespace

void WriteSalesSetup(db::Connection& c, const SalesSetup& s) {
  const std::string& cia = s.cia;
  const std::vector<ColumnValue> factura{
      {"tdo_debito_credito", "D"}, {"tdo_entrada_salida", "S"}, {"cat_codigo", "4-1-01"}};
  // The invoice types differ in code, description and flags: FC leaves out receivables, FN leaves
  // out stock, FT adds tdo_afecta_pagares and FP adds tdo_presentar_desglose.
  Type(c, cia, "FT", "FT", "Factura a plazos",
       With(factura, {{"tdo_afecta_existencia", "S"}, {"tdo_afecta_cxc", "S"}, {"tdo_afecta_pagares", "S"}}));
  Type(c, cia, "FS", "FT", "Factura a credito",
       With(factura, {{"tdo_afecta_existencia", "S"}, {"tdo_afecta_cxc", "S"}}));
  Type(c, cia, "FC", "FT", "Factura al contado", With(factura, {{"tdo_afecta_existencia", "S"}}));
  Type(c, cia, "FP", "FT", "Factura por formas de pago",
       With(factura,
            {{"tdo_afecta_existencia", "S"}, {"tdo_afecta_cxc", "S"}, {"tdo_presentar_desglose", "S"}}));
  Type(c, cia, "FN", "FT", "Factura de servicios", With(factura, {{"tdo_afecta_cxc", "S"}}));
  Type(c, cia, "PE", "PE", "Pedido despachado",
       {{"tdo_afecta_existencia", "S"}, {"tdo_entrada_salida", "S"}});
  Type(c, cia, "RI", "RI", "Recibo de ingreso", {{"tdo_debito_credito", "C"}, {"tdo_afecta_cxc", "S"}});
  Type(c, cia, "NC", "NC", "Nota de credito",
       {{"tdo_debito_credito", "C"}, {"tdo_ediario_banco", "E"}, {"cat_codigo", "2-1-05"}});
  Type(c, cia, "ND", "ND", "Nota de debito", {{"tdo_debito_credito", "D"}, {"tdo_ediario_banco", "E"}});
  Type(c, cia, "AN", "RI", "Anticipo de cliente",
       {{"tdo_debito_credito", "C"}, {"tdo_ediario_banco", "E"}, {"cat_codigo", "2-1-06"}});
  Type(c, cia, "RD", "NC", "Credito por anulacion",
       {{"tdo_debito_credito", "C"}, {"tdo_ediario_banco", "E"}, {"cat_codigo", "2-1-07"}});
  // These types get a counter starting at 0, for the one location s.loc. Invoice types get none;
  // WriteInvoice takes the number from its key.
  for (const char* tdo : {"RI", "NC", "ND", "AN", "RD"})
    Insert(c, "secuencia_documentos_loc",
           {{"cia_codigo", cia}, {"loc_codigo", s.loc}, {"tdo_codigo", tdo}, {"tdo_secuencia", 0}});
  Insert(c, "parametros_fac",
         {{"cia_codigo", cia},
          {"par_ind_tres_d", "N"},
          {"par_desglozar_unm", s.desglozarUnm},
          {"par_tdo_iniciales", "ri"},
          {"par_controlar_existencia_pos", s.controlPos},
          {"par_ind_backorder", s.backorder},
          {"par_ven_codigo", "V01"},
          {"tdo_recibo_devolucion", "RD"}});
  Insert(c, "parametros_cxc",
         {{"cia_codigo", cia}, {"par_cob_codigo", s.cobrador}, {"tdo_nc", s.tdoNc}, {"tdo_nd", s.tdoNd}});
  // The demo company already has its accounting parameters.
  db::Query con(&c);
  con.SQL.Add("select count(*) from parametros_con where cia_codigo = :cia");
  con.ParamByName("cia").SetAsString(cia);
  con.Open();
  // Both branches end with the same two accounts, so a test can rely on 1-1-02 and 1-1-01 whether
  // or not the company had a row. The update leaves the row's other columns as they were.
  if (con.Fields(0).AsInteger() == 0)
    Insert(c, "parametros_con",
           {{"cia_codigo", cia}, {"cat_cxc_clientes", "1-1-02"}, {"cat_efectivo", "1-1-01"}});
  else {
    db::Query up(&c);
    up.SQL.Add("update parametros_con set cat_cxc_clientes = '1-1-02', cat_efectivo = '1-1-01'");
    up.SQL.Add(" where cia_codigo = :cia");
    up.ParamByName("cia").SetAsString(cia);
    up.ExecSQL();
  }
  Insert(c, "clientes",
         {{"cia_codigo", cia},
          {"clt_codigo", "CL1"},
          {"clt_nombres", "Ana"},
          {"clt_apellidos", "Peralta"},
          {"clt_balance", 0.0}});
  for (const auto& [cpa, dias] : {std::pair{"C30", 30}, {"C1", 1}, {"C0", 0}})
    Insert(c, "condiciones_pago",
           {{"cia_codigo", cia}, {"cpa_codigo", cpa}, {"cpa_descripcion", cpa}, {"cpa_dias", dias}});
}

void WriteInvoice(db::Connection& c, const Invoice& f) {
  double neto = 0, costo = 0;
  for (const auto& l : f.lines) {
    neto += l.cantidad * l.precio;
    costo += l.cantidad * l.costoUnitario;
  }
  // Net and cost are overridden separately, and 0 counts as given. Three units at 200 costing 120
  // give 600 and 360; with neto = 500 the header says 500 and 360 while the line still says 600.
  if (f.neto >= 0) neto = f.neto;
  if (f.costo >= 0) costo = f.costo;
  // Tax is 0, so gross, subtotal and net are one figure. Blank order and credit request numbers
  // become null rather than empty text.
  Insert(c, "facturas",
         With(Key(f.key), {{"fac_estado", f.estado},
                           {"fac_fecha", Date(f.fecha)},
                           {"clt_codigo", f.clt},
                           {"ven_codigo", f.ven},
                           {"caj_codigo", f.caj},
                           {"mon_codigo", f.mon},
                           {"mon_tasa", 1.0},
                           {"cpa_codigo", f.cpa},
                           {"fac_orden", f.orden.empty() ? Value() : Value(f.orden)},
                           {"numero_solicitud_credito", f.solicitud.empty() ? Value() : Value(f.solicitud)},
                           {"tdo_codigo_referencia", f.tdoReferencia},
                           {"fac_codigo_referencia", f.facReferencia},
                           {"fac_bruto", neto},
                           {"fac_subtotal", neto},
                           {"fac_impuesto", 0.0},
                           {"fac_neto", neto},
                           {"fac_costo", costo}}));
  int item = 0;
  // Lines are written as 'P' whatever f.estado says, unlike those of WriteReturn, which copy the
  // header.
  for (const auto& l : f.lines)
    Insert(c, "facturas_detalle",
           With(Key(f.key), {{"dfa_item", ++item},
                             {"dfa_estado", "P"},
                             {"dfa_fecha", Date(f.fecha)},
                             {"alm_codigo", l.alm},
                             {"tpi_codigo", l.tpi},
                             {"art_codigo", l.art},
                             {"unm_codigo", l.unm},
                             {"dfa_cantidad", l.cantidad},
                             {"dfa_precio", l.precio},
                             {"dfa_precio_itbis", l.precio},
                             {"dfa_neto", l.cantidad * l.precio},
                             {"dfa_costo_unitario", l.costoUnitario},
                             {"dfa_costo_total", l.cantidad * l.costoUnitario},
                             {"dfa_despacho_conduce", l.despachoConduce}}));
}

void WritePaymentForms(db::Connection& c, const InvoiceKey& k, const std::vector<PaymentForm>& forms) {
  int item = 0;
  // Items restart at 1 on each call, so pass all the forms of an invoice together.
  for (const auto& p : forms)
    Insert(c, "facturas_formas_pago",
           With(Key(k),
                {{"ffp_item", ++item}, {"fpa_codigo", p.fpa}, {"fpa_monto", p.monto}, {"fpa_estado", "P"}}));
  // The catalogue rows the forms name, once per company.
  for (const auto& [fpa, afecta] : {std::pair{"EF", "S"}, {"CR", "N"}}) {
    db::Query q(&c);
    q.SQL.Add("select count(*) from formas_pago where cia_codigo = :cia and fpa_codigo = :fpa");
    q.ParamByName("cia").SetAsString(k.cia);
    q.ParamByName("fpa").SetAsString(fpa);
    q.Open();
    // Looking first lets several invoices of one company share the rows. EF and CR are the codes
    // covered, even when forms is empty; a form with another code gets no catalogue row here.
    if (q.Fields(0).AsInteger() == 0)
      Insert(c, "formas_pago", {{"cia_codigo", k.cia}, {"fpa_codigo", fpa}, {"fpa_afecta_cxc", afecta}});
  }
}

void WriteBreakdown(db::Connection& c, const InvoiceKey& k, const Breakdown& b) {
  // Each amount is stored as given and none is worked out from another, so the caller keeps them
  // consistent. Blank due dates become null.
  Insert(c, "facturas_desglose",
         With(Key(k), {{"cxc_tdo_codigo", b.cxcTdo},
                       {"cxc_codigo", b.cxcCodigo},
                       {"fac_anticipo", b.anticipo},
                       {"fac_inicial", b.inicial},
                       {"fac_inicial_no_pagado", b.inicialNoPagado},
                       {"fac_vence_inicial_npag", Date(b.venceInicialNoPagado)},
                       {"fac_completivo_inicial", b.completivo},
                       {"fac_vence_completivo", Date(b.venceCompletivo)},
                       {"fac_restante", b.restante},
                       {"fac_cuotas", b.cuotas},
                       {"fac_monto_cuotas", b.montoCuotas},
                       {"fac_vence_pcuota", Date(b.vencePrimeraCuota)},
                       {"fac_dia_pago", b.diaPago},
                       {"fac_monto_capital", b.capital},
                       {"fac_monto_interes", b.interes}}));
}

void WriteAdvance(db::Connection& c, const InvoiceKey& k, const Advance& a) {
  // A negative saldo writes the application without its document. The application does not lower
  // the balance: saldo 500 with monto 200 leaves cxc_balance at 500.
  if (a.saldo >= 0)
    Insert(c, "transacciones_cxc",
           {{"cia_codigo", k.cia},
            {"loc_codigo", k.loc},
            {"tdo_codigo", a.tdo},
            {"cxc_codigo", a.cxc},
            {"cxc_item", 1},
            {"clt_codigo", a.clt},
            {"cxc_fecha", Date("2026-02-01")},
            {"cxc_monto_original", a.saldo},
            {"cxc_monto_pagado", 0.0},
            {"cxc_balance", a.saldo},
            {"cxc_estado", "A"}});
  // Links the advance to the invoice, whose number goes into cxc_codigo_referencia; both sit in
  // the invoice's company and location.
  Insert(c, "anticipo_aplicado",
         {{"cia_codigo", k.cia},
          {"loc_codigo", k.loc},
          {"tdo_codigo", a.tdo},
          {"cxc_codigo", a.cxc},
          {"tdo_codigo_referencia", k.tdo},
          {"cxc_codigo_referencia", k.fac},
          {"ana_monto", a.monto},
          {"ana_estado", a.estado}});
}

void WriteAccountingRows(db::Connection& c, const InvoiceKey& k, int n) {
  // Odd rows debit 1-1-02 and even rows credit 4-1-01, 100 each, so an even n balances: 4 rows
  // give 200 and 200, 3 give 200 and 100. With n at 0 or below no row is written.
  for (int i = 1; i <= n; ++i)
    Insert(c, "facturas_detalle_contable",
           With(Key(k), {{"tdc_item", i},
                         {"cat_codigo", i % 2 ? "1-1-02" : "4-1-01"},
                         {"tdc_debito", i % 2 ? 100.0 : 0.0},
                         {"tdc_credito", i % 2 ? 0.0 : 100.0},
                         {"tdc_estado", "P"}}));
}

void WriteCashLine(db::Connection& c, const InvoiceKey& k, int item, double monto, const std::string& caj) {
  Insert(c, "cuadre_caja_detalle",
         {{"cia_codigo", k.cia},
          {"loc_codigo", k.loc},
          {"caj_codigo", caj},
          {"tdo_codigo", k.tdo},
          {"trs_numero", k.fac},
          {"ccd_item", item},
          {"trs_monto", monto},
          {"fpa_codigo", "EF"},
          {"ccd_estado", "A"}});
}

void WriteArticle(db::Connection& c, const Article& a) {
  // Having components is what marks an article as assembled. They are named by code, so a
  // component's own article row takes a separate call, and stock comes from WriteStock.
  Insert(c, "articulos",
         {{"cia_codigo", a.cia},
          {"tpi_codigo", "01"},
          {"art_codigo", a.art},
          {"art_descripcion", "Articulo " + a.art},
          {"unm_codigo", a.unm},
          {"art_controla_existencia", a.controla},
          {"art_ind_ensamblado", a.components.empty() ? "N" : "S"}});
  for (const auto& [comp, qty] : a.components)
    Insert(c, "articulos_ensamblados",
           {{"cia_codigo", a.cia},
            {"tpi_codigo", "01"},
            {"art_codigo", a.art},
            {"art_codigo_componente", comp},
            {"art_cantidad", qty}});
}

void WriteStock(db::Connection& c, const std::string& cia, const std::string& alm, const std::string& art,
                double existencia, double costo) {
  // One cost fills both the average and the last cost. The '01' in tpi_codigo matches what
  // WriteArticle writes.
  Insert(c, "articulos_almacen",
         {{"cia_codigo", cia},
          {"alm_codigo", alm},
          {"tpi_codigo", "01"},
          {"art_codigo", art},
          {"ara_existencia", existencia},
          {"ara_costo_promedio", costo},
          {"ara_ultimo_costo", costo}});
}

}  // namespace balemo::testkit::sales
