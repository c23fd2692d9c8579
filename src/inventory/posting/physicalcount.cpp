/*
 * Saves, loads and posts physical stock counts. SaveCount writes a draft's header and lines
 * through CountSave in one transaction, and LoadCount reads a stored count back into a draft for
 * one of its three passes. DecideCount changes a count's status and, when the target is A, has
 * PostCount turn the count into stock: one document takes the old stock out, another brings the
 * counted quantities in, and the ledger applies both sets of moves together. The stock rows are
 * locked before their quantities are read, and that order must stay.
 */
#include "inventory/posting/physicalcount.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "core/decide.h"
#include "core/stockledger.h"
#include "core/uunimainmodule.h"
#include "core/wording.h"
#include "platform/db/errors.h"
#include "platform/db/statements.h"
#include "platform/db/transaction.h"
#include "platform/ui/failure.h"
#include "platform/ui/session.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

using db::Query;
using util::IsBlank;
using util::Trim;

namespace {

// The result is joined into SQL text as a column name, so it is always one of three literals. A
// pass other than 1 or 3 gives the second column, in line with the default of 2 used elsewhere.
const char* TomaColumn(int toma) { return toma == 1 ? "dco_toma1" : toma == 3 ? "dco_toma3" : "dco_toma2"; }

// The value as the session's number format shows it: what the user saw is what is stored.
double Shown(core::TUniMainModule& m, double v) {
  // Formats the number and parses it back, which rounds it to the format: with two decimals,
  // 12.3456 becomes 12.35. A text that does not parse leaves the value as it was.
  return util::ParseAmount(util::FormatFloat(m.gsFormat, v)).value_or(v);
}

// Takes the day from the database and drops the time, so a posting's dates do not depend on the
// clock of the machine running the program.
DateTime ServerToday(db::Connection& conn) {
  Query q(&conn);
  q.SQL.Add("select getdate() hoy");
  q.Open();
  return q.Fields(0).AsDateTime().DatePart();
}

// Expects all three parameters in the query's text. Further ones are bound by the caller.
void BindCount(Query& q, const std::string& cia, const std::string& loc, int64_t con) {
  q.ParamByName("cia").SetAsString(cia);
  q.ParamByName("loc").SetAsString(loc);
  q.ParamByName("con").SetAsInteger(con);
}

// The stock-row column the session reads costs from (gsFieldCosto), one of the three.
std::string SessionCostColumn(const core::TUniMainModule& m) {
  // The name is joined into the select of WriteLines, so the session's value is never passed on
  // itself: it is trimmed and compared, and one of these literals is returned. An unknown value
  // reads the average cost.
  for (const char* c : {"ara_ultimo_costo", "ara_costo_estandar", "ara_costo_promedio"})
    if (Trim(m.gsFieldCosto) == c) return c;
  return "ara_costo_promedio";
}

// Saves one draft and opens no transaction itself; SaveCount wraps it in one, which the number
// lock and the delete and rewrite of the lines depend on. The draft's pass must already be 1 to 3,
// because WriteLines uses it as an index.
class CountSave {
 public:
  CountSave(core::TUniMainModule& m, const CountDraft& d) : m_(m), d_(d), conn_(m.dbConnection) {}

  int64_t Run() {
    const bool isNew = IsBlank(d_.numero);
    int64_t numero = 0;
    if (isNew) {
      numero = NextNumber();
    } else {
      const auto n = util::ParseDocumentNumber(Trim(d_.numero));
      // A typed number must parse and be positive; zero is refused along with text that is no
      // number.
      if (!n || *n <= 0) ui::Refuse(m_.mensajesistema("numero de conteo no valido"));
      numero = *n;
    }
    // A new count skips the update altogether. A typed number is tried as an update first: if 57
    // is not stored, UpdateHeader returns false and 57 is inserted, and the log entry then says it
    // was an insert.
    const bool inserted = isNew || !UpdateHeader(numero);
    if (inserted) InsertHeader(numero);
    WriteLines(numero);
    m_.proceso_ejecutado(inserted ? "insertando" : "modificando", "INF", std::to_string(numero), "");
    return numero;
  }

 private:
  // max + 1 of the location's counts, taken while the location row is locked
  // so that two sessions saving new counts at once get distinct numbers.
  int64_t NextNumber() {
    // Assigns the column to itself, so no data changes, but the row stays locked until the
    // transaction ends. A second session waits here and reads the maximum after the first one's
    // header is in place.
    Query lock(&conn_);
    lock.SQL.Add(
        "update localidades set loc_codigo = loc_codigo where cia_codigo = :cia and loc_codigo = :loc");
    lock.ParamByName("cia").SetAsString(m_.gs_cia_codigo);
    lock.ParamByName("loc").SetAsString(m_.gs_loc_codigo);
    lock.ExecSQL();
    Query q(&conn_);
    // With 41 as the highest number the result is 42; a location without counts gives 0 + 1 = 1,
    // as coalesce replaces the null maximum.
    q.SQL.Add("select coalesce(max(con_codigo), 0) + 1 con_codigo from conteo_fisico");
    q.SQL.Add(" where cia_codigo = :cia and loc_codigo = :loc");
    q.ParamByName("cia").SetAsString(m_.gs_cia_codigo);
    q.ParamByName("loc").SetAsString(m_.gs_loc_codigo);
    q.Open();
    return q.Fields(0).AsInteger();
  }

  // The header's columns as the draft sets them, with who wrote them and
  // when under `who` ("add" or "mod").
  std::vector<db::ColumnValue> HeaderColumns(const std::string& who) {
    // Read once for both the date and the time column, so that the pair cannot fall on either side
    // of midnight.
    const DateTime now = DateTime::Now();
    // A total count drops the line, sub-line and brand of the draft and stores N for adding to
    // stock, whatever the draft says. Adding to stock therefore exists for selective counts alone,
    // and LoadCount applies the same rule when reading.
    return {{"con_fecha", d_.fecha.DatePart()},
            {"alm_codigo", Trim(d_.almCodigo)},
            {"con_toma", d_.toma},
            {"lin_codigo", d_.total ? "" : Trim(d_.linCodigo)},
            {"sbl_codigo", d_.total ? "" : Trim(d_.sblCodigo)},
            {"mar_codigo", d_.total ? "" : Trim(d_.marCodigo)},
            {"con_tipo", d_.total ? "G" : "S"},
            {"con_sumar_existencia", d_.sumarExistencia && !d_.total ? "S" : "N"},
            {"usr_codigo_" + who, m_.gs_usuario},
            {"fecha_" + who, now.DatePart()},
            {"hora_" + who, util::FormatDateTime("hh:nn:ss", now)}};
  }

  // The status is re-read by the update itself: a count posted or annulled
  // meanwhile is refused and never set back to pending. False when the
  // count does not exist (the save then inserts it under that number).
  bool UpdateHeader(int64_t numero) {
    // The type is left empty: a count is identified by company, location and number.
    const core::DocKey key{m_.gs_cia_codigo, m_.gs_loc_codigo, "", numero};
    if (core::Transition(conn_, kCounts, key, 'P', 'P', HeaderColumns("mod"))) return true;
    // A failed transition has two possible causes, and this read tells them apart. A row that
    // exists was no longer pending, so the save is refused; no row means the number is free to
    // insert.
    Query s(&conn_);
    s.SQL.Add(
        "select con_estado from conteo_fisico where cia_codigo = :cia and loc_codigo = :loc and con_codigo = "
        ":con");
    BindCount(s, m_.gs_cia_codigo, m_.gs_loc_codigo, numero);
    s.Open();
    if (!s.IsEmpty()) ui::Refuse(m_.mensajesistema("stop. verifique status trs"));
    return false;
  }

  // An insert, never an edit: a number another session took meanwhile fails on the key.
  void InsertHeader(int64_t numero) {
    auto row = HeaderColumns("add");
    // The key columns join the list here and not in HeaderColumns, because an update uses that
    // list too and must not rewrite the key.
    row.insert(row.begin(),
               {{"cia_codigo", m_.gs_cia_codigo}, {"loc_codigo", m_.gs_loc_codigo}, {"con_codigo", numero}});
    // Column names and parameter names are built from the same list, so they cannot drift apart:
    // con_toma adds ", con_toma" to one text and ", :con_toma" to the other. The leading comma
    // fits because con_estado and its literal come first.
    std::string names, values;
    for (const auto& c : row) {
      names += ", " + c.column;
      values += ", :" + c.column;
    }
    Query i(&conn_);
    i.SQL.Add("insert into conteo_fisico (con_estado" + names + ") values ('P'" + values + ")");
    for (const auto& c : row) i.ParamByName(c.column) = c.value;
    i.ExecSQL();
  }

  // The lines are written anew in grid order. Each keeps the other passes
  // of its article as stored, read inside this transaction: the n-th line
  // of an article takes those of the article's n-th stored line, whatever
  // item number it moves to when rows above it go.
  void WriteLines(int64_t numero) {
    // Keyed by the article code trimmed and in upper case, so a code typed in another case still
    // finds its stored passes. Each article has a queue in item order, and the front belongs to
    // its next line.
    std::map<std::string, std::deque<std::array<double, 3>>> stored;
    Query s(&conn_);
    s.SQL.Add("select art_codigo, dco_toma1, dco_toma2, dco_toma3 from conteo_fisico_detalle");
    s.SQL.Add(" where cia_codigo = :cia and loc_codigo = :loc and con_codigo = :con order by dco_item");
    BindCount(s, m_.gs_cia_codigo, m_.gs_loc_codigo, numero);
    s.Open();
    for (; !s.Eof(); s.Next())
      stored[util::Upper(Trim(s.Fields(0).AsString()))].push_back(
          {s.Fields(1).AsFloat(), s.Fields(2).AsFloat(), s.Fields(3).AsFloat()});
    // Must come after the read above. With the order reversed, the passes not being entered now
    // would be lost.
    Query del(&conn_);
    del.SQL.Add(
        "delete from conteo_fisico_detalle where cia_codigo = :cia and loc_codigo = :loc and con_codigo = "
        ":con");
    BindCount(del, m_.gs_cia_codigo, m_.gs_loc_codigo, numero);
    del.ExecSQL();

    const std::string costColumn = SessionCostColumn(m_);
    Query stock(&conn_);
    stock.SQL.Add("select ara_existencia, " + costColumn + " costo from articulos_almacen");
    stock.SQL.Add(
        " where cia_codigo = :cia and alm_codigo = :alm and tpi_codigo = :tpi and art_codigo = :art");
    Query ins(&conn_);
    ins.SQL.Add(
        R"sql(insert into conteo_fisico_detalle (cia_codigo, loc_codigo, con_codigo, dco_item, dco_fecha,
  alm_codigo, tpi_codigo, art_codigo, unm_codigo, dco_toma1, dco_toma2, dco_toma3, dco_estado, ara_costo,
  ara_costo_total, ara_existencia, ara_costo_actual)
values (:cia, :loc, :con, :item, :fecha, :alm, :tpi, :art, :unm, :t1, :t2, :t3, 'P', :costo, :total, :existencia,
  :actual))sql");
    int n = 0;
    for (const CountLine& l : d_.lines) {
      // A line without a description is skipped and uses no item number: if the second of three
      // lines is blank, the other two become items 1 and 2.
      if (IsBlank(l.descripcion)) continue;
      ++n;
      stock.Close();
      stock.ParamByName("cia").SetAsString(m_.gs_cia_codigo);
      stock.ParamByName("alm").SetAsString(Trim(d_.almCodigo));
      stock.ParamByName("tpi").SetAsString(m_.gs_tpi_codigo);
      stock.ParamByName("art").SetAsString(Trim(l.artCodigo));
      stock.Open();
      std::array<double, 3> tomas{};
      // The lookup creates an empty queue for an article not stored before, and its passes then
      // stay at zero. Taking the front off makes a repeated article's next line get the next
      // stored passes.
      if (auto& same = stored[util::Upper(Trim(l.artCodigo))]; !same.empty()) {
        tomas = same.front();
        same.pop_front();
      }
      // Both values are rounded before they are multiplied, so the stored total agrees with the
      // quantity and cost the user saw.
      const double cantidad = Shown(m_, l.cantidad), costo = Shown(m_, l.costo);
      // Passes 1 to 3 map to positions 0 to 2, and the other two keep what was stored. A line
      // stored as 5, 0, 0 that is counted as 6 in the second pass becomes 5, 6, 0.
      tomas[d_.toma - 1] = cantidad;
      BindCount(ins, m_.gs_cia_codigo, m_.gs_loc_codigo, numero);
      ins.ParamByName("item").SetAsInteger(n);
      ins.ParamByName("fecha").SetAsDateTime(d_.fecha.DatePart());
      ins.ParamByName("alm").SetAsString(Trim(d_.almCodigo));
      ins.ParamByName("tpi").SetAsString(m_.gs_tpi_codigo);
      ins.ParamByName("art").SetAsString(Trim(l.artCodigo));
      ins.ParamByName("unm").SetAsString(Trim(l.unmCodigo));
      ins.ParamByName("t1").SetAsFloat(tomas[0]);
      ins.ParamByName("t2").SetAsFloat(tomas[1]);
      ins.ParamByName("t3").SetAsFloat(tomas[2]);
      ins.ParamByName("costo").SetAsFloat(costo);
      ins.ParamByName("total").SetAsFloat(cantidad * costo);
      // A snapshot of the stock row at the time of saving, or zero when the article has no row in
      // the warehouse. Posting does not use it: Exit reads the quantities again under the lock.
      ins.ParamByName("existencia").SetAsFloat(stock.IsEmpty() ? 0 : stock.Fields(0).AsFloat());
      ins.ParamByName("actual").SetAsFloat(stock.IsEmpty() ? 0 : stock.Fields(1).AsFloat());
      ins.ExecSQL();
    }
  }

  core::TUniMainModule& m_;
  // A reference, so the draft has to outlive the object; SaveCount keeps its copy alive until Run
  // returns.
  const CountDraft& d_;
  db::Connection& conn_;
};

}  // namespace

// Reports through the result: exceptions derived from std::exception that arise during the save
// become a message with `saved` left false.
CountSaveResult SaveCount(core::TUniMainModule& m, const CountDraft& d) {
  CountSaveResult r;
  if (IsBlank(d.almCodigo)) {
    r.message = m.mensajesistema("almacen no valido");
    return r;
  }
  try {
    db::Transaction tx(m.dbConnection);
    // A copy, because the caller's draft is const and the pass may need correcting: 0 or 4 becomes
    // 2, which keeps the array index in WriteLines in range.
    CountDraft draft = d;
    if (draft.toma < 1 || draft.toma > 3) draft.toma = 2;
    r.numero = CountSave(m, draft).Run();
    tx.Commit();
    r.saved = true;
    r.message = m.mensajesistema("conteo grabado correctamente");
  } catch (const ui::ERefusal& e) {
    // Refusals are caught ahead of other exceptions, so their text appears without the general
    // failure prefix. The number is reset in both handlers because a commit can fail after Run has
    // already returned one.
    r.numero = 0;
    r.message = e.text;
  } catch (const std::exception& e) {
    r.numero = 0;
    r.message = m.mensajesistema("conteo no grabado debido al siguiente mensaje: ") + ui::FailureText(e);
  }
  return r;
}

// Reads the count whatever its status and returns that status in `estado`, so the caller has to
// check it before allowing changes.
LoadedCount LoadCount(core::TUniMainModule& m, const std::string& numero, int toma) {
  LoadedCount out;
  if (toma < 1 || toma > 3) toma = 2;
  const auto n = util::ParseDocumentNumber(Trim(numero));
  if (!n || *n <= 0) {
    out.message = m.mensajesistema("numero de conteo no valido");
    return out;
  }
  Query q(&m.dbConnection);
  q.SQL.Add("select * from vwconteo_fisico_detalle");
  q.SQL.Add(" where cia_codigo = :cia and loc_codigo = :loc and con_codigo = :con");
  q.SQL.Add(" order by cia_codigo, loc_codigo, con_codigo, dco_item");
  BindCount(q, m.gs_cia_codigo, m.gs_loc_codigo, *n);
  q.Open();
  if (q.IsEmpty()) {
    out.message = m.mensajesistema("conteo no encontrado");
    return out;
  }
  out.found = true;
  out.estado = Trim(q.FieldByName("con_estado").AsString());
  CountDraft& d = out.draft;
  // Written from the parsed number, not from the typed text. Being filled, it makes a later
  // SaveCount treat the draft as an existing count.
  d.numero = std::to_string(*n);
  d.fecha = q.FieldByName("con_fecha").AsDateTime();
  d.almCodigo = Trim(q.FieldByName("alm_codigo").AsString());
  d.toma = toma;
  // Anything other than S counts as total, the same test that posting makes on the header.
  d.total = Trim(q.FieldByName("con_tipo").AsString()) != "S";
  d.sumarExistencia = !d.total && Trim(q.FieldByName("con_sumar_existencia").AsString()) == "S";
  if (!d.total) {
    d.linCodigo = Trim(q.FieldByName("lin_codigo").AsString());
    d.sblCodigo = Trim(q.FieldByName("sbl_codigo").AsString());
    d.marCodigo = Trim(q.FieldByName("mar_codigo").AsString());
  }
  // The header fields above came from the first row, and the query has not moved since, so the
  // loop starts with that same row and loses no line.
  for (; !q.Eof(); q.Next()) {
    CountLine l;
    l.artCodigo = q.FieldByName("art_codigo").AsString();
    l.descripcion =
        q.FieldByName("art_descripcion").AsString() + " " + q.FieldByName("art_referencia").AsString();
    l.unmCodigo = q.FieldByName("unm_codigo").AsString();
    l.tomas = {q.FieldByName("dco_toma1").AsFloat(), q.FieldByName("dco_toma2").AsFloat(),
               q.FieldByName("dco_toma3").AsFloat()};
    // The requested pass becomes the quantity to edit, while `tomas` carries all three. For pass 3
    // this is the last of them.
    l.cantidad = l.tomas[toma - 1];
    l.costo = q.FieldByName("ara_costo").AsFloat();
    d.lines.push_back(std::move(l));
  }
  return out;
}

// ---- Posting ----

namespace {

// ReadHeader fills this by position, so the order of the fields must match the columns of its
// select.
struct CountHeader {
  std::string alm, tipo, sumar, lin, sbl, mar;
};

// A line of either document. `total` is quantity times cost, and `item` numbers the lines from 1.
struct DocLine {
  core::StockKey key;
  std::string unm;
  double cantidad = 0, costo = 0, total = 0;
  int item = 0;
};

// Posts one count and is meant for a single Run, since the units gathered by ExitKeys are appended
// and not cleared. It opens no transaction; the several inserts and the ledger update rely on the
// caller's.
class CountPoster {
 public:
  CountPoster(core::TUniMainModule& m, const core::DocKey& key, int toma)
      : m_(m), conn_(m.dbConnection), key_(key), toma_(toma), ledger_(m.dbConnection, key.cia) {}

  CountPosting Run() {
    Query p(&conn_);
    p.SQL.Add(
        "select par_tdo_entrada_fisico, par_tdo_salida_fisico, par_costo_utilizado from parametros_inv");
    p.SQL.Add(" where cia_codigo = :cia");
    p.ParamByName("cia").SetAsString(key_.cia);
    p.Open();
    if (!p.IsEmpty()) {
      tdoEntrada_ = Trim(p.Fields(0).AsString());
      tdoSalida_ = Trim(p.Fields(1).AsString());
    }
    // Both document types are required, even for a count that adds to stock and writes no exit.
    // This returns before anything has been written.
    if (tdoEntrada_.empty() || tdoSalida_.empty())
      return {false, m_.mensajesistema("parametros no definidos")};
    costColumn_ = core::CostColumnFor(core::CostReading::PhysicalCount,
                                      p.IsEmpty() ? "" : Trim(p.Fields(2).AsString()));
    hoy_ = ServerToday(conn_);
    ReadHeader();
    // May be read ahead of the lock because the lines come from the count itself and not from the
    // stock rows.
    const std::vector<DocLine> entry = EntryLines();
    std::vector<core::StockKey> exitKeys;
    // With S the old stock stays and the count comes on top. For a stock of 10 and a count of 7,
    // the usual way takes out 10 and brings in 7, ending at 7; with S nothing leaves and the
    // result is 17.
    if (h_.sumar != "S") exitKeys = ExitKeys();
    std::vector<core::StockKey> all = exitKeys;
    for (const DocLine& l : entry) all.push_back(l.key);
    // Takes the rows of both sides in one call, before Exit reads any stock. Otherwise a sale
    // between the read and the post could change a quantity that has already been written to the
    // exit document.
    ledger_.LockRows(all);
    std::vector<core::LedgerMove> moves;
    if (h_.sumar != "S") Exit(exitKeys, moves);
    Entry(entry, moves);
    // The moves go in together, exits first, so the old stock is taken out before the counted
    // quantity and its cost arrive.
    ledger_.Post(moves, {.rule = core::StockPolicy::Rule::Count, .column = costColumn_});
    return {true, ""};
  }

 private:
  void ReadHeader() {
    Query q(&conn_);
    q.SQL.Add("select alm_codigo, con_tipo, con_sumar_existencia, lin_codigo, sbl_codigo, mar_codigo");
    q.SQL.Add("  from conteo_fisico where cia_codigo = :cia and loc_codigo = :loc and con_codigo = :con");
    BindCount(q, key_.cia, key_.loc, key_.numero);
    q.Open();
    // Thrown and not returned as a result; DecideCount catches it and shows the text after its own
    // messages.
    if (q.IsEmpty()) throw db::DbError(m_.mensajesistema("conteo no encontrado"));
    h_ = {Trim(q.Fields(0).AsString()), Trim(q.Fields(1).AsString()), Trim(q.Fields(2).AsString()),
          Trim(q.Fields(3).AsString()), Trim(q.Fields(4).AsString()), Trim(q.Fields(5).AsString())};
  }

  // The rows whose old stock leaves: a total count's stock rows of the
  // warehouse inside its filters (those still holding stock once locked),
  // a selective count's counted articles.
  std::vector<core::StockKey> ExitKeys() {
    Query q(&conn_);
    // The test for stock other than zero runs before the rows are locked, so it is a first
    // selection and Exit repeats it. The selective branch has no such test and returns a row per
    // counted line, so an article may appear twice.
    if (h_.tipo != "S") {
      q.SQL.Add(R"sql(select ara.alm_codigo, ara.tpi_codigo, ara.art_codigo, art.unm_codigo
  from articulos_almacen ara, articulos art
 where ara.cia_codigo = :cia and ara.tpi_codigo = :tpi and ara.alm_codigo = :alm
   and ara.ara_existencia <> 0
   and art.cia_codigo = ara.cia_codigo and art.tpi_codigo = ara.tpi_codigo
   and art.art_codigo = ara.art_codigo)sql");
      // The count's line, subline and brand, those it has.
      const std::pair<std::string, const std::string*> filtros[] = {
          {"lin", &h_.lin}, {"sbl", &h_.sbl}, {"mar", &h_.mar}};
      // An empty filter adds no clause, so a count without any covers the whole warehouse. The
      // names joined into the text come from the fixed table above, while the values are bound.
      for (const auto& [name, value] : filtros) {
        if (value->empty()) continue;
        q.SQL.Add("   and art." + name + "_codigo = :" + name);
        q.ParamByName(name).SetAsString(*value);
      }
      // The company, warehouse and type are fixed: the article orders them.
      q.SQL.Add(" order by " + db::FoldedKey(conn_, "ara.art_codigo"));
      q.ParamByName("tpi").SetAsString(m_.gs_tpi_codigo);
    } else {
      q.SQL.Add(R"sql(select dco.alm_codigo, dco.tpi_codigo, dco.art_codigo, dco.unm_codigo
  from conteo_fisico_detalle dco, articulos art
 where dco.cia_codigo = :cia and dco.loc_codigo = :loc and dco.con_codigo = :con
   and dco.alm_codigo = :alm
   and art.cia_codigo = dco.cia_codigo and art.tpi_codigo = dco.tpi_codigo
   and art.art_codigo = dco.art_codigo
 order by dco.cia_codigo, dco.alm_codigo, dco.tpi_codigo, dco.art_codigo, dco.dco_item)sql");
      q.ParamByName("loc").SetAsString(key_.loc);
      q.ParamByName("con").SetAsInteger(key_.numero);
    }
    // Both texts contain these two parameters; the others belong to one branch and are bound
    // there.
    q.ParamByName("cia").SetAsString(key_.cia);
    q.ParamByName("alm").SetAsString(h_.alm);
    q.Open();
    std::vector<core::StockKey> keys;
    for (; !q.Eof(); q.Next()) {
      keys.push_back({q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString()});
      // Kept in step with `keys`: Exit finds the unit of key k at position k, so the two must be
      // filled together.
      exitUnits_.push_back(q.Fields(3).AsString());
    }
    return keys;
  }

  // Reads the quantity from the column of the chosen pass. The joins leave out a line whose
  // warehouse or article no longer has a row.
  std::vector<DocLine> EntryLines() {
    Query q(&conn_);
    q.SQL.Add("select dco.alm_codigo, dco.tpi_codigo, dco.art_codigo, dco.unm_codigo, dco." +
              std::string(TomaColumn(toma_)) + " cantidad, dco.ara_costo, dco.dco_item");
    q.SQL.Add("  from conteo_fisico_detalle dco, almacenes alm, articulos art");
    q.SQL.Add(" where dco.cia_codigo = :cia and dco.loc_codigo = :loc and dco.con_codigo = :con");
    q.SQL.Add("   and alm.cia_codigo = dco.cia_codigo and alm.alm_codigo = dco.alm_codigo");
    q.SQL.Add("   and art.cia_codigo = dco.cia_codigo and art.tpi_codigo = dco.tpi_codigo");
    q.SQL.Add("   and art.art_codigo = dco.art_codigo");
    q.SQL.Add(" order by dco.dco_item");
    BindCount(q, key_.cia, key_.loc, key_.numero);
    q.Open();
    std::vector<DocLine> lines;
    int j = 0;
    for (; !q.Eof(); q.Next()) {
      DocLine l;
      l.key = {q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString()};
      l.unm = q.Fields(3).AsString();
      l.cantidad = q.Fields(4).AsFloat();
      l.costo = q.Fields(5).AsFloat();
      l.total = l.cantidad * l.costo;
      // Numbered again from 1, not taken from dco_item, so gaps left by the joins close up. Entry
      // relies on the first line being item 1.
      l.item = ++j;
      lines.push_back(std::move(l));
    }
    return lines;
  }

  // Writes the document's lines a block of rows per statement: a count of
  // ten thousand articles would otherwise pay a server round trip per line.
  void InsertLines(const std::string& tdo, long long tri, const DateTime& fecha,
                   const std::vector<DocLine>& lines) {
    // The values stand in the order of the column list given to InsertRows below, so a change to
    // one needs the same change to the other. The two zeros are discount and tax, which is why the
    // net cost equals the total.
    std::vector<std::vector<db::Value>> rows;
    rows.reserve(lines.size());
    for (const DocLine& l : lines)
      rows.push_back({db::Value(key_.cia), db::Value(key_.loc), db::Value(tdo), db::Value(tri),
                      db::Value(static_cast<long long>(l.item)), db::Value(fecha), db::Value(l.key.alm),
                      db::Value(l.key.tpi), db::Value(l.key.art), db::Value(l.unm), db::Value(l.cantidad),
                      db::Value(l.costo), db::Value(l.total), db::Value(0.0), db::Value(0.0),
                      db::Value(l.total), db::Value(std::string("A"))});
    lineIns_.InsertRows(
        "transacciones_inv_detalle",
        {"cia_codigo", "loc_codigo", "tdo_codigo", "tri_codigo", "dti_item", "dti_fecha", "alm_codigo",
         "tpi_codigo", "art_codigo", "unm_codigo", "dti_cantidad", "dti_costo_unitario", "dti_costo_total",
         "dti_monto_descuento", "dti_monto_itbis", "dti_costo_neto", "dti_estado"},
        rows);
  }

  void InsertHeader(const std::string& tdo, long long tri, const DateTime& fecha, const std::string& concepto,
                    double suma) {
    Query q(&conn_);
    // Written directly with status A. Gross and net take the same sum, as discount and tax are
    // zero, and the amounts are in the session's currency at a rate of 1.
    q.SQL.Add(R"sql(insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha,
  tri_referencia, tri_concepto, alm_codigo, tri_costo_bruto, tri_total_descuento, tri_total_itbis,
  tri_costo_neto, tri_estado, mon_codigo, mon_tasa)
values (:cia, :loc, :tdo, :tri, :fecha, :ref, :concepto, :alm, :suma, 0, 0, :suma, 'A', :mon, 1))sql");
    q.ParamByName("cia").SetAsString(key_.cia);
    q.ParamByName("loc").SetAsString(key_.loc);
    q.ParamByName("tdo").SetAsString(tdo);
    q.ParamByName("tri").SetAsInteger(tri);
    q.ParamByName("fecha").SetAsDateTime(fecha);
    // Ties the document back to its origin: pass 2 of count 57 gives "Conteo 57 Toma 2".
    q.ParamByName("ref").SetAsString("Conteo " + std::to_string(key_.numero) + " Toma " +
                                     std::to_string(toma_));
    q.ParamByName("concepto").SetAsString(concepto);
    q.ParamByName("alm").SetAsString(h_.alm);
    q.ParamByName("suma").SetAsFloat(suma);
    q.ParamByName("mon").SetAsString(m_.gs_mon_codigo);
    q.ExecSQL();
  }

  long long Number(const std::string& tdo) {
    return m_.GetSecuenciaLocalidad(key_.loc, tdo, false, "", "", key_.cia);
  }

  // Picks the field that matches costColumn_, so the exit is valued by the same column the ledger
  // is told to use. The standard cost leaves the switch and shares the final return, which gives
  // the function a result on every path.
  double Cost(const core::StockRow& r) const {
    switch (costColumn_) {
      case core::CostColumn::Ultimo:
        return r.ultimoCosto;
      case core::CostColumn::Promedio:
        return r.costoPromedio;
      case core::CostColumn::Estandar:
        break;
    }
    return r.costoEstandar;
  }

  // The old stock leaves, dated the day before, valued at the costing
  // method's cost; a negative stock leaves as a positive quantity.
  void Exit(const std::vector<core::StockKey>& keys, std::vector<core::LedgerMove>& moves) {
    const DateTime ayer = hoy_.AddDays(-1);
    long long tri = 0;
    double suma = 0;
    int i = 0;
    // Holds the keys already taken out, since a selective count can list an article more than
    // once.
    std::set<core::StockKey> taken;
    std::vector<DocLine> written;
    // Read together: the rows are locked already and nothing moves before the ledger posts.
    const std::map<core::StockKey, core::StockRow> stored = ledger_.ReadRows(keys);
    for (size_t k = 0; k < keys.size(); ++k) {
      // Copied out of the map, because the quantity may be set to zero below for a repeated
      // article.
      std::optional<core::StockRow> row;
      if (const auto found = stored.find(keys[k]); found != stored.end()) row = found->second;
      // An article counted on several lines leaves whole at the first.
      if (row && !taken.insert(keys[k]).second) row->existencia = 0;
      // A total count takes out what still holds stock once locked.
      if (h_.tipo != "S" && (!row || row->existencia == 0)) continue;
      // A selective count reaches this point even with no stock. If an article with 10 in stock is
      // counted on two lines, the first writes 10 and adds a move, and the second writes 0 and
      // adds none.
      DocLine l;
      l.key = keys[k];
      l.unm = exitUnits_[k];
      if (row) {
        // The document shows the size of the stock and the ledger move keeps its sign. For a stock
        // of -4 at a cost of 25 the line says 4 and totals 100, while the move of -4 with sign -1
        // adds 4 and brings the row to zero.
        l.cantidad = std::fabs(row->existencia);
        l.costo = Cost(*row);
      }
      l.total = l.cantidad * l.costo;
      l.item = ++i;
      // The number is drawn at the first line that is kept, so a count with nothing to take out
      // uses none from the sequence.
      if (i == 1) tri = Number(tdoSalida_);
      suma += l.total;
      written.push_back(std::move(l));
      if (row && row->existencia != 0)
        moves.push_back({.key = keys[k], .cantidad = row->existencia, .signo = -1});
    }
    // The lines go in ahead of the header. The header needs the final sum, and it is left out when
    // no line was kept.
    InsertLines(tdoSalida_, tri, ayer, written);
    if (i > 0) InsertHeader(tdoSalida_, tri, ayer, "Salida de articulos por inventario fisico", suma);
  }

  // The counted quantities come in at the count's costs; every line sets the
  // costing method's cost column, also a line counted 0.
  void Entry(const std::vector<DocLine>& lines, std::vector<core::LedgerMove>& moves) {
    long long tri = 0;
    double suma = 0;
    std::vector<DocLine> written;
    for (const DocLine& l : lines) {
      // Drawn once, at the first line, even if that line was counted 0, because the header is
      // written whenever the count has lines.
      if (l.item == 1) tri = Number(tdoEntrada_);
      suma += l.total;
      // A line counted 0 stays out of the document but still sends its move, and the others keep
      // their item numbers. Quantities 5, 0 and 2 give document items 1 and 3 and three moves.
      if (l.cantidad > 0) written.push_back(l);
      moves.push_back({.key = l.key, .cantidad = l.cantidad, .costo = l.costo});
    }
    InsertLines(tdoEntrada_, tri, hoy_, written);
    if (!lines.empty())
      InsertHeader(tdoEntrada_, tri, hoy_, "Entrada de articulos por inventario fisico", suma);
  }

  core::TUniMainModule& m_;
  db::Connection& conn_;
  core::DocKey key_;
  int toma_;
  core::StockLedger ledger_;
  std::string tdoEntrada_, tdoSalida_;
  // A starting value; Run replaces it from the company's parameters before Cost or the ledger
  // reads it.
  core::CostColumn costColumn_ = core::CostColumn::Estandar;
  DateTime hoy_;
  CountHeader h_;
  std::vector<std::string> exitUnits_;
  // Built from conn_, so it has to stay declared after it: members are initialized in the order of
  // their declaration.
  db::Statements lineIns_{conn_};
};

}  // namespace

// Corrects a pass outside 1 to 3 to the second. A missing setup comes back as a result with a
// message, while database errors pass through as exceptions, so a caller has to handle both.
CountPosting PostCount(core::TUniMainModule& m, const core::DocKey& key, int toma) {
  if (toma < 1 || toma > 3) toma = 2;
  return CountPoster(m, key, toma).Run();
}

namespace {

const core::Wording kCountWording = core::WordingOf({.done = {"Proceso terminado"},
                                                     .notPending = {"revise estado de la trs"},
                                                     .cancelled = {"Proceso cancelado"},
                                                     .passesAborts = true});

}  // namespace

// The lambda does the count's own part of the decision, and its result tells core::Decide whether
// to stop with messages or go on. Target A posts the stock first; other targets skip that and
// change the lines' status directly.
core::Outcome DecideCount(core::TUniMainModule& m, const core::DocKey& key, Decision decision, int toma) {
  return core::Decide(m, kCounts, key, ActionName(decision), kCountWording, [&](core::Decision& d) {
    const char estado = d.action.to;
    if (estado == 'A') {
      const std::string noAutorizada = m.mensajesistema("transaccion no autorizada");
      const std::string cancelado = m.mensajesistema("Proceso cancelado");
      // A refusal names its reason first; a failure shows its own text last.
      try {
        const CountPosting posted = PostCount(m, key, toma);
        // Stops before the lines are touched, so they are not marked as posted when the stock was
        // not moved.
        if (!posted.posted) return core::End::Stop({posted.message, noAutorizada, cancelado});
      } catch (const std::exception& e) {
        return core::End::Stop({noAutorizada, cancelado, ui::FailureText(e)});
      }
    }
    // Gives all the count's lines the letter of the target status, so header and lines agree.
    Query lines(&d.conn);
    lines.SQL.Add("update conteo_fisico_detalle set dco_estado = :estado");
    lines.SQL.Add(" where cia_codigo = :cia and loc_codigo = :loc and con_codigo = :con");
    lines.ParamByName("estado").SetAsString(std::string(1, estado));
    BindCount(lines, key.cia, key.loc, key.numero);
    lines.ExecSQL();
    // The audit row names the count's warehouse where a document's type goes.
    Query alm(&d.conn);
    alm.SQL.Add(
        "select alm_codigo from conteo_fisico where cia_codigo = :cia and loc_codigo = :loc and con_codigo = "
        ":con");
    BindCount(alm, key.cia, key.loc, key.numero);
    alm.Open();
    // Set before the result is returned, so that core::Decide finds it in `d` when it goes on.
    d.tdo = Trim(alm.Fields(0).AsString());
    return core::End::Go();
  });
}

}  // namespace balemo::inventory
