#include "core/openitems.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>
#include <unordered_map>

#include "core/abort.h"
#include "core/services_internal.h"
#include "platform/db/dialect.h"
#include "platform/db/query.h"
#include "platform/db/statements.h"
#include "platform/util/format.h"
#include "platform/util/numberrule.h"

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

// A line as read, with the effect its posting recorded, if it did.
struct LineRead {
  Linea linea;
  std::optional<Efecto> registrado;
  double antes = 0;                 // the instalment's balance as read
  std::optional<long long> fila{};  // SQLite: its row's number
};

// The document's type as the lines' read finds it.
struct Tipo {
  std::string tipo, debito;  // tdo_tipo, tdo_debito_credito
};

// A line's own columns, from column `c` on: its item, the type and number
// of the document it names, its code, amount, discount, and the effect
// and sign its posting recorded.
LineRead LineAt(Query& q, const DocKey& by, int c) {
  LineRead r;
  Linea& l = r.linea;
  l.item = static_cast<int>(q.Fields(c).AsInteger());
  l.doc = {by.cia, by.loc, q.Fields(c + 1).AsString(), q.Fields(c + 2).AsInteger()};
  l.cuota = q.Fields(c + 3).AsString();
  l.monto = q.Fields(c + 4).AsFloat();
  l.descuento = q.Fields(c + 5).AsFloat();
  if (!q.Fields(c + 6).IsNull() && !q.Fields(c + 7).IsNull())
    r.registrado = Efecto{.descuento = q.Fields(c + 6).AsString() == "D",
                          .signo = q.Fields(c + 7).AsInteger() > 0 ? 1 : -1};
  return r;
}

// The document's type, read once for all its lines.
Tipo ReadTipo(db::Connection& conn, const DocKey& by) {
  Query q(&conn);
  q.SQL.SetText(
      "select coalesce(tdo_tipo, ''), coalesce(tdo_debito_credito, '') from tipos_documentos"
      " where cia_codigo = :cia and tdo_codigo = :tdo");
  q.ParamByName("cia").SetAsString(by.cia);
  q.ParamByName("tdo").SetAsString(by.tdo);
  q.Open();
  return q.IsEmpty() ? Tipo{} : Tipo{q.Fields(0).AsString(), q.Fields(1).AsString()};
}

// A code as the database compares it: blank when only spaces, and without
// regard to the case of its letters.
bool BlankCode(const std::string& code) { return code.find_first_not_of(' ') == std::string::npos; }
std::string FoldedCode(std::string code) {
  for (char& c : code)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return code;
}

// SQLite: the lines alone, then each document they name read once, its
// instalments in one range of its key: a line then takes the lowest item of
// its code, or the document's lowest for a blank code. One search per
// document instead of one per line through the code's index, whose
// case-blind keys cost a receipt of many lines most of its read.
std::vector<LineRead> ReadLinesByDocument(db::Connection& conn, const DocKey& by) {
  Query q(&conn);
  q.SQL.SetText(
      R"sql(select dcc_item, tdo_codigo_referencia, cxc_codigo_referencia, coalesce(pag_codigo_referencia, ''),
       coalesce(dcc_monto, 0), coalesce(dcc_descuento, 0), dcc_efecto, dcc_signo
  from transacciones_cxc_detalle
 where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and cxc_codigo = :num
 order by dcc_item)sql");
  BindDoc(q, by);
  q.Open();
  // The documents named, each once, by type (case-blind) and number.
  struct Documento {
    std::string tdo;
    long long numero = 0;
    std::unordered_map<std::string, size_t> porCodigo{};  // each code's lowest item, in `filas`
    std::optional<size_t> primera{};                    // the lowest item of all
  };
  struct Fila {
    std::optional<long long> rowid{};
    int item = 0;
    std::optional<DateTime> vence{};
    double balance = 0;
  };
  std::vector<Documento> docs;
  std::vector<std::optional<size_t>> docOf;  // each line's; none when its type or number is null
  std::vector<LineRead> out;
  for (q.First(); !q.Eof(); q.Next()) {
    LineRead r = LineAt(q, by, 0);
    const Linea& l = r.linea;
    std::optional<size_t> at;
    if (!q.Fields(1).IsNull() && !q.Fields(2).IsNull()) {
      // A receipt's lines mostly name the document the line before named.
      const std::string tdo = FoldedCode(l.doc.tdo);
      const auto same = [&](size_t d) { return docs[d].numero == l.doc.numero && docs[d].tdo == tdo; };
      if (!docOf.empty() && docOf.back() && same(*docOf.back())) {
        at = docOf.back();
      } else {
        for (size_t d = 0; d < docs.size() && !at; ++d)
          if (same(d)) at = d;
        if (!at) {
          at = docs.size();
          docs.push_back({.tdo = tdo, .numero = l.doc.numero});
        }
      }
    }
    docOf.push_back(at);
    out.push_back(std::move(r));
  }
  q.Close();

  std::vector<Fila> filas;
  q.SQL.SetText("select " + db::RowNumberOf(conn, "transacciones_cxc") +
                ", cxc_item, pag_codigo, cxc_fecha_vence, coalesce(cxc_balance, 0) from transacciones_cxc"
                " where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and cxc_codigo = :num");
  std::vector<bool> leido(docs.size(), false);
  for (size_t i = 0; i < out.size(); ++i) {
    if (!docOf[i] || leido[*docOf[i]]) continue;
    leido[*docOf[i]] = true;
    Documento& d = docs[*docOf[i]];
    BindDoc(q, out[i].linea.doc);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      const size_t at = filas.size();
      filas.push_back({.rowid = q.Fields(0).IsNull() ? std::nullopt : std::optional(q.Fields(0).AsInteger()),
                       .item = static_cast<int>(q.Fields(1).AsInteger()),
                       .balance = q.Fields(4).AsFloat()});
      if (!q.Fields(3).IsNull()) filas.back().vence = q.Fields(3).AsDateTime();
      const auto lower = [&](size_t other) { return filas[at].item < filas[other].item; };
      if (!d.primera || lower(*d.primera)) d.primera = at;
      // A code that is null matches no line's.
      if (!q.Fields(2).IsNull()) {
        const auto [it, added] = d.porCodigo.try_emplace(FoldedCode(q.Fields(2).AsString()), at);
        if (!added && lower(it->second)) it->second = at;
      }
    }
    q.Close();
  }

  for (size_t i = 0; i < out.size(); ++i) {
    if (!docOf[i]) continue;
    const Documento& d = docs[*docOf[i]];
    Linea& l = out[i].linea;
    std::optional<size_t> at;
    if (BlankCode(l.cuota)) {
      at = d.primera;
    } else if (const auto it = d.porCodigo.find(FoldedCode(l.cuota)); it != d.porCodigo.end()) {
      at = it->second;
    }
    if (!at) continue;
    const Fila& f = filas[*at];
    l.cuotaItem = f.item;
    l.vence = f.vence;
    out[i].antes = f.balance;
    out[i].fila = f.rowid;
  }
  return out;
}

// As ReadLinesByDocument, in one statement that reads the type too.
std::vector<LineRead> ReadLinesAtOnce(db::Connection& conn, const DocKey& by, Tipo& tipo) {
  Query q(&conn);
  // The server finds each line's instalment's item, and the row by its key.
  const auto cuota = [&](bool porCodigo) {
    return std::string(
               R"sql((select min(f.cxc_item) from transacciones_cxc f
                           where f.cia_codigo = d.cia_codigo and f.loc_codigo = d.loc_codigo
                             and f.tdo_codigo = d.tdo_codigo_referencia and f.cxc_codigo = d.cxc_codigo_referencia)sql") +
           (porCodigo ? "\n                             and f.pag_codigo = d.pag_codigo_referencia)" : ")");
  };
  // The document's type is one for all its lines: read once.
  const auto delTipo = [](const std::string& columna) {
    return "coalesce((select t." + columna +
           " from tipos_documentos t where t.cia_codigo = :cia and t.tdo_codigo = :tdo), '')";
  };
  q.SQL.SetText(
      std::string("select 0, ") +
      R"sql(x.dcc_item, x.tdo_codigo_referencia, x.cxc_codigo_referencia, x.pag, x.monto, x.descuento,
       x.dcc_efecto, x.dcc_signo, )sql" +
      delTipo("tdo_tipo") + ", " + delTipo("tdo_debito_credito") +
      R"sql(, i.cxc_item, i.cxc_fecha_vence, coalesce(i.cxc_balance, 0)
  from (select d.cia_codigo, d.loc_codigo, d.dcc_item, d.tdo_codigo_referencia, d.cxc_codigo_referencia,
               coalesce(d.pag_codigo_referencia, '') as pag, coalesce(d.dcc_monto, 0) as monto,
               coalesce(d.dcc_descuento, 0) as descuento, d.dcc_efecto, d.dcc_signo,
               case when trim(coalesce(d.pag_codigo_referencia, '')) = ''
                    then )sql" +
      cuota(false) + R"sql(
                    else )sql" +
      cuota(true) + R"sql( end as cuota
          from transacciones_cxc_detalle d
         where d.cia_codigo = :cia and d.loc_codigo = :loc and d.tdo_codigo = :tdo and d.cxc_codigo = :num) x
       left join transacciones_cxc i
          on i.cia_codigo = x.cia_codigo and i.loc_codigo = x.loc_codigo and i.tdo_codigo = x.tdo_codigo_referencia
         and i.cxc_codigo = x.cxc_codigo_referencia and i.cxc_item = x.cuota
 order by x.dcc_item)sql");
  BindDoc(q, by);
  q.Open();
  std::vector<LineRead> out;
  for (q.First(); !q.Eof(); q.Next()) {
    LineRead r = LineAt(q, by, 1);
    Linea& l = r.linea;
    tipo = {q.Fields(9).AsString(), q.Fields(10).AsString()};
    if (!q.Fields(11).IsNull()) l.cuotaItem = static_cast<int>(q.Fields(11).AsInteger());
    if (!q.Fields(12).IsNull()) l.vence = q.Fields(12).AsDateTime();
    r.antes = q.Fields(13).AsFloat();
    out.push_back(std::move(r));
  }
  return out;
}

// The document's lines in dcc_item order, each with the instalment it
// names: of its code, or the document's lowest item for a blank code. A
// server answers it in one statement; SQLite's own statements, each along
// an index, find the instalments of the documents named once per document.
std::vector<LineRead> ReadLines(db::Connection& conn, const DocKey& by, Tipo& tipo) {
  return db::RunTuned(
      conn,
      [&] {
        std::vector<LineRead> out = ReadLinesByDocument(conn, by);
        if (!out.empty()) tipo = ReadTipo(conn, by);
        return out;
      },
      [&] { return ReadLinesAtOnce(conn, by, tipo); });
}

// What a line of effect `e` takes off its instalment's balance.
double TakenOff(const Efecto& e, const Linea& l) {
  return -e.signo * (l.monto + (e.descuento ? l.descuento : 0));
}

// The instalment a line names: "FT 7 cuota 03", or "FT 7" for a blank code.
std::string Named(const Linea& l) {
  std::string text = l.doc.tdo + " " + std::to_string(l.doc.numero);
  if (!IsBlank(l.cuota)) text += " cuota " + l.cuota;
  return text;
}

[[noreturn]] void Missing(const Linea& l) {
  Refuse("no existe la cuota de la linea " + std::to_string(l.item) + ": " + Named(l) + " en la localidad " +
         l.doc.loc);
}

// The collection program writes the lines; a posting takes no amount a
// business never has: nothing, a negative one that would turn a payment or
// a note around, or one the amount columns cannot hold.
void CheckAmounts(Aplica how, const Linea& l) {
  const auto linea = [&] { return "Línea " + std::to_string(l.item) + " (" + Named(l) + "), "; };
  if (auto why = util::Positive(util::kAmountColumn).Refusal(l.monto)) Refuse(linea() + "monto: " + *why);
  // A note's discount moves nothing; a receipt's may be negative, but may
  // not turn what the line pays into a charge.
  if (how != Aplica::Pago) return;
  if (auto why = util::kAmountColumn.Refusal(l.descuento)) Refuse(linea() + "descuento: " + *why);
  if (auto why = util::NotNegative(util::kAmountColumn).Refusal(l.monto + l.descuento))
    Refuse(linea() + "monto más descuento: " + *why);
}

// An undo that would leave an instalment below what its posting allows:
// another posted document took the amount since. Names the latest one, to
// be reversed first.
[[noreturn]] void Overdrawn(db::Connection& conn, const DocKey& by, const Linea& l) {
  Query q(&conn);
  q.SQL.SetText(R"sql(select d.tdo_codigo, d.cxc_codigo
  from transacciones_cxc_detalle d
       inner join transacciones_cxc h
          on h.cia_codigo = d.cia_codigo and h.loc_codigo = d.loc_codigo and h.tdo_codigo = d.tdo_codigo
         and h.cxc_codigo = d.cxc_codigo
       inner join transacciones_cxc i
          on i.cia_codigo = d.cia_codigo and i.loc_codigo = d.loc_codigo and i.tdo_codigo = d.tdo_codigo_referencia
         and i.cxc_codigo = d.cxc_codigo_referencia and i.cxc_item = :item
       left join tipos_documentos t on t.cia_codigo = d.cia_codigo and t.tdo_codigo = d.tdo_codigo
 where d.cia_codigo = :cia and d.loc_codigo = :loc and d.tdo_codigo_referencia = :tdo
   and d.cxc_codigo_referencia = :num and h.cxc_estado = 'A' and coalesce(t.tdo_debito_credito, '') <> 'D'
   and not (d.tdo_codigo = :by_tdo and d.cxc_codigo = :by_numero)
   and (d.pag_codigo_referencia = i.pag_codigo
        or (trim(coalesce(d.pag_codigo_referencia, '')) = ''
            and i.cxc_item = (select min(f.cxc_item) from transacciones_cxc f
                               where f.cia_codigo = i.cia_codigo and f.loc_codigo = i.loc_codigo
                                 and f.tdo_codigo = i.tdo_codigo and f.cxc_codigo = i.cxc_codigo)))
 order by h.cxc_fecha desc, d.cxc_codigo desc
 limit 1)sql");
  BindDoc(q, l.doc);
  q.ParamByName("item").SetAsInteger(l.cuotaItem);
  q.ParamByName("by_tdo").SetAsString(by.tdo);
  q.ParamByName("by_numero").SetAsInteger(by.numero);
  q.Open();
  std::string text =
      "la cuota " + Named(l) + " quedaría con balance " + util::FormatFloat("#,0.00", l.balance);
  if (!q.IsEmpty())
    text += ": el documento " + q.Fields(0).AsString() + " " + q.Fields(1).AsString() +
            " le aplicó ese monto; desactualice ese documento primero";
  Refuse(text);
}

// Writes with each line of `by` the effect its posting applied (none once
// it is given back) and, when given, its status.
void Record(db::Connection& conn, const DocKey& by, const std::optional<Efecto>& e,
            const std::string& estado) {
  Query q(&conn);
  q.SQL.SetText("update transacciones_cxc_detalle set dcc_efecto = :efecto, dcc_signo = :signo" +
                std::string(estado.empty() ? "" : ", dcc_estado = :estado") +
                DocWhere(NamesOf(Side::Receivables)));
  BindDoc(q, by);
  if (!estado.empty()) q.ParamByName("estado").SetAsString(estado);
  if (e) {
    q.ParamByName("efecto").SetAsString(e->descuento ? "D" : "M");
    q.ParamByName("signo").SetAsInteger(e->signo);
  } else {
    q.ParamByName("efecto").Clear();
    q.ParamByName("signo").Clear();
  }
  q.ExecSQL();
}

}  // namespace

std::string DeudaCliente(const std::string& alias) {
  const std::string a = alias.empty() ? "" : alias + ".";
  return a + "tdo_tipo in " + kClasesDeuda + " and " + a + "tdo_debito_credito = 'D'";
}

std::vector<Cuota> Schedule(const Condicion& c, double monto, const DateTime& desde) {
  std::vector<Cuota> out;
  if (c.cuotas < 1) return out;
  const auto montos = SplitCents(monto, c.cuotas, c.montoCuota);
  DateTime vence = c.primera ? *c.primera : desde.AddDays(c.dias);
  for (int i = 1; i <= c.cuotas; ++i) {
    out.push_back({Label(c, i), vence, montos[i - 1], std::nullopt});
    vence = NextDue(vence, c.diaPago, c.dias);
  }
  return out;
}

std::vector<double> SplitCents(double total, int n, std::optional<double> cada) {
  if (n < 1) return {};
  std::vector<double> parts(n, util::RoundCents(cada ? *cada : total / n));
  parts.back() = util::RoundCents(util::RoundCents(total) - parts.front() * (n - 1));
  return parts;
}

OpenItemLedger::OpenItemLedger(db::Connection& conn, Side side)
    : conn_(conn),
      side_(side),
      rows_(conn, NamesOf(side).table, {},
            {{"cia_codigo", db::Holds::Code},
             {"loc_codigo", db::Holds::Code},
             {"tdo_codigo", db::Holds::Code},
             {std::string(NamesOf(side).prefix) + "_codigo", db::Holds::Integer},
             {std::string(NamesOf(side).prefix) + "_item", db::Holds::Integer}}) {}

void OpenItemLedger::Open(const DocKey& key, std::span<const Cuota> cuotas, const Apertura& a) {
  if (cuotas.empty()) return;
  // The rows written may replace ones this ledger read: a later move reads
  // them again.
  rows_.ForgetFigures();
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
  // The instalments go as many rows to a statement as the connection takes
  // best (see RowsPerInsert). The values of row r are named after their
  // column and r, each looked up once per text.
  const size_t perStatement = db::RowsPerInsert(conn_, cols.size());
  int item = a.primerItem;
  Query q(&conn_);
  std::vector<db::Param*> slots;
  size_t rowsOfText = 0;
  for (size_t from = 0; from < cuotas.size(); from += perStatement) {
    const auto part = cuotas.subspan(from, std::min(perStatement, cuotas.size() - from));
    if (part.size() != rowsOfText) {
      rowsOfText = part.size();
      q.Close();
      q.SQL.SetText("insert into " + std::string(n.table) + " (" + names + ") values");
      slots.clear();
      for (size_t r = 0; r < part.size(); ++r) {
        std::string row;
        for (size_t i = 0; i < cols.size(); ++i) {
          const std::string name = cols[i] + "_" + std::to_string(r);
          row += (i ? ", :" : ":") + name;
          slots.push_back(&q.ParamByName(name));
        }
        q.SQL.Add(std::string(r ? ", (" : " (") + row + ")");
      }
      q.SQL.Add("on conflict (cia_codigo, loc_codigo, tdo_codigo, " + p + "_codigo, " + p + "_item)");
      q.SQL.Add("do update set " + set);
    }
    db::Param** slot = slots.data();
    for (const Cuota& c : part) {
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
      for (const auto& v : values) **slot++ = v;
      if (pagado) (*slot++)->SetAsFloat(c.monto - balance);
      if (diaPago) (*slot++)->SetAsInteger(c.vence ? c.vence->Day() : 0);
      for (const auto& cv : a.columnas) **slot++ = cv.value;
    }
    q.ExecSQL();
  }
}

void OpenItemLedger::Hold(const DocKey& key) {
  // A no-op update takes the rows' write locks, unless the transaction
  // holds the whole database already.
  if (conn_.TransactionHoldsDatabase()) return;
  const Names& n = NamesOf(side_);
  const std::string p = n.prefix;
  Query q(&conn_);
  q.SQL.Add("update " + std::string(n.table) + " set " + p + "_balance = " + p + "_balance" + DocWhere(n));
  BindDoc(q, key);
  q.ExecSQL();
}

std::vector<Partida> OpenItemLedger::Lock(const DocKey& key) {
  const Names& n = NamesOf(side_);
  const std::string p = n.prefix;
  Hold(key);
  Query q(&conn_);
  q.SQL.SetText("select " + p + "_item, pag_codigo, coalesce(" + p + "_balance, 0), " +
                rows_.RowNumber(n.table) + " from " + n.table + DocWhere(n) + " order by " + p + "_item");
  BindDoc(q, key);
  q.Open();
  std::vector<Partida> out;
  for (q.First(); !q.Eof(); q.Next()) {
    out.push_back({static_cast<int>(q.Fields(0).AsInteger()), q.Fields(1).AsString(), q.Fields(2).AsFloat()});
    rows_.Remember({key.cia, key.loc, key.tdo, static_cast<long long>(key.numero), out.back().item},
                   q.Fields(3).AsValue(), out.back().balance);
  }
  return out;
}

void OpenItemLedger::Settle(const DocKey& key, double above) {
  const Names& n = NamesOf(side_);
  const std::string p = n.prefix, owed = "coalesce(" + p + "_balance, 0)";
  Query q(&conn_);
  q.SQL.SetText("update " + std::string(n.table) + " set " + p + "_balance = " + owed + " - " + owed +
                DocWhere(n) + " and " + owed + " > :above");
  BindDoc(q, key);
  q.ParamByName("above").SetAsFloat(above);
  q.ExecSQL();
  // What Lock read of them is stale now: a later move reads them again.
  rows_.ForgetFigures();
}

std::vector<std::optional<double>> OpenItemLedger::MoveAll(const std::vector<Move>& moves,
                                                           const db::Value* ultimoPago) {
  const std::string p = NamesOf(side_).prefix;
  const bool cxc = side_ == Side::Receivables;
  if (moves.empty()) return {};
  // Each value made once in place: a posting makes a key per line.
  const auto key = [](const Move& mv) {
    db::KeyedRows::Key k;
    k.reserve(5);
    k.emplace_back(mv.doc.cia);
    k.emplace_back(mv.doc.loc);
    k.emplace_back(mv.doc.tdo);
    k.emplace_back(static_cast<long long>(mv.doc.numero));
    k.emplace_back(mv.item);
    return k;
  };
  // The instalments are locked in key order, each once, before any moves:
  // sessions moving the same ones wait for one another instead of
  // deadlocking. A transaction that holds the whole database needs none.
  if (!conn_.TransactionHoldsDatabase()) {
    std::vector<size_t> order(moves.size());
    std::iota(order.begin(), order.end(), size_t{0});
    const auto row = [&](size_t i) { return Row{moves[i].doc, moves[i].item}; };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return row(a) < row(b); });
    std::vector<db::KeyedRows::Key> locked;
    for (size_t k = 0; k < order.size(); ++k)
      if (k == 0 || row(order[k - 1]) < row(order[k])) locked.push_back(key(moves[order[k]]));
    rows_.Lock(locked);
  }

  std::string set = p + "_balance = coalesce(" + p + "_balance, 0) - :monto";
  std::vector<db::KeyedRows::Given> given = {{"monto", db::Holds::Real}};
  if (cxc) {
    set +=
        ", cxc_monto_pagado = case when :pago = 1 then coalesce(cxc_monto_pagado, 0) + :monto"
        " else cxc_monto_pagado end";
    given.push_back({"pago", db::Holds::Integer});
  }
  std::vector<db::ColumnValue> params;
  if (ultimoPago) {
    set += ", cxc_fecha_ultimo_pago = :fecha, cxc_dia_atrazo_pago = coalesce(:dias, cxc_dia_atrazo_pago)";
    given.push_back({"dias", db::Holds::Integer});
    params.push_back({"fecha", *ultimoPago});
  }
  std::vector<db::KeyedRows::Key> keys;
  std::vector<std::vector<db::Value>> values;
  // The rows the caller read in this transaction, by their number, as it
  // read them: a posting's lines read them all.
  std::vector<db::KeyedRows::Held> held;
  keys.reserve(moves.size());
  values.reserve(moves.size());
  for (const Move& mv : moves) {
    keys.push_back(key(mv));
    std::vector<db::Value>& v = values.emplace_back();
    v.reserve(given.size());
    v.emplace_back(mv.monto);
    if (cxc) v.emplace_back(mv.pago ? 1 : 0);
    if (ultimoPago) v.push_back(mv.dias ? db::Value(*mv.dias) : db::Value());
    if (mv.antes && mv.fila) {
      held.resize(keys.size());
      held.back() = {.number = *mv.fila, .figure = *mv.antes};
    }
  }
  if (!held.empty()) held.resize(keys.size());
  return rows_.Shift(
      set, given, keys, values, p + "_balance", [&](size_t i) { return -moves[i].monto; }, params, held);
}

std::vector<std::optional<double>> OpenItemLedger::Apply(std::span<const Aplicacion> aplicaciones) {
  const Names& n = NamesOf(side_);
  const std::string p = n.prefix;
  // Each application's instalment: its item as given, or its document's
  // lowest of that code (of any code when blank).
  Query find(&conn_);
  std::vector<Move> moves;
  std::vector<std::optional<size_t>> at;
  for (const auto& ap : aplicaciones) {
    int item = ap.item;
    if (item <= 0) {
      find.Close();
      find.SQL.SetText("select " + p + "_item from " + n.table + DocWhere(n));
      if (!IsBlank(ap.cuota)) find.SQL.Add(" and pag_codigo = :pag");
      if (!IsBlank(ap.parte)) find.SQL.Add(std::string(" and ") + n.party + " = :parte");
      find.SQL.Add(" order by " + p + "_item limit 1");
      BindDoc(find, ap.doc);
      if (!IsBlank(ap.cuota)) find.ParamByName("pag").SetAsString(ap.cuota);
      if (!IsBlank(ap.parte)) find.ParamByName("parte").SetAsString(ap.parte);
      find.Open();
      if (!find.IsEmpty()) item = static_cast<int>(find.Fields(0).AsInteger());
    }
    if (item <= 0) {
      at.push_back(std::nullopt);
      continue;
    }
    at.push_back(moves.size());
    moves.push_back({.doc = ap.doc, .item = item, .monto = ap.monto, .pago = ap.pago});
  }
  find.Close();

  const auto balances = MoveAll(moves, nullptr);
  std::vector<std::optional<double>> out;
  for (size_t i = 0; i < aplicaciones.size(); ++i) {
    const auto& ap = aplicaciones[i];
    const std::optional<double> balance = at[i] ? balances[*at[i]] : std::nullopt;
    if (balance && ap.piso && *balance < *ap.piso) throw ERefusal{{}, ap.rechazo};
    out.push_back(balance);
  }
  return out;
}

std::vector<Linea> OpenItemLedger::ApplyLines(const DocKey& by, Aplica how,
                                              const std::optional<db::Value>& ultimoPago,
                                              const std::string& estado) {
  Tipo tipo;
  std::vector<LineRead> read = ReadLines(conn_, by, tipo);
  // Every line is sound and reaches an instalment before anything moves.
  for (const LineRead& r : read) CheckAmounts(how, r.linea);
  for (const LineRead& r : read)
    if (r.linea.cuotaItem == 0) Missing(r.linea);
  const Efecto e = how == Aplica::Pago ? Efecto{.descuento = true, .signo = -1}
                                       : Efecto{.descuento = false, .signo = tipo.debito == "D" ? 1 : -1};
  const bool fecha = ultimoPago && !ultimoPago->IsNull();
  std::vector<Move> moves;
  for (const LineRead& r : read) {
    Move mv{.doc = r.linea.doc,
            .item = r.linea.cuotaItem,
            .monto = TakenOff(e, r.linea),
            .antes = r.antes,
            .fila = r.fila};
    // How late the payment came: the days from the due date to it (negative: early).
    if (fecha && r.linea.vence)
      mv.dias = std::lround(ultimoPago->AsDateTime().Serial() - r.linea.vence->Serial());
    moves.push_back(mv);
  }
  const auto balances = MoveAll(moves, ultimoPago ? &*ultimoPago : nullptr);
  std::vector<Linea> out;
  for (size_t i = 0; i < read.size(); ++i) {
    // Gone between the read and the lock: another session removed it.
    if (!balances[i]) Missing(read[i].linea);
    read[i].linea.balance = *balances[i];
    out.push_back(std::move(read[i].linea));
  }
  Record(conn_, by, e, estado);
  return out;
}

std::vector<Linea> OpenItemLedger::Undo(const DocKey& by, const Reverso& rv) {
  Tipo tipo;
  std::vector<LineRead> read = ReadLines(conn_, by, tipo);
  // A line posted before postings recorded their effect: as the caller
  // says, or as its document's type says.
  const Efecto porTipo = rv.sinRegistro ? *rv.sinRegistro
                         : tipo.tipo == "RI"
                             ? Efecto{.descuento = true, .signo = -1}
                             : Efecto{.descuento = false, .signo = tipo.debito == "D" ? 1 : -1};
  std::vector<Move> moves;
  std::vector<size_t> lines;
  for (size_t i = 0; i < read.size(); ++i) {
    const Linea& l = read[i].linea;
    if (l.cuotaItem == 0) {
      if (rv.exigeCuota) Missing(l);
      continue;
    }
    // Given back: the opposite of what the posting took.
    moves.push_back({.doc = l.doc,
                     .item = l.cuotaItem,
                     .monto = -TakenOff(read[i].registrado.value_or(porTipo), l),
                     .pago = rv.pago,
                     .antes = read[i].antes,
                     .fila = read[i].fila});
    lines.push_back(i);
  }
  const auto balances = MoveAll(moves, nullptr);
  std::vector<Linea> out;
  for (size_t k = 0; k < moves.size(); ++k) {
    Linea& l = read[lines[k]].linea;
    if (!balances[k]) {
      if (rv.exigeCuota) Missing(l);
      continue;
    }
    l.balance = *balances[k];
    // An undo that lowers a balance (a debit note given back) meets the
    // floor its posting met, read under the rows' locks: what others have
    // paid since stays paid.
    if (moves[k].monto > 0 && rv.piso && l.balance < *rv.piso) Overdrawn(conn_, by, l);
    out.push_back(l);
  }
  Record(conn_, by, std::nullopt, rv.estado);
  return out;
}

void OpenItemLedger::Remove(const DocKey& key) {
  Query q(&conn_);
  q.SQL.Add(std::string("delete from ") + NamesOf(side_).table + DocWhere(NamesOf(side_)));
  BindDoc(q, key);
  q.ExecSQL();
  rows_.ForgetFigures();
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
