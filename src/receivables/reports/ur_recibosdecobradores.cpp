/*
 * Prints the receipts collectors handed in as a PDF grouped by collector, document type and
 * receipt. The search button drives the run: PrepareStatement reads the filter, writes the SQL and
 * sets the status caption, then the query opens, and its rows feed a layout built anew for that
 * print. The layout and the statement depend on each other, since the groups break on fields the
 * statement must select and sort by. The status caption travels between the two steps in a member,
 * so the statement has to be prepared before the layout is made.
 */
#include "receivables/reports/ur_recibosdecobradores.h"

#include "core/daterange.h"
#include "core/uunimainmodule.h"
#include "platform/report/columns.h"
#include "platform/util/parse.h"
#include "reports/common/pageheader.h"
#include "reports/common/statement.h"

namespace balemo::receivables {

namespace {

constexpr double kMargin = 6.35;
// Letter width less both margins, in millimetres: 215.9 - 12.7 = 203.2. Rules, header and columns
// share this width, so they end at the same right edge.
constexpr double kPageWidth = 215.9 - 2 * kMargin;

}  // namespace

void LayoutCollectorReceipts(report::Report& r, const std::string& compania, const std::string& periodo,
                             const std::string& estado) {
  using report::LineStyle;
  r.page = report::PageSetup::Letter();
  r.page.SetMargins(kMargin);
  r.name = "Recibos por cobradores";
  // The returned height is where the page header ends; the location line, rules and column titles
  // below are placed relative to it, so a taller header pushes them down together.
  double top = reports::AddPageHeader(
      r, {.compania = compania, .titulo = "Recibos por cobradores", .filtro = periodo, .hora = true},
      kPageWidth);
  auto& ph = r.pageHeader;
  reports::AddLineOf(
      ph, {{.field = "loc_descripcion", .width = 120, .bold = true}, {.text = estado, .name = "lblestado"}},
      top, kPageWidth);
  top += 6;
  ph.AddLine(0, top, kPageWidth);
  constexpr const char* kMonto = "###,###,##0.00";
  // The name column is the one without a width: the other eight take 127 of the 203.2 mm, which
  // leaves 76.2 for it. Widening another column narrows the name.
  const report::Columns list(
      {{.field = "tdo_codigo", .title = "Tipo", .width = 10},
       {.field = "cre_codigo", .title = "Trs.", .width = 14},
       {.field = "crd_numero_manual", .title = "No.Manual", .width = 18},
       {.field = "clt_codigo", .title = "Cliente", .width = 18},
       {.field = "clt_nombres", .title = "Nombre"},
       {.field = "tdo_codigo_referencia", .title = "Tipo", .width = 10},
       {.field = "cxc_codigo_referencia", .title = "Factura", .width = 16},
       {.field = "pag_codigo_referencia", .title = "Pagare", .width = 13},
       {.field = "crd_monto", .title = "Monto", .width = 28, .mask = kMonto, .align = report::Align::Right}},
      kPageWidth);
  list.AddTitles(ph, top + 1);
  ph.AddLine(0, top + 7, kPageWidth);
  // A total's caption across the reference columns, its sum under "Monto".
  const auto total = [&list](report::Band& b, const char* caption, double y, const report::Group* reset,
                             const char* name) -> report::Element& {
    // The caption is bold in every total, while the sum is returned so that the caller sets its
    // weight: plain for a receipt, bold for the collector and the grand total.
    list.AddLabelAcross(b, "tdo_codigo_referencia", "pag_codigo_referencia", caption, y).Bold();
    return list.AddTotal(b, "crd_monto", y, reset).Name(name);
  };
  const double referencias = list.Left("tdo_codigo_referencia");

  // Groups nest in the order they are added, collector, then type, then receipt. The rows must
  // arrive sorted the same way, or a collector would be split into several sections, each with a
  // partial total; the statement's "order by" sees to that.
  auto& cobrador = r.AddGroup("cob_codigo");
  cobrador.name = "cobrador";
  cobrador.newPage = true;
  reports::AddGroupHeading(cobrador.header, "COBRADOR:", 25, {{"cob_codigo", 28}, {"cob_nombre", 0}}, 0,
                           kPageWidth, 6);
  cobrador.footer.AddLine(referencias, 0, kPageWidth - referencias);
  total(cobrador.footer, "TOTAL COBRADOR:", 1, &cobrador, "total_cobrador").Bold();
  // This group prints nothing itself. It separates receipts that share a number: number 12 of one
  // type followed by number 12 of the next stays two receipts with two totals.
  auto& tipo = r.AddGroup("tdo_codigo");
  tipo.keepTogether = true;
  auto& recibo = r.AddGroup("cre_codigo");
  recibo.name = "recibo";
  recibo.keepTogether = true;
  // The receipt's line: its type, number and date.
  list.AddValues(recibo.header, 0, 5,
                 {"crd_numero_manual", "clt_codigo", "clt_nombres", "tdo_codigo_referencia",
                  "cxc_codigo_referencia", "pag_codigo_referencia", "crd_monto"});
  // The date has no column of its own, so it is placed at the manual number's column on the
  // receipt's heading line.
  list.AddField(recibo.header, "crd_numero_manual", "cre_fecha", 0).Mask("dd/mm/yyyy");
  recibo.footer.AddLine(referencias, 0, kPageWidth - referencias);
  total(recibo.footer, "TOTAL RECIBO:", 1, &recibo, "total_recibo").Bold(false);

  list.AddValues(r.detail, 0, 5, {"tdo_codigo", "cre_codigo"});

  r.summary.AddLine(referencias, 0, kPageWidth - referencias, LineStyle::Double);
  // With no group to reset it, this sum runs on to the end of the report.
  total(r.summary, "TOTAL GENERAL:", 2, nullptr, "total_general").Bold();
}

Tfr_recibosdecobradores& fr_recibosdecobradores() { return ui::GetFormInstance<Tfr_recibosdecobradores>(); }

Tfr_recibosdecobradores::Tfr_recibosdecobradores()
    : ReportForm("fr_recibosdecobradores"),
      qrytransacciones(&core::UniMainModule().dbConnection),
      rows_(qrytransacciones) {
  SetCaption("Reporte recibos de cobradores");
  SetClientSize(520, 340);
  frafiltrotrs.SetAlign(ui::Align::Client);
  // The type list is shown for what it holds; this report never filters by it.
  frafiltrotrs.dbltipodocmto.SetEnabled(false);
  frafiltrotrs.UniButton1.OnClick =
      ui::Bind(this, &Tfr_recibosdecobradores::fframefiltrotrscxc1UniButton1Click);
  frafiltrotrs.UniButton2.OnClick =
      ui::Bind(this, &Tfr_recibosdecobradores::fframefiltrotrscxc1UniButton2Click);
  CloseOnExit({&qrytransacciones});
}

void Tfr_recibosdecobradores::PrepareStatement() {
  static const char* const kEstado[][2] = {{"and cxc.cre_estado <> 'R'", "Todos"},
                                           {"and cxc.cre_estado = 'P'", "Pendientes"},
                                           {"and cxc.cre_estado = 'A'", "Autorizados"},
                                           {"and cxc.cre_estado = 'R'", "Nulos"}};
  const Tfframefiltrotrscxc::Filtro f = frafiltrotrs.Value();
  const auto& status = kEstado[f.estado];
  reports::Statement s(qrytransacciones);
  // Gives one row per receipt line, with the receipt's own columns repeated on it. The joins are
  // inner, so a receipt without lines, or whose collector, type or customer has no record, does
  // not appear. The customer is matched on the line and not on the receipt: with a customer
  // chosen, a receipt's total adds up that customer's lines alone. Both dates of the period are
  // included.
  s.Line("select cia.cia_descripcion,cia.cia_rnc,loc.loc_descripcion,loc.loc_direccion,loc.loc_telefono,")
      .Line("loc.loc_fax,cxc.*,cob.cob_nombre,tdo.*,cxd.*,")
      .Line("concat(clt.clt_nombres,' ',clt.clt_apellidos) clt_nombres")
      .Line("from companias cia,localidades loc,cobrador_recibo cxc,cobradores cob,tipos_documentos tdo,")
      .Line("cobrador_recibo_detalle cxd,clientes clt")
      .Line("where loc.cia_codigo = cia.cia_codigo")
      .Scope(f.politica, f.lugar,
             {.cia = "cia.cia_codigo", .div = "loc.div_codigo", .loc = "loc.loc_codigo", .alm = ""})
      .Line("and cxc.cia_codigo = loc.cia_codigo")
      .Line("and cxc.loc_codigo = loc.loc_codigo")
      .Equals("cxc.cob_codigo", f.cobrador)
      .Equals("cxd.clt_codigo", f.cliente)
      .Line("and cxc.cre_fecha between :dfecha and :hfecha")
      .Date("dfecha", f.desde)
      .Date("hfecha", f.hasta)
      .Line(status[0])
      .Line("and cob.cia_codigo = cxc.cia_codigo and cob.cob_codigo = cxc.cob_codigo")
      .Line("and tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
      .Line("and cxd.cia_codigo = cxc.cia_codigo and cxd.loc_codigo = cxc.loc_codigo")
      .Line("and cxd.tdo_codigo = cxc.tdo_codigo and cxd.cre_codigo = cxc.cre_codigo")
      .Line("and cxd.cia_codigo = clt.cia_codigo and cxd.clt_codigo = clt.clt_codigo")
      .Line("order by cxc.cia_codigo,cxc.cob_codigo,cxc.tdo_codigo,cxc.cre_codigo,cxd.crd_numero_manual");
  estado = status[1];
}

void Tfr_recibosdecobradores::fframefiltrotrscxc1UniButton1Click() {
  core::TUniMainModule& m = core::UniMainModule();
  PrepareStatement();
  qrytransacciones.Open();
  // Leaves before the layout is touched, so ppReport1 still holds the previous print. The code
  // below also needs a row, because it takes the company's name from the first one.
  if (qrytransacciones.IsEmpty()) {
    ui::ShowMessage(m.mensajesistema("no hay registros"));
    return;
  }
  // The layout function adds bands and groups to what it is given, so it needs an empty report on
  // each run.
  ppReport1 = std::make_unique<report::Report>();
  LayoutCollectorReceipts(
      *ppReport1, qrytransacciones.FieldByName("cia_descripcion").AsString(),
      "Desde el " + frafiltrotrs.dtpinicio.Text() + " hasta el " + frafiltrotrs.dtpfin.Text(), estado);
  ppReport1->SetData(&rows_);
  m.imprimirPDF(*ppReport1, false);
}

}  // namespace balemo::receivables
