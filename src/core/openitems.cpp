#include "core/openitems.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "core/abort.h"
#include "core/services_internal.h"
#include "platform/db/query.h"
#include "platform/db/statements.h"

namespace balemo::core {

using db::Query;
using db::Value;
using detail::IsBlank;
using detail::Lower;

namespace {

// The due date after `d`: day `diaPago` of the next month, the next day for
// a one-day condition, or `dias` days on without a day of payment.
DateTime NextDue(const DateTime& d, int diaPago, int dias) {
  if (diaPago < 1) return d.AddDays(dias);
  if (dias == 1) return d.AddDays(1);
  int y = d.Year(), mes = d.Month() + 1;
  if (mes > 12) {
    mes = 1;
    ++y;
  }
  int dia = diaPago;
  if (mes == 2 && dia > 28) dia = 28;
  if ((mes == 4 || mes == 6 || mes == 9 || mes == 11) && dia > 30) dia = 30;
  if (dia > DaysInMonth(y, mes)) dia = DaysInMonth(y, mes);
  return DateTime::FromYMD(y, mes, dia);
}

std::string Label(const Condicion& c, int i) {
  std::string n = std::to_string(i);
  switch (c.rotulo) {
    case Condicion::Rotulo::Pagare: {
      const size_t width = c.primerItem + i - 1 >= 100 ? 3 : 2;
      if (n.size() < width) n.insert(0, width - n.size(), '0');
      return n;
    }
    case Condicion::Rotulo::CeroDelante:
      return c.cuotas == 1 ? "" : "0" + n;
    case Condicion::Rotulo::Ninguno:
      break;
  }
  return "";
}

// The columns of one side's tables.
struct Names {
  const char *table, *detail, *prefix, *party, *applied;
};
const Names& NamesOf(Side s) {
  static const Names cxc{"transacciones_cxc", "transacciones_cxc_detalle", "cxc", "clt_codigo", "dcc_monto"};
  static const Names cxp{"transacciones_cxp", "transacciones_cxp_detalle", "cxp", "sup_codigo",
                         "dcp_monto + coalesce(dcp_monto_descuento, 0)"};
  return s == Side::Receivables ? cxc : cxp;
}

std::string DocWhere(const Names& n) {
  return std::string(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and ") + n.prefix +
         "_codigo = :num";
}

void BindDoc(Query& q, const DocKey& k) {
  q.ParamByName("cia").SetAsString(k.cia);
  q.ParamByName("loc").SetAsString(k.loc);
  q.ParamByName("tdo").SetAsString(k.tdo);
  q.ParamByName("num").SetAsInteger(k.numero);
}

// An instalment's row; codes compare without regard to case, as the database does.
struct Row {
  DocKey doc;
  int item = 0;
  bool operator<(const Row& o) const {
    return std::tuple(Lower(doc.cia), Lower(doc.loc), Lower(doc.tdo), doc.numero, item) <
           std::tuple(Lower(o.doc.cia), Lower(o.doc.loc), Lower(o.doc.tdo), o.doc.numero, o.item);
  }
};

}  // namespace

std::vector<Cuota> Schedule(const Condicion& c, double monto, const DateTime& desde) {
  std::vector<Cuota> out;
  if (c.cuotas < 1) return out;
  const double cada = c.montoCuota ? *c.montoCuota : monto / c.cuotas;
  DateTime vence = c.primera ? *c.primera : desde.AddDays(c.dias);
  for (int i = 1; i <= c.cuotas; ++i) {
    out.push_back({Label(c, i), vence, cada, std::nullopt});
    vence = NextDue(vence, c.diaPago, c.dias);
  }
  return out;
}

OpenItemLedger::OpenItemLedger(db::Connection& conn, Side side) : conn_(conn), side_(side) {}

void OpenItemLedger::Open(const DocKey& key, std::span<const Cuota> cuotas, const Apertura& a) {
  if (cuotas.empty()) return;
  const Names& n = NamesOf(side_);
  const std::string p = n.prefix;
  const bool cxc = side_ == Side::Receivables;
  std::vector<std::string> cols{"cia_codigo",       "loc_codigo",          "tdo_codigo",
                                p + "_codigo",      p + "_item",           "pag_codigo",
                                p + "_fecha_vence", p + "_monto_original", p + "_balance"};
  const size_t keyCount = 5;
  // A column the caller names itself is written as it says.
  const auto named = [&](const std::string& c) {
    return std::any_of(a.columnas.begin(), a.columnas.end(), [&](const auto& cv) { return cv.column == c; });
  };
  const bool pagado = cxc && !named("cxc_monto_pagado"), diaPago = cxc && a.diaPago && !named("cxc_dia_pago");
  if (pagado) cols.push_back("cxc_monto_pagado");
  if (diaPago) cols.push_back("cxc_dia_pago");
  for (const auto& cv : a.columnas) cols.push_back(cv.column);
  std::string names, set;
  for (size_t i = 0; i < cols.size(); ++i) {
    names += (i ? ", " : "") + cols[i];
    if (i >= keyCount) set += (set.empty() ? "" : ", ") + cols[i] + " = excluded." + cols[i];
  }
  // The instalments go as rows of one statement, as many as a statement
  // takes; the values of row r are named after their column and r.
  const size_t perStatement = db::RowsPerStatement(cols.size());
  int item = a.primerItem;
  for (size_t from = 0; from < cuotas.size(); from += perStatement) {
    const auto part = cuotas.subspan(from, std::min(perStatement, cuotas.size() - from));
    Query q(&conn_);
    q.SQL.Add("insert into " + std::string(n.table) + " (" + names + ") values");
    for (size_t r = 0; r < part.size(); ++r) {
      std::string row;
      for (size_t i = 0; i < cols.size(); ++i) row += (i ? ", :" : ":") + cols[i] + "_" + std::to_string(r);
      q.SQL.Add(std::string(r ? ", (" : " (") + row + ")");
    }
    q.SQL.Add("on conflict (cia_codigo, loc_codigo, tdo_codigo, " + p + "_codigo, " + p + "_item)");
    q.SQL.Add("do update set " + set);
    for (size_t r = 0; r < part.size(); ++r) {
      const Cuota& c = part[r];
      const std::string at = "_" + std::to_string(r);
      const double balance = c.balance ? *c.balance : c.monto;
      const Value values[] = {key.cia,
                              key.loc,
                              key.tdo,
                              static_cast<long long>(key.numero),
                              item++,
                              IsBlank(c.codigo) ? Value() : Value(c.codigo),
                              c.vence ? Value(*c.vence) : Value(),
                              c.monto,
                              balance};
      size_t i = 0;
      for (const auto& v : values) q.ParamByName(cols[i++] + at) = v;
      if (pagado) q.ParamByName("cxc_monto_pagado" + at).SetAsFloat(c.monto - balance);
      if (diaPago) q.ParamByName("cxc_dia_pago" + at).SetAsInteger(c.vence ? c.vence->Day() : 0);
      for (const auto& cv : a.columnas) q.ParamByName(cv.column + at) = cv.value;
    }
    q.ExecSQL();
  }
}

std::vector<Partida> OpenItemLedger::Lock(const DocKey& key) {
  const Names& n = NamesOf(side_);
  const std::string p = n.prefix;
  Query q(&conn_);
  // A no-op update takes the rows' write locks on the server; on SQLite the
  // transaction already holds the database's.
  q.SQL.Add("update " + std::string(n.table) + " set " + p + "_balance = " + p + "_balance" + DocWhere(n));
  BindDoc(q, key);
  q.ExecSQL();
  q.SQL.SetText("select " + p + "_item, pag_codigo, coalesce(" + p + "_balance, 0) from " + n.table +
                DocWhere(n) + " order by " + p + "_item");
  BindDoc(q, key);
  q.Open();
  std::vector<Partida> out;
  for (q.First(); !q.Eof(); q.Next())
    out.push_back({static_cast<int>(q.Fields(0).AsInteger()), q.Fields(1).AsString(), q.Fields(2).AsFloat()});
  return out;
}

std::vector<std::optional<double>> OpenItemLedger::Apply(std::span<const Aplicacion> aplicaciones) {
  const Names& n = NamesOf(side_);
  const std::string p = n.prefix;
  // Each application's instalment: its item as given, or its document's
  // lowest of that code (of any code when blank).
  Query find(&conn_);
  std::vector<std::optional<Row>> rows;
  for (const auto& ap : aplicaciones) {
    if (ap.item > 0) {
      rows.push_back(Row{ap.doc, ap.item});
      continue;
    }
    find.Close();
    find.SQL.SetText("select " + p + "_item from " + n.table + DocWhere(n));
    if (!IsBlank(ap.cuota)) find.SQL.Add(" and pag_codigo = :pag");
    if (!IsBlank(ap.parte)) find.SQL.Add(std::string(" and ") + n.party + " = :parte");
    find.SQL.Add(" order by " + p + "_item limit 1");
    BindDoc(find, ap.doc);
    if (!IsBlank(ap.cuota)) find.ParamByName("pag").SetAsString(ap.cuota);
    if (!IsBlank(ap.parte)) find.ParamByName("parte").SetAsString(ap.parte);
    find.Open();
    rows.push_back(find.IsEmpty()
                       ? std::nullopt
                       : std::optional<Row>(Row{ap.doc, static_cast<int>(find.Fields(0).AsInteger())}));
  }
  find.Close();

  const std::string where = DocWhere(n) + " and " + p + "_item = :item";
  std::vector<Row> order;
  for (const auto& r : rows)
    if (r) order.push_back(*r);
  std::sort(order.begin(), order.end());
  Query lock(&conn_);
  lock.SQL.Add("update " + std::string(n.table) + " set " + p + "_balance = " + p + "_balance" + where);
  for (size_t i = 0; i < order.size(); ++i) {
    if (i && !(order[i - 1] < order[i])) continue;
    BindDoc(lock, order[i].doc);
    lock.ParamByName("item").SetAsInteger(order[i].item);
    lock.ExecSQL();
  }

  Query move(&conn_), movePaid(&conn_);
  move.SQL.Add("update " + std::string(n.table) + " set " + p + "_balance = coalesce(" + p +
               "_balance, 0) - :monto" + where);
  move.SQL.Add("returning " + p + "_balance");
  movePaid.SQL.Add("update " + std::string(n.table) +
                   " set cxc_monto_pagado = coalesce(cxc_monto_pagado, 0) + :monto, cxc_balance = "
                   "coalesce(cxc_balance, 0) - :monto" +
                   where);
  movePaid.SQL.Add("returning cxc_balance");
  std::vector<std::optional<double>> out;
  for (size_t i = 0; i < aplicaciones.size(); ++i) {
    const auto& ap = aplicaciones[i];
    Query& q = ap.pago && side_ == Side::Receivables ? movePaid : move;
    std::optional<double> balance;
    if (rows[i]) {
      q.Close();
      BindDoc(q, rows[i]->doc);
      q.ParamByName("item").SetAsInteger(rows[i]->item);
      q.ParamByName("monto").SetAsFloat(ap.monto);
      q.Open();
      if (!q.IsEmpty()) balance = q.Fields(0).AsFloat();
      q.Close();
    }
    if (balance && ap.piso && *balance < *ap.piso) throw ERefusal{{}, ap.rechazo};
    out.push_back(balance);
  }
  return out;
}

void OpenItemLedger::Undo(const DocKey& by, bool pago) {
  const Names& n = NamesOf(side_);
  Query q(&conn_);
  q.SQL.Add(std::string("select tdo_codigo_referencia, ") + n.prefix +
            "_codigo_referencia, pag_codigo_referencia, " + n.applied + " from " + n.detail + DocWhere(n));
  BindDoc(q, by);
  q.Open();
  std::vector<Aplicacion> back;
  for (q.First(); !q.Eof(); q.Next())
    back.push_back({.doc = {by.cia, by.loc, q.Fields(0).AsString(), q.Fields(1).AsInteger()},
                    .cuota = q.Fields(2).AsString(),
                    .monto = -q.Fields(3).AsFloat(),
                    .pago = pago});
  q.Close();
  Apply(back);
}

void OpenItemLedger::Remove(const DocKey& key) {
  Query q(&conn_);
  q.SQL.Add(std::string("delete from ") + NamesOf(side_).table + DocWhere(NamesOf(side_)));
  BindDoc(q, key);
  q.ExecSQL();
}

double OpenItemLedger::MoveCustomerBalance(const std::string& cia, const std::string& clt, double monto) {
  Query q(&conn_);
  q.SQL.Add("update clientes set clt_balance = coalesce(clt_balance, 0) + :monto");
  q.SQL.Add(" where cia_codigo = :cia and clt_codigo = :clt");
  q.SQL.Add("returning clt_balance");
  q.ParamByName("monto").SetAsFloat(monto);
  q.ParamByName("cia").SetAsString(cia);
  q.ParamByName("clt").SetAsString(clt);
  q.Open();
  return q.IsEmpty() ? 0 : q.Fields(0).AsFloat();
}

}  // namespace balemo::core
