/*
 * Loads a purchase so it can be returned, prices the lines, and saves, reloads and prints the
 * returns. SaveReturn drives a save: it reads the document types, runs Checks, which also loads
 * the purchase, turns the draft into a DocumentDraft and passes it to OwnTablesStore::Save. The
 * overrides then work from types_, compra_, ncf_ and draft_, so they rely on SaveReturn having
 * filled these first. Loading goes through OpenLines and ReadStoredLine for purchases and returns
 * alike, which keeps stored amounts intact. The quantities bought are checked last, in Completed,
 * once the supplier's row is locked.
 */
#include "purchasing/purchasereturns.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "core/ncfform.h"
#include "core/uunimainmodule.h"
#include "inventory/documents/documentsave.h"
#include "inventory/posting/postingengine.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/session.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"
#include "purchasing/purchaseprint.h"
#include "purchasing/purchasesplit.h"
#include "purchasing/supplierinvoice.h"

namespace balemo::purchasing {

using inventory::ColumnValues;
using inventory::DocumentDraft;
using inventory::DocumentLine;
using inventory::SaveResult;
using util::IsBlank;
using util::Trim;

namespace {

// Numbers typed into the number boxes: digits only, at most nine of them.
std::optional<int64_t> Digits(const std::string& typed) {
  // The limit of nine digits keeps the value under 1,000,000,000, so stoll cannot overflow. " 007
  // " gives 7, while "0", "-5" and "12a" give nothing.
  const std::string t = Trim(typed);
  if (t.empty() || t.size() > 9 ||
      !std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c); }))
    return std::nullopt;
  const int64_t n = std::stoll(t);
  if (n <= 0) return std::nullopt;
  return n;
}

// A column the query does not have reads as blank, so a comparison with "S" comes out false
// instead of failing on a missing field.
std::string Flag(db::Query& q, const char* column) {
  return q.FindField(column) ? Trim(q.FieldByName(column).AsString()) : "";
}

// A missing column and a null date give the same result: no date.
std::optional<DateTime> DateOf(db::Query& q, const char* column) {
  if (!q.FindField(column) || q.FieldByName(column).IsNull()) return std::nullopt;
  return q.FieldByName(column).AsDateTime();
}

// Header columns the purchase view and the return view share.
ReturnHeader ReadSharedHeader(db::Query& q) {
  // Leaves compra, ordFecha, the NCF fields and pricing.fiscal unset, because the two loaders take
  // them from different places.
  ReturnHeader h;
  h.referencia = Trim(q.FieldByName("tri_referencia").AsString());
  h.supCodigo = Trim(q.FieldByName("sup_codigo").AsString());
  h.supNombre = q.FieldByName("sup_nombre").AsString();
  h.cpaCodigo = Trim(q.FieldByName("cpa_codigo").AsString());
  h.cpaDescripcion = q.FieldByName("cpa_descripcion").AsString();
  h.almCodigo = Trim(q.FieldByName("alm_codigo").AsString());
  h.almDescripcion = q.FieldByName("alm_descripcion").AsString();
  h.monCodigo = Trim(q.FieldByName("mon_codigo").AsString());
  // A null rate counts as 1, which leaves amounts unchanged when multiplied by it; a stored zero
  // is kept as zero.
  h.monTasa = q.FieldByName("mon_tasa").IsNull() ? 1 : q.FieldByName("mon_tasa").AsFloat();
  h.pricing.supItbis = Flag(q, "sup_ind_itbis") == "S";
  h.pricing.supTItbis = Flag(q, "sup_transparentar_itbis") == "S";
  h.bruto = q.FieldByName("tri_costo_bruto").AsFloat();
  h.itbis = q.FieldByName("tri_total_itbis").AsFloat();
  h.neto = q.FieldByName("tri_costo_neto").AsFloat();
  return h;
}

// One stored line (of the purchase or of a return) at its stored quantity.
ReturnLine ReadStoredLine(db::Query& q, const ReturnPricing& p) {
  ReturnLine l;
  l.artCodigo = Trim(q.FieldByName("art_codigo").AsString());
  l.descripcion =
      q.FieldByName("art_descripcion").AsString() + " " + q.FieldByName("art_referencia").AsString();
  l.unmCodigo = Trim(q.FieldByName("unm_codigo").AsString());
  l.costoDigitado = q.FieldByName("dti_costo_bruto").AsFloat();
  l.descuento = q.FieldByName("dti_descuento").AsFloat();
  l.cantidad = q.FieldByName("dti_cantidad").AsFloat();
  l.montos.itbis = q.FieldByName("dti_monto_itbis").AsFloat();
  l.montos.total = q.FieldByName("dti_costo_neto").AsFloat();
  // The article's rate is optional in the row. Without the column it is 0, and StoredLineRate then
  // derives the rate from the stored amounts if the line has tax.
  const double articleRate =
      q.FindField("art_porciento_itbis") ? q.FieldByName("art_porciento_itbis").AsFloat() : 0;
  // Needs the stored tax and total already in l.montos, and must run before Reprice, which
  // replaces l.montos as a whole.
  l.porciento = StoredLineRate(articleRate, l, l.montos.itbis, p);
  l.gravado = l.montos.itbis > 0;
  // Until its quantity changes a line keeps the amounts stored, so a whole
  // purchase returned is worth exactly what it cost.
  const double itbis = l.montos.itbis, total = l.montos.total;
  // Supplies the amounts not read from the row: unit cost, gross cost and discount. The stored tax
  // and total are then put back, and the subtotal follows from them: 118 less 18 gives 100.
  Reprice(l, l.cantidad, p);
  l.montos.itbis = itbis;
  l.montos.total = total;
  l.montos.subtotal = total - itbis;
  return l;
}

// Brings both sides of the pending balance comparison in Checks to whole cents, so a
// floating-point residue such as 100.0000001 against 100 does not refuse a return of the full
// balance.
double ReturnCents(double v) { return std::round(v * 100.0) / 100.0; }

// Opens the lines of the document the typed number names at the session's
// company and location, and returns its number; nothing, with `message`
// saying why, for a number that is not digits (the `invalid` message) or a
// document without lines.
std::optional<int64_t> OpenLines(core::TUniMainModule& m, db::Query& q, const char* sql,
                                 const std::string& tdo, const std::string& typed, const char* invalid,
                                 std::string& message) {
  // On success q is left open on its first row: the callers read the header from that row and then
  // walk the same cursor for the lines. An empty result is reported as a document not found, so a
  // header alone does not count as one.
  const auto numero = Digits(typed);
  if (!numero) {
    message = m.mensajesistema(invalid);
    return std::nullopt;
  }
  // Each statement passed in must use exactly the four parameter names bound below. The company
  // and location come from the session, so a number from another location is not found.
  q.SQL.SetText(sql);
  q.ParamByName("cia_codigo").SetAsString(m.gs_cia_codigo);
  q.ParamByName("loc_codigo").SetAsString(m.gs_loc_codigo);
  q.ParamByName("tdo_codigo").SetAsString(tdo);
  q.ParamByName("tri_codigo").SetAsInteger(*numero);
  q.Open();
  if (q.IsEmpty()) {
    message = m.mensajesistema("transaccion no encontrada");
    return std::nullopt;
  }
  return numero;
}

}  // namespace

// Without a parameters row the result keeps its defaults, and Checks then refuses on a blank
// devolucion. The left join keeps both type codes even when the return type has no row of its own;
// its flags then read as false.
ReturnTypes ReadReturnTypes(core::TUniMainModule& m) {
  ReturnTypes t;
  db::Query q(&m.dbConnection);
  q.SQL.SetText(R"sql(
select par.tdo_devolucion_compra, par.tdo_compra, tdo.tdo_requiere_revision, tdo.tdo_autorizar_imprimir,
       tdo.tdo_ediario_banco, tdo.tdo_afecta_cxp
  from parametros_inv par
  left join tipos_documentos tdo on tdo.cia_codigo = par.cia_codigo and tdo.tdo_codigo = par.tdo_devolucion_compra
 where par.cia_codigo = :cia)sql");
  q.ParamByName("cia").SetAsString(m.gs_cia_codigo);
  q.Open();
  if (q.IsEmpty()) return t;
  t.devolucion = Flag(q, "tdo_devolucion_compra");
  t.compra = Flag(q, "tdo_compra");
  t.revisar = Flag(q, "tdo_requiere_revision") == "S";
  t.autorizarImprimir = Flag(q, "tdo_autorizar_imprimir") == "S";
  t.ediario = Flag(q, "tdo_ediario_banco") == "E";
  t.cxp = Flag(q, "tdo_afecta_cxp") == "S";
  return t;
}

// Recomputes the whole of montos from the typed cost, rate and discount held in the line, so it
// discards stored amounts. A caller that wants those kept must save them first, as ReadStoredLine
// does.
void Reprice(ReturnLine& l, double cantidad, const ReturnPricing& p) {
  l.cantidad = cantidad;
  l.montos = ComputePurchaseLine({.costo = l.costoDigitado,
                                  .porciento = l.porciento,
                                  .cantidad = cantidad,
                                  .descuento = l.descuento,
                                  .localidadFiscal = p.fiscal,
                                  .suplidorItbis = p.supItbis,
                                  .preciosIncluyenItbis = p.supTItbis});
}

// Finds the rate a stored line was really taxed at, since the article's rate may differ from it.
// With a base of 100, a stored tax of 16 and an article rate of 18, the probe yields 18, which
// does not match, so the result is 16 / (116 - 16) * 100 = 16. If the stored tax had been 18, the
// article's rate would be returned as it stands.
double StoredLineRate(double articleRate, const ReturnLine& stored, double storedItbis,
                      const ReturnPricing& p) {
  // A line stored without tax stays untaxed when its quantity changes, whatever the article's rate
  // is.
  if (storedItbis == 0) return 0;
  ReturnLine probe = stored;
  probe.porciento = articleRate;
  Reprice(probe, stored.cantidad, p);
  // Both taxes are amounts in cents, so a gap under half a cent means they are equal. Returning
  // the article's rate avoids the rounding error of dividing two rounded amounts.
  if (std::fabs(probe.montos.itbis - storedItbis) < 0.005) return articleRate;
  const double base = stored.montos.total - storedItbis;
  return base > 0 ? storedItbis / base * 100.0 : 0;
}

// When the number is bad or has no lines, found keeps its default and message holds the reason. A
// purchase that is not posted is still loaded; it is Checks that refuses it.
PurchaseForReturn LoadPurchaseForReturn(core::TUniMainModule& m, const ReturnTypes& types,
                                        const std::string& numero) {
  PurchaseForReturn out;
  db::Query q(&m.dbConnection);
  const auto n = OpenLines(m, q, R"sql(
select vw.*,
       (select tri.alm_codigo from transacciones_inv tri
         where tri.cia_codigo = vw.cia_codigo and tri.loc_codigo = vw.loc_codigo
           and tri.tdo_codigo = vw.tdo_codigo and tri.tri_codigo = vw.tri_codigo) alm_compra
  from vwtransacciones_inv_detalle vw
 where vw.cia_codigo = :cia_codigo
   and vw.loc_codigo = :loc_codigo
   and vw.tdo_codigo = :tdo_codigo
   and vw.tri_codigo = :tri_codigo
 order by vw.dti_item)sql",
                           types.compra, numero, "numero de compra no valido", out.message);
  if (!n) return out;
  out.found = true;
  out.posted = Flag(q, "tri_estado") == "A";
  ReturnHeader& h = out.header;
  // Replaces the whole header, so the fields set below must come after it.
  h = ReadSharedHeader(q);
  // The line view's warehouse is the line's; the return takes the purchase's.
  h.almCodigo = Trim(q.FieldByName("alm_compra").AsString());
  h.compra = std::to_string(*n);
  h.ordFecha = DateOf(q, "tri_fecha");
  h.ncfAfectado = Trim(q.FieldByName("tri_ncf").AsString());
  // Must be set before the lines are read: StoredLineRate and Reprice work out tax according to
  // this flag, and with it unset the probe would find none.
  h.pricing.fiscal = m.gb_ind_ncf;
  for (; !q.Eof(); q.Next()) out.lines.push_back(ReadStoredLine(q, h.pricing));
  return out;
}

namespace {

// Adds the article's rate, which ReadStoredLine looks for by name. The left join keeps a return
// line whose article is no longer found, and the parameter names are those OpenLines binds.
const char* const kReturnLines = R"sql(
select vw.*, art.art_porciento_itbis
  from viewdevolucion_compra_detalle vw
  left join articulos art
         on art.cia_codigo = vw.cia_codigo and art.tpi_codigo = vw.tpi_codigo and art.art_codigo = vw.art_codigo
 where vw.cia_codigo = :cia_codigo
   and vw.loc_codigo = :loc_codigo
   and vw.tdo_codigo = :tdo_codigo
   and vw.tri_codigo = :tri_codigo
 order by vw.dti_item)sql";

}  // namespace

// Follows the same path as LoadPurchaseForReturn, but looks up the return's own type and takes the
// purchase's number, date and NCF from the columns saved with the return.
LoadedReturn LoadReturn(core::TUniMainModule& m, const ReturnTypes& types, const std::string& numero) {
  LoadedReturn out;
  db::Query q(&m.dbConnection);
  const auto n =
      OpenLines(m, q, kReturnLines, types.devolucion, numero, "numero de transaccion no valido", out.message);
  if (!n) return out;
  out.found = true;
  out.numero = *n;
  out.estado = Flag(q, "tri_estado");
  out.fecha = DateOf(q, "tri_fecha");
  out.concepto = q.FieldByName("tri_concepto").AsString();
  ReturnHeader& h = out.header;
  h = ReadSharedHeader(q);
  // Zero or less means the return names no purchase, which is passed on as a blank number.
  const int64_t compra = q.FieldByName("ord_codigo").AsInteger();
  h.compra = compra > 0 ? std::to_string(compra) : "";
  h.ordFecha = DateOf(q, "ord_fecha");
  h.ncfAfectado = Trim(q.FieldByName("tri_ncf_afectado").AsString());
  h.ncf = Trim(q.FieldByName("tri_ncf").AsString());
  h.pricing.fiscal = m.gb_ind_ncf;
  for (; !q.Eof(); q.Next()) out.lines.push_back(ReadStoredLine(q, h.pricing));
  return out;
}

// ---- The store ----

PurchaseReturnStore::PurchaseReturnStore(core::TUniMainModule& m)
    : OwnTablesStore(m, {.header = "devolucion_compra",
                         .lines = "devolucion_compra_detalle",
                         .view = "viewdevolucion_compra_detalle",
                         .type = "tdo_codigo",
                         .number = "tri_codigo",
                         .item = "dti_item",
                         .status = "tri_estado",
                         .lineStatus = "dti_estado",
                         .version = ""}) {}

// Returns the refusal text, or an empty string when the return may be saved. It also leaves ncf_
// and compra_ filled for the overrides that run later. Conditions on the draft's own text come
// before the purchase is loaded, and the balance and stock lookups come last. SaveReturn relies on
// the digit test on d.numero when it dereferences Digits(d.numero).
std::string PurchaseReturnStore::Checks(const ReturnDraft& d) {
  if (IsBlank(types_.devolucion)) return m_.mensajesistema("tipo de valido");
  if (IsBlank(d.compra)) return m_.mensajesistema("compra no valida");
  if (!Digits(d.compra)) return m_.mensajesistema("numero de compra no valido");
  if (!IsBlank(d.numero) && !Digits(d.numero)) return m_.mensajesistema("numero de transaccion no valido");
  try {
    // The normaliser reports a bad NCF by throwing; catching it here makes that refusal come back
    // as text like the others.
    ncf_ = core::NormalisedNcf(d.ncf);
  } catch (const ui::ERefusal& r) {
    return r.text;
  }
  compra_ = LoadPurchaseForReturn(m_, types_, d.compra);
  if (!compra_.found) return m_.mensajesistema("compra no valida");
  if (!compra_.posted) return m_.mensajesistema("status no valido");
  const ReturnHeader& h = compra_.header;
  if (IsBlank(h.almCodigo)) return m_.mensajesistema("almacen no valido");
  if (IsBlank(h.supCodigo)) return m_.mensajesistema("suplidor no valido");
  if (IsBlank(h.cpaCodigo)) return m_.mensajesistema("condicion no valida");
  if (IsBlank(h.referencia)) return m_.mensajesistema("factura no valida");
  // all_of is true for an empty range, so a draft with no lines gets the same message as one whose
  // lines are all blank.
  if (std::all_of(d.lines.begin(), d.lines.end(), [](const ReturnLine& l) { return IsBlank(l.artCodigo); }))
    return m_.mensajesistema(inventory::kNoLinesMessage);
  // Applies to lines with a blank article too: one at quantity zero stops the save, even though
  // the stock check below skips it.
  for (const auto& l : d.lines)
    if (l.cantidad <= 0) return m_.mensajesistema("cantidad no valida") + ": " + l.artCodigo;
  const OrderTotals t = TotalsOf(d.lines);
  // The limit holds just for a return type that affects payables: its net may equal what is still
  // pending on the purchase, but not exceed it.
  if (types_.cxp) {
    const double pendiente = m_.getBalanceCXP(h.supCodigo, m_.gs_loc_codigo, types_.compra, h.compra, "");
    if (ReturnCents(t.neto) > ReturnCents(pendiente))
      return m_.mensajesistema("monto mayor que el pendiente");
  }
  // An article on several lines leaves the warehouse once, for their sum.
  std::vector<std::string> orden;
  // Keyed by the upper-case code, while orden keeps the first spelling and the order of entry.
  // Lines for "ab1" with 3 and "AB1" with 2 become a single stock check for 5, where two separate
  // checks could each pass with just 4 in stock.
  std::map<std::string, double> porArticulo;
  for (const auto& l : d.lines) {
    if (IsBlank(l.artCodigo)) continue;
    const std::string key = util::Upper(l.artCodigo);
    if (!porArticulo.count(key)) orden.push_back(l.artCodigo);
    porArticulo[key] += l.cantidad;
  }
  std::string cortos;
  // Goes through every article before refusing, so one message names all those that are short.
  for (const auto& art : orden)
    if (!m_.hayExistencia(h.almCodigo, art, porArticulo[util::Upper(art)])) cortos += ", " + art;
  if (!cortos.empty()) return m_.mensajesistema("no hay existencia") + ": " + cortos;
  return {};
}

// The types are read anew for each save and must come before Checks, which depends on them. A
// refusal returns before OwnTablesStore::Save is reached, so nothing of the return has been
// written by then.
SaveResult PurchaseReturnStore::SaveReturn(const ReturnDraft& d) {
  types_ = ReadReturnTypes(m_);
  SaveResult r;
  r.message = Checks(d);
  if (!r.message.empty()) return r;
  // Lends the caller's draft to HeaderValues, which needs its concept and its priced lines. The
  // pointer does not own the draft and is cleared once Save returns.
  draft_ = &d;
  DocumentDraft doc;
  doc.tdoCodigo = types_.devolucion;
  // A typed number is rewritten without leading zeros, "007" becoming "7"; a blank one stays
  // blank.
  doc.numero = IsBlank(d.numero) ? "" : std::to_string(*Digits(d.numero));
  doc.fecha = d.fecha.DatePart();
  doc.almCodigo = compra_.header.almCodigo;
  // With no currency in the draft, the session's currency is used at a rate of 1 and d.monTasa is
  // ignored, so a rate cannot be paired with the wrong currency.
  doc.monCodigo = IsBlank(d.monCodigo) ? m_.gs_mon_codigo : Trim(d.monCodigo);
  doc.monTasa = IsBlank(d.monCodigo) ? 1.0 : d.monTasa;
  for (const auto& l : d.lines) {
    DocumentLine dl;
    dl.artCodigo = l.artCodigo;
    dl.descripcion = IsBlank(l.descripcion) ? l.artCodigo : l.descripcion;
    dl.unmCodigo = l.unmCodigo;
    dl.cantidad = l.cantidad;
    dl.costo = l.montos.costoUnitario;
    // DocumentLine has one cost, so the remaining amounts travel under their column names and
    // LineValues writes them as they are, without pricing the line again.
    dl.extra = {{"dti_costo_bruto", l.costoDigitado},
                {"dti_costo_unitario", l.montos.costoUnitario},
                {"dti_costo_total", l.montos.costoTotal},
                {"dti_descuento", l.descuento},
                {"dti_monto_descuento", l.montos.montoDescuento},
                {"dti_monto_itbis", l.montos.itbis},
                {"dti_costo_neto", l.montos.total}};
    doc.lines.push_back(std::move(dl));
  }
  r = OwnTablesStore::Save(doc);
  draft_ = nullptr;
  return r;
}

// A return is saved only from its purchase (SaveReturn), never from a bare draft.
SaveResult PurchaseReturnStore::Save(const DocumentDraft&) {
  SaveResult r;
  r.message = m_.mensajesistema("compra no valida");
  return r;
}

// Every check ran before the transaction (SaveReturn); only the quantities
// bought are checked again inside it.
std::string PurchaseReturnStore::Refusal(const DocumentDraft&) { return {}; }

// Approval copies the return into the inventory ledger under its own type
// and number, so the number must be free there as well as among the returns.
int64_t PurchaseReturnStore::NextNumber(const DocumentDraft& d, const std::string& loc) {
  db::Query taken(&m_.dbConnection);
  taken.SQL.SetText(R"sql(
select 1 from devolucion_compra
 where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and tri_codigo = :tri)sql");
  // Draws from the sequence until the number is free among the returns. If 41 is already taken
  // there, the next draw is tried. The loop ends only because successive draws give different
  // numbers.
  for (;;) {
    const int64_t n =
        m_.GetSecuenciaLocalidad(loc, d.tdoCodigo, true, "transacciones_inv", "tri_codigo", m_.gs_cia_codigo);
    // From the second pass on, the query is still open from the last test and must be closed
    // before new parameters are bound.
    taken.Close();
    taken.ParamByName("cia").SetAsString(m_.gs_cia_codigo);
    taken.ParamByName("loc").SetAsString(loc);
    taken.ParamByName("tdo").SetAsString(d.tdoCodigo);
    taken.ParamByName("tri").SetAsInteger(n);
    taken.Open();
    if (taken.IsEmpty()) return n;
  }
}

// Supplier, warehouse, payment terms, reference and affected NCF come from the purchase that
// Checks loaded, not from the draft, so a changed form cannot attach a return to another supplier.
// The totals are summed again from the draft's lines, and the NCF is the normalised one.
void PurchaseReturnStore::HeaderValues(const DocumentDraft& d, ColumnValues& always, ColumnValues& onInsert) {
  const ReturnHeader& h = compra_.header;
  const OrderTotals t = TotalsOf(draft_->lines);
  always = {{"tri_fecha", d.fecha},
            {"tri_referencia", h.referencia},
            {"tri_concepto", draft_->concepto},
            {"alm_codigo", h.almCodigo},
            {"sup_codigo", h.supCodigo},
            {"cpa_codigo", h.cpaCodigo},
            {"tdo_codigo_orden", types_.compra},
            {"ord_codigo", static_cast<int64_t>(std::stoll(h.compra))},
            {"ord_fecha", h.ordFecha ? db::Value(*h.ordFecha) : db::Value()},
            {"tri_ncf_afectado", h.ncfAfectado},
            {"tri_ncf", ncf_},
            {"tri_costo_bruto", t.bruto},
            {"tri_total_descuento", t.descuento},
            {"tri_total_itbis", t.itbis},
            {"tri_costo_neto", t.neto},
            {"mon_codigo", d.monCodigo},
            {"mon_tasa", d.monTasa},
            {"tri_ind_autorizada", "S"}};
  // Kept apart from the values above so that saving an existing return again does not reset them.
  // A type that needs no review starts out as already reviewed.
  onInsert = {{"tri_entrada_generada", "N"}, {"tri_ind_revisada", types_.revisar ? "N" : "S"}};
}

// Every line gets the document's date and warehouse. The extra columns are appended after the
// fixed ones, so extra must not repeat a name listed here.
void PurchaseReturnStore::LineValues(const DocumentDraft& d, const DocumentLine& l, ColumnValues& always) {
  always = {{"dti_fecha", d.fecha},      {"alm_codigo", d.almCodigo}, {"tpi_codigo", m_.gs_tpi_codigo},
            {"art_codigo", l.artCodigo}, {"unm_codigo", l.unmCodigo}, {"dti_cantidad", l.cantidad}};
  always.insert(always.end(), l.extra.begin(), l.extra.end());
}

void PurchaseReturnStore::ReadHeader(db::Query& row, inventory::LoadedDocument& doc) {
  const ReturnHeader h = ReadSharedHeader(row);
  DocumentDraft& d = doc.draft;
  // A null date leaves the draft's date as it was.
  if (auto f = DateOf(row, "tri_fecha")) d.fecha = *f;
  d.referencia = h.referencia;
  d.concepto = row.FieldByName("tri_concepto").AsString();
  d.almCodigo = h.almCodigo;
  d.monCodigo = h.monCodigo;
  d.monTasa = h.monTasa;
  d.extraHeader = {{"ord_codigo", row.FieldByName("ord_codigo").AsValue()},
                   {"tri_ncf", h.ncf},
                   {"tri_ncf_afectado", Trim(row.FieldByName("tri_ncf_afectado").AsString())},
                   {"cpa_codigo", h.cpaCodigo}};
  doc.almDescripcion = h.almDescripcion;
  doc.supCodigo = h.supCodigo;
  doc.supNombre = h.supNombre;
}

// Takes the amounts exactly as stored, with no repricing, unlike ReadStoredLine. The columns put
// into extra are the same seven that SaveReturn fills, so a line read here carries what LineValues
// appends.
DocumentLine PurchaseReturnStore::ReadLine(db::Query& row) {
  DocumentLine l;
  l.artCodigo = Trim(row.FieldByName("art_codigo").AsString());
  l.descripcion = row.FieldByName("art_descripcion_referencia").AsString();
  l.unmCodigo = Trim(row.FieldByName("unm_codigo").AsString());
  l.cantidad = row.FieldByName("dti_cantidad").AsFloat();
  l.costo = row.FieldByName("dti_costo_unitario").AsFloat();
  for (const char* c : {"dti_costo_bruto", "dti_costo_unitario", "dti_costo_total", "dti_descuento",
                        "dti_monto_descuento", "dti_monto_itbis", "dti_costo_neto"})
    l.extra.emplace_back(c, row.FieldByName(c).AsValue());
  return l;
}

// Runs after the return's rows are written, because the quantity check counts them. The check
// comes before WriteSplit, so a refused return does not get as far as the split.
void PurchaseReturnStore::Completed(const DocumentDraft& d, int64_t numero) {
  CheckQuantitiesBought(d);
  if (types_.ediario)
    WriteSplit(m_.dbConnection, SplitSide::Devolucion,
               {m_.gs_cia_codigo, m_.gs_loc_codigo, types_.devolucion, numero}, d.monTasa);
}

// Returns of one purchase are saved one after the other (the supplier's row
// is held until commit), so two of them cannot both take the last units.
void PurchaseReturnStore::CheckQuantitiesBought(const DocumentDraft& d) {
  const ReturnHeader& h = compra_.header;
  // The lock must be held before the sums are read; otherwise two returns saved at once could each
  // miss the other's quantities.
  LockSupplier(m_.dbConnection, m_.gs_cia_codigo, h.supCodigo);
  db::Query q(&m_.dbConnection);
  // One row per article, with bought and returned quantities side by side; the union supplies zero
  // for the side that does not apply. Returns in state 'R' do not use up any quantity. The article
  // code is upper-cased here because the lookup below uses util::Upper, and the two must agree.
  q.SQL.SetText(R"sql(
select upper(art_codigo) art, sum(comprada) comprada, sum(devuelta) devuelta
  from (select dti.art_codigo, dti.dti_cantidad comprada, 0 devuelta
          from transacciones_inv_detalle dti
         where dti.cia_codigo = :cia and dti.loc_codigo = :loc
           and dti.tdo_codigo = :tdo_compra and dti.tri_codigo = :compra
        union all
        select dev.art_codigo, 0, dev.dti_cantidad
          from devolucion_compra_detalle dev
               inner join devolucion_compra hdr
                       on hdr.cia_codigo = dev.cia_codigo and hdr.loc_codigo = dev.loc_codigo
                      and hdr.tdo_codigo = dev.tdo_codigo and hdr.tri_codigo = dev.tri_codigo
         where hdr.cia_codigo = :cia and hdr.loc_codigo = :loc
           and hdr.tdo_codigo_orden = :tdo_compra and hdr.ord_codigo = :compra
           and hdr.tri_estado <> 'R') x
 group by upper(art_codigo))sql");
  q.ParamByName("cia").SetAsString(m_.gs_cia_codigo);
  q.ParamByName("loc").SetAsString(m_.gs_loc_codigo);
  q.ParamByName("tdo_compra").SetAsString(types_.compra);
  q.ParamByName("compra").SetAsInteger(std::stoll(h.compra));
  q.Open();
  // With 10 bought, 6 returned earlier and 5 in this return, the balance is 10 - 11 = -1 and the
  // article is refused; with 4 it is 0 and passes.
  std::map<std::string, double> libre;  // bought less every return of it, this one included
  for (; !q.Eof(); q.Next())
    libre[q.FieldByName("art").AsString()] =
        q.FieldByName("comprada").AsFloat() - q.FieldByName("devuelta").AsFloat();
  std::string excedidos;
  std::map<std::string, bool> dicho;
  for (const auto& l : d.lines) {
    const std::string key = util::Upper(l.artCodigo);
    // An article already reported is skipped, so one that appears on several lines is named once.
    if (dicho[key]) continue;
    const auto it = libre.find(key);
    // An article that the purchase never had is absent from the map and is refused as well. The
    // small tolerance keeps sums of fractional quantities from failing on floating-point error
    // when the balance is really zero.
    if (it == libre.end() || it->second < -1e-9) {
      excedidos += ", " + l.artCodigo;
      dicho[key] = true;
    }
  }
  // Refuses through ui::Refuse, since this method has no result to carry a message the way Checks
  // does.
  if (!excedidos.empty()) ui::Refuse(m_.mensajesistema("cantidad mayor que la comprada") + ": " + excedidos);
}

// ---- Print ----

const char* const kReturnPrintQuery = R"sql(
select * from viewdevolucion_compra_detalle
 where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo
   and tdo_codigo = :tdo_codigo and tri_codigo = :tri_codigo
 order by cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item)sql";

// Adds two rows below the supplier: the invoice with the return's own NCF and payment terms, and
// then the affected NCF. The field names must be columns of the view read by kReturnPrintQuery,
// whose ordering also keeps one return's lines together for the group on tri_codigo.
void LayoutReturnPrint(report::Report& r, const std::string& moneda, double heightInches, bool logo) {
  LayoutPurchasePrint(r, {.moneda = moneda,
                          .heightInches = heightInches,
                          .logo = logo,
                          .numeroCaption = "No. TRS:",
                          .descripcionField = "art_descripcion_referencia",
                          .documentRows = {{{.caption = "No. Factura:",
                                             .captionWidth = 22,
                                             .value = "tri_referencia",
                                             .width = 40},
                                            {.caption = "NCF", .captionWidth = 8, .value = "tri_ncf", .width = 42},
                                            {.caption = "Condición:", .captionWidth = 19, .value = "cpa_descripcion"}},
                                           {{.caption = "NCF Afectado:",
                                             .captionWidth = 26,
                                             .value = "tri_ncf_afectado",
                                             .width = 60}}}});
}

}  // namespace balemo::purchasing
