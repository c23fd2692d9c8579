/*
 * SavePurchase turns the entry form's draft into an inventory document: it checks the header,
 * computes the totals from the lines, and puts the purchase's own columns beside the document's
 * common ones. DocumentSaver then writes it and calls back twice: once with the number known, for
 * the supplier lock, the informal NCF and the duplicate check, and once for the accounting split.
 * LoadPurchase goes the other way, reading one row per line from a view and deriving the
 * subtotals, which have no column of their own. The columns LineColumns fills are also the ones
 * WriteSplit adds up, so a change to their meaning reaches the accounting.
 */
#include "purchasing/purchasesave.h"

#include "core/keyedrows.h"
#include "core/ncfform.h"
#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/ui/session.h"
#include "platform/util/parse.h"
#include "purchasing/purchasesplit.h"
#include "purchasing/supplierinvoice.h"

namespace balemo::purchasing {

using db::Value;
using util::IsBlank;
using util::Trim;

namespace {

// Purchases are entries without a debit/credit concept; their split is the purchase's own.
const inventory::DocumentRules kRules{
    .entry = true, .counter = inventory::CounterAccount::Concept, .triTipo = "", .conceptRequired = false};

// The unit cost is already net of discount, so dti_costo_total adds the discount back to give the
// gross of the line. With 10 units at 90 after discount and a discount of 100, it stores 10 * 90 +
// 100 = 1000. dti_costo_bruto is different: it keeps the unit cost as typed, which LoadPurchase
// reads back.
inventory::ColumnValues LineColumns(const PurchaseEntryLine& l) {
  const PurchaseLine& a = l.montos;
  return {{"dti_cantidad_bonificada", Value(l.bonificadas)},
          {"dti_costo_bruto", Value(l.costoDigitado)},
          // After discount, before ITBIS, unrounded: posting costs the stock with it.
          {"dti_costo_unitario", Value(a.costoUnitario)},
          {"dti_costo_total", Value(l.cantidad * a.costoUnitario + a.montoDescuento)},
          {"dti_monto_descuento", Value(a.montoDescuento)},
          {"dti_descuento", Value(l.descuento)},
          {"dti_monto_itbis", Value(a.itbis)},
          {"dti_costo_neto", Value(a.total)},
          {"art_markup", Value(l.margen)},
          {"art_precio_actual", Value(l.precioActual)},
          {"art_precio_sugerido", Value(l.precioSugerido)}};
}

// Keeps each column name single in the list by overwriting an entry that is already there. The
// save relies on this when the NCF columns are set a second time after a draw.
void SetColumn(inventory::ColumnValues& columns, const std::string& name, Value v) {
  for (auto& [col, val] : columns)
    if (col == name) {
      val = std::move(v);
      return;
    }
  columns.emplace_back(name, std::move(v));
}

}  // namespace

// The draft is taken by value because the save changes it: the NCF, the currency and the
// document's lines are rewritten here and the caller's copy stays as it was.
PurchaseSaveResult SavePurchase(core::TUniMainModule& m, PurchaseDraft d) {
  inventory::DocumentDraft& doc = d.doc;
  auto refuse = [&](const char* code) { ui::Refuse(m.mensajesistema(code)); };
  if (IsBlank(doc.locCodigo)) refuse("localidad no valida");
  // An informal supplier's first save draws its NCF in place of what the box holds.
  if (!(d.informal && IsBlank(doc.numero))) d.ncf = core::NormalisedNcf(d.ncf);
  if (IsBlank(doc.tdoCodigo)) refuse("tipo no valido");
  if (IsBlank(doc.almCodigo)) refuse("almacen no valido");
  if (IsBlank(d.supCodigo)) refuse("suplidor no valido");
  if (IsBlank(d.cpaCodigo)) refuse("condicion no valida");
  if (IsBlank(doc.referencia)) refuse("factura no valida");
  // A blank currency also resets the rate to 1, whatever the draft held, so the split multiplies
  // by 1.
  if (IsBlank(doc.monCodigo)) {
    doc.monCodigo = m.gs_mon_codigo;
    doc.monTasa = 1;
  }
  const bool isNew = IsBlank(doc.numero);
  // An informal supplier's first save draws its NCF; later saves keep it.
  const bool draws = d.informal && isNew;
  // No NCF is drawn for a document that already has a number, so it must bring the one it was
  // given before.
  if (d.informal && !isNew && IsBlank(d.ncf)) refuse("tipo comprobante no valido");
  // When the NCF is still to be drawn there is nothing to test yet.
  if (!draws)
    CheckNcfRequirement(d.ncf, LocationIsFiscal(m.dbConnection, m.gs_cia_codigo, doc.locCodigo),
                        d.requiereNcf);

  const OrderTotals t = TotalsOf(d.lines);
  const DateTime fecha = doc.fecha.DatePart();
  inventory::ColumnValues& h = doc.extraHeader;
  SetColumn(h, "sup_codigo", Value(Trim(d.supCodigo)));
  SetColumn(h, "cpa_codigo", Value(Trim(d.cpaCodigo)));
  SetColumn(h, "tdo_codigo_orden", Value(Trim(d.ordTdo)));
  // The order's type is stored in any case, but its number only when the text is a whole number;
  // otherwise ord_codigo is not set here.
  if (const auto ord = util::ParseInteger(Trim(d.ordCodigo)); ord && !IsBlank(d.ordCodigo))
    SetColumn(h, "ord_codigo", Value(static_cast<long long>(*ord)));
  // Counted from the document date without its time: 10 March with 30 days falls due on 9 April.
  SetColumn(h, "tri_fecha_vence", Value(fecha.AddDays(d.cpaDias)));
  SetColumn(h, "tri_fecha_recepcion", Value(d.fechaRecepcion.DatePart()));
  SetColumn(h, "tri_cantidad_cuotas", Value(d.cuotas));
  SetColumn(h, "tri_monto_cuota", Value(d.montoCuota));
  SetColumn(h, "tri_costo_bruto", Value(t.subtotal + t.descuento));
  SetColumn(h, "tri_total_descuento", Value(t.descuento));
  SetColumn(h, "tri_total_itbis", Value(t.itbis));
  SetColumn(h, "tri_costo_neto", Value(t.neto));
  SetColumn(h, "tri_markup_adicional", Value(d.margenAdicional));
  // For a first save that draws, these two NCF values are provisional and the numbered step
  // replaces them.
  SetColumn(h, "tri_ncf", Value(d.ncf));
  SetColumn(h, "ncf_codigo", Value(NcfCodigo(d.ncf)));
  // Whatever lines the document arrived with are dropped; the purchase's lines are the only
  // source.
  doc.lines.clear();
  for (const PurchaseEntryLine& l : d.lines)
    doc.lines.push_back(
        {l.artCodigo, l.descripcion, l.unmCodigo, l.cantidad, l.montos.costoUnitario, LineColumns(l)});

  const std::string loc = Trim(doc.locCodigo);
  // A separate copy, so that a drawn NCF can be reported on success while d.ncf still holds what
  // the draft had.
  std::string ncf = d.ncf;
  inventory::SaveSteps steps;
  // Behind the supplier's row lock, two sessions saving one supplier invoice
  // check for it one after the other.
  steps.numbered = [&](inventory::DocumentDraft& own, int64_t numero, bool) {
    // The lock comes before both the draw and the duplicate check, so it covers the NCF just drawn
    // as well as a typed one.
    LockSupplier(m.dbConnection, m.gs_cia_codigo, Trim(d.supCodigo));
    if (draws) {
      ncf = DrawInformalNcf(m, loc, own.tdoCodigo);
      SetColumn(own.extraHeader, "tri_ncf", Value(ncf));
      SetColumn(own.extraHeader, "ncf_codigo", Value(NcfCodigo(ncf)));
    }
    if (SupplierInvoiceExists(m.dbConnection, {.cia = m.gs_cia_codigo,
                                               .sup = Trim(d.supCodigo),
                                               .loc = loc,
                                               .tdo = own.tdoCodigo,
                                               .numero = numero,
                                               .referencia = own.referencia,
                                               .ncf = ncf}))
      ui::Refuse(m.mensajesistema("factura o ncf ya existe"));
  };
  // WriteSplit reads the header and lines back from the tables, so this step has to run after they
  // are written.
  steps.split = [&](const inventory::DocumentDraft& own, int64_t numero) {
    WriteSplit(m.dbConnection, SplitSide::Compra, {m.gs_cia_codigo, loc, own.tdoCodigo, numero}, own.monTasa);
  };
  PurchaseSaveResult r;
  // The saver returns the base type, so only that part is assigned and the NCF is filled in
  // separately.
  static_cast<inventory::SaveResult&>(r) = inventory::DocumentSaver(m, kRules, steps).Save(doc);
  // A save that did not go through gives back the draft's NCF, not one drawn during the attempt.
  r.ncf = r.saved ? ncf : d.ncf;
  return r;
}

// An unknown key returns with found still false and the other fields at their defaults. The header
// is taken from the first row, before the loop moves on.
LoadedPurchase LoadPurchase(core::TUniMainModule& m, const std::string& loc, const std::string& tdo,
                            int64_t numero) {
  LoadedPurchase out;
  db::Query q(&m.dbConnection);
  core::SelectByKey(q, "vwtransacciones_inv_detalle", "cia_codigo;loc_codigo;tdo_codigo;tri_codigo",
                    "dti_item");
  q.ParamByName("cia_codigo").SetAsString(m.gs_cia_codigo);
  q.ParamByName("loc_codigo").SetAsString(loc);
  q.ParamByName("tdo_codigo").SetAsString(tdo);
  q.ParamByName("tri_codigo").SetAsInteger(numero);
  q.Open();
  if (q.IsEmpty()) return out;
  out.found = true;
  auto text = [&](const char* c) { return Trim(q.FieldByName(c).AsString()); };
  auto num = [&](const char* c) { return q.FieldByName(c).AsFloat(); };
  out.supCodigo = text("sup_codigo");
  out.supNombre = q.FieldByName("sup_nombre").AsString();
  out.cpaCodigo = text("cpa_codigo");
  out.cpaDescripcion = q.FieldByName("cpa_descripcion").AsString();
  out.cpaDias = static_cast<int>(q.FieldByName("cpa_dias").AsInteger());
  out.ncf = q.FieldByName("tri_ncf").AsString();
  out.referencia = q.FieldByName("tri_referencia").AsString();
  out.cuotas = static_cast<int>(q.FieldByName("tri_cantidad_cuotas").AsInteger());
  out.montoCuota = num("tri_monto_cuota");
  out.margenAdicional = num("tri_markup_adicional");
  // A null reception date stays an empty optional instead of becoming a date.
  if (!q.FieldByName("tri_fecha_recepcion").IsNull())
    out.fechaRecepcion = q.FieldByName("tri_fecha_recepcion").AsDateTime();
  out.supItbis = text("sup_ind_itbis") == "S";
  out.supTItbis = text("sup_transparentar_itbis") == "S";
  out.informal = text("sup_ind_informal") == "S";
  // The stored gross is before discount, so the subtotal comes from the net instead: a net of 1062
  // with ITBIS of 162 gives 900.
  out.totals = {.bruto = num("tri_costo_bruto"),
                .descuento = num("tri_total_descuento"),
                .subtotal = num("tri_costo_neto") - num("tri_total_itbis"),
                .itbis = num("tri_total_itbis"),
                .neto = num("tri_costo_neto")};
  for (; !q.Eof(); q.Next()) {
    // Passing dti_costo_bruto makes the line show the cost as it was typed, not the discounted
    // unit cost.
    PurchaseEntryLine l = ReadStoredPurchaseLine(q, "art_descripcion_referencia", "dti_costo_bruto");
    l.bonificadas = num("dti_cantidad_bonificada");
    l.margen = num("art_markup");
    l.precioActual = num("art_precio_actual");
    l.precioSugerido = num("art_precio_sugerido");
    l.porciento = num("art_porciento_itbis");
    // Derived in the same way as the header's subtotal, since the line has no column for it.
    l.montos.subtotal = l.montos.total - l.montos.itbis;
    out.lines.push_back(l);
  }
  return out;
}

}  // namespace balemo::purchasing
