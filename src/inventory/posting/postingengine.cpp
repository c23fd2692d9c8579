#include "inventory/posting/postingengine.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "core/openitems.h"
#include "core/services_internal.h"
#include "core/stockledger.h"
#include "inventory/documents/documentsave.h"
#include "platform/db/params.h"
#include "platform/db/query.h"
#include "platform/db/statements.h"
#include "platform/ui/failure.h"

namespace balemo::inventory {

using core::CostColumn;
using core::CostReading;
using core::StockKey;
using core::StockLedger;
using core::detail::IsBlank;
using core::detail::Lower;
using core::detail::Trim;
using core::detail::Upper;
using db::Query;

namespace {

// The header with its type's class, side and ledger flags, as one posting sees it.
struct Header {
  core::DocKey key;
  std::string tdoTipo, entradaSalida, afectaExistencia, afectaCosto, afectaCxp;
  std::string triTipo, cambioCosto, supCodigo, referencia, ncf, cpaCodigo, ccgCodigo, monCodigo;
  std::string almCodigo, almDescripcion, almDestino, locDestino, tdoEntrada, tdoOrden, artOrigen;
  std::string ordCodigo;
  DateTime fecha;
  db::Value costoBruto, totalDescuento, itbisValue, netoValue;
  double monTasa = 1, margenVenta = 0, costoNeto = 0, totalItbis = 0;
  int cuotas = 0, cpaDias = 0;
};

struct Line {
  int item = 0;
  std::string alm, tpi, art, unm, unmBase, artDestino, crearArticulo;
  bool articulo = false;  // found in the article master
  double markupArticulo = 0, markupCosto = 0;
  double cantidad = 0, bonificada = 0, costoUnitario = 0, costoNuevo = 0, precioSugerido = 0, markup = 0;
  db::Value precioSugeridoValue;
};

std::string Text(Query& q, const char* f) { return q.FieldByName(f).AsString(); }
double Number(Query& q, const char* f) { return q.FieldByName(f).AsFloat(); }

// The article `a` of the codes cia, tpi and art, compared folded (along the
// server's index on the folded codes).
std::string SameArticle(const db::Connection& conn, const std::string& cia, const std::string& tpi,
                        const std::string& art) {
  return db::FoldedEquals(conn, "a.cia_codigo", cia) + " and " + db::FoldedEquals(conn, "a.tpi_codigo", tpi) +
         " and " + db::FoldedEquals(conn, "a.art_codigo", art);
}

struct GeneratedHeader;

constexpr const char* kKeyWhere =
    " where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo and tdo_codigo = :tdo_codigo"
    " and tri_codigo = :tri_codigo";

class Posting {
 public:
  // The problems found are collected in `result`.
  Posting(core::TUniMainModule& m, const core::DocKey& key, PostingResult& result)
      : m_(m),
        conn_(m.dbConnection),
        key_(key),
        result_(result),
        ledger_(m.dbConnection, key.cia),
        articles_(m.dbConnection, "articulos", {{{"cia_codigo", db::Holds::Code, true}, db::Value(key.cia)}},
                  {{"tpi_codigo", db::Holds::Code, true}, {"art_codigo", db::Holds::Code, true}}),
        factors_(m.dbConnection) {}

  void Run();

 private:
  void Problem(const std::string& text) {
    result_.messages += " |" + text;
    result_.posted = false;
  }
  void Shortage(const std::string& art) {
    result_.posted = false;
    if (IsBlank(result_.messages))
      result_.messages += " |No hay existencia para el o los siguientes articulos:" + art;
    else
      result_.messages += " | " + art;
  }

  bool LoadHeader();
  void LoadLines();
  std::string LineArticle() const;
  void LoadParameters();
  void LockRowsToWrite();
  void Payables();
  void ReceiveOrder(const Line& l);
  std::optional<double> Factor(const Line& l);
  void SalePrice(const Line& l, double c);
  void CostChange(const Line& l, double c);
  void Stock(const Line& l, double f, double c);
  core::StockPolicy StockRule() const;
  core::LedgerMove MoveOf(const Line& l, double f, double c) const;
  std::vector<bool> StockTogether();
  void WritePrices();
  void CopyCostsToOtherWarehouses(const Line& l);
  void Revaluation(const Line& l);
  void DestinationEntry();
  void DivisionExit();
  // The header of a document of the entry type the posting generates at
  // (loc, alm), numbered next there and referring to the document posted;
  // the caller states its amounts and status.
  GeneratedHeader Generated(const std::string& loc, const std::string& alm, std::string concepto);
  void InsertGenerated(const GeneratedHeader& g);
  void CopyAccounting(const std::string& loc, const std::string& tdo, long long tri, double t);
  long long NextNumber(const std::string& loc, const std::string& tdo);
  // A statement run once per line, prepared once per posting.
  Query& Stmt(const std::string& name, std::initializer_list<std::string> sql) {
    auto& q = stmts_[name];
    if (!q) q = std::make_unique<Query>(&conn_);
    core::detail::SetSql(*q, sql);
    return *q;
  }
  void ServerClock();

  core::TUniMainModule& m_;
  db::Connection& conn_;
  core::DocKey key_;
  PostingResult& result_;
  StockLedger ledger_;
  // The articles of the document's company, by their codes.
  db::KeyedRows articles_;
  Header h_;
  std::vector<Line> lines_;
  std::map<std::string, std::unique_ptr<Query>> stmts_;
  core::UnitFactors factors_;
  std::map<std::string, double> markups_;  // article markups this posting has set
  // The sale price and markup each article ends with, by folded tpi|art,
  // written together once the lines are through.
  struct Price {
    std::string tpi, art;
    double precio = 0, markup = 0;
  };
  std::map<std::string, Price> prices_;
  CostColumn costChangeColumn_ = CostColumn::Ultimo;
  CostColumn sessionColumn_ = CostColumn::Promedio;
  bool allAlm_ = false;
  double sign_ = 1, rate_ = 1, total_ = 0;
  DateTime today_, now_;
};

bool Posting::LoadHeader() {
  Query q(&conn_);
  q.SQL.Add(R"sql(select h.*, t.tdo_tipo, t.tdo_entrada_salida, t.tdo_afecta_existencia, t.tdo_afecta_costo,
       t.tdo_afecta_cxp, c.cpa_dias, a.alm_descripcion
  from transacciones_inv h
       left join tipos_documentos t on t.cia_codigo = h.cia_codigo and t.tdo_codigo = h.tdo_codigo
       left join condiciones_pago c on c.cia_codigo = h.cia_codigo and c.cpa_codigo = h.cpa_codigo
       left join almacenes a on a.cia_codigo = h.cia_codigo and a.alm_codigo = h.alm_codigo
 where h.cia_codigo = :cia_codigo and h.loc_codigo = :loc_codigo and h.tdo_codigo = :tdo_codigo
   and h.tri_codigo = :tri_codigo)sql");
  core::Bind(q, key_);
  q.Open();
  if (q.IsEmpty()) return false;
  h_.key = key_;
  h_.tdoTipo = Upper(Trim(Text(q, "tdo_tipo")));
  h_.entradaSalida = Upper(Trim(Text(q, "tdo_entrada_salida")));
  h_.afectaExistencia = Text(q, "tdo_afecta_existencia");
  h_.afectaCosto = Text(q, "tdo_afecta_costo");
  h_.afectaCxp = Text(q, "tdo_afecta_cxp");
  h_.triTipo = Text(q, "tri_tipo");
  h_.cambioCosto = Text(q, "tri_ind_cambiocosto");
  h_.supCodigo = Text(q, "sup_codigo");
  h_.referencia = Text(q, "tri_referencia");
  h_.ncf = Text(q, "tri_ncf");
  h_.cpaCodigo = Text(q, "cpa_codigo");
  h_.ccgCodigo = Text(q, "ccg_codigo");
  h_.monCodigo = Text(q, "mon_codigo");
  h_.almCodigo = Text(q, "alm_codigo");
  h_.almDescripcion = Text(q, "alm_descripcion");
  h_.almDestino = Text(q, "alm_destino");
  h_.locDestino = Text(q, "loc_destino");
  h_.tdoEntrada = Text(q, "tdo_codigo_entrada");
  h_.tdoOrden = Text(q, "tdo_codigo_orden");
  h_.ordCodigo = Text(q, "ord_codigo");
  h_.artOrigen = Text(q, "art_codigo_origen");
  h_.fecha = q.FieldByName("tri_fecha").AsDateTime();
  h_.monTasa = Number(q, "mon_tasa");
  h_.margenVenta = Number(q, "tri_margen_venta");
  h_.costoNeto = Number(q, "tri_costo_neto");
  h_.totalItbis = Number(q, "tri_total_itbis");
  h_.costoBruto = q.FieldByName("tri_costo_bruto").AsValue();
  h_.totalDescuento = q.FieldByName("tri_total_descuento").AsValue();
  h_.itbisValue = q.FieldByName("tri_total_itbis").AsValue();
  h_.netoValue = q.FieldByName("tri_costo_neto").AsValue();
  h_.cuotas = static_cast<int>(q.FieldByName("tri_cantidad_cuotas").AsInteger());
  h_.cpaDias = static_cast<int>(q.FieldByName("cpa_dias").AsInteger());
  return true;
}

// The join of each line d to its article a. On the server each line's
// article is its own look-up on the folded codes: shown documents of a
// thousand lines, the planner would read and hash the whole catalogue for
// each posting instead.
std::string Posting::LineArticle() const {
  const std::string same = SameArticle(conn_, "d.cia_codigo", "d.tpi_codigo", "d.art_codigo");
  return db::LeftJoinOne(conn_, "articulos", "a",
                         "a.unm_codigo, a.art_codigo, a.art_markup, a.art_markup_costo", same);
}

void Posting::LoadLines() {
  // On SQLite each line's stock row comes along for the ledger, which then
  // looks up only those lacking (see LockRowsToWrite). The key is the
  // line's codes as the ledger is given them, a blank code as empty.
  const bool stockRows =
      conn_.TransactionHoldsDatabase() && (h_.afectaExistencia == "S" || h_.cambioCosto == "S");
  Query q(&conn_);
  q.SQL.Add(R"sql(select d.dti_item, d.alm_codigo, d.tpi_codigo, d.art_codigo, d.unm_codigo,
       a.unm_codigo unm_codigo_base, a.art_codigo art_encontrado, a.art_markup art_markup_articulo,
       a.art_markup_costo, d.dti_cantidad, d.dti_cantidad_bonificada, d.dti_costo_unitario,
       d.dti_costo_unitario_nuevo, d.art_precio_sugerido, d.art_markup, d.art_codigo_destino,
       d.dti_crear_articulo)sql");
  if (stockRows) q.SQL.Add("     , " + ledger_.KnownColumns("s"));
  q.SQL.Add("  from transacciones_inv_detalle d");
  q.SQL.Add("       " + LineArticle());
  if (stockRows)
    q.SQL.Add(R"sql(       left join articulos_almacen s on s.cia_codigo = d.cia_codigo
        and s.alm_codigo = coalesce(d.alm_codigo, '') and s.tpi_codigo = coalesce(d.tpi_codigo, '')
        and s.art_codigo = coalesce(d.art_codigo, ''))sql");
  q.SQL.Add(R"sql( where d.cia_codigo = :cia_codigo and d.loc_codigo = :loc_codigo and d.tdo_codigo = :tdo_codigo
   and d.tri_codigo = :tri_codigo
 order by d.dti_item)sql");
  core::Bind(q, key_);
  q.Open();
  lines_.reserve(q.RecordCount());
  // Each column looked up once: a handle follows the current row.
  const auto f = [&](const char* name) { return q.FieldByName(name); };
  const db::Field item = f("dti_item"), alm = f("alm_codigo"), tpi = f("tpi_codigo"), art = f("art_codigo"),
                  unm = f("unm_codigo"), unmBase = f("unm_codigo_base"), encontrado = f("art_encontrado"),
                  markupArticulo = f("art_markup_articulo"), markupCosto = f("art_markup_costo"),
                  cantidad = f("dti_cantidad"), bonificada = f("dti_cantidad_bonificada"),
                  costoUnitario = f("dti_costo_unitario"), costoNuevo = f("dti_costo_unitario_nuevo"),
                  precioSugerido = f("art_precio_sugerido"), markup = f("art_markup"),
                  artDestino = f("art_codigo_destino"), crearArticulo = f("dti_crear_articulo");
  for (q.First(); !q.Eof(); q.Next()) {
    Line& l = lines_.emplace_back();
    l.item = static_cast<int>(item.AsInteger());
    l.alm = alm.AsString();
    l.tpi = tpi.AsString();
    l.art = art.AsString();
    l.unm = unm.AsString();
    l.unmBase = unmBase.AsString();
    l.articulo = !encontrado.IsNull();
    l.markupArticulo = markupArticulo.AsFloat();
    l.markupCosto = markupCosto.AsFloat();
    l.cantidad = cantidad.AsFloat();
    l.bonificada = bonificada.AsFloat();
    l.costoUnitario = costoUnitario.AsFloat();
    l.costoNuevo = costoNuevo.AsFloat();
    l.precioSugerido = precioSugerido.AsFloat();
    l.markup = markup.AsFloat();
    l.artDestino = artDestino.AsString();
    l.crearArticulo = crearArticulo.AsString();
    l.precioSugeridoValue = precioSugerido.AsValue();
    if (stockRows) ledger_.Known({l.alm, l.tpi, l.art}, q);
  }
}

// The document's company's inventory parameters, not the session's.
void Posting::LoadParameters() {
  Query q(&conn_);
  q.SQL.Add(
      "select par_costo_utilizado, par_puerto_salida_label from parametros_inv where cia_codigo = :cia");
  q.ParamByName("cia").SetAsString(key_.cia);
  q.Open();
  const std::string letter = q.IsEmpty() ? "" : Text(q, "par_costo_utilizado");
  costChangeColumn_ = core::CostColumnFor(CostReading::CostChange, letter);
  sessionColumn_ = core::CostColumnFor(CostReading::Session, letter);
  allAlm_ = !q.IsEmpty() && Upper(Text(q, "par_puerto_salida_label")) == "S";
}

void Posting::ServerClock() {
  Query q(&conn_);
  q.SQL.Add("select getdate() ahora");
  q.Open();
  now_ = q.Fields(0).AsDateTime();
  today_ = now_.DatePart();
}

bool IsDivision(const Header& h) {
  return h.tdoTipo == "TR" && h.entradaSalida == "E" && Lower(h.triTipo) == "division";
}

// Every row the posting writes, locked in key order before any is read or
// changed: the stock rows (those its lines move into and lack are created
// now, in their turn), then the articles whose sale price it sets. Postings
// sharing rows then wait for one another instead of deadlocking. On
// SQLite, whose transaction holds the whole database from its start, the
// lines' own stock rows came with them (LoadLines): only those lacking are
// looked up here.
void Posting::LockRowsToWrite() {
  std::vector<StockKey> keys;
  std::set<StockKey> create;
  const bool cambio = h_.cambioCosto == "S";
  const bool moves = h_.afectaExistencia == "S" && !cambio;
  for (const auto& l : lines_) {
    if (moves) create.insert({l.alm, l.tpi, l.art});
    if (cambio) keys.push_back({l.alm, l.tpi, l.art});
  }
  if (moves && allAlm_ && h_.tdoTipo == "CO" && !lines_.empty()) {
    Query q(&conn_);
    q.SQL.Add("select alm_codigo, tpi_codigo, art_codigo from articulos_almacen");
    q.SQL.Add(" where cia_codigo = :cia and art_codigo = :art");
    for (const auto& art : [&] {
           std::set<std::string> arts;
           for (const auto& l : lines_) arts.insert(l.art);
           return arts;
         }()) {
      q.Close();
      q.ParamByName("cia").SetAsString(key_.cia);
      q.ParamByName("art").SetAsString(art);
      q.Open();
      for (q.First(); !q.Eof(); q.Next())
        keys.push_back({Text(q, "alm_codigo"), Text(q, "tpi_codigo"), Text(q, "art_codigo")});
    }
  }
  if (IsDivision(h_)) keys.push_back({h_.almCodigo, m_.gs_tpi_codigo, h_.artOrigen});
  keys.insert(keys.end(), create.begin(), create.end());
  // The rows the lines move into and lack are then created in key order;
  // the ledger counts one created here as holding nothing of its own until
  // a line fills it.
  for (const auto& k : ledger_.LockRows(keys))
    if (create.count(k)) ledger_.InsertIfAbsent(k);

  if (h_.tdoTipo != "CO" && !cambio) return;
  std::map<std::pair<std::string, std::string>, std::pair<std::string, std::string>> articulos;
  for (const auto& l : lines_) articulos[{Lower(l.tpi), Lower(l.art)}] = {l.tpi, l.art};
  std::vector<db::KeyedRows::Key> codes;
  for (const auto& [folded, article] : articulos) codes.push_back({article.first, article.second});
  articles_.Lock(codes);
}

void Posting::Payables() {
  const int n = h_.cuotas >= 1 ? h_.cuotas : 1;
  const auto cuotas =
      core::Schedule({.cuotas = n, .dias = h_.cpaDias, .rotulo = core::Condicion::Rotulo::CeroDelante},
                     h_.costoNeto, h_.fecha);
  core::OpenItemLedger cxp(conn_, core::Side::Payables);
  // An instalment key already taken, by this supplier or another, would be
  // overwritten: the purchase is refused instead.
  Query taken(&conn_);
  taken.SQL.Add("select cxp_item from transacciones_cxp");
  taken.SQL.Add(" where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo and tdo_codigo = :tdo_codigo");
  taken.SQL.Add("   and cxp_codigo = :cxp_codigo and cxp_item between 1 and :n");
  core::Bind(taken, key_, "cxp_codigo");
  taken.ParamByName("n").SetAsInteger(n);
  taken.Open();
  std::set<long long> ocupados;
  for (; !taken.Eof(); taken.Next()) ocupados.insert(taken.Fields(0).AsInteger());
  // The tax part of each instalment is shared in cents like its amount.
  const auto itbis = core::SplitCents(h_.totalItbis, n);
  for (int i = 1; i <= n;) {
    if (ocupados.count(i)) {
      Problem("TRS existe en CXP.");
      ++i;
      continue;
    }
    // Without a key taken the instalments go together while their tax part
    // is the same: the last carries the cents left over, if any.
    int porVez = 1;
    while (ocupados.empty() && i + porVez <= n && itbis[i + porVez - 1] == itbis[i - 1]) ++porVez;
    cxp.Open(key_, {&cuotas[i - 1], static_cast<size_t>(porVez)},
             {.primerItem = i,
              .columnas = {{"sup_codigo", h_.supCodigo},
                           {"cxp_referencia", h_.referencia},
                           {"cxp_fecha", h_.fecha},
                           {"cxp_estado", "A"},
                           {"cxp_itbis", itbis[i - 1]},
                           {"cxp_itbis_retenido", 0},
                           {"cpa_codigo", h_.cpaCodigo},
                           {"cxp_ncf", h_.ncf},
                           {"ccg_codigo", h_.ccgCodigo},
                           {"mon_codigo", h_.monCodigo},
                           {"mon_tasa", h_.monTasa}}});
    i += porVez;
  }
}

// Every order line of the article rises by the quantity as entered (the
// line's own unit, bonus not counted).
void Posting::ReceiveOrder(const Line& l) {
  Query& q = Stmt(
      "order", {"update orden_compra_detalle",
                "   set dti_cantidad_recibida = coalesce(dti_cantidad_recibida, 0) + :q",
                " where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and tri_codigo = :ord",
                "   and art_codigo = :art"});
  q.ParamByName("q").SetAsFloat(l.cantidad * sign_);
  q.ParamByName("cia").SetAsString(key_.cia);
  q.ParamByName("loc").SetAsString(key_.loc);
  q.ParamByName("tdo").SetAsString(h_.tdoOrden);
  const auto ord = util::ParseInteger(h_.ordCodigo);
  q.ParamByName("ord").SetAsInteger(ord ? *ord : -1);
  q.ParamByName("art").SetAsString(l.art);
  q.ExecSQL();
}

// How many base units one unit of the line holds; nullopt when the
// conversion is missing or unusable. A cost change ignores units.
std::optional<double> Posting::Factor(const Line& l) {
  if (h_.cambioCosto == "S") return 1.0;
  return factors_.Of(l.unm, l.unmBase);
}

void Posting::SalePrice(const Line& l, double c) {
  if (!l.articulo) return;
  double precio = 0, markup = 0;
  if (l.precioSugerido > 0) {
    precio = l.precioSugerido;
    markup = l.markup;
  } else {
    // A markup set by an earlier line of the same article counts.
    const auto set = markups_.find(Lower(l.tpi) + "|" + Lower(l.art));
    const double articulo = set != markups_.end() ? set->second : l.markupArticulo;
    const double m = articulo > 0 ? articulo : h_.margenVenta;
    if (m <= 0) return;
    // Prices are in local currency: the cost of a foreign purchase is converted first.
    precio = c * rate_ * (1 + l.markupCosto / 100) * (1 + m / 100);
    markup = m;
  }
  const std::string folded = Lower(l.tpi) + "|" + Lower(l.art);
  markups_[folded] = markup;
  prices_[folded] = {l.tpi, l.art, precio, markup};
}

// Each article's last price and markup, set by the lines in their order.
void Posting::WritePrices() {
  std::vector<db::KeyedRows::Key> keys;
  std::vector<std::vector<db::Value>> values;
  for (const auto& [folded, p] : prices_) {
    keys.push_back({p.tpi, p.art});
    values.push_back({p.precio, p.markup});
  }
  articles_.Update("art_precio = :precio, art_markup = :markup",
                   {{"precio", db::Holds::Decimal}, {"markup", db::Holds::Decimal}}, keys, values);
}

void Posting::CostChange(const Line& l, double c) {
  const StockKey k{l.alm, l.tpi, l.art};
  if (!ledger_.Read(k)) {
    Problem("El articulo " + l.art + " no tiene existencia registrada en el almacén " + l.alm + ".");
    return;
  }
  if (c <= 0) return;
  ledger_.SetCosts(k, {{costChangeColumn_, c}});
  Query& u = Stmt("costprice", {"update articulos",
                                "   set art_precio = :c * (1 + coalesce(art_markup_costo, 0) / 100)"
                                " * (1 + coalesce(art_markup, 0) / 100)",
                                " where cia_codigo = :cia and tpi_codigo = :tpi and art_codigo = :art"});
  u.ParamByName("c").SetAsFloat(c);
  u.ParamByName("cia").SetAsString(key_.cia);
  u.ParamByName("tpi").SetAsString(l.tpi);
  u.ParamByName("art").SetAsString(l.art);
  u.ExecSQL();
}

core::StockPolicy Posting::StockRule() const {
  core::StockPolicy policy;
  policy.cost = h_.afectaCosto == "S" ? core::StockPolicy::Cost::Average : core::StockPolicy::Cost::Start;
  policy.rate = rate_;
  return policy;
}

// The shortage compares base units taken out with the base units in stock;
// the bonus moves in the document's direction, in base units as entered.
core::LedgerMove Posting::MoveOf(const Line& l, double f, double c) const {
  return {.key = {l.alm, l.tpi, l.art},
          .cantidad = l.cantidad * f,
          .signo = sign_ < 0 ? -1 : 1,
          .bonificada = l.bonificada,
          .costo = c};
}

void Posting::Stock(const Line& l, double f, double c) {
  if (!ledger_.Post({MoveOf(l, f, c)}, StockRule()).empty()) Shortage(l.art);
  if (allAlm_ && h_.tdoTipo == "CO") CopyCostsToOtherWarehouses(l);
}

// The stock moves of every line that measures, posted in one pass through
// the ledger; answers, by line, those short of stock.
std::vector<bool> Posting::StockTogether() {
  std::vector<core::LedgerMove> moves;
  std::vector<size_t> lineOf;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const auto f = Factor(lines_[i]);
    if (!f) continue;
    moves.push_back(MoveOf(lines_[i], *f, lines_[i].costoUnitario / *f));
    lineOf.push_back(i);
  }
  std::vector<bool> short_(lines_.size());
  for (const auto& s : ledger_.Post(moves, StockRule())) short_[lineOf[s.move]] = true;
  return short_;
}

// The purchase's new costs go to every other warehouse holding the article,
// each overwrite recorded with the costs it replaced.
void Posting::CopyCostsToOtherWarehouses(const Line& l) {
  const auto own = ledger_.Read({l.alm, l.tpi, l.art});
  Query others(&conn_);
  others.SQL.Add(
      "select alm_codigo, tpi_codigo, ara_ultimo_costo, ara_costo_promedio from articulos_almacen");
  others.SQL.Add(" where cia_codigo = :cia and art_codigo = :art and alm_codigo <> :alm");
  others.SQL.Add(" order by alm_codigo, tpi_codigo");
  others.ParamByName("cia").SetAsString(key_.cia);
  others.ParamByName("art").SetAsString(l.art);
  others.ParamByName("alm").SetAsString(l.alm);
  others.Open();
  Query del(&conn_);
  del.SQL.Add("delete from articulo_almacen_afectado");
  del.SQL.Add(std::string(kKeyWhere) + " and alm_codigo = :alm_codigo and art_codigo = :art_codigo");
  Query ins(&conn_);
  ins.SQL.Add(R"sql(insert into articulo_almacen_afectado (cia_codigo, loc_codigo, tdo_codigo, tri_codigo,
  alm_codigo, art_codigo, alm_origen, ara_ultimo_costo, ara_costo_promedio, ara_ultimo_costo_anterior,
  ara_costo_promedio_anterior)
values (:cia_codigo, :loc_codigo, :tdo_codigo, :tri_codigo, :alm_codigo, :art_codigo, :alm_origen, :ultimo,
  :promedio, :ultimo_anterior, :promedio_anterior))sql");
  for (others.First(); !others.Eof(); others.Next()) {
    const std::string alm = Text(others, "alm_codigo");
    for (Query* q : {&del, &ins}) {
      core::Bind(*q, key_);
      q->ParamByName("alm_codigo").SetAsString(alm);
      q->ParamByName("art_codigo").SetAsString(l.art);
    }
    del.ExecSQL();
    ins.ParamByName("alm_origen").SetAsString(l.alm);
    ins.ParamByName("ultimo").SetAsFloat(own->ultimoCosto);
    ins.ParamByName("promedio").SetAsFloat(own->costoPromedio);
    ins.ParamByName("ultimo_anterior").SetAsFloat(Number(others, "ara_ultimo_costo"));
    ins.ParamByName("promedio_anterior").SetAsFloat(Number(others, "ara_costo_promedio"));
    ins.ExecSQL();
    if (Lower(Text(others, "tpi_codigo")) == Lower(l.tpi))
      ledger_.SetCosts({alm, l.tpi, l.art},
                       {{CostColumn::Ultimo, own->ultimoCosto}, {CostColumn::Promedio, own->costoPromedio}});
  }
}

void Posting::Revaluation(const Line& l) {
  total_ += l.cantidad * l.costoNuevo;
  if (l.crearArticulo != "S") return;
  static const char* kColumns =
      "cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, unm_codigo, lin_codigo, "
      "sbl_codigo, mar_codigo, mod_codigo, art_precio, art_controla_existencia, art_modificar_precio, "
      "art_ind_impuesto, art_facturar_debajo_costo, cat_codigo, art_ind_ensamblado, art_codigo_barra, "
      "art_ind_precio_unm, art_ind_facturable, art_markup, art_markup_credito, art_margen_minimo_venta, "
      "art_markup_vendedor, art_porciento_itbis, art_control_serie_despacho, art_despacho_conduce, "
      "art_markup_costo, art_aplica_descuento, art_descuento_maximo, art_estado";
  Query src(&conn_);
  src.SQL.Add(std::string("select ") + kColumns +
              " from articulos where cia_codigo = :cia and art_codigo = :art");
  src.ParamByName("cia").SetAsString(key_.cia);
  src.ParamByName("art").SetAsString(l.art);
  src.Open();
  // One new article per inventory type the source exists in.
  for (src.First(); !src.Eof(); src.Next()) {
    Query ins(&conn_);
    std::string names, values;
    for (int i = 0; i < src.FieldCount(); ++i) {
      const std::string col = Lower(src.FieldName(i));
      names += (i ? ", " : "") + col;
      values += (i ? ", :" : ":") + col;
    }
    ins.SQL.Add("insert into articulos (" + names + ") values (" + values + ")");
    for (int i = 0; i < src.FieldCount(); ++i) {
      const std::string col = Lower(src.FieldName(i));
      if (col == "art_codigo" || col == "art_codigo_barra")
        ins.ParamByName(col).SetAsString(l.artDestino);
      else if (col == "art_precio")
        ins.ParamByName(col) = l.precioSugeridoValue;
      else
        ins.ParamByName(col) = src.Fields(i).AsValue();
    }
    ins.ExecSQL();
  }
}

long long Posting::NextNumber(const std::string& loc, const std::string& tdo) {
  return m_.GetSecuenciaLocalidad(loc, tdo, true, "transacciones_inv", "tri_codigo", key_.cia);
}

// The generated document's accounting copy: each row of the posted split
// with debit and credit exchanged, valued at t.
void Posting::CopyAccounting(const std::string& loc, const std::string& tdo, long long tri, double t) {
  Query src(&conn_);
  src.SQL.Add("select tdc_item, cat_codigo, tdc_debito from transacciones_inv_contable");
  src.SQL.Add(std::string(kKeyWhere) + " order by tdc_item");
  core::Bind(src, key_);
  src.Open();
  Query ins(&conn_);
  ins.SQL.Add(
      R"sql(insert into transacciones_inv_contable (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tdc_item,
  tdc_fecha, cco_codigo, cat_codigo, tdc_debito, tdc_credito, tdc_referencia, tdc_estado)
values (:cia, :loc, :tdo, :tri, :item, :hoy, '', :cat, :debito, :credito, '', 'P'))sql");
  for (src.First(); !src.Eof(); src.Next()) {
    const bool debito = Number(src, "tdc_debito") > 0;
    ins.ParamByName("cia").SetAsString(key_.cia);
    ins.ParamByName("loc").SetAsString(loc);
    ins.ParamByName("tdo").SetAsString(tdo);
    ins.ParamByName("tri").SetAsInteger(tri);
    ins.ParamByName("item") = src.FieldByName("tdc_item").AsValue();
    ins.ParamByName("hoy").SetAsDateTime(today_);
    ins.ParamByName("cat") = src.FieldByName("cat_codigo").AsValue();
    ins.ParamByName("debito").SetAsFloat(debito ? 0 : t);
    ins.ParamByName("credito").SetAsFloat(debito ? t : 0);
    ins.ExecSQL();
  }
}

// Header of a generated document; the caller gives what differs by kind.
struct GeneratedHeader {
  std::string loc, tdo, alm, referencia, concepto, triTipo, estado, autorizada;
  long long tri = 0;
  db::Value bruto, descuento, itbis, neto;
};

// Binds the generated document's key to :cia, :loc, :tdo and :tri.
void BindKey(Query& q, const std::string& cia, const GeneratedHeader& g) {
  q.ParamByName("cia").SetAsString(cia);
  q.ParamByName("loc").SetAsString(g.loc);
  q.ParamByName("tdo").SetAsString(g.tdo);
  q.ParamByName("tri").SetAsInteger(g.tri);
}

void InsertHeader(db::Connection& conn, const std::string& cia, const GeneratedHeader& g, const DateTime& hoy,
                  const std::string& hora, const std::string& mon, const std::string& tdoEntrada) {
  Query q(&conn);
  q.SQL.Add(R"sql(insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha,
  tri_referencia, tri_concepto, alm_codigo, tdo_codigo_entrada, tri_costo_bruto, tri_total_descuento,
  tri_total_itbis, tri_costo_neto, fecha_add, hora_add, mon_codigo, mon_tasa, tri_tipo, tri_ind_autorizada,
  tri_estado)
values (:cia, :loc, :tdo, :tri, :hoy, :ref, :concepto, :alm, :entrada, :bruto, :descuento, :itbis, :neto,
  :hoy, :hora, :mon, 1, :tipo, :autorizada, :estado))sql");
  BindKey(q, cia, g);
  q.ParamByName("hoy").SetAsDateTime(hoy);
  q.ParamByName("ref").SetAsString(g.referencia);
  q.ParamByName("concepto").SetAsString(g.concepto);
  q.ParamByName("alm").SetAsString(g.alm);
  q.ParamByName("entrada").SetAsString(tdoEntrada);
  q.ParamByName("bruto") = g.bruto;
  q.ParamByName("descuento") = g.descuento;
  q.ParamByName("itbis") = g.itbis;
  q.ParamByName("neto") = g.neto;
  q.ParamByName("hora").SetAsString(hora);
  q.ParamByName("mon").SetAsString(mon);
  if (g.triTipo.empty())
    q.ParamByName("tipo").Clear();
  else
    q.ParamByName("tipo").SetAsString(g.triTipo);
  if (g.autorizada.empty())
    q.ParamByName("autorizada").Clear();
  else
    q.ParamByName("autorizada").SetAsString(g.autorizada);
  q.ParamByName("estado").SetAsString(g.estado);
  q.ExecSQL();
}

GeneratedHeader Posting::Generated(const std::string& loc, const std::string& alm, std::string concepto) {
  GeneratedHeader g;
  g.loc = loc;
  g.tdo = h_.tdoEntrada;
  g.tri = NextNumber(loc, h_.tdoEntrada);
  g.alm = alm;
  g.referencia = key_.tdo + "-" + std::to_string(key_.numero);
  g.concepto = std::move(concepto);
  return g;
}

void Posting::InsertGenerated(const GeneratedHeader& g) {
  InsertHeader(conn_, key_.cia, g, today_, core::detail::FormatHora(now_), m_.gs_mon_codigo, h_.tdoEntrada);
}

void Posting::DestinationEntry() {
  const bool reval = h_.triTipo == "REEVALUACION";
  if (IsBlank(h_.tdoEntrada)) {
    Problem("TDO para la entrada no es válido.");
    return;
  }
  GeneratedHeader g = Generated(h_.locDestino, h_.almDestino,
                                "Enviada desde el almacén (" + h_.almCodigo + ") " + h_.almDescripcion);
  g.triTipo = h_.triTipo;
  g.estado = "P";
  g.bruto = reval ? db::Value(total_) : h_.costoBruto;
  g.descuento = reval ? db::Value(0.0) : h_.totalDescuento;
  g.itbis = reval ? db::Value(0.0) : h_.itbisValue;
  g.neto = reval ? db::Value(total_) : h_.netoValue;
  InsertGenerated(g);

  // The lines carry their unit, so the destination receives what the source
  // gave. The database copies them: they are the source's lines as stored,
  // a revaluation's valued at their new cost, blanks as the loaded lines
  // read them (an empty code, a zero quantity or cost).
  const char* cost = reval ? "coalesce(dti_costo_unitario_nuevo, 0)" : "coalesce(dti_costo_unitario, 0)";
  const std::string value = std::string(cost) + " * coalesce(dti_cantidad, 0)";
  Query lines(&conn_);
  lines.SQL.Add(R"sql(insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item,
  dti_fecha, alm_codigo, tpi_codigo, dti_cantidad, art_codigo, unm_codigo, dti_costo_unitario, dti_costo_total,
  dti_costo_neto, dti_monto_descuento, dti_monto_itbis, dti_costo_unitario_nuevo, art_precio_sugerido, dti_estado)
select :cia, :loc, :tdo, :tri, dti_item, :hoy, :alm, coalesce(tpi_codigo, ''), coalesce(dti_cantidad, 0),)sql");
  lines.SQL.Add(reval ? "  coalesce(art_codigo_destino, '')," : "  coalesce(art_codigo, ''),");
  lines.SQL.Add("  coalesce(unm_codigo, ''), " + std::string(cost) + ",");
  lines.SQL.Add(reval ? "  " + value + ", " + value + ", 0, 0,"
                      : "  dti_costo_total, dti_costo_neto, dti_monto_descuento, dti_monto_itbis,");
  lines.SQL.Add("  dti_costo_unitario_nuevo, art_precio_sugerido, 'P'");
  lines.SQL.Add(std::string("  from transacciones_inv_detalle") + kKeyWhere);
  core::Bind(lines, key_);
  BindKey(lines, key_.cia, g);
  lines.ParamByName("hoy").SetAsDateTime(today_);
  lines.ParamByName("alm").SetAsString(h_.almDestino);
  lines.ExecSQL();
  CopyAccounting(g.loc, g.tdo, g.tri, total_);
}

void Posting::DivisionExit() {
  if (IsBlank(h_.tdoEntrada)) Problem("TDO para la salida no es válido.");
  const StockKey k{h_.almCodigo, m_.gs_tpi_codigo, h_.artOrigen};
  const auto row = ledger_.Read(k);
  if (!row || row->existencia < 1) {
    Problem("Cantidad mayor que la existencia.");
    return;
  }
  if (IsBlank(h_.tdoEntrada)) return;
  ledger_.Post({{.key = k, .cantidad = 1, .signo = -1}}, {});
  const double t = sessionColumn_ == CostColumn::Ultimo     ? row->ultimoCosto
                   : sessionColumn_ == CostColumn::Estandar ? row->costoEstandar
                                                            : row->costoPromedio;
  GeneratedHeader g = Generated(key_.loc, h_.almCodigo, "Salida por division en componentes");
  g.estado = "A";
  g.autorizada = "S";
  g.bruto = g.neto = db::Value(t);
  g.descuento = g.itbis = db::Value(0.0);
  InsertGenerated(g);
  Query lq(&conn_);
  lq.SQL.Add(
      R"sql(insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item,
  dti_fecha, alm_codigo, tpi_codigo, dti_cantidad, art_codigo, dti_costo_unitario, dti_costo_total,
  dti_costo_neto, dti_monto_descuento, dti_monto_itbis, dti_estado)
values (:cia, :loc, :tdo, :tri, 1, :fecha, :alm, :tpi, 1, :art, :t, :t, :t, 0, 0, 'A'))sql");
  BindKey(lq, key_.cia, g);
  db::SetParams(lq, {{"fecha", h_.fecha}, {"alm", h_.almCodigo}, {"tpi", m_.gs_tpi_codigo}, {"art", h_.artOrigen},
                     {"t", t}});
  lq.ExecSQL();
  CopyAccounting(g.loc, g.tdo, g.tri, t);
}

void Posting::Run() {
  if (!LoadHeader()) {
    Problem("La transaccion no existe.");
    return;
  }
  LoadParameters();
  LoadLines();
  // Approving a bare header would end the process having moved nothing.
  if (lines_.empty()) {
    Problem(kNoLinesMessage);
    return;
  }
  ServerClock();
  const bool cambio = h_.cambioCosto == "S";
  const bool purchase = h_.tdoTipo == "CO";
  const bool reval = h_.triTipo == "REEVALUACION";
  allAlm_ = allAlm_ && purchase && !cambio;
  sign_ = h_.entradaSalida == "E" ? 1 : -1;
  rate_ = h_.monTasa > 0 ? h_.monTasa : 1;
  LockRowsToWrite();
  if (!lines_.empty()) {
    if (purchase && h_.afectaCxp == "S" && !cambio) Payables();
    const bool order = purchase && !IsBlank(h_.tdoOrden) && !IsBlank(h_.ordCodigo);
    const bool stock = h_.afectaExistencia == "S" && !cambio;
    // Unless each line's new costs go on to the other warehouses, the lines
    // move stock together, ahead of their other work.
    const std::vector<bool> short_ = stock && !allAlm_ ? StockTogether() : std::vector<bool>{};
    for (size_t i = 0; i < lines_.size(); ++i) {
      const Line& l = lines_[i];
      if (order && !reval) ReceiveOrder(l);
      const auto f = Factor(l);
      if (!f) {
        Problem("Conversion no definida.");
        continue;
      }
      const double c = l.costoUnitario / *f;
      if (purchase && !cambio) SalePrice(l, c);
      if (cambio) CostChange(l, c);
      if (stock && allAlm_) Stock(l, *f, c);
      if (stock && !allAlm_ && short_[i]) Shortage(l.art);
      if (reval && h_.tdoTipo == "TR" && h_.entradaSalida != "E") Revaluation(l);
    }
    WritePrices();
  }
  if (h_.tdoTipo == "TR" && h_.entradaSalida != "E" && !cambio) DestinationEntry();
  if (IsDivision(h_)) DivisionExit();
}

}  // namespace

PostingResult PostingEngine::Post(const core::DocKey& key) {
  PostingResult result{.posted = true};
  try {
    Posting(m_, key, result).Run();
  } catch (const std::exception& e) {
    result.messages += std::string(" |") + ui::FailureText(e);
    result.posted = false;
  } catch (...) {
    result.messages += " |Error inesperado al actualizar la transaccion.";
    result.posted = false;
  }
  return result;
}

}  // namespace balemo::inventory
