#include "core/stockledger.h"

#include <algorithm>

#include "core/services_internal.h"
#include "platform/db/errors.h"

namespace balemo::core {

using detail::Lower;

namespace {

constexpr const char* kWhere =
    "where cia_codigo = :cia_codigo and alm_codigo = :alm_codigo and tpi_codigo = :tpi_codigo "
    "and art_codigo = :art_codigo";

std::tuple<std::string, std::string, std::string> Folded(const StockKey& k) {
  return {Lower(k.alm), Lower(k.tpi), Lower(k.art)};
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
  for (const auto& k : keys)
    if (Exec(lock_, k) == 0) missing.insert(k);
  return missing;
}

bool StockLedger::InsertIfAbsent(const StockKey& key) {
  const bool created = Exec(insert_, key) == 1;
  // Another session may have inserted it meanwhile: lock it all the same.
  if (!created) Exec(lock_, key);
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

StockPosting::StockPosting(db::Connection& conn, std::string cia, std::string controlPos,
                           std::string indBackorder)
    : ledger_(conn, std::move(cia)),
      controlPos_(std::move(controlPos)),
      indBackorder_(std::move(indBackorder)) {}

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

std::set<StockKey> StockPosting::LockRows(const std::vector<StockKey>& keys) {
  std::vector<StockKey> nuevas;
  for (const auto& k : keys)
    if (!held_.count(k)) nuevas.push_back(k);
  if (nuevas.empty()) return {};
  auto missing = ledger_.LockRows(nuevas);
  for (const auto& k : nuevas)
    if (!missing.count(k)) held_.insert(k);
  return missing;
}

void StockPosting::InsertIfAbsent(const StockKey& key) {
  ledger_.InsertIfAbsent(key);
  held_.insert(key);
}

}  // namespace balemo::core
