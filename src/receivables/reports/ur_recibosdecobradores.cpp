#include "receivables/reports/ur_recibosdecobradores.h"

#include "core/daterange.h"
#include "core/uunimainmodule.h"
#include "platform/util/parse.h"
#include "reports/common/pageheader.h"
#include "reports/common/statement.h"

namespace balemo::receivables {

namespace {

constexpr double kMargin = 6.35;
constexpr double kPageWidth = 215.9 - 2 * kMargin;

}  // namespace

void LayoutCollectorReceipts(report::Report& r, const std::string& compania, const std::string& periodo,
                             const std::string& estado) {
  using report::CalcFunc;
  using report::LineStyle;
  r.page = report::PageSetup::Letter();
  r.page.SetMargins(kMargin);
  r.name = "Recibos por cobradores";
  double top = reports::AddPageHeader(
      r, {.compania = compania, .titulo = "Recibos por cobradores", .filtro = periodo}, kPageWidth);
  auto& ph = r.pageHeader;
  ph.AddLabel("Hora:", kPageWidth - 53, 10, 15, 3);
  ph.AddSystem(report::SystemValue::PrintTime, kPageWidth - 38, 10, 38, 3);
  ph.AddField("loc_descripcion", 0, top, 120, 5).Bold();
  ph.AddLabel(estado, 125, top, kPageWidth - 125, 5).Name("lblestado");
  top += 6;
  ph.AddLine(0, top, kPageWidth);
  for (const auto& [title, left] : std::initializer_list<std::pair<const char*, double>>{{"Tipo", 0},
                                                                                         {"Trs.", 12},
                                                                                         {"No.Manual", 26},
                                                                                         {"Cliente", 48},
                                                                                         {"Nombre", 68},
                                                                                         {"Tipo", 130},
                                                                                         {"Factura", 142},
                                                                                         {"Pagare", 160},
                                                                                         {"Monto", 185}})
    ph.AddLabel(title, left, top + 1, 0, 5).Bold();
  ph.AddLine(0, top + 7, kPageWidth);

  auto& cobrador = r.AddGroup("cob_codigo");
  cobrador.name = "cobrador";
  cobrador.newPage = true;
  cobrador.header.AddLabel("COBRADOR:", 0, 0, 25, 6).Bold();
  cobrador.header.AddField("cob_codigo", 26, 0, 20, 6).Bold();
  cobrador.header.AddField("cob_nombre", 48, 0, 120, 6).Bold();
  cobrador.footer.AddLine(120, 0, kPageWidth - 120);
  cobrador.footer.AddLabel("TOTAL COBRADOR:", 120, 1, 40, 5).Bold();
  cobrador.footer.AddCalc(CalcFunc::Sum, "crd_monto", 160, 1, kPageWidth - 160, 5, &cobrador)
      .Name("total_cobrador")
      .Mask("##,###,##0.00")
      .Right()
      .Bold();
  auto& tipo = r.AddGroup("tdo_codigo");
  tipo.keepTogether = true;
  auto& recibo = r.AddGroup("cre_codigo");
  recibo.name = "recibo";
  recibo.keepTogether = true;
  recibo.header.AddField("tdo_codigo", 0, 0, 11, 5);
  recibo.header.AddField("cre_codigo", 12, 0, 13, 5);
  recibo.header.AddField("cre_fecha", 26, 0, 22, 5).Mask("dd/mm/yyyy");
  recibo.footer.AddLine(140, 0, kPageWidth - 140);
  recibo.footer.AddLabel("TOTAL RECIBO:", 120, 1, 40, 5);
  recibo.footer.AddCalc(CalcFunc::Sum, "crd_monto", 160, 1, kPageWidth - 160, 5, &recibo)
      .Name("total_recibo")
      .Mask("##,###,##0.00")
      .Right();

  auto& d = r.detail;
  d.AddField("crd_numero_manual", 26, 0, 20, 5);
  d.AddField("clt_codigo", 48, 0, 19, 5);
  d.AddField("clt_nombres", 68, 0, 60, 5);
  d.AddField("tdo_codigo_referencia", 130, 0, 11, 5);
  d.AddField("cxc_codigo_referencia", 142, 0, 16, 5);
  d.AddField("pag_codigo_referencia", 160, 0, 10, 5);
  d.AddField("crd_monto", 170, 0, kPageWidth - 170, 5).Mask("###,###,##0.00").Right();

  r.summary.AddLine(120, 0, kPageWidth - 120, LineStyle::Double);
  r.summary.AddLabel("TOTAL GENERAL:", 120, 2, 40, 5).Bold();
  r.summary.AddCalc(CalcFunc::Sum, "crd_monto", 160, 2, kPageWidth - 160, 5)
      .Name("total_general")
      .Mask("###,###,##0.00")
      .Right()
      .Bold();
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
  const Tfframefiltrotrscxc& f = frafiltrotrs;
  core::CheckDateRange(f.dtpinicio, f.dtpfin);
  const DateTime hoy = core::UniMainModule().ServerToday();
  const int i = f.cbStatus.ItemIndex();
  const auto& status = kEstado[i >= 0 && i <= 3 ? i : 0];
  reports::Statement s(qrytransacciones);
  s.Line("select cia.cia_descripcion,cia.cia_rnc,loc.loc_descripcion,loc.loc_direccion,loc.loc_telefono,")
      .Line("loc.loc_fax,cxc.*,cob.cob_nombre,tdo.*,cxd.*,")
      .Line("concat(clt.clt_nombres,' ',clt.clt_apellidos) clt_nombres")
      .Line("from companias cia,localidades loc,cobrador_recibo cxc,cobradores cob,tipos_documentos tdo,")
      .Line("cobrador_recibo_detalle cxd,clientes clt")
      .Line("where loc.cia_codigo = cia.cia_codigo")
      .Scope(reports::ScopePolicy::SessionCompanyUserDivisionsLocations,
             {.div = f.dbldivision.KeyValue(), .loc = f.dbllocalidad.KeyValue()},
             {.cia = "cia.cia_codigo", .div = "loc.div_codigo", .loc = "loc.loc_codigo", .alm = ""})
      .Line("and cxc.cia_codigo = loc.cia_codigo")
      .Line("and cxc.loc_codigo = loc.loc_codigo")
      .Equals("cxc.cob_codigo", util::Trim(f.editcob_codigo.Text()))
      .Equals("cxd.clt_codigo", util::Trim(f.editclt_codigo.Text()))
      .Line("and cxc.cre_fecha between :dfecha and :hfecha")
      .Date("dfecha", f.dtpinicio.AsDateTime().value_or(hoy).DatePart())
      .Date("hfecha", f.dtpfin.AsDateTime().value_or(hoy).DatePart())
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
  if (qrytransacciones.IsEmpty()) {
    ui::ShowMessage(m.mensajesistema("no hay registros"));
    return;
  }
  ppReport1 = std::make_unique<report::Report>();
  LayoutCollectorReceipts(
      *ppReport1, qrytransacciones.FieldByName("cia_descripcion").AsString(),
      "Desde el " + frafiltrotrs.dtpinicio.Text() + " hasta el " + frafiltrotrs.dtpfin.Text(), estado);
  ppReport1->SetData(&rows_);
  m.imprimirPDF(*ppReport1, false);
}

}  // namespace balemo::receivables
