#include "reports/stock/ucomparativofisicoperpetuo.h"

#include "core/stockledger.h"
#include "core/uunimainmodule.h"
#include "inventory/posting/physicalcount.h"
#include "platform/db/transaction.h"
#include "platform/ui/failure.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"
#include "reports/common/pageheader.h"
#include "reports/common/statement.h"

namespace balemo::reports {

using db::Query;
using report::CalcFunc;

namespace {

std::string TomaColumn(int toma) { return "dco_toma" + std::to_string(toma); }

// The pending total counts of the range at the take, with lines of the
// warehouse: the highest count, its type, the highest item and date.
void FindCount(Query& q, const core::TUniMainModule& m, const CountChoice& c) {
  q.Close();
  q.SQL.SetText(
      R"sql(select max(con_codigo) con_codigo, max(con_tipo) tipo, max(dco_item) item, max(con_fecha) fecha
  from vwconteo_fisico_detalle
 where cia_codigo = :cia and loc_codigo = :loc and alm_codigo = :alm
   and con_codigo between :desde and :hasta
   and con_toma = :toma
   and con_tipo = 'G'
   and con_estado = 'P')sql");
  q.ParamByName("cia").SetAsString(m.gs_cia_codigo);
  q.ParamByName("loc").SetAsString(m.gs_loc_codigo);
  q.ParamByName("alm").SetAsString(c.alm);
  q.ParamByName("desde").SetAsInteger(c.desde);
  q.ParamByName("hasta").SetAsInteger(c.hasta);
  q.ParamByName("toma").SetAsInteger(c.toma);
  q.Open();
}

}  // namespace

int CompletePendingCount(core::TUniMainModule& m, const CountChoice& c) {
  db::Connection& conn = m.dbConnection;
  Query q(&conn);
  FindCount(q, m, c);
  if (util::Trim(q.FieldByName("tipo").AsString()) != "G") return 0;
  const int64_t con = q.FieldByName("con_codigo").AsInteger();

  db::Transaction tx(conn);
  // Approved, annulled or turned into another kind of count meanwhile: it
  // gets no line. While this transaction holds the claim, an approval or a
  // second completion of the count waits for it.
  if (!core::Transition(conn, inventory::kCounts, {m.gs_cia_codigo, m.gs_loc_codigo, "", con}, 'P', 'P', {},
                        {{"con_tipo", "G", "S"}, {"con_toma", c.toma, 1}}))
    return 0;
  // Read again under the claim: lines another session added count.
  FindCount(q, m, c);
  int64_t item = q.FieldByName("item").AsInteger();
  const DateTime fecha = q.FieldByName("fecha").AsDateTime().DatePart();

  const std::string costo =
      core::CostColumnName(core::CostColumnFor(core::CostReading::PhysicalCount, m.gs_tipo_costo));
  Query stock(&conn);
  stock.SQL.SetText(
      R"sql(select ara.alm_codigo, ara.tpi_codigo, ara.art_codigo, ara.ara_existencia, ara.)sql" + costo +
      R"sql( costo
  from articulos_almacen ara
 inner join articulos art
         on ara.cia_codigo = art.cia_codigo and ara.tpi_codigo = art.tpi_codigo and ara.art_codigo = art.art_codigo
 where ara.art_codigo not in (
       select art_codigo
         from vwconteo_fisico_detalle
        where cia_codigo = :cia
          and loc_codigo = :loc
          and con_codigo = :con
          and con_toma = :toma)
   and ara.ara_existencia <> 0
   and ara.alm_codigo = :alm
   and ara.cia_codigo = :cia
 order by ara.tpi_codigo, ara.art_codigo)sql");
  stock.ParamByName("cia").SetAsString(m.gs_cia_codigo);
  stock.ParamByName("loc").SetAsString(m.gs_loc_codigo);
  stock.ParamByName("con").SetAsInteger(con);
  stock.ParamByName("toma").SetAsInteger(c.toma);
  stock.ParamByName("alm").SetAsString(c.alm);
  stock.Open();

  Query ins(&conn);
  ins.SQL.SetText(R"sql(insert into conteo_fisico_detalle (
  cia_codigo,loc_codigo,con_codigo,dco_item,dco_fecha,alm_codigo,tpi_codigo,art_codigo,
  dco_toma1,dco_toma2,dco_toma3,dco_estado,ara_existencia,ara_costo,ara_costo_total)
values (:cia, :loc, :con, :item, :fecha, :alm, :tpi, :art, 0, 0, 0, 'P', :existencia, :costo, 0))sql");
  int added = 0;
  for (; !stock.Eof(); stock.Next()) {
    ins.ParamByName("cia").SetAsString(m.gs_cia_codigo);
    ins.ParamByName("loc").SetAsString(m.gs_loc_codigo);
    ins.ParamByName("con").SetAsInteger(con);
    ins.ParamByName("item").SetAsInteger(++item);
    ins.ParamByName("fecha").SetAsDateTime(fecha);
    ins.ParamByName("alm").SetAsString(stock.FieldByName("alm_codigo").AsString());
    ins.ParamByName("tpi").SetAsString(stock.FieldByName("tpi_codigo").AsString());
    ins.ParamByName("art").SetAsString(stock.FieldByName("art_codigo").AsString());
    ins.ParamByName("existencia").SetAsFloat(stock.FieldByName("ara_existencia").AsFloat());
    ins.ParamByName("costo").SetAsFloat(stock.FieldByName("costo").AsFloat());
    ins.ExecSQL();
    ++added;
  }
  tx.Commit();
  return added;
}

Tfcomparativofisicoperpetuo& fcomparativofisicoperpetuo() {
  return ui::GetFormInstance<Tfcomparativofisicoperpetuo>();
}

Tfcomparativofisicoperpetuo::Tfcomparativofisicoperpetuo()
    : ReportForm("fcomparativofisicoperpetuo"),
      qrybuscar(&core::UniMainModule().dbConnection),
      rows_(qrybuscar) {
  SetCaption("Reporte comparativo físico y perpetuo");
  SetClientSize(600, 430);
  pnlfiltro.SetAlign(ui::Align::Client);
  editalmacen.SetReadOnly(true);
  UniButton2.SetIcon("search");
  for (ui::Edit* e : {&editdesde, &edithasta, &edittoma}) e->SetNumeric(true);
  editdesde.SetText("0");
  edithasta.SetText("0");
  cborden.SetItems({"Codigo", "Descripcion"});
  cborden.SetItemIndex(0);
  chkconteo.SetChecked(true);
  cbitbis.SetChecked(true);
  ui::Layout rows({.labelWidth = 110, .controlWidth = 300});
  rows.Row(lblalmacen, editalm_codigo, 80).Beside(editalmacen, 220).Beside(UniButton2, 30);
  rows.Row(lbldesde, editdesde, 100).Row(lblhasta, edithasta, 100).Row(lbltoma, edittoma, 60);
  rows.Row(lblfecha, dtpfecha, 130).Beside(cbfecha, 160);
  rows.Row(lblorden, cborden, 160);
  rows.Row(chkconteo).Row(chknoconteo).Row(cbdiferencia).Row(cbitbis);
  UniButton1.SetBounds(10, rows.Top() + 10, 150, 32);
  framealmacen.SetAlign(ui::Align::Client);
  framealmacen.aTabla = "almacenes";
  framealmacen.aCampoCodigo = "alm_codigo";
  framealmacen.aCampoDescripcion = "alm_descripcion";

  UniButton2.OnClick = ui::Bind(this, &Tfcomparativofisicoperpetuo::UniButton2Click);
  framealmacen.unibutton2.OnClick = ui::Bind(this, &Tfcomparativofisicoperpetuo::framealmacenunibutton2Click);
  editalm_codigo.OnExit = ui::Bind(this, &Tfcomparativofisicoperpetuo::editalm_codigoExit);
  UniButton1.OnClick = ui::Bind(this, &Tfcomparativofisicoperpetuo::UniButton1Click);
  CloseOnExit({&qrybuscar, &framealmacen.qryConsulta});
}

void Tfcomparativofisicoperpetuo::UniButton2Click() {
  framealmacen.Show();
  if (!framealmacen.qryConsulta.Active()) framealmacen.OpenConsulta();
}

void Tfcomparativofisicoperpetuo::editalm_codigoExit() {
  editalmacen.Clear();
  if (util::IsBlank(editalm_codigo.Text())) return;
  editalmacen.SetText(
      core::UniMainModule().buscarSTR("almacenes", "alm_codigo", editalm_codigo.Text(), "alm_descripcion"));
}

CountChoice Tfcomparativofisicoperpetuo::Choice() {
  core::TUniMainModule& m = core::UniMainModule();
  // At most one of the HAVING conditions applies.
  if (chkconteo.Checked() || cbdiferencia.Checked()) chknoconteo.SetChecked(false);
  if (util::IsBlank(editalm_codigo.Text())) ui::Refuse(m.mensajesistema("digite un almacen"));
  if (util::IsBlank(edittoma.Text())) edittoma.SetText("1");
  // A count keeps three takes: another number names no column.
  const auto toma = util::ParseInteger(edittoma.Text());
  if (!toma || *toma < 1 || *toma > 3) ui::Refuse(edittoma, m.mensajesistema("numero de toma no valido"));
  const auto desde = util::ParseDocumentNumber(editdesde.Text()),
             hasta = util::ParseDocumentNumber(edithasta.Text());
  if (!desde) ui::Refuse(editdesde, m.mensajesistema("numero de conteo no valido"));
  if (!hasta) ui::Refuse(edithasta, m.mensajesistema("numero de conteo no valido"));
  return {.alm = util::Trim(editalm_codigo.Text()),
          .desde = *desde,
          .hasta = *hasta,
          .toma = static_cast<int>(*toma)};
}

void Tfcomparativofisicoperpetuo::revisaperpetuo(const CountChoice& c) {
  core::TUniMainModule& m = core::UniMainModule();
  try {
    CompletePendingCount(m, c);
  } catch (const std::exception& e) {
    ui::ShowMessage(m.mensajesistema("proceso cancelado: ") + ui::FailureText(e));
  }
}

void Tfcomparativofisicoperpetuo::PrepareStatement(const CountChoice& c) {
  core::TUniMainModule& m = core::UniMainModule();
  const std::string toma = TomaColumn(c.toma);
  // Costs and values with the article's sales tax when asked; quantities never.
  const std::string f = cbitbis.Checked() ? "(1+(art_porciento_itbis/100))" : "1";
  Statement s(qrybuscar);
  s.Line("select cia_codigo,alm_codigo,art_codigo,max(con_codigo) con_codigo,")
      .Line("sum(" + toma + ") " + toma + ",")
      .Line("max(cia_descripcion) cia_descripcion,max(loc_descripcion) loc_descripcion,")
      .Line("max(con_observacion) con_observacion,max(con_toma) con_toma,max(con_fecha) con_fecha,")
      .Line("max(alm_descripcion) alm_descripcion,max(art_descripcion) art_descripcion,")
      .Line("max(art_referencia) art_referencia,")
      .Line("max(ara_costo_actual*" + f + ") ara_costo_actual,")
      .Line("max(ara_costo*" + f + ") ara_costo,")
      .Line("max(ara_existencia) ara_existencia,")
      .Line("max(ara_costo*" + f + ") dco_costo,")
      .Line("sum(" + toma + "*(ara_costo*" + f + ")) dco_costo_total")
      .Line("from vwconteo_fisico_detalle")
      .Line("where 1=1")
      .Equals("cia_codigo", m.gs_cia_codigo)
      .Equals("loc_codigo", m.gs_loc_codigo)
      .Line("and con_codigo between :desde and :hasta")
      .Line("and con_toma = :toma");
  qrybuscar.ParamByName("desde").SetAsInteger(c.desde);
  qrybuscar.ParamByName("hasta").SetAsInteger(c.hasta);
  qrybuscar.ParamByName("toma").SetAsInteger(c.toma);
  if (cbfecha.Checked()) {
    s.Line("and con_fecha = :con_fecha");
    if (const auto d = dtpfecha.AsDateTime())
      s.Date("con_fecha", *d);
    else
      qrybuscar.ParamByName("con_fecha").Clear();
  }
  s.Equals("alm_codigo", c.alm);
  if (chkconteo.Checked()) s.Line("and " + toma + " > 0");
  s.Line("group by cia_codigo,alm_codigo,art_codigo");
  if (cbdiferencia.Checked()) s.Line("having sum(" + toma + ")-max(ara_existencia) <> 0");
  if (chknoconteo.Checked()) s.Line("having sum(" + toma + ") = 0 and max(ara_existencia) > 0");
  s.Line(cborden.ItemIndex() == 1 ? "order by alm_codigo,max(art_descripcion)"
                                  : "order by alm_codigo,art_codigo");
}

void Tfcomparativofisicoperpetuo::UniButton1Click() {
  core::TUniMainModule& m = core::UniMainModule();
  const CountChoice c = Choice();
  revisaperpetuo(c);
  PrepareStatement(c);
  qrybuscar.Open();
  StopWhenEmpty(qrybuscar);
  lrCostoPerpetuo = 0;
  for (qrybuscar.First(); !qrybuscar.Eof(); qrybuscar.Next())
    lrCostoPerpetuo += qrybuscar.FieldByName("ara_costo_actual").AsFloat();
  qrybuscar.First();
  ppReport1 = std::make_unique<report::Report>();
  Layout(*ppReport1, c);
  ppReport1->SetData(&rows_);
  m.imprimirPDF(*ppReport1, false);
}

void Tfcomparativofisicoperpetuo::Layout(report::Report& r, const CountChoice& c) {
  constexpr double kPageWidth = 279.4 - 2 * 6.35;
  constexpr const char* kMonto = "#,###,##0.00";
  constexpr const char* kTotal = "###,###,##0.00";
  // The columns, mm from the left: the article, then the counted side, the
  // perpetual side and the difference, kAncho each.
  constexpr double kDescripcion = 22, kReferencia = 84, kFisico = 112, kAncho = 22;
  constexpr double kPerpetuo = kFisico + 3 * kAncho, kDiferencia = kPerpetuo + 3 * kAncho;
  const std::string toma = TomaColumn(c.toma);
  r.name = "Comparacion Fisico y Perpetuo";
  r.page = report::PageSetup::LetterLandscape();
  r.page.SetMargins(6.35);
  const double top = AddPageHeader(r,
                                   {.titulo = "Comparacion Fisico y Perpetuo",
                                    .filtro = qrybuscar.FieldByName("loc_descripcion").AsString(),
                                    .campoCompania = "cia_descripcion",
                                    .hora = true},
                                   kPageWidth);
  auto& ph = r.pageHeader;
  ph.AddLabel("Conteo:", 0, top, 18, 5).Bold();
  ph.AddLabel(std::to_string(c.desde) + "-" + std::to_string(c.hasta), 18, top, 30, 5).Name("lblconteo");
  ph.AddField("con_observacion", 50, top, 150, 5);
  ph.AddLabel("No. Toma:", 0, top + 5, 18, 5).Bold();
  ph.AddField("con_toma", 18, top + 5, 12, 5);
  ph.AddLabel("Fecha:", 34, top + 5, 12, 5).Bold();
  ph.AddField("con_fecha", 46, top + 5, 24, 5).Mask("dd/mm/yyyy");
  ph.AddLabel("Almacen:", 74, top + 5, 18, 5).Bold();
  ph.AddField("alm_codigo", 92, top + 5, 20, 5);
  ph.AddLabel(cbitbis.Checked() ? "ITBIS incluido" : "ITBIS <<NO>> incluido", 120, top + 5, 60, 5)
      .Name("lblitbis")
      .Bold();

  auto& almacen = r.AddGroup("alm_codigo");
  almacen.keepTogether = true;
  auto& h = almacen.header;
  h.AddLabel("Inventario Físico", kFisico, 1, 3 * kAncho, 5).Bold().Center();
  h.AddLabel("Inventario Perpetuo", kPerpetuo, 1, 3 * kAncho, 5).Bold().Center();
  h.AddLabel("Articulo", 0, 6, kDescripcion, 5).Bold();
  h.AddLabel("Descripcion", kDescripcion, 6, kReferencia - kDescripcion, 5).Bold();
  h.AddLabel("Referencia", kReferencia, 6, kFisico - kReferencia, 5).Bold();
  for (double side : {kFisico, kPerpetuo}) {
    h.AddLabel("Cantidad", side, 6, kAncho, 5).Bold().Right();
    h.AddLabel("Costo", side + kAncho, 6, kAncho, 5).Bold().Right();
    h.AddLabel("Total", side + 2 * kAncho, 6, kAncho, 5).Bold().Right();
  }
  h.AddLabel("Diferencia", kDiferencia, 6, kAncho, 5).Bold().Right();
  h.AddLine(0, 12, kPageWidth);
  // Each article's lines of the range are one row: its group prints nothing.
  auto& articulo = r.AddGroup("art_codigo");
  articulo.keepTogether = true;

  auto& d = r.detail;
  d.AddField("art_codigo", 0, 0, kDescripcion - 1, 5);
  d.AddField("art_descripcion", kDescripcion, 0, kReferencia - kDescripcion - 1, 5);
  d.AddField("art_referencia", kReferencia, 0, kFisico - kReferencia - 1, 5);
  d.AddField(toma, kFisico, 0, kAncho, 5).Name("dbtcantidad").Mask(kMonto).Right();
  d.AddField("dco_costo", kFisico + kAncho, 0, kAncho, 5).Mask(kMonto).Right();
  d.AddField("dco_costo_total", kFisico + 2 * kAncho, 0, kAncho, 5).Mask(kMonto).Right();
  d.AddField("ara_existencia", kPerpetuo, 0, kAncho, 5).Mask(kMonto).Right();
  d.AddField("ara_costo", kPerpetuo + kAncho, 0, kAncho, 5).Mask(kMonto).Right();
  d.AddField("ara_costo_actual", kPerpetuo + 2 * kAncho, 0, kAncho, 5).Mask(kMonto).Right();
  d.AddLabel("", kDiferencia, 0, kAncho, 5).Name("lblDiferencia").Right();
  // Above the stock is positive, a shortage negative.
  d.beforePrint = [toma](report::PrintContext& c) {
    c["lblDiferencia"].text = util::FormatFloat("#,0.00", c.Number(toma) - c.Number("ara_existencia"));
  };

  auto& f = almacen.footer;
  f.AddLine(kFisico, 0, kPageWidth - kFisico);
  f.AddLabel("Total de articulos en el conteo:", 0, 1, 60, 5).Bold();
  f.AddCalc(CalcFunc::Count, "art_codigo", 62, 1, 20, 5, &almacen).Mask("#,###,##0").Right().Bold();
  f.AddCalc(CalcFunc::Sum, "dco_costo_total", kFisico + 2 * kAncho, 1, kAncho, 5, &almacen)
      .Mask(kTotal)
      .Right()
      .Bold();
  f.AddVariable("vcostoperpetuo", kPerpetuo + 2 * kAncho, 1, kAncho, 5).Mask(kTotal).Right().Bold();
  f.beforePrint = [this](report::PrintContext& c) { c["vcostoperpetuo"].SetValue(lrCostoPerpetuo); };
}

}  // namespace balemo::reports
