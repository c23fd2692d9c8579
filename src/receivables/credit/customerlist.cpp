#include "receivables/credit/customerlist.h"

#include <tuple>

#include "core/openitems.h"
#include "core/scope.h"
#include "platform/db/folding.h"
#include "receivables/receivablesmonitor.h"

namespace balemo::receivables {

namespace {

// The receipts posted in a period, of the chosen company when there is one.
void PostedReceipts(db::Query& q, const char* desde, const char* hasta, bool porCompania) {
  q.SQL.Add("select c.cia_codigo, c.clt_codigo");
  q.SQL.Add("from transacciones_cxc c");
  q.SQL.Add(std::string("where c.cxc_fecha between :") + desde + " and :" + hasta);
  if (porCompania) q.SQL.Add("and c.cia_codigo = :cia_codigo");
  q.SQL.Add(R"sql(and c.cxc_estado = 'A'
and exists (select 1 from tipos_documentos t
             where t.cia_codigo = c.cia_codigo and t.tdo_codigo = c.tdo_codigo and t.tdo_tipo = 'RI'))sql");
}

void BindDate(db::Query& q, const char* name, const std::optional<DateTime>& d) {
  if (d)
    q.ParamByName(name).SetAsDateTime(d->DatePart());
  else
    q.ParamByName(name).Clear();
}

// A customer listed in the common table `cte` is left out.
void NotIn(db::Query& q, const char* cte) {
  q.SQL.Add(std::string("and not exists (select 1 from ") + cte +
            " s where s.cia_codigo = cxc.cia_codigo and s.clt_codigo = cxc.clt_codigo)");
}

}  // namespace

std::string PartesLista::Ventana(const std::string& seek) const {
  // The window's customers summed as the filtered instalments are walked in
  // customer order, up to the window's last customer: the database reads
  // each instalment once. What belongs to the customer is joined after.
  const std::string sums = "\n  from (";
  const size_t inner = select.find(sums);
  const size_t grouped = tail.find(") g");
  std::string sql = (with.empty() ? "with" : with + ",") + " bw_clientes as (\n";
  sql += select.substr(inner + sums.size()) + "\n" + from + "\n";
  sql += R"sql(          left join cobradores cob on cob.cia_codigo = cxc.cia_codigo and cob.cob_codigo = cxc.cob_codigo
)sql";
  sql += where + "\nand " + seek + "\n";
  sql += R"sql(group by cxc.cia_codigo, cxc.clt_codigo
order by cxc.cia_codigo, cxc.clt_codigo
limit :bw_rows offset :bw_from)
)sql";
  return sql + select.substr(0, inner) + "\n  from bw_clientes" + tail.substr(grouped + 1);
}

std::string PartesLista::Cuenta() const {
  return with + "\nselect cxc.cia_codigo, cxc.clt_codigo, sum(cxc.cxc_balance) cxc_balance\n" + from + "\n" +
         where + "\ngroup by cxc.cia_codigo, cxc.clt_codigo";
}

double PrepararListaClientes(db::Query& q, const FiltroClientes& f, PartesLista* partes) {
  const bool porCompania = !f.cia.empty();
  q.Close();
  q.SQL.Clear();
  q.ClearParams();
  // Where each part of the statement ends in its text.
  const auto at = [&q] { return q.SQL.Text().size(); };
  if (f.modo == ModoLista::SinPago) {
    q.SQL.Add("with sinpago as (");
    PostedReceipts(q, "dfecha", "hfecha", porCompania);
    q.SQL.Add(")");
    BindDate(q, "dfecha", f.desde);
    BindDate(q, "hfecha", f.hasta);
  } else if (f.modo == ModoLista::Seguimiento) {
    q.SQL.Add("with seguimiento as (");
    PostedReceipts(q, "hace15", "hoy", porCompania);
    q.SQL.Add("union");
    q.SQL.Add("select c.cia_codigo, c.clt_codigo from nota_cliente c");
    q.SQL.Add("where c.ncl_fecha_relacion >= :hoy");
    if (porCompania) q.SQL.Add("and c.cia_codigo = :cia_codigo");
    q.SQL.Add(R"sql(and exists (select 1 from status_nota n
             where n.cia_codigo = c.cia_codigo and n.status_notaid = c.status_notaid
               and n.aplica_seguimiento_cliente = 'S'))sql");
    q.SQL.Add(")");
    q.ParamByName("hace15").SetAsDateTime(f.hoy.DatePart().AddDays(-kDiasSeguimiento));
    q.ParamByName("hoy").SetAsDateTime(f.hoy.DatePart());
  }
  const size_t withEnd = at();
  // The instalments are summed per customer first; what belongs to the
  // customer (the same on every instalment) is joined to the sums after.
  // The sums read only the tables the list shows or filters by: the wide
  // receivables view would make the database join and plan eight tables for
  // every search. The customer is joined to the instalments only when a
  // filter needs one of its columns.
  const bool porCliente = !f.cgr.empty() || !f.cedula.empty();
  q.SQL.Add(R"sql(select cia.cia_descripcion, g.loc_descripcion, g.loc_codigo, g.cia_codigo, g.clt_codigo,
       coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, '') nombre_cliente,
       clt.clt_cedula, clt.clt_telefono, clt.clt_celular, g.cxc_balance, g.cxc_fecha_ultimo_pago,
       g.cob_codigo, g.cob_nombre, clt.cgr_codigo, cgr.cgr_descripcion, clt.ccl_codigo
  from (select cxc.cia_codigo, cxc.clt_codigo, max(loc.loc_descripcion) loc_descripcion,
               max(cxc.loc_codigo) loc_codigo, sum(cxc.cxc_balance) cxc_balance,
               max(cxc.cxc_fecha_ultimo_pago) cxc_fecha_ultimo_pago, max(cxc.cob_codigo) cob_codigo,
               max(cob.cob_nombre) cob_nombre)sql");
  const size_t selectEnd = at();
  q.SQL.Add(R"sql(          from transacciones_cxc cxc
          join tipos_documentos tdo on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo
          left join localidades loc on loc.cia_codigo = cxc.cia_codigo and loc.loc_codigo = cxc.loc_codigo)sql");
  if (porCliente)
    q.SQL.Add("          join clientes k on k.cia_codigo = cxc.cia_codigo and k.clt_codigo = cxc.clt_codigo");
  const size_t fromEnd = at();
  q.SQL.Add(
      "          left join cobradores cob on cob.cia_codigo = cxc.cia_codigo and cob.cob_codigo = "
      "cxc.cob_codigo");
  const size_t whereStart = at();
  q.SQL.Add("         where " + core::DeudaCliente("tdo"));
  if (f.modo == ModoLista::Seguimiento) {
    q.SQL.Add("and cxc.cxc_fecha_vence <= :fechavence");
    BindDate(q, "fechavence", f.hasta);
    NotIn(q, "seguimiento");
  }
  if (f.modo == ModoLista::SinPago) NotIn(q, "sinpago");
  if (f.filtrarPorFecha && f.modo != ModoLista::SinPago) {
    q.SQL.Add("and cxc.cxc_fecha_vence between :dfecha and :hfecha");
    BindDate(q, "dfecha", f.desde);
    BindDate(q, "hfecha", f.hasta);
  }
  const double balance = f.balanceCero ? 0 : 0.5;
  if (!f.balanceCero) q.SQL.Add("and cxc.cxc_balance > 0.5");
  // A chosen company keeps to the divisions and locations the user has in it;
  // none chosen, to the user's companies and the session's divisions and locations.
  core::AddScope(q, core::ScopePolicy::UserCompaniesDivisionsLocations,
                 {.cia = f.cia, .div = f.div, .loc = f.loc},
                 {.cia = "cxc.cia_codigo", .div = "loc.div_codigo", .loc = "cxc.loc_codigo", .alm = ""});
  for (auto [table, column, value] : {std::tuple{"cxc", "cob_codigo", &f.cob},
                                      {"k", "cgr_codigo", &f.cgr},
                                      {"cxc", "clt_codigo", &f.clt},
                                      {"k", "clt_cedula", &f.cedula},
                                      {"cxc", "pag_codigo", &f.cuota}}) {
    if (value->empty()) continue;
    q.SQL.Add(std::string("and ") + table + "." + column + " = :" + column);
    q.ParamByName(column).SetAsString(*value);
  }
  if (f.factura) {
    q.SQL.Add("and cxc.cxc_codigo = :cxc_codigo");
    q.ParamByName("cxc_codigo").SetAsInteger(*f.factura);
  }
  const size_t whereEnd = at();
  // What belongs to the customer, joined to the sums: the whole list joins
  // every customer at once; a window reaches each of its hundred by key
  // instead of joining to every customer there is.
  const auto joined = [](const std::string& clientes) {
    return R"sql(group by cxc.cia_codigo, cxc.clt_codigo) g
  left join companias cia on cia.cia_codigo = g.cia_codigo
  )sql" + clientes + R"sql(
  left join clientes_grupos cgr on cgr.cia_codigo = clt.cia_codigo and cgr.cgr_codigo = clt.cgr_codigo
order by g.cia_codigo, g.clt_codigo)sql";
  };
  const std::string porClave = "clt.cia_codigo = g.cia_codigo and clt.clt_codigo = g.clt_codigo";
  q.SQL.Add(joined("left join clientes clt on " + porClave));
  if (partes) {
    // Each part without the line break that joins it to the next.
    const std::string text = q.SQL.Text();
    const auto part = [&text](size_t from, size_t to) {
      if (from > 0 && from < text.size() && text[from] == '\n') ++from;
      return text.substr(from, to - from);
    };
    partes->with = part(0, withEnd);
    partes->select = part(withEnd, selectEnd);
    partes->from = part(selectEnd, fromEnd);
    partes->where = part(whereStart, whereEnd);
    partes->tail = joined(db::LeftJoinEach(*q.connection(), "clientes", "clt", porClave));
  }
  return balance;
}

void PrepararResumen(db::Query& q, const FiltroResumen& f) {
  q.Close();
  q.SQL.Clear();
  q.ClearParams();
  // The customer's instalments with the two things of the customer the
  // summary needs (his last payment and whether his group is a related
  // party); the location only when a division is chosen.
  q.SQL.Add(R"sql(select cxc.cia_codigo, cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item,
       cxc.pag_codigo, cxc.cxc_fecha, cxc.cxc_fecha_vence, cxc.clt_codigo, cxc.cxc_mora_pendiente,
       cxc.cxc_fecha_ultimo_pago, cxc.cxc_monto_original, cxc.cxc_balance, cxc.cxc_estado,
       clt.clt_fecha_ultimo_pago,
       case when cgr.cgr_codigo is null then 'N' else cgr.cgr_indicador_relacionado end cgr_indicador_relacionado
  from transacciones_cxc cxc
  join tipos_documentos tdo on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo
  left join clientes clt on clt.cia_codigo = cxc.cia_codigo and clt.clt_codigo = cxc.clt_codigo
  left join clientes_grupos cgr on cgr.cia_codigo = clt.cia_codigo and cgr.cgr_codigo = clt.cgr_codigo)sql");
  if (!f.div.empty())
    q.SQL.Add(
        "  left join localidades loc on loc.cia_codigo = cxc.cia_codigo and loc.loc_codigo = cxc.loc_codigo");
  q.SQL.Add(" where " + core::DeudaCliente("tdo"));
  if (!f.cedula.empty()) {
    q.SQL.Add("and clt.clt_cedula = :clt_cedula");
    q.ParamByName("clt_cedula").SetAsString(f.cedula);
  } else {
    q.SQL.Add("and cxc.clt_codigo = :clt_codigo");
    q.ParamByName("clt_codigo").SetAsString(f.clt);
  }
  q.SQL.Add("and cxc.cia_codigo = :cia_codigo");
  q.ParamByName("cia_codigo").SetAsString(f.cia);
  for (auto [column, value] :
       {std::pair{"loc.div_codigo", &f.div}, {"cxc.loc_codigo", &f.loc}, {"cxc.pag_codigo", &f.cuota}}) {
    if (value->empty()) continue;
    const std::string name = std::string(column).substr(4);
    q.SQL.Add(std::string("and ") + column + " = :" + name);
    q.ParamByName(name).SetAsString(*value);
  }
  if (f.factura) {
    q.SQL.Add("and cxc.cxc_codigo = :cxc_codigo");
    q.ParamByName("cxc_codigo").SetAsInteger(*f.factura);
  }
  q.SQL.Add("and cxc.cxc_balance > 0.5");
  q.SQL.Add("order by cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item");
}

Resumen SumarResumen(db::Query& q, DateTime hoy, const ParametrosMora& p, bool& relacionado) {
  Resumen r;
  const int64_t dia = hoy.DayNumber();
  for (q.First(); !q.Eof(); q.Next()) {
    relacionado = q.FieldByName("cgr_indicador_relacionado").AsString() == "S";
    const double balance = q.FieldByName("cxc_balance").AsFloat();
    const DateTime vence = q.FieldByName("cxc_fecha_vence").AsDateTime();
    if (balance > 0) {
      if (vence.DayNumber() >= dia) {
        r.noVencido += balance;
        ++r.cuotasNoVencidas;
      } else {
        r.vencido += balance;
        ++r.cuotasVencidas;
      }
    }
    const db::Field pago = q.FieldByName("clt_fecha_ultimo_pago");
    r.mora += Mora({.balance = balance,
                    .vence = vence,
                    .ultimoPago = pago.IsNull() ? std::nullopt : std::optional(pago.AsDateTime()),
                    .moraPendiente = q.FieldByName("cxc_mora_pendiente").AsFloat()},
                   hoy, p, relacionado);
  }
  return r;
}

}  // namespace balemo::receivables
