// Fiscal receipt numbers (NCF): the 11-character code of the receipt type
// followed by an 8-digit sequence, taken from the counter that the company's
// numbering scheme selects (per company or location, per document type or
// class). Runs inside the caller's save transaction, so a failed save gives
// the number back.
#include <string>

#include "core/services_internal.h"
#include "core/uunimainmodule.h"

namespace balemo::core {

using namespace detail;

namespace {

// One row of the table that decides which counter numbers a receipt. `byLocation` and `byType`
// must match the real key columns of `table`: `ncf` builds the where clause and binds the
// parameters from these two flags for both the read and the update.
struct CounterTable {
  const char* table;
  const char* stateColumn;  // nullptr: the row's state is left alone
  bool byLocation;
  bool byType;  // keyed by tdo_codigo, else by the class cld_codigo
};

// A document type's own counter must not touch tdo_estado: an inactive type
// vanishes from every document-type list of the system.
const CounterTable kCounters[2][2] = {
    // per company: by class, by type
    {{"clases_documentos", "cld_estado", false, false}, {"tipos_documentos", nullptr, false, true}},
    // per location: by class, by type
    {{"clases_documentos_localidad", "cdl_estado", true, false},
     {"secuencia_documentos_loc", "sdl_estado", true, true}},
};

constexpr long long kMaxSequence = 99999999;  // eight digits

}  // namespace

// Looks the receipt type up for the session's company and leaves `qryUtility` open on its row,
// which `ncf` and `ncfexiste` rely on to read the credit indicator. A nonzero `flag` returns the
// description, zero returns the code itself. A blank code returns early, so neither `qryUtility`
// nor `gbContinuar` changes.
std::string TUniMainModule::b_ncf(const std::string& ncf_codigo, int flag) {
  if (IsBlank(ncf_codigo)) return "";
  SetSql(qryUtility, {"select *", "from comprobantes_fiscales", "where cia_codigo = :cia_codigo",
                      "and ncf_codigo = :ncf_codigo"});
  qryUtility.ParamByName("cia_codigo").SetAsString(gs_cia_codigo);
  qryUtility.ParamByName("ncf_codigo").SetAsString(ncf_codigo);
  qryUtility.Open();
  gbContinuar = !qryUtility.IsEmpty();
  if (flag != 0) return qryUtility.IsEmpty() ? "" : qryUtility.FieldByName("ncf_descripcion").AsString();
  return ncf_codigo;
}

// Picks a counter from the company, location and document type settings, advances it and returns
// code plus sequence. An empty result means that the location or document type takes no fiscal
// number, and then no counter has moved. Otherwise each call uses up a number, even if the caller
// drops it, until the transaction is rolled back.
std::string TUniMainModule::ncf(const std::string& loc_codigo, const std::string& tdo_codigo,
                                const std::string& ncf_codigo, const std::string& modulo,
                                const std::string& ncf_afectado, const std::string& aClase) {
  // The credit indicator comes from the affected receipt's type when one is given.
  const std::string tipoCredito = IsBlank(ncf_afectado) ? ncf_codigo : ncf_afectado;
  b_ncf(tipoCredito, 0);
  // The blank test comes first because `b_ncf` does not run its query for a blank code, and
  // `qryUtility` would still hold some earlier result.
  const bool credito = !IsBlank(tipoCredito) && !qryUtility.IsEmpty() &&
                       qryUtility.FieldByName("ncf_ind_credito_fiscal").AsString() == "S";
  // `b_ncf` clears this flag when the receipt type is not found; here that only means "no credit",
  // so the flag starts afresh.
  gbContinuar = true;
  const bool banco = modulo == "BCO";

  // For module BCO the document type is left out of the join, so the `tdo_` columns do not exist
  // in the result.
  if (banco) {
    SetSql(qryncf, {"select cia.cia_ncf_tiposecuencia, cia.cia_ncf_cialoc,",
                    "       loc.loc_ind_ncf, loc.loc_tipo_impresion", "  from companias cia, localidades loc",
                    " where cia.cia_codigo = :cia_codigo", "   and loc.cia_codigo = cia.cia_codigo",
                    "   and loc.loc_codigo = :loc_codigo"});
  } else {
    SetSql(qryncf, {"select cia.cia_ncf_tiposecuencia, cia.cia_ncf_cialoc,",
                    "       loc.loc_ind_ncf, loc.loc_tipo_impresion,", "       tdo.tdo_tipo, tdo.tdo_ind_ncf",
                    "  from companias cia, localidades loc, tipos_documentos tdo",
                    " where cia.cia_codigo = :cia_codigo", "   and loc.cia_codigo = cia.cia_codigo",
                    "   and loc.loc_codigo = :loc_codigo", "   and tdo.cia_codigo = cia.cia_codigo",
                    "   and tdo.tdo_codigo = :tdo_codigo"});
    qryncf.ParamByName("tdo_codigo").SetAsString(tdo_codigo);
  }
  qryncf.ParamByName("cia_codigo").SetAsString(gs_cia_codigo);
  qryncf.ParamByName("loc_codigo").SetAsString(loc_codigo);
  qryncf.Open();
  // Gives an empty string for a missing row or column, so the tests below need no special case for
  // bank transactions.
  auto col = [&](const char* name) {
    return qryncf.IsEmpty() || !qryncf.FindField(name) ? std::string() : qryncf.FieldByName(name).AsString();
  };

  std::string clase = banco ? "GM" : (IsBlank(aClase) ? col("tdo_tipo") : aClase);
  // Class DV has no counter of its own here: it draws from the one of class NC.
  if (Upper(Trim(clase)) == "DV") clase = "NC";
  if (IsBlank(clase)) gbContinuar = false;

  if (col("loc_ind_ncf") == "N" || (!banco && col("tdo_ind_ncf") == "N")) return "";

  // Two yes/no choices index `kCounters`. For example, `cia_ncf_cialoc` "L" with
  // `cia_ncf_tiposecuencia` "D" gives `kCounters[1][1]`, the table `secuencia_documentos_loc`
  // keyed by location and document type. Bank transactions always count by class.
  bool porLocalidad = Upper(Trim(col("cia_ncf_cialoc"))) == "L";
  // An ADM location counts on its own even where the company does not number by location, except
  // for tax-credit receipts, which stay on the company's counter.
  if (!banco && !porLocalidad && Upper(Trim(col("loc_tipo_impresion"))) == "ADM" && !credito && gbContinuar)
    porLocalidad = true;
  const bool porTipo = !banco && Upper(Trim(col("cia_ncf_tiposecuencia"))) == "D";
  const CounterTable& ct = kCounters[porLocalidad][porTipo];

  // Shared by the select and the update so that both address the same row. `loc_codigo` is bound
  // only when `locLine` put it in the text.
  auto bindKey = [&](Query& q) {
    q.ParamByName("cia_codigo").SetAsString(gs_cia_codigo);
    if (ct.byLocation) q.ParamByName("loc_codigo").SetAsString(loc_codigo);
    q.ParamByName("clave").SetAsString(ct.byType ? tdo_codigo : clase);
    q.ParamByName("ncf_codigo").SetAsString(ncf_codigo);
  };
  const std::string locLine = ct.byLocation ? "   and loc_codigo = :loc_codigo" : "";
  const std::string claveLine = ct.byType ? "   and tdo_codigo = :clave" : "   and cld_codigo = :clave";

  // Read the counter and write the next value back only if nobody advanced it
  // meanwhile; a session that lost the race reads again.
  std::string secuencia;
  for (int attempt = 0;; ++attempt) {
    SetSql(qryUtility, {"select *", std::string("  from ") + ct.table, " where cia_codigo = :cia_codigo",
                        locLine, claveLine, "   and ncf_codigo = :ncf_codigo"});
    bindKey(qryUtility);
    qryUtility.Open();
    if (qryUtility.IsEmpty()) {
      gbContinuar = false;
      throw db::DbError("No existe secuencia de comprobante fiscal " + ncf_codigo + " en " + ct.table +
                        " para " + (ct.byType ? "el tipo de documento " + tdo_codigo : "la clase " + clase) +
                        (ct.byLocation ? " de la localidad " + loc_codigo : ""));
    }
    // The text is kept exactly as stored, because the update below compares against it. A blank
    // counter counts as 0, so the first number is 00000001.
    const std::string anterior = qryUtility.FieldByName("ncf_secuencia").AsString();
    long long actual = 0;
    if (!IsBlank(anterior)) {
      auto v = ParseInteger(anterior);
      if (!v) throw db::ConversionError("Secuencia de comprobante fiscal no numerica: '" + anterior + "'");
      actual = *v;
    }
    // 99999998 still yields 99999999; from 99999999 on the call fails before anything is written,
    // since a ninth digit would break the fixed length.
    if (actual + 1 > kMaxSequence)
      throw db::DbError("La secuencia de comprobantes fiscales " + ncf_codigo +
                        " esta agotada: el siguiente numero pasaria de 8 digitos");
    secuencia = justificar('0', std::to_string(actual + 1), 1, 8);

    Query& upd = qryNcfAvance_;
    // The last condition makes this a compare-and-set: if the counter read 00000041 and another
    // session has since stored 00000042, no row matches and the loop reads again. A null never
    // equals a parameter, hence the `coalesce` for a blank counter.
    SetSql(upd, {std::string("update ") + ct.table,
                 std::string("   set ncf_secuencia = :secuencia") +
                     (ct.stateColumn ? std::string(",") + ct.stateColumn + " = 'I'" : ""),
                 " where cia_codigo = :cia_codigo", locLine, claveLine, "   and ncf_codigo = :ncf_codigo",
                 IsBlank(anterior) ? "   and coalesce(ncf_secuencia, '') = :anterior"
                                   : "   and ncf_secuencia = :anterior"});
    bindKey(upd);
    upd.ParamByName("secuencia").SetAsString(secuencia);
    upd.ParamByName("anterior").SetAsString(IsBlank(anterior) ? "" : anterior);
    if (upd.ExecSQL() > 0) break;
    if (attempt > 1000)
      throw db::DbError("No se pudo tomar la secuencia de comprobante fiscal " + ncf_codigo);
  }

  // Copies the new sequence to the receipt type's own row, which has no location, class or
  // document type in its key. It therefore shows the last number taken from whichever counter, and
  // is not read back to compute the next one.
  Query& copia = qryNcfCopia_;
  SetSql(copia, {"update comprobantes_fiscales", "   set ncf_secuencia = :secuencia, ncf_estado = 'I'",
                 " where cia_codigo = :cia_codigo", "   and ncf_codigo = :ncf_codigo"});
  copia.ParamByName("secuencia").SetAsString(secuencia);
  copia.ParamByName("cia_codigo").SetAsString(gs_cia_codigo);
  copia.ParamByName("ncf_codigo").SetAsString(ncf_codigo);
  copia.ExecSQL();

  return ncf_codigo + secuencia;
}

// Draws numbers until one is not yet in `aCampo` of `aTabla`. If the counter gives 00000041 and
// that receipt is already stored, the next pass tries 00000042; the skipped number stays used. The
// loop also ends when `ncf` returns nothing or throws, as it does for an exhausted counter.
std::string TUniMainModule::ncfexiste(const std::string& aTabla, const std::string& aCampo,
                                      const std::string& aLoc, const std::string& aTdo,
                                      const std::string& aTiponcf, const std::string& aClase) {
  // Both names are joined into the SQL text, where parameters cannot stand, so they are checked
  // before any number is taken.
  CheckIdentifier(aTabla);
  CheckIdentifier(aCampo);
  std::string numero;
  for (;;) {
    // The credit indicator has to be read before `ncf` runs, because `ncf` reuses `qryUtility` for
    // the counter.
    b_ncf(aTiponcf, 0);
    const bool credito =
        !qryUtility.IsEmpty() && Lower(qryUtility.FieldByName("ncf_ind_credito_fiscal").AsString()) == "s";
    numero = ncf(aLoc, aTdo, aTiponcf, "", "", aClase);
    if (IsBlank(numero)) break;
    // A tax-credit number, or any number of a fiscal location, is unique among
    // all printing locations of the company; otherwise within the location.
    adoqryutility.Close();
    adoqryutility.SQL.Clear();
    adoqryutility.SQL.Add("select " + aCampo + " from " + aTabla);
    adoqryutility.SQL.Add("where cia_codigo = :cia_codigo");
    adoqryutility.SQL.Add("and " + aCampo + " = :numero");
    // The wide search covers only locations whose `loc_tipo_impresion` is NOFISCAL or FISCAL, so a
    // match in an ADM location does not count there. The parameter `loc_codigo` exists only in the
    // other branch and is bound there.
    if (credito || gbLocalidadFiscal) {
      adoqryutility.SQL.Add("and loc_codigo in (select loc_codigo from localidades");
      adoqryutility.SQL.Add("where cia_codigo = " + aTabla + ".cia_codigo");
      adoqryutility.SQL.Add("and loc_tipo_impresion in ('NOFISCAL','FISCAL'))");
    } else {
      adoqryutility.SQL.Add("and loc_codigo = :loc_codigo");
      adoqryutility.ParamByName("loc_codigo").SetAsString(aLoc);
    }
    adoqryutility.ParamByName("cia_codigo").SetAsString(gs_cia_codigo);
    adoqryutility.ParamByName("numero").SetAsString(numero);
    adoqryutility.Open();
    if (adoqryutility.IsEmpty()) break;
  }
  return numero;
}

}  // namespace balemo::core
