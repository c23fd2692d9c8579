/*
 * Turns a search for cash documents into a printable report and hands it to the output box on the
 * same form. LayoutCashDocuments builds only the fixed layout and leaves named labels blank for
 * texts that depend on the search. The search button's handler runs the frame's search, stops if
 * no rows came, builds a new report, fills those labels by name, attaches the rows and shows the
 * box. The report reads the frame's own query through rows_, so the rows printed are those of the
 * frame's last search.
 */
#include "receivables/cash/ureportedesembolsos.h"

#include "core/uunimainmodule.h"
#include "platform/report/columns.h"
#include "reports/common/pageheader.h"

namespace balemo::receivables {

namespace {

constexpr double kMargin = report::Inches(0.25);
// The printable width in millimetres: 215.9 less two margins of 6.35 leaves 203.2.
constexpr double kPageWidth = 215.9 - 2 * kMargin;
constexpr const char* kTitulo = "Reporte de desembolsos y otros ingresos";
constexpr const char* kMonto = "#,##0.00";

}  // namespace

void LayoutCashDocuments(report::Report& r, const std::string& compania) {
  using report::LineStyle;
  r.page = report::PageSetup::Letter();
  r.page.SetMargins(kMargin);
  r.name = kTitulo;
  double top = reports::AddPageHeader(
      r, {.compania = compania, .titulo = kTitulo, .filtro = "", .hora = true}, kPageWidth);
  auto& ph = r.pageHeader;
  // The status line starts where the page header ends, the memo 5 below it and the column titles
  // 11 below that, so the memo's height of 10 leaves a gap of 1.
  reports::AddLineOf(ph, {{.name = "lblEstado"}}, top, kPageWidth);
  top += 5;
  ph.AddLabel("", 0, top, 120, 10).Name("memfiltro").Wrap();
  top += 11;
  // Numero, Fecha and Monto take 18 + 19 + 30 = 67 of the width; the two text columns give no
  // width of their own and wrap.
  const report::Columns list(
      {{.field = "dec_codigo", .title = "Numero", .width = 18},
       {.field = "dec_beneficiario", .title = "Beneficiario", .wrap = true},
       {.field = "dec_fecha", .title = "Fecha", .width = 19, .mask = "dd/mm/yyyy"},
       {.field = "dec_monto", .title = "Monto", .width = 30, .mask = kMonto, .align = report::Align::Right},
       {.field = "dec_concepto", .title = "Concepto", .wrap = true}},
      kPageWidth);
  list.AddTitles(ph, top);
  ph.AddLine(0, top + 6, kPageWidth);

  // The rows come by location and type, in the search's order within them
  // (CashSearch::porLocalidadYTipo): each location under its own name, each
  // type in it once, with its subtotal. Numbers run per location.
  auto& localidad = r.AddGroup("loc_codigo");
  localidad.name = "localidad";
  localidad.header.AddLabel("", 0, 0, 120, 6).Bold().Wrap().Name("lbllocalidad");
  localidad.header.beforePrint = [](report::PrintContext& c) {
    c["lbllocalidad"].text = "Localidad: " + c.AsString("loc_descripcion");
  };
  auto& tipo = r.AddGroup("tdo_codigo");
  tipo.name = "tipo";
  tipo.keepTogether = true;
  tipo.header.AddField("tdo_descripcion", 0, 0, 120, 6).Bold().Wrap();
  // This group has no header or footer; it is there so that a document whose texts wrap is kept in
  // one piece.
  auto& documento = r.AddGroup("dec_codigo");
  documento.keepTogether = true;

  list.AddValues(r.detail, 0);

  const double monto = list.Left("Monto"), ancho = list.Width("Monto");
  tipo.footer.AddLine(monto, 0, ancho);
  list.AddLabelAcross(tipo.footer, "Numero", "Fecha", "Total", 1).Bold().Wrap().Name("lbltotal_tipo");
  // Tied to the type group, this total covers one type; the one in the summary names no group and
  // covers the whole report.
  list.AddTotal(tipo.footer, "Monto", 1, &tipo).Name("total_tipo").Bold();
  tipo.footer.beforePrint = [](report::PrintContext& c) {
    c["lbltotal_tipo"].text = "Total " + c.AsString("tdo_descripcion");
  };
  r.summary.AddLine(monto, 1, ancho, LineStyle::Double);
  list.AddLabelAcross(r.summary, "Numero", "Fecha", "Total general", 3).Bold();
  list.AddTotal(r.summary, "Monto", 3).Name("total_general").Bold();
}

Tfreportedesembolsos& freportedesembolsos() { return ui::GetFormInstance<Tfreportedesembolsos>(); }

Tfreportedesembolsos::Tfreportedesembolsos()
    : ReportForm("freportedesembolsos"), rows_(framedesembolsosotrosingresos1.qrydatos) {
  SetCaption(kTitulo);
  SetClientSize(510, 530);
  framedesembolsosotrosingresos1.SetBounds(0, 0, 498, 520);
  framesendto.SetLeft(120);
  framesendto.SetTop(180);
  framedesembolsosotrosingresos1.btnbuscar.OnClick =
      ui::Bind(this, &Tfreportedesembolsos::framedesembolsosotrosingresos1btnbuscarClick);
  framedesembolsosotrosingresos1.UniButton2.OnClick =
      ui::Bind(this, &Tfreportedesembolsos::framedesembolsosotrosingresos1UniButton2Click);
  CloseOnExit({&framedesembolsosotrosingresos1.qrydatos, &framedesembolsosotrosingresos1.qrycaja});
  // The print groups by location and type: a type split by the order
  // chosen would print twice, each part with its own subtotal.
  framedesembolsosotrosingresos1.aPorLocalidadYTipo = true;
  UniFormCreate();
}

void Tfreportedesembolsos::UniFormCreate() { framedesembolsosotrosingresos1.Show(); }

void Tfreportedesembolsos::framedesembolsosotrosingresos1btnbuscarClick() {
  Tframedesembolsosotrosingresos& f = framedesembolsosotrosingresos1;
  // Hidden first, so a search that finds nothing does not leave the box offering the previous
  // report.
  framesendto.Hide();
  f.aShowGrid = false;
  f.btnbuscarClick();
  f.aShowGrid = true;
  // The frame has told the user when nothing was found.
  if (!f.qrydatos.Active() || f.qrydatos.IsEmpty()) return;

  // The search is of the session company: its name heads every page.
  ppReport1 = std::make_unique<report::Report>();
  LayoutCashDocuments(*ppReport1, f.qrydatos.FieldByName("cia_descripcion").AsString());
  ppReport1->Find("memfiltro").text =
      "Desde el " + f.dtpfechainicio.Text() + "\nHasta el " + f.dtpfechafin.Text();
  // With no status chosen the index is -1 and the label reads "Estado: ()".
  const int estado = f.rgestado.ItemIndex();
  ppReport1->Find("lblEstado").text =
      "Estado: (" + (estado >= 0 ? f.rgestado.Items().at(estado) : std::string()) + ")";
  ppReport1->SetData(&rows_);

  framesendto.aenviarlog = true;
  framesendto.aproceso = "reporte_dcaj_oi";
  framesendto.atdo = "DCOI";
  framesendto.anumero = "0";
  framesendto.acomentariolog = kTitulo;
  // The box gets a plain pointer; ppReport1 keeps ownership and must hold the report for as long
  // as the box uses it.
  framesendto.aReporte = ppReport1.get();
  framesendto.Show();
}

void Tfreportedesembolsos::framedesembolsosotrosingresos1UniButton2Click() {
  framedesembolsosotrosingresos1.UniButton2Click();
  Close();
}

}  // namespace balemo::receivables
