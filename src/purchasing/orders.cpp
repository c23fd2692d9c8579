/*
 * Saves, loads and decides purchase orders, each kept as one orden_compra row plus numbered
 * orden_compra_detalle rows. A save checks the draft first, then inside one transaction callback
 * settles the order number, writes the header and reconciles the lines with those stored. Loading
 * goes the other way, rebuilding a draft from a view that repeats the header on every line.
 * Approving and declining go through core::Decide, and a decline also cancels what was not
 * received. Header totals are summed from the lines, and an order can be saved again only while it
 * is pending and undecided.
 */
#include "purchasing/orders.h"

#include <algorithm>
#include <map>

#include "core/decide.h"
#include "core/uunimainmodule.h"
#include "core/wording.h"
#include "inventory/documents/documentsave.h"
#include "platform/db/query.h"
#include "platform/ui/session.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::purchasing {

using db::Query;
using util::IsBlank;
using util::Trim;

namespace {

// Begins with a space so that it can follow a statement directly, and ends open so that callers
// can append a condition on dti_item. Its four parameters are the ones core::Bind fills from a
// DocKey.
constexpr const char* kKeyClause =
    " where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo and tdo_codigo = :tdo_codigo"
    " and tri_codigo = :tri_codigo";

// Header columns every save writes; the state goes back to pending, undecided.
void WriteHeader(core::TUniMainModule& m, const OrderDraft& d, const core::DocKey& k, bool isNew,
                 const std::optional<DateTime>& entrega) {
  const OrderTotals t = TotalsOf(d.lines);
  // Picks the set of audit columns: a new order writes usr_codigo_add, fecha_add and hora_add, a
  // later save the same three ending in _mod, so the record of who created the order survives
  // edits.
  const std::string who = isNew ? "add" : "mod";
  Query q(&m.dbConnection);
  std::string set =
      "tri_fecha = :tri_fecha, tri_concepto = :tri_concepto, alm_codigo = :alm_codigo, sup_codigo = "
      ":sup_codigo,"
      " cpa_codigo = :cpa_codigo, mon_codigo = :mon_codigo, mon_tasa = :mon_tasa,"
      " tri_costo_bruto = :bruto, tri_total_descuento = :descuento, tri_total_itbis = :itbis,"
      " tri_costo_neto = :neto, tri_estado = 'P', tri_ind_revisada = 'N', tri_ind_autorizada = 'N',"
      " usr_codigo_" +
      who + " = :usr, fecha_" + who + " = :fecha, hora_" + who + " = :hora";
  // Without a date the column stays out of the update, so a date already stored is left as it was.
  if (entrega) {
    set += ", tri_fecha_estimada_entrega = :entrega";
    q.ParamByName("entrega").SetAsDateTime(*entrega);
  }
  if (isNew) {
    // Only the key is inserted here. The update below then fills the row, so new and loaded orders
    // share one list of columns and bindings.
    q.SQL.SetText(
        "insert into orden_compra (cia_codigo, loc_codigo, tdo_codigo, tri_codigo)"
        " values (:cia_codigo, :loc_codigo, :tdo_codigo, :tri_codigo)");
    core::Bind(q, k);
    q.ExecSQL();
    q.SQL.Clear();
  }
  // The save of a loaded order holds only while nobody has decided it.
  if (!core::Transition(m.dbConnection, kPurchaseOrders, k, 'P', 'P', {}, kUndecided))
    ui::Refuse(m.mensajesistema("stop. verifique status trs"));
  q.SQL.SetText("update orden_compra set " + set + kKeyClause);
  core::Bind(q, k);
  // Read once, so the date and the hour stored come from the same instant even around midnight.
  const DateTime now = DateTime::Now();
  q.ParamByName("tri_fecha").SetAsDateTime(d.fecha.DatePart());
  q.ParamByName("tri_concepto").SetAsString(d.concepto);
  q.ParamByName("alm_codigo").SetAsString(d.almCodigo);
  q.ParamByName("sup_codigo").SetAsString(d.supCodigo);
  q.ParamByName("cpa_codigo").SetAsString(d.cpaCodigo);
  // A blank currency means the module's gs_mon_codigo at a rate of 1. The draft's own rate is then
  // ignored: a blank code with monTasa 58.5 stores 1.0.
  q.ParamByName("mon_codigo").SetAsString(IsBlank(d.monCodigo) ? m.gs_mon_codigo : d.monCodigo);
  q.ParamByName("mon_tasa").SetAsFloat(IsBlank(d.monCodigo) ? 1.0 : d.monTasa);
  q.ParamByName("bruto").SetAsFloat(t.bruto);
  q.ParamByName("descuento").SetAsFloat(t.descuento);
  q.ParamByName("itbis").SetAsFloat(t.itbis);
  q.ParamByName("neto").SetAsFloat(t.neto);
  q.ParamByName("usr").SetAsString(m.gs_usuario);
  q.ParamByName("fecha").SetAsDateTime(now.DatePart());
  q.ParamByName("hora").SetAsString(util::FormatDateTime("hh:nn:ss", now));
  q.ExecSQL();
}

// What has to be known of a stored line to decide whether it may be updated, replaced or removed.
struct StoredLine {
  std::string art;
  double recibida = 0;
};

// Callers go straight on to their deletes after this call, so they count on ui::Refuse not
// returning.
void RefuseReceived(core::TUniMainModule& m, int64_t item, const StoredLine& s) {
  ui::Refuse("La línea " + std::to_string(item) + " (" + s.art +
             ") tiene cantidad recibida: no puede quitarse ni cambiarse de producto.");
}

// Lines go by item; an item keeps its received and cancelled quantities and
// its status only while it holds the same article. A line that has received
// goods is never dropped nor given another article.
void WriteLines(core::TUniMainModule& m, const OrderDraft& d, const core::DocKey& k) {
  // Read in full before anything is written, so each comparison below is with the order as it
  // stood before this save.
  std::map<int64_t, StoredLine> stored;
  {
    Query s(&m.dbConnection);
    s.SQL.SetText(std::string("select dti_item, art_codigo, coalesce(dti_cantidad_recibida, 0) recibida"
                              " from orden_compra_detalle") +
                  kKeyClause);
    core::Bind(s, k);
    s.Open();
    for (; !s.Eof(); s.Next())
      stored[s.FieldByName("dti_item").AsInteger()] = {Trim(s.FieldByName("art_codigo").AsString()),
                                                       s.FieldByName("recibida").AsFloat()};
  }
  Query upd(&m.dbConnection), del(&m.dbConnection), ins(&m.dbConnection);
  // Each name serves as both column and parameter. A column added here goes into the update and
  // the insert by itself, but also needs its value bound in the loop below.
  static const char* const kValues[] = {
      "dti_fecha",     "alm_codigo",      "tpi_codigo",         "art_codigo",        "art_descripcion",
      "dti_cantidad",  "unm_codigo",      "dti_costo_unitario", "dti_costo_total",   "dti_monto_descuento",
      "dti_descuento", "dti_monto_itbis", "dti_costo_neto",     "dti_costo_digitado"};
  std::string set, cols, vals;
  // The update list takes no leading comma, giving "dti_fecha = :dti_fecha, alm_codigo =
  // :alm_codigo". The insert lists start with one because they follow fixed columns.
  for (const char* c : kValues) {
    set += std::string(set.empty() ? "" : ", ") + c + " = :" + c;
    cols += std::string(", ") + c;
    vals += std::string(", :") + c;
  }
  upd.SQL.SetText("update orden_compra_detalle set " + set + kKeyClause + " and dti_item = :dti_item");
  del.SQL.SetText(std::string("delete from orden_compra_detalle") + kKeyClause + " and dti_item = :dti_item");
  // A new line starts with nothing received or cancelled, all of it pending.
  ins.SQL.SetText(
      "insert into orden_compra_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item,"
      " dti_cantidad_recibida, dti_cantidad_cancelada, dti_cantidad_pendiente, dti_estado" +
      cols +
      ") values (:cia_codigo, :loc_codigo, :tdo_codigo, :tri_codigo, :dti_item, 0, 0, :dti_cantidad, 'P'" +
      vals + ")");
  // Items are positions counted from 1, not identities kept by the draft. With A, B, C stored and
  // A, C in the draft, item 1 is updated, item 2 is deleted and inserted again as C, and item 3 is
  // surplus. If item 3 had received goods the save is refused, although C is still in the order.
  int64_t item = 0;
  for (const OrderLine& l : d.lines) {
    ++item;
    const auto it = stored.find(item);
    // Case and surrounding spaces do not make another article: " ab1 " matches a stored "AB1".
    const bool same = it != stored.end() && util::Upper(it->second.art) == util::Upper(Trim(l.artCodigo));
    if (!same && it != stored.end()) {
      if (it->second.recibida > 0) RefuseReceived(m, item, it->second);
      // The old row has to go first, because the insert reuses its item number.
      core::Bind(del, k);
      del.ParamByName("dti_item").SetAsInteger(item);
      del.ExecSQL();
    }
    // Both statements name the same parameters, so one block of bindings serves either.
    Query& q = same ? upd : ins;
    core::Bind(q, k);
    q.ParamByName("dti_item").SetAsInteger(item);
    q.ParamByName("dti_fecha").SetAsDateTime(d.fecha.DatePart());
    q.ParamByName("alm_codigo").SetAsString(d.almCodigo);
    q.ParamByName("tpi_codigo").SetAsString(m.gs_tpi_codigo);
    q.ParamByName("art_codigo").SetAsString(Trim(l.artCodigo));
    q.ParamByName("art_descripcion").SetAsString(l.descripcion);
    q.ParamByName("dti_cantidad").SetAsFloat(l.cantidad);
    q.ParamByName("unm_codigo").SetAsString(l.unmCodigo);
    q.ParamByName("dti_costo_unitario").SetAsFloat(l.montos.costoUnitario);
    q.ParamByName("dti_costo_total").SetAsFloat(l.montos.costoTotal);
    q.ParamByName("dti_monto_descuento").SetAsFloat(l.montos.montoDescuento);
    q.ParamByName("dti_descuento").SetAsFloat(l.descuento);
    q.ParamByName("dti_monto_itbis").SetAsFloat(l.montos.itbis);
    q.ParamByName("dti_costo_neto").SetAsFloat(l.montos.total);
    q.ParamByName("dti_costo_digitado").SetAsFloat(l.costoDigitado);
    q.ExecSQL();
  }
  // Starts at the first stored item past the draft's last one: with 2 lines saved and 4 stored, it
  // checks items 3 and 4. This must come before the delete below, which looks at no quantities.
  for (auto it = stored.upper_bound(item); it != stored.end(); ++it)
    if (it->second.recibida > 0) RefuseReceived(m, it->first, it->second);
  Query surplus(&m.dbConnection);
  surplus.SQL.SetText(std::string("delete from orden_compra_detalle") + kKeyClause +
                      " and dti_item > :ultimo");
  core::Bind(surplus, k);
  surplus.ParamByName("ultimo").SetAsInteger(item);
  surplus.ExecSQL();
}

}  // namespace

// Adds up amounts already worked out on each line, with no rounding or recalculation here, so the
// header agrees with its detail.
OrderTotals TotalsOf(const std::vector<OrderLine>& lines) {
  OrderTotals t;
  for (const OrderLine& l : lines) {
    t.bruto += l.montos.costoTotal;
    t.descuento += l.montos.montoDescuento;
    t.subtotal += l.montos.subtotal;
    t.itbis += l.montos.itbis;
    t.neto += l.montos.total;
  }
  return t;
}

// The checks run in order and the first failure returns its message before a transaction is opened
// or a number is drawn.
OrderSaveResult SaveOrder(core::TUniMainModule& m, const OrderDraft& d) {
  OrderSaveResult r;
  auto refuse = [&](const std::string& code) {
    r.message = m.mensajesistema(code);
    return r;
  };
  if (IsBlank(d.tdoCodigo)) return refuse("tipo de orden no valido");
  if (IsBlank(d.almCodigo)) return refuse("almacen no valido");
  if (IsBlank(d.supCodigo)) return refuse("suplidor no valido");
  if (IsBlank(d.cpaCodigo)) return refuse("condicion no valida");
  // An empty list satisfies all_of too, so an order with no lines is refused as well as one whose
  // lines are all blank.
  if (std::all_of(d.lines.begin(), d.lines.end(), [](const OrderLine& l) { return IsBlank(l.artCodigo); }))
    return refuse(inventory::kNoLinesMessage);
  std::optional<int64_t> numero;
  // A blank number means a new order. Text that does not parse, zero and negatives are refused
  // rather than taken as new.
  if (!IsBlank(d.numero)) {
    numero = util::ParseDocumentNumber(Trim(d.numero));
    if (!numero || *numero <= 0) return refuse("numero de orden no valido");
  }
  std::optional<DateTime> entrega;
  if (!IsBlank(d.entrega)) {
    entrega = util::ParseDate(Trim(d.entrega), {.dmy = true, .iso = true});
    if (!entrega) return refuse("fecha estimada de entrega no valida");
  }
  const bool isNew = !numero.has_value();
  const inventory::SaveResult saved = inventory::SaveInTransaction(m, Trim(d.tdoCodigo), "", isNew, [&] {
    core::DocKey k{m.gs_cia_codigo, m.gs_loc_codigo, Trim(d.tdoCodigo), 0};
    // The sequence is asked for only for a new order, and within the callback, after all the
    // checks have passed.
    k.numero =
        isNew ? m.GetSecuenciaLocalidad(k.loc, k.tdo, true, "orden_compra", "tri_codigo", k.cia) : *numero;
    // The header goes first: its check on the state stops the save before any line of a decided
    // order is touched, and a new order has its header row before its detail rows.
    WriteHeader(m, d, k, isNew, entrega);
    WriteLines(m, d, k);
    return inventory::SavedNumber{.numero = k.numero};
  });
  r.saved = saved.saved;
  r.numero = saved.numero;
  r.message = saved.message;
  return r;
}

// A number that does not parse and an order that is not there both return early, before found is
// set, so callers must look at found before using the draft.
LoadedOrder LoadOrder(core::TUniMainModule& m, const std::string& tdo, const std::string& numero) {
  LoadedOrder o;
  const auto n = util::ParseDocumentNumber(Trim(numero));
  if (!n) return o;
  Query q(&m.dbConnection);
  q.SQL.SetText(std::string("select * from vieworden_compra_detalle") + kKeyClause + " order by dti_item");
  core::Bind(q, {m.gs_cia_codigo, m.gs_loc_codigo, Trim(tdo), *n});
  q.Open();
  if (q.IsEmpty()) return o;
  o.found = true;
  auto text = [&](const char* c) { return Trim(q.FieldByName(c).AsString()); };
  // Keeps a null date apart from a real one, so a missing delivery, reception or cancellation date
  // stays empty.
  auto date = [&](const char* c) -> std::optional<DateTime> {
    if (q.FieldByName(c).IsNull()) return std::nullopt;
    return q.FieldByName(c).AsDateTime();
  };
  o.estado = text("tri_estado");
  o.autorizada = text("tri_ind_autorizada");
  o.revisada = text("tri_ind_revisada");
  OrderDraft& d = o.draft;
  d.tdoCodigo = text("tdo_codigo");
  d.numero = std::to_string(*n);
  d.fecha = q.FieldByName("tri_fecha").AsDateTime();
  // Day first, a form SaveOrder accepts, so a loaded draft can be saved again unchanged: 5 March
  // 2024 becomes "05/03/2024".
  if (auto e = date("tri_fecha_estimada_entrega")) d.entrega = util::FormatDateTime("dd/mm/yyyy", *e);
  o.recepcion = date("tri_fecha_recepcion");
  o.cancelacion = date("tri_fecha_cancelacion");
  d.concepto = q.FieldByName("tri_concepto").AsString();
  d.almCodigo = text("alm_codigo");
  d.supCodigo = text("sup_codigo");
  d.cpaCodigo = text("cpa_codigo");
  d.monCodigo = text("mon_codigo");
  d.monTasa = q.FieldByName("mon_tasa").AsFloat();
  o.almDescripcion = q.FieldByName("alm_descripcion").AsString();
  o.cpaDescripcion = q.FieldByName("cpa_descripcion").AsString();
  o.totals.bruto = q.FieldByName("tri_costo_bruto").AsFloat();
  o.totals.descuento = q.FieldByName("tri_total_descuento").AsFloat();
  // Worked out rather than read, as the save writes no subtotal to the header: 1000 gross less 100
  // discount gives 900.
  o.totals.subtotal = o.totals.bruto - o.totals.descuento;
  o.totals.itbis = q.FieldByName("tri_total_itbis").AsFloat();
  o.totals.neto = q.FieldByName("tri_costo_neto").AsFloat();
  // The query still stands on the row the header was read from, which is also the first line, so
  // nothing advances it before the loop.
  for (; !q.Eof(); q.Next()) {
    OrderLine l = ReadStoredPurchaseLine(q, "art_descripcion", "dti_costo_digitado");
    l.montos.subtotal = l.montos.costoTotal - l.montos.montoDescuento;
    d.lines.push_back(l);
  }
  return o;
}

namespace {

const core::Wording kOrderWording = core::WordingOf({.done = {"proceso terminado"},
                                                     .notPending = {"revise estado de la trs"},
                                                     .cancelled = core::AsIs("Proceso cancelado"),
                                                     .passesAborts = true});

// A declined order's lines: cancelled for what was not received.
core::End CancelLines(db::Connection& conn, const core::DocKey& key) {
  Query lines(&conn);
  // Nulls count as zero: 10 ordered and 4 received gives 6 cancelled. Every line gets state 'R',
  // including one received in full, whose cancelled quantity becomes 0.
  lines.SQL.SetText(
      std::string(
          "update orden_compra_detalle set dti_estado = 'R',"
          " dti_cantidad_cancelada = coalesce(dti_cantidad, 0) - coalesce(dti_cantidad_recibida, 0)") +
      kKeyClause);
  core::Bind(lines, key);
  lines.ExecSQL();
  return core::End::Go();
}

}  // namespace

// Any decision other than Aprobar is handled as a decline. The lines are cancelled through the
// connection that core::Decide hands to the callback.
core::Outcome DecideOrder(core::TUniMainModule& m, const core::DocKey& key, OrderDecision decision) {
  if (decision == OrderDecision::Aprobar)
    return core::Decide(m, kPurchaseOrders, key, "Aprobar", kOrderWording);
  return core::Decide(m, kPurchaseOrders, key, "Declinar", kOrderWording,
                      [&](core::Decision& d) { return CancelLines(d.conn, key); });
}

}  // namespace balemo::purchasing
