#include "receivables/reports/ufr_antiguedadsaldoscxc.h"

#include "core/uunimainmodule.h"
#include "platform/db/connection.h"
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
constexpr const char* kEdad = "datediff('day',coalesce(cxc.cxc_fecha_vence,cxc.cxc_fecha),:corte)";

// What the layout prints and the order needs; the filters read the view's
// other columns in the where clause alone.
constexpr const char* kColumnas =
    "cxc.cia_codigo,cxc.loc_codigo,cxc.cia_descripcion,cxc.tdo_codigo,cxc.cxc_codigo,cxc.pag_codigo,cxc.cxc_"
    "item,"
    "cxc.cxc_fecha_vence,cxc.cxc_balance,cxc.clt_codigo,cxc.clt_nombres,cxc.clt_apellidos,cxc.clt_telefono";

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
  s.Line("select a.*,0 mora,a.cxc_balance balance_mas_mora,");
  for (const Bucket& b : kBuckets)
    s.Line(std::string("case when a.edad ") + b.condition + " then a.cxc_balance else 0 end " + b.column +
           (&b == &kBuckets[4] ? "" : ","));
  // The columns the report reads, named: the live view's other columns sum
  // applications per row, which a "cxc.*" would make every row pay for, and
  // every column more is a hundred thousand cells more to read.
  s.Line(std::string("from (select ") + kColumnas + (historico ? ",cxc.fecha_cierre," : ",") + kEdad +
         " edad,");
  s.Line("trim(coalesce(cxc.clt_nombres,'') || ' ' || coalesce(cxc.clt_apellidos,'')) clt_nombre");
  s.Line(historico ? "from vwtransacciones_cxc_historico cxc" : "from vwtransacciones_cxc cxc");
  // Every document of the cut-off day counts, whatever its hour.
  s.Line("where cxc.cxc_fecha < :hasta");
  s.Scope(f.politica, f.lugar,
          {.cia = "cxc.cia_codigo", .div = "cxc.div_codigo", .loc = "cxc.loc_codigo", .alm = ""});
  if (historico) s.Line("and cxc.fecha_cierre = :corte");
  s.Equals("cxc.clt_codigo", f.cliente);
  s.Equals("cxc.cob_codigo", f.cobrador);
  s.Equals("cxc.cgr_codigo", f.grupo);
  s.Equals("cxc.tcl_codigo", f.tipoCliente);
  s.Equals("cxc.stc_codigo", f.status);
  s.Equals("cxc.tdo_codigo", f.tipoDocumento);
  s.Line("and cxc.tdo_tipo = 'FT'");
  s.Line("and cxc.tdo_debito_credito = 'D'");
  s.Line("and cxc.cxc_balance > 0.05");
  s.Line("and cxc.cxc_estado = 'A') a");
  s.Line("where 1 = 1");
  db::Query& q = s.query();
  if (desde && *desde > 0) {
    s.Line("and a.edad >= :ddia");
    q.ParamByName("ddia").SetAsInteger(*desde);
  }
  if (hasta && *hasta > 0) {
    s.Line("and a.edad <= :hdia");
    q.ParamByName("hdia").SetAsInteger(*hasta);
  }
  // Sorted on the folded codes and names: on the server a citext sort folds
  // both sides of every comparison of a hundred thousand rows. A chosen
  // company is every row's, so it is left out of the order: the server
  // compares the keys after the first by walking each row's columns, and
  // a first key that never differs sends every comparison there.
  const db::Connection& conn = *q.connection();
  std::string order = IsBlank(f.lugar.cia) ? db::FoldedKey(conn, "a.cia_codigo") + "," : "";
  for (const char* c : {"a.clt_nombres", "a.clt_apellidos", "a.clt_codigo", "a.loc_codigo", "a.tdo_codigo"})
    order += db::FoldedKey(conn, c) + ",";
  s.Line("order by " + order + "a.cxc_codigo,a.cxc_item");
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

  const std::string grupo = IsBlank(f.dblgrupo.KeyValue()) ? std::string() : f.dblgrupo.Text();
  const std::string estado = IsBlank(f.dblstatus.KeyValue()) ? std::string() : f.dblstatus.Text();
  ppReport1 = std::make_unique<report::Report>();
  ppReport1->name = Caption();
  LayoutAging(*ppReport1, dtpfecha.Text(), historico_, cbformato.ItemIndex() == Detallado,
              f.editcobrador.Text(), grupo, estado);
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
  auto& codigo = cf.AddField("clt_codigo", 0, 1, list.Width("tdo_codigo"), 5).Wrap();
  auto& nombre =
      cf.AddField("clt_nombre", list.Left("cxc_codigo"), 1, list.Span("cxc_codigo", "cxc_fecha_vence"), 5)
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
