#include "reports/sales/ucomisionporventas.h"

#include "core/uunimainmodule.h"
#include "platform/util/parse.h"
#include "reports/common/pageheader.h"
#include "reports/common/statement.h"

namespace balemo::reports {

using report::CalcFunc;
using sales::Tfframefiltrofac;
using util::IsBlank;

namespace {

constexpr double kAnchoComision = 215.9 - 2 * 6.35;
constexpr const char* kMascaraComision = "#,0.00";
// Columns, mm from the left.
constexpr double kColTipo = 0, kColFecha = 14, kColNumero = 36, kColCliente = 56, kColNombre = 74, kColMonto = 140,
                 kColComision = 172;

// The commission of a document on `base` at the rate its type earns.
std::string Comision(const std::string& base) {
  return "(" + base + "*(case when tdo_afecta_cxc = 'S' then ven_comision_credito else ven_comision end)/100)";
}

}  // namespace

Tfr_comisionporventas& fr_comisionporventas() { return ui::GetFormInstance<Tfr_comisionporventas>(); }

Tfr_comisionporventas::Tfr_comisionporventas()
    : ReportForm("fr_comisionporventas"),
      qryfacturas(&core::UniMainModule().dbConnection),
      qrydevoluciones(&core::UniMainModule().dbConnection),
      qrynotasdecreditos(&core::UniMainModule().dbConnection),
      rows_(qryfacturas) {
  SetCaption("Reporte de comisión por ventas");
  SetClientSize(870, 430);
  frafiltro.SetAlign(ui::Align::Client);
  frafiltro.UniButton1.OnClick = ui::Bind(this, &Tfr_comisionporventas::fframefiltrofac1UniButton1Click);
  frafiltro.UniButton2.OnClick = ui::Bind(this, &Tfr_comisionporventas::fframefiltrofac1UniButton2Click);
  frafiltro.UniFrameCreate();
  // Only authorised documents count: the status choice plays no part.
  frafiltro.cbItbis.Show();
  frafiltro.cbItbis.SetChecked(false);
  CloseOnExit({&qryfacturas, &qrydevoluciones, &qrynotasdecreditos});
}

void Tfr_comisionporventas::Closing() { frafiltro.UniFrameDestroy(); }

void Tfr_comisionporventas::fframefiltrofac1UniButton2Click() {
  qryfacturas.Close();
  qrydevoluciones.Close();
  Close();
}

void Tfr_comisionporventas::AbrirFacturas() {
  Tfframefiltrofac& f = frafiltro;
  f.CheckChoices();
  const std::string base = f.cbItbis.Checked() ? "fac_neto" : "fac_subtotal";
  Statement s(qryfacturas);
  s.Line("select *," + base + " fac_monto_comision,");
  s.Line(Comision(base) + " comision_vendedor");
  s.Line("from viewfacturas");
  s.Line("where fac_fecha between :dfecha and :hfecha");
  f.AddChoices(qryfacturas, Tfframefiltrofac::Documentos::Facturas);
  s.Line("and fac_estado = 'A'");
  s.Line("order by cia_codigo,ven_codigo,loc_codigo,tdo_codigo,fac_fecha,fac_codigo");
  s.Open();
}

void Tfr_comisionporventas::AbrirDeducciones(const std::string& cia, const std::string& ven) {
  Tfframefiltrofac& f = frafiltro;
  const Tfframefiltrofac::Grupo grupo{.cia = cia, .ven = ven};
  const std::string base = f.cbItbis.Checked() ? "dev_neto" : "dev_subtotal";
  Statement d(qrydevoluciones);
  d.Line("select sum(dev_bruto) dev_bruto,sum(dev_descuento) dev_descuento,");
  d.Line("sum(dev_subtotal) dev_subtotal,sum(dev_impuesto) dev_impuesto,sum(dev_neto) dev_neto,");
  d.Line("sum(" + Comision(base) + ") comision_devolucion");
  d.Line("from viewdevoluciones_ventas");
  d.Line("where dev_fecha between :dfecha and :hfecha");
  f.AddChoices(qrydevoluciones, Tfframefiltrofac::Documentos::Devoluciones, grupo);
  d.Line("and dev_estado = 'A'");
  d.Open();

  // Credit notes at the credit rate on their recorded amount, whatever
  // customer they are of.
  Statement n(qrynotasdecreditos);
  n.Line("select sum(cxc_monto_original) cxc_monto,");
  n.Line("sum(cxc_monto_original*(ven_comision_credito/100)) comision_nc");
  n.Line("from vwtransacciones_cxc");
  n.Line("where cxc_fecha between :dfecha and :hfecha");
  f.AddChoices(qrynotasdecreditos, Tfframefiltrofac::Documentos::NotasCredito, grupo);
  n.Line("and tdo_tipo = 'NC'");
  n.Line("and cxc_estado = 'A'");
  n.Open();
}

void Tfr_comisionporventas::fframefiltrofac1UniButton1Click() {
  AbrirFacturas();
  // No empty-result rule here: without invoices the layout prints empty.
  reporteDocumento = std::make_unique<report::Report>();
  reporteDocumento->name = Caption();
  LayoutCommissions(*reporteDocumento, *this);
  reporteDocumento->SetData(&rows_);
  m().imprimirPDF(*reporteDocumento, false);
}

void LayoutCommissions(report::Report& r, Tfr_comisionporventas& form) {
  Tfframefiltrofac& f = form.frafiltro;
  r.page = report::PageSetup::Letter();
  r.page.SetMargins(6.35);
  const double top = AddPageHeader(
      r, {.titulo = "Reporte de Comisión por Vendedores", .campoCompania = "cia_descripcion", .hora = true},
      kAnchoComision);
  auto& ph = r.pageHeader;
  const std::string grupo = IsBlank(f.dblgrupo.KeyValue()) ? std::string() : f.dblgrupo.Text();
  ph.AddLabel(grupo, 0, top, 90, 5).Name("lblgrupo");
  ph.AddLabel("DESDE EL " + f.dtpinicio.Text() + " HASTA EL " + f.dtpfin.Text(), 70, top, 70, 5)
      .Name("lblfecha")
      .Center()
      .Bold();
  auto& itbis = ph.AddLabel("ITBIS Incluido", kAnchoComision - 40, top, 40, 5).Name("lblitbis").Right().Bold();
  itbis.visible = f.cbItbis.Checked();
  const double titles = top + 6;
  ph.AddLabel("Tipo", kColTipo, titles, 12, 5).Bold();
  ph.AddLabel("Fecha", kColFecha, titles, 20, 5).Bold();
  ph.AddLabel("Número", kColNumero, titles, 18, 5).Bold();
  ph.AddLabel("Cliente", kColCliente, titles, 40, 5).Bold();
  ph.AddLabel("Monto", kColMonto, titles, kColComision - kColMonto - 2, 5).Bold().Right();
  ph.AddLabel("Comisión Ganada", kColComision - 8, titles, kAnchoComision - kColComision + 8, 5).Bold().Right();
  ph.AddLine(0, titles + 6, kAnchoComision);

  // A salesperson code of two companies makes two groups, each on its page.
  r.AddGroup("cia_codigo");
  auto& ven = r.AddGroup("ven_codigo");
  ven.name = "vendedor";
  ven.newPage = true;
  ven.header.AddLabel("VENDEDOR:", 0, 1, 22, 5).Bold();
  ven.header.AddField("ven_codigo", 22, 1, 16, 5).Bold();
  ven.header.AddField("ven_nombre", 40, 1, 100, 5).Bold();

  const double wm = kColComision - kColMonto - 2, wc = kAnchoComision - kColComision;
  auto& d = r.detail;
  d.AddField("tdo_codigo", kColTipo, 0, 12, 5);
  d.AddField("fac_fecha", kColFecha, 0, 20, 5).Mask("dd/mm/yyyy");
  d.AddField("fac_codigo", kColNumero, 0, 18, 5);
  d.AddField("clt_codigo", kColCliente, 0, 17, 5);
  d.AddField("clt_nombres", kColNombre, 0, kColMonto - kColNombre - 2, 5);
  d.AddField("fac_monto_comision", kColMonto, 0, wm, 5).Mask(kMascaraComision).Right();
  d.AddField("comision_vendedor", kColComision, 0, wc, 5).Mask(kMascaraComision).Right();

  auto& vf = ven.footer;
  vf.AddLine(kColMonto, 0, kAnchoComision - kColMonto);
  vf.AddLabel("TOTAL", 0, 1, 14, 5).Bold();
  vf.AddField("ven_nombre", 14, 1, 80, 5).Bold();
  vf.AddLabel("VENTA", 96, 1, 40, 5).Bold();
  vf.AddCalc(CalcFunc::Sum, "fac_monto_comision", kColMonto, 1, wm, 5, &ven).Name("tfac_subtotal").Mask(kMascaraComision).Right();
  vf.AddCalc(CalcFunc::Sum, "comision_vendedor", kColComision, 1, wc, 5, &ven).Name("tcomision").Mask(kMascaraComision).Right();
  const char* const lines[][3] = {{"DEVOLUCIONES", "vdev_subtotal", "vcomision_devolucion"},
                                  {"NOTAS DE CREDITOS", "vnc_total", "vComision_nc"},
                                  {"TOTAL", "vtotal", "vComision"}};
  for (int i = 0; i < 3; ++i) {
    const double y = 6 + 5 * i;
    vf.AddLabel(lines[i][0], 96, y, 40, 5).Bold();
    vf.AddVariable(lines[i][1], kColMonto, y, wm, 5).Mask(kMascaraComision).Right();
    vf.AddVariable(lines[i][2], kColComision, y, wc, 5).Mask(kMascaraComision).Right();
  }
  const bool itbisBase = f.cbItbis.Checked();
  vf.beforePrint = [&form, itbisBase](report::PrintContext& c) {
    form.AbrirDeducciones(c.AsString("cia_codigo"), c.AsString("ven_codigo"));
    db::Query& dev = form.qrydevoluciones;
    db::Query& nc = form.qrynotasdecreditos;
    const double devuelto = dev.FieldByName(itbisBase ? "dev_neto" : "dev_subtotal").AsFloat();
    const double comisionDev = dev.FieldByName("comision_devolucion").AsFloat();
    const double notas = nc.FieldByName("cxc_monto").AsFloat();
    const double comisionNc = nc.FieldByName("comision_nc").AsFloat();
    c["vdev_subtotal"].SetValue(devuelto);
    c["vcomision_devolucion"].SetValue(comisionDev);
    c["vnc_total"].SetValue(notas);
    c["vComision_nc"].SetValue(comisionNc);
    c["vtotal"].SetValue(c.Total("tfac_subtotal") - (devuelto + notas));
    c["vComision"].SetValue(c.Total("tcomision") - (comisionDev + comisionNc));
  };
  r.summary.visible = false;
}

}  // namespace balemo::reports
