// Fiscal periods, journal entry numbers and the posting of a payables
// document (a payment or note applied to supplier invoices, with its cash-box
// line). All run inside the caller's transaction.
#include <cmath>

#include "core/cashregister.h"
#include "core/openitems.h"
#include "core/parametros.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/db/statements.h"

namespace balemo::core {

using namespace detail;

namespace {

// Keeps the period the query found in the session (blanks when none) and
// answers whether there is one.
bool TakePeriod(TUniMainModule& m, Query& q) {
  // All three session fields are overwritten on every call, so a failed lookup never leaves the
  // period of an earlier one behind. The query must be open and, when it has a row, offer all
  // three columns.
  const bool found = !q.IsEmpty();
  m.pfi_codigo = found ? q.FieldByName("pfi_codigo").AsString() : "";
  m.pfi_ano = found ? q.FieldByName("pfi_ano").AsString() : "";
  m.dpf_codigo = found ? q.FieldByName("dpf_codigo").AsString() : "";
  return found;
}

}  // namespace

// Looks the period up by its codes in the session company, whatever its state or dates; the codes
// are trimmed before they are bound. The answer also replaces the period kept in the session.
bool TUniMainModule::getperiodofiscal(const std::string& pficodigo, const std::string& dpfcodigo) {
  OpenSql(qryUtility,
          {"select * from periodo_fiscal_detalle",
           "where cia_codigo = :cia_codigo and pfi_codigo = :pfi_codigo and dpf_codigo = :dpf_codigo"},
          {{"cia_codigo", gs_cia_codigo}, {"pfi_codigo", Trim(pficodigo)}, {"dpf_codigo", Trim(dpfcodigo)}});
  return TakePeriod(*this, qryUtility);
}

bool TUniMainModule::FechaValidaContabilidad(const std::string& aLoc, const std::string& aFecha) {
  // Only the date part is compared, so a time of day cannot push the last day of a period past its
  // end.
  const DateTime fecha = FechaOrThrow(aFecha).DatePart();
  // State and dates come from the location's own period row, so one location can be open while
  // another is closed. The detail table only supplies pfi_ano, and the left join keeps an open
  // period even when it has no detail row.
  OpenSql(qryUtility,
          {"select pfl.*, pfd.pfi_ano from periodo_fiscal_localidad pfl",
           "left join periodo_fiscal_detalle pfd on pfd.cia_codigo = pfl.cia_codigo",
           "  and pfd.pfi_codigo = pfl.pfi_codigo and pfd.dpf_codigo = pfl.dpf_codigo",
           "where pfl.cia_codigo = :cia_codigo and pfl.loc_codigo = :loc_codigo and pfl.dpf_estado = 'A'",
           "and :fecha between pfl.dpf_fecha_inicio and pfl.dpf_fecha_fin"},
          {{"cia_codigo", gs_cia_codigo}, {"loc_codigo", aLoc}, {"fecha", fecha}});
  return TakePeriod(*this, qryUtility);
}

int TUniMainModule::GetNumeroEntradaDiario(const std::string& aLoc, const std::string& aCdi, bool aValidar) {
  // The sequence is kept per company, location and journal code. The table name diario_general is
  // passed only when aValidar is set; otherwise it goes empty.
  return NextFreeNumber(qryUtility, qryUtility1,
                        {"codigos_diario_localidad",
                         "cdl_secuencia",
                         {{"cia_codigo", gs_cia_codigo}, {"loc_codigo", aLoc}, {"cdi_codigo", aCdi}},
                         aValidar ? "diario_general" : "",
                         "dig_codigo"});
}

// Works in three steps: the cash-box line if the document type calls for one, the balances of the
// referenced invoices, then the state of the document. Problems surface as refusals or exceptions,
// so the result is true whenever it returns.
bool TUniMainModule::actualizar_cxp(const std::string& aLoc, const std::string& aTdo,
                                    const std::string& aCxp) {
  const long long numero = IntegerOrThrow(aCxp);
  Reopen(qryactualizacxp,
         {{"cia_codigo", gs_cia_codigo}, {"loc_codigo", aLoc}, {"tdo_codigo", aTdo}, {"cxp_codigo", numero}});
  if (qryactualizacxp.IsEmpty()) Refuse("transasaccion no encontrada");

  // The document's own fields are read from the first row, before the loop below moves through the
  // rows for the lines.
  if (qryactualizacxp.FieldByName("tdo_afecta_caja").AsString() == "S") {
    const std::string formaPago = LeerParametrosFac(dbConnection, gs_cia_codigo).par_fpa_codigo;
    const DocKey doc{gs_cia_codigo, aLoc, aTdo, numero};
    const std::string caja = qryactualizacxp.FieldByName("caj_codigo").AsString();
    // Keeps a document that is posted again from entering the cash box twice.
    if (CashLineExists(dbConnection, doc)) Refuse("trs ya existe en la caja");
    const DateTime ahora = DateTime::Now();
    char hora[8];
    // Hours and minutes as four digits: 14:05 is 50700000 ms, which gives 14 and 845 % 60 = 5, so
    // "1405".
    std::snprintf(hora, sizeof hora, "%02d%02d", static_cast<int>(ahora.TimeMillis() / 3600000),
                  static_cast<int>(ahora.TimeMillis() / 60000 % 60));
    // This line is written before the balances are checked, so when a later step refuses, the
    // caller's rollback has to take it away.
    InsertCashLine(dbConnection, {.doc = doc,
                                  .caj = caja,
                                  .usr = gs_usuario,
                                  .fecha = db::Value(ServerToday()),
                                  .hora = hora,
                                  .monto = qryactualizacxp.FieldByName("cxp_monto_original").AsFloat(),
                                  .mon = gs_mon_codigo,
                                  .fpa = formaPago,
                                  .turno = qryactualizacxp.FieldByName("caj_turno").AsString(),
                                  .beneficiario = qryactualizacxp.FieldByName("sup_nombre").AsString()});
  }

  // Each line applies its amount and discount to the supplier's instalment it
  // names (its lowest when it names none): a credit lowers the balance, a
  // debit raises it. Half a peso below zero is the most a payment may leave.
  const bool credito = qryactualizacxp.FieldByName("tdo_debito_credito").AsString() == "C";
  std::vector<Aplicacion> lineas;
  for (qryactualizacxp.First(); !qryactualizacxp.Eof(); qryactualizacxp.Next()) {
    // An amount of 900 with a discount of 100 settles 1000 of the invoice: passed as 1000 for a
    // credit, -1000 for a debit.
    const double monto = qryactualizacxp.FieldByName("dcp_monto").AsFloat() +
                         qryactualizacxp.FieldByName("dcp_monto_descuento").AsFloat();
    lineas.push_back(
        {.doc = {gs_cia_codigo, aLoc, qryactualizacxp.FieldByName("tdo_codigo_referencia").AsString(),
                 qryactualizacxp.FieldByName("cxp_codigo_referencia").AsInteger()},
         .cuota = qryactualizacxp.FieldByName("pag_codigo_referencia").AsString(),
         .monto = credito ? monto : -monto,
         .parte = qryactualizacxp.FieldByName("sup_codigo").AsString(),
         .piso = -0.5,
         .rechazo = "Monto mayor al balance"});
  }
  try {
    // The lines go to the ledger in one call, and an empty balance among the results means that
    // the invoice was not found. A refusal raised by the ledger itself is passed on with its own
    // text.
    for (const auto& balance : OpenItemLedger(dbConnection, Side::Payables).Apply(lineas))
      if (!balance) Refuse("factura no existe");
  } catch (const ERefusal& r) {
    Refuse(r.text);
  }

  // Header and lines are marked 'A' only once every balance has been applied. Table and column
  // names come from the fixed pairs below, while the key values are bound.
  db::Statements stmts(dbConnection);
  for (const auto& [table, estado] :
       {std::pair{"transacciones_cxp", "cxp_estado"}, std::pair{"transacciones_cxp_detalle", "dcp_estado"}})
    stmts.Exec(
        std::string("update ") + table + " set " + estado + " = 'A'" +
            " where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo"
            " and tdo_codigo = :tdo_codigo and cxp_codigo = :cxp_codigo",
        {{"cia_codigo", gs_cia_codigo}, {"loc_codigo", aLoc}, {"tdo_codigo", aTdo}, {"cxp_codigo", numero}});
  return true;
}

}  // namespace balemo::core
