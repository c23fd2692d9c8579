// The posting of a purchase return, a kind of the posting engine kept in its
// own unit: the return lives in tables of its own and moves stock and
// payables the other way round from a purchase.
#include <map>

#include "core/openitems.h"
#include "core/stockledger.h"
#include "inventory/posting/postingengine.h"
#include "platform/db/query.h"
#include "platform/ui/failure.h"
#include "platform/ui/session.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

namespace {

using core::StockKey;
using db::Query;

// The one text for every stock refusal of a return; it names neither the article nor the
// warehouse.
constexpr const char* kShort = "Error. Cantidad Mayor que existencia.";

// The text starts with a line break, so it can be glued straight onto a from clause. Its columns
// carry no table alias, so it suits only selects on a single table; core::Bind fills its
// parameters from the key.
constexpr const char* kReturnKeyWhere = R"sql(
 where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo
   and tdo_codigo = :tdo_codigo and tri_codigo = :tri_codigo)sql";

// Posts a single return. LoadHeader fills the fields that the later steps read, so an object is
// built for one key, run once and dropped.
class ReturnPosting {
 public:
  ReturnPosting(db::Connection& conn, const core::DocKey& key) : conn_(conn), key_(key) {}

  // LoadHeader must come first, since the two flags and the time come from it. A refusal in a
  // later step leaves the earlier inserts in the open transaction: a stock shortage, for example,
  // is found after the ledger copy is written, so only the caller's rollback removes that copy.
  void Run() {
    LoadHeader();
    CopyToLedger();
    if (afectaExistencia_) TakeOutStock();
    if (afectaCxp_) CreditSupplier();
  }

 private:
  void LoadHeader() {
    Query q(&conn_);
    // The left join and the coalesce make a missing document type, or a null flag, read as 'N':
    // such a return is copied to the ledger but moves neither stock nor payables.
    q.SQL.SetText(R"sql(select dev.tri_fecha, dev.tri_referencia, dev.sup_codigo, dev.tdo_codigo_orden,
       dev.ord_codigo, dev.tri_costo_neto, dev.tri_total_itbis, dev.ccg_codigo, dev.mon_codigo, dev.mon_tasa,
       coalesce(tdo.tdo_afecta_cxp, 'N') tdo_afecta_cxp,
       coalesce(tdo.tdo_afecta_existencia, 'N') tdo_afecta_existencia,
       (select count(*) from devolucion_compra_detalle dti
         where dti.cia_codigo = dev.cia_codigo and dti.loc_codigo = dev.loc_codigo
           and dti.tdo_codigo = dev.tdo_codigo and dti.tri_codigo = dev.tri_codigo) lineas
  from devolucion_compra dev
  left join tipos_documentos tdo on tdo.cia_codigo = dev.cia_codigo and tdo.tdo_codigo = dev.tdo_codigo
 where dev.cia_codigo = :cia_codigo and dev.loc_codigo = :loc_codigo
   and dev.tdo_codigo = :tdo_codigo and dev.tri_codigo = :tri_codigo)sql");
    core::Bind(q, key_);
    q.Open();
    // A return without lines has nothing to post: it is refused like one
    // that does not exist.
    if (q.IsEmpty() || q.FieldByName("lineas").AsInteger() == 0) ui::Refuse("La transaccion no existe.");
    // Columns that are only handed on to other statements are kept as db::Value, so a null stays
    // null; those compared or calculated with are converted here.
    fecha_ = q.FieldByName("tri_fecha").AsValue();
    referencia_ = q.FieldByName("tri_referencia").AsString();
    sup_ = q.FieldByName("sup_codigo").AsString();
    tdoOrden_ = q.FieldByName("tdo_codigo_orden").AsString();
    ordCodigo_ = q.FieldByName("ord_codigo").AsValue();
    neto_ = q.FieldByName("tri_costo_neto").AsFloat();
    itbis_ = q.FieldByName("tri_total_itbis").AsFloat();
    ccg_ = q.FieldByName("ccg_codigo").AsValue();
    mon_ = q.FieldByName("mon_codigo").AsValue();
    tasa_ = q.FieldByName("mon_tasa").AsValue();
    afectaCxp_ = q.FieldByName("tdo_afecta_cxp").AsString() == "S";
    afectaExistencia_ = q.FieldByName("tdo_afecta_existencia").AsString() == "S";
    q.Close();
    // The time comes from the database server and is read once, so the date and hour stored with
    // the ledger header belong to the same instant, even around midnight.
    q.SQL.SetText("select getdate() ahora");
    q.Open();
    ahora_ = q.Fields(0).AsDateTime();
  }

  void CopyToLedger() {
    Query q(&conn_);
    // The ledger header keeps the return's own key. Its state is written as 'A' and its entry date
    // and hour are those of the posting, whatever the return itself holds.
    q.SQL.SetText(
        std::string(R"sql(insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo,
  tri_fecha, tri_referencia, tri_concepto, alm_codigo, tri_costo_bruto, tri_total_descuento, tri_total_itbis,
  tri_costo_neto, fecha_add, hora_add, tri_estado)
select cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, tri_referencia, tri_concepto, alm_codigo,
       tri_costo_bruto, tri_total_descuento, tri_total_itbis, tri_costo_neto, :fecha_add, :hora_add, 'A'
  from devolucion_compra)sql") +
        kReturnKeyWhere);
    core::Bind(q, key_);
    q.ParamByName("fecha_add").SetAsDateTime(ahora_.DatePart());
    q.ParamByName("hora_add").SetAsString(util::FormatDateTime("hh:nn:ss", ahora_));
    q.ExecSQL();
    q.SQL.SetText(std::string(R"sql(insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo,
  tri_codigo, dti_item, dti_fecha, alm_codigo, tpi_codigo, art_codigo, dti_cantidad, dti_costo_unitario,
  dti_costo_total, dti_monto_descuento, dti_monto_itbis, dti_costo_neto, dti_estado)
select cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, dti_fecha, alm_codigo, tpi_codigo, art_codigo,
       dti_cantidad, dti_costo_unitario, dti_costo_total, dti_monto_descuento, dti_monto_itbis, dti_costo_neto, 'A'
  from devolucion_compra_detalle)sql") +
                  kReturnKeyWhere);
    core::Bind(q, key_);
    q.ExecSQL();
  }

  // Each article leaves its warehouse once, all its lines together, after
  // its row is locked: two returns of the last units cannot both take them.
  void TakeOutStock() {
    Query q(&conn_);
    // Lines of 3 and 2 units of one article in the same warehouse come back as a single quantity
    // of 5, so the stock check sees the whole amount leaving.
    q.SQL.SetText(std::string(R"sql(select alm_codigo, tpi_codigo, art_codigo, sum(dti_cantidad) cantidad
  from devolucion_compra_detalle)sql") +
                  kReturnKeyWhere + "\n group by alm_codigo, tpi_codigo, art_codigo");
    core::Bind(q, key_);
    q.Open();
    std::map<StockKey, double> salidas;
    for (q.First(); !q.Eof(); q.Next())
      salidas[{q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString()}] +=
          q.Fields(3).AsFloat();
    q.Close();
    std::vector<core::LedgerMove> moves;
    // The quantity stays as summed and signo carries the direction. The map is walked in key
    // order, so returns sharing articles list them in the same sequence.
    for (const auto& [k, cantidad] : salidas) moves.push_back({.key = k, .cantidad = cantidad, .signo = -1});
    // A return never creates a stock row: an article without one is short.
    core::StockPolicy policy;
    policy.createMissing = false;
    // Any message from the ledger refuses the whole return, not just the article concerned.
    if (!core::StockLedger(conn_, key_.cia).Post(moves, policy).empty()) ui::Refuse(kShort);
  }

  // The supplier's credit, applied to the purchase's open instalments in
  // instalment order, each lowered relative to what is stored.
  void CreditSupplier() {
    core::OpenItemLedger cxp(conn_, core::Side::Payables);
    // Stays empty when the return names no order; the loop below then does nothing and the credit
    // opens with its full amount as balance.
    std::vector<core::Partida> cuotas;
    // Locked before they are read, so another credit waits for this one.
    if (!ordCodigo_.IsNull()) cuotas = cxp.Lock({key_.cia, key_.loc, tdoOrden_, ordCodigo_.AsInteger()});

    Query apply(&conn_);
    apply.SQL.SetText(
        R"sql(insert into transacciones_cxp_detalle (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo,
  dcp_item, dcp_fecha, dcp_monto, tdo_codigo_referencia, cxp_codigo_referencia, pag_codigo_referencia,
  dcp_balance_actual, dcp_monto_descuento, dcp_cargo, dcp_estado)
values (:cia_codigo, :loc_codigo, :tdo_codigo, :tri_codigo, :item, :fecha, :monto, :tdo_orden, :ord_codigo,
  :pag, 0, 0, 0, 'A'))sql");
    // With a return of 100 and instalments of 60, 0 and 70, the first takes 60, the second is
    // skipped and the third takes 40, leaving no balance on the credit. With only 60 and 30 open,
    // 90 is applied and 10 remains.
    double restante = neto_, aplicado = 0;
    int n = 0;
    for (const auto& c : cuotas) {
      if (c.balance <= 0) continue;
      if (restante <= 0) break;
      const double monto = std::min(c.balance, restante);
      core::Bind(apply, key_);
      // Counts only instalments that receive money, so skipped ones leave no gap in the item
      // numbers.
      apply.ParamByName("item").SetAsInteger(++n);
      apply.ParamByName("fecha") = fecha_;
      apply.ParamByName("monto").SetAsFloat(monto);
      apply.ParamByName("tdo_orden").SetAsString(tdoOrden_);
      apply.ParamByName("ord_codigo") = ordCodigo_;
      if (util::IsBlank(c.codigo))
        apply.ParamByName("pag").Clear();
      else
        apply.ParamByName("pag").SetAsString(c.codigo);
      apply.ExecSQL();
      // The same monto goes into the detail row and off the instalment, so the two records agree.
      const core::Aplicacion credito{
          .doc = {key_.cia, key_.loc, tdoOrden_, ordCodigo_.AsInteger()}, .item = c.item, .monto = monto};
      cxp.Apply({&credito, 1});
      restante -= monto;
      aplicado += monto;
    }

    // The credit keeps the return's amount; its balance is what was not applied.
    const core::Cuota credito{"", std::nullopt, neto_, std::max(0.0, neto_ - aplicado)};
    // Opened after the loop because the balance depends on what was applied. It uses the return's
    // own key, the one the detail rows were written under.
    cxp.Open(key_, {&credito, 1},
             {.columnas = {{"sup_codigo", sup_},
                           {"cxp_referencia", referencia_},
                           {"cxp_fecha", fecha_},
                           {"cxp_estado", "A"},
                           {"cxp_itbis", itbis_},
                           {"cxp_itbis_retenido", 0},
                           {"ccg_codigo", ccg_},
                           {"mon_codigo", mon_},
                           {"mon_tasa", tasa_}}});
  }

  // Borrowed from the main module, which must outlive this object; all steps share it and so work
  // in the caller's transaction.
  db::Connection& conn_;
  core::DocKey key_;
  db::Value fecha_, ordCodigo_, ccg_, mon_, tasa_;
  std::string referencia_, sup_, tdoOrden_;
  double neto_ = 0, itbis_ = 0;
  bool afectaCxp_ = false, afectaExistencia_ = false;
  DateTime ahora_;
};

}  // namespace

// Turns exceptions into a result, so a refusal reaches the caller as text. Refusals are caught
// first to keep their own wording; other standard exceptions get theirs from ui::FailureText.
// Nothing is rolled back here.
PostingResult PostingEngine::PostPurchaseReturn(const core::DocKey& key) {
  try {
    ReturnPosting(m_.dbConnection, key).Run();
  } catch (const ui::ERefusal& r) {
    return {false, " |" + r.text};
  } catch (const std::exception& e) {
    return {false, std::string(" |") + ui::FailureText(e)};
  }
  return {true, ""};
}

}  // namespace balemo::inventory
