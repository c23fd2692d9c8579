#include "receivables/ledger/agreementposting.h"

#include <optional>
#include <vector>

#include "core/abort.h"
#include "core/openitems.h"
#include "core/parametros.h"
#include "core/services_internal.h"
#include "platform/db/query.h"
#include "platform/util/numberrule.h"
#include "platform/util/parse.h"
#include "receivables/ledger/decision.h"
#include "receivables/ledger/receivabledocs.h"

namespace balemo::receivables {

using db::Query;

namespace {

// An instalment owing more than this is open: the note takes it.
constexpr double kOpen = 0.5;

constexpr const char* kAgreementKey =
    " where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo and tdo_codigo = :tdo_codigo and "
    "fcc_codigo = :fcc_codigo";

// What an approval reads of the agreement's header.
struct Header {
  db::Value fecha;
  std::string clt;
  core::DocKey factura;  // the invoice it reschedules; number 0: none
};

Header ReadHeader(db::Connection& conn, const core::DocKey& key) {
  Query q(&conn);
  q.SQL.SetText(
      "select fcc_fecha, clt_codigo, coalesce(tdo_codigo_referencia, ''), coalesce(cxc_codigo_referencia, 0)"
      " from facturas_cxc" +
      std::string(kAgreementKey));
  core::Bind(q, key, "fcc_codigo");
  q.Open();
  return {q.Fields(0).AsValue(),
          q.Fields(1).AsString(),
          {key.cia, key.loc, q.Fields(2).AsString(), q.Fields(3).AsInteger()}};
}

// The agreement's instalments into the ledger under its own key: item 1, 2,
// ... in the order of their numbers, each coded with its number.
void OpenInstalments(core::TUniMainModule& m, const core::DocKey& key, const Header& h) {
  db::Connection& conn = m.dbConnection;
  Query q(&conn);
  q.SQL.SetText(
      "select count(*) from transacciones_cxc where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo"
      " and tdo_codigo = :tdo_codigo and cxc_codigo = :fcc_codigo and cxc_item = 1");
  core::Bind(q, key, "fcc_codigo");
  q.Open();
  if (q.Fields(0).AsInteger() > 0) core::Refuse(m.mensajesistema("factura ya existe en cxc"));
  q.Close();
  q.SQL.SetText("select fcd_cuota_numero_s, fcd_fecha_vence, fcd_monto_cuota from viewfacturas_cxc_detalle" +
                std::string(kAgreementKey) + " order by fcd_cuota_numero");
  core::Bind(q, key, "fcc_codigo");
  q.Open();
  std::vector<core::Cuota> cuotas;
  for (q.First(); !q.Eof(); q.Next()) {
    core::Cuota c{.codigo = q.Fields(0).AsString(), .monto = q.Fields(2).AsFloat()};
    // The collection program writes the instalments; none opens owing
    // nothing, less than nothing or more than the ledger's columns hold.
    if (auto why = util::Positive(util::kAmountColumn).Refusal(c.monto))
      core::Refuse("Cuota " + c.codigo + ", monto por cuota: " + *why);
    if (!q.Fields(1).IsNull()) c.vence = q.Fields(1).AsDateTime();
    cuotas.push_back(c);
  }
  q.Close();
  if (cuotas.empty()) core::Refuse(m.mensajesistema("transaccion no actualizada"));
  core::OpenItemLedger(conn, core::Side::Receivables)
      .Open(key, cuotas,
            {.columnas = {{"clt_codigo", h.clt},
                          {"cxc_fecha", h.fecha},
                          {"mon_codigo", "RD"},
                          {"mon_tasa", 1},
                          {"cxc_estado", "A"},
                          {"cxc_entrada_generada", "N"}}});
}

// The credit note that takes the invoice's open instalments to zero, one
// line each, numbered from the location's counter of the company's
// reclassification type past the numbers the ledger already holds. With
// nothing open there is no note, though its number is spent.
void Reclassify(core::TUniMainModule& m, const core::DocKey& key, const Header& h) {
  db::Connection& conn = m.dbConnection;
  const std::string tdoNc = util::Trim(core::LeerParametrosCxc(conn, key.cia).tdo_nc);
  if (tdoNc.empty()) core::Refuse(m.mensajesistema("nota de credito no generada"));
  const core::DocKey nota{
      key.cia, key.loc, tdoNc,
      m.GetSecuenciaLocalidad(key.loc, tdoNc, true, "transacciones_cxc", "cxc_codigo", key.cia)};

  // The invoice's instalments under their locks: what is open now is what
  // the note takes, summed in item order as the lines take it. The note
  // carries the invoice's customer, collector and salesperson.
  core::OpenItemLedger ledger(conn, core::Side::Receivables);
  ledger.Hold(h.factura);
  Query q(&conn);
  q.SQL.SetText(
      R"sql(select count(*), sum(o.balance), max(o.clt_codigo), max(o.cob_codigo), max(o.ven_codigo)
  from (select cxc_balance as balance, clt_codigo, cob_codigo, ven_codigo
          from transacciones_cxc
         where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo and tdo_codigo = :tdo_codigo
           and cxc_codigo = :cxc_codigo and cxc_balance > 0.5
         order by cxc_item) o)sql");
  core::Bind(q, h.factura, "cxc_codigo");
  q.Open();
  if (q.Fields(0).AsInteger() == 0) return;
  const double total = q.Fields(1).AsFloat();
  const db::Value clt = q.Fields(2).AsValue(), cob = q.Fields(3).AsValue(), ven = q.Fields(4).AsValue();
  q.Close();
  // Created on the web server's clock.
  const DateTime ahora = DateTime::Now();
  const std::string concepto = key.tdo + "-" + std::to_string(key.numero) +
                               " para el documento: " + h.factura.tdo + "-" +
                               std::to_string(h.factura.numero);
  const core::Cuota cuota{.monto = total};
  ledger.Open(nota, {&cuota, 1},
              {.columnas = {{"clt_codigo", clt},
                            {"cob_codigo", cob},
                            {"ven_codigo", ven},
                            {"cxc_fecha", h.fecha},
                            {"cxc_concepto", concepto},
                            {"cxc_estado", "A"},
                            {"cxc_entrada_generada", "N"},
                            {"mon_codigo", m.gs_mon_codigo},
                            {"mon_tasa", 1},
                            {"cxc_ind_impresa", "S"},
                            {"usr_codigo_add", m.gs_usuario},
                            {"cxc_fecha_add", ahora.DatePart()},
                            {"cxc_hora_add", core::detail::FormatHora(ahora)}}});

  // One line per open instalment, of its item, for its whole balance, dated
  // as the agreement.
  q.SQL.SetText(
      R"sql(insert into transacciones_cxc_detalle (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, dcc_item,
       dcc_fecha, dcc_monto, tdo_codigo_referencia, cxc_codigo_referencia, pag_codigo_referencia, dcc_cargo,
       dcc_balance_actual, dcc_monto_pendiente, dcc_estado, dcc_efecto, dcc_signo)
select t.cia_codigo, t.loc_codigo, cast(:nota_tdo as varchar(10)), cast(:nota_numero as integer), t.cxc_item,
       f.fcc_fecha, t.cxc_balance, t.tdo_codigo, t.cxc_codigo, t.pag_codigo, 0, 0, t.cxc_balance, 'A', 'M', -1
  from transacciones_cxc t
       inner join facturas_cxc f
          on f.cia_codigo = t.cia_codigo and f.loc_codigo = t.loc_codigo and f.tdo_codigo = :tdo_codigo
         and f.fcc_codigo = :fcc_codigo
 where t.cia_codigo = :cia_codigo and t.loc_codigo = :loc_codigo and t.tdo_codigo = :tdo_ref
   and t.cxc_codigo = :cxc_ref and t.cxc_balance > 0.5
 order by t.cxc_item)sql");
  core::Bind(q, key, "fcc_codigo");
  q.ParamByName("nota_tdo").SetAsString(nota.tdo);
  q.ParamByName("nota_numero").SetAsInteger(nota.numero);
  q.ParamByName("tdo_ref").SetAsString(h.factura.tdo);
  q.ParamByName("cxc_ref").SetAsInteger(h.factura.numero);
  q.ExecSQL();
  // Each line takes its instalment down by what it applies, from the stored
  // balance; the lines record it so (its amount, taken off).
  ledger.Settle(h.factura, kOpen);
}

void MarkInstalments(db::Connection& conn, const core::DocKey& key, char estado) {
  Query q(&conn);
  q.SQL.SetText("update facturas_cxc_detalle set fcd_estado = :estado" + std::string(kAgreementKey));
  core::Bind(q, key, "fcc_codigo");
  q.ParamByName("estado").SetAsString(std::string(1, estado));
  q.ExecSQL();
}

}  // namespace

core::Outcome ApproveAgreement(core::TUniMainModule& m, const core::DocKey& key) {
  return core::Decide(m, kAgreements, key, "Aprobar", kReceiptWording, [&](core::Decision& d) {
    const Header h = ReadHeader(d.conn, key);
    OpenInstalments(m, key, h);
    if (h.factura.numero > 0) Reclassify(m, key, h);
    MarkInstalments(d.conn, key, 'A');
    return core::End::Go();
  });
}

core::Outcome DeclineAgreement(core::TUniMainModule& m, const core::DocKey& key) {
  return core::Decide(m, kAgreements, key, "Declinar", kReceiptWording, [&](core::Decision& d) {
    MarkInstalments(d.conn, key, 'R');
    return core::End::Go();
  });
}

}  // namespace balemo::receivables
