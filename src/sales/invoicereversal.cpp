#include "sales/invoicereversal.h"

#include <cmath>
#include <map>
#include <set>

#include "core/decide.h"
#include "core/openitems.h"
#include "core/parametros.h"
#include "core/stockledger.h"
#include "core/wording.h"
#include "platform/db/transaction.h"
#include "platform/ui/failure.h"
#include "platform/ui/session.h"
#include "platform/util/parse.h"
#include "sales/invoiceposting.h"

namespace balemo::sales {

using util::IsBlank;

namespace {

Params InvoiceParams(const core::DocKey& k) {
  return {{"cia", k.cia}, {"loc", k.loc}, {"tdo", k.tdo}, {"fac", db::Value(k.numero)}};
}

// Whether what was collected on the instalments, 'INI' aside, is at most the tolerance.
bool NothingCollected(core::TUniMainModule& m, const core::DocKey& k) {
  db::Query q(&m.dbConnection);
  OpenWith(q, R"sql(select coalesce(sum(cxc_monto_original),0) original, coalesce(sum(cxc_balance),0) balance
    from transacciones_cxc
    where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and cxc_codigo = :fac
      and coalesce(pag_codigo,'') <> 'INI')sql",
           {{"cia", m.gsCiaExterna}, {"loc", m.gsLocExterna}, {"tdo", k.tdo}, {"fac", db::Value(k.numero)}});
  const double cobrado = q.FieldByName("original").AsFloat() - q.FieldByName("balance").AsFloat();
  return std::fabs(cobrado) <= kReversalTolerance;
}

// Goods returned against the invoice went back into stock and its
// instalments were credited: reversing it as well would count them twice.
// A return posted at the same time locks the invoice, so the claim above
// waits for it and this count sees it.
void RefusePostedReturns(core::TUniMainModule& m, const core::DocKey& k) {
  db::Query q(&m.dbConnection);
  OpenWith(q, R"sql(select count(*) n from devoluciones_ventas
    where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo_referencia = :tdo
      and fac_codigo_referencia = :fac and dev_estado = 'A')sql",
           InvoiceParams(k));
  if (q.FieldByName("n").AsInteger() > 0)
    ui::Refuse(m.mensajesistema("proceso cancelado: ") +
               "La factura tiene devoluciones actualizadas; no puede ser desactualizada.");
}

// The stock the posting moved, put back line by line from the inventory
// document it wrote: that document already holds the posting's decisions
// (which lines moved stock, in the article's base unit). What the posting
// sent to the back order instead of taking out of stock goes back off the
// back order, not into stock.
void PutStockBack(core::TUniMainModule& m, const core::DocKey& k) {
  db::Query tipo(&m.dbConnection);
  OpenWith(tipo,
           "select tdo_entrada_salida from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo",
           {{"cia", k.cia}, {"tdo", k.tdo}});
  const std::string salida = tipo.IsEmpty() ? "S" : tipo.FieldByName("tdo_entrada_salida").AsString();
  const std::string vuelta = salida == "E" ? "S" : "E";
  std::map<long long, core::StockMoves> backorders;
  db::Query pendientes(&m.dbConnection);
  OpenWith(pendientes, R"sql(select dti_item, art_codigo, tib_backorder from transacciones_inv_backorder
    where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and tri_codigo = :fac)sql",
           InvoiceParams(k));
  for (pendientes.First(); !pendientes.Eof(); pendientes.Next())
    backorders[pendientes.FieldByName("dti_item").AsInteger()].push_back(
        {pendientes.FieldByName("art_codigo").AsString(), 0,
         pendientes.FieldByName("tib_backorder").AsFloat()});
  db::Query lineas(&m.dbConnection);
  OpenWith(lineas,
           R"sql(select dti_item, alm_codigo, tpi_codigo, art_codigo, coalesce(dti_cantidad,0) dti_cantidad
    from transacciones_inv_detalle
    where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and tri_codigo = :fac
    order by dti_item)sql",
           InvoiceParams(k));
  core::StockPosting stock(m.dbConnection, k.cia);
  const core::StockPolicy politica = stock.SalesPolicy(vuelta, true);
  for (lineas.First(); !lineas.Eof(); lineas.Next()) {
    const auto b = backorders.find(lineas.FieldByName("dti_item").AsInteger());
    const core::StockMoveResult movido = m.actualizar_inventario(politica, k.cia, lineas.FieldByName("alm_codigo").AsString(),
                            lineas.FieldByName("art_codigo").AsString(), vuelta,
                            lineas.FieldByName("dti_cantidad").AsFloat(),
                            lineas.FieldByName("tpi_codigo").AsString(),
                            {.posting = &stock, .backorders = b == backorders.end() ? nullptr : &b->second});
    if (!movido.ok()) ui::Refuse(m.mensajesistema("proceso cancelado: ") + movido.mensaje);
  }
}

// A receivable document the posting numbered, with its applications and
// accounting rows.
void DeleteDocument(db::Connection& conn, const std::string& cia, const std::string& loc,
                    const std::string& tdo, long long cxc) {
  core::OpenItemLedger(conn, core::Side::Receivables).Remove({cia, loc, tdo, cxc});
  const Params p{{"cia", cia}, {"loc", loc}, {"tdo", tdo}, {"cxc", db::Value(cxc)}};
  for (const char* tabla : {"transacciones_cxc_detalle", "transacciones_cxc_contable"})
    Exec(conn,
         std::string("delete from ") + tabla +
             " where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and cxc_codigo = :cxc",
         p);
}

// What the posting added to the customer's balance: the net amount, the
// payment forms that leave it owed, or the financed part, as it computed it.
double CreditAmount(db::Connection& conn, const core::DocKey& k) {
  db::Query q(&conn);
  OpenWith(q, R"sql(select f.fac_neto, f.clt_codigo, upper(coalesce(t.tdo_afecta_cxc,'')) afecta_cxc,
      coalesce(t.tdo_presentar_desglose,'') desglose, coalesce(t.tdo_afecta_pagares,'') pagares
    from facturas f left join tipos_documentos t on t.cia_codigo = f.cia_codigo and t.tdo_codigo = f.tdo_codigo
    where f.cia_codigo = :cia and f.loc_codigo = :loc and f.tdo_codigo = :tdo and f.fac_codigo = :fac)sql",
           InvoiceParams(k));
  if (q.IsEmpty() || q.FieldByName("afecta_cxc").AsString() != "S") return 0;
  double credito = q.FieldByName("fac_neto").AsFloat();
  const bool desglose = q.FieldByName("desglose").AsString() == "S";
  const bool pagares = q.FieldByName("pagares").AsString() == "S";
  db::Query x(&conn);
  if (desglose) {
    OpenWith(x, R"sql(select coalesce(sum(ffp.fpa_monto),0) monto
      from facturas_formas_pago ffp
           inner join formas_pago fpa on fpa.cia_codigo = ffp.cia_codigo and fpa.fpa_codigo = ffp.fpa_codigo
     where ffp.cia_codigo = :cia and ffp.loc_codigo = :loc and ffp.tdo_codigo = :tdo and ffp.fac_codigo = :fac
       and fpa.fpa_afecta_cxc = 'S')sql",
             InvoiceParams(k));
    credito = x.FieldByName("monto").AsFloat();
  }
  if (pagares) {
    OpenWith(x, R"sql(select coalesce(fac_restante,0) restante from facturas_desglose
     where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and fac_codigo = :fac)sql",
             InvoiceParams(k));
    credito = x.IsEmpty() ? 0 : x.FieldByName("restante").AsFloat();
  }
  return credito;
}

// The receivables the posting wrote besides the instalments: the customer's
// balance, the cash receipt, the credit note of the advances and the debit
// notes that spent them, whose advances get their balance and their
// pending assignment back. Receipts the point-of-sale program wrote stay.
void UndoReceivables(core::TUniMainModule& m, const core::DocKey& k) {
  db::Connection& conn = m.dbConnection;
  const std::string referencia = k.tdo + "-" + std::to_string(k.numero);
  const std::string iniciales = util::Upper(core::LeerParametrosFac(conn, k.cia).par_tdo_iniciales);
  const core::ParametrosCxc parCxc = core::LeerParametrosCxc(conn, k.cia);
  const std::string& tdoNc = parCxc.tdo_nc;
  const std::string& tdoNd = parCxc.tdo_nd;

  core::OpenItemLedger cxc(conn, core::Side::Receivables);
  const double credito = CreditAmount(conn, k);
  if (credito > 0) {
    db::Query f(&conn);
    OpenWith(f,
             "select clt_codigo from facturas where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = "
             ":tdo and fac_codigo = :fac",
             InvoiceParams(k));
    if (!f.IsEmpty()) cxc.MoveCustomerBalance(k.cia, f.FieldByName("clt_codigo").AsString(), -credito);
  }

  db::Query q(&conn);
  // The cash receipt and the credit note apply themselves to the invoice.
  const struct {
    std::string tdo, pag, concepto;
  } aplicados[] = {{iniciales, "", "Factura Contado: " + referencia}, {tdoNc, "INI", ""}};
  for (const auto& a : aplicados) {
    if (IsBlank(a.tdo)) continue;
    OpenWith(q, R"sql(select distinct d.cxc_codigo from transacciones_cxc_detalle d
        inner join transacciones_cxc c on c.cia_codigo = d.cia_codigo and c.loc_codigo = d.loc_codigo
          and c.tdo_codigo = d.tdo_codigo and c.cxc_codigo = d.cxc_codigo
      where d.cia_codigo = :cia and d.loc_codigo = :loc and d.tdo_codigo = :doc
        and d.tdo_codigo_referencia = :tdo and d.cxc_codigo_referencia = :fac
        and coalesce(c.cxc_concepto,'') = :concepto and coalesce(c.pag_codigo,'') = :pag)sql",
             {{"cia", k.cia},
              {"loc", k.loc},
              {"doc", a.tdo},
              {"tdo", k.tdo},
              {"fac", db::Value(k.numero)},
              {"concepto", a.concepto},
              {"pag", a.pag}});
    std::vector<long long> numeros;
    for (q.First(); !q.Eof(); q.Next()) numeros.push_back(q.FieldByName("cxc_codigo").AsInteger());
    for (long long n : numeros) DeleteDocument(conn, k.cia, k.loc, a.tdo, n);
  }
  // The initial payment's receipt is the point-of-sale program's: only its
  // application to this invoice goes.
  Exec(conn, R"sql(delete from transacciones_cxc_detalle
    where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo_referencia = :tdo and cxc_codigo_referencia = :fac
      and pag_codigo_referencia = 'INI'
      and exists (select 1 from facturas_desglose fde
                   where fde.cia_codigo = :cia and fde.loc_codigo = :loc and fde.tdo_codigo = :tdo
                     and fde.fac_codigo = :fac and fde.cxc_tdo_codigo = transacciones_cxc_detalle.tdo_codigo
                     and fde.cxc_codigo = transacciones_cxc_detalle.cxc_codigo))sql",
       InvoiceParams(k));
  if (IsBlank(tdoNd)) return;
  // The debit notes name the invoice in their concept; their applications
  // name the advances they spent.
  OpenWith(
      q, R"sql(select d.cxc_codigo, d.tdo_codigo_referencia, d.cxc_codigo_referencia, d.dcc_monto
      from transacciones_cxc c inner join transacciones_cxc_detalle d
        on d.cia_codigo = c.cia_codigo and d.loc_codigo = c.loc_codigo and d.tdo_codigo = c.tdo_codigo
       and d.cxc_codigo = c.cxc_codigo
     where c.cia_codigo = :cia and c.loc_codigo = :loc and c.tdo_codigo = :nd and c.cxc_item = 1
       and c.cxc_concepto = :concepto)sql",
      {{"cia", k.cia}, {"loc", k.loc}, {"nd", tdoNd}, {"concepto", "Aplicado en la Factura: " + referencia}});
  std::set<long long> notas;
  for (q.First(); !q.Eof(); q.Next()) {
    const std::string tdo = q.FieldByName("tdo_codigo_referencia").AsString();
    const long long cxc = q.FieldByName("cxc_codigo_referencia").AsInteger();
    Exec(conn, R"sql(update anticipo_aplicado set ana_estado = 'P'
      where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and cxc_codigo = :cxc
        and tdo_codigo_referencia = :ftdo and cxc_codigo_referencia = :fac)sql",
         {{"cia", k.cia},
          {"loc", k.loc},
          {"tdo", tdo},
          {"cxc", db::Value(cxc)},
          {"ftdo", k.tdo},
          {"fac", db::Value(k.numero)}});
    notas.insert(q.FieldByName("cxc_codigo").AsInteger());
  }
  for (long long n : notas) {
    // The note's line took its amount off the advance, paid.
    cxc.Undo({k.cia, k.loc, tdoNd, n}, {.sinRegistro = core::Efecto{}, .pago = true, .exigeCuota = false});
    DeleteDocument(conn, k.cia, k.loc, tdoNd, n);
  }
}

void DeletePostingRows(core::TUniMainModule& m, const core::DocKey& k) {
  db::Connection& conn = m.dbConnection;
  core::OpenItemLedger cxc(conn, core::Side::Receivables);
  cxc.Remove({k.cia, k.loc, k.tdo, k.numero});
  cxc.Remove({m.gsCiaExterna, m.gsLocExterna, k.tdo, k.numero});
  // The stock movement and dispatch notes the posting wrote go; the lines
  // and accounting rows wait for the next posting again. Each table names
  // the invoice by its own columns.
  struct Undone {
    const char* change;
    const char* tdo;
    const char* numero;
  };
  for (const Undone& u :
       {Undone{"delete from transacciones_inv_backorder", "tdo_codigo", "tri_codigo"},
        {"delete from transacciones_inv_detalle", "tdo_codigo", "tri_codigo"},
        {"delete from transacciones_inv", "tdo_codigo", "tri_codigo"},
        {"delete from conduces", "tdo_codigo_factura", "fac_numero"},
        {"update facturas_detalle set dfa_estado = 'P'", "tdo_codigo", "fac_codigo"},
        {"update facturas_detalle_contable set tdc_estado = 'P'", "tdo_codigo", "fac_codigo"}})
    Exec(conn,
         std::string(u.change) + "\n    where cia_codigo = :cia and loc_codigo = :loc and " + u.tdo +
             " = :tdo and " + u.numero + " = :fac",
         InvoiceParams(k));
}

// A refusal's text says it all.
const core::Wording kReversalWording = core::WordingOf({.done = core::AsIs("Proceso Terminado"),
                                                        .notPending = {"Esta factura no está actualizada."},
                                                        .cancelled = {"proceso cancelado: "},
                                                        .reason = core::ReasonShown::SameLine,
                                                        .refusalAlone = true});

}  // namespace

core::Outcome ReverseInvoice(core::TUniMainModule& m, const core::DocKey& k, const std::string& comentario) {
  ReceivablesScope(m, k.cia, k.loc);
  return core::Decide(m, kInvoices, k, "Desactualizar", kReversalWording, [&](core::Decision& d) {
    RefusePostedReturns(m, k);
    if (!NothingCollected(m, k))
      return core::End::Stop({"El Balance de la factura es diferente a su monto original.",
                              m.mensajesistema("proceso cancelado: ")});
    UndoReceivables(m, k);
    PutStockBack(m, k);
    DeletePostingRows(m, k);
    d.comment = comentario;
    return core::End::Go();
  });
}

}  // namespace balemo::sales
