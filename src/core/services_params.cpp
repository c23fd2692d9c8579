// User-facing texts from mensaje_sistema and the per-module parameter rows.
#include "core/services_internal.h"
#include "core/uunimainmodule.h"

namespace balemo::core {

using namespace detail;

std::string TUniMainModule::mensajesistema(const std::string& aCodigo) {
  // After a failed statement the transaction only accepts a rollback; the
  // message must still reach the user, in its default wording.
  if (dbConnection.TransactionFailed()) return aCodigo;
  const std::string codigo = Upper(aCodigo);
  qrymensaje_sistema.Close();
  qrymensaje_sistema.ParamByName("codigo").SetAsString(codigo);
  qrymensaje_sistema.Open();
  if (qrymensaje_sistema.IsEmpty()) {
    // Two sessions may add the same new message at once: the second insert
    // finds the row and does nothing.
    Query ins(&dbConnection);
    ins.SQL.Add("insert into mensaje_sistema (codigo, descripcion)");
    ins.SQL.Add("values (:codigo, :descripcion)");
    ins.SQL.Add("on conflict (codigo) do nothing");
    ins.ParamByName("codigo").SetAsString(codigo);
    ins.ParamByName("descripcion").SetAsString(aCodigo);
    ins.ExecSQL();
    qrymensaje_sistema.Open();
    if (qrymensaje_sistema.IsEmpty()) return aCodigo;
  }
  return qrymensaje_sistema.FieldByName("descripcion").AsString();
}

void TUniMainModule::buscar_parametros(const std::string& Modulo, const std::string& aCia) {
  static const std::pair<const char*, const char*> kTables[] = {
      {"INV", "parametros_inv"}, {"FAC", "parametros_fac"}, {"CXC", "parametros_cxc"},
      {"CNT", "parametros_con"}, {"CON", "parametros_con"}, {"CXP", "parametros_cxp"},
      {"BCO", "parametros_bco"}, {"NOM", "parametros_nom"}, {"ACF", "parametros_acf"},
      {"INM", "parametros_inm"}, {"CAJ", "parametro_caja"}};
  const char* table = nullptr;
  for (const auto& [code, name] : kTables)
    if (Modulo == code) table = name;
  qryUtility.Close();
  if (!table) throw db::DbError("Modulo de parametros desconocido: \"" + Modulo + "\"");
  qryUtility.SQL.Clear();
  qryUtility.SQL.Add("select * from ");
  qryUtility.SQL.Add(table);
  qryUtility.SQL.Add("where cia_codigo = :cia_codigo");
  qryUtility.ParamByName("cia_codigo").SetAsString(Company(aCia));
  qryUtility.Open();
}

}  // namespace balemo::core
