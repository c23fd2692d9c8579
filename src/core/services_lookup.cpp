// Look-ups that forms call instead of writing their own queries. Each leaves
// its query on the row it found; callers read further columns from it at once.
// Values go into the SQL as parameters; table and column names handed in by
// callers must be plain identifiers.
#include <cmath>

#include "core/openitems.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/db/errors.h"
#include "platform/db/statements.h"
#include "platform/ui/session.h"

namespace balemo::core {

using namespace detail;

namespace {

// Used after a look-up has been opened: no row gives an empty string, so the callers need no test
// of their own.
std::string ColumnOrEmpty(Query& q, const char* name) {
  return q.IsEmpty() ? std::string() : q.FieldByName(name).AsString();
}

}  // namespace

std::string TUniMainModule::buscarSTR(const std::string& aTabla, const std::string& aCampo,
                                      const std::string& avalor, const std::string& aCampoResultado,
                                      const std::string& aResultado2,
                                      const std::vector<std::pair<std::string, std::string>>& aIguales) {
  // An empty edit ends the caller's handler quietly.
  if (IsBlank(avalor)) Abort();
  // Both names are checked before the query is touched, so a refused one leaves the previous
  // result open. The result columns need no check: they are read as fields and never enter the
  // SQL.
  CheckIdentifier(aTabla);
  CheckIdentifier(aCampo);
  qryUtility1.Close();
  qryUtility1.SQL.Clear();
  qryUtility1.SQL.Add("select * from " + aTabla + " where 1=1");
  // Units of measure are shared by all companies.
  if (Lower(aTabla) != "unidades_medidas") AndEquals(qryUtility1, "cia_codigo", gs_cia_codigo);
  // The parameter is called valor rather than after the column, so it cannot clash with the
  // cia_codigo one bound above when aCampo is that same column.
  qryUtility1.SQL.Add("and " + aCampo + " = :valor");
  // Each extra condition gets a numbered parameter: two pairs give :igual0 and :igual1, even when
  // both name the same column. The second loop must number them the same way.
  for (size_t i = 0; i < aIguales.size(); ++i)
    qryUtility1.SQL.Add("and " + CheckIdentifier(aIguales[i].first) + " = :igual" + std::to_string(i));
  qryUtility1.ParamByName("valor").SetAsString(avalor);
  for (size_t i = 0; i < aIguales.size(); ++i)
    qryUtility1.ParamByName("igual" + std::to_string(i)).SetAsString(aIguales[i].second);
  qryUtility1.Open();
  if (qryUtility1.IsEmpty()) return "";
  std::string result = qryUtility1.FieldByName(aCampoResultado).AsString();
  // The second column is joined with one blank: "Caja" and "12" give "Caja 12". When several rows
  // match, only the first is read.
  if (!IsBlank(aResultado2)) result += " " + qryUtility1.FieldByName(aResultado2).AsString();
  return result;
}

// Reopens a query whose SQL is already written and has a :cia_codigo parameter; only the values
// change here.
void TUniMainModule::Openquery(Query& aQry, const std::string& aLocalidad, const std::string& aCompania) {
  aQry.Close();
  aQry.ParamByName("cia_codigo").SetAsString(Company(aCompania));
  // A blank branch leaves the parameter untouched, so queries without :loc_codigo can be opened
  // here too.
  if (!IsBlank(aLocalidad)) aQry.ParamByName("loc_codigo").SetAsString(aLocalidad);
  // The query is recognised by its address, because only this one also depends on the session's
  // current line.
  if (&aQry == &qrysublineas) aQry.ParamByName("lin_codigo").SetAsString(gs_lin_codigo);
  aQry.Open();
}

void TUniMainModule::OpenTiposDocumentos(const DocTypes& tipos) {
  // The clause brings its SQL text together with the values for its parameters. Both halves must
  // be used: the text is added below and the values are bound before opening.
  const DocTypesClause clause = WhereDocTypes(tipos, gs_cia_codigo);
  qryTiposDocumentos.Close();
  qryTiposDocumentos.SQL.Clear();
  // The added descripcion column shows the code after the name, as in "Factura (FT)".
  qryTiposDocumentos.SQL.Add(
      "select *,concat(tdo_descripcion,' (',tdo_codigo,')') descripcion from tipos_documentos");
  qryTiposDocumentos.SQL.Add("where cia_codigo = :cia_codigo");
  // Only active types: a list must not offer a type that was switched off.
  qryTiposDocumentos.SQL.Add("and tdo_estado = 'A'");
  qryTiposDocumentos.SQL.Add(clause.sql);
  qryTiposDocumentos.SQL.Add("order by tdo_descripcion");
  qryTiposDocumentos.ParamByName("cia_codigo").SetAsString(gs_cia_codigo);
  for (const auto& [name, value] : clause.params) qryTiposDocumentos.ParamByName(name).SetAsString(value);
  qryTiposDocumentos.Open();
}

std::string TUniMainModule::b_articulo(const std::string& aCodigo) {
  // An article is found by company, session type and code together, so the same code gives another
  // result when gs_tpi_codigo changes.
  Reopen(qryArticulo,
         {{"cia_codigo", gs_cia_codigo}, {"tpi_codigo", gs_tpi_codigo}, {"art_codigo", aCodigo}});
  return ColumnOrEmpty(qryArticulo, "art_descripcion");
}

std::string TUniMainModule::b_cliente(const std::string& codigo) {
  Reopen(qrycliente, {{"cia_codigo", gs_cia_codigo}, {"clt_codigo", codigo}});
  // A customer who is found gives at least the blank between the two names, so an empty result
  // means not found.
  if (qrycliente.IsEmpty()) return "";
  return Trim(qrycliente.FieldByName("clt_nombres").AsString()) + " " +
         Trim(qrycliente.FieldByName("clt_apellidos").AsString());
}

std::string TUniMainModule::b_condicionpago(const std::string& codigo, const std::string& aCia) {
  Reopen(qryCondiciones_pago, {{"cia_codigo", Company(aCia)}, {"cpa_codigo", codigo}});
  return ColumnOrEmpty(qryCondiciones_pago, "cpa_descripcion");
}

std::string TUniMainModule::b_Documento_s(const std::string& codigo, const std::string& aCia) {
  Reopen(qrytipos_documentos, {{"cia_codigo", Company(aCia)}, {"tdo_codigo", codigo}});
  return ColumnOrEmpty(qrytipos_documentos, "tdo_descripcion");
}

std::string TUniMainModule::b_localidad(const std::string& codigo, bool aStop) {
  Reopen(qrylocalidad, {{"cia_codigo", gs_cia_codigo}, {"loc_codigo", codigo}});
  // Written on every call, so a flag left by an earlier look-up is cleared. It is raised only when
  // the caller asked for it and the branch does not exist.
  gbStop = aStop && qrylocalidad.IsEmpty();
  return ColumnOrEmpty(qrylocalidad, "loc_descripcion");
}

std::string TUniMainModule::bCuentaContable(const std::string& aCuenta) {
  Reopen(qryCuenta, {{"cia_codigo", gs_cia_codigo}, {"cat_codigo", aCuenta}});
  return ColumnOrEmpty(qryCuenta, "cat_descripcion");
}

std::string TUniMainModule::getDivision(const std::string& aCodigo) {
  OpenSql(adoqryutility,
          {"select * from divisiones", "where cia_codigo = :cia_codigo", "and div_codigo = :div_codigo"},
          {{"cia_codigo", gs_cia_codigo}, {"div_codigo", aCodigo}});
  // A missing division gives this sentence instead of an empty string, so callers cannot test the
  // result for emptiness.
  return adoqryutility.IsEmpty() ? "DIVISION NO EXISTE!!!"
                                 : adoqryutility.FieldByName("descripcion").AsString();
}

std::string TUniMainModule::b_codigo_diario(const std::string& codigo, bool /*aStop*/) {
  Reopen(qrycodigodiario, {{"cia_codigo", gs_cia_codigo}, {"cdi_codigo", codigo}});
  return Trim(ColumnOrEmpty(qrycodigodiario, "cdi_descripcion"));
}

// Tries the direct pair, then the opposite one, and falls back to 1. Both searches share
// qryUtility, which stays on the last one made.
double TUniMainModule::b_moneda_tasa(const std::string& mon_codigo, const std::string& mon_codigo_base,
                                     const std::string& mon_fecha) {
  // A blank date means today; other text that is not a date throws a ConversionError before any
  // query runs.
  const DateTime fecha = IsBlank(mon_fecha) ? DateTime::Now().DatePart() : FechaOrThrow(mon_fecha);
  // The latest rate on or before the date: rows come oldest first and the
  // query is left on the last one.
  auto tasa = [&](const std::string& desde, const std::string& hacia) {
    OpenSql(qryUtility,
            {"select * from monedas_conversion",
             "where mon_codigo = :mon_codigo and mon_codigo_base = :mon_codigo_base and fecha <= :mon_fecha",
             "order by mon_codigo,mon_codigo_base,fecha"},
            {{"mon_codigo", desde}, {"mon_codigo_base", hacia}, {"mon_fecha", fecha.DatePart()}});
    // An empty optional means no rate is recorded, which is different from a recorded rate of
    // zero.
    if (qryUtility.IsEmpty()) return std::optional<double>();
    qryUtility.Last();
    return std::optional<double>(qryUtility.FieldByName("mon_tasa").AsFloat());
  };
  // The test is for a row, not for its value: a direct rate of 0 is returned as 0 and the opposite
  // pair is not tried.
  if (auto directa = tasa(mon_codigo, mon_codigo_base)) return *directa;
  // Only the opposite pair is recorded: its rate inverted.
  if (auto inversa = tasa(mon_codigo_base, mon_codigo)) return *inversa != 0 ? 1.0 / *inversa : 0.0;
  // With neither pair recorded up to that date, amounts convert one to one.
  return 1;
}

bool TUniMainModule::GetRNCDGII(const std::string& aRnc) {
  // Only hyphens are dropped: "1-31-24567-8" is looked up as "131245678". Blanks and other
  // characters stay.
  std::string rnc;
  for (char c : aRnc)
    if (c != '-') rnc.push_back(c);
  // An empty database name marks a link not yet set up, so the settings are read on the first
  // look-up only and a later change in the [DGII] section is not picked up here.
  if (!DBConnectionDGII.Connected() && DBConnectionDGII.Database.empty()) {
    // The taxpayer register copy lives beside the company database: same
    // engine and server; its name and login come from the [DGII] section.
    // Set once; the look-up below opens the link when it is closed.
    DBConnectionDGII.SetProviderName(dbConnection.ProviderName());
    DBConnectionDGII.Server = dbConnection.Server;
    DBConnectionDGII.Port = dbConnection.Port;
    std::string database = util::IniPath(config_.ReadString("DGII", "Database"));
    // Without a configured name, the database is taken from the company's own by way of
    // SiblingDatabase.
    if (database.empty()) database = dbConnection.SiblingDatabase("dgii");
    DBConnectionDGII.Database = database;
    DBConnectionDGII.Username = config_.ReadString("DGII", "Username");
    DBConnectionDGII.Password = config_.ReadString("DGII", "Password");
    // Without a login of its own the register is read with the company's,
    // as "balemo create-company" makes it on the same server.
    if (DBConnectionDGII.Username.empty()) {
      // User name and password are replaced together, so a password configured without a user name
      // is not used.
      DBConnectionDGII.Username = dbConnection.Username;
      DBConnectionDGII.Password = dbConnection.Password;
    }
  }
  try {
    // Only the digits and other characters kept above are bound; the query's SQL is already in
    // place.
    Reopen(qryrncdgii, {{"identificacion", rnc}});
  } catch (const db::DbError&) {
    // A register that is missing, unreachable or without its table: the
    // user is told in a sentence, not with the engine's words.
    qryrncdgii.Close();
    DBConnectionDGII.Disconnect();
    ui::Refuse("No se pudo consultar el registro de contribuyentes de la DGII; intente más tarde o avise al "
               "administrador.");
  }
  // The register is read now and then: the rows are in the query, and the
  // session holds no link to it between look-ups.
  DBConnectionDGII.Disconnect();
  // The answer comes from rows that stay in the query after the link is closed, and
  // WarnTaxpayerStatus reads the same rows.
  return !qryrncdgii.IsEmpty();
}

void TUniMainModule::WarnTaxpayerStatus() {
  // Relies on the row left by GetRNCDGII. It stays quiet when that look-up failed or found
  // nothing, and when the register has no estado column.
  if (!qryrncdgii.Active() || qryrncdgii.IsEmpty() || !qryrncdgii.FindField("estado")) return;
  const std::string estado = Trim(qryrncdgii.FieldByName("estado").AsString());
  // The comparison is exact after trimming, so any other wording, even in other letter case,
  // brings up the message. It only informs: nothing is returned to the caller.
  if (estado.empty() || estado == "ACTIVO") return;
  ui::ShowMessage("El contribuyente " + qryrncdgii.FieldByName("identificacion").AsString() + " (" +
                  qryrncdgii.FieldByName("descripcion").AsString() + ") figura en la DGII como " + estado +
                  "; verifique antes de continuar.");
}

void TUniMainModule::GetDatosExternos(const std::string& aCia, const std::string& aLoc) {
  // Fills three session fields from one branch row. The coalesce calls turn nulls into empty text,
  // so a missing code and a missing branch are handled alike below.
  OpenSql(qryUtility1,
          {"select cia_codigo,loc_codigo,coalesce(cia_codigo_externa,'') cia_codigo_externa,",
           "coalesce(loc_codigo_externa,'') loc_codigo_externa,coalesce(clt_codigo_externo,'') "
           "clt_codigo_externo",
           "from localidades where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo"},
          {{"cia_codigo", aCia}, {"loc_codigo", aLoc}});
  gsCiaExterna = ColumnOrEmpty(qryUtility1, "cia_codigo_externa");
  gsLocExterna = ColumnOrEmpty(qryUtility1, "loc_codigo_externa");
  gsCltExterno = ColumnOrEmpty(qryUtility1, "clt_codigo_externo");
  // The fallback is the session's own company and branch, not aCia and aLoc. The external customer
  // has none and may stay empty.
  if (IsBlank(gsCiaExterna)) gsCiaExterna = gs_cia_codigo;
  if (IsBlank(gsLocExterna)) gsLocExterna = gs_loc_codigo;
}

// Averages only the documents with more than zero days: 10, 0 and 20 give 30 / 2 = 15, as the zero
// is left out of both the sum and the count.
int TUniMainModule::getDiasPromedioPago(const std::string& aCliente) {
  OpenSql(adoqryutility,
          {"select sum(coalesce(c.cxc_dia_atrazo_pago,0)) total_dias,count(c.cxc_codigo) cantidad_pagos",
           "from transacciones_cxc c inner join tipos_documentos t",
           "on t.cia_codigo = c.cia_codigo and t.tdo_codigo = c.tdo_codigo",
           "where c.cia_codigo = :cia_codigo and c.clt_codigo = :clt_codigo and c.cxc_estado = 'A'",
           "and coalesce(c.cxc_dia_atrazo_pago,0) > 0 and t.tdo_tipo = 'FT' and t.tdo_debito_credito = 'D'"},
          {{"cia_codigo", gs_cia_codigo}, {"clt_codigo", aCliente}});
  // An aggregate without grouping gives one row even when nothing matches, so the count can be
  // read without testing for emptiness. Zero is returned before the division.
  const int64_t cantidad = adoqryutility.FieldByName("cantidad_pagos").AsInteger();
  if (cantidad <= 0) return 0;
  // Halves round away from zero: 45.5 days count as 46.
  return static_cast<int>(
      std::round(adoqryutility.FieldByName("total_dias").AsFloat() / static_cast<double>(cantidad)));
}

std::string TUniMainModule::getClaseCliente(const std::string& aCliente) {
  // The average must be taken before the next statement, because both run on adoqryutility and the
  // second replaces the first one's result.
  const int dias = getDiasPromedioPago(aCliente);
  // Both ends of a range are included, and when ranges overlap the one that starts lowest wins.
  // The parameter :dias appears twice but is bound once.
  OpenSql(adoqryutility,
          {"select * from clasificacion_cliente",
           "where cia_codigo = :cia_codigo and ccl_desde_dia <= :dias and ccl_hasta_dia >= :dias",
           "and ccl_ind_default <> 'S'", "order by ccl_desde_dia"},
          {{"cia_codigo", gs_cia_codigo}, {"dias", dias}});
  const std::string clase = ColumnOrEmpty(adoqryutility, "ccl_codigo");
  // The look-up also stores its result on the customer. When no range fits, the class already
  // stored is left as it is and an empty string is returned.
  if (!IsBlank(clase) && !IsBlank(aCliente)) {
    db::Statements(dbConnection)
        .Exec(
            "update clientes set ccl_codigo = :ccl_codigo where cia_codigo = :cia_codigo and clt_codigo = "
            ":clt_codigo",
            {{"ccl_codigo", clase}, {"cia_codigo", gs_cia_codigo}, {"clt_codigo", aCliente}});
  }
  return clase;
}

double TUniMainModule::getBalanceCliente(const std::string& aCliente, const std::string& aCompania,
                                         const std::string& aLocalidad, const std::string& aTipo,
                                         const std::string& aNumero, const std::string& aPagare) {
  Query& q = qryBalanceCliente;
  q.Close();
  q.SQL.Clear();
  q.SQL.Add("select sum(cxc_balance) cxc_balance from vwtransacciones_cxc");
  // Each item must exceed 0.99 by itself before it is added: balances of 100 and 0.50 give 100.
  q.SQL.Add("where " + DeudaCliente() + " and cxc_balance > 0.99");
  AndEquals(q, "clt_codigo", aCliente);
  AndEquals(q, "cia_codigo", Company(aCompania));
  // Branch, type, number and instalment narrow the sum only when given; leaving them all blank
  // gives the customer's whole balance in the company.
  AndEqualsGiven(q, "loc_codigo", aLocalidad);
  AndEqualsGiven(q, "tdo_codigo", aTipo);
  // The number is bound as an integer, and text that is not one throws before the query is opened.
  if (!IsBlank(aNumero)) AndEquals(q, "cxc_codigo", IntegerOrThrow(aNumero));
  AndEqualsGiven(q, "pag_codigo", aPagare);
  q.Open();
  return q.IsEmpty() ? 0 : q.FieldByName("cxc_balance").AsFloat();
}

double TUniMainModule::getBalanceCXP(const std::string& aSuplidor, const std::string& aLocalidad,
                                     const std::string& aTipo, const std::string& aNumero,
                                     const std::string& aPagare) {
  Query& q = qryBalancecxp;
  q.Close();
  q.SQL.Clear();
  // The coalesce gives 0 when nothing matches, so the single row can be read directly at the end.
  q.SQL.Add("select coalesce(sum(cxp_balance),0) cxp_balance from transacciones_cxp where 1=1");
  AndEquals(q, "cia_codigo", gs_cia_codigo);
  // Unlike in getBalanceCliente, branch, type and number are required here: a blank number throws,
  // and a blank branch or type is compared as it is.
  AndEquals(q, "loc_codigo", aLocalidad);
  AndEquals(q, "tdo_codigo", aTipo);
  AndEquals(q, "cxp_codigo", IntegerOrThrow(aNumero));
  AndEqualsGiven(q, "pag_codigo", aPagare);
  AndEqualsGiven(q, "sup_codigo", aSuplidor);
  q.Open();
  return q.FieldByName("cxp_balance").AsFloat();
}

bool TUniMainModule::FTSupExiste(const std::string& aSup, const std::string& /*aTdo*/,
                                 const std::string& aFactura, int aNumero, const std::string& aNCF) {
  const bool porFactura = !IsBlank(aFactura), porNcf = !IsBlank(aNCF);
  // With neither reference nor receipt number there is nothing to compare, and the condition below
  // would be left with empty parentheses.
  if (!porFactura && !porNcf) return false;
  // A blank reference matches on the fiscal receipt number alone (and the
  // reverse): an empty value must never match other empty values.
  auto condicion = [&](const std::string& refCol, const std::string& ncfCol) {
    // With both given this yields "and (tri_referencia = :referencia or tri_ncf = :ncf)". The
    // parentheses are needed because "and" binds tighter than "or"; without them the second half
    // would ignore company and supplier.
    std::string c = "and (";
    if (porFactura) c += refCol + " = :referencia";
    if (porFactura && porNcf) c += " or ";
    if (porNcf) c += ncfCol + " = :ncf";
    return c + ")";
  };
  auto buscar = [&](const char* vista, const char* numeroCol, const char* refCol, const char* ncfCol,
                    const char* estadoCol, bool compras) {
    qryUtility.Close();
    qryUtility.SQL.Clear();
    // The number column gets the common name numerotrs, so the row found can be read the same way
    // whichever view it came from.
    qryUtility.SQL.Add(std::string("select *,") + numeroCol + " numerotrs from " + vista + " where 1=1");
    AndEquals(qryUtility, "cia_codigo", gs_cia_codigo);
    AndEquals(qryUtility, "sup_codigo", aSup);
    qryUtility.SQL.Add(condicion(refCol, ncfCol));
    if (compras) qryUtility.SQL.Add("and tdo_tipo = 'CO'");
    // A positive number leaves that document out, so one being edited does not match itself. Zero
    // or less leaves out none.
    if (aNumero > 0) {
      qryUtility.SQL.Add(std::string("and ") + numeroCol + " <> :numero");
      qryUtility.ParamByName("numero").SetAsInteger(aNumero);
    }
    qryUtility.SQL.Add(std::string("and ") + estadoCol + " <> 'R'");
    // These parameters exist in the text only when condicion wrote them, so the same two flags
    // decide the binding.
    if (porFactura) qryUtility.ParamByName("referencia").SetAsString(aFactura);
    if (porNcf) qryUtility.ParamByName("ncf").SetAsString(aNCF);
    qryUtility.Open();
    return !qryUtility.IsEmpty();
  };
  // Purchases are searched first, and the payables view only when they give nothing. On true,
  // qryUtility stays on the matching document.
  if (buscar("vwtransacciones_inv", "tri_codigo", "tri_referencia", "tri_ncf", "tri_estado", true))
    return true;
  return buscar("vwfacturas_cxp", "fcp_codigo", "fcp_referencia", "fcp_ncf", "fcp_estado", false);
}

}  // namespace balemo::core
