#include "sales/invoicereversal.h"

#include <cmath>

#include "platform/db/claim.h"
#include "platform/db/transaction.h"
#include "platform/ui/failure.h"
#include "platform/util/parse.h"

namespace balemo::sales {

using util::IsBlank;

namespace {

// A refusal of the reversal's own: its messages, already in their words.
struct Refused {
  std::vector<std::string> messages;
};

Params InvoiceParams(const SalesKey& k) {
  return {{"cia", k.cia}, {"loc", k.loc}, {"tdo", k.tdo}, {"fac", db::Value(k.numero)}};
}

// What was collected on the instalments, 'INI' aside, at most the tolerance.
void CheckNothingCollected(core::TUniMainModule& m, const SalesKey& k) {
  db::Query q(&m.dbConnection);
  OpenWith(q, R"sql(select coalesce(sum(cxc_monto_original),0) original, coalesce(sum(cxc_balance),0) balance
    from transacciones_cxc
    where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and cxc_codigo = :fac
      and coalesce(pag_codigo,'') <> 'INI')sql",
           {{"cia", m.gsCiaExterna}, {"loc", m.gsLocExterna}, {"tdo", k.tdo}, {"fac", db::Value(k.numero)}});
  const double cobrado = q.FieldByName("original").AsFloat() - q.FieldByName("balance").AsFloat();
  if (std::fabs(cobrado) > kReversalTolerance)
    throw Refused{{"El Balance de la factura es diferente a su monto original.", ""}};
}

// The stock the posting moved, put back line by line from the inventory
// document it wrote: that document already holds the posting's decisions
// (which lines moved stock, in the article's base unit).
void PutStockBack(core::TUniMainModule& m, const SalesKey& k) {
  db::Query tipo(&m.dbConnection);
  OpenWith(tipo,
           "select tdo_entrada_salida from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo",
           {{"cia", k.cia}, {"tdo", k.tdo}});
  const std::string salida = tipo.IsEmpty() ? "S" : tipo.FieldByName("tdo_entrada_salida").AsString();
  const std::string vuelta = salida == "E" ? "S" : "E";
  db::Query lineas(&m.dbConnection);
  OpenWith(lineas, R"sql(select alm_codigo, tpi_codigo, art_codigo, coalesce(dti_cantidad,0) dti_cantidad
    from transacciones_inv_detalle
    where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and tri_codigo = :fac
    order by dti_item)sql",
           InvoiceParams(k));
  for (lineas.First(); !lineas.Eof(); lineas.Next()) {
    m.gsMensage.clear();
    m.actualizar_inventario(k.cia, lineas.FieldByName("alm_codigo").AsString(),
                            lineas.FieldByName("art_codigo").AsString(), vuelta,
                            lineas.FieldByName("dti_cantidad").AsFloat(), true);
    if (!IsBlank(m.gsMensage)) throw Refused{{m.mensajesistema("proceso cancelado: ") + m.gsMensage}};
  }
}

void DeletePostingRows(core::TUniMainModule& m, const SalesKey& k) {
  db::Connection& conn = m.dbConnection;
  const char* kCuotas = R"sql(delete from transacciones_cxc
    where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and cxc_codigo = :fac)sql";
  Exec(conn, kCuotas, InvoiceParams(k));
  Exec(conn, kCuotas,
       {{"cia", m.gsCiaExterna}, {"loc", m.gsLocExterna}, {"tdo", k.tdo}, {"fac", db::Value(k.numero)}});
  Exec(conn, R"sql(delete from transacciones_inv_detalle
    where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and tri_codigo = :fac)sql",
       InvoiceParams(k));
  Exec(conn, R"sql(delete from transacciones_inv
    where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and tri_codigo = :fac)sql",
       InvoiceParams(k));
  Exec(conn, R"sql(delete from conduces
    where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo_factura = :tdo and fac_numero = :fac)sql",
       InvoiceParams(k));
  // Lines and accounting rows wait for the next posting again.
  Exec(conn, R"sql(update facturas_detalle set dfa_estado = 'P'
    where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and fac_codigo = :fac)sql",
       InvoiceParams(k));
  Exec(conn, R"sql(update facturas_detalle_contable set tdc_estado = 'P'
    where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and fac_codigo = :fac)sql",
       InvoiceParams(k));
}

}  // namespace

ReversalOutcome ReverseInvoice(core::TUniMainModule& m, const SalesKey& k, const std::string& comentario) {
  ReceivablesScope(m, k.cia, k.loc);
  m.gsMensage.clear();
  try {
    db::Transaction tx(m.dbConnection);
    const std::vector<db::ColumnValue> keys{{"cia_codigo", k.cia},
                                            {"loc_codigo", k.loc},
                                            {"tdo_codigo", k.tdo},
                                            {"fac_codigo", db::Value(k.numero)}};
    // Reversed meanwhile, or never posted: nothing is written.
    if (!db::ClaimState(m.dbConnection, "facturas", "fac_estado", "A", "P", keys))
      throw Refused{{m.mensajesistema("Esta factura no está actualizada.")}};
    CheckNothingCollected(m, k);
    PutStockBack(m, k);
    DeletePostingRows(m, k);
    m.proceso_ejecutado("DesActualizacion", k.tdo, std::to_string(k.numero), comentario, true);
    tx.Commit();
  } catch (Refused& r) {
    if (r.messages.size() == 2 && r.messages[1].empty())
      r.messages[1] = m.mensajesistema("proceso cancelado: ");
    return {false, std::move(r.messages)};
  } catch (const core::EAbort&) {
    return {false, {m.mensajesistema("proceso cancelado: ") + m.gsMensage}};
  } catch (const std::exception& e) {
    return {false, {m.mensajesistema("proceso cancelado: ") + ui::FailureText(e)}};
  }
  return {true, {"Proceso Terminado"}};
}

}  // namespace balemo::sales
