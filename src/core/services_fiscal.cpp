// Fiscal periods, journal entry numbers and the posting of a payables
// document (a payment or note applied to supplier invoices, with its cash-box
// line). All run inside the caller's transaction.
#include <cmath>

#include "core/cashregister.h"
#include "core/openitems.h"
#include "core/parametros.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"

namespace balemo::core {

using namespace detail;

bool TUniMainModule::getperiodofiscal(const std::string& pficodigo, const std::string& dpfcodigo) {
  qryUtility.Close();
  qryUtility.SQL.SetText(R"sql(
    select * from periodo_fiscal_detalle
    where cia_codigo = :cia_codigo
    and pfi_codigo = :pfi_codigo
    and dpf_codigo = :dpf_codigo)sql");
  qryUtility.ParamByName("cia_codigo").SetAsString(gs_cia_codigo);
  qryUtility.ParamByName("pfi_codigo").SetAsString(Trim(pficodigo));
  qryUtility.ParamByName("dpf_codigo").SetAsString(Trim(dpfcodigo));
  qryUtility.Open();
  const bool found = !qryUtility.IsEmpty();
  pfi_codigo = found ? qryUtility.FieldByName("pfi_codigo").AsString() : "";
  pfi_ano = found ? qryUtility.FieldByName("pfi_ano").AsString() : "";
  dpf_codigo = found ? qryUtility.FieldByName("dpf_codigo").AsString() : "";
  return found;
}

bool TUniMainModule::FechaValidaContabilidad(const std::string& aLoc, const std::string& aFecha) {
  qryUtility.Close();
  qryUtility.SQL.SetText(R"sql(
    select pfl.*, pfd.pfi_ano
    from periodo_fiscal_localidad pfl
    left join periodo_fiscal_detalle pfd on pfd.cia_codigo = pfl.cia_codigo
      and pfd.pfi_codigo = pfl.pfi_codigo and pfd.dpf_codigo = pfl.dpf_codigo
    where pfl.cia_codigo = :cia_codigo
    and pfl.loc_codigo = :loc_codigo
    and pfl.dpf_estado = 'A'
    and :fecha between pfl.dpf_fecha_inicio and pfl.dpf_fecha_fin)sql");
  qryUtility.ParamByName("cia_codigo").SetAsString(gs_cia_codigo);
  qryUtility.ParamByName("loc_codigo").SetAsString(aLoc);
  qryUtility.ParamByName("fecha").SetAsDateTime(FechaOrThrow(aFecha).DatePart());
  qryUtility.Open();
  const bool found = !qryUtility.IsEmpty();
  pfi_codigo = found ? qryUtility.FieldByName("pfi_codigo").AsString() : "";
  pfi_ano = found ? qryUtility.FieldByName("pfi_ano").AsString() : "";
  dpf_codigo = found ? qryUtility.FieldByName("dpf_codigo").AsString() : "";
  return found;
}

int TUniMainModule::GetNumeroEntradaDiario(const std::string& aLoc, const std::string& aCdi, bool aValidar) {
  return NextFreeNumber(qryUtility, qryUtility1,
                        {"codigos_diario_localidad",
                         "cdl_secuencia",
                         {{"cia_codigo", gs_cia_codigo}, {"loc_codigo", aLoc}, {"cdi_codigo", aCdi}},
                         aValidar ? "diario_general" : "",
                         "dig_codigo"});
}

bool TUniMainModule::actualizar_cxp(const std::string& aLoc, const std::string& aTdo,
                                    const std::string& aCxp) {
  const long long numero = IntegerOrThrow(aCxp);
  qryactualizacxp.Close();
  qryactualizacxp.ParamByName("cia_codigo").SetAsString(gs_cia_codigo);
  qryactualizacxp.ParamByName("loc_codigo").SetAsString(aLoc);
  qryactualizacxp.ParamByName("tdo_codigo").SetAsString(aTdo);
  qryactualizacxp.ParamByName("cxp_codigo").SetAsInteger(numero);
  qryactualizacxp.Open();
  if (qryactualizacxp.IsEmpty()) Refuse("transasaccion no encontrada");

  if (qryactualizacxp.FieldByName("tdo_afecta_caja").AsString() == "S") {
    const std::string formaPago = LeerParametrosFac(dbConnection, gs_cia_codigo).par_fpa_codigo;
    const DocKey doc{gs_cia_codigo, aLoc, aTdo, numero};
    const std::string caja = qryactualizacxp.FieldByName("caj_codigo").AsString();
    if (CashLineExists(dbConnection, doc)) Refuse("trs ya existe en la caja");
    const DateTime ahora = DateTime::Now();
    char hora[8];
    std::snprintf(hora, sizeof hora, "%02d%02d", static_cast<int>(ahora.TimeMillis() / 3600000),
                  static_cast<int>(ahora.TimeMillis() / 60000 % 60));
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
    for (const auto& balance : OpenItemLedger(dbConnection, Side::Payables).Apply(lineas))
      if (!balance) Refuse("factura no existe");
  } catch (const ERefusal& r) {
    Refuse(r.text);
  }

  for (const char* table : {"transacciones_cxp", "transacciones_cxp_detalle"}) {
    Query upd(&dbConnection);
    upd.SQL.Add(std::string("update ") + table);
    upd.SQL.Add(std::string("   set ") +
                (std::string(table) == "transacciones_cxp" ? "cxp_estado" : "dcp_estado") + " = 'A'");
    upd.SQL.Add(" where cia_codigo = :cia_codigo");
    upd.SQL.Add("   and loc_codigo = :loc_codigo");
    upd.SQL.Add("   and tdo_codigo = :tdo_codigo");
    upd.SQL.Add("   and cxp_codigo = :cxp_codigo");
    upd.ParamByName("cia_codigo").SetAsString(gs_cia_codigo);
    upd.ParamByName("loc_codigo").SetAsString(aLoc);
    upd.ParamByName("tdo_codigo").SetAsString(aTdo);
    upd.ParamByName("cxp_codigo").SetAsInteger(numero);
    upd.ExecSQL();
  }
  return true;
}

}  // namespace balemo::core
