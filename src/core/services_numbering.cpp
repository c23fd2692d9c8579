// Counters of document numbers and of master-record codes.
// Every counter is advanced by one statement that increments and returns the
// new value, so two sessions numbering at once never get the same number:
// inside the caller's transaction the row stays locked until it commits (a
// rolled-back save gives its number back); without one the increment is
// committed at once.
#include "core/services_internal.h"
#include "core/uunimainmodule.h"

namespace balemo::core {

using namespace detail;

int TUniMainModule::GetSecuenciaLocalidad(const std::string& aLoc, const std::string& aTdo, bool aValidar,
                                          const std::string& aTabla, const std::string& aCampo,
                                          const std::string& aCia) {
  const std::string cia = IsBlank(aCia) ? gs_cia_codigo : aCia;
  const std::string loc = IsBlank(aLoc) ? gs_loc_codigo : aLoc;
  if (aValidar) {
    CheckIdentifier(aTabla);
    CheckIdentifier(aCampo);
  }
  Query& next = qrySiguiente_;
  SetSql(next, {"insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo, tdo_secuencia)",
                "values (:cia_codigo, :loc_codigo, :tdo_codigo, 1)",
                "on conflict (cia_codigo, loc_codigo, tdo_codigo) do update",
                "set tdo_secuencia = coalesce(secuencia_documentos_loc.tdo_secuencia, 0) + 1",
                "returning tdo_secuencia"});
  next.ParamByName("cia_codigo").SetAsString(cia);
  next.ParamByName("loc_codigo").SetAsString(loc);
  next.ParamByName("tdo_codigo").SetAsString(aTdo);

  int numero = 0;
  for (;;) {
    next.Open();
    numero = static_cast<int>(next.FieldByName("tdo_secuencia").AsInteger());
    if (!aValidar) break;
    // Numbers may already be taken by documents other programs wrote or by a
    // counter reset by hand: skip them.
    SetSql(qryUtility,
           {"select * from " + aTabla, "where cia_codigo = :cia_codigo", "and loc_codigo = :loc_codigo",
            "and tdo_codigo = :tdo_codigo", "and " + aCampo + " = :numero"});
    qryUtility.ParamByName("cia_codigo").SetAsString(cia);
    qryUtility.ParamByName("loc_codigo").SetAsString(loc);
    qryUtility.ParamByName("tdo_codigo").SetAsString(aTdo);
    qryUtility.ParamByName("numero").SetAsInteger(numero);
    qryUtility.Open();
    if (qryUtility.IsEmpty()) break;
  }

  qrysecuencia_documentos_loc.Close();
  qrysecuencia_documentos_loc.ParamByName("cia_codigo").SetAsString(cia);
  qrysecuencia_documentos_loc.ParamByName("loc_codigo").SetAsString(loc);
  qrysecuencia_documentos_loc.ParamByName("tdo_codigo").SetAsString(aTdo);
  qrysecuencia_documentos_loc.Open();
  return numero;
}

int TUniMainModule::b_siguiente(const std::string& codigo, bool /*aCrear*/) {
  gbSecuenciaME = false;
  // Article codes may come from one counter shared by all companies (row of
  // company "0"); when its value is still 0 it starts after the highest
  // "ART" counter of the companies.
  if (Lower(Trim(codigo)).rfind("art", 0) == 0) {
    qryUtility.Close();
    qryUtility.SQL.Clear();
    qryUtility.SQL.Add("update secuencias");
    qryUtility.SQL.Add("set sec_ultimo = case when coalesce(sec_ultimo, 0) > 0 then sec_ultimo + 1");
    qryUtility.SQL.Add("  else coalesce((select max(s.sec_ultimo) from secuencias s");
    qryUtility.SQL.Add("                  where s.cia_codigo <> '0' and s.sec_codigo = 'ART'), 0) + 1 end");
    qryUtility.SQL.Add("where cia_codigo = '0'");
    qryUtility.SQL.Add("and sec_codigo = :sec_codigo");
    qryUtility.SQL.Add("returning sec_ultimo");
    qryUtility.ParamByName("sec_codigo").SetAsString(codigo);
    qryUtility.Open();
    if (!qryUtility.IsEmpty()) {
      gbSecuenciaME = true;
      return static_cast<int>(qryUtility.FieldByName("sec_ultimo").AsInteger());
    }
  }
  SetSql(qryUtility,
         {"insert into secuencias (cia_codigo, sec_codigo, sec_ultimo)",
          "values (:cia_codigo, :sec_codigo, 1)", "on conflict (cia_codigo, sec_codigo) do update",
          "set sec_ultimo = coalesce(secuencias.sec_ultimo, 0) + 1", "returning sec_ultimo"});
  qryUtility.ParamByName("cia_codigo").SetAsString(gs_cia_codigo);
  qryUtility.ParamByName("sec_codigo").SetAsString(codigo);
  qryUtility.Open();
  return static_cast<int>(qryUtility.FieldByName("sec_ultimo").AsInteger());
}

int TUniMainModule::getSecuenciaTrsBanco(const std::string& banco, const std::string& cuenta,
                                         const std::string& tipo) {
  std::string column;
  if (tipo == "CHK")
    column = "cta_chk_numero";
  else if (tipo == "TRA")
    column = "cta_tra_numero";
  else if (tipo == "DPT")
    column = "cta_dpt_numero";
  else if (tipo == "DEB")
    column = "cta_deb_numero";
  else if (tipo == "CRE")
    column = "cta_cre_numero";
  else
    throw db::DbError("Tipo de transaccion bancaria desconocido: \"" + tipo +
                      "\" (CHK, TRA, DPT, DEB o CRE)");

  qryUtility.Close();
  qryUtility.SQL.Clear();
  qryUtility.SQL.Add("update bancos_cuentas set " + column + " = coalesce(" + column + ", 0) + 1");
  qryUtility.SQL.Add("where cia_codigo = :cia_codigo");
  qryUtility.SQL.Add("and ban_codigo = :ban_codigo");
  qryUtility.SQL.Add("and cta_numero = :cta_numero");
  qryUtility.SQL.Add("returning " + column);
  qryUtility.ParamByName("cia_codigo").SetAsString(gs_cia_codigo);
  qryUtility.ParamByName("ban_codigo").SetAsString(banco);
  qryUtility.ParamByName("cta_numero").SetAsString(cuenta);
  qryUtility.Open();
  if (qryUtility.IsEmpty())
    throw db::DbError("La cuenta " + cuenta + " del banco " + banco + " no existe en la compania " +
                      gs_cia_codigo);
  return static_cast<int>(qryUtility.Fields(0).AsInteger());
}

}  // namespace balemo::core
