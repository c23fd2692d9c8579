#include "reports/sales/uventas.h"

#include "core/uunimainmodule.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"
#include "reports/common/pageheader.h"
#include "reports/common/statement.h"

namespace balemo::reports {

using report::CalcFunc;
using sales::Tfframefiltrofac;
using util::IsBlank;

namespace {

constexpr double kPageWidth = 215.9 - 2 * 6.35;
constexpr const char* kLinea = "#,###,##0.00";
constexpr const char* kTotal = "###,###,##0.00";
constexpr const char* kGeneral = "##,###,##0.00";

// The columns of the sales listing, mm from the left.
constexpr double kNumero = 12, kFecha = 30, kCliente = 50, kNombre = 66;
constexpr double kMonto = 23;
constexpr double kBruto = 108, kDescuento = kBruto + 24, kImpuesto = kDescuento + 24, kNeto = kImpuesto + 24;

std::string Periodo(const Tfframefiltrofac& f) {
  return "Desde el " + f.dtpinicio.Text() + " hasta el " + f.dtpfin.Text();
}

// The four amounts of a document side by side, as sums over `reset` (the
// whole report when null) named prefix + column.
void Sums(report::Band& b, double top, const char* bruto, const char* descuento, const char* impuesto,
          const char* neto, const char* mask, const report::Group* reset, const std::string& prefix = "") {
  const std::pair<const char*, double> columns[] = {
      {bruto, kBruto}, {descuento, kDescuento}, {impuesto, kImpuesto}, {neto, kNeto}};
  for (const auto& [field, left] : columns) {
    auto& e = b.AddCalc(CalcFunc::Sum, field, left, top, kMonto, 5, reset).Mask(mask).Right().Bold();
    if (!prefix.empty()) e.Name(prefix + field);
  }
}

}  // namespace

Tfr_ventas& fr_ventas() { return ui::GetFormInstance<Tfr_ventas>(); }
Tfr_ventasporvendedores& fr_ventasporvendedores() { return ui::GetFormInstance<Tfr_ventasporvendedores>(); }

std::string MemoFiltro(const Tfframefiltrofac& f) {
  std::string memo;
  auto add = [&](const std::string& line) { memo += (memo.empty() ? "" : "\n") + line; };
  if (!IsBlank(f.editven_codigo.Text())) add("VENDEDOR: " + f.editvendedor.Text());
  if (!IsBlank(f.dblgrupo.KeyValue())) add("GRUPO: " + f.dblgrupo.Text());
  if (!IsBlank(f.dbltipo.KeyValue())) add("TIPO: " + f.dbltipo.Text());
  const int relacion = f.cbtipo.ItemIndex();
  if (relacion == Tfframefiltrofac::NoRelacionados || relacion == Tfframefiltrofac::Relacionados)
    add(f.cbtipo.Text());
  return memo;
}

SalesListForm::SalesListForm(std::string name, std::string caption, std::string reporte)
    : ReportForm(std::move(name)),
      qrydevoluciones(&core::UniMainModule().dbConnection),
      facturas_(fframefiltrofac1.qryfacturas),
      reporte_(std::move(reporte)) {
  SetCaption(std::move(caption));
  SetClientSize(870, 430);
  fframefiltrofac1.SetAlign(ui::Align::Client);
  fframefiltrofac1.UniButton1.OnClick = ui::Bind(this, &SalesListForm::fframefiltrofac1UniButton1Click);
  fframefiltrofac1.UniButton2.OnClick = ui::Bind(this, &SalesListForm::fframefiltrofac1UniButton2Click);
  fframefiltrofac1.UniFrameCreate();
  fframefiltrofac1.cbStatus.SetItemIndex(Tfframefiltrofac::Todas);
  CloseOnExit({&qrydevoluciones});
}

void SalesListForm::Closing() { fframefiltrofac1.UniFrameDestroy(); }

void SalesListForm::fframefiltrofac1UniButton2Click() {
  fframefiltrofac1.UniButton2Click();
  Close();
}

void SalesListForm::fframefiltrofac1UniButton1Click() {
  Tfframefiltrofac& f = fframefiltrofac1;
  f.aReporte = reporte_;
  f.buscar();
  // Returns alone never make a report.
  StopWhenEmpty(f.qryfacturas);
  AfterSearch();
  reporteDocumento = std::make_unique<report::Report>();
  reporteDocumento->name = Caption();
  reporteDocumento->page = report::PageSetup::Letter();
  reporteDocumento->page.SetMargins(6.35);
  Layout(*reporteDocumento);
  reporteDocumento->SetData(&facturas_);
  m().imprimirPDF(*reporteDocumento, false);
}

Tfr_ventas::Tfr_ventas()
    : SalesListForm("fr_ventas", "Reporte de ventas", "ventas"), devoluciones_(qrydevoluciones) {}

void Tfr_ventas::AfterSearch() {
  // The frame's own returns list counts every status under "Todas"; this
  // listing leaves the annulled and void ones out as it does the invoices.
  Tfframefiltrofac& f = fframefiltrofac1;
  Statement s(qrydevoluciones);
  s.Line("select * from viewdevoluciones_ventas");
  s.Line("where dev_fecha between :dfecha and :hfecha");
  f.AddChoices(qrydevoluciones, Tfframefiltrofac::Documentos::Devoluciones);
  s.Line(f.EstadoLine("dev_estado"));
  s.Line("order by cia_codigo,loc_codigo,tdo_codigo,dev_fecha,dev_codigo");
  s.Open();
}

void Tfr_ventas::Layout(report::Report& r) {
  Tfframefiltrofac& f = fframefiltrofac1;
  const double top = AddPageHeader(
      r, {.titulo = "Relacion de Facturas", .campoCompania = "cia_descripcion", .hora = true}, kPageWidth);
  auto& ph = r.pageHeader;
  ph.AddLabel("", 0, top, kPageWidth, 5).Name("lblFecha").Bold();
  auto& memo = ph.AddLabel("", 0, top + 5, kPageWidth, 16).Name("memfiltro").Wrap();
  const double titles = top + 22;
  ph.AddLabel("Tipo", 0, titles, kNumero, 5).Bold();
  ph.AddLabel("Numero", kNumero, titles, kFecha - kNumero, 5).Bold();
  ph.AddLabel("Fecha", kFecha, titles, kCliente - kFecha, 5).Bold();
  ph.AddLabel("Cliente", kCliente, titles, 40, 5).Bold();
  ph.AddLabel("Valor Bruto", kBruto, titles, kMonto, 5).Bold().Right();
  ph.AddLabel("Descuento", kDescuento, titles, kMonto, 5).Bold().Right();
  ph.AddLabel("Impuesto", kImpuesto, titles, kMonto, 5).Bold().Right();
  ph.AddLabel("Valor Neto", kNeto, titles, kMonto, 5).Bold().Right();
  ph.AddLine(0, titles + 6, kPageWidth);
  // The memo is filled once per print, at the first page.
  const std::string filtro = MemoFiltro(f), periodo = Periodo(f);
  memo.text.clear();
  ph.beforePrint = [filtro, periodo](report::PrintContext& c) {
    auto& m = c["memfiltro"];
    if (!m.text.empty()) return;
    m.text = filtro;
    c["lblFecha"].text = periodo;
  };

  r.AddGroup("cia_codigo");
  auto& loc = r.AddGroup("loc_codigo");
  loc.keepTogether = true;
  loc.header.AddField("loc_descripcion", 0, 1, 100, 5).Bold();
  auto& tdo = r.AddGroup("tdo_codigo");
  auto& tf = tdo.footer;
  tf.AddLine(kBruto, 0, kPageWidth - kBruto);
  tf.AddLabel("Total", 0, 1, kNumero, 5).Bold();
  tf.AddField("tdo_descripcion", kNumero, 1, 40, 5).Bold();
  tf.AddCalc(CalcFunc::Count, "fac_codigo", kNombre - 14, 1, 12, 5, &tdo).Mask("#,##0").Right();
  tf.AddLabel("Factura(s)", kNombre, 1, 25, 5);
  Sums(tf, 1, "fac_bruto", "fac_descuento", "fac_impuesto", "fac_neto", kTotal, &tdo);

  // One row per invoice: the invoice's line.
  auto& d = r.detail;
  d.AddField("tdo_codigo", 0, 0, kNumero, 5);
  d.AddField("fac_codigo", kNumero, 0, kFecha - kNumero - 1, 5);
  d.AddField("fac_fecha", kFecha, 0, kCliente - kFecha, 5).Mask("dd/mm/yyyy");
  d.AddField("clt_codigo", kCliente, 0, kNombre - kCliente, 5);
  d.AddField("nombre_completo", kNombre, 0, kBruto - kNombre - 1, 5);
  const std::pair<const char*, double> amounts[] = {
      {"fac_bruto", kBruto}, {"fac_descuento", kDescuento}, {"fac_impuesto", kImpuesto}, {"fac_neto", kNeto}};
  for (const auto& [field, left] : amounts) d.AddField(field, left, 0, kMonto, 5).Mask(kLinea).Right();

  auto& s = r.summary;
  s.AddLine(0, 0, kPageWidth);
  s.AddLabel("Total Ventas", 0, 1, 40, 5).Bold();
  s.AddCalc(CalcFunc::Count, "fac_codigo", kNombre - 14, 1, 12, 5).Mask("##,##0").Right().Bold();
  s.AddLabel("Factura(s)", kNombre, 1, 25, 5);
  Sums(s, 1, "fac_bruto", "fac_descuento", "fac_impuesto", "fac_neto", kGeneral, nullptr, "t");

  // The returns of the same choice, with the sales net of them.
  auto& dev = s.AddSubReport(8);
  dev.name = "devoluciones";
  dev.SetData(&devoluciones_);
  dev.title.AddLabel("Devolucion(es)", 0, 2, 60, 6).Bold().Size(10);
  dev.title.AddLabel("Numero", kNumero, 8, kFecha - kNumero, 5).Bold();
  dev.title.AddLabel("Fecha", kFecha, 8, 20, 5).Bold();
  dev.title.AddLabel("Aplica A", kCliente - 14, 8, 14, 5).Bold();
  dev.title.AddLabel("Codigo", kCliente, 8, 16, 5).Bold();
  dev.AddGroup("cia_codigo");
  auto& dt = dev.AddGroup("tdo_codigo");
  dt.header.AddField("tdo_descripcion", 0, 1, 80, 5).Bold();
  dt.footer.AddLine(kBruto, 0, kPageWidth - kBruto);
  dt.footer.AddLabel("Total", 0, 1, kNumero, 5).Bold();
  dt.footer.AddField("tdo_descripcion", kNumero, 1, 40, 5).Bold();
  dt.footer.AddCalc(CalcFunc::Count, "dev_codigo", kNombre - 14, 1, 12, 5, &dt).Mask("#,##0").Right();
  dt.footer.AddLabel("Devolucion(es)", kNombre, 1, 30, 5);
  Sums(dt.footer, 1, "dev_bruto", "dev_descuento", "dev_impuesto", "dev_neto", kTotal, &dt);
  auto& dd = dev.detail;
  dd.AddField("dev_codigo", kNumero, 0, kFecha - kNumero - 1, 5);
  dd.AddField("dev_fecha", kFecha, 0, 18, 5).Mask("dd/mm/yyyy");
  dd.AddField("fac_codigo_referencia", kCliente - 14, 0, 13, 5);
  dd.AddField("clt_codigo", kCliente, 0, kNombre - kCliente, 5);
  dd.AddField("nombre_completo", kNombre, 0, kBruto - kNombre - 1, 5);
  const std::pair<const char*, double> returned[] = {
      {"dev_bruto", kBruto}, {"dev_descuento", kDescuento}, {"dev_impuesto", kImpuesto}, {"dev_neto", kNeto}};
  for (const auto& [field, left] : returned) dd.AddField(field, left, 0, kMonto, 5).Mask(kLinea).Right();
  auto& ds = dev.summary;
  ds.AddLine(0, 0, kPageWidth);
  ds.AddLabel("Total Devoluciones", 0, 1, 50, 5).Bold();
  ds.AddCalc(CalcFunc::Count, "dev_codigo", kNombre - 14, 1, 12, 5).Mask("##,##0").Right().Bold();
  ds.AddLabel("Devolucion(es)", kNombre, 1, 30, 5);
  Sums(ds, 1, "dev_bruto", "dev_descuento", "dev_impuesto", "dev_neto", kGeneral, nullptr, "t");
  ds.AddLabel("Total General Ventas Menos Devoluciones", 0, 8, kBruto - 2, 5).Bold();
  const char* const nets[][3] = {{"lbltdev_bruto", "tfac_bruto", "tdev_bruto"},
                                 {"lbltdev_descuento", "tfac_descuento", "tdev_descuento"},
                                 {"lbltdev_impuesto", "tfac_impuesto", "tdev_impuesto"},
                                 {"lbltdev_neto", "tfac_neto", "tdev_neto"}};
  for (int i = 0; i < 4; ++i)
    ds.AddLabel("", amounts[i].second, 8, kMonto, 5).Name(nets[i][0]).Right().Bold();
  const std::string mask = m().gsFormat;
  ds.beforePrint = [nets, mask](report::PrintContext& c) {
    for (const auto& n : nets) c[n[0]].text = util::FormatFloat(mask, c.Total(n[1]) - c.Total(n[2]));
  };
}

Tfr_ventasporvendedores::Tfr_ventasporvendedores()
    : SalesListForm("fr_ventasporvendedores", "Reporte de ventas por vendedores", "por vendedores"),
      qrydevvendedor(&core::UniMainModule().dbConnection) {
  CloseOnExit({&qrydevoluciones, &qrydevvendedor});
}

void Tfr_ventasporvendedores::Layout(report::Report& r) {
  constexpr double kTipo = 0, kFechaV = 14, kNumeroV = 36, kClienteV = 56, kNombreV = 74, kNetoV = 170;
  const double top = AddPageHeader(
      r, {.titulo = "Reporte de Ventas por Vendedores", .campoCompania = "div_descripcion", .hora = true},
      kPageWidth);
  auto& ph = r.pageHeader;
  ph.AddLabel("Tipo", kTipo, top, 12, 5).Bold();
  ph.AddLabel("Fecha", kFechaV, top, 20, 5).Bold();
  ph.AddLabel("Número", kNumeroV, top, 18, 5).Bold();
  ph.AddLabel("Cliente", kClienteV, top, 40, 5).Bold();
  ph.AddLabel("Valor Neto", kNetoV, top, kPageWidth - kNetoV, 5).Bold().Right();
  ph.AddLine(0, top + 6, kPageWidth);

  // A salesperson code of two companies makes two groups.
  r.AddGroup("cia_codigo");
  auto& ven = r.AddGroup("ven_codigo");
  ven.keepTogether = true;
  ven.header.AddLabel("VENDEDOR:", 0, 1, 22, 5).Bold();
  ven.header.AddField("ven_codigo", 22, 1, 16, 5).Bold();
  ven.header.AddField("ven_nombre", 40, 1, 100, 5).Bold();
  auto& d = r.detail;
  d.AddField("tdo_codigo", kTipo, 0, 12, 5);
  d.AddField("fac_fecha", kFechaV, 0, 20, 5).Mask("dd/mm/yyyy");
  d.AddField("fac_codigo", kNumeroV, 0, 18, 5);
  d.AddField("clt_codigo", kClienteV, 0, 17, 5);
  d.AddField("nombre_completo", kNombreV, 0, kNetoV - kNombreV - 2, 5);
  d.AddField("fac_neto", kNetoV, 0, kPageWidth - kNetoV, 5).Mask(kLinea).Right();

  auto& vf = ven.footer;
  const double w = kPageWidth - kNetoV;
  vf.AddLine(kNetoV, 0, w);
  vf.AddLabel("TOTAL VENTAS", 40, 1, 30, 5).Bold();
  vf.AddField("ven_nombre", 72, 1, 60, 5).Bold();
  vf.AddCalc(CalcFunc::Count, "fac_codigo", 134, 1, 14, 5, &ven).Mask("###,###").Right();
  vf.AddLabel("FACTURAS", 149, 1, 20, 5);
  vf.AddCalc(CalcFunc::Sum, "fac_neto", kNetoV, 1, w, 5, &ven).Name("dbcvendedor").Mask(kGeneral).Right().Bold();
  vf.AddLabel("TOTAL DEVOLUCIONES", 40, 6, 60, 5).Bold();
  vf.AddVariable("vdevVendedor", kNetoV, 6, w, 5).Mask("#,0.00").Right().Bold();
  vf.AddLabel("TOTAL NETO VENDEDOR", 40, 11, 60, 5).Bold();
  vf.AddVariable("vnetovendedor", kNetoV, 11, w, 5).Mask("#,0.00").Right().Bold();
  // The salesperson's returns of the group's company, read as it closes.
  vf.beforePrint = [this](report::PrintContext& c) {
    Tfframefiltrofac& f = fframefiltrofac1;
    Statement s(qrydevvendedor);
    s.Line("select sum(dev_bruto) dev_bruto,sum(dev_descuento) dev_descuento,");
    s.Line("sum(dev_subtotal) dev_subtotal,sum(dev_impuesto) dev_impuesto,sum(dev_neto) dev_neto");
    s.Line("from viewdevoluciones_ventas");
    s.Line("where dev_fecha between :dfecha and :hfecha");
    f.AddChoices(qrydevvendedor, Tfframefiltrofac::Documentos::Devoluciones,
                 {.cia = c.AsString("cia_codigo"), .ven = c.AsString("ven_codigo")});
    s.Line(f.EstadoLine("dev_estado"));
    s.Open();
    const double devuelto = qrydevvendedor.FieldByName("dev_neto").AsFloat();
    c["vdevVendedor"].SetValue(devuelto);
    c["vnetovendedor"].SetValue(c.Total("dbcvendedor") - devuelto);
  };

  auto& s = r.summary;
  s.AddLine(kNetoV, 0, kPageWidth - kNetoV);
  s.AddLabel("TOTAL VENTA NETA", 40, 1, 60, 5).Bold();
  s.AddCalc(CalcFunc::Count, "fac_codigo", 134, 1, 14, 5).Mask("###,###").Right();
  s.AddLabel("FACTURAS", 149, 1, 20, 5);
  s.AddCalc(CalcFunc::Sum, "fac_neto", kNetoV, 1, w, 5).Mask(kGeneral).Right().Bold();
}

}  // namespace balemo::reports
