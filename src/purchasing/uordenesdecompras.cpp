/*
 * Runs purchase order entry: loading, editing, saving and printing one order at a time. A typed
 * number and a row chosen in the search both end in edittri_codigoExit, which fills the form from
 * LoadOrder; requisition lines pass one by one through the article exit and btnokClick instead.
 * Saving gathers the fields into an OrderDraft for SaveOrder. Field hints carry state between
 * handlers: the order type on the number field, the requisition type on its own field, the
 * article's tax data on the code and description. OrderFormCreate therefore has to run before
 * anything calls OrderType.
 */
#include "purchasing/uordenesdecompras.h"

#include <cstdio>

#include "core/keyedrows.h"
#include "core/parametros.h"
#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/ui/layout.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"
#include "purchasing/purchaseprint.h"

namespace balemo::purchasing {

using util::IsBlank;
using util::Trim;

namespace {

constexpr int kOrderWidth = 1000, kOrderHeight = 540, kOrderItemTop = 176;

// A missing date gives an empty text, so loading an order also wipes the date left by the one
// shown before.
std::string FechaTexto(const std::optional<DateTime>& d) {
  return d ? util::FormatDateTime("dd/mm/yyyy", *d) : "";
}

}  // namespace

Tfordenesdecompras& fordenesdecompras() { return ui::GetFormInstance<Tfordenesdecompras>(); }

Tfordenesdecompras::Tfordenesdecompras() : TPurchaseDocumentForm("fordenesdecompras", "Ordenes de compras") {
  SetClientSize(kOrderWidth, kOrderHeight);
  // The type is the company's purchase-order type; reference and concept do not apply.
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           &dbltipo.label, &dbltipo, &edittri_referencia.label, &edittri_referencia, &dblconceptodc.label, &dblconceptodc})
    c->Hide();
  edittri_codigo.label.SetCaption("Número");
  edittri_concepto.label.SetCaption("Comentario");

  ui::Layout right({.left = 380, .top = 8, .labelWidth = 80, .controlWidth = 250, .rowGap = 4});
  SupplierAndTermsRows(right, 150);
  right.Row(edittri_concepto)
      .Row(lblmoneda, editmon_codigo, 70)
      .Beside(lbltasa, 40)
      .Beside(editmon_tasa, 80);
  // Placed 10 beyond right.Right(), so the column before it has to be laid out first.
  ui::Layout third(
      {.left = right.Right() + 10, .top = 8, .labelWidth = 110, .controlWidth = 150, .rowGap = 4});
  third.Row(edittri_fecha_estimada_entrega, 110)
      .Row(editrequisicion, 80)
      .Beside(UniButton1, 30)
      .Row(editfecha_recepcion, 110)
      .Row(editfecha_cancelacion, 110)
      .Row(cbrevisada, 100)
      .Beside(cbautorizada, 100);
  editmon_codigo.Show();
  editmon_tasa.Show();
  // These dates and the two marks below come from the loaded order and are never copied into the
  // draft that btngrabarClick saves.
  for (ui::Edit* e : {&editfecha_recepcion, &editfecha_cancelacion}) e->SetReadOnly(true);
  for (ui::CheckBox* c : {&cbrevisada, &cbautorizada}) c->SetReadOnly(true);
  UniButton1.SetIcon("search");
  UniButton1.SetTabStop(false);

  // Item row: code, description, quantity, unit, cost, discount, total.
  const ItemBox item[] = {{&lblcodigo, &editart_codigo, 100},    {&lbldescripcion, &editart_descripcion, 290},
                          {&lblcantidad, &editdti_cantidad, 80}, {&lblunidad, &editunm_codigo, 70},
                          {&lblcosto, &editdti_costo, 90},       {&lbldescuento, &editdti_descuento, 80},
                          {&lbltotal, &editdti_total, 100}};
  // kColumns is 10 and kItbis is 7, so 3 is passed for the hidden columns at the end. Another
  // hidden column added between kItbis and kColumns is counted without a change here.
  LayoutItemRow(kOrderItemTop, item, kColumns - kItbis);
  for (int c : {kCantidad, kCosto, kDescuento, kTotal}) sgdetalle.SetColAlignment(c, ui::TextAlign::Right);

  constexpr int kBarTop = kOrderHeight - 40;
  btngrabar.SetCaption("Grabar orden");
  UniButton8.SetCaption("Imprimir orden");
  UniButton9.SetCaption("Nueva orden");
  LayoutFooter(kBarTop, {{&btngrabar, 120}, {&UniButton8, 120}, {&UniButton9, 120}}, 420, {120, 110, 140});

  qryarticulo_.SetConnection(&m().dbConnection);
  qryarticulo_.SQL.SetText(R"sql(
    select art_ind_impuesto, art_porciento_itbis, unm_codigo
      from articulos art
     where art.cia_codigo = :cia_codigo and art.tpi_codigo = :tpi_codigo and art.art_codigo = :art_codigo)sql");
  // The base's creation step is called by its qualified name and comes before the order's own,
  // which ends in PurchaseFormCreate.
  OnCreate = [this](ui::Control&) {
    TDocumentForm::UniFormCreate();
    OrderFormCreate();
  };
  edittri_codigo.OnExit = ui::Bind(this, &Tfordenesdecompras::edittri_codigoExit);
  editart_codigo.OnExit = ui::Bind(this, &Tfordenesdecompras::editart_codigoExit);
  UniButton9.OnClick = ui::Bind(this, &Tfordenesdecompras::NewOrder);
  btngrabar.OnClick = ui::Bind(this, &Tfordenesdecompras::btngrabarClick);
  editrequisicion.OnExit = ui::Bind(this, &Tfordenesdecompras::editrequisicionExit);
  UniButton1.OnClick = ui::Bind(this, &Tfordenesdecompras::UniButton1Click);
  UniButton1.SetCssClass("opens-panel");
  // The form takes over the frame's button, so its handler has to call the frame's own
  // UniButton2Click before reading the result. The order search below follows the same pattern.
  framerequisiciones.UniButton2.OnClick =
      ui::Bind(this, &Tfordenesdecompras::framerequisicionesUniButton2Click);
  UniButton4.OnClick = ui::Bind(this, &Tfordenesdecompras::UniButton4Click);
  UniButton4.SetCssClass("opens-panel");
  frameordenes.UniButton2.OnClick = ui::Bind(this, &Tfordenesdecompras::frameordenesUniButton2Click);
  // Both frames wait hidden at 3,3 until their buttons show them. The 540 - 6 = 534 passed to
  // FitHeight below leaves 3 free at the top and at the bottom.
  for (ui::Frame* f : std::initializer_list<ui::Frame*>{&frameordenes, &framerequisiciones}) {
    f->SetLeft(3);
    f->SetTop(3);
    f->SetCssClass("over");
    f->Hide();
  }
  // Both searches fit the order's window, which a laptop screen shows whole.
  frameordenes.FitHeight(kOrderHeight - 6);
  framerequisiciones.FitHeight(kOrderHeight - 6);
  UniButton8.OnClick = ui::Bind(this, &Tfordenesdecompras::UniButton8Click);
}

// The join on par_tdo_orden_compra narrows the list to the type named in the company's inventory
// parameters, which suits PreselectsSingleType returning true. It is an inner join, so a company
// without that parameter gets an empty list.
void Tfordenesdecompras::PrepareTypes(db::Query& q) {
  q.SQL.SetText(R"sql(
    select tdo.*, concat(tdo.tdo_descripcion, ' (', tdo.tdo_codigo, ')') tdo_descripcion_codigo
      from tipos_documentos tdo
           inner join parametros_inv par on par.cia_codigo = tdo.cia_codigo
                                        and par.par_tdo_orden_compra = tdo.tdo_codigo
     where tdo.cia_codigo = :cia_codigo)sql");
  q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
}

// Both hints are filled before PurchaseFormCreate, so anything it reaches already finds the order
// type.
void Tfordenesdecompras::OrderFormCreate() {
  db::Query t(&m().dbConnection);
  t.SQL.SetText(
      "select tdo_codigo from tipos_documentos where cia_codigo = :cia and tdo_tipo = 'RM' order by "
      "tdo_codigo");
  t.ParamByName("cia").SetAsString(m().gs_cia_codigo);
  t.Open();
  // With several 'RM' types the first by code is taken. With none the hint stays empty, and
  // editrequisicionExit passes that empty type on to the requisition search.
  editrequisicion.SetHint(t.IsEmpty() ? "" : Trim(t.FieldByName("tdo_codigo").AsString()));
  const core::ParametrosInv inv = core::LeerParametrosInv(m().dbConnection, m().gs_cia_codigo);
  edittri_codigo.SetHint(Trim(inv.par_tdo_orden_compra));

  PurchaseFormCreate();
}

// The two marks belong to this form and not to its base, so they are cleared here; otherwise a new
// order would show those of the last one loaded.
void Tfordenesdecompras::NewOrder() {
  NewPurchaseDocument();
  for (ui::CheckBox* c : {&cbrevisada, &cbautorizada}) c->SetChecked(false);
}

// Completes the item row once LookUpArticle accepts the code: the tax indicator and percentage go
// into hints, the unit into its field, and the total is worked out last, when everything it may
// depend on is in place.
void Tfordenesdecompras::editart_codigoExit() {
  if (!LookUpArticle()) return;
  const std::string codigo = Trim(editart_codigo.Text());
  if (codigo.empty()) {
    // Without an article the hints return to N and 0 and the amounts to zero, so the tax data of
    // the previous article cannot carry over to the next line.
    editart_codigo.SetHint("N");
    editart_descripcion.SetHint("0");
    for (ui::Edit* e : {&editdti_cantidad, &editdti_costo, &editdti_total, &editdti_descuento})
      e->SetText(Fmt(0));
    return;
  }
  // The article's tax columns.
  // Prepared once: an import runs it for every line.
  db::Query& a = qryarticulo_;
  // The query is left open after each article, so it is closed before the new key is bound and
  // read.
  a.Close();
  a.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  a.ParamByName("tpi_codigo").SetAsString(m().gs_tpi_codigo);
  a.ParamByName("art_codigo").SetAsString(codigo);
  a.Open();
  editart_codigo.SetHint(Trim(a.FieldByName("art_ind_impuesto").AsString()));
  // The percentage is kept as text with up to ten decimals and no trailing zeros: 18 is stored as
  // "18" and 16.5 as "16.5".
  editart_descripcion.SetHint(
      util::FormatFloat("0.##########", a.FieldByName("art_porciento_itbis").AsFloat()));
  editunm_codigo.SetText(Trim(a.FieldByName("unm_codigo").AsString()));
  // Changing a saved order never asks about open orders.
  if (OpenOrdersDeclined(codigo)) ui::Abort();
  // Another article brings its own cost and rate: the total follows them.
  gettotaldetalle(false);
}

// Loads the order whose number is in the field. The status and both marks are reset before the
// blank check, so an emptied number shows status P and no marks while the other fields stay as
// they are.
void Tfordenesdecompras::edittri_codigoExit() {
  ShowStatus("P");
  for (ui::CheckBox* c : {&cbrevisada, &cbautorizada}) c->SetChecked(false);
  if (IsBlank(edittri_codigo.Text())) return;
  const LoadedOrder o = LoadOrder(m(), OrderType(), edittri_codigo.Text());
  if (!o.found) {
    // Cleared before the refusal, which ends the handler, so an unknown number does not stay in
    // the field for a later save or print to pick up.
    edittri_codigo.Clear();
    ui::Refuse(edittri_codigo, m().mensajesistema("transaccion no encontrada"));
  }
  const OrderDraft& d = o.draft;
  cbautorizada.SetChecked(o.autorizada == "S");
  cbrevisada.SetChecked(o.revisada == "S");
  ShowStatus(o.estado);
  // Approved, reviewed or declined orders are looked at, not changed.
  if (o.autorizada == "S" || o.revisada == "S" || o.autorizada == "D") btngrabar.SetEnabled(false);
  edittri_codigo.SetText(d.numero);
  edittri_fecha_estimada_entrega.SetText(d.entrega);
  edittri_fecha.SetDate(d.fecha.Year(), d.fecha.Month(), d.fecha.Day());
  editfecha_recepcion.SetText(FechaTexto(o.recepcion));
  editfecha_cancelacion.SetText(FechaTexto(o.cancelacion));
  edittri_concepto.SetText(d.concepto);
  editsup_codigo.SetText(d.supCodigo);
  // The supplier's exit runs before the terms, place and currency are shown, so the values stored
  // with the order stand over any that the supplier brings.
  editsup_codigoExit();
  ShowTermsPlaceAndCurrency(d.cpaCodigo, o.cpaDescripcion, d.almCodigo, o.almDescripcion, d.monCodigo,
                            d.monTasa);
  // A half-typed item belongs to what was on screen before and must not be added to the order just
  // loaded.
  ClearItemRow();
  SetPurchaseLines(d.lines);
}

// Imports a requisition typed by number. The search frame serves as the reader without being
// shown: it gets the session's company and location and the type from the hint, and OpenDetalle
// fetches the lines. If nothing is found, the order keeps the lines it has; otherwise they are
// replaced.
void Tfordenesdecompras::editrequisicionExit() {
  if (IsBlank(editrequisicion.Text())) return;
  const int64_t numero =
      editrequisicion.DocumentNumber(m().mensajesistema("numero de requisicion no valido"));
  inventory::Tfframefiltrorequisiciones& f = framerequisiciones;
  f.aCompania = m().gs_cia_codigo;
  f.aLocalidad = m().gs_loc_codigo;
  f.aTipoDocmto = editrequisicion.Hint();
  // The number has passed through an int64_t, so it reaches the frame without leading zeros: 0015
  // is looked up as 15.
  f.aRequisicion = std::to_string(numero);
  f.OpenDetalle();
  if (f.qryRequisicionDetalle.Active() && !f.qryRequisicionDetalle.IsEmpty())
    showRequisicion(f.qryRequisicionDetalle);
}

void Tfordenesdecompras::UniButton1Click() { framerequisiciones.Show(); }

// The frame's own click goes first because aRequisicion and the detail query are read after it.
// Without detail rows, neither the requisition field nor the order lines change.
void Tfordenesdecompras::framerequisicionesUniButton2Click() {
  inventory::Tfframefiltrorequisiciones& f = framerequisiciones;
  f.UniButton2Click();
  if (!f.qryRequisicionDetalle.Active() || f.qryRequisicionDetalle.IsEmpty()) return;
  editrequisicion.SetText(f.aRequisicion);
  showRequisicion(f.qryRequisicionDetalle);
}

void Tfordenesdecompras::UniButton4Click() {
  frameordenes.Show();
  // Searches again at each opening instead of showing the rows of the previous search.
  frameordenes.buscar();
}

// The chosen row names its company, location and type: an order of another
// one is not this form's to load, whatever its number.
void Tfordenesdecompras::frameordenesUniButton2Click() {
  frameordenes.UniButton2Click();
  db::Query& q = frameordenes.qryordenes;
  if (!q.Active() || q.IsEmpty()) return;
  if (!OfThisLocation(q, OrderType()))
    ui::Refuse(edittri_codigo, m().mensajesistema("transaccion no encontrada"));
  // Emptied before the load, so that if LoadOrder finds nothing and the exit refuses, the grid
  // does not keep the lines of another order.
  SetPurchaseLines({});
  edittri_codigo.SetText(std::to_string(q.FieldByName("tri_codigo").AsInteger()));
  edittri_codigoExit();
}

void Tfordenesdecompras::showRequisicion(db::Query& lineas) {
  // An import replaces the order's lines; it does not add to them.
  SetPurchaseLines({});
  for (; !lineas.Eof(); lineas.Next()) {
    editart_codigo.SetText(lineas.FieldByName("art_codigo").AsString());
    editart_codigoExit();
    // The quantity goes in after the article exit, which reworks the item row, and before
    // btnokClick, which turns that row into a line. For 12 units of article A1 the steps are: code
    // A1, exit, quantity 12, OK. Just the article and the quantity are read from the requisition;
    // the rest of the row comes from the exit.
    editdti_cantidad.SetText(Fmt(lineas.FieldByName("rmd_cantidad").AsFloat()));
    btnokClick();
  }
}

// The lines are checked before anything is gathered, so a refusal there leaves the stored order
// untouched.
void Tfordenesdecompras::btngrabarClick() {
  CheckPurchaseLines();
  OrderDraft d;
  d.tdoCodigo = OrderType();
  d.numero = edittri_codigo.Text();
  // An empty date becomes today, and the time of day is dropped in either case.
  d.fecha = edittri_fecha.AsDateTime().value_or(DateTime::Now()).DatePart();
  d.entrega = edittri_fecha_estimada_entrega.Text();
  d.concepto = edittri_concepto.Text();
  d.almCodigo = Trim(editalm_codigo.Text());
  d.supCodigo = Trim(editsup_codigo.Text());
  d.cpaCodigo = Trim(editcpa_codigo.Text());
  d.monCodigo = Trim(editmon_codigo.Text());
  // A blank rate is saved as 1, which leaves amounts unchanged when multiplied, and not as 0.
  d.monTasa = IsBlank(editmon_tasa.Text()) ? 1.0 : editmon_tasa.Number();
  d.lines = PurchaseLines();
  // Refreshes the totals on the form; none of them is copied into the draft.
  gettotales();
  const OrderSaveResult r = SaveOrder(m(), d);
  ShowSaved(r.saved, r.numero, d.monCodigo, r.message);
}

// Prints the order as stored and not as shown: its lines are read again by number, so changes not
// yet saved do not appear. A blank number does nothing.
void Tfordenesdecompras::UniButton8Click() {
  const std::string numero = Trim(edittri_codigo.Text());
  if (numero.empty()) return;
  const auto n = util::ParseDocumentNumber(numero);
  if (!n) ui::Refuse(edittri_codigo, m().mensajesistema("numero de orden no valido"));
  qrybuscatransaccion.Close();
  core::SelectByKey(qrybuscatransaccion, "vieworden_compra_detalle",
                    "cia_codigo;loc_codigo;tdo_codigo;tri_codigo",
                    "cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item");
  qrybuscatransaccion.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  qrybuscatransaccion.ParamByName("loc_codigo").SetAsString(m().gs_loc_codigo);
  qrybuscatransaccion.ParamByName("tdo_codigo").SetAsString(OrderType());
  qrybuscatransaccion.ParamByName("tri_codigo").SetAsInteger(*n);
  qrybuscatransaccion.Open();
  db::Query& q = qrybuscatransaccion;
  // Has to come before the flags, which read the current row.
  if (q.IsEmpty()) ui::Refuse(m().mensajesistema("transaccion no encontrada"));
  // The view has one row per order line, so header values such as tri_estado are taken from the
  // first row.
  auto flag = [&](const char* c) { return Trim(q.FieldByName(c).AsString()); };
  if (flag("tri_estado") == "R") ui::Refuse(edittri_codigo, m().mensajesistema("transaccion anulada"));
  // Either requirement is met only by tri_ind_autorizada. A type with revision S and autorizacion
  // N is still refused until that mark is S.
  if ((flag("tdo_requiere_autorizacion") == "S" || flag("tdo_requiere_revision") == "S") &&
      flag("tri_ind_autorizada") != "S")
    ui::Refuse(edittri_codigo, m().mensajesistema("transaccion no autorizada"));
  ppReport1 = std::make_unique<report::Report>();
  ppReport1->name = Caption();
  // Format C gets a page 11 inches high; any other value gets half of that, 5.5.
  LayoutOrderPrint(*ppReport1, flag("mon_codigo"), flag("tdo_formato_impresion") == "C" ? 11 : 5.5,
                   flag("tdo_ind_logo") == "S");
  const std::string rnc = flag("loc_rnc");
  // Needs the layout built first, as the report is new and lblrnc comes from it. An empty loc_rnc
  // blanks the label, so the prefix is not printed alone.
  ppReport1->Find("lblrnc").text = rnc.empty() ? "" : "RNC: " + rnc;
  // printRows_ reads qrybuscatransaccion, so that query has to stay open until the print is done.
  ppReport1->SetData(&printRows_);
  m().imprimirPDF(*ppReport1, false);
}

// Passes just the order's particulars to the shared purchase print: its captions, the description
// field and one extra row that prints tri_concepto as the remark.
void LayoutOrderPrint(report::Report& r, const std::string& moneda, double heightInches, bool logo) {
  LayoutPurchasePrint(r, {.moneda = moneda,
                          .heightInches = heightInches,
                          .logo = logo,
                          .numeroCaption = "Numero:",
                          .descripcionField = "art_descripcion",
                          .documentRows = {{{.caption = "Observacion", .captionWidth = 22, .value = "tri_concepto"}}}});
}

}  // namespace balemo::purchasing
