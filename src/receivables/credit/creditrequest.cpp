/*
 * Edits a credit request and its article lines through two queries whose events carry the rules.
 * Saving the header, saving a line and deleting a line all pass through Write, which claims the
 * stored request and then runs the step in the same transaction. The step's Post fires the checks,
 * and a written or deleted line fires getSuma, which totals the stored lines and posts the header
 * before Write commits. Line events rely on the header having its number, so a new header is saved
 * before its first line is inserted. lineArticle_ remembers which code the line's article data
 * belongs to, so that a code changed without a lookup can be noticed.
 */
#include "receivables/credit/creditrequest.h"

#include <cmath>
#include <span>
#include <tuple>

#include "core/keyedrows.h"
#include "platform/db/claim.h"
#include "platform/db/errors.h"
#include "platform/db/transaction.h"
#include "platform/ui/failure.h"
#include "platform/util/parse.h"
#include "receivables/credit/creditdecision.h"

namespace balemo::receivables {

namespace {

constexpr const char* kScrStatusNoValido = "status no valido";
constexpr const char* kScrCuotasNoValidas = "La cantidad de cuotas debe ser un número entero mayor que cero";

// A new row not yet posted counts as held, even while the query has no stored rows.
bool HoldsRow(db::Query& q) { return q.Active() && (!q.IsEmpty() || q.State() == db::DataSetState::Insert); }

// Null reads as zero, so sums and checks also work on amounts that were never filled in.
double AmountIn(db::Query& q, const char* field) {
  const db::Field f = q.FieldByName(field);
  return f.IsNull() ? 0.0 : f.AsFloat();
}

}  // namespace

CreditRequest::CreditRequest(core::TUniMainModule& m)
    : qrysolicitud_credito(&m.dbConnection), qrysolicitud_credito_articulo(&m.dbConnection), m_(m) {
  db::Query& h = qrysolicitud_credito;
  core::EditByKey(h, "solicitud_credito", "cia_codigo;clt_codigo");
  h.OnNewRecord = [this](db::Query& q) { NewRequest(q); };
  h.AfterInsert = [this](db::Query&) { OpenLines(); };
  h.AfterScroll = [this](db::Query&) { OpenLines(); };
  h.BeforeEdit = [this](db::Query&) { GuardStatus(); };
  h.BeforePost = [this](db::Query& q) { BeforeHeaderPost(q); };
  // A first save gives the request its number, a cancelled new one goes back
  // to the request shown before: the lines follow.
  h.AfterPost = [this](db::Query&) { FollowRow(); };
  h.AfterCancel = [this](db::Query&) { FollowRow(); };
  header_.SetDataSet(&h);
  // Who changed the request last, and when: stamped as its editing starts.
  header_.OnStateChange = [this](db::DataSource& s) {
    // A new request is left out here, as NewRequest stamps its creator and date. The Edit in
    // getSuma also passes through, so saving or deleting a line marks the request as modified too.
    if (s.State() != db::DataSetState::Edit) return;
    qrysolicitud_credito.FieldByName("fecha_mod").SetAsDateTime(m_.ServerToday());
    qrysolicitud_credito.FieldByName("usr_codigo_mod").SetAsString(m_.gs_usuario);
  };

  db::Query& l = qrysolicitud_credito_articulo;
  core::EditByKey(l, "solicitud_credito_articulo", "cia_codigo;clt_codigo", "sca_id", "sca_id");
  // The request gets its number before the line copies it.
  l.BeforeInsert = [this](db::Query&) {
    // The header is committed in its own transaction here, so it stays saved even if the new line
    // is then cancelled.
    if (HeaderEditing()) SaveHeader();
    GuardStatus();
  };
  l.OnNewRecord = [this](db::Query& q) {
    NewArticle(q);
    lineArticle_.clear();
  };
  l.BeforeEdit = [this](db::Query& q) {
    GuardStatus();
    // Taken before the user can type, so LookUpChangedArticle can tell a changed code from the
    // stored one.
    lineArticle_ = util::Trim(q.FieldByName("art_codigo").AsString());
  };
  l.BeforeDelete = [this](db::Query&) { GuardStatus(); };
  l.BeforePost = [this](db::Query& q) { CheckLine(q); };
  // Runs as part of the line's write, while the transaction opened by Write is still pending, so a
  // failure in the totals undoes the line as well.
  l.AfterWrite = [this](db::Query&) { getSuma(); };
  l.AfterDelete = [this](db::Query&) { getSuma(); };
  lines_.SetDataSet(&l);
}

bool CreditRequest::openSCR(const std::string& aCia, const std::string& aSCR) {
  try {
    qrysolicitud_credito.Close();
    qrysolicitud_credito.ParamByName("cia_codigo").SetAsString(aCia);
    qrysolicitud_credito.ParamByName("clt_codigo").SetAsString(aSCR);
    qrysolicitud_credito.Open();
    return !qrysolicitud_credito.IsEmpty();
  } catch (const std::exception& e) {
    ui::ShowMessage(ui::FailureText(e));
    return false;
  }
}

std::string CreditRequest::Status() {
  return HoldsRow(qrysolicitud_credito) ? qrysolicitud_credito.FieldByName("clt_estado").AsString() : "";
}

void CreditRequest::GuardStatus() {
  // With no request shown the status is blank, so that case is refused too.
  if (Status() != "P") ui::Refuse(kScrStatusNoValido);
}

void CreditRequest::NewRequest(db::Query& q) {
  const auto hoy = m_.ServerToday();
  q.FieldByName("cia_codigo").SetAsString(m_.gs_cia_codigo);
  q.FieldByName("clt_fecha_ingreso").SetAsDateTime(hoy);
  q.FieldByName("loc_codigo").SetAsString(m_.gs_loc_codigo);
  for (const char* amount : {"clt_limite_credito", "monto_inicial", "monto_completivo_inicial",
                             "monto_inicial_nopagado", "monto_pendiente", "monto_cuota"})
    q.FieldByName(amount).SetAsFloat(0);
  // One instalment, not zero, because getTotal divides by this count and Cuotas refuses anything
  // below 1.
  q.FieldByName("cuotas").SetAsInteger(1);
  q.FieldByName("clt_estado").SetAsString("P");
  q.FieldByName("clt_iniciada").SetAsString("N");
  q.FieldByName("clt_ind_facturada").SetAsString("N");
  q.FieldByName("usr_codigo_add").SetAsString(m_.gs_usuario);
  q.FieldByName("fecha_add").SetAsDateTime(hoy);
}

// The number comes from the session company's counter, inside the save's
// transaction: a failed save gives it back.
void CreditRequest::BeforeHeaderPost(db::Query& q) {
  // Both checks come before the number is drawn, so a header they refuse never touches the
  // counter.
  CheckHeader(q);
  // Called only for its refusal; the count itself is not needed here.
  Cuotas();
  // An existing request keeps the number and the hour of its first save.
  if (q.State() != db::DataSetState::Insert) return;
  q.FieldByName("clt_codigo").SetAsString(std::to_string(m_.b_siguiente("SCR")));
  q.FieldByName("hora_add").SetAsString(m_.GetHoraActual());
}

namespace {

[[noreturn]] void RefuseField(const char* caption, const std::string& why) {
  ui::Refuse(why + " para " + caption);
}

// Stops at the first figure its rule refuses. A null is judged as 0, so an empty quantity is
// refused while an empty price passes.
void CheckFigures(db::Query& q, std::span<const ScrFigure> figures) {
  for (const ScrFigure& f : figures)
    if (auto why = f.rule.Refusal(AmountIn(q, f.column))) RefuseField(f.caption, *why);
}

}  // namespace

void CreditRequest::CheckHeader(db::Query& q) {
  const std::string code = util::Trim(q.FieldByName("codigo_cliente").AsString());
  if (code.empty()) ui::Refuse(std::string("Debe indicar el campo ") + kScrCustomerCaption);
  db::Query c(q.connection());
  if (!FindCustomer(code, c))
    ui::Refuse(std::string("El valor del campo ") + kScrCustomerCaption + " no existe");
  if (util::IsBlank(q.FieldByName("clt_nombres").AsString()))
    ui::Refuse(std::string("Debe indicar el campo ") + kScrNameCaption);
  CheckFigures(q, kScrInitialParts);
}

void CreditRequest::CheckLine(db::Query& q) {
  CheckFigures(q, kScrLineFigures);
  CheckLineArticle(q);
}

// A line saved with another article's description or reference (its code's
// exit never ran) would ask for goods other than those it shows.
void CreditRequest::CheckLineArticle(db::Query& q) {
  const std::string codigo = util::Trim(q.FieldByName("art_codigo").AsString());
  // A line without a code has no article to compare with, so it is accepted as typed.
  if (codigo.empty()) return;
  db::Query a(&m_.dbConnection);
  a.SQL.SetText(R"sql(
    select art_descripcion, art_referencia from articulos
     where cia_codigo = :cia_codigo and art_codigo = :art_codigo)sql");
  a.ParamByName("cia_codigo").SetAsString(q.FieldByName("cia_codigo").AsString());
  a.ParamByName("art_codigo").SetAsString(codigo);
  a.Open();
  if (a.IsEmpty()) ui::Refuse("Producto " + codigo + ": " + m_.mensajesistema("producto no encontrado"));
  // Collects every mismatch before refusing, so one message can name both, as in "descripción,
  // referencia". Blanks around the texts do not count as a difference.
  std::string ajenos;
  for (auto [shown, stored, name] : {std::tuple{"descripcion_articulo", "art_descripcion", "descripción"},
                                     {"referencia_articulo", "art_referencia", "referencia"}})
    if (util::Trim(q.FieldByName(shown).AsString()) != util::Trim(a.FieldByName(stored).AsString()))
      ajenos += std::string(ajenos.empty() ? "" : ", ") + name;
  if (!ajenos.empty())
    ui::Refuse("Producto " + codigo + ": los datos del artículo (" + ajenos +
               ") no corresponden a su código; digite el código de nuevo");
}

bool CreditRequest::LookUpChangedArticle(const ui::Control* codeField) {
  if (!LineEditing()) return false;
  // Both sides are trimmed: with "A1" remembered, "A1 " is no change but "A2" is. On a new line
  // both are blank until a code is typed.
  if (util::Trim(qrysolicitud_credito_articulo.FieldByName("art_codigo").AsString()) == lineArticle_)
    return false;
  ArticleEntered(codeField);
  return true;
}

// Searches the company of the request shown, and the session's company only when no request is.
// The query passed in must already have its connection, since only its text and parameters are set
// here.
bool CreditRequest::FindCustomer(const std::string& code, db::Query& row) {
  db::Query& h = qrysolicitud_credito;
  row.Close();
  row.SQL.SetText("select * from clientes where cia_codigo = :cia_codigo and clt_codigo = :clt_codigo");
  row.ParamByName("cia_codigo")
      .SetAsString(HoldsRow(h) ? h.FieldByName("cia_codigo").AsString() : m_.gs_cia_codigo);
  row.ParamByName("clt_codigo").SetAsString(util::Trim(code));
  row.Open();
  return !row.IsEmpty();
}

void CreditRequest::CopyCustomer(db::Query& c) {
  db::Query& q = qrysolicitud_credito;
  q.FieldByName("clt_nombres").SetValue(c.FieldByName("clt_nombres").AsValue());
  // In clientes clt_codigo is the customer, but in the request it is the request number. It
  // therefore goes to codigo_cliente and must stay out of the list of columns copied under the
  // same name.
  q.FieldByName("codigo_cliente").SetValue(c.FieldByName("clt_codigo").AsValue());
  for (const char* column :
       {"clt_apellidos", "clt_direccion", "clt_telefono", "clt_cedula", "clt_celular", "clt_descripcion",
        "cob_codigo", "ven_codigo", "pro_codigo", "sec_codigo", "cpa_codigo", "cgr_codigo", "stc_codigo",
        "clt_apodo", "tcl_codigo", "clt_paga_itbis", "clt_sexo", "clt_estado_civil"})
    q.FieldByName(column).SetValue(c.FieldByName(column).AsValue());
}

void CreditRequest::NewArticle(db::Query& q) {
  db::Query& h = qrysolicitud_credito;
  // A line cannot exist without a header to take its company and number from, so the insert stops
  // here.
  if (!HoldsRow(h)) ui::Abort();
  q.FieldByName("cia_codigo").SetAsString(h.FieldByName("cia_codigo").AsString());
  q.FieldByName("clt_codigo").SetAsString(h.FieldByName("clt_codigo").AsString());
  q.FieldByName("alm_codigo").SetAsString(m_.gsAlmDefault);
  q.FieldByName("art_cantidad").SetAsFloat(1);
  q.FieldByName("art_precio").SetAsFloat(0);
  q.FieldByName("art_total").SetAsFloat(0);
}

void CreditRequest::OpenLines() {
  db::Query& h = qrysolicitud_credito;
  db::Query& l = qrysolicitud_credito_articulo;
  l.Close();
  if (HoldsRow(h)) {
    l.ParamByName("cia_codigo").SetAsString(h.FieldByName("cia_codigo").AsString());
    l.ParamByName("clt_codigo").SetAsString(h.FieldByName("clt_codigo").AsString());
  } else {
    // With no header row the keys are cleared, so the lines of the request shown before do not
    // stay on screen.
    l.ParamByName("cia_codigo").Clear();
    l.ParamByName("clt_codigo").Clear();
  }
  l.Open();
}

void CreditRequest::FollowRow() {
  db::Query& h = qrysolicitud_credito;
  db::Query& l = qrysolicitud_credito_articulo;
  const bool shown = HoldsRow(h);
  // The lines are reopened only when their keys differ from the header's, for example when a first
  // save turns a blank number into "57". This matters because getSuma posts the header from inside
  // a line's own write: reopening there would close the lines query in the middle of its work.
  if (!l.Active() ||
      l.ParamByName("cia_codigo").value.AsString() != (shown ? h.FieldByName("cia_codigo").AsString() : "") ||
      l.ParamByName("clt_codigo").value.AsString() != (shown ? h.FieldByName("clt_codigo").AsString() : ""))
    OpenLines();
}

// Accepts a whole number in any of three forms: 12, 12.0 or the text "12". A null, 12.5, 0, text
// that is not an integer or a value of another kind is refused, so callers can divide by the
// result.
int64_t CreditRequest::Cuotas() {
  const db::Value v = qrysolicitud_credito.FieldByName("cuotas").AsValue();
  std::optional<int64_t> n;
  if (v.Kind() == db::ValueKind::Integer)
    n = v.AsInteger();
  else if (v.Kind() == db::ValueKind::Float && v.AsFloat() == std::floor(v.AsFloat()))
    n = static_cast<int64_t>(v.AsFloat());
  else if (v.Kind() == db::ValueKind::Text)
    n = util::ParseInteger(v.AsString());
  if (!n || *n < 1) ui::Refuse(kScrCuotasNoValidas);
  return *n;
}

void CreditRequest::getTotal() {
  if (!HeaderEditing()) return;
  db::Query& h = qrysolicitud_credito;
  // For a limit of 10000 with initial parts of 1000, 500 and 500, 8000 is left to finance; over 12
  // instalments each is 666.666..., stored as it comes.
  const double pendiente = AmountIn(h, "clt_limite_credito") - AmountIn(h, "monto_completivo_inicial") -
                           AmountIn(h, "monto_inicial_nopagado") - AmountIn(h, "monto_inicial");
  // Read before either amount is written, so a refused count leaves both as they were.
  const int64_t cuotas = Cuotas();
  h.FieldByName("monto_pendiente").SetAsFloat(pendiente);
  h.FieldByName("monto_cuota").SetAsFloat(pendiente / static_cast<double>(cuotas));
}

void CreditRequest::getSuma() {
  db::Query& h = qrysolicitud_credito;
  if (!HoldsRow(h)) return;
  // Uses the header's connection, and so the open transaction: the sum includes the line just
  // written and leaves out the one just deleted.
  db::Query suma(h.connection());
  suma.SQL.SetText(R"sql(
    select sum(art_total) total
      from solicitud_credito_articulo
     where cia_codigo = :cia_codigo
       and clt_codigo = :clt_codigo)sql");
  suma.ParamByName("cia_codigo").SetAsString(h.FieldByName("cia_codigo").AsString());
  suma.ParamByName("clt_codigo").SetAsString(h.FieldByName("clt_codigo").AsString());
  suma.Open();
  // A sum over no lines still returns one row, holding null, which becomes 0.
  const double total = suma.IsEmpty() ? 0.0 : AmountIn(suma, "total");
  // Edit and Post run the header's own events, so the status guard and the header checks apply
  // here too: a header they refuse makes the line's save fail. getTotal must stay between the two,
  // because it does nothing unless the header is being edited.
  h.Edit();
  h.FieldByName("clt_limite_credito").SetAsFloat(total);
  getTotal();
  h.Post();
}

void CreditRequest::Write(const std::function<void()>& step, const std::function<void()>& undo) {
  db::Query& h = qrysolicitud_credito;
  // Noted before the step runs, because getSuma puts the header in edit itself. After a failure
  // only an edit begun by the step is cancelled; one the user had open is kept.
  const bool headerWasEditing = HeaderEditing();
  // A new request has no stored row to claim, so the claim is skipped for it.
  const bool nueva = h.State() == db::DataSetState::Insert;
  bool pendiente = true;
  try {
    // Declared inside the try, so it is gone, and an uncommitted write rolled back, before the
    // catch block touches the screen.
    db::Transaction tx(*h.connection());
    // The stored request is taken (pending to pending) for the rest of the
    // transaction: an approval waits for it, and one that came first is seen.
    if (!nueva)
      pendiente = core::Transition(
          *h.connection(), kCreditRequests,
          CreditRequestKey(h.FieldByName("cia_codigo").AsString(), h.FieldByName("clt_codigo").AsString()),
          'P', 'P');
    if (pendiente) {
      step();
      tx.Commit();
    }
  } catch (...) {
    // Rolled back: the screen shows what is stored, the row being typed kept.
    if (!headerWasEditing) h.Cancel();
    // The number drawn for this save was rolled back with it; clearing it keeps the screen from
    // showing a number the request does not have. The next save draws again.
    if (nueva && h.State() == db::DataSetState::Insert) h.FieldByName("clt_codigo").Clear();
    if (undo) undo();
    throw;
  }
  if (!pendiente) {
    // Changed by another session since it was read: show it as it is now.
    openSCR(h.FieldByName("cia_codigo").AsString(), h.FieldByName("clt_codigo").AsString());
    ui::Refuse(kScrStatusNoValido);
  }
}

void CreditRequest::SaveHeader() {
  if (!HeaderEditing()) return;
  Write([this] { qrysolicitud_credito.Post(); });
}

void CreditRequest::NewLine() {
  // Insert on open lines is guarded by their BeforeInsert event. Closed lines mean no request has
  // been opened, so the guard speaks first.
  if (!qrysolicitud_credito_articulo.Active()) GuardStatus();
  qrysolicitud_credito_articulo.Insert();
}

void CreditRequest::SaveLine() {
  if (!LineEditing()) return;
  // Posting a line does not check the status by itself until getSuma edits the header; asking here
  // refuses before a transaction is opened.
  GuardStatus();
  Write([this] { qrysolicitud_credito_articulo.Post(); });
}

void CreditRequest::DeleteLine() {
  db::Query& l = qrysolicitud_credito_articulo;
  if (!l.Active() || l.IsEmpty()) return;
  // A delete that did not commit leaves the line where it was.
  Write([&l] { l.Delete(); }, [&l] { l.Refresh(); });
}

void CreditRequest::ArticleEntered(const ui::Control* codeField) {
  if (!LineEditing()) return;
  db::Query& l = qrysolicitud_credito_articulo;
  // A blank code ends here without a word.
  l.FieldByName("referencia_articulo")
      .SetAsString(
          m_.buscarSTR("articulos", "art_codigo", l.FieldByName("art_codigo").AsString(), "art_referencia"));
  // The lookup above leaves the article's row in this shared query, so it must be read before
  // anything else uses the query.
  db::Query& a = m_.qryUtility1;
  const bool found = !a.IsEmpty();
  l.FieldByName("descripcion_articulo").SetAsString(found ? a.FieldByName("art_descripcion").AsString() : "");
  l.FieldByName("tpi_codigo").SetAsString(found ? a.FieldByName("tpi_codigo").AsString() : "");
  l.FieldByName("art_precio").SetAsFloat(found ? AmountIn(a, "art_precio") : 0.0);
  // An unknown code is not remembered: after "X9" fails this is blank, so LookUpChangedArticle
  // sees a difference, looks "X9" up again and refuses it again.
  lineArticle_ = found ? util::Trim(l.FieldByName("art_codigo").AsString()) : "";
  // Done before the refusal, so an unknown article leaves price and total at 0 and not at the
  // previous article's amounts.
  LineTotal();
  if (!found) {
    const std::string text = m_.mensajesistema("producto no encontrado");
    if (codeField) ui::Refuse(*codeField, text);
    ui::Refuse(text);
  }
}

void CreditRequest::LineTotal() {
  if (!LineEditing()) return;
  db::Query& l = qrysolicitud_credito_articulo;
  // A quantity of 3 at 250 gives 750. The header's amounts do not move until the line is saved,
  // since getSuma adds up stored lines.
  l.FieldByName("art_total").SetAsFloat(AmountIn(l, "art_cantidad") * AmountIn(l, "art_precio"));
}

}  // namespace balemo::receivables
