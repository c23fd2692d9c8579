#include "reports/sales/ucomisionporventas.h"

#include "core/uunimainmodule.h"
#include "platform/db/connection.h"
#include "platform/db/folding.h"
#include "platform/report/columns.h"
#include "platform/util/parse.h"
#include "reports/common/pageheader.h"
#include "reports/common/statement.h"

namespace balemo::reports {

using report::CalcFunc;
using sales::Tfframefiltrofac;

namespace {

constexpr const char* kMascaraComision = "#,0.00";

// The commission of a document on `base` at the rate its type earns.
std::string Comision(const std::string& base) {
  return "(" + base +
         "*(case when tdo_afecta_cxc = 'S' then ven_comision_credito else ven_comision end)/100)";
}

// The folded keys of the company and of the salesperson column `ven` as
// clave_cia and clave_ven, the keys a footer's figures are found by.
std::string Claves(const db::Connection& conn, const std::string& ven) {
  return db::FoldedKey(conn, "cia_codigo") + " clave_cia," + db::FoldedKey(conn, ven) + " clave_ven";
}

// "from ... where ..." of the authorised returns of the choice, of the
// printed group when one is given.
void DevolucionesQueCuentan(Statement& s, const Tfframefiltrofac::Filtro& filtro,
                            const Tfframefiltrofac::Grupo& grupo = {}) {
  s.Line("from viewdevoluciones_ventas");
  s.Line("where dev_fecha between :dfecha and :hfecha");
  Tfframefiltrofac::AddChoices(s.query(), filtro, Tfframefiltrofac::Documentos::Devoluciones, grupo);
  s.Line("and dev_estado = 'A'");
}

// The tax in what a credit note nc applies to invoices: of each line, the
// share of tax in its invoice's net.
constexpr const char* kImpuestoAplicado = R"sql(coalesce((
  select sum(d.dcc_monto * (fac.fac_neto - fac.fac_subtotal) / fac.fac_neto)
    from transacciones_cxc_detalle d
   inner join facturas fac on fac.cia_codigo = d.cia_codigo and fac.loc_codigo = d.loc_codigo
     and fac.tdo_codigo = d.tdo_codigo_referencia and fac.fac_codigo = d.cxc_codigo_referencia
   where d.cia_codigo = nc.cia_codigo and d.loc_codigo = nc.loc_codigo
     and d.tdo_codigo = nc.tdo_codigo and d.cxc_codigo = nc.cxc_codigo
     and fac.fac_neto <> 0), 0))sql";

// Every authorised note of the credit-note class counts, the one that
// reclassifies an invoice into a payment agreement as well, at the credit
// rate, whatever customer it is of, for its own salesperson. With tax
// included a note counts as recorded; without, less the tax of the invoices
// it applies to, as those sales count without it.
std::string NotasSumadas(bool itbis) {
  const std::string monto = itbis ? std::string("nc.cxc_monto_original")
                                  : std::string("(nc.cxc_monto_original - ") + kImpuestoAplicado + ")";
  return "sum(" + monto + ") cxc_monto,sum(" + monto + "*(ven_comision_credito/100)) comision_nc";
}

// "from ... where ..." of the authorised credit notes of the choice, of the
// printed group when one is given.
void NotasQueCuentan(Statement& s, const Tfframefiltrofac::Filtro& filtro, const Tfframefiltrofac::Grupo& grupo = {}) {
  s.Line("from vwtransacciones_cxc nc");
  s.Line("where cxc_fecha between :dfecha and :hfecha");
  Tfframefiltrofac::AddChoices(s.query(), filtro, Tfframefiltrofac::Documentos::NotasCredito, grupo);
  s.Line("and tdo_tipo = 'NC'");
  s.Line("and cxc_estado = 'A'");
}

}  // namespace

Tfr_comisionporventas& fr_comisionporventas() { return ui::GetFormInstance<Tfr_comisionporventas>(); }

Tfr_comisionporventas::Tfr_comisionporventas()
    : FilterReportForm("fr_comisionporventas"),
      qryfacturas(&core::UniMainModule().dbConnection),
      qrydevoluciones(&core::UniMainModule().dbConnection),
      qrynotasdecreditos(&core::UniMainModule().dbConnection),
      rows_(qryfacturas) {
  Fill(frafiltro, "Reporte de comisión por ventas", 430,
       ui::Bind(this, &Tfr_comisionporventas::fframefiltrofac1UniButton1Click),
       ui::Bind(this, &Tfr_comisionporventas::fframefiltrofac1UniButton2Click));
  // Only authorised documents count: the status choice plays no part.
  frafiltro.cbItbis.Show();
  frafiltro.cbItbis.SetChecked(false);
  CloseOnExit({&qryfacturas, &qrydevoluciones, &qrynotasdecreditos});
}

void Tfr_comisionporventas::fframefiltrofac1UniButton2Click() {
  qryfacturas.Close();
  qrydevoluciones.Close();
  Close();
}

void Tfr_comisionporventas::AbrirFacturas() {
  Tfframefiltrofac& f = frafiltro;
  const Tfframefiltrofac::Filtro& filtro = f.Check();
  const std::string base = filtro.itbis ? "fac_neto" : "fac_subtotal";
  // The codes sorted as folded keys: on a server each is folded once per
  // invoice rather than at every comparison of the sort. The company's and
  // salesperson's keys also find each footer's figures.
  const db::Connection& conn = core::UniMainModule().dbConnection;
  // The rows are sorted with their keys in front, after the view's joins: a
  // sort reaching keys behind the view's forty columns walks each row to
  // find them, at every comparison.
  Statement s(qryfacturas);
  s.Line(db::SortApartBegin(conn));
  s.Line("select " + Claves(conn, "ven_codigo") + ",");
  s.Line(db::FoldedKey(conn, "loc_codigo") + " clave_loc," + db::FoldedKey(conn, "tdo_codigo") + " clave_tdo,");
  s.Line("*," + base + " fac_monto_comision,");
  s.Line(Comision(base) + " comision_vendedor");
  s.Line("from viewfacturas");
  s.Line("where fac_fecha between :dfecha and :hfecha");
  Tfframefiltrofac::AddChoices(qryfacturas, filtro, Tfframefiltrofac::Documentos::Facturas);
  s.Line("and fac_estado = 'A'");
  s.Line(db::SortApartEnd(conn, "facturas"));
  s.Line("order by clave_cia,clave_ven,clave_loc,clave_tdo,fac_fecha,fac_codigo");
  s.Open();
}

void Tfr_comisionporventas::AbrirDeducciones(const std::string& cia, const std::string& ven) {
  Tfframefiltrofac& f = frafiltro;
  const Tfframefiltrofac::Grupo grupo{.cia = cia, .ven = ven};
  const Tfframefiltrofac::Filtro& filtro = f.filtro;
  const std::string base = filtro.itbis ? "dev_neto" : "dev_subtotal";
  Statement d(qrydevoluciones);
  d.Line("select sum(dev_bruto) dev_bruto,sum(dev_descuento) dev_descuento,");
  d.Line("sum(dev_subtotal) dev_subtotal,sum(dev_impuesto) dev_impuesto,sum(dev_neto) dev_neto,");
  d.Line("sum(" + Comision(base) + ") comision_devolucion");
  DevolucionesQueCuentan(d, filtro, grupo);
  d.Open();

  Statement n(qrynotasdecreditos);
  n.Line("select " + NotasSumadas(filtro.itbis));
  NotasQueCuentan(n, filtro, grupo);
  n.Open();
}

void Tfr_comisionporventas::AbrirDeduccionesPorVendedor() {
  const Tfframefiltrofac::Filtro& filtro = frafiltro.filtro;
  const db::Connection& conn = core::UniMainModule().dbConnection;
  deducciones_.clear();
  // Each row's amount and commission into its group's figures, found by
  // the keys as the folded codes compare: on SQLite NOCASE folds ASCII
  // letters only, and on a server the codes come folded already.
  const auto leer = [this](Statement& st, const char* monto, double Deducciones::*enMonto, const char* comision,
                           double Deducciones::*enComision) {
    st.Open();
    db::Query& q = st.query();
    for (q.First(); !q.Eof(); q.Next()) {
      Deducciones& g = deducciones_[{util::Lower(q.FieldByName("clave_cia").AsString()),
                                     util::Lower(q.FieldByName("clave_ven").AsString())}];
      g.*enMonto = q.FieldByName(monto).AsFloat();
      g.*enComision = q.FieldByName(comision).AsFloat();
    }
  };

  const std::string base = filtro.itbis ? "dev_neto" : "dev_subtotal";
  Statement d(qrydevoluciones);
  d.Line("select " + Claves(conn, "ven_codigo") + ",");
  d.Line("sum(" + base + ") devuelto,sum(" + Comision(base) + ") comision_devolucion");
  DevolucionesQueCuentan(d, filtro);
  d.Line("group by " + db::FoldedKeys(conn, {"cia_codigo", "ven_codigo"}));
  leer(d, "devuelto", &Deducciones::devuelto, "comision_devolucion", &Deducciones::comisionDevolucion);

  Statement n(qrynotasdecreditos);
  n.Line("select " + Claves(conn, "ven_codigo_cxc") + ",");
  n.Line(NotasSumadas(filtro.itbis));
  NotasQueCuentan(n, filtro);
  n.Line("group by " + db::FoldedKeys(conn, {"cia_codigo", "ven_codigo_cxc"}));
  leer(n, "cxc_monto", &Deducciones::notas, "comision_nc", &Deducciones::comisionNotas);
}

Tfr_comisionporventas::Deducciones Tfr_comisionporventas::DeduccionesDe(const std::string& cia,
                                                                        const std::string& ven,
                                                                        const std::string& claveCia,
                                                                        const std::string& claveVen) {
  // The sums per salesperson hold for a group whose codes match as they are
  // stored. A blank salesperson stands for the one chosen (or for all), and
  // codes with blanks around them match trimmed: such a group reads its own.
  const auto limpio = [](const std::string& code) { return !util::IsBlank(code) && util::Trim(code) == code; };
  if (!limpio(cia) || !limpio(ven)) {
    AbrirDeducciones(cia, ven);
    db::Query& dev = qrydevoluciones;
    db::Query& nc = qrynotasdecreditos;
    return {.devuelto = dev.FieldByName(frafiltro.filtro.itbis ? "dev_neto" : "dev_subtotal").AsFloat(),
            .comisionDevolucion = dev.FieldByName("comision_devolucion").AsFloat(),
            .notas = nc.FieldByName("cxc_monto").AsFloat(),
            .comisionNotas = nc.FieldByName("comision_nc").AsFloat()};
  }
  const auto it = deducciones_.find({util::Lower(claveCia), util::Lower(claveVen)});
  return it == deducciones_.end() ? Deducciones{} : it->second;
}

void Tfr_comisionporventas::fframefiltrofac1UniButton1Click() {
  AbrirFacturas();
  AbrirDeduccionesPorVendedor();
  // No empty-result rule here: without invoices the layout prints empty.
  reporteDocumento = std::make_unique<report::Report>();
  reporteDocumento->name = Caption();
  LayoutCommissions(*reporteDocumento, *this);
  reporteDocumento->SetData(&rows_);
  m().imprimirPDF(*reporteDocumento, false);
}

void LayoutCommissions(report::Report& r, Tfr_comisionporventas& form) {
  const Tfframefiltrofac::Filtro& f = form.frafiltro.filtro;
  r.page = report::PageSetup::Letter();
  r.page.SetMargins(kSalesMargin);
  const double top = AddPageHeader(
      r, {.titulo = "Reporte de Comisión por Vendedores", .campoCompania = "cia_descripcion", .hora = true},
      kSalesPageWidth);
  auto& ph = r.pageHeader;
  // The group on the left, the period in the middle, the tax note on the right.
  ph.AddLabel(f.textos.grupo, 0, top, 50, 5).Name("lblgrupo").Wrap();
  ph.AddLabel("DESDE EL " + f.textos.desde + " HASTA EL " + f.textos.hasta, 52, top, kSalesPageWidth - 96, 5)
      .Name("lblfecha")
      .Center()
      .Bold();
  auto& itbis =
      ph.AddLabel("ITBIS Incluido", kSalesPageWidth - 40, top, 40, 5).Name("lblitbis").Right().Bold();
  itbis.visible = f.itbis;
  const auto monto = [](const char* field, const char* title) {
    return report::Column{
        .field = field, .title = title, .width = 26, .mask = kMascaraComision, .align = report::Align::Right};
  };
  const report::Columns list({{.field = "tdo_codigo", .title = "Tipo", .width = 10},
                              {.field = "fac_fecha", .title = "Fecha", .width = 17, .mask = "dd/mm/yyyy"},
                              {.field = "fac_codigo", .title = "Número", .width = 16},
                              {.field = "clt_codigo", .title = "Cliente", .width = 16},
                              {.field = "clt_nombres", .title = "Nombre"},
                              monto("fac_monto_comision", "Monto"),
                              monto("comision_vendedor", "Comisión Ganada")},
                             kSalesPageWidth);
  const double titles = top + 6;
  list.AddTitles(ph, titles);
  ph.AddLine(0, titles + 6, kSalesPageWidth);

  // Each salesperson on its page.
  auto& ven = AddSalespersonGroups(r, list, "fac_monto_comision");
  ven.name = "vendedor";
  ven.newPage = true;

  auto& vf = ven.footer;
  list.AddLabelAcross(vf, "tdo_codigo", "clt_codigo", "", 1).Name("lbltotal_vendedor").Bold().Wrap();
  list.AddLabel(vf, "clt_nombres", "VENTA", 1).Bold();
  list.AddTotal(vf, "fac_monto_comision", 1, &ven).Name("tfac_subtotal");
  list.AddTotal(vf, "comision_vendedor", 1, &ven).Name("tcomision");
  const char* const lines[][3] = {{"DEVOLUCIONES", "vdev_subtotal", "vcomision_devolucion"},
                                  {"NOTAS DE CREDITOS", "vnc_total", "vComision_nc"},
                                  {"TOTAL", "vtotal", "vComision"}};
  for (int i = 0; i < 3; ++i) {
    const double y = 6 + 5 * i;
    list.AddLabel(vf, "clt_nombres", lines[i][0], y).Bold();
    list.AddVariable(vf, "fac_monto_comision", lines[i][1], y);
    list.AddVariable(vf, "comision_vendedor", lines[i][2], y);
  }
  vf.beforePrint = [&form](report::PrintContext& c) {
    c["lbltotal_vendedor"].text = "TOTAL " + c.AsString("ven_nombre");
    const Tfr_comisionporventas::Deducciones d =
        form.DeduccionesDe(c.AsString("cia_codigo"), c.AsString("ven_codigo"), c.AsString("clave_cia"),
                           c.AsString("clave_ven"));
    c["vdev_subtotal"].SetValue(d.devuelto);
    c["vcomision_devolucion"].SetValue(d.comisionDevolucion);
    c["vnc_total"].SetValue(d.notas);
    c["vComision_nc"].SetValue(d.comisionNotas);
    c["vtotal"].SetValue(c.Total("tfac_subtotal") - (d.devuelto + d.notas));
    c["vComision"].SetValue(c.Total("tcomision") - (d.comisionDevolucion + d.comisionNotas));
  };
  r.summary.visible = false;
}

}  // namespace balemo::reports
