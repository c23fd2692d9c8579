// User-facing texts from mensaje_sistema and the per-module parameter rows.
#include "core/parametros.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/db/engineerror.h"
#include "platform/db/statements.h"

namespace balemo::core {

using namespace detail;

// Messages are keyed by their own default wording: the upper-cased text is the code, and the text
// as passed becomes the description when the row is first added. "token no existe" is stored under
// "TOKEN NO EXISTE", and an edited description is what users see from then on. Database errors
// other than a lost link still reach the caller.
std::string TUniMainModule::mensajesistema(const std::string& aCodigo) {
  // After a failed statement the transaction only accepts a rollback; the
  // message must still reach the user, in its default wording.
  if (dbConnection.TransactionFailed()) return aCodigo;
  // Upper-casing lets calls that differ only in case share one row.
  const std::string codigo = Upper(aCodigo);
  try {
    qrymensaje_sistema.Close();
    qrymensaje_sistema.ParamByName("codigo").SetAsString(codigo);
    qrymensaje_sistema.Open();
    if (qrymensaje_sistema.IsEmpty()) {
      // Two sessions may add the same new message at once: the second insert
      // finds the row and does nothing.
      db::Statements(dbConnection)
          .Exec(
              "insert into mensaje_sistema (codigo, descripcion) values (:codigo, :descripcion)"
              " on conflict (codigo) do nothing",
              {{"codigo", codigo}, {"descripcion", aCodigo}});
      // Read again rather than returning `aCodigo`, since the row may be another session's with a
      // different wording.
      qrymensaje_sistema.Open();
      if (qrymensaje_sistema.IsEmpty()) return aCodigo;
    }
    return qrymensaje_sistema.FieldByName("descripcion").AsString();
  } catch (const db::LinkLostError&) {
    // The server out of reach: a failure is still told, in the default wording.
    return aCodigo;
  }
}

// Leaves `q` open on the company's parameter row, or empty when the company has none, so callers
// must test `IsEmpty` before reading a column. The module code must match exactly, case included.
void OpenParametros(Query& q, const std::string& modulo, const std::string& cia) {
  // The table name comes from this list and never from the argument. CNT and CON are two codes for
  // the same table.
  static const std::pair<const char*, const char*> kTables[] = {
      {"INV", "parametros_inv"}, {"FAC", "parametros_fac"}, {"CXC", "parametros_cxc"},
      {"CNT", "parametros_con"}, {"CON", "parametros_con"}, {"CXP", "parametros_cxp"},
      {"BCO", "parametros_bco"}, {"NOM", "parametros_nom"}, {"ACF", "parametros_acf"},
      {"INM", "parametros_inm"}, {"CAJ", "parametro_caja"}};
  const char* table = nullptr;
  for (const auto& [code, name] : kTables)
    if (modulo == code) table = name;
  // Closed before the check, so an unknown module does not leave `q` on the row of an earlier one.
  q.Close();
  if (!table) throw db::DbError("Modulo de parametros desconocido: \"" + modulo + "\"");
  OpenSql(q, {"select * from", table, "where cia_codigo = :cia_codigo"}, {{"cia_codigo", cia}});
}

// The row stays in `qryUtility`, which many other methods reuse: read what is needed before
// calling, for instance, `b_ncf` or `getAlmacenDefault`.
void TUniMainModule::buscar_parametros(const std::string& Modulo, const std::string& aCia) {
  OpenParametros(qryUtility, Modulo, Company(aCia));
}

namespace {

// Reads the text columns of a parameter row into the struct's members of the same name.
template <class P>
P ReadRow(Query& q, const char* modulo, const std::string& cia,
          std::initializer_list<std::pair<const char*, std::string P::*>> texts) {
  // Without a row the struct is returned as constructed, with `found` false, so callers can tell
  // missing parameters from empty ones.
  P p;
  OpenParametros(q, modulo, cia);
  p.found = !q.IsEmpty();
  if (p.found)
    for (const auto& [column, member] : texts) p.*member = q.FieldByName(column).AsString();
  // `q` belongs to the caller and is still on the row, which lets the readers below fetch numeric
  // columns without a second query.
  return p;
}

}  // namespace

// Runs on a query of its own, so the session's shared `qryUtility` is not disturbed. A new text
// parameter needs a member and a pair in this list; the column must exist in the table, as it is
// looked up by name.
ParametrosInv LeerParametrosInv(db::Connection& conn, const std::string& cia) {
  using P = ParametrosInv;
  Query q(&conn);
  P p = ReadRow<P>(q, "INV", cia,
                   {{"par_costo_utilizado", &P::par_costo_utilizado},
                    {"par_formato_compra", &P::par_formato_compra},
                    {"par_secuencia_articulos", &P::par_secuencia_articulos},
                    {"par_puerto_salida_label", &P::par_puerto_salida_label},
                    {"referencia_articulo_usado", &P::referencia_articulo_usado},
                    {"par_tdo_entrada_fisico", &P::par_tdo_entrada_fisico},
                    {"par_tdo_salida_fisico", &P::par_tdo_salida_fisico},
                    {"par_tdo_ajuste_costos", &P::par_tdo_ajuste_costos},
                    {"par_tdo_ajuste_precios", &P::par_tdo_ajuste_precios},
                    {"par_tdo_orden_compra", &P::par_tdo_orden_compra},
                    {"tdo_compra", &P::tdo_compra},
                    {"tdo_devolucion_compra", &P::tdo_devolucion_compra},
                    {"tdo_incaute", &P::tdo_incaute},
                    {"tdo_entrega_voluntaria", &P::tdo_entrega_voluntaria},
                    {"tdo_entrada_transferencia", &P::tdo_entrada_transferencia},
                    {"tdo_salida_transferencia", &P::tdo_salida_transferencia}});
  // `ReadRow` handles only string members, so the number is converted here, and only when there is
  // a row to read.
  if (p.found) p.par_aproximacion = static_cast<int>(q.FieldByName("par_aproximacion").AsInteger());
  return p;
}

// All the columns read here are text, so the result of `ReadRow` is complete as it stands.
ParametrosFac LeerParametrosFac(db::Connection& conn, const std::string& cia) {
  using P = ParametrosFac;
  Query q(&conn);
  return ReadRow<P>(q, "FAC", cia,
                    {{"par_ind_tres_d", &P::par_ind_tres_d},
                     {"par_desglozar_unm", &P::par_desglozar_unm},
                     {"par_tdo_iniciales", &P::par_tdo_iniciales},
                     {"par_controlar_existencia_pos", &P::par_controlar_existencia_pos},
                     {"par_ind_backorder", &P::par_ind_backorder},
                     {"par_tdo_codigo", &P::par_tdo_codigo},
                     {"par_cpa_codigo", &P::par_cpa_codigo},
                     {"par_clt_codigo", &P::par_clt_codigo},
                     {"par_fpa_codigo", &P::par_fpa_codigo},
                     {"par_ven_codigo", &P::par_ven_codigo},
                     {"tdo_recibo_devolucion", &P::tdo_recibo_devolucion}});
}

// Text columns go through `ReadRow`; the two numeric ones follow from the same open row.
ParametrosCxc LeerParametrosCxc(db::Connection& conn, const std::string& cia) {
  using P = ParametrosCxc;
  Query q(&conn);
  P p = ReadRow<P>(q, "CXC", cia,
                   {{"par_cob_codigo", &P::par_cob_codigo},
                    {"tdo_nc", &P::tdo_nc},
                    {"tdo_nd", &P::tdo_nd},
                    {"par_cargos_auto", &P::par_cargos_auto},
                    {"cargo_acumulativo", &P::cargo_acumulativo},
                    {"cargo_base_ultimo_pago", &P::cargo_base_ultimo_pago}});
  // `par_cargos` keeps its fraction while `par_cargos_gracia` is read as a whole number. Without a
  // row both keep the values the struct was constructed with.
  if (p.found) {
    p.par_cargos = q.FieldByName("par_cargos").AsFloat();
    p.par_cargos_gracia = static_cast<int>(q.FieldByName("par_cargos_gracia").AsInteger());
  }
  return p;
}

// Reads only text, from the table that `OpenParametros` maps to CAJ, `parametro_caja`, whose name
// lacks the plural of the others.
ParametrosCaj LeerParametrosCaj(db::Connection& conn, const std::string& cia) {
  using P = ParametrosCaj;
  Query q(&conn);
  return ReadRow<P>(q, "CAJ", cia,
                    {{"tdo_codigo_desembolso", &P::tdo_codigo_desembolso},
                     {"tdo_codigo_otroingreso", &P::tdo_codigo_otroingreso},
                     {"fpa_codigo", &P::fpa_codigo}});
}

}  // namespace balemo::core
