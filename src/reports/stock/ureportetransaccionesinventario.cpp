#include "reports/stock/ureportetransaccionesinventario.h"

#include "core/menucommands.h"
#include "core/uunimainmodule.h"
#include "platform/util/parse.h"
#include "reports/common/statement.h"
#include "reports/stock/documentreport.h"

namespace balemo::reports {

using inventory::FechaOrRefuse;
using inventory::Tfframefiltrotransaccionesinventario;
using report::CalcFunc;

namespace {

constexpr double kWidth = kDocumentPageWidth;
constexpr const char* kMonto = "###,###,##0.00";
constexpr const char* kMontoCorto = "###,##0.00";
constexpr const char* kLinea = "##,###,##0.00";
constexpr const char* kCantidad = "###,##0.00";
constexpr const char* kCosto = "#,###,##0.00";

// The five amounts of a purchase: column, the name of its report total,
// the name of its returns total, the net variable, left edge and mask.
struct Amount {
  const char *field, *compras, *devoluciones, *neto;
  double left;
  const char* mask;
};
constexpr double kAmountWidth = 20;
constexpr Amount kAmounts[] = {
    {"tri_costo_bruto", "tcompras_bruto", "tdev_bruto", "vbruto", 98, kMonto},
    {"tri_total_descuento", "tcompras_descuento", "tdev_descuento", "vdescuento", 119, kMontoCorto},
    {"tri_subtotal", "tcompras_subtotal", "tdev_subtotal", "vsubtotal", 140, kMontoCorto},
    {"tri_total_itbis", "tcompras_itbis", "tdev_itbis", "vitbis", 161, kMontoCorto},
    {"tri_costo_neto", "tcompras_neto", "tdev_neto", "vneto", 182, kMonto},
};

// A purchase or a return on one line: number, date, reference, supplier.
void PurchaseIdentity(report::Band& b) {
  b.AddField("tri_codigo", 0, 0, 14, 5);
  b.AddField("tri_fecha", 15, 0, 18, 5).Mask("dd/mm/yyyy");
  b.AddField("tri_referencia", 34, 0, 20, 5);
  b.AddField("sup_codigo", 55, 0, 12, 5);
  b.AddField("sup_nombre", 68, 0, 29, 5);
}

// The five sums of a band, reset at `reset` (the whole report when null),
// each named by `name` of its amount when given.
void PurchaseSums(report::Band& b, double top, const report::Group* reset,
                  const char* Amount::*name = nullptr) {
  for (const Amount& a : kAmounts) {
    auto& e = b.AddCalc(CalcFunc::Sum, a.field, a.left, top, kAmountWidth, 5, reset).Mask(a.mask).Right();
    if (name) e.Name(a.*name);
  }
}

// The first serves a form opened without a kind word.
const std::vector<TransactionMode> kModes = {
    {"ajuste", "Reporte de entradas y salidas de inventario", "AJ", false, LayoutAdjustmentSummary,
     LayoutAdjustmentDetail, false},
    {"transferencia", "Reporte de transferencias de inventario", "TR", true, LayoutTransfers, LayoutTransfers,
     false},
    {"compra", "Reporte de compras", "CO", false, LayoutPurchaseSummary, LayoutPurchaseDetail, true},
};

}  // namespace

const TransactionMode* FindTransactionMode(const std::string& palabra) {
  for (const TransactionMode& m : kModes)
    if (palabra == m.palabra) return &m;
  return nullptr;
}

Tfreportetransaccionesinventario& freportetransaccionesinventario() {
  return ui::GetFormInstance<Tfreportetransaccionesinventario>();
}

Tfreportetransaccionesinventario::Tfreportetransaccionesinventario()
    : ReportForm("freportetransaccionesinventario"),
      qrytransacciones(&core::UniMainModule().dbConnection),
      qrydevoluciones(&core::UniMainModule().dbConnection),
      mode_(&kModes.front()),
      rows_(qrytransacciones),
      devoluciones_(qrydevoluciones) {
  SetClientSize(1210, 560);
  framefiltro.SetLeft(4);
  framefiltro.SetTop(4);
  UniButton1.SetBounds(4, 515, 120, 34);
  UniButton1.SetIcon("print");
  UniButton1.OnClick = ui::Bind(this, &Tfreportetransaccionesinventario::UniButton1Click);
  OnActivate = [this](ui::Control&) { UniFormActivate(); };
  CloseOnExit({&qrytransacciones, &qrydevoluciones, &framefiltro.frasuplidor.qryConsulta,
               &framefiltro.framearticulos.qryConsulta});
  // The frame built its type list from the hand-over in force; the first
  // activation sets the mode it names.
  SetMode(*mode_);
}

void Tfreportetransaccionesinventario::UniFormActivate() {
  core::TUniMainModule& m = core::UniMainModule();
  const std::string palabra = core::TakeConditionHandOver(m);
  const TransactionMode* mode = FindTransactionMode(palabra);
  if (!mode) return;
  SetMode(*mode);
  // The types of the mode the menu handed over; a type of another class goes.
  framefiltro.ReloadHandedOverTypes();
}

void Tfreportetransaccionesinventario::SetMode(const TransactionMode& mode) {
  mode_ = &mode;
  SetCaption(mode.caption);
  framefiltro.dbltipodocmto.SetHint(mode.palabra);
  for (ui::Control* c :
       std::initializer_list<ui::Control*>{&framefiltro.lbllocdestino, &framefiltro.dbllocalidaddestino,
                                           &framefiltro.lblalmdestino, &framefiltro.dblalmacendestino})
    c->SetVisible(mode.transferencia);
  framefiltro.frasuplidor.SetVisible(!mode.transferencia);
  if (!mode.transferencia) {
    // A destination chosen for transfers does not narrow the other modes.
    framefiltro.dbllocalidaddestino.SetKeyValue("");
    framefiltro.dblalmacendestino.SetKeyValue("");
  }
}

bool Tfreportetransaccionesinventario::Detallado() const {
  return framefiltro.cbFormato.ItemIndex() == Tfframefiltrotransaccionesinventario::Detallado;
}

void Tfreportetransaccionesinventario::PrepareStatement() {
  const Tfframefiltrotransaccionesinventario& f = framefiltro;
  const bool lineas = Detallado() || mode_->transferencia;
  Statement s(qrytransacciones);
  s.Line(lineas ? "select tri.* from vwtransacciones_inv_detalle tri"
                : "select tri.* from vwtransacciones_inv tri");
  s.Line("where tri.tri_fecha between :dfecha and :hfecha");
  AddDocumentFilters(s, f, {.articleLines = Detallado()});
  if (mode_->transferencia) {
    s.Equals("tri.loc_destino", f.dbllocalidaddestino.KeyValue());
    s.Equals("tri.alm_destino", f.dblalmacendestino.KeyValue());
  }
  s.Equals("tri.tdo_tipo", mode_->clase);
  s.Equals("tri.tdo_codigo", f.dbltipodocmto.KeyValue());
  s.Line(lineas ? "order by "
                  "tri.cia_codigo,tri.div_codigo,tri.loc_codigo,tri.tri_fecha,tri.tdo_codigo,tri.tri_codigo,"
                  "tri.dti_item"
                : "order by "
                  "tri.cia_codigo,tri.div_codigo,tri.loc_codigo,tri.tri_fecha,tri.tdo_codigo,tri.tri_codigo");
  s.Date("dfecha", FechaOrRefuse(f.dtpinicio).DatePart()).Date("hfecha", FechaOrRefuse(f.dtpfin).DatePart());
}

// The returns of the purchases summary follow the same choice but the type:
// they are documents of their own types.
void Tfreportetransaccionesinventario::OpenDevoluciones() {
  const Tfframefiltrotransaccionesinventario& f = framefiltro;
  Statement s(qrydevoluciones);
  s.Line("select tri.* from viewdevolucion_compra tri");
  s.Line("where tri.tri_fecha between :dfecha and :hfecha");
  AddDocumentFilters(s, f, {.linesTable = "devolucion_compra_detalle"});
  s.Line("order by tri.tri_fecha,tri.cia_codigo,tri.div_codigo,tri.loc_codigo,tri.tdo_codigo,tri.tri_codigo");
  s.Date("dfecha", FechaOrRefuse(f.dtpinicio).DatePart()).Date("hfecha", FechaOrRefuse(f.dtpfin).DatePart());
  s.Open();
}

void Tfreportetransaccionesinventario::UniButton1Click() {
  core::TUniMainModule& m = core::UniMainModule();
  PrepareStatement();
  qrydevoluciones.Close();
  qrytransacciones.Open();
  StopWhenEmpty(qrytransacciones);
  const bool detallado = Detallado();
  if (mode_->devoluciones && !detallado) OpenDevoluciones();
  TransactionPrint p{.desde = framefiltro.dtpinicio.Text(),
                     .hasta = framefiltro.dtpfin.Text(),
                     .estado = framefiltro.cbestado.Text(),
                     .conTipo = !util::IsBlank(framefiltro.dbltipodocmto.KeyValue()),
                     .devoluciones = &devoluciones_};
  ppReport = std::make_unique<report::Report>();
  ppReport->name = Caption();
  (detallado ? mode_->detallado : mode_->resumido)(*ppReport, p);
  ppReport->SetData(&rows_);
  m.imprimirPDF(*ppReport, false);
}

void LayoutAdjustmentSummary(report::Report& r, const TransactionPrint& p) {
  const auto g = LayoutDocumentPage(
      r,
      {.titulo = "Reporte de entradas y salidas",
       .rango = "Desde el " + p.desde + " hasta el " + p.hasta,
       .rangoName = "lblFechaResumen",
       .columns = {
           {"Fecha", 0}, {"Numero", 22}, {"Tipo", 40}, {"Concepto", 56}, {"Status", 150}, {"Total", 190}}});
  auto& df = g.document.footer;
  df.AddField("tri_fecha", 0, 0, 20, 5).Mask("dd/mm/yyyy");
  df.AddField("tri_codigo", 22, 0, 16, 5);
  df.AddField("tdo_codigo", 40, 0, 14, 5);
  df.AddField("tri_concepto", 56, 0, 92, 5);
  df.AddField("tri_estado", 152, 0, 8, 5);
  df.AddCalc(CalcFunc::Sum, "tri_costo_neto", 165, 0, 38, 5, &g.document).Mask(kLinea).Right();
  LocationTotal(g.location, "TOTAL", "loc_descripcion", "tri_costo_neto", 165);
}

void LayoutAdjustmentDetail(report::Report& r, const TransactionPrint& p) {
  const auto g = LayoutDocumentPage(
      r,
      {.titulo = "Reporte de entradas y salidas",
       .rango = "Desde el " + p.desde + " hasta el " + p.hasta,
       .rangoName = "lblfecha",
       .columns = {{"Articulo", 0}, {"Descripcion", 30}, {"Cantidad", 128}, {"Costo", 155}, {"Total", 190}}});
  auto& dh = g.document.header;
  dh.AddField("tri_fecha", 0, 0, 20, 5).Mask("dd/mm/yyyy");
  dh.AddField("tdo_codigo", 22, 0, 14, 5);
  dh.AddField("tri_codigo", 38, 0, 16, 5);
  dh.AddField("tri_concepto", 56, 0, 140, 5);
  auto& d = r.detail;
  d.AddField("art_codigo", 0, 0, 28, 5);
  d.AddField("art_descripcion", 30, 0, 88, 5);
  d.AddField("dti_cantidad", 120, 0, 22, 5).Mask(kCantidad).Right();
  d.AddField("dti_costo_unitario", 144, 0, 22, 5).Mask(kCosto).Right();
  d.AddField("dti_costo_neto", 168, 0, 35, 5).Mask(kLinea).Right();
  g.document.footer.AddCalc(CalcFunc::Sum, "dti_costo_neto", 165, 0, 38, 5, &g.document).Mask(kMonto).Right();
  LocationTotal(g.location, "TOTAL", "loc_descripcion", "dti_costo_neto", 165);
}

void LayoutPurchaseSummary(report::Report& r, const TransactionPrint& p) {
  const auto g = LayoutDocumentPage(r, {.titulo = "Reporte de Compras",
                                        .rango = "Desde el " + p.desde + " Hasta el " + p.hasta,
                                        .rangoName = "ppLabel30",
                                        .columns = {{"Numero", 0},
                                                    {"Fecha", 15},
                                                    {"Referencia", 34},
                                                    {"Suplidor", 55},
                                                    {"Costo Bruto", 98},
                                                    {"Descto", 123},
                                                    {"SubTotal", 142},
                                                    {"Itbis", 170},
                                                    {"Costo Neto", 184}}});
  r.pageHeader.AddLabel(p.estado, 150, 16, 50, 5).Name("lblEstado");
  auto& lf = g.location.footer;
  lf.AddLine(kAmounts[0].left, 0, kWidth - kAmounts[0].left);
  PurchaseSums(lf, 1, &g.location);
  auto& df = g.document.footer;
  PurchaseIdentity(df);
  PurchaseSums(df, 0, &g.document);

  auto& s = r.summary;
  s.AddLine(0, 0, kWidth);
  s.AddLabel("Total Compras", 0, 1, 50, 5).Bold();
  PurchaseSums(s, 1, nullptr, &Amount::compras);

  auto& dev = s.AddSubReport(8);
  dev.name = "devoluciones";
  dev.SetData(p.devoluciones);
  dev.title.AddLabel("Devoluciones", 0, 2, 60, 6).Bold().Size(10);
  PurchaseIdentity(dev.detail);
  for (const Amount& a : kAmounts)
    dev.detail.AddField(a.field, a.left, 0, kAmountWidth, 5).Mask(a.mask).Right();
  auto& ds = dev.summary;
  ds.AddLine(0, 0, kWidth);
  ds.AddLabel("Total Devoluciones", 0, 1, 50, 5).Bold();
  PurchaseSums(ds, 1, nullptr, &Amount::devoluciones);
  ds.AddLabel("Total Neto", 0, 7, 50, 5).Bold();
  for (const Amount& a : kAmounts)
    ds.AddVariable(a.neto, a.left, 7, kAmountWidth, 5).Mask(a.mask).Right().Bold();
  // The net of each column: the purchases' grand total less the returns'.
  ds.beforePrint = [](report::PrintContext& c) {
    for (const Amount& a : kAmounts) c[a.neto].SetValue(c.Total(a.compras) - c.Total(a.devoluciones));
  };
}

void LayoutPurchaseDetail(report::Report& r, const TransactionPrint&) {
  const auto g = LayoutDocumentPage(
      r,
      {.titulo = "Reporte de Transaccines (Detallado)",
       .columns = {{"Articulo", 0}, {"Descripcion", 28}, {"Cantidad", 118}, {"Costo", 145}, {"Total", 170}}});
  // Date and reference head the document's line above its articles.
  r.pageHeader.AddLabel("Fecha", 0, 17, 20, 5).Bold();
  r.pageHeader.AddLabel("Referencia", 40, 17, 30, 5).Bold();
  auto& dh = g.document.header;
  dh.AddField("tri_fecha", 0, 0, 20, 5).Mask("dd/mm/yyyy");
  dh.AddField("tri_codigo", 22, 0, 16, 5);
  dh.AddField("tri_referencia", 40, 0, 30, 5);
  dh.AddField("sup_nombre", 72, 0, 100, 5);
  dh.AddField("tri_estado", 175, 0, 8, 5);
  auto& d = r.detail;
  d.AddField("art_codigo", 0, 0, 26, 5);
  d.AddField("art_descripcion", 28, 0, 60, 5);
  d.AddField("art_referencia", 90, 0, 26, 5);
  d.AddField("dti_cantidad", 118, 0, 22, 5).Mask(kCantidad).Right();
  d.AddField("dti_costo_unitario", 142, 0, 22, 5).Mask(kCosto).Right();
  d.AddField("dti_costo_neto", 166, 0, 37, 5).Mask(kLinea).Right();
  g.document.footer.AddCalc(CalcFunc::Sum, "dti_costo_neto", 165, 0, 38, 5, &g.document).Mask(kMonto).Right();
  LocationTotal(g.location, "TOTAL", "tdo_descripcion", "dti_costo_neto", 165);
}

void LayoutTransfers(report::Report& r, const TransactionPrint& p) {
  const auto g = LayoutDocumentPage(r, {.titulo = "Reporte de Transferencias entre almacenes",
                                        .columns = {{"Numero", 0},
                                                    {"Fecha", 16},
                                                    {"Almacén Origen", 36},
                                                    {"Alm. Destino", 92},
                                                    {"Tipo", 114},
                                                    {"Referencia", 126},
                                                    {"Usuario", 150},
                                                    {"Total", 190}}});
  // Quantity and cost head the lines, under the document's columns.
  r.pageHeader.AddLabel("Cant", 110, 17, 20, 5).Bold().Right();
  r.pageHeader.AddLabel("Costo", 135, 17, 25, 5).Bold().Right();
  // Without a chosen type the location's and the report's totals stay out.
  g.location.footer.name = "gfbLocalidad";
  LocationTotal(g.location, "TOTAL POR", "loc_descripcion", "dti_costo_neto", 165, "#,0.00");
  g.location.footer.visible = p.conTipo;
  auto& tf = g.type.footer;
  tf.AddLabel("TOTAL POR", 60, 0, 30, 5).Bold();
  tf.AddField("tdo_codigo", 92, 0, 20, 5).Bold();
  tf.AddCalc(CalcFunc::Sum, "dti_costo_neto", 165, 0, 38, 5, &g.type)
      .Name("total_tipo")
      .Mask("#,0.00")
      .Right()
      .Bold();
  auto& dh = g.document.header;
  dh.AddField("tri_codigo", 0, 0, 15, 5).Bold();
  dh.AddField("tri_fecha", 16, 0, 18, 5).Mask("dd/mm/yyyy");
  dh.AddField("alm_codigo", 36, 0, 10, 5);
  dh.AddField("alm_descripcion", 47, 0, 43, 5);
  dh.AddField("alm_destino", 92, 0, 20, 5);
  dh.AddField("tdo_codigo", 114, 0, 11, 5);
  dh.AddField("tri_referencia", 126, 0, 22, 5);
  dh.AddField("tri_estado", 160, 0, 6, 5);
  dh.AddField("tri_costo_neto", 168, 0, 35, 5).Mask("#,0.00").Right();
  auto& d = r.detail;
  d.AddField("art_codigo", 16, 0, 22, 5);
  d.AddField("art_descripcion", 40, 0, 70, 5);
  d.AddField("dti_cantidad", 110, 0, 20, 5).Mask("###,##0").Right();
  d.AddField("dti_costo_unitario", 135, 0, 25, 5).Mask(kCosto).Right();
  d.AddField("dti_costo_neto", 168, 0, 35, 5).Mask(kLinea).Right();
  auto& s = r.summary;
  s.name = "psmrybnd1";
  s.AddLine(0, 0, kWidth);
  s.AddLabel("Fin del Reporte ----->", 60, 1, 60, 5).Bold();
  s.AddCalc(CalcFunc::Sum, "dti_costo_neto", 165, 1, 38, 5)
      .Name("total_reporte")
      .Mask("#,0.00")
      .Right()
      .Bold();
  s.visible = p.conTipo;
}

}  // namespace balemo::reports
