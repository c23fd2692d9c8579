/*
 * Writes a cash document with its register line and accounting lines, reads one back for the form,
 * and answers the lookups the form needs on the way. A save checks the draft against the current
 * database and the shared cash rules, then draws numbers if the document is new, then writes
 * header, register line, accounting lines and audit row. All of it runs in one transaction, and a
 * refusal travels as an exception so that nothing stays half written. The result object is filled
 * along the way and put right by the caller when the save fails.
 */
#include "receivables/cash/cashsave.h"

#include <exception>

#include "core/cashregister.h"
#include "core/dockey.h"
#include "core/ncfform.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/failure.h"
#include "platform/ui/session.h"
#include "platform/util/numberrule.h"
#include "platform/util/parse.h"
#include "receivables/cash/cashledger.h"

namespace balemo::receivables {

using db::Query;
using util::IsBlank;
using util::Trim;

namespace {

// A refusal inside the save: everything written so far rolls back.
struct Refused {
  // Its text is ready to show. The type does not derive from std::exception, so it needs its own
  // handler, and the general one cannot add "proceso cancelado:" to it.
  CashRefusal why;
};

// For texts that are keys of the message table. A text already composed, or one shown as it
// stands, is thrown as Refused directly.
[[noreturn]] void Refuse(core::TUniMainModule& m, const std::string& text, bool error = true) {
  throw Refused{{m.mensajesistema(text), error}};
}

// Appended straight after a table name, hence the leading space; further conditions follow with "
// and ". The parameter names are those core::Bind fills.
constexpr const char* kDocKey =
    " where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo and tdo_codigo = :tdo_codigo"
    " and dec_codigo = :dec_codigo";

// An unknown account gives an empty text, which DefaultDistribution takes as a reason to build
// nothing.
std::string AccountDescription(db::Connection& conn, const std::string& cia, const std::string& cat) {
  Query q(&conn);
  q.SQL.SetText("select cat_descripcion from catalogo_cuentas where cia_codigo = :cia and cat_codigo = :cat");
  q.ParamByName("cia").SetAsString(cia);
  q.ParamByName("cat").SetAsString(Trim(cat));
  q.Open();
  return q.IsEmpty() ? "" : q.Fields(0).AsString();
}

// A header amount that reached the save without passing through its box.
double Amount(const std::string& field, double v) {
  // The same rule as in HeaderAmountRefusal, so a number refused here gets the wording the form
  // would have shown.
  if (auto why = util::NotNegative(util::kAmountColumn).Refusal(v))
    throw Refused{{*why + " para " + field, true}};
  return v;
}

// The whole save; a refusal or a failure leaves through an exception and the
// caller's transaction rolls back.
// The type's fiscal receipt code, as the type is now.
std::string FiscalCode(db::Connection& conn, const std::string& cia, const std::string& tdo) {
  // A missing type and a type without a code both give blank. In Write, blank means that no
  // receipt is drawn and that a register line is kept.
  Query q(&conn);
  q.SQL.SetText("select ncf_codigo from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo");
  q.ParamByName("cia").SetAsString(cia);
  q.ParamByName("tdo").SetAsString(tdo);
  q.Open();
  return q.IsEmpty() ? "" : Trim(q.Fields(0).AsString());
}

// The order matters: everything that can be refused from the draft comes before any number is
// drawn, and the document number must be known before the duplicate check, the header and the
// lines use it. The result r is filled as the work goes on, so after an exception it may hold
// values that were never stored. The flag drawn tells the caller whether the receipt number came
// from this attempt.
void Write(core::TUniMainModule& m, const CashDraft& d, CashSaveResult& r, bool& drawn) {
  db::Connection& conn = m.dbConnection;
  const std::string cia = m.gs_cia_codigo;
  if (IsBlank(d.caj)) Refuse(m, "digite una caja");
  if (IsBlank(d.tdo)) Refuse(m, "digite un tipo");
  if (IsBlank(d.beneficiario)) Refuse(m, "digite un beneficiario");
  if (IsBlank(d.loc)) Refuse(m, "localidad no valida");

  // Whether the location is fiscal and which receipt code the type has are read now and not taken
  // from the draft. The members are initialised in the order written, so of several bad amounts
  // the subtotal is the one reported.
  CashHeader h{.kind = d.kind,
               .localidadFiscal = core::LocationIsFiscal(conn, cia, d.loc),
               .ncfCodigo = FiscalCode(conn, cia, d.tdo),
               .rnc = Trim(d.rnc),
               .ncf = Trim(d.ncf),
               .ccg = Trim(d.ccg),
               .subtotal = Amount(kSubtotalCaption, d.subtotal),
               .itbis = Amount(kItbisCaption, d.itbis),
               .otrosImpuestos = Amount(kOtrosImpuestosCaption, d.otrosImpuestos),
               .itbisIncluido = d.itbisIncluido};
  const std::optional<int64_t> numero = d.numero;
  // No number means a new document; a number of 0 or below can belong to no stored one.
  if (numero && *numero <= 0) Refuse(m, "trs no encontrada");

  // The taxpayer and fiscal receipt rules of the form run again here: what
  // reaches the table is what they accept, never a receipt number cut short.
  if (d.kind == CashKind::Disbursement) {
    // A location printing no fiscal documents refuses whatever was typed, the
    // taxpayer first, before any number is looked at.
    if (!h.localidadFiscal)
      if (auto no = CashDocumentRules(h).FiscalChecks())
        throw Refused{{m.mensajesistema(no->text), no->error}};
    // A copy takes the edits of the two checks. The taxpayer check goes first because the receipt
    // check refuses a blank taxpayer number.
    CashDocumentRules typed(h);
    // This text does not go through the message table, unlike those of the next checks:
    // kRncNoValido is shown as it stands.
    if (auto no = typed.TaxpayerCheck()) throw Refused{{no->text, no->error}};
    if (auto no = typed.FiscalReceiptCheck()) throw Refused{{m.mensajesistema(no->text), no->error}};
    // Only the two cleaned numbers go back into the header; the last check and the stored row then
    // use them.
    h.rnc = typed.Header().rnc;
    h.ncf = typed.Header().ncf;
    if (auto no = CashDocumentRules(h).FiscalChecks()) throw Refused{{m.mensajesistema(no->text), no->error}};
  }

  Query q(&conn);
  q.SQL.SetText(
      "select cat_codigo, cdc_descripcion from desembolsos_conceptos where cia_codigo = :cia and cdc_codigo "
      "= :cdc");
  q.ParamByName("cia").SetAsString(cia);
  q.ParamByName("cdc").SetAsString(Trim(d.cdc));
  // With a blank concept the query stays unopened, and the next test must look at the blank first
  // so that it does not ask a closed query whether it is empty.
  if (!IsBlank(d.cdc)) q.Open();
  if (IsBlank(d.cdc) || q.IsEmpty()) Refuse(m, "digite un concepto ");
  h.cuentaConcepto = q.Fields(0).AsString();
  // A typed description wins; the concept's own one fills in when it was left blank.
  r.concepto = IsBlank(d.concepto) ? q.Fields(1).AsString() : d.concepto;
  q.Close();

  // The box of the document's own location.
  const auto box = FindCashBox(conn, cia, d.loc, d.caj);
  if (!box) Refuse(m, "Caja no encontrada", false);
  // Only a new document needs an open box; one already numbered can still be saved after its box
  // has closed.
  if (!numero && !box->Open()) Refuse(m, "Caja no abierta", false);
  h.cuentaCaja = box->cuenta;

  CashDocumentRules rules(h, d.lines);
  // Must come before the distribution is built or tested, as both compare against the total that
  // this step settles.
  rules.ApplyItbisIncluded();
  if (rules.DistributionEmpty()) {
    auto lines =
        rules.DefaultDistribution([&](const std::string& cat) { return AccountDescription(conn, cia, cat); });
    // When no default can be built the lines stay as they were, and the validity test below
    // decides.
    if (lines) rules.SetLines(std::move(*lines));
  }
  if (!rules.DistributionValid()) Refuse(m, "detalle no valido");
  // The subtotal comes from the rules, after any included tax was taken off; the tax and the other
  // taxes are stored as typed.
  r.subtotal = rules.Header().subtotal;
  r.total = rules.Total();
  r.rnc = h.rnc;
  r.ncf = h.ncf;
  r.lines = rules.Lines();

  // A draft without a status or still pending writes the header and its register line; any other
  // status goes to the branch that leaves both alone and writes accounting lines only.
  const bool header = d.estado == 0 || d.estado == 'P';
  // Date and time are read once, so the created and modified stamps of a new row agree.
  const DateTime hoy = m.ServerToday();
  const std::string hora = m.GetHoraActual();
  // For a new document the number is 0 until the sequence gives one below; nothing may be bound
  // from this key before that.
  core::DocKey key{cia, d.loc, d.tdo, numero.value_or(0)};
  std::string proceso;

  if (header) {
    const bool fiscal = !IsBlank(h.ncfCodigo);
    if (!numero) {
      if (fiscal) {
        // Set before the call, so that a failure inside it also makes the caller hand back a blank
        // receipt number.
        drawn = true;
        // The drawn receipt replaces whatever was typed on a new document of such a type.
        r.ncf = m.ncfexiste("desembolsos_caja", "dec_ncf", d.loc, d.tdo, h.ncfCodigo, "GM");
        if (IsBlank(r.ncf)) Refuse(m, "No hay NCF disponible para este tipo de documento");
      }
      // Asked for after the receipt, so running out of receipts stops the save before a document
      // number is requested.
      key.numero = m.GetSecuenciaLocalidad(d.loc, d.tdo, true, "desembolsos_caja", "dec_codigo", cia);
    }
    // A number typed by hand or drawn is taken by no other document of the company.
    if (d.kind == CashKind::Disbursement && !IsBlank(r.rnc) && !IsBlank(r.ncf)) {
      // The document's own key is passed to be left out, otherwise saving a document again with
      // the same receipt would find itself.
      const std::string otro = FiscalReceiptTaken(conn, cia, r.rnc, r.ncf, d.loc, d.tdo, key.numero);
      if (!otro.empty()) throw Refused{{m.mensajesistema("ncf existe") + ": " + otro, true}};
    }
    // One list serves both the update and the insert. In the insert each column name is also its
    // parameter name, so a new entry must not repeat a fixed column such as dec_estado or a fixed
    // parameter such as usr_add.
    std::vector<db::ColumnValue> set{{"caj_codigo", db::Value(Trim(d.caj))},
                                     {"usr_codigo_mod", db::Value(m.gs_usuario)},
                                     {"fecha_mod", db::Value(hoy.DatePart())},
                                     {"hora_mod", db::Value(hora)},
                                     {"caj_turno", db::Value(box->turno)},
                                     {"dec_fecha", db::Value(d.fecha.DatePart())},
                                     {"dec_beneficiario", db::Value(d.beneficiario)},
                                     {"dec_monto", db::Value(r.total)},
                                     {"dec_subtotal", db::Value(r.subtotal)},
                                     {"dec_itbis", db::Value(h.itbis)},
                                     {"cdc_codigo", db::Value(Trim(d.cdc))},
                                     {"dec_otros_impuestos", db::Value(h.otrosImpuestos)},
                                     {"dec_concepto", db::Value(r.concepto)},
                                     {"dec_ncf", db::Value(r.ncf)},
                                     {"dec_rnc", db::Value(r.rnc)},
                                     {"fpa_codigo", db::Value(d.fpa)},
                                     {"ccg_codigo", db::Value(h.ccg)}};
    if (numero) {
      // Only a document still pending is changed; one authorised or annulled
      // by another session meanwhile stops the save.
      if (!core::Transition(conn, kCashDocuments, key, 'P', 'P', set)) Refuse(m, "status trs no valido");
      proceso = "modificando";
    } else {
      // The columns a later save must not change stand here, outside the shared list: the key, the
      // first status and the created stamps.
      std::string cols =
          "cia_codigo, loc_codigo, tdo_codigo, dec_codigo, dec_estado, usr_codigo_add, fecha_add, hora_add";
      std::string vals =
          ":cia_codigo, :loc_codigo, :tdo_codigo, :dec_codigo, 'P', :usr_add, :fecha_add, :hora_add";
      Query ins(&conn);
      // Each entry extends both texts alike: caj_codigo adds ", caj_codigo" to the columns and ",
      // :caj_codigo" to the values, so the two stay in step.
      for (const auto& [col, val] : set) {
        cols += ", " + col;
        vals += ", :" + col;
      }
      ins.SQL.SetText("insert into desembolsos_caja (" + cols + ") values (" + vals + ")");
      core::Bind(ins, key, "dec_codigo");
      ins.ParamByName("usr_add").SetAsString(m.gs_usuario);
      ins.ParamByName("fecha_add").SetAsDateTime(hoy.DatePart());
      ins.ParamByName("hora_add").SetAsString(hora);
      for (const auto& [col, val] : set) ins.ParamByName(col) = val;
      ins.ExecSQL();
      proceso = "insertando";
    }
    // Types with a fiscal receipt code keep no register line.
    if (!fiscal)
      core::WriteCashLine(conn, core::CashLine{.doc = key,
                                               .caj = Trim(d.caj),
                                               .usr = m.gs_usuario,
                                               .fecha = db::Value(d.fecha.DatePart()),
                                               .hora = hora,
                                               .monto = r.total,
                                               .mon = m.gs_mon_codigo,
                                               .fpa = d.fpa,
                                               .turno = box->turno,
                                               .beneficiario = d.beneficiario});
  } else {
    // An authorised document: its lines only, while its header is still
    // authorised and no line has gone to the journal.
    if (!numero || !core::Transition(conn, kCashDocuments, key, 'A', 'A')) Refuse(m, "status trs no valido");
    Query g(&conn);
    g.SQL.SetText(std::string("select 1 from desembolsos_caja_dcontable") + kDocKey +
                  " and dec_estado = 'G'");
    core::Bind(g, key, "dec_codigo");
    g.Open();
    if (!g.IsEmpty()) Refuse(m, "status trs no valido");
  }

  // Lines by their position in the grid: item n is row n, the surplus items
  // of an earlier save (or lines another program left under a new number)
  // go.
  Query upd(&conn), ins(&conn);
  upd.SQL.SetText(std::string(R"sql(update desembolsos_caja_dcontable
   set caj_codigo = :caj_codigo, cat_codigo = :cat_codigo, cco_codigo = '', dec_fecha = :dec_fecha,
       dec_debito = :dec_debito, dec_credito = :dec_credito, dec_entrada_generada = 'N', dec_estado = 'P')sql") +
                  kDocKey + " and dcd_item = :dcd_item");
  ins.SQL.SetText(
      R"sql(insert into desembolsos_caja_dcontable (cia_codigo, loc_codigo, tdo_codigo, dec_codigo,
  dcd_item, caj_codigo, cat_codigo, cco_codigo, dec_fecha, dec_debito, dec_credito, dec_entrada_generada, dec_estado)
values (:cia_codigo, :loc_codigo, :tdo_codigo, :dec_codigo, :dcd_item, :caj_codigo, :cat_codigo, '', :dec_fecha,
  :dec_debito, :dec_credito, 'N', 'P'))sql");
  // Ends as the position of the last row stored. With accounts in rows 1 and 2 and the empty row
  // third, it ends at 2 and the delete below removes items from 3 up.
  int item = 0;
  for (size_t i = 0; i < r.lines.size(); ++i) {
    const AccountLine& l = r.lines[i];
    if (IsBlank(l.cuenta)) continue;
    item = static_cast<int>(i) + 1;
    // Both statements get the same values because it is not known yet which one will be needed.
    for (Query* w : {&upd, &ins}) {
      core::Bind(*w, key, "dec_codigo");
      w->ParamByName("dcd_item").SetAsInteger(item);
      w->ParamByName("caj_codigo").SetAsString(Trim(d.caj));
      w->ParamByName("cat_codigo").SetAsString(Trim(l.cuenta));
      w->ParamByName("dec_fecha").SetAsDateTime(d.fecha.DatePart());
      w->ParamByName("dec_debito").SetAsFloat(Cents(l.debito));
      w->ParamByName("dec_credito").SetAsFloat(Cents(l.credito));
    }
    // Update first, insert only when no row was hit, so the same loop serves a new document and
    // one whose number of lines has grown.
    if (upd.ExecSQL() == 0) ins.ExecSQL();
  }
  // A valid distribution has at least the box's own line, so item is 1 or more here and the delete
  // cannot empty the document.
  Query del(&conn);
  del.SQL.SetText(std::string("delete from desembolsos_caja_dcontable") + kDocKey + " and dcd_item > :item");
  core::Bind(del, key, "dec_codigo");
  del.ParamByName("item").SetAsInteger(item);
  del.ExecSQL();

  m.proceso_ejecutado(proceso, d.tdo, std::to_string(key.numero), "CAJA: " + Trim(d.caj), false,
                      m.gs_loc_codigo, cia);
  // Set last, once every statement has gone through; on a failure the caller puts the draft's
  // number back.
  r.numero = std::to_string(key.numero);
}

}  // namespace

// A blank box counts as 0, while a text that cannot be read as an amount gives no value and is not
// turned into 0.
std::optional<double> TypedAmount(const std::string& text) {
  if (IsBlank(text)) return 0.0;
  return util::ParseAmount(text);
}

std::optional<std::string> HeaderAmountRefusal(core::TUniMainModule& m, const std::string& field,
                                               const ui::Edit& box) {
  // Two different refusals: a text that is no number is echoed back to the user, while a number
  // outside the column's range gets the rule's own reason.
  const auto v = box.TypedAmount();
  if (!v)
    return m.mensajesistema("valor no valido") + " para " + field + ": " + ui::TypedEcho(Trim(box.Text()));
  if (auto why = util::NotNegative(util::kAmountColumn).Refusal(*v)) return *why + " para " + field;
  return std::nullopt;
}

// The transaction is declared inside the try, so it has already ended without a commit when a
// handler runs. Each handler sets a message and falls through to the common reset at the end; only
// the path after the commit returns early. A failure to commit is handled like any other, since
// saved becomes true only after it.
CashSaveResult SaveCashDocument(core::TUniMainModule& m, const CashDraft& d) {
  CashSaveResult r;
  bool drawn = false;
  try {
    db::Transaction tx(m.dbConnection);
    Write(m, d, r, drawn);
    tx.Commit();
    r.saved = true;
    r.error = false;
    r.message = m.mensajesistema("trs grabada");
    return r;
  } catch (const Refused& no) {
    r.message = no.why.text;
    r.error = no.why.error;
  } catch (const ui::ERefusal& no) {
    r.message = no.text;
  } catch (const std::exception& e) {
    // One box that says why: a text too long names its field and limit.
    r.message = m.mensajesistema("proceso cancelado:") + " " + ui::FailureText(e);
  }
  // Nothing was written: a new document keeps no number of this attempt.
  r.saved = false;
  // An existing document keeps its number and a new one gets blank. A drawn receipt is withdrawn,
  // while a typed one is returned as the user wrote it and not in its normalised form. The other
  // values in r may be partly filled and count only when saved is true.
  r.numero = d.numero ? std::to_string(*d.numero) : "";
  r.ncf = drawn ? "" : d.ncf;
  return r;
}

// Reads the header first and the lines after it. A missing document comes back with only a
// message, without even the empty grid row.
LoadedCash LoadCashDocument(core::TUniMainModule& m, const std::string& loc, const std::string& tdo,
                            int64_t numero) {
  LoadedCash out;
  db::Connection& conn = m.dbConnection;
  const core::DocKey key{m.gs_cia_codigo, loc, tdo, numero};
  Query q(&conn);
  q.SQL.SetText(
      std::string(R"sql(select dec_estado, caj_codigo, dec_beneficiario, dec_rnc, dec_ncf, ccg_codigo,
       cdc_codigo, dec_concepto, dec_fecha, dec_subtotal, dec_itbis, dec_otros_impuestos, dec_monto
  from desembolsos_caja)sql") +
      kDocKey);
  core::Bind(q, key, "dec_codigo");
  q.Open();
  if (q.IsEmpty()) {
    out.message = m.mensajesistema("trs no encontrada");
    return out;
  }
  // Codes are trimmed so that they compare with typed ones; the beneficiary and the concept text
  // are kept as stored.
  out.estado = Trim(q.FieldByName("dec_estado").AsString());
  out.caj = Trim(q.FieldByName("caj_codigo").AsString());
  out.beneficiario = q.FieldByName("dec_beneficiario").AsString();
  out.rnc = Trim(q.FieldByName("dec_rnc").AsString());
  out.ncf = Trim(q.FieldByName("dec_ncf").AsString());
  out.ccg = Trim(q.FieldByName("ccg_codigo").AsString());
  out.cdc = Trim(q.FieldByName("cdc_codigo").AsString());
  out.concepto = q.FieldByName("dec_concepto").AsString();
  // A null date leaves the field at its initial value.
  if (!q.FieldByName("dec_fecha").IsNull()) out.fecha = q.FieldByName("dec_fecha").AsDateTime();
  out.subtotal = q.FieldByName("dec_subtotal").AsFloat();
  out.itbis = q.FieldByName("dec_itbis").AsFloat();
  out.otrosImpuestos = q.FieldByName("dec_otros_impuestos").AsFloat();
  out.monto = q.FieldByName("dec_monto").AsFloat();
  q.Close();
  // The left join keeps a line whose account is no longer in the catalogue, so the totals on
  // screen still include it.
  q.SQL.SetText(R"sql(select d.cat_codigo, cat.cat_descripcion, d.dec_debito, d.dec_credito, d.dec_estado
  from desembolsos_caja_dcontable d
  left join catalogo_cuentas cat on cat.cia_codigo = d.cia_codigo and cat.cat_codigo = d.cat_codigo
 where d.cia_codigo = :cia_codigo and d.loc_codigo = :loc_codigo and d.tdo_codigo = :tdo_codigo
   and d.dec_codigo = :dec_codigo
 order by d.dcd_item)sql");
  core::Bind(q, key, "dec_codigo");
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) {
    // Taken from the first line in item order; the later ones do not change it.
    if (out.lines.empty()) out.lineasGeneradas = Trim(q.Fields(4).AsString()) == "G";
    out.lines.push_back(
        {Trim(q.Fields(0).AsString()), q.Fields(1).AsString(), q.Fields(2).AsFloat(), q.Fields(3).AsFloat()});
  }
  // The grid ends in an empty row even when the document has no lines; the save skips it because
  // its account is blank.
  out.lines.push_back(AccountLine{});
  return out;
}

// The taxpayer register is asked first, and its row is read at once from the query that the lookup
// leaves filled. Otherwise the beneficiary of the latest changed document with that number is
// used, among the companies the user belongs to; the key columns in the ordering settle documents
// changed on the same day.
std::string BeneficiaryOfTaxpayer(core::TUniMainModule& m, const std::string& rnc) {
  if (IsBlank(rnc)) return "";
  if (m.GetRNCDGII(rnc)) return m.qryrncdgii.FieldByName("descripcion").AsString();
  Query q(&m.dbConnection);
  q.SQL.SetText(R"sql(select dec_beneficiario from desembolsos_caja
 where dec_rnc = :rnc
   and cia_codigo in (select cia_codigo from usuario_compania where usr_codigo = :usr)
 order by fecha_mod desc, cia_codigo, loc_codigo, tdo_codigo, dec_codigo)sql");
  q.ParamByName("rnc").SetAsString(Trim(rnc));
  q.ParamByName("usr").SetAsString(m.gs_usuario);
  q.Open();
  return q.IsEmpty() ? "" : q.Fields(0).AsString();
}

// The search covers every location of the company and has no condition on status, so an annulled
// document still holds its receipt. Location, type and number together leave out the document
// being saved. The answer is type and number of the first match, such as "GC-15" for number 15 of
// type GC, and blank when the receipt is free.
std::string FiscalReceiptTaken(db::Connection& conn, const std::string& cia, const std::string& rnc,
                               const std::string& ncf, const std::string& loc, const std::string& tdo,
                               int64_t numero) {
  Query q(&conn);
  q.SQL.SetText(R"sql(select tdo_codigo, dec_codigo from desembolsos_caja
 where cia_codigo = :cia and dec_rnc = :rnc and dec_ncf = :ncf
   and not (loc_codigo = :loc and tdo_codigo = :tdo and dec_codigo = :numero)
 order by loc_codigo, tdo_codigo, dec_codigo)sql");
  q.ParamByName("cia").SetAsString(cia);
  q.ParamByName("rnc").SetAsString(Trim(rnc));
  q.ParamByName("ncf").SetAsString(Trim(ncf));
  q.ParamByName("loc").SetAsString(loc);
  q.ParamByName("tdo").SetAsString(tdo);
  q.ParamByName("numero").SetAsInteger(numero);
  q.Open();
  if (q.IsEmpty()) return "";
  return Trim(q.Fields(0).AsString()) + "-" + Trim(q.Fields(1).AsString());
}

}  // namespace balemo::receivables
