#include "receivables/reports/ufr_antiguedadsaldoscxc.h"

#include <functional>

#include "core/openitems.h"
#include "core/uunimainmodule.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/report/columns.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"
#include "reports/common/pageheader.h"
#include "reports/common/statement.h"

namespace balemo::receivables {

using util::IsBlank;

namespace {

constexpr double kPageWidth = 215.9 - 2 * 6.35;

// The age in whole calendar days from the due date to the cut-off: the
// database's datediff counts days by date alone, so a due date stored with a
// time and any hour of the server's day give the same age. An instalment
// without a due date is aged from its document's date, as the portfolio
// statistics age it, and so always falls in one bucket.
std::string Edad(const std::string& a) {
  return "datediff('day',coalesce(" + a + ".cxc_fecha_vence," + a + ".cxc_fecha),:corte)";
}

// What the layout prints and the order needs, in this order; the filters
// read the other columns in the where clause alone. delCliente: the
// customer's or the company's, not the instalment's own.
struct Columna {
  const char* nombre;
  bool delCliente;
};
constexpr Columna kColumnas[] = {
    {"cia_codigo", false},  {"loc_codigo", false}, {"cia_descripcion", true}, {"tdo_codigo", false},
    {"cxc_codigo", false},  {"pag_codigo", false}, {"cxc_item", false},       {"cxc_fecha_vence", false},
    {"cxc_balance", false}, {"clt_codigo", false}, {"clt_nombres", true},     {"clt_apellidos", true},
    {"clt_telefono", true},
};

struct Bucket {
  const char* column;
  const char* condition;  // on the age
  const char* heading;
};
constexpr Bucket kBuckets[] = {
    {"novencido", "<= 0", "No Vencido"},          {"d0130", "between 1 and 30", "01-30 Dias"},
    {"d3160", "between 31 and 60", "31-60 Dias"}, {"d6190", "between 61 and 90", "61-90 Dias"},
    {"d91120", ">= 91", "Mas de 90 días"},
};

// Columns of the layout, mm from the left.
constexpr const char* kMonto = "#,0.00";

// What a run reads besides the filters: the closing's snapshot or the live
// ledger, and the day range that narrows the live one.
struct Corte {
  bool historico;
  std::optional<int64_t> desde, hasta;
};

// The late charge (none in this report), the balance with it and the
// balance in its age's bucket, over the columns of alias a.
void Importes(reports::Statement& s, const std::string& a) {
  s.Line("0 mora," + a + ".cxc_balance balance_mas_mora,");
  for (const Bucket& b : kBuckets)
    s.Line("case when " + a + ".edad " + b.condition + " then " + a + ".cxc_balance else 0 end " + b.column +
           (&b == &kBuckets[4] ? "" : ","));
}

void DiasVencidos(reports::Statement& s, const std::string& edad, const Corte& c) {
  db::Query& q = s.query();
  if (c.desde && *c.desde > 0) {
    s.Line("and " + edad + " >= :ddia");
    q.ParamByName("ddia").SetAsInteger(*c.desde);
  }
  if (c.hasta && *c.hasta > 0) {
    s.Line("and " + edad + " <= :hdia");
    q.ParamByName("hdia").SetAsInteger(*c.hasta);
  }
}

// The conditions on the instalment's own columns, on alias a of the ledger
// or its view, saldo its open balance: the cut-off (every document of the
// cut-off day counts, whatever its hour), the open balance, and the customer
// and collector when chosen (few rows, which their indexes find).
void Cuotas(reports::Statement& s, const CxcFiltro& f, const Corte& c, const std::string& a,
            const std::string& saldo) {
  s.Line("and " + a + ".cxc_fecha < :hasta");
  if (c.historico) s.Line("and " + a + ".fecha_cierre = :corte");
  s.Line("and " + saldo + " > 0.05");
  s.Equals(a + ".clt_codigo", f.cliente);
  s.Equals(a + ".cob_codigo", f.cobrador);
}

// The conditions on what an instalment's codes name, on alias a that joins
// them, codigo(name) being the instalment's code to compare: the places of
// the scope, the customer's group, type and status, the document type, and
// posted debt only (invoices and payment agreements).
void Grupos(reports::Statement& s, const CxcFiltro& f, const std::string& a,
            const std::function<std::string(const char*)>& codigo) {
  s.Scope(f.politica, f.lugar,
          {.cia = codigo("cia_codigo"), .div = a + ".div_codigo", .loc = codigo("loc_codigo"), .alm = ""});
  s.Equals(a + ".cgr_codigo", f.grupo);
  s.Equals(a + ".tcl_codigo", f.tipoCliente);
  s.Equals(a + ".stc_codigo", f.status);
  s.Equals(codigo("tdo_codigo"), f.tipoDocumento);
  s.Line("and " + core::DeudaCliente(a));
  s.Line("and " + codigo("cxc_estado") + " = 'A'");
}

// The embedded database's statement: the instalments of the view, sorted on
// their codes and the customer's name.
void EmbeddedStatement(reports::Statement& s, const CxcFiltro& f, const Corte& c) {
  s.Line("select a.*,");
  Importes(s, "a");
  // The columns the report reads, named: the live view's other columns sum
  // applications per row, which a "cxc.*" would make every row pay for, and
  // every column more is a hundred thousand cells more to read.
  std::string columnas;
  for (const Columna& col : kColumnas) columnas += std::string("cxc.") + col.nombre + ",";
  s.Line("from (select " + columnas + (c.historico ? "cxc.fecha_cierre," : "") + Edad("cxc") + " edad,");
  s.Line("trim(coalesce(cxc.clt_nombres,'') || ' ' || coalesce(cxc.clt_apellidos,'')) clt_nombre");
  s.Line(c.historico ? "from vwtransacciones_cxc_historico cxc" : "from vwtransacciones_cxc cxc");
  s.Line("where 1 = 1");
  Cuotas(s, f, c, "cxc", "cxc.cxc_balance");
  Grupos(s, f, "cxc", [](const char* codigo) { return std::string("cxc.") + codigo; });
  s.Line(") a");
  s.Line("where 1 = 1");
  DiasVencidos(s, "a.edad", c);
  // A chosen company is every row's, so it is left out of the order.
  const db::Connection& conn = *s.query().connection();
  std::string order = IsBlank(f.lugar.cia) ? db::FoldedKey(conn, "a.cia_codigo") + "," : "";
  for (const char* k : {"a.clt_nombres", "a.clt_apellidos", "a.clt_codigo", "a.loc_codigo", "a.tdo_codigo"})
    order += db::FoldedKey(conn, k) + ",";
  s.Line("order by " + order + "a.cxc_codigo,a.cxc_item");
}

// The codes an instalment is grouped by on the server, as stored (bytes,
// which cost no case folding): company, location, document type, customer
// (empty when it has none, which sin_cliente tells apart from an empty code)
// and status.
constexpr const char* kCodigos[] = {"cia_codigo", "loc_codigo", "tdo_codigo", "cxc_estado"};

std::string ClienteBytes(const db::Connection& conn, const std::string& a) {
  return db::StoredKey(conn, "coalesce(" + a + ".clt_codigo,'')");
}
// A code of a group, stored bytes, folded as the server's citext folds it
// (db::FoldedKey of the code as citext again).
std::string Folded(const db::Connection& conn, const std::string& grupo, const char* codigo) {
  return db::FoldedKey(conn, db::StoredCode(conn, grupo + "." + codigo));
}

// The server's statement, the same rows in the same order. On the server a
// code is citext, and joining, filtering or sorting a hundred thousand
// instalments on it folds both codes of every comparison; so the
// instalments meet their customer, company, location and document type
// only once per group of equal stored codes (a few thousand), where the
// scope and the other filters are applied and the groups are numbered in
// the report's order (company, customer's name, customer, location, type,
// all folded). Each instalment then finds its group by the stored bytes and
// is sorted on that number, the document and the instalment: integers,
// in a narrow row, before the buckets are computed.
void ServerStatement(reports::Statement& s, const CxcFiltro& f, const Corte& c) {
  const db::Connection& conn = *s.query().connection();
  const std::string tabla = c.historico ? "transacciones_cxc_historico" : "transacciones_cxc";
  // The closing's balance as of its day, as the snapshots' view reads it.
  const auto saldo = [&](const std::string& a) {
    return a + (c.historico ? ".cxc_balance_corte" : ".cxc_balance");
  };
  std::string externas, internas;
  for (const Columna& col : kColumnas) {
    externas += std::string("s.") + col.nombre + ",";
    const std::string nombre = col.nombre;
    if (col.delCliente)
      internas += ",g." + nombre;
    else if (nombre == "cxc_balance")
      internas += "," + saldo("r") + " cxc_balance";
    else if (nombre != "cxc_codigo" && nombre != "cxc_item")
      internas += ",r." + nombre;
  }
  s.Line("select " + externas + (c.historico ? "s.fecha_cierre," : "") + "s.edad,");
  s.Line("trim(coalesce(s.clt_nombres,'') || ' ' || coalesce(s.clt_apellidos,'')) clt_nombre,");
  Importes(s, "s");
  s.Line("from (select g.orden,r.cxc_codigo,r.cxc_item" + internas +
         (c.historico ? ",r.fecha_cierre," : ",") + Edad("r") + " edad");
  s.Line("from " + tabla + " r");

  std::string grupo, enlace;
  for (const char* k : kCodigos) {
    grupo += db::StoredKey(conn, std::string("x.") + k) + " " + k + ",";
    enlace += db::StoredKey(conn, std::string("r.") + k) + " = g." + k + " and ";
  }
  s.Line(
      "join (select k.* from (select "
      "b.*,cia.cia_descripcion,clt.clt_nombres,clt.clt_apellidos,clt.clt_telefono,");
  s.Line("clt.cgr_codigo,clt.tcl_codigo,clt.stc_codigo,loc.div_codigo,tdo.tdo_tipo,tdo.tdo_debito_credito,");
  // An instalment without customer sorts after those with one, as a null
  // code does.
  s.Line("dense_rank() over (order by " + Folded(conn, "b", "cia_codigo") + "," +
         db::FoldedKey(conn, "clt.clt_nombres") + "," + db::FoldedKey(conn, "clt.clt_apellidos") +
         ",b.sin_cliente," + Folded(conn, "b", "clt_codigo") + "," + Folded(conn, "b", "loc_codigo") + "," +
         Folded(conn, "b", "tdo_codigo") + ") orden");
  s.Line("from (select " + grupo + ClienteBytes(conn, "x") + " clt_codigo,x.clt_codigo is null sin_cliente");
  s.Line("from " + tabla + " x");
  s.Line("where 1 = 1");
  Cuotas(s, f, c, "x", saldo("x"));
  s.Line("group by 1,2,3,4,5,6) b");
  const auto codigo = [&conn](const std::string& grupo, const char* k) {
    return db::StoredCode(conn, grupo + "." + k);
  };
  s.Line("left join tipos_documentos tdo on tdo.cia_codigo = " + codigo("b", "cia_codigo"));
  s.Line("  and tdo.tdo_codigo = " + codigo("b", "tdo_codigo"));
  s.Line("left join companias cia on cia.cia_codigo = " + codigo("b", "cia_codigo"));
  s.Line("left join clientes clt on clt.cia_codigo = " + codigo("b", "cia_codigo"));
  s.Line("  and clt.clt_codigo = " + codigo("b", "clt_codigo") + " and not b.sin_cliente");
  s.Line("left join localidades loc on loc.cia_codigo = " + codigo("b", "cia_codigo"));
  s.Line("  and loc.loc_codigo = " + codigo("b", "loc_codigo") + ") k");
  // The groups' conditions, after the numbering, below which the server
  // cannot move them: on the codes of the grouping it would move them down
  // to every instalment read, folding its codes again. A group left out
  // only leaves a gap in the numbers.
  s.Line("where 1 = 1");
  Grupos(s, f, "k", [&codigo](const char* k) { return codigo("k", k); });
  s.Line(") g");
  s.Line("on " + enlace + ClienteBytes(conn, "r") +
         " = g.clt_codigo and (r.clt_codigo is null) = g.sin_cliente");
  s.Line("where 1 = 1");
  Cuotas(s, f, c, "r", saldo("r"));
  DiasVencidos(s, Edad("r"), c);
  s.Line("order by g.orden,r.cxc_codigo,r.cxc_item) s");
  s.Line("order by s.orden,s.cxc_codigo,s.cxc_item");
}

}  // namespace

Tfr_antiguedadsaldoscxc& fr_antiguedadsaldoscxc() { return ui::GetFormInstance<Tfr_antiguedadsaldoscxc>(); }

Tfr_antiguedadsaldoscxc::Tfr_antiguedadsaldoscxc()
    : ReportForm("fr_antiguedadsaldoscxc"),
      qrytransacciones(&core::UniMainModule().dbConnection),
      rows_(qrytransacciones) {
  SetCaption("Reporte de antiguedad de saldos  de cuentas por cobrar");
  SetClientSize(870, 330);
  frafiltrotrs.SetLeft(4);
  frafiltrotrs.SetTop(4);
  dtpfecha.label.SetBounds(8, 262, 60, 20);
  dtpfecha.SetBounds(70, 260, 140, 24);
  cbformato.label.SetBounds(230, 262, 60, 20);
  cbformato.SetBounds(292, 260, 140, 24);
  cbformato.SetItems({"Resumido", "Detallado"});
  cbformato.SetItemIndex(Resumido);
  UniButton1.SetBounds(8, 292, 110, 30);
  UniButton2.SetBounds(124, 292, 110, 30);
  UniButton1.SetIcon("print");
  UniButton2.SetIcon("close");
  UniButton1.OnClick = ui::Bind(this, &Tfr_antiguedadsaldoscxc::fframefiltrotrscxc1UniButton1Click);
  UniButton2.OnClick = ui::Bind(this, &Tfr_antiguedadsaldoscxc::fframefiltrotrscxc1UniButton2Click);
  CloseOnExit({&qrytransacciones});
  frafiltrotrs.UniFrameCreate();
  UniFormCreate();
}

void Tfr_antiguedadsaldoscxc::UniFormCreate() { reports::ShowDate(dtpfecha, m().ServerToday()); }

void Tfr_antiguedadsaldoscxc::Closing() { frafiltrotrs.UniFrameDestroy(); }

void Tfr_antiguedadsaldoscxc::fframefiltrotrscxc1UniButton2Click() { Close(); }

void Tfr_antiguedadsaldoscxc::AbrirTransacciones() { AbrirTransacciones(frafiltrotrs.Value(), true); }

void Tfr_antiguedadsaldoscxc::AbrirTransacciones(const CxcFiltro& f, bool conDias) {
  core::TUniMainModule& mm = m();
  const auto fecha = dtpfecha.AsDateTime();
  if (!fecha) ui::Refuse(dtpfecha, "Seleccione la fecha");
  const DateTime corte = fecha->DatePart();
  const bool historico = corte < mm.ServerToday();
  // The day range only narrows the live ledger.
  std::optional<int64_t> desde, hasta;
  if (!historico && conDias) {
    desde = f.desdeDias;
    hasta = f.hastaDias;
  }

  reports::Statement s(qrytransacciones);
  const Corte c{historico, desde, hasta};
  db::RunTuned(
      *s.query().connection(), [&] { EmbeddedStatement(s, f, c); }, [&] { ServerStatement(s, f, c); });
  s.Date("corte", corte);
  s.Date("hasta", corte.AddDays(1));
  s.Open();
  historico_ = historico;
}

void Tfr_antiguedadsaldoscxc::fframefiltrotrscxc1UniButton1Click() {
  core::TUniMainModule& mm = m();
  Tfframefiltrocxc& f = frafiltrotrs;
  const CxcFiltro filtro = f.Value();
  AbrirTransacciones(filtro, true);
  if (qrytransacciones.IsEmpty()) ui::Refuse(mm.mensajesistema("no hay registros") + PorQueVacio(filtro));

  auto shown = [&](const char* box) {
    const auto& b = f.clase[box];
    return IsBlank(b.KeyValue()) ? std::string() : b.Text();
  };
  const std::string grupo = shown("dblgrupo");
  const std::string estado = shown("dblstatus");
  ppReport1 = std::make_unique<report::Report>();
  ppReport1->name = Caption();
  LayoutAging(*ppReport1, dtpfecha.Text(), historico_, cbformato.ItemIndex() == Detallado,
              f.cobrador.name.Text(), grupo, estado);
  ppReport1->SetData(&rows_);
  mm.imprimirPDF(*ppReport1, false);
}

std::string Tfr_antiguedadsaldoscxc::PorQueVacio(const CxcFiltro& filtro) {
  const auto fecha = dtpfecha.AsDateTime();
  if (!fecha) return "";
  if (historico_) {
    // A past day reads only what a closing of that day froze.
    db::Query q(&m().dbConnection);
    q.SQL.SetText("select count(*) from transacciones_cxc_historico where fecha_cierre = :corte");
    q.ParamByName("corte").SetAsDateTime(fecha->DatePart());
    q.Open();
    if (q.Fields(0).AsInteger() > 0) return "";
    return ". No se ha hecho el cierre de cuentas por cobrar del " + dtpfecha.Text() +
           " (Cuentas por cobrar > Cierre de cuentas por cobrar)";
  }
  const auto &desde = filtro.desdeDias, &hasta = filtro.hastaDias;
  if (!(desde && *desde > 0) && !(hasta && *hasta > 0)) return "";
  // The same filters without the day range: were there balances it left out?
  AbrirTransacciones(filtro, false);
  const bool fuera = !qrytransacciones.IsEmpty();
  qrytransacciones.Close();
  if (!fuera) return "";
  return ". Hay saldos abiertos fuera de los días vencidos indicados; deje los días vacíos para ver también "
         "los que "
         "no han vencido";
}

void LayoutAging(report::Report& r, const std::string& corte, bool historico, bool detallado,
                 const std::string& cobrador, const std::string& grupo, const std::string& estado) {
  using report::CalcFunc;
  using report::SystemValue;
  r.page = report::PageSetup::Letter();
  r.page.SetMargins(6.35);

  // The company of the rows heads each page.
  const double top = reports::AddPageHeader(
      r, {.titulo = "Antiguedad de Saldos", .filtro = "", .campoCompania = "cia_descripcion", .hora = true},
      kPageWidth);
  auto& ph = r.pageHeader;
  ph.AddLabel(cobrador.empty() ? "Cobrador" : "Cobrador: " + cobrador, 0, top, 90, 5).Name("lblcobrador");
  ph.AddLabel(grupo.empty() ? "Grupo" : "Grupo: " + grupo, 0, top + 5, 90, 5).Name("lblgrupo");
  ph.AddLabel(estado.empty() ? "Estado" : "Estado: " + estado, 0, top + 10, 90, 5).Name("lblestado");
  ph.AddLabel("Fecha de Corte " + corte, 90, top, 60, 5).Name("lblcorte").Bold().Center();
  auto& marca =
      ph.AddLabel("Histórico", kPageWidth - 30, top, 30, 5).Name("lblhistorico").Bold().Underline().Right();
  marca.visible = historico;
  // The document's columns, then one per age and the customer's running
  // balance; amounts as wide as the largest balance a page may total.
  std::vector<report::Column> cols{
      {.field = "tdo_codigo", .title = "Cliente", .width = 10},
      {.field = "cxc_codigo", .title = "Numero", .width = 15},
      {.field = "pag_codigo", .title = "Pag", .width = 7},
      {.field = "cxc_fecha_vence", .title = "Fecha Vence", .width = 17, .mask = "dd/mm/yyyy"}};
  for (const auto& b : kBuckets)
    cols.push_back({.field = b.column, .title = b.heading, .mask = kMonto, .align = report::Align::Right});
  cols.push_back({.field = "balance_mas_mora",
                  .title = "Balance",
                  .mask = kMonto,
                  .align = report::Align::Right,
                  .name = "balance"});
  report::Columns list(std::move(cols), kPageWidth, 0, 1);
  list.fontSize = 7.5;
  const double titles = top + 16;
  ph.AddLine(0, titles, kPageWidth);
  list.AddTitles(ph, titles + 1);
  ph.AddLine(0, titles + 7, kPageWidth);

  // Company codes repeat customers' codes across companies: both break.
  auto& cia = r.AddGroup("cia_codigo");
  cia.reprintHeader = false;
  auto& cliente = r.AddGroup("clt_codigo");
  cliente.name = "cliente";
  cliente.reprintHeader = false;
  auto& ch = cliente.header;
  ch.AddField("clt_codigo", 0, 0, list.Span("tdo_codigo", "cxc_codigo"), 5).Bold().Wrap();
  ch.AddField("clt_nombre", list.Left("pag_codigo"), 0, list.Span("pag_codigo", "d3160"), 5).Bold().Wrap();
  ch.AddField("clt_telefono", list.Left("d6190"), 0, list.Span("d6190", "balance"), 5).Wrap();
  ch.visible = detallado;
  auto& documento = r.AddGroup("cxc_codigo");
  documento.name = "documento";

  auto& d = r.detail;
  for (size_t i = 0; i + 1 < list.size(); ++i) list.AddField(d, list[i].field, list[i].field, 0);
  // The customer's balance so far, restarting with each customer.
  list.AddTotal(d, "balance", 0, &cliente).Name("balance_acumulado");
  d.visible = detallado;

  auto& cf = cliente.footer;
  cf.autoHeight = true;
  const double buckets = list.Left(kBuckets[0].column);
  auto& regla = cf.AddLine(buckets, 0, kPageWidth - buckets);
  regla.visible = detallado;
  // A code takes two columns, so that a long one breaks in two at most.
  auto& codigo = cf.AddField("clt_codigo", 0, 1, list.Span("tdo_codigo", "cxc_codigo"), 5).Wrap();
  auto& nombre =
      cf.AddField("clt_nombre", list.Left("pag_codigo"), 1, list.Span("pag_codigo", "cxc_fecha_vence"), 5)
          .Wrap();
  codigo.visible = nombre.visible = !detallado;
  for (const auto& b : kBuckets) list.AddTotal(cf, b.column, 1, &cliente).Bold();
  list.AddTotal(cf, "balance", 1, &cliente).Name("balance_cliente").Bold();

  auto& s = r.summary;
  s.AddLine(0, 0, kPageWidth);
  for (const auto& b : kBuckets) list.AddTotal(s, b.column, 1).Name(std::string("total_") + b.column).Bold();
  list.AddTotal(s, "balance", 1).Name("total_balance").Bold();
}

}  // namespace balemo::receivables
