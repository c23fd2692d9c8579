/*
 * Posts a pending sales invoice or annuls a posted or pending one as a decision handed to
 * core::Decide. A posting is one InvoicePosting: Run() loads invoice, parameters and lines, writes
 * the rows that belong to this invoice, and queues its stock moves, its balance change and the
 * documents that need a number. Settle() then carries out the queues in a fixed order, so rows
 * shared with other postings are locked late. Writes are mostly upserts or are preceded by a
 * lookup, so a posting after a reversal reuses its rows. Annulment marks the invoice's rows and
 * credits what was collected.
 */
#include "sales/invoiceposting.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "core/cashregister.h"
#include "core/decide.h"
#include "core/openitems.h"
#include "core/parametros.h"
#include "core/services_internal.h"
#include "core/stockledger.h"
#include "core/wording.h"
#include "platform/db/claim.h"
#include "platform/db/statements.h"
#include "platform/db/transaction.h"
#include "platform/ui/failure.h"
#include "platform/ui/session.h"

namespace balemo::sales {

using core::detail::FormatHora;
using core::detail::IsBlank;
using core::detail::Trim;
using core::detail::Upper;
using db::ColumnValue;
using db::Query;
using db::Value;

namespace {


std::string Text(Query& q, const char* f) { return q.FieldByName(f).AsString(); }
double Number(Query& q, const char* f) { return q.FieldByName(f).AsFloat(); }

// Statements of one posting, each prepared once and run with bound values.
class Statements : public db::Statements {
 public:
  using db::Statements::Statements;

  // Inserts the row of `key`, or overwrites `cols` of the row already there.
  void Upsert(const std::string& table, const std::vector<ColumnValue>& key,
              const std::vector<ColumnValue>& cols) {
    // Builds a single row with the key's values first and the columns' after, the order in which
    // UpsertRows lists the names and binds the values.
    std::vector<std::string> keyNames, colNames;
    std::vector<Value> row;
    for (const auto& cv : key) keyNames.push_back(cv.column), row.push_back(cv.value);
    for (const auto& cv : cols) colNames.push_back(cv.column), row.push_back(cv.value);
    UpsertRows(table, keyNames, colNames, {row});
  }

  // Upsert of many rows, each its key's values and then its columns', a
  // block of rows per statement: a posting's lines cost a round trip or two,
  // not one each.
  void UpsertRows(const std::string& table, const std::vector<std::string>& key,
                  const std::vector<std::string>& cols, const std::vector<std::vector<Value>>& rows) {
    // Rows go out in blocks of 50, so 120 rows take three statements of 50, 50 and 20. A stock
    // line binds 17 values, which makes 850 in a full block.
    constexpr size_t kRowsPerStatement = 50;
    std::string names, keyNames, set;
    for (const auto* part : {&key, &cols})
      for (const auto& c : *part) names += (names.empty() ? "" : ", ") + c;
    for (const auto& c : key) keyNames += (keyNames.empty() ? "" : ", ") + c;
    // `excluded` is the row the insert could not add, so the stored row takes the new values. The
    // key needs a unique index on exactly these columns, and `cols` must not be empty or the set
    // clause would have no content.
    for (const auto& c : cols) set += (set.empty() ? "" : ", ") + c + " = excluded." + c;
    // With no rows the loop is not entered and no statement is sent, so callers need not check for
    // an empty list.
    for (size_t from = 0; from < rows.size(); from += kRowsPerStatement) {
      const size_t count = std::min(kRowsPerStatement, rows.size() - from);
      // The text depends on the number of rows, so full blocks share one text and a shorter last
      // block has its own.
      Query& q = Prepare("insert into " + table + " (" + names + ") values " +
                         db::RowPlaceholders(count, key.size() + cols.size()) + " on conflict (" + keyNames +
                         ") do update set " + set);
      db::BindRows(q, rows, from, count);
      q.ExecSQL();
    }
  }
};

// What the posting reads of the invoice, its type and its condition.
struct Header {
  // The type's flags are compared with single letters such as "S", "N" and "E". An invoice whose
  // type is not found leaves them empty and so matches none of them.
  core::DocKey key;
  DateTime fecha;
  double neto = 0, costo = 0, monTasa = 1;
  std::string clt, ven, caj, mon, cpa, orden, solicitud, facReferencia, tdoReferencia;
  std::string afectaExistencia, entradaSalida, afectaCxc, afectaPagares, presentarDesglose, catCodigo;
  std::string estado;
};

// `unm` is the unit of the sale and `unmBase` the article's own, in which stock is kept. The last
// two and `unmBase` come from the article by a left join, so an unknown article leaves them empty.
struct Line {
  int item = 0;
  DateTime fecha;
  std::string alm, tpi, art, unm, unmBase, despachoConduce, controla, ensamblado;
  double cantidad = 0, costoUnitario = 0;
  // Kept as the value read instead of a double, and written unchanged to both cost columns of the
  // stock line.
  Value costoTotal;
};

// The parts into which a financed invoice is split. It is read only for types with
// tdo_afecta_pagares "S"; otherwise the amounts stay 0 and CreditDocuments() skips the initial
// payments.
struct Breakdown {
  std::string cxcTdo;
  long long cxcCodigo = 0;
  double anticipo = 0, inicial = 0, inicialNoPagado = 0, completivo = 0, restante = 0, montoCuotas = 0;
  double capital = 0, interes = 0;
  DateTime venceInicialNoPagado, venceCompletivo, vencePrimeraCuota;
  int cuotas = 1, diaPago = 0;
};

// An amount of an advance document assigned to this invoice and not yet spent.
struct Advance {
  std::string tdo;
  long long cxc = 0;
  double monto = 0;
};

// The parameter names have to match those in kInvoiceWhere and in the longer queries that bind the
// same list.
std::vector<ColumnValue> InvoiceWhere(const core::DocKey& k) {
  return {{"cia", k.cia}, {"loc", k.loc}, {"tdo", k.tdo}, {"fac", k.numero}};
}
// Starts with a space because it is appended directly to a select or update text.
constexpr const char* kInvoiceWhere =
    " where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and fac_codigo = :fac";

std::string DecimalText(long long n) { return std::to_string(n); }

// Why a claim found no pending invoice, read after the claim failed.
std::string NotPendingReason(Statements& s, const core::DocKey& k) {
  // The reading is for the message alone. A missing invoice is tested first; then the trimmed,
  // upper-case status tells authorized (A) from annulled (R or N), and another status gets the
  // general text.
  Query& q = s.Open(std::string("select fac_estado from facturas") + kInvoiceWhere, InvoiceWhere(k));
  if (q.IsEmpty()) return "la factura no existe";
  const std::string e = Upper(Trim(Text(q, "fac_estado")));
  if (e == "A") return "la factura ya fue autorizada";
  if (e == "R" || e == "N") return "la factura ya fue anulada";
  return "la factura no esta pendiente";
}

// Reads the invoice and its type in one query. The left join keeps an invoice whose type is
// missing, and an invoice that does not exist returns a header with the key alone.
Header LoadHeader(Statements& s, const core::DocKey& k) {
  Query& q = s.Open(R"sql(select f.*, t.tdo_afecta_existencia, t.tdo_entrada_salida, t.tdo_afecta_cxc,
       t.tdo_afecta_pagares, t.tdo_presentar_desglose, t.cat_codigo
  from facturas f
       left join tipos_documentos t on t.cia_codigo = f.cia_codigo and t.tdo_codigo = f.tdo_codigo
 where f.cia_codigo = :cia and f.loc_codigo = :loc and f.tdo_codigo = :tdo and f.fac_codigo = :fac)sql",
                    InvoiceWhere(k));
  Header h;
  h.key = k;
  if (q.IsEmpty()) return h;
  h.fecha = q.FieldByName("fac_fecha").AsDateTime();
  h.neto = Number(q, "fac_neto");
  h.costo = Number(q, "fac_costo");
  h.monTasa = Number(q, "mon_tasa");
  h.clt = Text(q, "clt_codigo");
  h.ven = Text(q, "ven_codigo");
  h.caj = Text(q, "caj_codigo");
  h.mon = Text(q, "mon_codigo");
  h.cpa = Text(q, "cpa_codigo");
  h.orden = Text(q, "fac_orden");
  h.solicitud = Text(q, "numero_solicitud_credito");
  h.facReferencia = Text(q, "fac_codigo_referencia");
  h.tdoReferencia = Text(q, "tdo_codigo_referencia");
  h.afectaExistencia = Text(q, "tdo_afecta_existencia");
  h.entradaSalida = Text(q, "tdo_entrada_salida");
  h.afectaCxc = Upper(Text(q, "tdo_afecta_cxc"));
  h.afectaPagares = Text(q, "tdo_afecta_pagares");
  h.presentarDesglose = Text(q, "tdo_presentar_desglose");
  h.catCodigo = Text(q, "cat_codigo");
  h.estado = Text(q, "fac_estado");
  return h;
}

// A document type of the company: its journal flag and account.
struct TypeRow {
  bool found = false;
  std::string afectaExistencia, ediarioBanco, catCodigo;
};

// A type that is not found gives empty flags. Callers test for a definite letter, so in Stock() an
// unknown reference type does not count as "N" and the invoice moves no stock.
TypeRow ReadType(Statements& s, const std::string& cia, const std::string& tdo) {
  Query& q = s.Open(
      "select tdo_afecta_existencia, tdo_ediario_banco, cat_codigo from tipos_documentos"
      " where cia_codigo = :cia and tdo_codigo = :tdo",
      {{"cia", cia}, {"tdo", tdo}});
  if (q.IsEmpty()) return {};
  return {true, Text(q, "tdo_afecta_existencia"), Text(q, "tdo_ediario_banco"), Text(q, "cat_codigo")};
}

// The day of the database server, without the time, so workstations with different clocks write
// the same date.
DateTime ServerDate(Statements& s) {
  return s.Open("select getdate() ahora", {}).FieldByName("ahora").AsDateTime().DatePart();
}

// Holds the state of one posting. Settle() depends on what Run() collected in the members, so both
// are called once, in that order, on the same object.
class InvoicePosting {
 public:
  InvoicePosting(core::TUniMainModule& m, const core::DocKey& key)
      : m_(m),
        conn_(m.dbConnection),
        s_(m.dbConnection),
        cxc_(m.dbConnection, core::Side::Receivables),
        key_(key) {}

  // Everything of the posting but the rows other postings share.
  void Run();
  // The shared rows, last, so that they stay locked only until the commit:
  // the stock the goods leave, the customer's balance, then the location's
  // counters and the documents numbered from them.
  void Settle();

 private:
  // Marked noreturn because callers go on to use what they just checked, such as the parsed
  // project number or the unit factor, without an else branch.
  [[noreturn]] void Fail(const std::string& text) { ui::Refuse(text); }
  void LoadParameters();
  void LoadLines();
  void Projects();
  void CreditRequest();
  void CreditAmount();
  void Stock();
  void MoveStock();
  void RecordBackorders(long long item, const core::StockMoves& movidos);
  void CashReceipt();
  void CreditDocuments();
  void CashInvoiceAdvances();
  std::vector<Advance> PendingAdvances();
  void ConsumeAdvance(const Advance& a);
  // Refuses the posting unless the location counts debit notes.
  void CheckDebitNotes();
  // Writes a document of type `tdo` once Settle() has taken its number from
  // the location's counter; `falta` names the message of a counter that
  // gives none.
  void Numbered(const std::string& tdo, const char* falta, std::function<void(long long)> write);
  // A document's receivable rows from `item` on: the columns every row of the
  // posting carries, plus `more`; with `diaPago`, each row's due day.
  void Receivable(const std::string& cia, const std::string& loc, const std::string& tdo, long long cxc,
                  int item, const std::vector<core::Cuota>& cuotas, std::vector<ColumnValue> more,
                  bool diaPago = false);
  void Application(const std::string& tdo, long long cxc, int item, const std::string& tdoRef,
                   long long cxcRef, const std::string& pagRef, double monto);
  void Accounting(const std::string& tdo, long long cxc, int item, const std::string& cat, double debito,
                  double credito, const std::string& estado);
  std::string AccountMessage(const std::string& tdo) const;

  core::TUniMainModule& m_;
  db::Connection& conn_;
  Statements s_;
  core::OpenItemLedger cxc_;
  core::DocKey key_;
  Header h_;
  std::vector<Line> lines_;
  Breakdown b_;
  // With this parameter on, an invoice whose type does not touch receivables also gets a cash
  // receipt.
  bool desglozar_ = false;
  std::string tdoIniciales_, catCxcClientes_, catEfectivo_, cobrador_, tdoNc_, tdoNd_;
  // Where completivo, unpaid initial and instalments are written: the external company and
  // location, or else the invoice's own.
  std::string ciaCuotas_, locCuotas_;
  int cpaDias_ = 0;
  // The part of the invoice owed on credit. It decides in Run() between the credit documents and
  // the plain advances.
  double credito_ = 0;
  // What the customer's balance moves by.
  double balance_ = 0;
  // Set only when Stock() finds that the invoice moves stock; MoveStock() takes an empty one as
  // nothing to do.
  std::optional<core::StockPosting> stock_;
  // The moves of all lines in one flat list. A line of an assembled article adds one move per
  // component, so positions here are not line numbers; lineMoves_ links the two.
  std::vector<core::LedgerMove> stockMoves_;
  // Each line that moves stock: its item and the first of its moves.
  std::vector<std::pair<int, size_t>> lineMoves_;
  // The documents waiting for a number, in the order they take it.
  struct Pending {
    std::string tdo;
    const char* falta;
    std::function<void(long long)> write;
  };
  // The functions run in Settle(), after the methods that queued them have returned. They must
  // copy the locals they need, while members are reached through `this`.
  std::vector<Pending> numbered_;
  DateTime hoy_;
  std::string hora_;
};

// Reads the billing, accounting and receivables parameters. It also sets the module's external
// company, location and customer, so values of an earlier invoice do not carry over to this one.
void InvoicePosting::LoadParameters() {
  const core::ParametrosFac fac = core::LeerParametrosFac(m_.dbConnection, key_.cia);
  m_.gbFinanciamientoExterno = fac.par_ind_tres_d == "S";
  desglozar_ = Upper(fac.par_desglozar_unm) == "S";
  tdoIniciales_ = Upper(fac.par_tdo_iniciales);

  // Instalments go to the external financing company of the location when it
  // names one; otherwise they stay in the invoice's own company and location.
  m_.gsCiaExterna = key_.cia;
  // The defaults are set before the lookup, which makes a missing row or a blank company mean the
  // invoice's own place.
  m_.gsLocExterna = key_.loc;
  m_.gsCltExterno.clear();
  if (m_.gbFinanciamientoExterno) {
    Query& q = s_.Open(
        "select cia_codigo_externa, loc_codigo_externa, clt_codigo_externo from localidades"
        " where cia_codigo = :cia and loc_codigo = :loc",
        {{"cia", key_.cia}, {"loc", key_.loc}});
    // The location is replaced only when it is filled in: external company 02 with a blank
    // location gives company 02 and the invoice's location. The customer is taken whenever the
    // company is named.
    if (!q.IsEmpty() && !IsBlank(Text(q, "cia_codigo_externa"))) {
      m_.gsCiaExterna = Text(q, "cia_codigo_externa");
      if (!IsBlank(Text(q, "loc_codigo_externa"))) m_.gsLocExterna = Text(q, "loc_codigo_externa");
      m_.gsCltExterno = Text(q, "clt_codigo_externo");
    }
  }
  ciaCuotas_ = m_.gsCiaExterna;
  locCuotas_ = m_.gsLocExterna;

  // The result arrives in the module's shared query, so both accounts are copied out at once. No
  // row leaves them blank.
  m_.buscar_parametros("CNT", key_.cia);
  catCxcClientes_ = m_.qryUtility.IsEmpty() ? "" : Text(m_.qryUtility, "cat_cxc_clientes");
  catEfectivo_ = m_.qryUtility.IsEmpty() ? "" : Text(m_.qryUtility, "cat_efectivo");
  const core::ParametrosCxc cxc = core::LeerParametrosCxc(m_.dbConnection, key_.cia);
  cobrador_ = cxc.par_cob_codigo;
  tdoNc_ = cxc.tdo_nc;
  tdoNd_ = cxc.tdo_nd;
}

// Collects the lines in item order, which later fixes the order of the stock moves. The left join
// keeps a line without an article record; its stock flags are then empty and it moves nothing.
void InvoicePosting::LoadLines() {
  Query& q =
      s_.Open(R"sql(select d.dfa_item, d.dfa_fecha, d.alm_codigo, d.tpi_codigo, d.art_codigo, d.unm_codigo,
       a.unm_codigo unm_articulo, d.dfa_despacho_conduce, a.art_controla_existencia, a.art_ind_ensamblado,
       d.dfa_cantidad, d.dfa_costo_unitario, d.dfa_costo_total
  from facturas_detalle d
       left join articulos a on a.cia_codigo = d.cia_codigo and a.tpi_codigo = d.tpi_codigo
                            and a.art_codigo = d.art_codigo
 where d.cia_codigo = :cia and d.loc_codigo = :loc and d.tdo_codigo = :tdo and d.fac_codigo = :fac
 order by d.dfa_item)sql",
              InvoiceWhere(key_));
  for (q.First(); !q.Eof(); q.Next()) {
    Line l;
    l.item = static_cast<int>(q.FieldByName("dfa_item").AsInteger());
    l.fecha = q.FieldByName("dfa_fecha").AsDateTime();
    l.alm = Text(q, "alm_codigo");
    l.tpi = Text(q, "tpi_codigo");
    l.art = Text(q, "art_codigo");
    l.unm = Text(q, "unm_codigo");
    l.unmBase = Text(q, "unm_articulo");
    l.despachoConduce = Text(q, "dfa_despacho_conduce");
    l.controla = Text(q, "art_controla_existencia");
    l.ensamblado = Text(q, "art_ind_ensamblado");
    l.cantidad = Number(q, "dfa_cantidad");
    l.costoUnitario = Number(q, "dfa_costo_unitario");
    l.costoTotal = q.FieldByName("dfa_costo_total").AsValue();
    lines_.push_back(std::move(l));
  }
}

// The order field holds one project number per line. "12", a blank line and "15" close projects 12
// and 15, and a line that is not a whole number refuses the posting.
void InvoicePosting::Projects() {
  if (IsBlank(h_.orden)) return;
  std::istringstream in(h_.orden);
  std::string line;
  while (std::getline(in, line)) {
    if (IsBlank(line)) continue;
    // Trimmed before parsing, so blanks around a number do no harm.
    const auto codigo = util::ParseInteger(Trim(line));
    if (!codigo) Fail("codigo de proyecto no valido: " + Trim(line));
    // Status 4 closes a project and its phases.
    std::vector<ColumnValue> values{
        {"fecha", h_.fecha}, {"hora", hora_.substr(0, 5)}, {"cia", key_.cia}, {"proyecto", *codigo}};
    // The estimated end is overwritten with the actual one. The project is keyed by company and
    // number alone, which is why the location is added to the values only afterwards.
    s_.Exec(R"sql(update projecto
   set codigo_status_projecto = 4, fecha_fin = :fecha, hora_fin = :hora,
       fecha_fin_estimada = :fecha, hora_fin_estimada = :hora
 where codigo_compania = :cia and codigo_proyecto = :proyecto)sql",
            values);
    values.push_back({"loc", key_.loc});
    // Phases already at 4 are left out and so keep the end date they were closed with.
    s_.Exec(R"sql(update projecto_fase
   set codigo_status_fase = 4, fecha_fin = :fecha, hora_fin = :hora,
       fecha_fin_estimada = :fecha, hora_fin_estimada = :hora
 where codigo_compania = :cia and codigo_localidad = :loc and codigo_projecto = :proyecto
   and codigo_status_fase <> 4)sql",
            values);
  }
}

// The sale approves the credit request it was made on: a pending one, or one
// approved already, which stays so. A declined request approves nothing.
void InvoicePosting::CreditRequest() {
  // An invoice made without a request has nothing to approve.
  if (IsBlank(h_.solicitud)) return;
  const std::string numero = Trim(h_.solicitud);
  const std::vector<ColumnValue> key{{"cia", key_.cia}, {"solicitud", numero}};
  // The status test is part of the update, so checking and approving are one step. Exactly one
  // changed row means success; otherwise the select below only finds out which message fits.
  if (s_.Exec(R"sql(update solicitud_credito set clt_estado = 'A'
 where cia_codigo = :cia and clt_codigo = :solicitud and clt_estado in ('P', 'A'))sql",
              key) == 1)
    return;
  Query& q = s_.Open(
      "select clt_estado from solicitud_credito where cia_codigo = :cia and clt_codigo = :solicitud", key);
  if (q.IsEmpty()) Fail("La solicitud de crédito " + numero + " no existe.");
  Fail("La solicitud de crédito " + numero + " fue declinada.");
}

// Three cases set the amount: the whole net, the sum of the payment forms that touch receivables,
// or the breakdown's remainder. A net of 10,000 paid with 4,000 in cash and 6,000 in such a form
// leaves 6,000.
void InvoicePosting::CreditAmount() {
  credito_ = h_.neto;
  if (h_.presentarDesglose == "S") {
    Query& q = s_.Open(R"sql(select sum(ffp.fpa_monto) monto
  from facturas_formas_pago ffp
       inner join formas_pago fpa on fpa.cia_codigo = ffp.cia_codigo and fpa.fpa_codigo = ffp.fpa_codigo
 where ffp.cia_codigo = :cia and ffp.loc_codigo = :loc and ffp.tdo_codigo = :tdo and ffp.fac_codigo = :fac
   and fpa.fpa_afecta_cxc = 'S')sql",
                       InvoiceWhere(key_));
    credito_ = Number(q, "monto");
  }
  // What follows replaces the amount found so far, so for these types neither the net nor the
  // payment forms count.
  if (h_.afectaPagares != "S") return;
  Query& q = s_.Open(std::string("select * from facturas_desglose") + kInvoiceWhere, InvoiceWhere(key_));
  if (!q.IsEmpty()) {
    b_.cxcTdo = Text(q, "cxc_tdo_codigo");
    b_.cxcCodigo = q.FieldByName("cxc_codigo").AsInteger();
    b_.anticipo = Number(q, "fac_anticipo");
    b_.inicial = Number(q, "fac_inicial");
    b_.inicialNoPagado = Number(q, "fac_inicial_no_pagado");
    b_.venceInicialNoPagado = q.FieldByName("fac_vence_inicial_npag").AsDateTime();
    b_.completivo = Number(q, "fac_completivo_inicial");
    b_.venceCompletivo = q.FieldByName("fac_vence_completivo").AsDateTime();
    b_.restante = Number(q, "fac_restante");
    b_.cuotas = static_cast<int>(q.FieldByName("fac_cuotas").AsInteger());
    b_.montoCuotas = Number(q, "fac_monto_cuotas");
    b_.vencePrimeraCuota = q.FieldByName("fac_vence_pcuota").AsDateTime();
    b_.diaPago = static_cast<int>(q.FieldByName("fac_dia_pago").AsInteger());
    b_.capital = Number(q, "fac_monto_capital");
    b_.interes = Number(q, "fac_monto_interes");
  } else {
    // Without a breakdown the remainder stays 0 as well. The credit is then 0 and Run() takes the
    // branch of the advances instead of the credit documents.
    b_.cuotas = 0;
  }
  credito_ = b_.restante;
}

// Writes the stock document and its lines and prepares the moves, but changes no stock. All checks
// that can refuse a line happen here, before any stock row is locked.
void InvoicePosting::Stock() {
  // An invoice made from a document that moved stock itself (a dispatched
  // order) moves none; a reference number of 0 or less is no reference.
  bool mueve = true;
  // With a reference, this invoice moves stock only if the referenced type is marked "N", that is,
  // if that document moved none itself.
  if (m_.ConvertString(h_.facReferencia) > 0)
    mueve = ReadType(s_, key_.cia, h_.tdoReferencia).afectaExistencia == "N";
  if (!mueve || h_.afectaExistencia != "S") return;

  // An upsert on the invoice's own key, so a posting after a reversal rewrites the same stock
  // document. The warehouse shown is that of the first line, or null without lines.
  s_.Upsert("transacciones_inv",
            {{"cia_codigo", key_.cia},
             {"loc_codigo", key_.loc},
             {"tdo_codigo", key_.tdo},
             {"tri_codigo", key_.numero}},
            {{"fecha_add", hoy_},
             {"hora_add", hora_},
             {"usr_codigo_add", m_.gs_usuario},
             {"tri_fecha", h_.fecha},
             {"alm_codigo", lines_.empty() ? Value() : Value(lines_.front().alm)},
             {"tri_costo_bruto", h_.costo},
             {"tri_costo_neto", h_.costo},
             {"tri_estado", "A"}});
  auto moves = [](const Line& l) {
    // A delivery note takes its line out; a service has no stock.
    return l.despachoConduce != "S" && (l.controla == "S" || l.ensamblado == "S");
  };
  // The moves are made last (MoveStock), so that the stock rows other
  // invoices share stay locked only from there to the commit.
  stock_.emplace(conn_, key_.cia);
  core::UnitFactors factores(conn_);
  // "E" adds to stock; any other value takes from it.
  const int signo = h_.entradaSalida == "E" ? 1 : -1;
  // Filled in the loop and written in one go after it, to save a round trip per line.
  std::vector<std::vector<Value>> detalle;
  // A posting after a reversal records its back orders anew.
  s_.Exec(R"sql(delete from transacciones_inv_backorder
    where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and tri_codigo = :fac)sql",
          {{"cia", key_.cia}, {"loc", key_.loc}, {"tdo", key_.tdo}, {"fac", key_.numero}});
  for (const auto& l : lines_) {
    if (!moves(l)) continue;
    // A conversion without a positive factor measures nothing: the line would leave stock untouched.
    const auto factor = factores.Of(l.unm, l.unmBase);
    if (!factor) Fail(m_.mensajesistema("error en unm"));
    // Stock is counted in the article's unit: 3 boxes with a factor of 12 become 36.
    const double cantidad = l.cantidad * *factor;
    // Noted before the line's moves are added, so the size is the position of its first move.
    lineMoves_.push_back({l.item, stockMoves_.size()});
    if (l.ensamblado != "S") {
      // A plain article makes one move of its own.
      stockMoves_.push_back({.key = {l.alm, l.tpi, l.art}, .cantidad = cantidad, .signo = signo});
    } else {
      // An assembled article is not moved itself; its components are, in the line's warehouse and
      // with the line's article type. For a quantity of 36 and a component used twice, the move is
      // 72.
      Query& c = s_.Open(
          "select art_codigo_componente, art_cantidad from articulos_ensamblados"
          " where cia_codigo = :cia and tpi_codigo = :tpi and art_codigo = :art",
          {{"cia", key_.cia}, {"tpi", l.tpi}, {"art", l.art}});
      // Without components the sale would pass and no stock would move, so the posting is refused.
      if (c.IsEmpty()) Fail("producto ensamblado no encontrado: " + l.art);
      for (c.First(); !c.Eof(); c.Next())
        stockMoves_.push_back({.key = {l.alm, l.tpi, Text(c, "art_codigo_componente")},
                               .cantidad = cantidad * Number(c, "art_cantidad"),
                               .signo = signo});
    }
    // One row per invoice line with the sold article, also when its components are what moves. The
    // quantity is the converted one and goes with the article's unit.
    detalle.push_back({key_.cia, key_.loc, key_.tdo, key_.numero, l.item, l.fecha, l.alm, l.tpi, l.art,
                       l.unmBase, cantidad, l.costoUnitario, l.costoTotal, l.costoTotal, 0.0, 0.0, "A"});
  }
  s_.UpsertRows("transacciones_inv_detalle",
                {"cia_codigo", "loc_codigo", "tdo_codigo", "tri_codigo", "dti_item"},
                {"dti_fecha", "alm_codigo", "tpi_codigo", "art_codigo", "unm_codigo", "dti_cantidad",
                 "dti_costo_unitario", "dti_costo_total", "dti_costo_neto", "dti_monto_descuento",
                 "dti_monto_itbis", "dti_estado"},
                detalle);
}

// The goods leave stock, and what stock lacked goes to the back order of
// its line. The ledger locks every row the invoice moves before any move, in
// key order, so invoices sharing articles wait for one another whatever the
// order of their lines.
void InvoicePosting::MoveStock() {
  // stock_ is empty when the invoice moves no stock. It is set but without moves when no line
  // qualified, for instance when all of them are services.
  if (!stock_ || stockMoves_.empty()) return;
  std::vector<core::Shortage> faltantes;
  try {
    // The shortages returned point to the moves by their position in this list, so the list must
    // stay as it is until they have been assigned.
    faltantes = stock_->Ledger().Post(stockMoves_, stock_->SalesPolicy(h_.entradaSalida, true));
  } catch (const core::StockRefusal& e) {
    // Turned into the posting's own refusal, so the user sees the ledger's text like any other
    // reason.
    Fail(e.what());
  }
  // One entry per move, 0 unless a shortage names it.
  std::vector<double> backorder(stockMoves_.size(), 0.0);
  for (const auto& f : faltantes) backorder[f.move] = f.cantidad;
  for (size_t i = 0; i < lineMoves_.size(); ++i) {
    // A line's moves end where the next line's begin, and the last line's at the end of the list.
    // With starts 0, 1 and 4 and five moves, the second line owns moves 1 to 3.
    const size_t end = i + 1 < lineMoves_.size() ? lineMoves_[i + 1].second : stockMoves_.size();
    core::StockMoves movidos;
    for (size_t j = lineMoves_[i].second; j < end; ++j)
      movidos.push_back({stockMoves_[j].key.art, stockMoves_[j].cantidad, backorder[j]});
    RecordBackorders(lineMoves_[i].first, movidos);
  }
}

// What of each article went to the back order instead of leaving stock, for
// the reversal to take back off it.
void InvoicePosting::RecordBackorders(long long item, const core::StockMoves& movidos) {
  // Added up by article, because a component may appear twice in one assembled article and the
  // back order is kept once per line and article.
  std::map<std::string, double> porArticulo;
  for (const auto& mov : movidos)
    if (mov.backorder > 0) porArticulo[mov.articulo] += mov.backorder;
  // A plain insert is enough since Stock() has removed the rows of an earlier posting. Lines
  // without a shortage write nothing.
  for (const auto& [art, cantidad] : porArticulo)
    s_.Exec(R"sql(insert into transacciones_inv_backorder
      (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, art_codigo, tib_backorder)
      values (:cia, :loc, :tdo, :fac, :item, :art, :cantidad))sql",
            {{"cia", key_.cia},
             {"loc", key_.loc},
             {"tdo", key_.tdo},
             {"fac", key_.numero},
             {"item", db::Value(item)},
             {"art", art},
             {"cantidad", cantidad}});
}

void InvoicePosting::Receivable(const std::string& cia, const std::string& loc, const std::string& tdo,
                                long long cxc, int item, const std::vector<core::Cuota>& cuotas,
                                std::vector<ColumnValue> more, bool diaPago) {
  // `more` is this method's own copy, so the shared columns can be added without changing the
  // caller's list. The user and the date are the same for all rows of the posting.
  more.push_back({"cob_codigo", cobrador_});
  more.push_back({"cxc_estado", "A"});
  more.push_back({"usr_codigo_add", m_.gs_usuario});
  more.push_back({"fecha_add", hoy_});
  more.push_back({"hora_add", hora_});
  cxc_.Open({cia, loc, tdo, cxc}, cuotas,
            {.primerItem = item, .diaPago = diaPago, .columnas = std::move(more)});
}

// Writes one row saying that document `tdo`-`cxc` pays `monto` of the referenced document;
// `pagRef` names the instalment, as in "INI". The key includes the item, so a second row for the
// same document needs another item or it overwrites the first.
void InvoicePosting::Application(const std::string& tdo, long long cxc, int item, const std::string& tdoRef,
                                 long long cxcRef, const std::string& pagRef, double monto) {
  s_.Upsert("transacciones_cxc_detalle",
            {{"cia_codigo", key_.cia},
             {"loc_codigo", key_.loc},
             {"tdo_codigo", tdo},
             {"cxc_codigo", cxc},
             {"dcc_item", item}},
            {{"tdo_codigo_referencia", tdoRef},
             {"cxc_codigo_referencia", cxcRef},
             {"pag_codigo_referencia", pagRef},
             {"dcc_fecha", h_.fecha},
             {"dcc_monto", monto},
             {"dcc_estado", "A"}});
}

// Writes one side of an entry: callers fill either debit or credit and pass 0 for the other, and
// make two rows with the same amount so that the entry balances.
void InvoicePosting::Accounting(const std::string& tdo, long long cxc, int item, const std::string& cat,
                                double debito, double credito, const std::string& estado) {
  s_.Upsert("transacciones_cxc_contable",
            {{"cia_codigo", key_.cia},
             {"loc_codigo", key_.loc},
             {"tdo_codigo", tdo},
             {"cxc_codigo", cxc},
             {"tdc_item", item}},
            {{"tdc_fecha", h_.fecha},
             {"cat_codigo", cat},
             {"cco_codigo", ""},
             {"tdc_debito", debito},
             {"tdc_credito", credito},
             {"tdc_estado", estado}});
}

std::string InvoicePosting::AccountMessage(const std::string& tdo) const {
  return "Esta factura no puede ser actualizada debido a que el documento '" + tdo +
         "' no tiene ninguna codificacion contable. Por favor indique a este su cuenta contable y trate "
         "nuevamente.";
}

// Makes the receipt of a cash invoice. It first looks for one already applied to this invoice; if
// there is one its number is used again, otherwise the writing waits for a number in Settle().
void InvoicePosting::CashReceipt() {
  const std::string& t = tdoIniciales_;
  const std::string referencia = key_.tdo + "-" + DecimalText(key_.numero);
  Query& prev =
      s_.Open(R"sql(select cxc_codigo from transacciones_cxc_detalle
 where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :t
   and tdo_codigo_referencia = :tdo and cxc_codigo_referencia = :fac)sql",
              {{"cia", key_.cia}, {"loc", key_.loc}, {"t", t}, {"tdo", key_.tdo}, {"fac", key_.numero}});
  // 0 stands for no earlier receipt.
  const long long previo = prev.IsEmpty() ? 0 : prev.FieldByName("cxc_codigo").AsInteger();
  // Counts the advances assigned to the invoice whatever their status, so the result is the same
  // before and after they are consumed.
  Query& apl = s_.Open(R"sql(select sum(ana_monto) monto_aplicado from anticipo_aplicado
 where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo_referencia = :tdo and cxc_codigo_referencia = :fac)sql",
                       InvoiceWhere(key_));
  const double aplicado = Number(apl, "monto_aplicado");
  // Captures by value, since it may run after this method has returned.
  auto write = [this, t, referencia, aplicado](long long n) {
    // The receipt is for what the advances did not cover: a net of 1,000 with 300 in advances
    // gives a receipt of 700.
    Receivable(key_.cia, key_.loc, t, n, 1, {{"", h_.fecha, h_.neto - aplicado, 0.0}},
               {{"clt_codigo", h_.clt},
                {"cxc_fecha", h_.fecha},
                {"caj_codigo", h_.caj},
                {"cxc_dia_pago", 0},
                {"cxc_referencia", referencia},
                {"mon_codigo", h_.mon},
                {"mon_tasa", 1.0},
                {"ven_codigo", h_.ven},
                {"cxc_concepto", "Factura Contado: " + referencia},
                {"cxc_entrada_generada", "S"},
                {"cxc_ind_impresa", "N"}});
    // The receipt applies the whole net amount to the invoice.
    Application(t, n, 1, key_.tdo, key_.numero, "", h_.neto);
  };
  // A posting after a reversal keeps the receipt its first posting numbered.
  if (previo != 0)
    write(previo);
  else
    Numbered(t, nullptr, write);
}

// Returns copies, so the list stays usable after ConsumeAdvance() has changed the status this
// query selects by. The order also fixes the item numbers of the debit note's applications.
std::vector<Advance> InvoicePosting::PendingAdvances() {
  Query& q = s_.Open(R"sql(select tdo_codigo, cxc_codigo, ana_monto from anticipo_aplicado
 where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo_referencia = :tdo and cxc_codigo_referencia = :fac
   and ana_estado = 'P'
 order by tdo_codigo, cxc_codigo)sql",
                     InvoiceWhere(key_));
  std::vector<Advance> out;
  for (q.First(); !q.Eof(); q.Next())
    out.push_back({Text(q, "tdo_codigo"), q.FieldByName("cxc_codigo").AsInteger(), Number(q, "ana_monto")});
  return out;
}

// The advance document's available row gives up the amount, relative to what
// is stored, and the assignment is spent.
void InvoicePosting::ConsumeAdvance(const Advance& a) {
  const core::Aplicacion pago{
      .doc = {key_.cia, key_.loc, a.tdo, a.cxc}, .item = 1, .monto = a.monto, .pago = true};
  // Lowers item 1 of the advance by the amount, through the same ledger that opens the
  // receivables.
  cxc_.Apply({&pago, 1});
  // Sets only a pending assignment to A. From then on PendingAdvances() no longer returns it,
  // which keeps an advance from being spent twice on the invoice.
  s_.Exec(R"sql(update anticipo_aplicado set ana_estado = 'A'
 where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and cxc_codigo = :cxc
   and tdo_codigo_referencia = :tref and cxc_codigo_referencia = :fac and ana_estado = 'P')sql",
          {{"cia", key_.cia},
           {"loc", key_.loc},
           {"tdo", a.tdo},
           {"cxc", a.cxc},
           {"tref", key_.tdo},
           {"fac", key_.numero}});
}

// Debit notes take their numbers from the location's counter of the CXC
// debit type, which must exist: a note never takes over another document's
// number.
void InvoicePosting::CheckDebitNotes() {
  // Checks only that the counter exists and takes no number. The refusal thus comes during Run(),
  // before Settle() locks any counter.
  if (IsBlank(tdoNd_)) Fail(m_.mensajesistema("falta tdo debito"));
  Query& q = s_.Open(
      "select count(*) from secuencia_documentos_loc where cia_codigo = :cia and loc_codigo = :loc and "
      "tdo_codigo = :tdo",
      {{"cia", key_.cia}, {"loc", key_.loc}, {"tdo", tdoNd_}});
  if (q.Fields(0).AsInteger() == 0) Fail(m_.mensajesistema("falta tdo debito"));
}

void InvoicePosting::Numbered(const std::string& tdo, const char* falta,
                              std::function<void(long long)> write) {
  // Queued in call order, which is also the order of numbering: a credit note queued before a
  // debit note takes its number first.
  numbered_.push_back({tdo, falta, std::move(write)});
}

// Writes the receivable of a credit invoice in parts with fixed items: 1 for initial payment and
// advance, 2 for the completivo, 3 for the unpaid initial, then the instalments. Parts of 0 are
// left out. Notes that need a number are queued.
void InvoicePosting::CreditDocuments() {
  const double a = credito_;
  // Recorded here and applied to the customer in Settle(), because the customer's row is shared
  // with other postings.
  balance_ = a;

  const bool pagares = h_.afectaPagares == "S";
  const std::vector<ColumnValue> comun{{"clt_codigo", h_.clt}, {"cxc_fecha", h_.fecha}};
  // Puts customer and date before the columns given. It holds its own copy of them, so the queued
  // functions can keep it.
  auto with = [comun](std::vector<ColumnValue> more) {
    more.insert(more.begin(), comun.begin(), comun.end());
    return more;
  };
  // The last item used. With parts 1 and 3 the instalments start at 4, and with no parts at 1.
  int item = 0;

  if (b_.inicial + b_.anticipo > 0) {
    item = 1;
    // The invoice owes the initial payment and the advance as one row, "INI". The documents
    // written below are applied to that row.
    Receivable(key_.cia, key_.loc, key_.tdo, key_.numero, 1,
               {{"INI", h_.fecha, b_.inicial + b_.anticipo, 0.0}}, with({}), true);
    if (b_.inicial > 0) {
      // The receipt of the initial payment was numbered beforehand and comes with the breakdown,
      // so type and number must both be there.
      if (IsBlank(b_.cxcTdo) || b_.cxcCodigo < 1) Fail(m_.mensajesistema("falta tdo inicial"));
      Receivable(key_.cia, key_.loc, b_.cxcTdo, b_.cxcCodigo, 1, {{"INI", h_.fecha, b_.inicial, 0.0}},
                 with({}));
      Application(b_.cxcTdo, b_.cxcCodigo, 1, key_.tdo, key_.numero, "INI", b_.inicial);
    }
    if (b_.anticipo > 0) {
      // The advances pay their part of the initial payment through a credit
      // note to the invoice and a debit note to the advances.
      if (IsBlank(tdoNc_)) Fail(m_.mensajesistema("falta tdo credito"));
      // Read now and captured, so the queued function needs no further look at the type.
      const TypeRow nct = ReadType(s_, key_.cia, tdoNc_);
      Numbered(tdoNc_, "falta tdo credito", [this, with, nct](long long nc) {
        Receivable(key_.cia, key_.loc, tdoNc_, nc, 1, {{"INI", h_.fecha, b_.anticipo, 0.0}}, with({}));
        Application(tdoNc_, nc, 1, key_.tdo, key_.numero, "INI", b_.anticipo);
        // Only a type marked "E" gets an entry: a debit to the note's account and a credit of the
        // same amount to the customers' account.
        if (nct.ediarioBanco == "E") {
          Accounting(tdoNc_, nc, 1, nct.catCodigo, b_.anticipo, 0, "P");
          Accounting(tdoNc_, nc, 2, catCxcClientes_, 0, b_.anticipo, "P");
        }
      });
      // Read before any is consumed, since consuming takes them out of the pending ones. An
      // advance amount without an assigned document refuses the posting.
      const auto advances = PendingAdvances();
      if (advances.empty()) Fail(m_.mensajesistema("anticipo no encontrado"));
      CheckDebitNotes();
      // The advances are reduced during Run(); the debit note that documents it follows in
      // Settle() with its number.
      for (const auto& adv : advances) ConsumeAdvance(adv);
      Numbered(tdoNd_, "falta tdo debito", [this, with, advances](long long nd) {
        // The concept names the invoice, so that its reversal finds the note.
        Receivable(
            key_.cia, key_.loc, tdoNd_, nd, 1, {{"", h_.fecha, b_.anticipo, 0.0}},
            with({{"cxc_concepto", "Aplicado en la Factura: " + key_.tdo + "-" + DecimalText(key_.numero)}}));
        int k = 0;
        // One debit note covers all the advances, with an item for each: advances of 200 and 300
        // give items 1 and 2 of a single note.
        for (const auto& adv : advances) Application(tdoNd_, nd, ++k, adv.tdo, adv.cxc, "", adv.monto);
      });
    }
  }
  if (b_.completivo > 0) {
    item = 2;
    // From here on the rows go to the company and location of the instalments, which may be the
    // external ones, while the initial payment stays with the invoice's.
    Receivable(ciaCuotas_, locCuotas_, key_.tdo, key_.numero, 2,
               {{"CIN", b_.venceCompletivo, b_.completivo, b_.completivo}},
               with({{"cxc_monto_pagado", b_.completivo}}), true);
  }
  if (b_.inicialNoPagado > 0) {
    item = 3;
    Receivable(ciaCuotas_, locCuotas_, key_.tdo, key_.numero, 3,
               {{"INP", b_.venceInicialNoPagado, b_.inicialNoPagado, b_.inicialNoPagado}},
               with({{"cxc_monto_pagado", b_.inicialNoPagado}}), true);
  }
  // The plain case: a single instalment for the whole credit, with the days of the payment
  // condition, or 0 when there is none.
  core::Condicion condicion{.cuotas = 1, .dias = cpaDias_, .primerItem = item + 1};
  if (pagares)
    condicion = {.cuotas = b_.cuotas,
                 .dias = cpaDias_,
                 .diaPago = b_.diaPago,
                 .primera = b_.vencePrimeraCuota,
                 .montoCuota = b_.montoCuotas,
                 .rotulo = core::Condicion::Rotulo::Pagare,
                 .primerItem = item + 1};
  // The schedule divides the credit into rows beginning at the first free item. Interest and
  // capital come from the breakdown and are 0 without one.
  Receivable(ciaCuotas_, locCuotas_, key_.tdo, key_.numero, item + 1, core::Schedule(condicion, a, h_.fecha),
             with({{"mon_codigo", h_.mon},
                   {"mon_tasa", h_.monTasa},
                   {"cxc_interes", b_.interes},
                   {"cxc_capital", b_.capital}}),
             true);
}

// Spends the advances of an invoice that makes no credit documents. Unlike the credit case it
// queues one debit note per advance, each with its single application.
void InvoicePosting::CashInvoiceAdvances() {
  const auto advances = PendingAdvances();
  // An invoice without pending advances needs no debit notes, so their parameters are not even
  // checked.
  if (advances.empty()) return;
  const TypeRow tipo = ReadType(s_, key_.cia, advances.front().tdo);
  const std::string concepto = "Aplicado en la Factura: " + key_.tdo + "-" + DecimalText(key_.numero);
  for (const auto& adv : advances) {
    CheckDebitNotes();
    // The accounts are tested here and not in the queued function, so a missing one refuses the
    // posting before numbers are taken.
    if (tipo.ediarioBanco == "E") {
      if (IsBlank(tipo.catCodigo)) Fail(AccountMessage(adv.tdo));
      if (IsBlank(h_.catCodigo)) Fail(AccountMessage(key_.tdo));
    }
    // Captures the advance by value; the list it comes from is gone when the function runs.
    Numbered(tdoNd_, "falta tdo debito", [this, adv, tipo, concepto](long long nd) {
      Receivable(key_.cia, key_.loc, tdoNd_, nd, 1, {{"", h_.fecha, adv.monto, 0.0}},
                 {{"clt_codigo", h_.clt},
                  {"cxc_fecha", h_.fecha},
                  {"cxc_concepto", concepto},
                  {"mon_codigo", IsBlank(h_.mon) ? m_.gs_mon_codigo : h_.mon},
                  {"mon_tasa", 1.0}});
      Application(tdoNd_, nd, 1, adv.tdo, adv.cxc, "", adv.monto);
      if (tipo.ediarioBanco == "E") {
        // Debits the account of the advance's type and credits cash with the same amount.
        Accounting(tdoNd_, nd, 1, tipo.catCodigo, adv.monto, 0, "A");
        Accounting(tdoNd_, nd, 2, catEfectivo_, 0, adv.monto, "A");
      }
    });
    // Reduces the advance and marks it spent at once, though its debit note is written later.
    ConsumeAdvance(adv);
  }
}

// Loads first and writes afterwards. Parameters and lines must be there before the steps that use
// them, and CreditAmount() before the branch on credito_. Each step may refuse, which ends the
// posting.
void InvoicePosting::Run() {
  const DateTime ahora = DateTime::Now();
  hora_ = FormatHora(ahora);
  // The date comes from the server, while the hour is that of the program's own clock.
  hoy_ = ServerDate(s_);
  h_ = LoadHeader(s_, key_);
  LoadParameters();
  // Each receivable row carries the collector, so a missing one is refused before anything is
  // written.
  if (IsBlank(cobrador_)) Fail(m_.mensajesistema("cobrador no encontrado"));
  LoadLines();
  // The payment condition of the invoice's own company.
  Query& cpa = s_.Open("select cpa_dias from condiciones_pago where cia_codigo = :cia and cpa_codigo = :cpa",
                       {{"cia", key_.cia}, {"cpa", h_.cpa}});
  // An unknown condition counts as 0 days.
  cpaDias_ = cpa.IsEmpty() ? 0 : static_cast<int>(cpa.FieldByName("cpa_dias").AsInteger());
  Projects();
  CreditRequest();
  CreditAmount();
  Stock();
  // Depends on the type not touching receivables, so a receipt and credit documents are never made
  // for the same invoice. The branch on advances below still runs after it.
  if (desglozar_ && h_.afectaCxc == "N") CashReceipt();
  // Both conditions are needed: a credit type whose credit comes to 0, for example one paid in
  // full by other forms, goes the way of the cash invoice.
  if (h_.afectaCxc == "S" && credito_ > 0)
    CreditDocuments();
  else
    CashInvoiceAdvances();
  for (const char* sql : {"update facturas_detalle set dfa_estado = 'A'",
                          "update facturas_detalle_contable set tdc_estado = 'A'"})
    s_.Exec(std::string(sql) + kInvoiceWhere, InvoiceWhere(key_));
}

// Runs the queues from the rows fewest postings share to those that all postings of a location
// use. A later step added here holds the counters longer if it comes after them.
void InvoicePosting::Settle() {
  MoveStock();
  // Still 0 when no credit documents were made, and the customer's row is then not touched.
  if (balance_ != 0) cxc_.MoveCustomerBalance(key_.cia, h_.clt, balance_);
  // The counters last of all: every posting of the location numbers from the
  // same rows, which stay locked from the number to the commit.
  for (const auto& p : numbered_) {
    // Each document takes its number just before it is written, from the counter of its own type
    // in the invoice's company and location.
    const long long n = m_.GetSecuenciaLocalidad(key_.loc, p.tdo, false, "", "", key_.cia);
    if (n < 1 && p.falta) Fail(m_.mensajesistema(p.falta));
    p.write(n);
  }
}

// How a decision on an invoice ends: `done` when carried out; the reason
// the invoice is no longer pending; the posting's own refusal, the stock
// ledger's, or the error's text.
core::Wording InvoiceWording(const char* done, const core::DocKey& key) {
  // The key is captured by copy because the reason is asked for later, and with statements of its
  // own, not those of the posting.
  return core::WordingOf({.done = {done},
                          .notPending = core::AsIs("proceso cancelado: "),
                          .cancelled = core::AsIs("proceso cancelado: "),
                          .reason = core::ReasonShown::SameLine,
                          .notPendingWhy = [key](core::TUniMainModule& m) {
                            Statements s(m.dbConnection);
                            return NotPendingReason(s, key);
                          }});
}

// The credit document that gives the customer back what an annulled invoice
// had collected (initial payment and advances); an earlier one of the same
// invoice is rewritten instead of a second being made.
void InsertAnticipo(core::TUniMainModule& m, Statements& s, const core::DocKey& key, double monto,
                    const DateTime& hoy, const std::string& hora) {
  // Invoice, parameters and document type are read together. Only the billing parameters are
  // required, by the inner join; values missing from the other tables come back blank.
  Query& p = s.Open(R"sql(select fac.clt_codigo, fac.caj_codigo, pfac.par_ven_codigo, fac.mon_codigo,
       pfac.tdo_recibo_devolucion, pcxc.par_cob_codigo, pcon.cat_efectivo, tdo.cat_codigo, tdo.tdo_ediario_banco
  from facturas fac
       inner join parametros_fac pfac on fac.cia_codigo = pfac.cia_codigo
       left join parametros_cxc pcxc on fac.cia_codigo = pcxc.cia_codigo
       left join parametros_con pcon on fac.cia_codigo = pcon.cia_codigo
       left join tipos_documentos tdo
         on pfac.cia_codigo = tdo.cia_codigo and pfac.tdo_recibo_devolucion = tdo.tdo_codigo
 where fac.cia_codigo = :cia and fac.loc_codigo = :loc and fac.tdo_codigo = :tdo and fac.fac_codigo = :fac)sql",
                    InvoiceWhere(key));
  if (p.IsEmpty()) ui::Refuse("faltan los parametros de facturacion de la compania " + key.cia);
  // The type the parameters name for refunds, used for the document, its counter and its entry.
  const std::string r = Text(p, "tdo_recibo_devolucion");
  const std::string clt = Text(p, "clt_codigo"), caj = Text(p, "caj_codigo"), ven = Text(p, "par_ven_codigo");
  const std::string mon = Text(p, "mon_codigo"), cob = Text(p, "par_cob_codigo");
  const std::string catEfectivo = Text(p, "cat_efectivo"), catTipo = Text(p, "cat_codigo");
  const bool diario = Text(p, "tdo_ediario_banco") == "E";
  const std::string referencia = key.tdo + "-" + DecimalText(key.numero);

  // The reference, type and number joined by a hyphen, identifies the document of an earlier
  // annulment.
  Query& prev = s.Open(R"sql(select cxc_codigo from transacciones_cxc
 where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :r and cxc_referencia = :ref
 order by cxc_codigo, cxc_item limit 1)sql",
                       {{"cia", key.cia}, {"loc", key.loc}, {"r", r}, {"ref", referencia}});
  // A number is taken from the counter only when no earlier document was found, so repeating the
  // annulment uses up no second one.
  const long long x = prev.IsEmpty() ? m.GetSecuenciaLocalidad(key.loc, r, false, "", "", key.cia)
                                     : prev.FieldByName("cxc_codigo").AsInteger();
  // The whole amount is one row, due on the day of the annulment.
  const core::Cuota credito{"", hoy, monto};
  core::OpenItemLedger(m.dbConnection, core::Side::Receivables)
      .Open({key.cia, key.loc, r, x}, {&credito, 1},
            {.columnas = {{"clt_codigo", clt},
                          {"cxc_fecha", hoy},
                          {"caj_codigo", caj},
                          {"cob_codigo", cob},
                          {"cxc_estado", "A"},
                          {"cxc_dia_pago", 0},
                          {"cxc_referencia", referencia},
                          {"mon_codigo", mon},
                          {"mon_tasa", 1.0},
                          {"ven_codigo", ven},
                          {"cxc_concepto", "Anulación de la Factura " + referencia},
                          {"cxc_entrada_generada", "S"},
                          {"cxc_ind_impresa", "N"},
                          {"usr_codigo_add", m.gs_usuario},
                          {"fecha_add", hoy},
                          {"hora_add", hora}}});
  // Types not marked "E" have no entry, so the document alone is enough.
  if (!diario) return;
  // Two rows of the same amount: item 1 debits cash and item 2 credits the account of the type.
  for (int i = 1; i <= 2; ++i)
    s.Upsert("transacciones_cxc_contable",
             {{"cia_codigo", key.cia},
              {"loc_codigo", key.loc},
              {"tdo_codigo", r},
              {"cxc_codigo", x},
              {"tdc_item", i}},
             {{"tdc_fecha", hoy},
              {"cat_codigo", i == 1 ? catEfectivo : catTipo},
              {"cco_codigo", ""},
              {"tdc_debito", i == 1 ? monto : 0.0},
              {"tdc_credito", i == 1 ? 0.0 : monto},
              {"tdc_estado", "A"}});
}

}  // namespace

// The decision runs the function given here. Run() does the work that can refuse, the audit is
// written next, and Settle() comes last because of the locks it takes.
core::Outcome PostInvoice(core::TUniMainModule& m, const core::DocKey& key) {
  return core::Decide(m, kInvoices, key, "Autorizar", InvoiceWording("proceso terminado", key),
                      [&](core::Decision& d) {
                        InvoicePosting posting(m, key);
                        posting.Run();
                        // Before the counters, which stay locked to the commit.
                        d.Audit();
                        posting.Settle();
                        return core::End::Go();
                      });
}

// Annuls inside one decision: it checks the day, marks the dependent rows, annuls the cash lines
// and credits what the customer had paid.
core::Outcome AnnulInvoice(core::TUniMainModule& m, const core::DocKey& key) {
  return core::Decide(
      m, kInvoices, key, "Anular", InvoiceWording("transaccion anulada", key), [&](core::Decision&) {
        Statements s(m.dbConnection);
        // The server's day is what the invoice date is compared with, so a workstation's clock
        // cannot open an earlier day.
        const DateTime hoy = ServerDate(s);
        Query& f = s.Open(std::string("select fac_fecha from facturas") + kInvoiceWhere, InvoiceWhere(key));
        // Only an administrator may annul an invoice of an earlier day.
        if (!m.gbUsradm && f.FieldByName("fac_fecha").AsDateTime().DatePart() != hoy)
          ui::Refuse("solo un administrador puede anular facturas de dias anteriores");
        // Lines, payment forms and accounting rows get the status R through the same key; the
        // three tables name their status column differently.
        for (const char* sql : {"update facturas_detalle set dfa_estado = 'R'",
                                "update facturas_formas_pago set fpa_estado = 'R'",
                                "update facturas_detalle_contable set tdc_estado = 'R'"})
          s.Exec(std::string(sql) + kInvoiceWhere, InvoiceWhere(key));
        core::AnnulCashLines(m.dbConnection, key);
        Query& d =
            s.Open(std::string("select fac_inicial, fac_anticipo from facturas_desglose") + kInvoiceWhere,
                   InvoiceWhere(key));
        // Only invoices with a breakdown can have collected an initial payment or advances this
        // way. An initial of 500 and an advance of 200 give a credit of 700, and a sum of 0 makes
        // no document.
        if (!d.IsEmpty()) {
          const double monto = Number(d, "fac_inicial") + Number(d, "fac_anticipo");
          if (monto > 0) InsertAnticipo(m, s, key, monto, hoy, FormatHora(DateTime::Now()));
        }
        return core::End::Go();
      });
}

}  // namespace balemo::sales
