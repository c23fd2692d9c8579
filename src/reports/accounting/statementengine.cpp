#include "reports/accounting/statementengine.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/query.h"
#include "platform/db/statements.h"
#include "platform/db/transaction.h"
#include "platform/util/parse.h"
#include "reports/accounting/formula.h"
#include "reports/common/statement.h"
#include "reports/common/worktable.h"

namespace balemo::reports::accounting {

namespace {

struct Line {
  db::Value orden;
  std::string descripcion, formula, negrita;
};

std::vector<Line> ReadLines(db::Connection& conn, int64_t rc) {
  db::Query q(&conn);
  q.SQL.SetText(R"sql(select rcd_orden, rcd_descripcion, rcd_formula, rcd_indicador_negrita
  from reporte_contable_detalle
 where rc_codigo = :rc_codigo
 order by rcd_orden)sql");
  q.ParamByName("rc_codigo").SetAsInteger(rc);
  q.Open();
  std::vector<Line> lines;
  lines.reserve(q.RecordCount());
  for (q.First(); !q.Eof(); q.Next())
    lines.push_back({q.FieldByName("rcd_orden").AsValue(), q.FieldByName("rcd_descripcion").AsString(),
                     util::Trim(q.FieldByName("rcd_formula").AsString()),
                     q.FieldByName("rcd_indicador_negrita").AsString()});
  return lines;
}

// The tables of accounting lines this system writes, the ones
// viewmovimientos_contables lists, with their date, amount and status
// columns; each has an index on company, location, account and date that
// carries the status and the amounts.
struct LedgerTable {
  const char *table, *fecha, *debito, *credito, *estado;
};
constexpr LedgerTable kLedgerTables[] = {
    {"transacciones_inv_contable", "tdc_fecha", "tdc_debito", "tdc_credito", "tdc_estado"},
    {"transacciones_cxc_contable", "tdc_fecha", "tdc_debito", "tdc_credito", "tdc_estado"},
    {"facturas_detalle_contable", "tdc_fecha", "tdc_debito", "tdc_credito", "tdc_estado"},
    {"devolucion_compra_detalle_cont", "tdc_fecha", "tdc_debito", "tdc_credito", "tdc_estado"},
    {"desembolsos_caja_dcontable", "dec_fecha", "dec_debito", "dec_credito", "dec_estado"},
};

// The balances of one range or month end: per account, debit less credit
// and the account's class, sorted by code, so a reference's accounts are one
// run of neighbours.
class Balances {
 public:
  void Add(std::string code, std::string clase, double total) {
    rows_.push_back({std::move(code), std::move(clase), total});
  }
  void Sort() {
    std::sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) { return a.code < b.code; });
  }
  // Sum of the accounts whose code begins with the reference (prefix) or is
  // it (exact), negated when the largest class among them is 2, 3 or 4.
  double Of(const std::string& ref, bool prefix) const {
    auto it = std::lower_bound(rows_.begin(), rows_.end(), ref,
                               [](const Row& r, const std::string& k) { return r.code < k; });
    double total = 0;
    std::optional<std::string> clase;
    for (; it != rows_.end(); ++it) {
      const bool match = prefix ? it->code.compare(0, ref.size(), ref) == 0 : it->code == ref;
      if (!match) break;
      total += it->total;
      if (!clase || it->clase > *clase) clase = it->clase;
    }
    if (clase && (*clase == "2" || *clase == "3" || *clase == "4")) return -total;
    return total;
  }

 private:
  struct Row {
    std::string code, clase;
    double total;
  };
  std::vector<Row> rows_;
};

// The result rows of a run, written after the user's old rows of the
// statement are deleted, a block of rows per statement: a run of many lines
// and months would otherwise wait on one insert per row.
class ResultWriter {
 public:
  ResultWriter(db::Connection& conn, const StatementChoice& c) : c_(c), inserts_(conn) {
    db::Query del(&conn);
    del.SQL.SetText(
        "delete from bi_reporte_contable where rc_codigo = :rc_codigo and usr_codigo = :usr_codigo");
    del.ParamByName("rc_codigo").SetAsInteger(c.rc);
    del.ParamByName("usr_codigo").SetAsString(c.usr);
    del.ExecSQL();
  }

  // A line's row; without values (a rejected formula) the figures stay null.
  void Write(const Line& l, const DateTime& fecha, std::optional<double> actual,
             std::optional<double> anterior) {
    std::vector<db::Value> row{db::Value(c_.cia),
                               db::Value(c_.div),
                               db::Value(c_.usr),
                               db::Value(c_.rc),
                               l.orden,
                               db::Value(l.descripcion),
                               db::Value(l.formula),
                               db::Value(l.negrita),
                               db::Value(fecha.DatePart())};
    if (actual && anterior) {
      for (double v : {*actual, *anterior, *actual - *anterior, Variation(*actual, *anterior)})
        row.emplace_back(v);
    } else {
      row.resize(kColumns.size());
    }
    rows_.push_back(std::move(row));
    if (rows_.size() >= db::RowsPerStatement(kColumns.size())) Flush();
  }

  // Writes the rows still held; the run calls it after its last line.
  void Flush() {
    inserts_.InsertRows("bi_reporte_contable", kColumns, rows_);
    rows_.clear();
  }

 private:
  inline static const std::vector<std::string> kColumns = {
      "cia_codigo", "div_codigo",      "usr_codigo",   "rc_codigo",
      "rcd_orden",  "rcd_descripcion", "rcd_formula",  "rcd_indicador_negrita",
      "fecha",      "ano_actual",      "ano_anterior", "diferencia",
      "porciento"};
  const StatementChoice& c_;
  db::Statements inserts_;
  std::vector<std::vector<db::Value>> rows_;
};

void Log(RunLog& log, const Line& l, const std::string& actual, const std::string& anterior) {
  log.push_back("ITEM: " + l.orden.AsString());
  log.push_back("R Actual: " + actual + " | RAnterior: " + anterior + " | Formula: " + l.formula);
  log.emplace_back();
}

// Work table, balances and result rows of a run, in one transaction.
template <typename Compute>
RunLog InOneTransaction(db::Connection& conn, WorkTable& work, const std::function<void(const std::string&)>& build,
                        Compute compute) {
  db::Transaction tx(conn);
  // Two sessions of one user take turns on the table: a "drop table if
  // exists" of a table not yet there waits for nobody.
  conn.TakeTurns(work.Name());
  work.MarkChanged();
  work.Rebuild(conn, build);
  RunLog log = compute(db::CheckIdentifier(work.Name(), "table"));
  tx.Commit();
  return log;
}

// Reads the work table's rows of the chosen company and division, grouped,
// one row at a time.
void ForEachGrouped(db::Connection& conn, const StatementChoice& c, const std::string& table,
                    const std::string& columns, const std::string& groupBy,
                    const std::function<void(db::Query&)>& row) {
  db::Query q(&conn);
  Statement s(q);
  s.Line("select " + columns);
  s.Line("from " + table + " where 1=1");
  s.Equals("cia_codigo", c.cia);
  s.Equals("div_codigo", c.div);
  s.Line("group by " + groupBy);
  s.Open();
  for (q.First(); !q.Eof(); q.Next()) row(q);
}

}  // namespace

DateTime YearBefore(const DateTime& d) { return d.DatePart().AddYears(-1); }

std::vector<DateTime> MonthlyPeriods(const DateTime& desde, const DateTime& hasta, bool acumulados) {
  const auto monthEnd = [](const DateTime& d, int months) {
    const DateTime first = DateTime::FromYMD(d.Year(), d.Month(), 1).AddMonths(months + 1);
    return first.AddDays(-1);
  };
  std::vector<DateTime> out;
  for (DateTime p = monthEnd(desde, acumulados ? -1 : 0); p <= hasta.DatePart(); p = monthEnd(p, 1))
    out.push_back(p);
  return out;
}

RunLog ComputeRangeStatement(db::Connection& conn, WorkTable& work, const RangeRun& run) {
  const StatementChoice& c = run.choice;
  const DateTime desde = run.desde.DatePart(), hasta = run.hasta.DatePart();
  const DateTime desdeA = YearBefore(desde), hastaA = YearBefore(hasta);
  // The work table holds the posted lines of both ranges summed per
  // company, division and account: each range's debit less credit and how
  // many lines it had (an account with none in a range takes no part in
  // that range's class). Each ledger table is summed per location and
  // account on its own, along its index in that order, so no line is sorted
  // and none is read from the table's rows; only those sums meet in the
  // union, where the location and the account are looked up once per sum.
  // A server sums each table's lines by their codes and status as stored,
  // which it hashes with no case folding, and only then keeps the sums of
  // the status and company asked for, case-blind; the union's join and
  // grouping merge codes that differ in case, as they do on SQLite.
  const bool server = db::GroupsByStoredCodesFirst(conn);
  const auto build = [&](const std::string& createAs) {
    db::Query q(&conn);
    Statement s(q);
    s.Line(createAs);
    s.Line("select m.cia_codigo, l.div_codigo, m.cat_codigo, max(cat.cat_clase) cat_clase,");
    s.Line("sum(m.actual) actual, sum(m.lineas_actual) lineas_actual,");
    s.Line("sum(m.anterior) anterior, sum(m.lineas_anterior) lineas_anterior");
    s.Line("from (");
    bool first = true;
    for (const LedgerTable& t : kLedgerTables) {
      if (!first) s.Line("union all");
      first = false;
      const std::string fecha(t.fecha);
      const std::string amount =
          "coalesce(" + std::string(t.debito) + ", 0) - coalesce(" + std::string(t.credito) + ", 0)";
      const std::string actual = fecha + " between :dfecha and :hfecha";
      const std::string anterior = fecha + " between :dfechaa and :hfechaa";
      const std::string sums = "sum(case when " + actual + " then " + amount + " else 0 end) actual,\n" +
                               "sum(case when " + actual + " then 1 else 0 end) lineas_actual,\n" +
                               "sum(case when " + anterior + " then " + amount + " else 0 end) anterior,\n" +
                               "sum(case when " + anterior + " then 1 else 0 end) lineas_anterior";
      if (server) {
        const auto code = [&conn](const char* column) {
          return db::StoredCode(conn, std::string("x.") + column) + " " + column;
        };
        s.Line("select " + code("cia_codigo") + ", " + code("loc_codigo") + ", " + code("cat_codigo") +
               ", x.actual, x.lineas_actual, x.anterior, x.lineas_anterior");
        s.Line("from (select " + db::StoredKey(conn, "cia_codigo") + " cia_codigo, " +
               db::StoredKey(conn, "loc_codigo") + " loc_codigo, " + db::StoredKey(conn, "cat_codigo") +
               " cat_codigo, " + db::StoredKey(conn, t.estado) + " estado,");
        s.Line(sums);
        s.Line("from " + std::string(t.table));
        s.Line("where (" + actual + ") or (" + anterior + ")");
        s.Line("group by 1, 2, 3, 4) x");
        s.Line("where " + db::StoredCode(conn, "x.estado") + " = 'A'");
        s.Equals(db::StoredCode(conn, "x.cia_codigo"), c.cia);
        continue;
      }
      s.Line("select cia_codigo, loc_codigo, cat_codigo,");
      s.Line(sums);
      s.Line("from " + std::string(t.table));
      s.Line("where " + std::string(t.estado) + " = 'A'");
      s.Line("and ((" + actual + ") or (" + anterior + "))");
      s.Equals("cia_codigo", c.cia);
      s.Line("group by cia_codigo, loc_codigo, cat_codigo");
    }
    s.Line(") m");
    s.Line("join localidades l on l.cia_codigo = m.cia_codigo and l.loc_codigo = m.loc_codigo");
    s.Line("left join catalogo_cuentas cat on cat.cia_codigo = m.cia_codigo and cat.cat_codigo = m.cat_codigo");
    s.Line("where l.loc_indicador_estadisticas = 'S'");
    s.Line("group by m.cia_codigo, l.div_codigo, m.cat_codigo");
    s.Date("dfecha", desde).Date("hfecha", hasta).Date("dfechaa", desdeA).Date("hfechaa", hastaA);
    s.Exec();
  };
  return InOneTransaction(conn, work, build, [&](const std::string& table) {
    // Both ranges per account of the chosen place in one grouped read.
    Balances ranges[2];
    ForEachGrouped(conn, c, table,
                   "cat_codigo, max(cat_clase) cat_clase, sum(actual) actual, sum(lineas_actual) lineas_actual, "
                   "sum(anterior) anterior, sum(lineas_anterior) lineas_anterior",
                   "cat_codigo", [&](db::Query& q) {
                     const std::string code = q.FieldByName("cat_codigo").AsString();
                     const std::string clase = q.FieldByName("cat_clase").AsString();
                     if (q.FieldByName("lineas_actual").AsInteger() > 0)
                       ranges[0].Add(code, clase, q.FieldByName("actual").AsFloat());
                     if (q.FieldByName("lineas_anterior").AsInteger() > 0)
                       ranges[1].Add(code, clase, q.FieldByName("anterior").AsFloat());
                   });
    for (Balances& b : ranges) b.Sort();

    RunLog log;
    ResultWriter out(conn, c);
    for (const Line& l : ReadLines(conn, c.rc)) {
      const auto pieces = ScanFormula(l.formula);
      const std::string actual =
          BuildExpression(pieces, [&](const std::string& ref) { return ranges[0].Of(ref, true); });
      const std::string anterior =
          BuildExpression(pieces, [&](const std::string& ref) { return ranges[1].Of(ref, true); });
      std::optional<double> a = EvaluateExpression(actual), p = EvaluateExpression(anterior);
      if (!a || !p) {
        Log(log, l, actual, anterior);
        a.reset();
        p.reset();
      }
      out.Write(l, hasta, a, p);
    }
    out.Flush();
    return log;
  });
}

RunLog ComputeMonthlyStatement(db::Connection& conn, WorkTable& work, const MonthlyRun& run) {
  const StatementChoice& c = run.choice;
  const std::vector<DateTime> periods = MonthlyPeriods(run.desde, run.hasta, run.acumulados);
  const DateTime desde = run.desde.DatePart(), hasta = run.hasta.DatePart();
  // The opening period, the month end before the start month.
  const DateTime apertura = MonthlyPeriods(desde, desde, true).front();
  const auto build = [&](const std::string& createAs) {
    db::Query q(&conn);
    Statement s(q);
    s.Line(createAs);
    s.Line("select * from viewacumulados_cuentas_localidad where 1=1");
    s.Equals("cia_codigo", c.cia);
    s.Equals("div_codigo", c.div);
    s.Line("and ((dpf_fecha_fin between :dfecha and :hfecha) or (dpf_fecha_fin = :fechafin))");
    s.Line("and loc_indicador_estadisticas = 'S'");
    s.Date("dfecha", desde).Date("hfecha", hasta).Date("fechafin", apertura);
    s.Exec();
  };
  return InOneTransaction(conn, work, build, [&](const std::string& table) {
    // Per month end: the month's balances, and the accumulated ones for the
    // opening period.
    std::map<std::string, Balances> byPeriod;
    ForEachGrouped(conn, c, table,
                   "dpf_fecha_fin, cat_codigo, max(cat_clase) cat_clase, sum(acc_balance_mes) mes, "
                   "sum(acc_balance_actual) acumulado",
                   "dpf_fecha_fin, cat_codigo", [&](db::Query& q) {
                     const DateTime fin = q.FieldByName("dpf_fecha_fin").AsDateTime().DatePart();
                     const bool opening = fin == apertura;
                     byPeriod[fin.ToIsoDate()].Add(q.FieldByName("cat_codigo").AsString(),
                                                   q.FieldByName("cat_clase").AsString(),
                                                   q.FieldByName(opening ? "acumulado" : "mes").AsFloat());
                   });
    for (auto& [fin, b] : byPeriod) b.Sort();

    RunLog log;
    ResultWriter out(conn, c);
    const std::vector<Line> lines = ReadLines(conn, c.rc);
    static const Balances kNone;
    for (const DateTime& period : periods) {
      const auto found = byPeriod.find(period.ToIsoDate());
      const Balances& b = found == byPeriod.end() ? kNone : found->second;
      for (const Line& l : lines) {
        const auto pieces = ScanFormula(l.formula);
        const std::string actual =
            BuildExpression(pieces, [&](const std::string& ref) { return b.Of(ref, false); });
        std::optional<double> a = EvaluateExpression(actual), p;
        if (a)
          p = 0.0;
        else
          Log(log, l, actual, BuildExpression(pieces, {}));
        out.Write(l, period, a, p);
      }
    }
    out.Flush();
    return log;
  });
}

}  // namespace balemo::reports::accounting
