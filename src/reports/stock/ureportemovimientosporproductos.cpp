#include "reports/stock/ureportemovimientosporproductos.h"

#include "core/services_internal.h"
#include "core/stockledger.h"
#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"
#include "reports/common/pageheader.h"
#include "reports/common/statement.h"

namespace balemo::reports {

using report::CalcFunc;

Tfreportemovimientosporproductos& freportemovimientosporproductos() {
  return ui::GetFormInstance<Tfreportemovimientosporproductos>();
}

Tfreportemovimientosporproductos::Tfreportemovimientosporproductos()
    : ReportForm("freportemovimientosporproductos"),
      qrytransacciones(&core::UniMainModule().dbConnection),
      qrycierre(&core::UniMainModule().dbConnection),
      rows_(qrytransacciones) {
  core::TUniMainModule& m = core::UniMainModule();
  SetCaption("Reporte de movimientos por productos");
  SetClientSize(560, 430);
  pnlfiltro.SetCaption("Filtro");
  pnlfiltro.SetAlign(ui::Align::Client);
  dbldivision.SetList(&m.qrydivisionesusuario, "div_codigo", "div_descripcion");
  dbllocalidad.SetList(&m.qryLocalidadesdivisionesusuario, "loc_codigo", "loc_descripcion_codigo");
  dblalmacen.SetList(&m.qryalmacenesusuarios, "ALM_CODIGO", "alm_descripcion_codigo");
  editproducto.SetReadOnly(true);
  UniButton2.SetIcon("search");
  ui::Layout rows({.labelWidth = 100, .controlWidth = 300});
  rows.Row(lbldivision, dbldivision).Row(lbllocalidad, dbllocalidad);
  rows.Row(lbldesde, dtpinicio, 130).Row(lblhasta, dtpfin, 130);
  rows.Row(lblalmacen, dblalmacen);
  rows.Row(lblproducto, editproducto, 300).Beside(UniButton2, 30);
  rows.Row(cbcierre);
  UniButton1.SetBounds(10, rows.Top() + 10, 150, 32);
  framearticulo.SetAlign(ui::Align::Client);
  framearticulo.lbltitulo.SetCaption("Productos");
  framearticulo.aTabla = "articulos";
  framearticulo.aCampoCodigo = "art_codigo";
  framearticulo.aCampoDescripcion = "art_descripcion";
  framearticulo.aCampoEstado = "art_estado";
  framearticulo.aCampo3 = "art_referencia";

  OnCreate = ui::Bind(this, &Tfreportemovimientosporproductos::UniFormCreate);
  dbldivision.OnChange = ui::Bind(this, &Tfreportemovimientosporproductos::dbldivisionChange);
  UniButton2.OnClick = ui::Bind(this, &Tfreportemovimientosporproductos::UniButton2Click);
  framearticulo.unibutton2.OnClick =
      ui::Bind(this, &Tfreportemovimientosporproductos::framearticulounibutton2Click);
  UniButton1.OnClick = ui::Bind(this, &Tfreportemovimientosporproductos::UniButton1Click);
  CloseOnExit({&qrytransacciones, &qrycierre, &framearticulo.qryConsulta});
}

Tfreportemovimientosporproductos::~Tfreportemovimientosporproductos() = default;

void Tfreportemovimientosporproductos::UniFormCreate() {
  core::TUniMainModule& m = core::UniMainModule();
  core::detail::Reopen(m.qrydivisionesusuario,
                       {{"cia_codigo", m.gs_cia_codigo}, {"usr_codigo", m.gs_usuario}});
  core::detail::Reopen(m.qryalmacenesusuarios,
                       {{"cia_codigo", m.gs_cia_codigo}, {"usr_codigo", m.gs_usuario}});
  m.qryLocalidadesdivisionesusuario.Close();
  const DateTime hoy = m.ServerToday();
  ShowDate(dtpinicio, hoy);
  ShowDate(dtpfin, hoy);
}

void Tfreportemovimientosporproductos::dbldivisionChange() {
  core::TUniMainModule& m = core::UniMainModule();
  // A location of the division left before would match nothing.
  dbllocalidad.SetKeyValue("");
  core::detail::Reopen(m.qryLocalidadesdivisionesusuario, {{"cia_codigo", m.gs_cia_codigo},
                                                           {"div_codigo", dbldivision.KeyValue()},
                                                           {"usr_codigo", m.gs_usuario}});
}

void Tfreportemovimientosporproductos::framearticulounibutton2Click() {
  editproducto.SetHint("");
  framearticulo.unibutton2Click();
  db::Query& q = framearticulo.qryConsulta;
  const std::string codigo = q.FieldByName("codigo").AsString();
  editproducto.SetHint(codigo);
  editproducto.SetText(codigo + " | " + q.FieldByName("descripcion").AsString());
}

void Tfreportemovimientosporproductos::PrepareStatement() {
  Statement s(qrytransacciones);
  s.Line("select tri.*,")
      .Line("case tri.tdo_entrada_salida when 'E' then tri.dti_cantidad else 0 end dti_entrada,")
      .Line("case tri.tdo_entrada_salida when 'S' then tri.dti_cantidad else 0 end dti_salida,")
      .Line(
          "case tri.tdo_entrada_salida when 'E' then tri.dti_cantidad else tri.dti_cantidad*-1 end "
          "dti_balance")
      .Line("from vwtransacciones_inv_detalle tri")
      .Line("where tri.tri_fecha between :dfecha and :hfecha")
      .Date("dfecha", dtpinicio.AsDateTime().value_or(DateTime()))
      .Date("hfecha", dtpfin.AsDateTime().value_or(DateTime()))
      .Scope(ScopePolicy::SessionCompany,
             {.div = dbldivision.KeyValue(), .loc = dbllocalidad.KeyValue(), .alm = dblalmacen.KeyValue()},
             {.cia = "tri.cia_codigo",
              .div = "tri.div_codigo",
              .loc = "tri.loc_codigo",
              .alm = "tri.alm_codigo"})
      .Equals("tri.art_codigo", editproducto.Hint())
      .Line("and tri.tri_estado = 'A'")
      // One section per warehouse, even without one chosen; within it by
      // date, a day's entries before its exits.
      .Line("order by tri.cia_codigo,tri.art_codigo,tri.alm_codigo,tri.tri_fecha,tri.tdo_entrada_salida,")
      .Line("tri.div_codigo,tri.loc_codigo,tri.tdo_codigo,tri.tri_codigo");
}

void Tfreportemovimientosporproductos::UniButton1Click() {
  core::TUniMainModule& m = core::UniMainModule();
  if (util::IsBlank(editproducto.Text())) ui::Refuse(m.mensajesistema("seleccione un producto"));
  PrepareStatement();
  qrytransacciones.Open();
  StopWhenEmpty(qrytransacciones);
  repMovimientos = std::make_unique<report::Report>();
  Layout(*repMovimientos);
  repMovimientos->SetData(&rows_);
  existencias_ = std::make_unique<core::StockLedger>(m.dbConnection, m.gs_cia_codigo);
  m.imprimirPDF(*repMovimientos, false);
}

void Tfreportemovimientosporproductos::SectionHeader(report::PrintContext& c) {
  if (!cbcierre.Checked()) return;
  core::TUniMainModule& m = core::UniMainModule();
  // The stock row of the session's inventory type, the one whose stock of
  // now closes the section.
  qrycierre.Close();
  qrycierre.SQL.SetText(R"sql(select ara_existencia, fecha_cierre from articulos_almacen_historico
 where cia_codigo = :cia and alm_codigo = :alm and tpi_codigo = :tpi and art_codigo = :art
   and fecha_cierre < :fecha
 order by fecha_cierre desc
 limit 1)sql");
  qrycierre.ParamByName("cia").SetAsString(m.gs_cia_codigo);
  qrycierre.ParamByName("alm").SetAsString(c.AsString("alm_codigo"));
  qrycierre.ParamByName("tpi").SetAsString(m.gs_tpi_codigo);
  qrycierre.ParamByName("art").SetAsString(c.AsString("art_codigo"));
  qrycierre.ParamByName("fecha").SetAsDateTime(dtpinicio.AsDateTime().value_or(DateTime()));
  qrycierre.Open();
  double balance = 0;
  std::string al = dtpinicio.Text();
  if (!qrycierre.IsEmpty()) {
    balance = qrycierre.FieldByName("ara_existencia").AsFloat();
    al = util::FormatDateTime("dd/mm/yyyy", qrycierre.FieldByName("fecha_cierre").AsDateTime());
  }
  c["vBalanceInicial"].SetValue(balance);
  c["lblBalanceInicial"].text = "Balance al " + al;
}

void Tfreportemovimientosporproductos::SectionFooter(report::PrintContext& c) {
  core::TUniMainModule& m = core::UniMainModule();
  if (cbcierre.Checked()) c["vdiferencia"].SetValue(c.Total("dbcbalance") + c["vBalanceInicial"].Number());
  const auto row = existencias_->Read({c.AsString("alm_codigo"), m.gs_tpi_codigo, c.AsString("art_codigo")});
  c["vexistencia2"].SetValue(row ? row->existencia : 0.0);
}

void Tfreportemovimientosporproductos::Layout(report::Report& r) {
  constexpr double kPageWidth = 215.9 - 2 * 6.35;
  constexpr const char* kCantidad = "#,0.00";
  // The columns, mm from the left.
  constexpr double kTipo = 0, kDescripcion = 14, kNumero = 74, kFecha = 96, kEntradas = 120, kSalidas = 148,
                   kBalance = 176, kMonto = 27;
  const bool cierre = cbcierre.Checked();
  r.name = "MOVIMIENTOS DE PRODUCTOS";
  r.page = report::PageSetup::Letter();
  r.page.SetMargins(6.35);
  const double top = AddPageHeader(
      r, {.titulo = "MOVIMIENTOS DE PRODUCTOS", .campoCompania = "cia_descripcion", .hora = true},
      kPageWidth);
  auto& ph = r.pageHeader;
  ph.AddLabel("Fecha", 0, top, 14, 5).Bold();
  ph.AddLabel("Desde el " + dtpinicio.Text() + " hasta el " + dtpfin.Text(), 14, top, 120, 5)
      .Name("lblfecha");
  const double titles = top + 6;
  ph.AddLabel("Tipo de documento", kTipo, titles, kNumero, 5).Bold();
  ph.AddLabel("Fecha", kFecha, titles, kEntradas - kFecha, 5).Bold();
  ph.AddLabel("Entradas", kEntradas, titles, kMonto, 5).Bold().Right();
  ph.AddLabel("Salidas", kSalidas, titles, kMonto, 5).Bold().Right();
  ph.AddLabel("Balance", kBalance, titles, kMonto, 5).Bold().Right();
  ph.AddLine(0, titles + 6, kPageWidth);

  auto& articulo = r.AddGroup("art_codigo");
  articulo.keepTogether = true;
  articulo.header.AddLabel("Artículo:", 0, 1, 18, 5).Bold();
  articulo.header.AddField("art_codigo", 18, 1, 25, 5).Bold();
  articulo.header.AddField("art_descripcion", 44, 1, 90, 5).Bold();
  articulo.header.AddField("art_referencia", 136, 1, 60, 5).Bold();

  auto& almacen = r.AddGroup("alm_codigo");
  almacen.name = "almacen";
  auto& ah = almacen.header;
  ah.AddField("alm_descripcion", 4, 1, 90, 5).Bold();
  auto& lblBalance = ah.AddLabel("", kNumero, 1, kBalance - kNumero, 5).Name("lblBalanceInicial").Right();
  auto& vBalance = ah.AddVariable("vBalanceInicial", kBalance, 1, kMonto, 5).Mask(kCantidad).Right();
  lblBalance.visible = vBalance.visible = cierre;
  ah.beforePrint = [this](report::PrintContext& c) { SectionHeader(c); };

  auto& d = r.detail;
  d.AddField("tdo_codigo", kTipo, 0, kDescripcion - kTipo, 5);
  d.AddField("tdo_descripcion", kDescripcion, 0, kNumero - kDescripcion - 1, 5);
  d.AddField("tri_codigo", kNumero, 0, kFecha - kNumero - 2, 5).Mask("#####");
  d.AddField("tri_fecha", kFecha, 0, kEntradas - kFecha, 5).Mask("dd/mm/yyyy");
  d.AddField("dti_entrada", kEntradas, 0, kMonto, 5).Mask(kCantidad).Right();
  d.AddField("dti_salida", kSalidas, 0, kMonto, 5).Mask(kCantidad).Right();
  // The running balance starts again at each warehouse.
  d.AddCalc(CalcFunc::Sum, "dti_balance", kBalance, 0, kMonto, 5, &almacen).Mask(kCantidad).Right();

  auto& f = almacen.footer;
  f.AddLine(kEntradas, 0, kPageWidth - kEntradas);
  f.AddLabel("Total", 4, 1, 12, 5).Bold();
  f.AddField("alm_descripcion", 16, 1, 60, 5).Bold();
  f.AddCalc(CalcFunc::Count, "art_codigo", 78, 1, 14, 5, &almacen).Mask("#,##0").Right();
  f.AddLabel("Articulo(s)", 93, 1, 25, 5);
  f.AddLabel("Entradas-Salidas del movimiento:", 16, 6, 100, 5).Bold();
  f.AddCalc(CalcFunc::Sum, "dti_entrada", kEntradas, 6, kMonto, 5, &almacen).Mask(kCantidad).Right().Bold();
  f.AddCalc(CalcFunc::Sum, "dti_salida", kSalidas, 6, kMonto, 5, &almacen).Mask(kCantidad).Right().Bold();
  f.AddCalc(CalcFunc::Sum, "dti_balance", kBalance, 6, kMonto, 5, &almacen)
      .Name("dbcbalance")
      .Mask(kCantidad)
      .Right()
      .Bold();
  auto& lblMasBI = f.AddLabel("Mas B.I.", 16, 11, 100, 5).Name("lblMasBI").Bold();
  auto& vdiferencia = f.AddVariable("vdiferencia", kBalance, 11, kMonto, 5).Mask(kCantidad).Right().Bold();
  lblMasBI.visible = vdiferencia.visible = cierre;
  f.AddLabel("Existencia Actual:", 16, 16, 100, 5).Bold();
  f.AddVariable("vexistencia2", kBalance, 16, kMonto, 5).Mask(kCantidad).Right().Bold();
  f.beforePrint = [this](report::PrintContext& c) { SectionFooter(c); };
}

}  // namespace balemo::reports
