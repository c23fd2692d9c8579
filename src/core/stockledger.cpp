#include "core/stockledger.h"

#include <algorithm>
#include <cmath>

#include "core/services_internal.h"
#include "platform/db/errors.h"

namespace balemo::core {

using detail::IsBlank;
using detail::Lower;
using detail::Trim;

namespace {

constexpr const char* kWhere =
    "where cia_codigo = :cia_codigo and alm_codigo = :alm_codigo and tpi_codigo = :tpi_codigo "
    "and art_codigo = :art_codigo";

std::tuple<std::string, std::string, std::string> Folded(const StockKey& k) {
  return {Lower(k.alm), Lower(k.tpi), Lower(k.art)};
}

// The key as one text, codes folded as the database compares them.
std::string FoldedText(const StockKey& k) {
  return Lower(k.alm) + '\x1f' + Lower(k.tpi) + '\x1f' + Lower(k.art);
}

// Locks the rows of the moves, in key order before any is read, and answers
// those missing.
std::set<StockKey> LockMoves(StockLedger& ledger, const std::vector<LedgerMove>& moves) {
  std::vector<StockKey> keys;
  for (const auto& mov : moves) keys.push_back(mov.key);
  return ledger.LockRows(keys);
}

}  // namespace

bool StockKey::operator<(const StockKey& o) const { return Folded(*this) < Folded(o); }

const char* CostColumnName(CostColumn c) {
  switch (c) {
    case CostColumn::Ultimo:
      return "ara_ultimo_costo";
    case CostColumn::Estandar:
      return "ara_costo_estandar";
    case CostColumn::Promedio:
      break;
  }
  return "ara_costo_promedio";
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
      reduceBackorder_(&conn),
      notCounted_(&conn),
      setCosts_(conn) {
  // A no-op update takes the row's write lock on the server; on SQLite the
  // transaction already holds the database's.
  lock_.SQL.Add("update articulos_almacen set ara_existencia = ara_existencia");
  lock_.SQL.Add(kWhere);
  insert_.SQL.Add("insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo,");
  insert_.SQL.Add("  ara_existencia, ara_costo_promedio, ara_ultimo_costo, ara_costo_estandar,");
  insert_.SQL.Add("  ara_entradas_transito, ara_salidas_transito, ara_backorder)");
  insert_.SQL.Add("values (:cia_codigo, :alm_codigo, :tpi_codigo, :art_codigo, 0, 0, 0, 0, 0, 0, 0)");
  insert_.SQL.Add("on conflict (cia_codigo, alm_codigo, tpi_codigo, art_codigo) do nothing");
  read_.SQL.Add(
      "select ara_existencia, ara_ultimo_costo, ara_costo_promedio, ara_costo_estandar, ara_backorder");
  read_.SQL.Add("from articulos_almacen");
  read_.SQL.Add(kWhere);
  move_.SQL.Add("update articulos_almacen set ara_existencia = coalesce(ara_existencia, 0) + :q");
  move_.SQL.Add(kWhere);
  moveSale_.SQL.Add("update articulos_almacen");
  moveSale_.SQL.Add("   set ara_existencia = coalesce(ara_existencia, 0) + :q,");
  moveSale_.SQL.Add(
      "       ara_backorder = case when coalesce(ara_backorder, 0) <= 0 then :b else ara_backorder + :b "
      "end,");
  moveSale_.SQL.Add(
      "       ara_fecha_fin_existencia = case when coalesce(ara_existencia, 0) + :q <= 0 then :hoy");
  moveSale_.SQL.Add("                                  else ara_fecha_fin_existencia end");
  moveSale_.SQL.Add(kWhere);
  reduceBackorder_.SQL.Add("update articulos_almacen");
  reduceBackorder_.SQL.Add(
      "   set ara_backorder = case when coalesce(ara_backorder, 0) - :b < 0 then 0 else ara_backorder - :b "
      "end");
  reduceBackorder_.SQL.Add(kWhere);
  notCounted_.SQL.Add("update articulos_almacen set ara_ind_toma_fisica = 'N'");
  notCounted_.SQL.Add(kWhere);
}

void StockLedger::Bind(db::Query& q, const StockKey& key) {
  q.ParamByName("cia_codigo").SetAsString(cia_);
  q.ParamByName("alm_codigo").SetAsString(key.alm);
  q.ParamByName("tpi_codigo").SetAsString(key.tpi);
  q.ParamByName("art_codigo").SetAsString(key.art);
}

int64_t StockLedger::Exec(db::Query& q, const StockKey& key) {
  Bind(q, key);
  return q.ExecSQL();
}

std::set<StockKey> StockLedger::LockRows(std::vector<StockKey> keys) {
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  std::set<StockKey> missing;
  for (const auto& k : keys) {
    std::string folded = FoldedText(k);
    if (held_.count(folded)) continue;
    if (Exec(lock_, k) == 0)
      missing.insert(k);
    else
      held_.insert(std::move(folded));
  }
  return missing;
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
  read_.Close();
  Bind(read_, key);
  read_.Open();
  if (read_.IsEmpty()) return std::nullopt;
  StockRow r;
  r.existencia = read_.Fields(0).AsFloat();
  r.ultimoCosto = read_.Fields(1).AsFloat();
  r.costoPromedio = read_.Fields(2).AsFloat();
  r.costoEstandar = read_.Fields(3).AsFloat();
  r.backorder = read_.Fields(4).AsFloat();
  return r;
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

void StockLedger::ReduceBackorder(const StockKey& key, double backorder) {
  reduceBackorder_.ParamByName("b").SetAsFloat(backorder);
  if (Exec(reduceBackorder_, key) != 1)
    throw db::DbError("No existe el registro de existencia del articulo " + key.art + " en el almacen " +
                      key.alm);
}

void StockLedger::SetCosts(const StockKey& key, const std::vector<std::pair<CostColumn, double>>& costs) {
  if (costs.empty()) return;
  std::string set;
  for (size_t i = 0; i < costs.size(); ++i)
    set += std::string(i ? ", " : "") + CostColumnName(costs[i].first) + " = :c" + std::to_string(i);
  // One statement per set of columns, prepared once.
  db::Query& q = setCosts_.Prepare("update articulos_almacen set " + set + "\n" + kWhere);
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
  for (size_t i = 0; i < moves.size(); ++i) {
    const auto& mov = moves[i];
    const StockKey& key = mov.key;
    if (faltan.erase(key)) {
      if (!policy.createMissing) throw StockRefusal("articulo no encontrado en almacén: " + key.art);
      if (policy.controlPos) throw StockRefusal("producto no encontrado en almacén: " + key.art);
      InsertIfAbsent(key);
    }
    fresh_.erase(FoldedText(key));
    const double antes = policy.controlPos ? Read(key).value_or(StockRow{}).existencia : 0;
    const double q = mov.cantidad;
    double b = 0;
    if (policy.sale && antes < q && policy.controlPos) {
      if (!policy.backorder) throw StockRefusal("cantidad > que existencia: " + key.art);
      b = q - antes;
    }
    if (antes + q * mov.signo < 0 && policy.controlPos && (!policy.createMissing || !policy.backorder))
      throw StockRefusal("cantidad > que existencia: " + key.art);
    // What never left stock goes back to the back order, not to stock.
    MoveSale(key, (q - b - mov.vuelta) * mov.signo, b, hoy);
    if (mov.vuelta > 0) ReduceBackorder(key, mov.vuelta);
    if (b > 0) shortages.push_back({i, b});
  }
}

void StockLedger::PostRefusing(const std::vector<LedgerMove>& moves, const StockPolicy& policy,
                               std::vector<Shortage>& shortages) {
  auto faltan = LockMoves(*this, moves);
  for (size_t i = 0; i < moves.size(); ++i) {
    const auto& mov = moves[i];
    const StockKey& k = mov.key;
    // Without leave to make a missing row, its moves are short of all they take.
    if (faltan.count(k) && !policy.createMissing) {
      shortages.push_back({i, mov.cantidad});
      continue;
    }
    if (faltan.erase(k)) InsertIfAbsent(k);
    const double move = (mov.cantidad + mov.bonificada) * mov.signo;
    const double c = mov.costo * policy.rate;
    if (fresh_.erase(FoldedText(k))) {
      // A row this posting made holds nothing of its own yet: the first move
      // into it gives it its costs as if no other posting had touched it.
      if (mov.signo < 0) shortages.push_back({i, mov.cantidad});
      Move(k, move);
      if (policy.cost != StockPolicy::Cost::Keep)
        SetCosts(k, {{CostColumn::Estandar, c}, {CostColumn::Promedio, c}, {CostColumn::Ultimo, c}});
      continue;
    }
    const auto row = Read(k);
    const double e = row->existencia, p = row->costoPromedio;
    // The shortage compares what leaves, bonus aside, with what is in stock.
    if (mov.signo < 0 && mov.cantidad > e) shortages.push_back({i, mov.cantidad - e});
    Move(k, move);
    if (policy.cost == StockPolicy::Cost::Average && c > 0 && mov.signo > 0) {
      const double divisor = mov.cantidad + std::fabs(e);
      std::vector<std::pair<CostColumn, double>> costs{{CostColumn::Ultimo, c}};
      // A bonus-only move into an empty row keeps the average.
      if (divisor != 0)
        costs.push_back(
            {CostColumn::Promedio, (std::fabs(e) * p + mov.cantidad * mov.costo * policy.rate) / divisor});
      SetCosts(k, costs);
    }
  }
}

void StockLedger::PostCount(const std::vector<LedgerMove>& moves, const StockPolicy& policy) {
  auto faltan = LockMoves(*this, moves);
  for (const auto& mov : moves) {
    // A row the count makes starts outside any count, as rows made elsewhere do.
    if (faltan.erase(mov.key) && InsertIfAbsent(mov.key)) Exec(notCounted_, mov.key);
    fresh_.erase(FoldedText(mov.key));
    if (mov.cantidad != 0) Move(mov.key, mov.cantidad * mov.signo);
    if (mov.signo > 0) SetCosts(mov.key, {{policy.column, mov.costo * policy.rate}});
  }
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
