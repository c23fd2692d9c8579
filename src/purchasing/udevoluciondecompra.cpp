/*
 * Fills the return form from one of two sources, a purchase or a saved return, and both end in
 * ShowHeader followed by SetPurchaseLines. Quantity changes go through Repriced, which works on a
 * copy, and reach the stored lines only in btnokClick; btngrabarClick then gathers the screen into
 * a draft for store_. The type codes live in the hints of the two number boxes, so
 * ReturnFormCreate must set them before anything is looked up. The pickers just put a number in a
 * box and call that box's exit handler, so typed and picked numbers follow one path.
 */
#include "purchasing/udevoluciondecompra.h"

#include <initializer_list>

#include "core/ncfform.h"
#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/ui/layout.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::purchasing {

using util::IsBlank;
using util::Trim;

namespace {

constexpr int kReturnWidth = 1000, kReturnHeight = 560, kReturnItemTop = 200;

// An absent date leaves the box as it was; it is not blanked. The time of day is dropped.
void ShowDate(ui::DateEdit& box, const std::optional<DateTime>& d) {
  if (d) box.SetDate(d->Year(), d->Month(), d->Day());
}

}  // namespace

Tfdevoluciondecompra& fdevoluciondecompra() { return ui::GetFormInstance<Tfdevoluciondecompra>(); }

// Only lays out controls and binds handlers here; reading the type parameters waits for OnCreate.
Tfdevoluciondecompra::Tfdevoluciondecompra()
    : TPurchaseDocumentForm("fdevoluciondecompra", "Devolución de Compra"), store_(m()) {
  SetClientSize(kReturnWidth, kReturnHeight);
  // The session location and the return type of the parameters are used
  // throughout; the warehouse is the purchase's.
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           &dbltipo.label, &dbltipo, &dblconceptodc.label, &dblconceptodc, &UniButton3, &UniButton8, &btnsuplidor,
           &UniButton2, &lblunidad, &editunm_codigo})
    c->Hide();
  edittri_referencia.label.SetCaption("No. de Factura");
  edittri_concepto.label.SetCaption("Comentario");

  ui::Layout left({.left = 8, .top = 8, .labelWidth = 90, .controlWidth = 250, .rowGap = 4});
  NumberAndDateRows(left);
  left.Row(editnumero_compra, 90)
      .Beside(UniButton1, 30)
      .Row(dtptri_Fecha_recepcion, 130)
      .Row(editalm_codigo, 60)
      .Beside(editAlmacen, 190);
  ui::Layout right({.left = 400, .top = 8, .labelWidth = 100, .controlWidth = 300, .rowGap = 4});
  right.Row(editsup_codigo, 80)
      .Beside(editsuplidor, 216)
      .Row(editcpa_codigo, 80)
      .Beside(editCondicionPago, 216)
      .Row(edittri_referencia, 200)
      .Row(editncfafectado, 200)
      .Row(editncf, 200)
      .Row(edittri_concepto);
  // What the purchase gave is shown, not typed.
  for (ui::Edit* e : {&editsup_codigo, &edittri_referencia, &editncfafectado}) e->SetReadOnly(true);
  dtptri_Fecha_recepcion.SetReadOnly(true);
  UniButton1.SetIcon("search");
  UniButton1.SetTabStop(false);

  // Item row: code, description, quantity, cost, discount, total.
  const ItemBox item[] = {
      {&lblcodigo, &editart_codigo, 100},      {&lbldescripcion, &editart_descripcion, 330},
      {&lblcantidad, &editdti_cantidad, 90},   {&lblcosto, &editdti_costo, 100},
      {&lbldescuento, &editdti_descuento, 80}, {&lbltotal, &editdti_total, 110}};
  // The last argument is the number of hidden columns: kColumns - kItbis = 10 - 6 = 4. The six
  // item boxes match the visible columns 0 to 5 in order, so a new visible column belongs before
  // kItbis, with a box of its own.
  LayoutItemRow(kReturnItemTop, item, kColumns - kItbis);
  for (int c : {kCantidad, kCosto, kDescuento, kTotal}) sgdetalle.SetColAlignment(c, ui::TextAlign::Right);

  constexpr int kBarTop = kReturnHeight - 40;
  btnimprimir.SetIcon("print");
  UniButton9.SetCaption("Nueva Devolución");
  LayoutFooter(kBarTop, {{&btngrabar, 100}, {&btnimprimir, 100}, {&UniButton9, 140}}, 420, {120, 110, 140});

  // The search frame lies over the form and stays hidden until UniButton4Click shows it.
  framedevoluciones.SetLeft(3);
  framedevoluciones.SetTop(3);
  framedevoluciones.SetCssClass("over");
  framedevoluciones.Hide();

  // The steps run from the base form to this one. ReturnFormCreate comes last because it ends in
  // NewReturn, which already relies on the purchase form's own reset.
  OnCreate = [this](ui::Control&) {
    TDocumentForm::UniFormCreate();
    PurchaseFormCreate();
    ReturnFormCreate();
  };
  edittri_codigo.OnExit = ui::Bind(this, &Tfdevoluciondecompra::edittri_codigoExit);
  editnumero_compra.OnExit = ui::Bind(this, &Tfdevoluciondecompra::editnumero_compraExit);
  // Lines come from the purchase: leaving the article code does nothing.
  editart_codigo.OnExit = nullptr;
  editdti_cantidad.OnExit = ui::Bind(this, &Tfdevoluciondecompra::editdti_cantidadExit);
  editncf.OnExit = [this](ui::Control&) { core::CheckNcfBox(editncf); };
  btnok.OnClick = ui::Bind(this, &Tfdevoluciondecompra::btnokClick);
  UniButton9.OnClick = ui::Bind(this, &Tfdevoluciondecompra::NewReturn);
  UniButton1.OnClick = ui::Bind(this, &Tfdevoluciondecompra::UniButton1Click);
  // This takes the place of the frame's own accept handler, so frametrsUniButton2Click has to call
  // that one itself.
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

// The picker lists purchases: its type choice offers the company's purchase types.
void Tfdevoluciondecompra::PrepareTypes(db::Query& q) {
  q.SQL.SetText(R"sql(
    select tdo.*, concat(tdo.tdo_descripcion, ' (', tdo.tdo_codigo, ')') tdo_descripcion_codigo
      from tipos_documentos tdo
     where tdo.cia_codigo = :cia_codigo and tdo.tdo_tipo = 'CO'
     order by tdo.tdo_descripcion)sql");
  q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
}

// The hints are set before NewReturn and outlive it: clearing a box empties its text, while
// ReturnType and PurchaseType go on reading the hint.
void Tfdevoluciondecompra::ReturnFormCreate() {
  types_ = ReadReturnTypes(m());
  edittri_codigo.SetHint(types_.devolucion);
  editnumero_compra.SetHint(types_.compra);
  arevisar = types_.revisar;
  aAutorizarImprimir = types_.autorizarImprimir;
  aEd = types_.ediario;
  aCxp = types_.cxp;
  NewReturn();
}

void Tfdevoluciondecompra::NewReturn() {
  NewPurchaseDocument();
  // Forgets the last supplier, so that SupplierRead compares the next code with nothing left over.
  editsup_codigo.SetHint("");
  ClearPurchase();
  edittri_codigo.Clear();
  edittri_concepto.Clear();
  dtptri_Fecha_recepcion.SetText(m().GetFechaActual());
  editalm_codigo.Clear();
  editAlmacen.Clear();
}

// What the last purchase or return put on screen.
void Tfdevoluciondecompra::ClearPurchase() {
  for (ui::Edit* e : std::initializer_list<ui::Edit*>{&edittri_referencia, &editncfafectado, &editncf, &editnumero_compra, &editsup_codigo,
                      &editsuplidor, &editcpa_codigo, &editCondicionPago})
    e->Clear();
  // Repriced passes these flags to Reprice; left set, they would carry the last supplier's tax
  // treatment into the next document.
  aSupItbis = aSupTItbis = false;
}

// EditRow is negative while no line is taken back, and the line list can be shorter than the row
// asked for; both cases give a rate of 0 instead of reading outside the vector.
double Tfdevoluciondecompra::LineRate() const {
  const int row = EditRow();
  return row >= 0 && row < static_cast<int>(ReturnLines().size()) ? ReturnLines()[row].porciento : 0;
}

// Shared by both loaders, and called before the lines are set, so the supplier flags already
// belong to the new document by then.
void Tfdevoluciondecompra::ShowHeader(const ReturnHeader& h) {
  editnumero_compra.SetText(h.compra);
  ShowDate(dtptri_Fecha_recepcion, h.ordFecha);
  edittri_referencia.SetText(h.referencia);
  editncfafectado.SetText(h.ncfAfectado);
  editncf.SetText(h.ncf);
  editsup_codigo.SetText(h.supCodigo);
  // With the hint equal to the code, tabbing through the supplier box counts as the same supplier,
  // and SupplierRead keeps the invoice number and NCF just shown.
  editsup_codigo.SetHint(h.supCodigo);
  editsuplidor.SetText(h.supNombre);
  aSupItbis = h.pricing.supItbis;
  aSupTItbis = h.pricing.supTItbis;
  ShowTermsPlaceAndCurrency(h.cpaCodigo, h.cpaDescripcion, h.almCodigo, h.almDescripcion, h.monCodigo,
                            h.monTasa);
}

void Tfdevoluciondecompra::edittri_codigoExit() {
  // Set first, so that a blank number or a failed lookup does not leave the status of the previous
  // return on screen; a successful load replaces it below.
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
  // Written back from the integer that was loaded, so the box shows the plain number whatever was
  // typed.
  edittri_codigo.SetText(std::to_string(r.numero));
  ShowStatus(r.estado);
  ShowDate(edittri_fecha, r.fecha);
  edittri_concepto.SetText(r.concepto);
  ShowHeader(r.header);
  // The lines go in before the footer boxes are written, so that the stored totals are what
  // remains on screen.
  SetPurchaseLines(r.lines);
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
  // Undoes the disabling done below for an earlier purchase that was not posted.
  btngrabar.SetEnabled(true);
  // The type is changed in a copy, so types_ keeps the purchase type of the parameters.
  ReturnTypes t = types_;
  t.compra = aTdo;
  const PurchaseForReturn p = LoadPurchaseForReturn(m(), t, aNumero);
  if (!p.found) {
    editnumero_compra.Clear();
    ui::Refuse(editnumero_compra, p.message);
  }
  ShowHeader(p.header);
  SetPurchaseLines(p.lines);
  ClearItemRow();
  // A purchase not yet posted is shown but cannot be returned.
  if (!p.posted) {
    // Has to come before Refuse, which does not return to this method.
    btngrabar.SetEnabled(false);
    ui::Refuse(m().mensajesistema("status no valido"));
  }
}

// A code other than the remembered one clears the invoice and NCF, but is remembered only if its
// row was found. With hint "12", typing "15" clears both boxes; the hint becomes "15" if the
// supplier exists and stays "12" otherwise.
void Tfdevoluciondecompra::SupplierRead(const std::string& code, db::Query* row) {
  if (code.empty()) return;
  if (editsup_codigo.Hint() != code) {
    editncfafectado.Clear();
    edittri_referencia.Clear();
  }
  if (row) editsup_codigo.SetHint(code);
}

void Tfdevoluciondecompra::UniButton1Click() {
  // The menu hands over the purchase class; opened otherwise it lists purchases all the same.
  frametrs.aTipos = PickerTypes().Any() ? core::DocTypes{.tipo = "CO"} : PickerTypes();
  frametrs.aTriTipo = "";
  ShowOver(frametrs);
}

// The purchase is the one picked: a row of another location or type is not
// looked up again under this location's numbers.
void Tfdevoluciondecompra::frametrsUniButton2Click() {
  frametrs.UniButton2Click();
  RestoreSize();
  db::Query& t = frametrs.qrytransacciones;
  // Accepting with no search run or no row found leaves the form as it was.
  if (!t.Active() || t.IsEmpty()) return;
  const std::string tdo = Trim(t.FieldByName("tdo_codigo").AsString());
  if (!OfThisLocation(t, tdo))
    ui::Refuse(editnumero_compra, m().mensajesistema("la compra elegida es de otra localidad"));
  if (util::Upper(tdo) != util::Upper(PurchaseType()))
    ui::Refuse(editnumero_compra, m().mensajesistema("la transaccion elegida no es una compra"));
  // getCompra ignores a purchase while a return number is filled in, so this box must be emptied
  // before the exit handler is called.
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
  if (!OfThisLocation(q, ReturnType()))
    ui::Refuse(edittri_codigo, m().mensajesistema("la devolucion elegida es de otra localidad"));
  // Setting the text does not leave the box, so the exit handler is called directly to load the
  // return.
  edittri_codigo.SetText(std::to_string(q.FieldByName("tri_codigo").AsInteger()));
  edittri_codigoExit();
}

// The article search is for looking only.
void Tfdevoluciondecompra::framearticuloUniButton2Click() { framearticulo.Hide(); }

// Needs a line taken back: EditRow is used as an index unchecked, and both callers test it first.
// The stored line stays untouched.
ReturnLine Tfdevoluciondecompra::Repriced() const {
  ReturnLine l = ReturnLines()[EditRow()];
  Reprice(l, editdti_cantidad.Number(), {m().gb_ind_ncf, aSupItbis, aSupTItbis});
  return l;
}

// A preview only: the item row shows the quantity and total as Reprice left them, and the grid
// line changes when btnokClick accepts it.
void Tfdevoluciondecompra::editdti_cantidadExit() {
  if (EditRow() < 0) return;
  const ReturnLine l = Repriced();
  editdti_cantidad.SetText(Fmt(l.cantidad));
  editdti_total.SetText(Fmt(l.montos.total));
}

// Only the quantity of a line taken back by a double-click changes; its
// cost, discount and rate stay the purchase's, at their full precision.
void Tfdevoluciondecompra::btnokClick() {
  if (EditRow() < 0) ui::Refuse(m().mensajesistema("producto no valido"));
  const ReturnLine l = Repriced();
  // A total of 0 or below needs confirmation, while 0.01 passes without a question. Answering no
  // aborts before the lines are touched.
  if (l.montos.total <= 0 && ui::MessageDlg(m().mensajesistema("total en cero, desea continuar?"),
                                            ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    ui::Abort();
  // ReturnLines is read-only, so a full copy is changed and handed back through SetPurchaseLines.
  std::vector<ReturnLine> lines = ReturnLines();
  lines[EditRow()] = l;
  SetPurchaseLines(std::move(lines));
  ClearItemRow();
}

void Tfdevoluciondecompra::btngrabarClick() {
  CheckPurchaseLines();
  ReturnDraft d;
  d.numero = edittri_codigo.Text();
  d.compra = editnumero_compra.Text();
  // An empty date box falls back to today, and DatePart strips the time in either case.
  d.fecha = edittri_fecha.AsDateTime().value_or(DateTime::Now()).DatePart();
  d.concepto = edittri_concepto.Text();
  d.ncf = editncf.Text();
  d.monCodigo = Trim(editmon_codigo.Text());
  // A blank rate counts as 1.0, which leaves amounts unconverted.
  d.monTasa = IsBlank(editmon_tasa.Text()) ? 1.0 : editmon_tasa.Number();
  d.lines = ReturnLines();
  // Refreshes the footer, which may still show the stored totals of a loaded return. The draft
  // carries no totals, only lines.
  gettotales();
  const inventory::SaveResult r = store_.SaveReturn(d);
  // Called for success and failure alike; r.saved tells them apart.
  ShowSaved(r.saved, r.numero, d.monCodigo, r.message);
}

void Tfdevoluciondecompra::btnimprimirClick() {
  const std::string numero = Trim(edittri_codigo.Text());
  if (numero.empty()) return;
  const inventory::PrintPlan plan = store_.Plan(ReturnType(), numero, m().gs_loc_codigo);
  if (!plan.print) {
    // A plan that declines without a message ends the print silently.
    if (plan.message.empty()) return;
    ui::Refuse(edittri_codigo, plan.message);
  }
  // This member query is the one printRows_ was built on, so the report takes its rows from here;
  // it must stay open until the PDF is made.
  db::Query& q = qrybuscatransaccion;
  q.Close();
  q.SQL.SetText(kReturnPrintQuery);
  q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  q.ParamByName("loc_codigo").SetAsString(m().gs_loc_codigo);
  q.ParamByName("tdo_codigo").SetAsString(ReturnType());
  q.ParamByName("tri_codigo").SetAsInteger(*util::ParseInteger(numero));
  q.Open();
  // Reads a column of the current print row without surrounding blanks, so a padded "S " still
  // equals "S".
  auto flag = [&](const char* c) { return Trim(q.FieldByName(c).AsString()); };
  if (flag("tdo_autorizar_imprimir") == "S" && flag("tri_ind_autorizada") != "S")
    ui::Refuse(edittri_codigo, m().mensajesistema("transaccion no autorizada"));
  ppReport1 = std::make_unique<report::Report>();
  ppReport1->name = Caption();
  // The layout creates the labels, so it must run before Find looks up "lblrnc".
  LayoutReturnPrint(*ppReport1, Trim(editmon_codigo.Text()), plan.heightInches, !plan.showNames);
  const std::string rnc = flag("loc_rnc");
  ppReport1->Find("lblrnc").text = rnc.empty() ? "" : "RNC: " + rnc;
  ppReport1->SetData(&printRows_);
  m().imprimirPDF(*ppReport1, false);
}

}  // namespace balemo::purchasing
