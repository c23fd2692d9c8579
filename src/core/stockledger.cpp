#include "core/stockledger.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>

#include "core/services_internal.h"
#include "platform/db/errors.h"
#include "platform/util/names.h"

namespace balemo::core {

using detail::IsBlank;
using detail::Lower;
using detail::Trim;

namespace {

constexpr const char* kKey =
    "cia_codigo = :cia_codigo and alm_codigo = :alm_codigo and tpi_codigo = :tpi_codigo "
    "and art_codigo = :art_codigo";
const std::string kWhere = std::string("where ") + kKey;

// A statement over the row of one key: its text, then the key's condition.
void OverKey(db::Query& q, const std::string& text) { q.SQL.SetText(text + "\n" + kWhere); }

// ASCII letters fold, as the engines' case-blind codes do; other bytes
// stay as they are.
unsigned char Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// a and b compared with their letters folded, without copies: keys are
// compared thousands of times a posting.
int CompareFolded(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    if (ca == cb) continue;
    const int fa = Fold(ca), fb = Fold(cb);
    if (fa != fb) return fa < fb ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The stock and costs of a row read in this order from column `first` on:
// ara_existencia, ara_ultimo_costo, ara_costo_promedio, ara_costo_estandar,
// ara_backorder.
StockRow RowAt(db::Query& q, int first) {
  StockRow r;
  r.existencia = q.Fields(first).AsFloat();
  r.ultimoCosto = q.Fields(first + 1).AsFloat();
  r.costoPromedio = q.Fields(first + 2).AsFloat();
  r.costoEstandar = q.Fields(first + 3).AsFloat();
  r.backorder = q.Fields(first + 4).AsFloat();
  return r;
}

// The key as one text, codes folded as CompareFolded folds them: two keys
// have the same text when neither orders before the other.
std::string FoldedText(const StockKey& k) {
  std::string text;
  text.reserve(k.alm.size() + k.tpi.size() + k.art.size() + 2);
  const auto add = [&](const std::string& code) {
    for (const char c : code) text += static_cast<char>(Fold(static_cast<unsigned char>(c)));
  };
  add(k.alm);
  text += '\x1f';
  add(k.tpi);
  text += '\x1f';
  add(k.art);
  return text;
}

// Locks the rows of the moves, in key order before any is read, and answers
// those missing.
std::set<StockKey> LockMoves(StockLedger& ledger, const std::vector<LedgerMove>& moves) {
  std::vector<StockKey> keys;
  for (const auto& mov : moves) keys.push_back(mov.key);
  return ledger.LockRows(keys);
}

}  // namespace

bool StockKey::operator<(const StockKey& o) const {
  if (const int c = CompareFolded(alm, o.alm)) return c < 0;
  if (const int c = CompareFolded(tpi, o.tpi)) return c < 0;
  return CompareFolded(art, o.art) < 0;
}

const char* CostColumnName(CostColumn c) {
  static constexpr util::Named<CostColumn> kColumns[] = {{CostColumn::Ultimo, "ara_ultimo_costo"},
                                                         {CostColumn::Estandar, "ara_costo_estandar"}};
  return util::NameOf(c, kColumns, "ara_costo_promedio");
}

CostColumn CostColumnFor(CostReading reading, const std::string& letter) {
  switch (reading) {
    case CostReading::Session:
      return letter == "U" ? CostColumn::Ultimo : letter == "E" ? CostColumn::Estandar : CostColumn::Promedio;
    case CostReading::CostChange:
      return Lower(letter) == "p" ? CostColumn::Promedio : CostColumn::Ultimo;
    case CostReading::StockList:
      return letter == "P" ? CostColumn::Promedio : CostColumn::Ultimo;
    case CostReading::PhysicalCount:
      break;
  }
  return letter == "U" ? CostColumn::Ultimo : letter == "P" ? CostColumn::Promedio : CostColumn::Estandar;
}

StockLedger::StockLedger(db::Connection& conn, std::string cia)
    : conn_(conn),
      cia_(std::move(cia)),
      lock_(&conn),
      insert_(&conn),
      read_(&conn),
      move_(&conn),
      moveSale_(&conn),
      notCounted_(&conn),
      stmts_(conn),
      rows_(conn, "articulos_almacen", {{{"cia_codigo", db::Holds::Code, true}, db::Value(cia_)}},
            {{"alm_codigo", db::Holds::Code, true},
             {"tpi_codigo", db::Holds::Code, true},
             {"art_codigo", db::Holds::Code, true}}) {
  rows_.lookedUpOneByOne = kKeysLookedUpOneByOne;
  // A no-op update takes the row's write lock on the server; on SQLite the
  // transaction already holds the database's.
  OverKey(lock_, "update articulos_almacen set ara_existencia = ara_existencia");
  insert_.SQL.SetText(R"sql(insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo,
  ara_existencia, ara_costo_promedio, ara_ultimo_costo, ara_costo_estandar,
  ara_entradas_transito, ara_salidas_transito, ara_backorder)
values (:cia_codigo, :alm_codigo, :tpi_codigo, :art_codigo, 0, 0, 0, 0, 0, 0, 0)
on conflict (cia_codigo, alm_codigo, tpi_codigo, art_codigo) do nothing)sql");
  OverKey(read_,
          R"sql(select ara_existencia, ara_ultimo_costo, ara_costo_promedio, ara_costo_estandar, ara_backorder
from articulos_almacen)sql");
  OverKey(move_, "update articulos_almacen set ara_existencia = coalesce(ara_existencia, 0) + :q");
  OverKey(moveSale_, R"sql(update articulos_almacen
   set ara_existencia = coalesce(ara_existencia, 0) + :q,
       ara_backorder = case when coalesce(ara_backorder, 0) <= 0 then :b else ara_backorder + :b end,
       ara_fecha_fin_existencia = case when coalesce(ara_existencia, 0) + :q <= 0 then :hoy
                                  else ara_fecha_fin_existencia end)sql");
  OverKey(notCounted_, "update articulos_almacen set ara_ind_toma_fisica = 'N'");
}

void StockLedger::Bind(db::Query& q, const StockKey& key) {
  q.ParamByName("cia_codigo").SetAsString(cia_);
  q.ParamByName("alm_codigo").SetAsString(key.alm);
  q.ParamByName("tpi_codigo").SetAsString(key.tpi);
  q.ParamByName("art_codigo").SetAsString(key.art);
}

int64_t StockLedger::Exec(db::Query& q, const StockKey& key) {
  // Every write of a row goes through here or WriteRows: what was read
  // of it under the lock is stale from now on.
  locked_.erase(FoldedText(key));
  Bind(q, key);
  return q.ExecSQL();
}

std::set<StockKey> StockLedger::LockRows(std::vector<StockKey> keys) {
  // Rows held already are left out before the sort: a posting locks all its
  // rows up front, and its moves then ask for them again.
  std::erase_if(keys, [&](const StockKey& k) { return held_.count(FoldedText(k)) > 0; });
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  FoldedRows found;
  SelectRows(keys, true, found);
  std::set<StockKey> missing;
  for (const auto& k : keys) {
    std::string folded = FoldedText(k);
    const auto row = found.find(folded);
    if (row == found.end()) {
      missing.insert(k);
      continue;
    }
    locked_[folded] = row->second;
    held_.insert(std::move(folded));
  }
  return missing;
}

std::string StockLedger::KnownColumns(const std::string& alias) const {
  std::string out = rows_.RowNumber(alias);
  for (const char* c : {"ara_existencia", "ara_ultimo_costo", "ara_costo_promedio", "ara_costo_estandar",
                        "ara_backorder"})
    out += ", " + alias + "." + c;
  return out;
}

void StockLedger::Known(const StockKey& key, db::Query& q) {
  const int first = q.FieldCount() - kKnownColumns;
  if (q.Fields(first).IsNull()) return;
  std::string folded = FoldedText(key);
  if (held_.count(folded)) return;
  rows_.Remember(Codes(key), q.Fields(first).AsValue());
  locked_[folded] = RowAt(q, first + 1);
  held_.insert(std::move(folded));
}

StockLedger::FoldedRows StockLedger::ReadFolded(const std::vector<StockKey>& keys) {
  FoldedRows found;
  std::vector<StockKey> toSelect;
  for (const auto& k : keys) {
    std::string folded = FoldedText(k);
    const auto row = locked_.find(folded);
    if (row != locked_.end())
      found.emplace(std::move(folded), row->second);
    else
      toSelect.push_back(k);
  }
  SelectRows(toSelect, false, found);
  return found;
}

std::map<StockKey, StockRow> StockLedger::ReadRows(const std::vector<StockKey>& keys) {
  const FoldedRows found = ReadFolded(keys);
  std::map<StockKey, StockRow> rows;
  for (const auto& k : keys)
    if (const auto row = found.find(FoldedText(k)); row != found.end()) rows.emplace(k, row->second);
  return rows;
}

namespace {

// The columns of a stock row the ledger reads, in RowAt's order.
const std::vector<std::string> kRowColumns = {"t.ara_existencia", "t.ara_ultimo_costo",
                                              "t.ara_costo_promedio", "t.ara_costo_estandar",
                                              "t.ara_backorder"};

db::Value Number(const std::optional<double>& v) { return v ? db::Value(*v) : db::Value(); }

}  // namespace

db::KeyedRows::Key StockLedger::Codes(const StockKey& key) {
  return {db::Value(key.alm), db::Value(key.tpi), db::Value(key.art)};
}

void StockLedger::SelectRows(const std::vector<StockKey>& keys, bool lock, FoldedRows& found) {
  std::vector<db::KeyedRows::Key> codes;
  codes.reserve(keys.size());
  for (const auto& k : keys) codes.push_back(Codes(k));
  rows_.Read(codes, kRowColumns, lock,
             [&](size_t i, db::Query& q) { found[FoldedText(keys[i])] = RowAt(q, 0); });
}

void StockLedger::Change(const std::string& set, const std::vector<db::KeyedRows::Given>& given,
                         const std::vector<StockKey>& keys, const std::vector<std::vector<db::Value>>& values,
                         const std::vector<db::ColumnValue>& params) {
  std::vector<db::KeyedRows::Key> codes;
  codes.reserve(keys.size());
  for (const auto& k : keys) {
    locked_.erase(FoldedText(k));
    codes.push_back(Codes(k));
  }
  const auto missing = rows_.Update(set, given, codes, values, params);
  if (!missing.empty()) {
    const StockKey& k = keys[missing.front()];
    throw db::DbError("No existe el registro de existencia del articulo " + k.art + " en el almacen " +
                      k.alm);
  }
}

void StockLedger::WriteRows(const std::vector<RowWrite>& writes) {
  std::vector<StockKey> keys;
  std::vector<std::vector<db::Value>> values;
  keys.reserve(writes.size());
  values.reserve(writes.size());
  for (const auto& w : writes) {
    keys.push_back(w.key);
    values.push_back(
        {Number(w.cantidad), Number(w.luego), Number(w.ultimo), Number(w.promedio), Number(w.estandar)});
  }
  static const std::string kSet = R"sql(ara_existencia = case when :q is null then ara_existencia
                             else coalesce(ara_existencia, 0) + :q + coalesce(:r, 0) end,
       ara_ultimo_costo = coalesce(:u, ara_ultimo_costo),
       ara_costo_promedio = coalesce(:p, ara_costo_promedio),
       ara_costo_estandar = coalesce(:e, ara_costo_estandar))sql";
  static const std::vector<db::KeyedRows::Given> kGiven = {
      {"q", db::Holds::Real}, {"r", db::Holds::Real}, {"u", db::Holds::Real}, {"p", db::Holds::Real},
      {"e", db::Holds::Real}};
  Change(kSet, kGiven, keys, values);
}

bool StockLedger::InsertIfAbsent(const StockKey& key) {
  const bool created = Exec(insert_, key) == 1;
  // Another session may have inserted it meanwhile: lock it all the same.
  if (!created) Exec(lock_, key);
  std::string folded = FoldedText(key);
  if (created) fresh_.insert(folded);
  held_.insert(std::move(folded));
  return created;
}

std::optional<StockRow> StockLedger::Read(const StockKey& key) {
  if (const auto row = locked_.find(FoldedText(key)); row != locked_.end()) return row->second;
  read_.Close();
  Bind(read_, key);
  read_.Open();
  if (read_.IsEmpty()) return std::nullopt;
  return RowAt(read_, 0);
}

void StockLedger::Move(const StockKey& key, double qty) {
  move_.ParamByName("q").SetAsFloat(qty);
  if (Exec(move_, key) != 1)
    throw db::DbError("No existe el registro de existencia del articulo " + key.art + " en el almacen " +
                      key.alm);
}

bool StockLedger::TryMoveSale(const StockKey& key, double qty, double backorder, const DateTime& today) {
  moveSale_.ParamByName("q").SetAsFloat(qty);
  moveSale_.ParamByName("b").SetAsFloat(backorder);
  moveSale_.ParamByName("hoy").SetAsDateTime(today);
  return Exec(moveSale_, key) == 1;
}

void StockLedger::MoveSale(const StockKey& key, double qty, double backorder, const DateTime& today) {
  if (!TryMoveSale(key, qty, backorder, today))
    throw db::DbError("No existe el registro de existencia del articulo " + key.art + " en el almacen " +
                      key.alm);
}

void StockLedger::WriteSales(const std::vector<SaleWrite>& sales, const DateTime& today) {
  // A move is MoveSale then the back order lowered by `vuelta`, as one change.
  static const std::string kMoved =
      "(case when coalesce(ara_backorder, 0) <= 0 then :b else ara_backorder + :b end)";
  static const std::string kSet = R"sql(ara_existencia = coalesce(ara_existencia, 0) + :q,
       ara_backorder = case when :r > 0 and )sql" +
                                  kMoved + R"sql( - :r < 0 then 0
                            when :r > 0 then )sql" +
                                  kMoved + R"sql( - :r
                            else )sql" +
                                  kMoved + R"sql( end,
       ara_fecha_fin_existencia = case when coalesce(ara_existencia, 0) + :q <= 0 then :hoy
                                       else ara_fecha_fin_existencia end)sql";
  static const std::vector<db::KeyedRows::Given> kGiven = {
      {"q", db::Holds::Real}, {"b", db::Holds::Real}, {"r", db::Holds::Real}};
  std::vector<StockKey> keys;
  std::vector<std::vector<db::Value>> values;
  keys.reserve(sales.size());
  values.reserve(sales.size());
  for (const auto& w : sales) {
    keys.push_back(w.key);
    values.push_back({db::Value(w.cantidad), db::Value(w.backorder), db::Value(w.vuelta)});
  }
  Change(kSet, kGiven, keys, values, {{"hoy", db::Value(today)}});
}

void StockLedger::SetCosts(const StockKey& key, const std::vector<std::pair<CostColumn, double>>& costs) {
  if (costs.empty()) return;
  std::string set;
  for (size_t i = 0; i < costs.size(); ++i)
    set += std::string(i ? ", " : "") + CostColumnName(costs[i].first) + " = :c" + std::to_string(i);
  // One statement per set of columns, prepared once.
  db::Query& q = stmts_.Prepare("update articulos_almacen set " + set + "\n" + kWhere);
  for (size_t i = 0; i < costs.size(); ++i)
    q.ParamByName("c" + std::to_string(i)).SetAsFloat(costs[i].second);
  Exec(q, key);
}

StockPolicy StockPolicy::Sales(const std::string& origen, bool controlPos, bool backorder,
                               bool createMissing) {
  StockPolicy p;
  p.rule = Rule::PointOfSale;
  p.createMissing = createMissing;
  p.controlPos = controlPos;
  p.backorder = backorder;
  p.sale = origen == "S";
  return p;
}

std::vector<Shortage> StockLedger::Post(const std::vector<LedgerMove>& moves, const StockPolicy& policy) {
  std::vector<Shortage> shortages;
  if (policy.rule == StockPolicy::Rule::PointOfSale)
    PostAtPointOfSale(moves, policy, shortages);
  else if (policy.rule == StockPolicy::Rule::Count)
    PostCount(moves, policy);
  else
    PostRefusing(moves, policy, shortages);
  return shortages;
}

void StockLedger::PostAtPointOfSale(const std::vector<LedgerMove>& moves, const StockPolicy& policy,
                                    std::vector<Shortage>& shortages) {
  const DateTime hoy = DateTime::Now().DatePart();
  // Without point-of-sale control the stock on hand decides nothing: one
  // move is made at once, and only a missing row needs more.
  if (!policy.controlPos && moves.size() == 1 && moves.front().vuelta == 0) {
    const auto& mov = moves.front();
    if (!TryMoveSale(mov.key, mov.cantidad * mov.signo, 0, hoy)) {
      if (!policy.createMissing) throw StockRefusal("articulo no encontrado en almacén: " + mov.key.art);
      InsertIfAbsent(mov.key);
      fresh_.erase(FoldedText(mov.key));
      MoveSale(mov.key, mov.cantidad * mov.signo, 0, hoy);
    }
    return;
  }
  auto faltan = LockMoves(*this, moves);
  // Under point-of-sale control each move weighs the stock the moves before
  // it left: the rows as locked, then followed here move by move.
  std::map<StockKey, double> stock;
  if (policy.controlPos) {
    std::vector<StockKey> keys;
    for (const auto& mov : moves)
      if (!faltan.count(mov.key)) keys.push_back(mov.key);
    for (const auto& [k, row] : ReadRows(keys)) stock[k] = row.existencia;
  }
  std::vector<SaleWrite> sales;
  sales.reserve(moves.size());
  for (size_t i = 0; i < moves.size(); ++i) {
    const auto& mov = moves[i];
    const StockKey& key = mov.key;
    if (faltan.erase(key)) {
      if (!policy.createMissing) throw StockRefusal("articulo no encontrado en almacén: " + key.art);
      if (policy.controlPos) throw StockRefusal("producto no encontrado en almacén: " + key.art);
      InsertIfAbsent(key);
    }
    fresh_.erase(FoldedText(key));
    const double antes = policy.controlPos ? stock[key] : 0;
    const double q = mov.cantidad;
    double b = 0;
    if (policy.sale && antes < q && policy.controlPos) {
      if (!policy.backorder) throw StockRefusal("cantidad > que existencia: " + key.art);
      b = q - antes;
    }
    if (antes + q * mov.signo < 0 && policy.controlPos && (!policy.createMissing || !policy.backorder))
      throw StockRefusal("cantidad > que existencia: " + key.art);
    // What never left stock goes back to the back order, not to stock.
    sales.push_back({key, (q - b - mov.vuelta) * mov.signo, b, mov.vuelta});
    if (policy.controlPos) stock[key] += sales.back().cantidad;
    if (b > 0) shortages.push_back({i, b});
  }
  WriteSales(sales, hoy);
}

namespace {

// The moves in rounds: the n-th move of each row goes in the n-th round, so
// a round touches each row once and a later move of a row finds what the
// rounds before it wrote.
std::vector<std::vector<size_t>> Rounds(const std::vector<LedgerMove>& moves) {
  std::unordered_map<std::string, size_t> seen;  // by folded key
  std::vector<std::vector<size_t>> rounds;
  for (size_t i = 0; i < moves.size(); ++i) {
    const size_t r = seen[FoldedText(moves[i].key)]++;
    if (rounds.size() <= r) rounds.emplace_back();
    rounds[r].push_back(i);
  }
  return rounds;
}

}  // namespace

void StockLedger::PostRefusing(const std::vector<LedgerMove>& moves, const StockPolicy& policy,
                               std::vector<Shortage>& shortages) {
  auto faltan = LockMoves(*this, moves);
  for (const auto& round : Rounds(moves)) {
    // Rows missing are made in key order; without leave to make them,
    // their moves are short of all they take.
    std::set<StockKey> make;
    for (size_t i : round)
      if (faltan.count(moves[i].key) && policy.createMissing) make.insert(moves[i].key);
    for (const auto& k : make) {
      faltan.erase(k);
      InsertIfAbsent(k);
    }
    std::vector<StockKey> toRead;
    for (size_t i : round)
      if (!faltan.count(moves[i].key) && !fresh_.count(FoldedText(moves[i].key))) toRead.push_back(moves[i].key);
    const auto rows = ReadFolded(toRead);
    std::vector<RowWrite> writes;
    writes.reserve(round.size());
    for (size_t i : round) {
      const auto& mov = moves[i];
      const StockKey& k = mov.key;
      if (faltan.count(k)) {
        shortages.push_back({i, mov.cantidad});
        continue;
      }
      RowWrite w;
      w.key = k;
      w.cantidad = (mov.cantidad + mov.bonificada) * mov.signo;
      const double c = mov.costo * policy.rate;
      const std::string folded = FoldedText(k);
      if (fresh_.erase(folded)) {
        // A row this posting made holds nothing of its own yet: the first move
        // into it gives it its costs as if no other posting had touched it.
        if (mov.signo < 0) shortages.push_back({i, mov.cantidad});
        if (policy.cost != StockPolicy::Cost::Keep) w.ultimo = w.promedio = w.estandar = c;
        writes.push_back(std::move(w));
        continue;
      }
      const auto row = rows.find(folded);
      if (row == rows.end())
        throw db::DbError("No existe el registro de existencia del articulo " + k.art + " en el almacen " + k.alm);
      const double e = row->second.existencia, p = row->second.costoPromedio;
      // The shortage compares what leaves, bonus aside, with what is in stock.
      if (mov.signo < 0 && mov.cantidad > e) shortages.push_back({i, mov.cantidad - e});
      if (policy.cost == StockPolicy::Cost::Average && c > 0 && mov.signo > 0) {
        w.ultimo = c;
        // A bonus-only move into an empty row keeps the average.
        const double divisor = mov.cantidad + std::fabs(e);
        if (divisor != 0) w.promedio = (std::fabs(e) * p + mov.cantidad * mov.costo * policy.rate) / divisor;
      }
      writes.push_back(std::move(w));
    }
    WriteRows(writes);
  }
  std::sort(shortages.begin(), shortages.end(),
            [](const Shortage& a, const Shortage& b) { return a.move < b.move; });
}

void StockLedger::PostCount(const std::vector<LedgerMove>& moves, const StockPolicy& policy) {
  auto faltan = LockMoves(*this, moves);
  // A row's moves go two quantities to a write, in their order: the exit and
  // the entry of a counted row are one update of it. Each further write of a
  // row goes in the next round, after the one before it.
  std::vector<std::vector<RowWrite>> rounds;
  // A row's latest write, round and place, by its folded key.
  std::unordered_map<std::string, std::pair<size_t, size_t>> last;
  for (const auto& mov : moves) {
    // A row the count makes starts outside any count, as rows made elsewhere do.
    if (faltan.erase(mov.key) && InsertIfAbsent(mov.key)) Exec(notCounted_, mov.key);
    std::string folded = FoldedText(mov.key);
    fresh_.erase(folded);
    const std::optional<double> q =
        mov.cantidad != 0 ? std::optional<double>(mov.cantidad * mov.signo) : std::nullopt;
    if (!q && mov.signo < 0) continue;
    const auto at = last.find(folded);
    RowWrite* w = at == last.end() ? nullptr : &rounds[at->second.first][at->second.second];
    if (!w || (q && w->luego)) {
      const size_t round = w ? at->second.first + 1 : 0;
      if (rounds.size() <= round) rounds.emplace_back();
      rounds[round].push_back(RowWrite{mov.key, {}, {}, {}, {}, {}});
      last[std::move(folded)] = {round, rounds[round].size() - 1};
      w = &rounds[round].back();
    }
    if (q) (w->cantidad ? w->luego : w->cantidad) = q;
    // An entry sets the costing method's cost, a later one over an earlier.
    if (mov.signo > 0)
      (policy.column == CostColumn::Ultimo     ? w->ultimo
       : policy.column == CostColumn::Promedio ? w->promedio
                                               : w->estandar) = mov.costo * policy.rate;
  }
  for (const auto& writes : rounds) WriteRows(writes);
}

UnitFactors::UnitFactors(db::Connection& conn) : q_(&conn) {
  q_.SQL.Add("select unm_cantidad from unidades_medidas_conversion");
  q_.SQL.Add(" where unm_codigo = :unm and unm_codigo_base = :base");
}

std::optional<double> UnitFactors::Of(const std::string& unm, const std::string& base) {
  if (IsBlank(unm) || Lower(Trim(unm)) == Lower(Trim(base))) return 1.0;
  auto [known, nuevo] = known_.try_emplace({Lower(unm), Lower(base)});
  if (!nuevo) return known->second;
  q_.Close();
  q_.ParamByName("unm").SetAsString(unm);
  q_.ParamByName("base").SetAsString(base);
  q_.Open();
  if (!q_.IsEmpty() && !q_.Fields(0).IsNull() && q_.Fields(0).AsFloat() > 0)
    known->second = q_.Fields(0).AsFloat();
  return known->second;
}

StockPosting::StockPosting(db::Connection& conn, std::string cia) : ledger_(conn, std::move(cia)) {
  db::Query q(&conn);
  q.SQL.Add("select par_controlar_existencia_pos, par_ind_backorder from parametros_fac");
  q.SQL.Add("where cia_codigo = :cia_codigo");
  q.ParamByName("cia_codigo").SetAsString(ledger_.Company());
  q.Open();
  if (q.IsEmpty()) return;
  controlPos_ = q.Fields(0).AsString();
  indBackorder_ = q.Fields(1).AsString();
}

}  // namespace balemo::core
