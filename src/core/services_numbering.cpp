// Counters of document numbers and of master-record codes.
// Every counter is advanced by one statement that increments and returns the
// new value, so two sessions numbering at once never get the same number:
// inside the caller's transaction the row stays locked until it commits (a
// rolled-back save gives its number back); without one the increment is
// committed at once.
#include <string_view>

#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/db/params.h"
#include "platform/util/names.h"

namespace balemo::core {

namespace detail {

int NextFreeNumber(db::Query& next, db::Query& check, const NumberCounter& counter) {
  const std::string& t = counter.table;
  const std::string& n = counter.column;
  std::string cols, vals, where;
  for (const db::ColumnValue& k : counter.keys) {
    cols += k.column + ", ";
    vals += ":" + k.column + ", ";
    where += k.column + " = :" + k.column + " and ";
  }
  const std::string conflict = cols.substr(0, cols.size() - 2);
  SetSql(next, {"insert into " + t + " (" + cols + n + ") values (" + vals + "1) on conflict (" + conflict +
                ") do update set " + n + " = coalesce(" + t + "." + n + ", 0) + 1 returning " + n});
  for (const db::ColumnValue& k : counter.keys) next.ParamByName(k.column) = k.value;
  for (;;) {
    next.Open();
    const int numero = static_cast<int>(next.Fields(0).AsInteger());
    if (counter.usedTable.empty()) return numero;
    SetSql(check,
           {"select * from " + counter.usedTable + " where " + where + counter.usedColumn + " = :numero"});
    for (const db::ColumnValue& k : counter.keys) check.ParamByName(k.column) = k.value;
    check.ParamByName("numero").SetAsInteger(numero);
    check.Open();
    if (check.IsEmpty()) return numero;
  }
}

}  // namespace detail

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
  // Numbers may already be taken by documents other programs wrote or by a
  // counter reset by hand: the check skips them.
  const int numero = NextFreeNumber(qrySiguiente_, qryUtility,
                                    {"secuencia_documentos_loc",
                                     "tdo_secuencia",
                                     {{"cia_codigo", cia}, {"loc_codigo", loc}, {"tdo_codigo", aTdo}},
                                     aValidar ? aTabla : "",
                                     aValidar ? aCampo : ""});

  qrysecuencia_documentos_loc.Close();
  db::SetParams(qrysecuencia_documentos_loc,
                {{"cia_codigo", cia}, {"loc_codigo", loc}, {"tdo_codigo", aTdo}});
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
    qryUtility.SQL.SetText(R"sql(
      update secuencias
         set sec_ultimo = case when coalesce(sec_ultimo, 0) > 0 then sec_ultimo + 1
                          else coalesce((select max(s.sec_ultimo) from secuencias s
                                          where s.cia_codigo <> '0' and s.sec_codigo = 'ART'), 0) + 1 end
       where cia_codigo = '0'
         and sec_codigo = :sec_codigo
      returning sec_ultimo)sql");
    qryUtility.ParamByName("sec_codigo").SetAsString(codigo);
    qryUtility.Open();
    if (!qryUtility.IsEmpty()) {
      gbSecuenciaME = true;
      return static_cast<int>(qryUtility.FieldByName("sec_ultimo").AsInteger());
    }
  }
  // No check: the same scratch query serves both.
  return NextFreeNumber(
      qryUtility, qryUtility,
      {"secuencias", "sec_ultimo", {{"cia_codigo", gs_cia_codigo}, {"sec_codigo", codigo}}, "", ""});
}

int TUniMainModule::getSecuenciaTrsBanco(const std::string& banco, const std::string& cuenta,
                                         const std::string& tipo) {
  // The account's counter of each kind of bank transaction.
  static constexpr util::Named<std::string_view> kCounters[] = {{"CHK", "cta_chk_numero"},
                                                                {"TRA", "cta_tra_numero"},
                                                                {"DPT", "cta_dpt_numero"},
                                                                {"DEB", "cta_deb_numero"},
                                                                {"CRE", "cta_cre_numero"}};
  const char* counter = util::NameOf(tipo, kCounters, nullptr);
  if (!counter)
    throw db::DbError("Tipo de transaccion bancaria desconocido: \"" + tipo +
                      "\" (CHK, TRA, DPT, DEB o CRE)");
  const std::string column = counter;

  qryUtility.Close();
  qryUtility.SQL.Clear();
  qryUtility.SQL.Add("update bancos_cuentas set " + column + " = coalesce(" + column + ", 0) + 1");
  qryUtility.SQL.Add("where cia_codigo = :cia_codigo");
  qryUtility.SQL.Add("and ban_codigo = :ban_codigo");
  qryUtility.SQL.Add("and cta_numero = :cta_numero");
  qryUtility.SQL.Add("returning " + column);
  db::SetParams(qryUtility, {{"cia_codigo", gs_cia_codigo}, {"ban_codigo", banco}, {"cta_numero", cuenta}});
  qryUtility.Open();
  if (qryUtility.IsEmpty())
    throw db::DbError("La cuenta " + cuenta + " del banco " + banco + " no existe en la compania " +
                      gs_cia_codigo);
  return static_cast<int>(qryUtility.Fields(0).AsInteger());
}

}  // namespace balemo::core
