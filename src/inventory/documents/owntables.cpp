/*
 * Saves, reloads and checks for printing documents whose table and column names come from an
 * OwnTables, building the SQL from those names and binding the values. A save settles the number
 * and location first, then writes header, lines and the member's last step inside one transaction.
 * Reloading and printing both go through OpenView, which leaves the query on the document's first
 * row. All paths share loc_, which must be set before a key is built.
 */
#include "inventory/documents/owntables.h"

#include <exception>
#include <utility>

#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/session.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

using db::Query;
using util::IsBlank;
using util::Trim;

// kind_ is built from t_, not from the parameter, which has been moved from by then. This works
// because t_ is declared before kind_ in the class and so is initialized first.
OwnTablesStore::OwnTablesStore(core::TUniMainModule& m, OwnTables tables)
    : m_(m), t_(std::move(tables)), kind_{t_.header, t_.status, t_.number, {{'P', 'P'}}, t_.type} {}

// The columns vary by document but the parameters are fixed: a number column rem_codigo gives
// "rem_codigo = :numero". Statements using this condition need the key bound with "numero" as the
// number's parameter.
std::string OwnTablesStore::KeyCondition() const {
  std::string k = "cia_codigo = :cia_codigo and loc_codigo = :loc_codigo";
  if (!t_.type.empty()) k += " and " + t_.type + " = :tdo_codigo";
  return k + " and " + t_.number + " = :numero";
}

// Uses loc_ as it stands, so Save and OpenView assign it before anything calls this.
core::DocKey OwnTablesStore::Key(const std::string& tdo, int64_t numero) const {
  return {m_.gs_cia_codigo, loc_, tdo, numero};
}

std::string OwnTablesStore::Refusal(const DocumentDraft& d) {
  if (!t_.type.empty() && IsBlank(d.tdoCodigo)) return m_.mensajesistema("tipo no valido");
  if (IsBlank(d.almCodigo)) return m_.mensajesistema("almacen no valido");
  return {};
}

int64_t OwnTablesStore::NextNumber(const DocumentDraft& d, const std::string& loc) {
  return m_.GetSecuenciaLocalidad(loc, d.tdoCodigo, true, t_.header, t_.number, m_.gs_cia_codigo);
}

SaveResult OwnTablesStore::Save(const DocumentDraft& d) {
  SaveResult r;
  r.message = Refusal(d);
  if (!r.message.empty()) return r;
  std::optional<int64_t> numero;
  // A blank number means a new document. Text that does not parse, zero and negative numbers are
  // refused instead of being taken as new.
  if (!IsBlank(d.numero)) {
    numero = util::ParseDocumentNumber(Trim(d.numero));
    if (!numero || *numero <= 0) {
      r.message = m_.mensajesistema("numero de transaccion no valido");
      return r;
    }
  }
  const bool isNew = !numero.has_value();
  loc_ = IsBlank(d.locCodigo) ? m_.gs_loc_codigo : Trim(d.locCodigo);
  // Drawing the number inside the transaction lets a refused save roll back with everything else.
  // Completed comes last because it may rely on the header and lines already written.
  return SaveInTransaction(m_, d.tdoCodigo, loc_, isNew, [&] {
    const int64_t n = isNew ? NextNumber(d, loc_) : *numero;
    int64_t version = d.version;
    WriteHeader(d, n, isNew, &version);
    WriteLines(d, n, isNew);
    Completed(d, n);
    return SavedNumber{n, version};
  });
}

// The header is written first: a document posted, annulled or saved by
// another session since it was loaded stops the save before any line moves.
void OwnTablesStore::WriteHeader(const DocumentDraft& d, int64_t numero, bool isNew, int64_t* version) {
  // One clock reading supplies both date and time, so they cannot fall on different sides of
  // midnight.
  const DateTime now = DateTime::Now();
  const std::string hora = util::FormatDateTime("hh:nn:ss", now);
  ColumnValues always, onInsert;
  HeaderValues(d, always, onInsert);
  const core::DocKey key = Key(d.tdoCodigo, numero);
  if (!isNew) {
    // The claim holds only while the header is pending and, where the table
    // keeps one, still at the version loaded; it raises the version.
    std::vector<db::ColumnValue> set{
        {"usr_codigo_mod", m_.gs_usuario}, {"fecha_mod", now.DatePart()}, {"hora_mod", hora}};
    // The onInsert columns are left out here, so a later save keeps the values stored with the new
    // document.
    for (const auto& [col, val] : always) set.push_back({col, val});
    std::vector<db::ClaimCondition> loaded;
    // A header loaded at version 4 is set to 5 only while it still holds 4. A second session that
    // also loaded 4 then fails the claim.
    if (!t_.version.empty()) {
      set.push_back({t_.version, d.version + 1});
      loaded.push_back({t_.version, d.version, 0});
    }
    if (!core::Transition(m_.dbConnection, kind_, key, 'P', 'P', set, loaded))
      RefuseUnclaimedSave(m_, kind_, key);
    *version = d.version + 1;
    return;
  }
  Query q(&m_.dbConnection);
  core::Bind(q, key, "numero");
  q.ParamByName("usr").SetAsString(m_.gs_usuario);
  q.ParamByName("fecha").SetAsDateTime(now.DatePart());
  q.ParamByName("hora").SetAsString(hora);
  std::string cols = "cia_codigo, loc_codigo", vals = ":cia_codigo, :loc_codigo";
  if (!t_.type.empty()) {
    cols += ", " + t_.type;
    vals += ", :tdo_codigo";
  }
  cols += ", " + t_.number + ", " + t_.status + ", usr_codigo_add, fecha_add, hora_add";
  vals += ", :numero, 'P', :usr, :fecha, :hora";
  if (!t_.version.empty()) {
    cols += ", " + t_.version;
    vals += ", 1";
  }
  // Each column becomes its own parameter, so a member must not return a column twice, nor one
  // already listed above or named like a fixed parameter such as "numero" or "fecha".
  for (const ColumnValues* list : {&always, &onInsert})
    for (const auto& [col, val] : *list) {
      q.ParamByName(col) = val;
      cols += ", " + col;
      vals += ", :" + col;
    }
  // Lines another program left under a number that has no header go first.
  Query del(&m_.dbConnection);
  del.SQL.SetText("delete from " + t_.lines + " where " + KeyCondition());
  core::Bind(del, key, "numero");
  del.ExecSQL();
  q.SQL.SetText("insert into " + t_.header + " (" + cols + ") values (" + vals + ")");
  q.ExecSQL();
  *version = 1;
}

// Lines are matched by their position: item n is the n-th row of the grid,
// so removing a row moves the later ones up one item and the surplus item of
// the earlier save goes.
void OwnTablesStore::WriteLines(const DocumentDraft& d, int64_t numero, bool isNew) {
  Query upd(&m_.dbConnection), ins(&m_.dbConnection);
  const std::string key = KeyCondition();
  int item = 0;
  for (size_t i = 0; i < d.lines.size(); ++i) {
    const DocumentLine& l = d.lines[i];
    // A row without a description is not written but still counts as a position: with rows 1 and 3
    // filled, the items are 1 and 3.
    if (IsBlank(l.descripcion)) continue;
    item = static_cast<int>(i) + 1;
    ColumnValues always;
    LineValues(d, l, always);
    std::string set, cols = "cia_codigo, loc_codigo", vals = ":cia_codigo, :loc_codigo";
    if (!t_.type.empty()) {
      cols += ", " + t_.type;
      vals += ", :tdo_codigo";
    }
    cols += ", " + t_.number + ", " + t_.item;
    vals += ", :numero, :item";
    // Only the insert carries the line status; an update leaves the stored one alone.
    if (!t_.lineStatus.empty()) {
      cols += ", " + t_.lineStatus;
      vals += ", 'P'";
    }
    for (const auto& [col, val] : always) {
      set += (set.empty() ? "" : ", ") + col + " = :" + col;
      cols += ", " + col;
      vals += ", :" + col;
    }
    // Both statements get the same values up front, so a line whose update finds no row can be
    // inserted without binding again.
    for (Query* q : {&upd, &ins}) {
      core::Bind(*q, Key(d.tdoCodigo, numero), "numero");
      q->ParamByName("item").SetAsInteger(item);
      for (const auto& [col, val] : always) q->ParamByName(col) = val;
    }
    if (!isNew && !set.empty()) {
      const std::string text =
          "update " + t_.lines + " set " + set + " where " + key + " and " + t_.item + " = :item";
      if (upd.SQL.Text() != text) upd.SQL.SetText(text);
      // One row changed means the item was already stored. Otherwise the line is inserted: a
      // document stored with two lines and saved with three updates items 1 and 2 and inserts item
      // 3.
      if (upd.ExecSQL() == 1) continue;
    }
    const std::string text = "insert into " + t_.lines + " (" + cols + ") values (" + vals + ")";
    if (ins.SQL.Text() != text) ins.SQL.SetText(text);
    ins.ExecSQL();
  }
  // item now holds the last position written. If five items were stored and the last is now 3,
  // items 4 and 5 go; with no line written it is still 0 and every stored line goes.
  Query del(&m_.dbConnection);
  del.SQL.SetText("delete from " + t_.lines + " where " + key + " and " + t_.item + " > :item");
  core::Bind(del, Key(d.tdoCodigo, numero), "numero");
  del.ParamByName("item").SetAsInteger(item);
  del.ExecSQL();
}

// Sets loc_ before building the key and leaves q open on the first row, which Load and Plan read
// directly.
std::optional<int64_t> OwnTablesStore::OpenView(Query& q, const std::string& tdo, const std::string& numero,
                                                const std::string& loc, bool positive, std::string& message) {
  const auto n = util::ParseDocumentNumber(Trim(numero));
  if (!n || (positive && *n <= 0)) {
    message = m_.mensajesistema("numero de transaccion no valido");
    return std::nullopt;
  }
  loc_ = IsBlank(loc) ? m_.gs_loc_codigo : Trim(loc);
  q.SQL.SetText("select * from " + t_.view + " where " + KeyCondition() + " order by " + t_.item);
  core::Bind(q, Key(tdo, *n), "numero");
  q.Open();
  if (q.Eof()) {
    message = m_.mensajesistema("transaccion no encontrada");
    return std::nullopt;
  }
  return n;
}

LoadedDocument OwnTablesStore::Load(const std::string& tdo, const std::string& numero,
                                    const std::string& loc) {
  LoadedDocument out;
  Query q(&m_.dbConnection);
  const auto n = OpenView(q, tdo, numero, loc, true, out.message);
  if (!n) return out;
  out.found = true;
  out.estado = Trim(q.FieldByName(t_.status).AsString());
  DocumentDraft& d = out.draft;
  d.locCodigo = loc_;
  d.tdoCodigo = tdo;
  d.numero = std::to_string(*n);
  // Kept in the draft so that the next save can claim the header at this version.
  if (!t_.version.empty()) d.version = q.FieldByName(t_.version).AsInteger();
  // Reads the header from the first row, so ReadHeader must not advance the query or the loop
  // below would miss lines.
  ReadHeader(q, out);
  // A header without lines has one row with no item.
  for (; !q.Eof(); q.Next())
    if (!q.FieldByName(t_.item).IsNull()) d.lines.push_back(ReadLine(q));
  return out;
}

PrintPlan OwnTablesStore::Plan(const std::string& tdo, const std::string& numero, const std::string& loc) {
  PrintPlan p;
  // A missing type or number gives back the plan as constructed, without a message, before any
  // query runs.
  if ((!t_.type.empty() && IsBlank(tdo)) || IsBlank(numero)) return p;
  Query q(&m_.dbConnection);
  if (!OpenView(q, tdo, numero, loc, false, p.message)) return p;
  if (Trim(q.FieldByName(t_.status).AsString()) == "R") {
    p.message = m_.mensajesistema("transaccion anulada");
    return p;
  }
  // A view may lack these columns; an absent one reads as empty, which shows the names and picks
  // the 5.5 inch height.
  auto flag = [&](const char* c) { return q.FindField(c) ? Trim(q.FieldByName(c).AsString()) : ""; };
  p.print = true;
  p.showNames = flag("tdo_ind_logo") != "S";
  p.heightInches = flag("tdo_formato_impresion") == "C" ? 11.0 : 5.5;
  p.showCosts = false;
  return p;
}

}  // namespace balemo::inventory
