/*
 * Saves an inventory document with its header, lines and accounting split, and loads one back into
 * a draft. Save validates the draft and reads the type's settings first, then does its writing
 * inside SaveInTransaction, so a refusal or failure in any step ends before the commit. The header
 * goes first because on an existing document it claims the row by version; lines follow, and the
 * split comes last because it is summed from the stored lines. The saver keeps the location and
 * type settings in members that the write steps read, so those must be set before the steps run.
 */
#include "inventory/documents/documentsave.h"

#include <algorithm>
#include <exception>
#include <map>

#include "core/keyedrows.h"
#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/db/statements.h"
#include "platform/db/transaction.h"
#include "platform/ui/failure.h"
#include "platform/ui/session.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

using db::Query;
using db::Value;
using util::IsBlank;

// The key takes its location from loc_, which Save sets before any write. Building a key earlier
// in the save would address the wrong location.
core::DocKey DocumentSaver::Key(const std::string& tdo, int64_t numero) const {
  return {m_.gs_cia_codigo, loc_, tdo, numero};
}

// A line counts only when its descripcion is not blank. WriteLines skips lines by the same test,
// so the two must stay in step; otherwise a document could pass this check and store no line.
bool HasLines(const DocumentDraft& d) {
  return std::any_of(d.lines.begin(), d.lines.end(),
                     [](const DocumentLine& l) { return !IsBlank(l.descripcion); });
}

// Each line is rounded to cents on its own, and the document's net is the sum of those rounded
// amounts. The header therefore agrees with the dti_costo_neto values stored line by line.
double DocumentLine::CostoNeto() const { return RoundCents(CostoTotal()); }

// The gross adds the unrounded line totals, so it can differ from the net. Two lines totalling
// 1.004 each give a gross of 2.008, but a net of 1.00 + 1.00 = 2.00.
double DocumentDraft::CostoBruto() const {
  double s = 0;
  for (const auto& l : lines) s += l.CostoTotal();
  return s;
}

double DocumentDraft::CostoNeto() const {
  double s = 0;
  for (const auto& l : lines) s += l.CostoNeto();
  // The terms are already in cents; rounding again removes the residue that adding binary
  // fractions can leave.
  return RoundCents(s);
}

namespace {

// Strips only spaces and tabs at both ends. Once a first kept character is found, the search for
// the last one must succeed too, so the length cannot underflow.
std::string Trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

using Assignments = std::vector<std::pair<std::string, std::string>>;

// The common columns less those the member writes itself, then the member's.
Assignments WithMembers(const Assignments& common, const ColumnValues& members) {
  // A column may appear once in an insert or update list, so the common entry is dropped before
  // the member's is appended. If a member supplies tri_total_itbis, the literal 0 disappears and
  // the list ends with tri_total_itbis = :tri_total_itbis, for which the caller must bind a value.
  Assignments out;
  for (const auto& c : common)
    if (std::none_of(members.begin(), members.end(), [&](const auto& m) { return m.first == c.first; }))
      out.push_back(c);
  for (const auto& m : members) out.emplace_back(m.first, ":" + m.first);
  return out;
}

// The number of the column `name` (lower case) of q's result; -1 when it has none.
int Field(const Query& q, const std::string& name) {
  for (int i = 0; i < q.FieldCount(); ++i)
    if (util::Lower(q.FieldName(i)) == name) return i;
  return -1;
}

// Whether a stored value is the one a save would write: numbers by value,
// text exactly (the codes' columns compare folded, a save does not). Any
// doubt answers no, and the line is written.
bool Stored(const Value& stored, const Value& given) {
  const auto number = [](const Value& v) {
    return v.Kind() == db::ValueKind::Integer || v.Kind() == db::ValueKind::Float;
  };
  // Two nulls are equal, but a null and an empty text are not, so such a line is written again.
  if (stored.IsNull() || given.IsNull()) return stored.IsNull() && given.IsNull();
  // Integer and float kinds are compared as numbers because the database may return either: a
  // stored integer 12 equals a given 12.0, and the literal 0 in a row equals a stored 0.0.
  if (number(stored) && number(given)) return stored.AsFloat() == given.AsFloat();
  return stored == given;
}

}  // namespace

// Returns a result with a message instead of saving when a check fails; the checks run before the
// transaction opens, so a refused draft uses up no number. A blank numero means a new document,
// while a filled one must parse to a positive number and names an existing document to rewrite.
SaveResult DocumentSaver::Save(const DocumentDraft& d) {
  SaveResult r;
  auto refuse = [&](const std::string& code) {
    r.message = m_.mensajesistema(code);
    return r;
  };
  if (IsBlank(d.tdoCodigo)) return refuse("tipo no valido");
  if (rules_.conceptRequired && IsBlank(d.cdcCodigo)) return refuse("concepto no valido");
  if (IsBlank(d.almCodigo)) return refuse("almacen no valido");
  if (!HasLines(d)) return refuse(kNoLinesMessage);
  std::optional<int64_t> numero;
  if (!IsBlank(d.numero)) {
    numero = util::ParseDocumentNumber(Trimmed(d.numero));
    if (!numero || *numero <= 0) return refuse("numero de transaccion no valido");
  }
  {
    // The type is looked up within the session company, and a type without a row is refused. The
    // three flags stay in members: WriteHeader uses the first two for a new document's initial
    // indicators, and the third decides whether a split is written at all. The inner block ends
    // this query before the transaction begins.
    Query t(&m_.dbConnection);
    t.SQL.SetText(R"sql(
      select tdo_requiere_revision, tdo_autorizar_imprimir, tdo_ediario_banco
        from tipos_documentos
       where cia_codigo = :cia_codigo and tdo_codigo = :tdo_codigo)sql");
    t.ParamByName("cia_codigo").SetAsString(m_.gs_cia_codigo);
    t.ParamByName("tdo_codigo").SetAsString(d.tdoCodigo);
    t.Open();
    if (t.Eof()) return refuse("tipo no valido");
    revisar_ = Trimmed(t.FieldByName("tdo_requiere_revision").AsString()) == "S";
    autorizarImprimir_ = Trimmed(t.FieldByName("tdo_autorizar_imprimir").AsString()) == "S";
    ediario_ = Trimmed(t.FieldByName("tdo_ediario_banco").AsString()) == "E";
  }

  const bool isNew = !numero.has_value();
  // A blank location falls back to the session's. This has to precede the transaction, since both
  // the number sequence and Key use loc_.
  loc_ = IsBlank(d.locCodigo) ? m_.gs_loc_codigo : Trimmed(d.locCodigo);
  return SaveInTransaction(m_, d.tdoCodigo, "", isNew, [&] {
    const int64_t n = isNew ? m_.GetSecuenciaLocalidad(loc_, d.tdoCodigo, true, "transacciones_inv",
                                                       "tri_codigo", m_.gs_cia_codigo)
                            : *numero;
    // The numbered hook works on a copy, so it can adjust the document once its number is known
    // without touching the caller's draft. Header, lines and split all read that copy and
    // therefore see the same adjustments.
    DocumentDraft own = d;
    if (steps_.numbered) steps_.numbered(own, n, isNew);
    // Starts at the loaded version and is replaced by WriteHeader with the one now stored.
    // Returning it lets the caller save again without reloading.
    int64_t version = d.version;
    WriteHeader(own, n, isNew, &version);
    // Runs before WriteLines because a new document's lines and split entries are plain inserts,
    // which leftover rows with the same keys would collide with.
    if (isNew) ClearLeftovers(d.tdoCodigo, n);
    WriteLines(own, n, isNew);
    if (ediario_) {
      // A split hook replaces WriteSplit entirely; the two are never both run for one save.
      if (steps_.split)
        steps_.split(own, n);
      else
        WriteSplit(own, n, isNew);
    }
    return SavedNumber{n, version};
  });
}

// Runs the given write in one transaction and turns its outcome into a result. The process is
// recorded after the write, since it needs the number, and before the commit, so an exception
// there also prevents the save. The saved flag, number and version are filled in only after
// Commit, so a failed new document does not report a number that was never stored.
SaveResult SaveInTransaction(core::TUniMainModule& m, const std::string& tdo, const std::string& auditLoc,
                             bool isNew, const std::function<SavedNumber()>& write) {
  SaveResult r;
  try {
    db::Transaction tx(m.dbConnection);
    const SavedNumber saved = write();
    m.proceso_ejecutado(SaveProcess(isNew), tdo, std::to_string(saved.numero), "", false, auditLoc);
    tx.Commit();
    r.saved = true;
    r.numero = saved.numero;
    r.version = saved.version;
    r.message = m.mensajesistema("transaccion grabada correctamente");
  } catch (const ui::ERefusal& e) {
    // A refusal already carries the text meant for the user, so it is passed on as it is. This
    // handler has to stand before the general one, which adds the not-saved prefix to the message.
    r.message = e.text;
  } catch (const std::exception& e) {
    r.message = m.mensajesistema("transaccion no grabada debido al siguiente mensaje: ") + ui::FailureText(e);
  }
  return r;
}

// The header is the save's first write, so a document posted, annulled or
// saved by another session since it was loaded stops the save before any
// line is touched: the claim holds only while the row is pending and still
// at the loaded version, and raises the version.
void DocumentSaver::WriteHeader(const DocumentDraft& d, int64_t numero, bool isNew, int64_t* version) {
  const DateTime now = DateTime::Now();
  const std::string hora = util::FormatDateTime("hh:nn:ss", now);
  Query q(&m_.dbConnection);
  // Columns every document writes; a member's own column of the same name
  // takes the place of the common one.
  const Assignments common = {{"tri_referencia", ":tri_referencia"},
                              {"cdc_codigo", ":cdc_codigo"},
                              {"tri_fecha", ":tri_fecha"},
                              {"tri_concepto", ":tri_concepto"},
                              {"alm_codigo", ":alm_codigo"},
                              {"tri_costo_bruto", ":tri_costo_bruto"},
                              {"tri_total_descuento", "0"},
                              {"tri_total_itbis", "0"},
                              {"tri_costo_neto", ":tri_costo_neto"},
                              {"mon_codigo", ":mon_codigo"},
                              {"mon_tasa", ":mon_tasa"}};
  Assignments columns = WithMembers(common, d.extraHeader);
  if (!rules_.triTipo.empty()) columns.emplace_back("tri_tipo", ":tri_tipo");
  // Values are bound before either statement's text is set, so one block serves both the insert
  // and the update. The update does not mention usr, fecha or hora, because the claim has already
  // written the modification columns.
  core::Bind(q, Key(d.tdoCodigo, numero));
  q.ParamByName("tri_referencia").SetAsString(d.referencia);
  q.ParamByName("cdc_codigo").SetAsString(d.cdcCodigo);
  q.ParamByName("tri_fecha").SetAsDateTime(d.fecha.DatePart());
  q.ParamByName("tri_concepto").SetAsString(d.concepto);
  q.ParamByName("alm_codigo").SetAsString(Trimmed(d.almCodigo));
  q.ParamByName("tri_costo_bruto").SetAsFloat(d.CostoBruto());
  q.ParamByName("tri_costo_neto").SetAsFloat(d.CostoNeto());
  // A blank currency means the session's own, and the rate is then forced to 1. A draft with no
  // monCodigo but a monTasa of 58.5 is stored with rate 1.0.
  q.ParamByName("mon_codigo").SetAsString(IsBlank(d.monCodigo) ? m_.gs_mon_codigo : d.monCodigo);
  q.ParamByName("mon_tasa").SetAsFloat(IsBlank(d.monCodigo) ? 1.0 : d.monTasa);
  q.ParamByName("usr").SetAsString(m_.gs_usuario);
  q.ParamByName("fecha").SetAsDateTime(now.DatePart());
  q.ParamByName("hora").SetAsString(hora);
  if (!rules_.triTipo.empty()) q.ParamByName("tri_tipo").SetAsString(rules_.triTipo);
  // Member values are bound after the common ones, so for a shared name such as cdc_codigo the
  // member's value is the one that remains.
  for (const auto& [col, val] : d.extraHeader) q.ParamByName(col) = val;
  std::string set, cols, vals;
  // The same column list yields both forms: the pairs in set for an update, and cols and vals for
  // an insert. Those two start with a comma because the key columns are put in front of them
  // below.
  for (const auto& [col, expr] : columns) {
    set += (set.empty() ? "" : ", ") + col + " = " + expr;
    cols += ", " + col;
    vals += ", " + expr;
  }
  if (isNew) {
    cols = "cia_codigo, loc_codigo, tdo_codigo, tri_codigo" + cols +
           ", usr_codigo_add, fecha_add, hora_add, tri_entrada_generada, tri_ind_revisada, "
           "tri_ind_autorizada, tri_estado, tri_version";
    vals = ":cia_codigo, :loc_codigo, :tdo_codigo, :tri_codigo" + vals +
           ", :usr, :fecha, :hora, 'N', :revisada, :autorizada, 'P', 1";
    // The indicators are the reverse of the type's flags: a type that requires revision starts its
    // documents at N, and one that does not starts them at S. They are set only on insert, so a
    // resave leaves them alone.
    q.ParamByName("revisada").SetAsString(revisar_ ? "N" : "S");
    q.ParamByName("autorizada").SetAsString(autorizarImprimir_ ? "N" : "S");
    q.SQL.SetText("insert into transacciones_inv (" + cols + ") values (" + vals + ")");
    q.ExecSQL();
    *version = 1;
    return;
  }
  // The transition goes from P to P, so the status stays the same and the call serves as the
  // claim. If the draft was loaded at version 4, the row must still be at 4 and becomes 5; a
  // second session also holding 4 then fails the claim and ends in RefuseUnclaimedSave. The
  // remaining columns are updated only after the claim succeeds.
  if (core::Transition(m_.dbConnection, kInventoryDocuments, Key(d.tdoCodigo, numero), 'P', 'P',
                       {{"tri_version", d.version + 1},
                        {"usr_codigo_mod", m_.gs_usuario},
                        {"fecha_mod", now.DatePart()},
                        {"hora_mod", hora}},
                       {{"tri_version", d.version, 0}})) {
    q.SQL.SetText("update transacciones_inv set " + set + R"sql(
   where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo
     and tdo_codigo = :tdo_codigo and tri_codigo = :tri_codigo)sql");
    q.ExecSQL();
    *version = d.version + 1;
    return;
  }
  RefuseUnclaimedSave(m_, kInventoryDocuments, Key(d.tdoCodigo, numero));
}

// Reads the row again to explain why a claim failed. Every path ends in a refusal, and the code
// relies on Refuse throwing: the status is read only once a row is known to exist. A missing row
// and a status other than P are ruled out first, which leaves a changed version as the reason.
void RefuseUnclaimedSave(core::TUniMainModule& m, const core::DocKind& kind, const core::DocKey& key) {
  Query s(&m.dbConnection);
  std::string where = "cia_codigo = :cia_codigo and loc_codigo = :loc_codigo";
  // Some kinds of document have no type column, so the condition is added only where the kind
  // names one.
  if (!kind.type.empty()) where += " and " + kind.type + " = :tdo_codigo";
  s.SQL.SetText("select " + kind.status + " from " + kind.table + " where " + where + " and " + kind.number +
                " = :numero");
  core::Bind(s, key, "numero");
  s.Open();
  if (s.Eof()) ui::Refuse(m.mensajesistema("transaccion no encontrada"));
  if (Trimmed(s.Fields(0).AsString()) != "P") ui::Refuse(m.mensajesistema("stop. verifique status trs"));
  ui::Refuse(m.mensajesistema(
      "La transacción fue grabada por otro usuario mientras la editaba; vuelva a cargarla."));
}

// Lines or split entries another program left under a number that has no
// header: a new document starts without them, so its rows are inserted
// straight away.
void DocumentSaver::ClearLeftovers(const std::string& tdo, int64_t numero) {
  for (const char* table : {"transacciones_inv_detalle", "transacciones_inv_contable"}) {
    Query del(&m_.dbConnection);
    del.SQL.SetText(
        std::string("delete from ") + table +
        " where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo and tdo_codigo = :tdo_codigo"
        " and tri_codigo = :tri_codigo");
    core::Bind(del, Key(tdo, numero));
    del.ExecSQL();
  }
}

int DocumentSaver::WriteLines(const DocumentDraft& d, int64_t numero, bool isNew) {
  const Assignments common = {{"dti_fecha", ":dti_fecha"},
                              {"alm_codigo", ":alm_codigo"},
                              {"tpi_codigo", ":tpi_codigo"},
                              {"art_codigo", ":art_codigo"},
                              {"unm_codigo", ":unm_codigo"},
                              {"dti_cantidad", ":dti_cantidad"},
                              {"dti_cantidad_bonificada", "0"},
                              {"dti_costo_bruto", ":dti_costo"},
                              {"dti_costo_unitario", ":dti_costo"},
                              {"dti_costo_total", ":dti_costo_total"},
                              {"dti_monto_descuento", "0"},
                              {"dti_descuento", "0"},
                              {"dti_monto_itbis", "0"},
                              {"dti_costo_neto", ":dti_costo_neto"},
                              {"art_markup", "0"},
                              {"art_precio_actual", "0"}};
  // The order matters: rows are built with these five values first and dti_estado sixth, and the
  // unchanged test reads the item from position 4.
  static const std::vector<std::string> kKey{"cia_codigo", "loc_codigo", "tdo_codigo", "tri_codigo",
                                             "dti_item"};
  int item = 0;
  // The lines go in a run of lines sharing their columns at a time: a new
  // document's inserted, a saved one's written over by item where they
  // changed. The stored lines are read once to tell which did: a resave
  // that drops one line writes almost nothing.
  db::Statements statements(m_.dbConnection);
  Query* stored = nullptr;
  std::map<int64_t, int> storedRow;  // item -> row of `stored`
  if (!isNew) {
    stored = &statements.Open(
        "select * from transacciones_inv_detalle where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo "
        "and "
        "tdo_codigo = :tdo_codigo and tri_codigo = :tri_codigo",
        {{"cia_codigo", Value(m_.gs_cia_codigo)},
         {"loc_codigo", Value(loc_)},
         {"tdo_codigo", Value(d.tdoCodigo)},
         {"tri_codigo", Value(numero)}});
    for (int r = 0; r < stored->RecordCount(); ++r)
      storedRow[stored->Cell(r, Field(*stored, "dti_item")).AsInteger()] = r;
  }
  std::vector<std::string> runColumns;
  std::vector<int> runFields;  // each run column's field in `stored`
  std::vector<std::vector<Value>> run;
  // Uses runColumns and runFields, so it may be called only after they have been switched to the
  // row's own columns. A line without a stored row, or with a column the stored result lacks,
  // counts as changed. A difference in dti_estado alone does not cause a write.
  const auto unchanged = [&](const std::vector<Value>& row) {
    const auto at = storedRow.find(row[4].AsInteger());
    if (at == storedRow.end()) return false;
    for (size_t c = 0; c < row.size(); ++c)
      if (runColumns[c] != "dti_estado" &&
          (runFields[c] < 0 || !Stored(stored->Cell(at->second, runFields[c]), row[c])))
        return false;
    return true;
  };
  auto flush = [&] {
    if (run.empty()) return;
    if (isNew)
      statements.InsertRows("transacciones_inv_detalle", runColumns, run);
    else
      statements.UpsertRows("transacciones_inv_detalle", runColumns, run, kKey, {"dti_estado"});
    run.clear();
  };
  for (size_t i = 0; i < d.lines.size(); ++i) {
    const DocumentLine& l = d.lines[i];
    if (IsBlank(l.descripcion)) continue;
    item = static_cast<int>(i) + 1;
    // The suggested price is 0 unless the member gives the line one.
    ColumnValues extra = l.extra;
    if (std::none_of(extra.begin(), extra.end(),
                     [](const auto& e) { return e.first == "art_precio_sugerido"; }))
      extra.emplace_back("art_precio_sugerido", db::Value(0.0));
    const Assignments assignments = WithMembers(common, extra);
    // The line's values by the names its statements bind them as.
    std::map<std::string, Value> named{{"dti_fecha", Value(d.fecha.DatePart())},
                                       {"alm_codigo", Value(Trimmed(d.almCodigo))},
                                       {"tpi_codigo", Value(m_.gs_tpi_codigo)},
                                       {"art_codigo", Value(l.artCodigo)},
                                       {"unm_codigo", Value(l.unmCodigo)},
                                       {"dti_cantidad", Value(l.cantidad)},
                                       {"dti_costo", Value(l.costo)},
                                       {"dti_costo_total", Value(l.CostoTotal())},
                                       {"dti_costo_neto", Value(l.CostoNeto())}};
    // Member values overwrite common ones of the same name and add those that only the member has.
    // Every bound expression must find its name here, because at() throws on a missing one and
    // that ends the save.
    for (const auto& [col, val] : extra) named[col] = val;
    std::vector<std::string> columns = kKey;
    columns.push_back("dti_estado");
    std::vector<Value> row{Value(m_.gs_cia_codigo), Value(loc_), Value(d.tdoCodigo),
                           Value(numero),           Value(item), Value("P")};
    for (const auto& [col, expr] : assignments) {
      columns.push_back(col);
      // Every expression is a bound name or the literal 0.
      row.push_back(expr == "0" ? Value(0) : named.at(expr.substr(1)));
    }
    // The pending rows belong to the old column list, so they must be flushed before the list is
    // replaced. Field positions are looked up once per list rather than once per line.
    if (columns != runColumns) {
      flush();
      runColumns = std::move(columns);
      runFields.clear();
      for (const auto& c : runColumns) runFields.push_back(stored ? Field(*stored, c) : -1);
    }
    if (!isNew && unchanged(row)) continue;
    run.push_back(std::move(row));
  }
  // The loop flushes only on a change of columns, so the last run is still pending here.
  flush();
  if (!isNew) {
    Query del(&m_.dbConnection);
    del.SQL.SetText(
        "delete from transacciones_inv_detalle where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo "
        "and "
        "tdo_codigo = :tdo_codigo and tri_codigo = :tri_codigo and dti_item > :dti_item");
    core::Bind(del, Key(d.tdoCodigo, numero));
    del.ParamByName("dti_item").SetAsInteger(item);
    del.ExecSQL();
  }
  return item;
}

// One debit per inventory account and one counter entry (entries), or one
// debit to the counter account per group and one credit per inventory account
// (exits). Built from the lines just written, inside the same transaction.
void DocumentSaver::WriteSplit(const DocumentDraft& d, int64_t numero, bool isNew) {
  // The counter account comes either from the document's concept or from the company's inventory
  // transit account in parametros_con, as the member's rules choose.
  const bool byConcept = rules_.counter == CounterAccount::Concept;
  Query g(&m_.dbConnection);
  // The counter account is the document's one, read once; the lines' are
  // read through their articles. A server planning the document's lines
  // as one row (its statistics older than the number) would otherwise read
  // the headers once per line.
  const std::string header =
      "tri.cia_codigo = :cia_codigo and tri.loc_codigo = :loc_codigo and tri.tdo_codigo = :tdo_codigo and "
      "tri.tri_codigo = :tri_codigo";
  const std::string counterAccount =
      byConcept
          ? "(select max(cdc.cat_codigo) from transacciones_inv tri inner join conceptos_debitos_creditos "
            "cdc on cdc.cia_codigo = tri.cia_codigo and cdc.cdc_codigo = tri.cdc_codigo where " +
                header + ")"
          : "(select max(par.cat_inventario_transito) from parametros_con par where par.cia_codigo = "
            ":cia_codigo)";
  // Left joins keep lines whose article or sublínea is missing, so that they can be detected
  // rather than silently left out of the sums. Such a line adds to lineas but not to con_sublinea,
  // because count on a column ignores nulls. The exists condition yields no groups at all when the
  // header is absent.
  g.SQL.SetText(R"sql(
    select sbl.cat_inventario, sum(dti.dti_costo_neto) dti_costo_neto, )sql" +
                counterAccount + R"sql( cat_concepto,
           count(*) lineas, count(sbl.sbl_codigo) con_sublinea
      from transacciones_inv_detalle dti
           left join articulos art
                  on art.cia_codigo = dti.cia_codigo and art.tpi_codigo = dti.tpi_codigo
                 and art.art_codigo = dti.art_codigo
           left join sublineas sbl
                  on sbl.cia_codigo = art.cia_codigo and sbl.lin_codigo = art.lin_codigo
                 and sbl.sbl_codigo = art.sbl_codigo
     where dti.cia_codigo = :cia_codigo and dti.loc_codigo = :loc_codigo
       and dti.tdo_codigo = :tdo_codigo and dti.tri_codigo = :tri_codigo
       and exists (select 1 from transacciones_inv tri where )sql" +
                header + R"sql()
     group by sbl.cat_inventario
     order by sbl.cat_inventario)sql");
  core::Bind(g, Key(d.tdoCodigo, numero));
  g.Open();
  struct Group {
    std::string account;
    double sum;
  };
  std::vector<Group> groups;
  std::string counter;
  const char* cannot = "No se puede generar el desglose contable.";
  for (; !g.Eof(); g.Next()) {
    const std::string account = Trimmed(g.FieldByName("cat_inventario").AsString());
    counter = Trimmed(g.FieldByName("cat_concepto").AsString());
    // One missing account, or one line without a sublínea, refuses the whole save. This runs
    // inside the transaction, so the header and lines already written are not committed either.
    if (account.empty() || counter.empty() ||
        g.FieldByName("lineas").AsInteger() != g.FieldByName("con_sublinea").AsInteger())
      ui::Refuse(cannot);
    groups.push_back({account, RoundCents(g.FieldByName("dti_costo_neto").AsFloat())});
  }
  g.Close();
  // No groups means there is nothing to balance, and the save is refused rather than committed
  // without a split.
  if (groups.empty()) ui::Refuse(cannot);

  struct Entry {
    std::string account;
    double debit, credit;
  };
  std::vector<Entry> entries;
  double total = 0;
  // With groups of 100.25 and 50.50, an entry debits the two inventory accounts and credits the
  // counter 150.75, giving three entries. An exit debits the counter 100.25 and 50.50 and credits
  // each inventory account its own amount, giving four. Debits equal credits in both, since the
  // same rounded sums are used on each side.
  for (const auto& gr : groups) {
    entries.push_back({rules_.entry ? gr.account : counter, gr.sum, 0});
    total += gr.sum;
  }
  if (rules_.entry)
    entries.push_back({counter, 0, RoundCents(total)});
  else
    for (const auto& gr : groups) entries.push_back({gr.account, 0, gr.sum});

  const std::string key =
      "cia_codigo = :cia_codigo and loc_codigo = :loc_codigo and tdo_codigo = :tdo_codigo and tri_codigo = "
      ":tri_codigo";
  Query upd(&m_.dbConnection), ins(&m_.dbConnection);
  upd.SQL.SetText(
      "update transacciones_inv_contable set tdc_fecha = :tdc_fecha, cco_codigo = '', "
      "cat_codigo = :cat_codigo, tdc_debito = :tdc_debito, tdc_credito = :tdc_credito, "
      "tdc_referencia = :tdc_referencia, tdc_estado = 'P' where " +
      key + " and tdc_item = :tdc_item");
  ins.SQL.SetText(R"sql(
    insert into transacciones_inv_contable (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tdc_item, tdc_fecha,
      cco_codigo, cat_codigo, tdc_debito, tdc_credito, tdc_referencia, tdc_estado)
    values (:cia_codigo, :loc_codigo, :tdo_codigo, :tri_codigo, :tdc_item, :tdc_fecha, '', :cat_codigo,
      :tdc_debito, :tdc_credito, :tdc_referencia, 'P'))sql");
  int item = 0;
  for (const auto& e : entries) {
    ++item;
    // Both statements are bound because which one runs is known only after the update: the insert
    // follows when the update did not affect exactly one row. For a new document the update is
    // skipped, as its old entries have been cleared.
    for (Query* q : {&upd, &ins}) {
      core::Bind(*q, Key(d.tdoCodigo, numero));
      q->ParamByName("tdc_item").SetAsInteger(item);
      q->ParamByName("tdc_fecha").SetAsDateTime(d.fecha.DatePart());
      q->ParamByName("cat_codigo").SetAsString(e.account);
      q->ParamByName("tdc_debito").SetAsFloat(e.debit);
      q->ParamByName("tdc_credito").SetAsFloat(e.credit);
      q->ParamByName("tdc_referencia").SetAsString(d.tdoCodigo + "-" + std::to_string(numero));
    }
    if (isNew || upd.ExecSQL() != 1) ins.ExecSQL();
  }
  // Entries are numbered from 1 without gaps, so whatever lies above the last item is left from an
  // earlier, longer split. If four entries shrink to three, item 4 is removed.
  Query del(&m_.dbConnection);
  del.SQL.SetText("delete from transacciones_inv_contable where " + key + " and tdc_item > :tdc_item");
  core::Bind(del, Key(d.tdoCodigo, numero));
  del.ParamByName("tdc_item").SetAsInteger(item);
  del.ExecSQL();
}

// Reads header and lines from one view, where each row is a line that repeats the header's
// columns. An invalid number or an empty result returns with found unset and a message; no
// exception is used for either. A blank location means the session's.
LoadedDocument LoadDocument(core::TUniMainModule& m, const std::string& tdo, const std::string& numero,
                            const std::string& loc) {
  LoadedDocument out;
  const auto n = util::ParseDocumentNumber(Trimmed(numero));
  if (!n || *n <= 0) {
    out.message = m.mensajesistema("numero de transaccion no valido");
    return out;
  }
  Query q(&m.dbConnection);
  core::SelectByKey(q, "vwtransacciones_inv_detalle", "cia_codigo;loc_codigo;tdo_codigo;tri_codigo",
                    "cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item");
  q.ParamByName("cia_codigo").SetAsString(m.gs_cia_codigo);
  q.ParamByName("loc_codigo").SetAsString(IsBlank(loc) ? m.gs_loc_codigo : loc);
  q.ParamByName("tdo_codigo").SetAsString(tdo);
  q.ParamByName("tri_codigo").SetAsInteger(*n);
  q.Open();
  if (q.Eof()) {
    out.message = m.mensajesistema("transaccion no encontrada");
    return out;
  }
  out.found = true;
  // Reads from the current row, so the header fields below come from the first row, before the
  // loop moves on.
  auto text = [&](const char* c) { return q.FieldByName(c).AsString(); };
  DocumentDraft& d = out.draft;
  out.estado = Trimmed(text("tri_estado"));
  out.triTipo = Trimmed(text("tri_tipo"));
  d.locCodigo = text("loc_codigo");
  d.tdoCodigo = tdo;
  // The filled number makes a later Save treat the draft as an existing document, and the version
  // read next is what its claim is checked against.
  d.numero = std::to_string(*n);
  d.version = q.FieldByName("tri_version").AsInteger();
  d.fecha = q.FieldByName("tri_fecha").AsDateTime();
  d.referencia = text("tri_referencia");
  d.cdcCodigo = text("cdc_codigo");
  d.concepto = text("tri_concepto");
  d.monCodigo = text("mon_codigo");
  d.monTasa = q.FieldByName("mon_tasa").AsFloat();
  out.almDescripcion = text("alm_descripcion");
  out.supCodigo = text("sup_codigo");
  out.supNombre = text("sup_nombre");
  // The supplier is carried as a member column, so saving the loaded draft writes it back although
  // it is not among the common header columns.
  d.extraHeader = {{"sup_codigo", db::Value(out.supCodigo)}};
  for (; !q.Eof(); q.Next()) {
    // The draft has a single warehouse, taken from the first row that has one; WriteLines later
    // writes it to every line it stores.
    if (d.almCodigo.empty()) d.almCodigo = text("alm_codigo");
    d.lines.push_back(DocumentLine{text("art_codigo"),
                                   text("art_descripcion_referencia"),
                                   text("unm_codigo"),
                                   q.FieldByName("dti_cantidad").AsFloat(),
                                   q.FieldByName("dti_costo_unitario").AsFloat(),
                                   {}});
  }
  return out;
}

}  // namespace balemo::inventory
