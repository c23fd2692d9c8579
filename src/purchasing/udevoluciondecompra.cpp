#include "purchasing/udevoluciondecompra.h"

#include <initializer_list>

#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/ui/layout.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::purchasing {

using util::IsBlank;
using util::Trim;

namespace {

constexpr int kWidth = 1000, kHeight = 560, kItemTop = 200;

void ShowDate(ui::DateEdit& box, const std::optional<DateTime>& d) {
  if (d) box.SetDate(d->Year(), d->Month(), d->Day());
}

}  // namespace

Tfdevoluciondecompra& fdevoluciondecompra() { return ui::GetFormInstance<Tfdevoluciondecompra>(); }

Tfdevoluciondecompra::Tfdevoluciondecompra()
    : TDocumentForm("fdevoluciondecompra", "Devolución de Compra"), store_(m()) {
  SetClientSize(kWidth, kHeight);
  // The session location and the return type of the parameters are used
  // throughout; the warehouse is the purchase's.
  for (ui::Control* c : std::initializer_list<ui::Control*>{&lbltipo, &dbltipo, &lblconceptodc,
                                                            &dblconceptodc, &UniButton3, &UniButton8})
    c->Hide();
  lblreferencia.SetCaption("No. de Factura");
  lblconcepto.SetCaption("Comentario");

  ui::Layout left({.left = 8, .top = 8, .labelWidth = 90, .controlWidth = 250, .rowGap = 4});
  left.Row(lbltri_codigo, edittri_codigo, 90)
      .Beside(UniButton4, 30)
      .Beside(editestado, 110)
      .Row(lblfecha, edittri_fecha, 130)
      .Row(lblnumero_compra, editnumero_compra, 90)
      .Beside(UniButton1, 30)
      .Row(lblfecha_compra, dtptri_Fecha_recepcion, 130)
      .Row(lblalmacen, editalm_codigo, 60)
      .Beside(editAlmacen, 190);
  ui::Layout right({.left = 400, .top = 8, .labelWidth = 100, .controlWidth = 300, .rowGap = 4});
  right.Row(lblsuplidor, editsup_codigo, 80)
      .Beside(editsuplidor, 216)
      .Row(lblcondicion, editcpa_codigo, 80)
      .Beside(editCondicionPago, 216)
      .Row(lblreferencia, edittri_referencia, 200)
      .Row(lblncfafectado, editncfafectado, 200)
      .Row(lblncf, editncf, 200)
      .Row(lblconcepto, edittri_concepto);
  for (ui::Edit* e :
       {&editsup_codigo, &editsuplidor, &editcpa_codigo, &editCondicionPago, &edittri_referencia,
        &editncfafectado, &editart_codigo, &editdti_costo, &editdti_descuento, &editsubtotal, &edititbis})
    e->SetReadOnly(true);
  dtptri_Fecha_recepcion.SetReadOnly(true);
  UniButton1.SetIcon("search");
  UniButton1.SetTabStop(false);

  // Item row: code, description, quantity, cost, discount, total.
  struct ItemColumn {
    ui::Edit *caption, *box;
    int left, width;
  };
  const ItemColumn item[] = {
      {&lblcodigo, &editart_codigo, 8, 100},        {&lbldescripcion, &editart_descripcion, 140, 330},
      {&lblcantidad, &editdti_cantidad, 472, 90},   {&lblcosto, &editdti_costo, 564, 100},
      {&lbldescuento, &editdti_descuento, 666, 80}, {&lbltotal, &editdti_total, 748, 110}};
  for (const auto& c : item) {
    c.caption->SetBounds(c.left, kItemTop, c.width, 24);
    c.caption->SetReadOnly(true);
    c.box->SetBounds(c.left, kItemTop + 26, c.width, 28);
  }
  editdti_descuento.SetNumeric(true);
  btnarticulo.SetBounds(110, kItemTop + 26, 28, 28);
  btnok.SetBounds(864, kItemTop + 26, 50, 28);
  UniButton11.SetBounds(864, kItemTop + 60, 50, 28);
  sgdetalle.SetBounds(8, kItemTop + 60, 852, 250);
  sgdetalle.SetColCount(kColumns);
  const int widths[] = {100, 330, 90, 100, 80, 110, -1, -1, -1, -1};
  for (int c = 0; c < kColumns; ++c) sgdetalle.SetColWidth(c, widths[c]);
  for (int c : {kCantidad, kCosto, kDescuento, kTotal}) sgdetalle.SetColAlignment(c, ui::TextAlign::Right);

  constexpr int kBarTop = kHeight - 40;
  btngrabar.SetBounds(8, kBarTop, 100, 32);
  btnimprimir.SetBounds(114, kBarTop, 100, 32);
  btnimprimir.SetIcon("print");
  UniButton9.SetCaption("Nueva Devolución");
  UniButton9.SetBounds(220, kBarTop, 140, 32);
  lblsubtotal.SetBounds(420, kBarTop + 6, 60, 24);
  editsubtotal.SetBounds(482, kBarTop, 120, 30);
  lblitbis.SetBounds(610, kBarTop + 6, 40, 24);
  edititbis.SetBounds(652, kBarTop, 110, 30);
  lbltotalgeneral.SetBounds(770, kBarTop + 6, 40, 24);
  edittotal.SetBounds(812, kBarTop, 140, 30);
  for (ui::Edit* e : {&editsubtotal, &edititbis}) e->SetNumeric(true);

  framedevoluciones.SetLeft(3);
  framedevoluciones.SetTop(3);
  framedevoluciones.SetCssClass("over");
  framedevoluciones.Hide();

  OnCreate = [this](ui::Control&) {
    TDocumentForm::UniFormCreate();
    ReturnFormCreate();
  };
  edittri_codigo.OnExit = ui::Bind(this, &Tfdevoluciondecompra::edittri_codigoExit);
  editnumero_compra.OnExit = ui::Bind(this, &Tfdevoluciondecompra::editnumero_compraExit);
  editsup_codigo.OnExit = ui::Bind(this, &Tfdevoluciondecompra::editsup_codigoExit);
  // Lines come from the purchase: leaving the article code does nothing.
  editart_codigo.OnExit = nullptr;
  editdti_cantidad.OnExit = [this](ui::Control&) { gettotaldetalle(false); };
  editdti_costo.OnExit = nullptr;
  editdti_descuento.OnExit = ui::Bind(this, &Tfdevoluciondecompra::editdti_descuentoExit);
  btnok.OnClick = ui::Bind(this, &Tfdevoluciondecompra::btnokClick);
  sgdetalle.OnDblClick = ui::Bind(this, &Tfdevoluciondecompra::sgdetalleDblClick);
  UniButton11.OnClick = ui::Bind(this, &Tfdevoluciondecompra::UniButton11Click);
  UniButton9.OnClick = ui::Bind(this, &Tfdevoluciondecompra::NewReturn);
  UniButton1.OnClick = ui::Bind(this, &Tfdevoluciondecompra::UniButton1Click);
  frametrs.UniButton2.OnClick = ui::Bind(this, &Tfdevoluciondecompra::frametrsUniButton2Click);
  UniButton4.OnClick = ui::Bind(this, &Tfdevoluciondecompra::UniButton4Click);
  framedevoluciones.UniButton2.OnClick =
      ui::Bind(this, &Tfdevoluciondecompra::framedevolucionesUniButton2Click);
  framearticulo.UniButton2.OnClick = ui::Bind(this, &Tfdevoluciondecompra::framearticuloUniButton2Click);
  btngrabar.OnClick = ui::Bind(this, &Tfdevoluciondecompra::btngrabarClick);
  btnimprimir.OnClick = ui::Bind(this, &Tfdevoluciondecompra::btnimprimirClick);
}

inventory::DocumentRules Tfdevoluciondecompra::Rules() const {
  inventory::DocumentRules r;
  r.entry = false;
  return r;
}

std::string Tfdevoluciondecompra::Fmt(double v) const { return util::FormatFloat(m().gsFormat, v); }

// The picker lists purchases: its type choice offers the company's purchase types.
void Tfdevoluciondecompra::PrepareTypes(db::Query& q) {
  q.SQL.SetText(R"sql(
    select tdo.*, concat(tdo.tdo_descripcion, ' (', tdo.tdo_codigo, ')') tdo_descripcion_codigo
      from tipos_documentos tdo
     where tdo.cia_codigo = :cia_codigo and tdo.tdo_tipo = 'CO'
     order by tdo.tdo_descripcion)sql");
  q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
}

void Tfdevoluciondecompra::ReturnFormCreate() {
  types_ = ReadReturnTypes(m());
  edittri_codigo.SetHint(types_.devolucion);
  editnumero_compra.SetHint(types_.compra);
  arevisar = types_.revisar;
  aAutorizarImprimir = types_.autorizarImprimir;
  aEd = types_.ediario;
  aCxp = types_.cxp;
  const std::pair<ui::Edit*, const char*> captions[] = {{&lbldescuento, "% Descto"}};
  for (auto [box, text] : captions) box->SetText(m().mensajesistema(text));
  NewReturn();
}

void Tfdevoluciondecompra::NewReturn() {
  TDocumentForm::UniButton9Click();
  editsup_codigo.SetHint("");
  ClearPurchase();
  edittri_codigo.Clear();
  edittri_concepto.Clear();
  dtptri_Fecha_recepcion.SetText(m().GetFechaActual());
  editalm_codigo.Clear();
  editAlmacen.Clear();
  lines_.clear();
  editRow_ = -1;
  sgdetalle.SetEnabled(true);
  ShowLines({});
  ClearItemRow();
}

// What the last purchase or return put on screen.
void Tfdevoluciondecompra::ClearPurchase() {
  for (ui::Edit* e : {&edittri_referencia, &editncfafectado, &editncf, &editnumero_compra, &editsup_codigo,
                      &editsuplidor, &editcpa_codigo, &editCondicionPago})
    e->Clear();
  aSupItbis = aSupTItbis = false;
}

ReturnPricing Tfdevoluciondecompra::Pricing() const { return {m().gb_ind_ncf, aSupItbis, aSupTItbis}; }

void Tfdevoluciondecompra::ShowHeader(const ReturnHeader& h) {
  editnumero_compra.SetText(h.compra);
  ShowDate(dtptri_Fecha_recepcion, h.ordFecha);
  edittri_referencia.SetText(h.referencia);
  editncfafectado.SetText(h.ncfAfectado);
  editncf.SetText(h.ncf);
  editsup_codigo.SetText(h.supCodigo);
  editsup_codigo.SetHint(h.supCodigo);
  editsuplidor.SetText(h.supNombre);
  aSupItbis = h.pricing.supItbis;
  aSupTItbis = h.pricing.supTItbis;
  editcpa_codigo.SetText(h.cpaCodigo);
  editCondicionPago.SetText(h.cpaDescripcion);
  editalm_codigo.SetText(h.almCodigo);
  editAlmacen.SetText(h.almDescripcion);
  editmon_codigo.SetText(h.monCodigo);
  editmon_tasa.SetText(Fmt(h.monTasa));
}

void Tfdevoluciondecompra::ShowLines(std::vector<ReturnLine> lines) {
  lines_ = std::move(lines);
  editRow_ = -1;
  sgdetalle.SetEnabled(true);
  sgdetalle.SetRowCount(static_cast<int>(lines_.size()) + 1);
  sgdetalle.ClearCells();
  for (size_t i = 0; i < lines_.size(); ++i) ShowRow(static_cast<int>(i));
  sgdetalle.SetRow(static_cast<int>(lines_.size()));
  gettotales();
}

void Tfdevoluciondecompra::ShowRow(int r) {
  const ReturnLine& l = lines_[r];
  sgdetalle.SetCell(kCodigo, r, l.artCodigo);
  sgdetalle.SetCell(kDescripcion, r, l.descripcion);
  sgdetalle.SetCell(kCantidad, r, Fmt(l.cantidad));
  sgdetalle.SetCell(kCosto, r, Fmt(l.costoBruto));
  sgdetalle.SetCell(kDescuento, r, Fmt(l.descuento));
  sgdetalle.SetCell(kTotal, r, Fmt(l.montos.total));
  sgdetalle.SetCell(kItbis, r, Fmt(l.montos.itbis));
  sgdetalle.SetCell(kGravado, r, l.montos.itbis > 0 ? "S" : "N");
  sgdetalle.SetCell(kCostoUnitario, r, Fmt(l.montos.costoUnitario));
  sgdetalle.SetCell(kUnidad, r, l.unmCodigo);
}

void Tfdevoluciondecompra::gettotales() {
  const ReturnTotals t = ReturnTotalsOf(lines_);
  tricostobruto = t.bruto;
  tritotaldescuento = t.descuento;
  trisubtotal = t.subtotal;
  tritotalitbis = t.itbis;
  tricostoneto = t.neto;
  editsubtotal.SetText(Fmt(trisubtotal));
  edititbis.SetText(Fmt(tritotalitbis));
  edittotal.SetText(Fmt(tricostoneto));
}

void Tfdevoluciondecompra::ClearItemRow() {
  editart_codigo.Clear();
  editart_descripcion.Clear();
  for (ui::Edit* e : {&editdti_cantidad, &editdti_costo, &editdti_total, &editdti_descuento})
    e->SetText(Fmt(0));
  editart_descripcion.SetHint("");
  editdti_costo.SetHint("");
}

void Tfdevoluciondecompra::edittri_codigoExit() {
  ShowStatus("P");
  if (IsBlank(edittri_codigo.Text())) {
    for (ui::Edit* e : {&edittri_referencia, &editncfafectado, &editncf, &editnumero_compra}) e->Clear();
    edittri_fecha.SetText(m().GetFechaActual());
    dtptri_Fecha_recepcion.SetText(m().GetFechaActual());
    return;
  }
  const LoadedReturn r = LoadReturn(m(), types_, edittri_codigo.Text());
  if (!r.found) {
    edittri_codigo.Clear();
    ui::Refuse(edittri_codigo, r.message);
  }
  edittri_codigo.SetText(std::to_string(r.numero));
  ShowStatus(r.estado);
  ShowDate(edittri_fecha, r.fecha);
  edittri_concepto.SetText(r.concepto);
  ShowHeader(r.header);
  ShowLines(r.lines);
  // Until the next recalculation the footer shows the stored totals.
  editsubtotal.SetText(Fmt(r.header.bruto));
  edititbis.SetText(Fmt(r.header.itbis));
  edittotal.SetText(Fmt(r.header.neto));
  ClearItemRow();
}

void Tfdevoluciondecompra::editnumero_compraExit() { getCompra(PurchaseType(), editnumero_compra.Text()); }

// Only a new return takes a purchase: a saved one keeps the purchase it was saved against.
void Tfdevoluciondecompra::getCompra(const std::string& aTdo, const std::string& aNumero) {
  if (IsBlank(aTdo) || IsBlank(aNumero) || !IsBlank(edittri_codigo.Text())) return;
  btngrabar.SetEnabled(true);
  ReturnTypes t = types_;
  t.compra = aTdo;
  const LoadedPurchase p = LoadPurchaseForReturn(m(), t, aNumero);
  if (!p.found) {
    editnumero_compra.Clear();
    ui::Refuse(editnumero_compra, p.message);
  }
  ShowHeader(p.header);
  ShowLines(p.lines);
  ClearItemRow();
  // A purchase not yet posted is shown but cannot be returned.
  if (!p.posted) {
    btngrabar.SetEnabled(false);
    ui::Refuse(m().mensajesistema("status no valido"));
  }
}

void Tfdevoluciondecompra::editsup_codigoExit() {
  const std::string codigo = Trim(editsup_codigo.Text());
  aSupItbis = aSupTItbis = false;
  if (codigo.empty()) return;
  db::Query q(&m().dbConnection);
  q.SQL.SetText(R"sql(
    select sup_nombre, sup_ind_itbis, sup_transparentar_itbis from suplidores
     where cia_codigo = :cia_codigo and sup_codigo = :sup_codigo)sql");
  q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  q.ParamByName("sup_codigo").SetAsString(codigo);
  q.Open();
  if (editsup_codigo.Hint() != codigo) {
    editncfafectado.Clear();
    edittri_referencia.Clear();
  }
  if (q.IsEmpty() || IsBlank(q.FieldByName("sup_nombre").AsString())) {
    editsup_codigo.Clear();
    editsuplidor.Clear();
    ui::Refuse(editsup_codigo, m().mensajesistema("codigo no encontrado"));
  }
  editsuplidor.SetText(q.FieldByName("sup_nombre").AsString());
  aSupItbis = Trim(q.FieldByName("sup_ind_itbis").AsString()) == "S";
  aSupTItbis = Trim(q.FieldByName("sup_transparentar_itbis").AsString()) == "S";
  editsup_codigo.SetHint(codigo);
}

void Tfdevoluciondecompra::UniButton1Click() {
  frametrs.aCondicion = m().gsCondicionTiposDocumentos;
  frametrs.aTriTipo = "";
  ShowOver(frametrs);
}

// The purchase is the one picked: a row of another location or type is not
// looked up again under this location's numbers.
void Tfdevoluciondecompra::frametrsUniButton2Click() {
  frametrs.UniButton2Click();
  RestoreSize();
  db::Query& t = frametrs.qrytransacciones;
  if (!t.Active() || t.IsEmpty()) return;
  auto same = [&](const char* column, const std::string& value) {
    return util::Upper(Trim(t.FieldByName(column).AsString())) == util::Upper(Trim(value));
  };
  if (!same("cia_codigo", m().gs_cia_codigo) || !same("loc_codigo", m().gs_loc_codigo))
    ui::Refuse(editnumero_compra, m().mensajesistema("la compra elegida es de otra localidad"));
  if (!same("tdo_codigo", PurchaseType()))
    ui::Refuse(editnumero_compra, m().mensajesistema("la transaccion elegida no es una compra"));
  edittri_codigo.Clear();
  editnumero_compra.SetText(std::to_string(t.FieldByName("tri_codigo").AsInteger()));
  editnumero_compraExit();
}

void Tfdevoluciondecompra::UniButton4Click() { ShowOver(framedevoluciones); }

void Tfdevoluciondecompra::framedevolucionesUniButton2Click() {
  framedevoluciones.UniButton2Click();
  RestoreSize();
  db::Query& q = framedevoluciones.qrydevoluciones;
  if (!q.Active() || q.IsEmpty()) return;
  auto same = [&](const char* column, const std::string& value) {
    return util::Upper(Trim(q.FieldByName(column).AsString())) == util::Upper(Trim(value));
  };
  if (!same("cia_codigo", m().gs_cia_codigo) || !same("loc_codigo", m().gs_loc_codigo) ||
      !same("tdo_codigo", ReturnType()))
    ui::Refuse(edittri_codigo, m().mensajesistema("la devolucion elegida es de otra localidad"));
  edittri_codigo.SetText(std::to_string(q.FieldByName("tri_codigo").AsInteger()));
  edittri_codigoExit();
}

// The article search is for looking only.
void Tfdevoluciondecompra::framearticuloUniButton2Click() { framearticulo.Hide(); }

void Tfdevoluciondecompra::editdti_descuentoExit() {
  gettotaldetalle(false);
  btnok.SetFocus();
}

// Only the quantity of a line taken back by a double-click changes; its
// rate, cost and discount stay the purchase's.
void Tfdevoluciondecompra::gettotaldetalle(bool aShow) {
  if (editRow_ < 0 || editRow_ >= static_cast<int>(lines_.size())) {
    if (aShow) ui::Refuse(m().mensajesistema("producto no valido"));
    return;
  }
  ReturnLine l = lines_[editRow_];
  Reprice(l, editdti_cantidad.Number(), Pricing());
  editdti_cantidad.SetText(Fmt(l.cantidad));
  editdti_costo.SetHint(util::FormatFloat("0.##########", l.montos.costoUnitario));
  editdti_total.SetText(Fmt(l.montos.total));
  if (!aShow) return;
  if (l.montos.total <= 0 && ui::MessageDlg(m().mensajesistema("total en cero, desea continuar?"),
                                            ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    ui::Abort();
  lines_[editRow_] = l;
  ShowRow(editRow_);
  editRow_ = -1;
  sgdetalle.SetRow(static_cast<int>(lines_.size()));
  ClearItemRow();
  gettotales();
}

void Tfdevoluciondecompra::btnokClick() {
  gettotaldetalle(true);
  sgdetalle.SetEnabled(true);
}

void Tfdevoluciondecompra::sgdetalleDblClick() {
  const int row = sgdetalle.Row();
  if (row < 0 || row >= static_cast<int>(lines_.size())) return;
  const ReturnLine& l = lines_[row];
  editart_codigo.SetText(l.artCodigo);
  editart_descripcion.SetText(l.descripcion);
  editart_descripcion.SetHint(util::FormatFloat("0.##########", l.porciento));
  editdti_cantidad.SetText(Fmt(l.cantidad));
  editdti_costo.SetText(Fmt(l.costoBruto));
  editdti_costo.SetHint(util::FormatFloat("0.##########", l.montos.costoUnitario));
  editdti_descuento.SetText(Fmt(l.descuento));
  editdti_total.SetText(Fmt(l.montos.total));
  editRow_ = row;
  sgdetalle.SetEnabled(false);
  editdti_cantidad.SetFocus();
}

void Tfdevoluciondecompra::UniButton11Click() {
  const int row = sgdetalle.Row();
  std::vector<ReturnLine> lines = lines_;
  if (row >= 0 && row < static_cast<int>(lines.size()) && !sgdetalle.Cell(sgdetalle.Col(), row).empty())
    lines.erase(lines.begin() + row);
  ShowLines(std::move(lines));
  ClearItemRow();
}

void Tfdevoluciondecompra::btngrabarClick() {
  ReturnDraft d;
  d.numero = edittri_codigo.Text();
  d.compra = editnumero_compra.Text();
  d.fecha = edittri_fecha.AsDateTime().value_or(DateTime::Now()).DatePart();
  d.concepto = edittri_concepto.Text();
  d.ncf = editncf.Text();
  d.monCodigo = Trim(editmon_codigo.Text());
  d.monTasa = IsBlank(editmon_tasa.Text()) ? 1.0 : editmon_tasa.Number();
  d.lines = lines_;
  gettotales();
  const inventory::SaveResult r = store_.SaveReturn(d);
  if (r.saved) {
    edittri_codigo.SetText(std::to_string(r.numero));
    if (IsBlank(d.monCodigo)) {
      editmon_codigo.SetText(m().gs_mon_codigo);
      editmon_tasa.SetText("1.00");
    }
  }
  ui::ShowMessage(r.message);
}

void Tfdevoluciondecompra::btnimprimirClick() {
  const std::string numero = Trim(edittri_codigo.Text());
  if (numero.empty()) return;
  const inventory::PrintPlan plan = store_.Plan(ReturnType(), numero, m().gs_loc_codigo);
  if (!plan.print) {
    if (plan.message.empty()) return;
    ui::Refuse(edittri_codigo, plan.message);
  }
  db::Query& q = qrybuscatransaccion;
  q.Close();
  q.SQL.SetText(kReturnPrintQuery);
  q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  q.ParamByName("loc_codigo").SetAsString(m().gs_loc_codigo);
  q.ParamByName("tdo_codigo").SetAsString(ReturnType());
  q.ParamByName("tri_codigo").SetAsInteger(*util::ParseInteger(numero));
  q.Open();
  auto flag = [&](const char* c) { return Trim(q.FieldByName(c).AsString()); };
  if (flag("tdo_autorizar_imprimir") == "S" && flag("tri_ind_autorizada") != "S")
    ui::Refuse(edittri_codigo, m().mensajesistema("transaccion no autorizada"));
  ppReport1 = std::make_unique<report::Report>();
  ppReport1->name = Caption();
  LayoutReturnPrint(*ppReport1, Trim(editmon_codigo.Text()), plan.heightInches, !plan.showNames);
  const std::string rnc = flag("loc_rnc");
  ppReport1->Find("lblrnc").text = rnc.empty() ? "" : "RNC: " + rnc;
  ppReport1->SetData(&printRows_);
  m().imprimirPDF(*ppReport1, false);
}

}  // namespace balemo::purchasing
