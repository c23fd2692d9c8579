/*
 * Runs the purchase entry form: supplier, invoice number and NCF, terms, instalments and lines
 * with margins and suggested prices. Opening goes through OnCreate, which loads locations and
 * types and ends in NewPurchase; lines then come from the item row, from a purchase order or from
 * a saved purchase. Some state travels in the hints of boxes, such as the unit code and the
 * payment days, so clearing a hint changes what is saved. The supplier's flags, kept in members,
 * steer the tax and the NCF rule. btngrabarClick checks, totals again and hands a PurchaseDraft to
 * SavePurchase.
 */
#include "purchasing/ucomprasavanzada.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/ncfform.h"
#include "core/parametros.h"
#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/ui/layout.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"
#include "purchasing/purchaseprint.h"
#include "purchasing/purchasesave.h"
#include "purchasing/supplierinvoice.h"
#include "purchasing/uordenesdecompras.h"

namespace balemo::purchasing {

using util::IsBlank;
using util::Trim;

namespace {

constexpr int kWidth = 1100, kHeight = 600, kItemTop = 200;

void SetDate(ui::DateEdit& box, const DateTime& d) { box.SetDate(d.Year(), d.Month(), d.Day()); }

// A typed NCF as it would be stored, so that a short one finds its padded twin;
// a malformed one is left to its own box and to the save to refuse.
std::string StoredNcf(const std::string& typed) {
  return core::NcfWellFormed(typed) ? core::NormalisedNcf(typed) : typed;
}

}  // namespace

double aproximar(double value, int step) {
  // A step of 0 means no rounding and would otherwise divide by zero.
  if (step == 0) return value;
  // Rounds to the nearest multiple of step. By default nearbyint sends a tie to the even
  // neighbour: with a step of 5, 112.5 is 22.5 steps and gives 110, while 117.5 is 23.5 steps and
  // gives 120.
  return std::nearbyint(value / step) * step;
}

Tfcomprasavanzada& fcomprasavanzada() { return ui::GetFormInstance<Tfcomprasavanzada>(); }

// The body places the controls and wires the events; the locations, types and parameters are read
// later, in OnCreate.
Tfcomprasavanzada::Tfcomprasavanzada()
    : TPurchaseDocumentForm("fcomprasavanzada", "Compras"), qryLocalidades(&m().dbConnection) {
  SetClientSize(kWidth, kHeight);
  for (ui::Control* c : std::initializer_list<ui::Control*>{&dblconceptodc.label, &dblconceptodc}) c->Hide();
  edittri_referencia.label.SetCaption("No. de Factura");
  edittri_concepto.label.SetCaption("Comentario");

  ui::Layout left({.left = 8, .top = 8, .labelWidth = 70, .controlWidth = 270, .rowGap = 4});
  left.Row(dbllocalidad).Row(dbltipo);
  NumberAndDateRows(left);
  WarehouseRow(left);
  ui::Layout right(
      {.left = left.Right() + 10, .top = 8, .labelWidth = 130, .controlWidth = 250, .rowGap = 4});
  SupplierAndTermsRows(right, 140);
  right.Row(edittri_referencia, 150)
      .Row(edittri_ncf, 190)
      .Row(edittri_concepto, 240);
  ui::Layout third(
      {.left = right.Right() + 10, .top = 8, .labelWidth = 120, .controlWidth = 150, .rowGap = 4});
  third.Row(dtptri_Fecha_recepcion, 130)
      .Row(editcuotas, 60)
      .Row(editmontocuotas, 120)
      .Row(editord_codigo, 90)
      .Beside(UniButton1, 30)
      .Row(edittri_margen_adicional, 80)
      .Row(btnprecioactual, 200);
  UniButton1.SetIcon("search");
  UniButton1.SetTabStop(false);
  // These three are filled by code: the instalment amount from the totals, the additional margin
  // from the supplier and the current price from the article.
  for (ui::Edit* e : std::initializer_list<ui::Edit*>{&editmontocuotas, &edittri_margen_adicional, &editprecioactual}) e->SetReadOnly(true);
  for (ui::Edit* e :
       std::initializer_list<ui::Edit*>{&editcuotas, &editmontocuotas, &editbonificadas, &editmargen, &editprecioactual, &editpreciosugerido})
    e->SetNumeric(true);
  // The bonus, margin and suggested price refuse negative numbers and are held to the limits of
  // the column kind named in each rule.
  editbonificadas.SetNumberRule(util::NotNegative(util::kLineQuantityColumn));
  editmargen.SetNumberRule(util::NotNegative(util::kPercentColumn));
  editpreciosugerido.SetNumberRule(util::NotNegative(util::kCostColumn));

  // Item row: code, description, quantity, bonus, cost, discount, total, margin, prices.
  const ItemColumn item[] = {{&lblcodigo, &editart_codigo, 8, 90},
                             {&lbldescripcion, &editart_descripcion, 130, 200},
                             {&lblcantidad, &editdti_cantidad, 332, 80},
                             {&lblbonificadas, &editbonificadas, 414, 70},
                             {&lblcosto, &editdti_costo, 486, 80},
                             {&lbldescuento, &editdti_descuento, 568, 80},
                             {&lbltotal, &editdti_total, 650, 90},
                             {&lblmargen, &editmargen, 742, 70},
                             {&lblprecioactual, &editprecioactual, 814, 80},
                             {&lblpreciosugerido, &editpreciosugerido, 896, 80}};
  PlaceItemRow(item, kItemTop);
  // The unit box is hidden but still in use: editart_codigoExit writes the article's unit into it.
  lblunidad.Hide();
  editunm_codigo.Hide();
  btnarticulo.SetBounds(100, kItemTop + 26, 28, 28);
  btnok.SetBounds(980, kItemTop + 26, 50, 28);
  UniButton11.SetBounds(980, kItemTop + 60, 50, 28);
  sgdetalle.SetBounds(8, kItemTop + 60, 970, 270);
  sgdetalle.SetColCount(kColumns);
  // The loop below reads kColumns entries, so a new column needs a width here. The first nine
  // widths are the distances between the item boxes, which keeps each column under its box: 130 -
  // 8 = 122 for the code, 332 - 130 = 202 for the description. Moving a box means changing its
  // width too.
  const int widths[] = {122, 202, 82, 72, 82, 82, 92, 72, 82, 82, -1, -1, -1, -1, -1, -1};
  for (int c = 0; c < kColumns; ++c) sgdetalle.SetColWidth(c, widths[c]);
  for (int c : {kCantidad, kBonificadas, kCosto, kDescuento, kTotal, kMargen, kPrecioActual, kPrecioSugerido})
    sgdetalle.SetColAlignment(c, ui::TextAlign::Right);

  constexpr int kBarTop = kHeight - 40;
  UniButton9.SetCaption("Nueva Compra");
  LayoutFooter(kBarTop, {{&btngrabar, 110}, {&UniButton8, 110}, {&UniButton9, 130}}, 480, {130, 120, 150});

  frameordenes.SetLeft(3);
  frameordenes.SetTop(3);
  frameproceso.SetBounds(300, 150, 420, 150);
  frameproceso.UniLabel1.SetCaption("Desea mantener los precios actuales para estos productos?");
  for (ui::Frame* f : std::initializer_list<ui::Frame*>{&frameordenes, &frameproceso}) {
    f->SetCssClass("over");
    f->Hide();
  }

  // The locations are opened first because the type list depends on the chosen one through
  // DocumentLocation. ReceiptFormCreate comes last, as it picks a type from that list and starts
  // the first purchase.
  OnCreate = [this](ui::Control&) {
    OpenUserLocations(qryLocalidades, dbllocalidad);
    TDocumentForm::UniFormCreate();
    ReceiptFormCreate();
  };
  dbllocalidad.OnChange = ui::Bind(this, &Tfcomprasavanzada::dbllocalidadChange);
  dbltipo.OnChange = ui::Bind(this, &Tfcomprasavanzada::dbltipodocumentoChange);
  editart_codigo.OnExit = ui::Bind(this, &Tfcomprasavanzada::editart_codigoExit);
  editcuotas.OnExit = ui::Bind(this, &Tfcomprasavanzada::editcuotasExit);
  editmargen.OnExit = ui::Bind(this, &Tfcomprasavanzada::editmargenExit);
  editpreciosugerido.OnExit = ui::Bind(this, &Tfcomprasavanzada::editpreciosugeridoExit);
  btnprecioactual.OnClick = ui::Bind(this, &Tfcomprasavanzada::btnprecioactualClick);
  frameproceso.btnAceptar.OnClick = ui::Bind(this, &Tfcomprasavanzada::frameprocesobtnAceptarClick);
  frameproceso.btnCancelar.OnClick = ui::Bind(this, &Tfcomprasavanzada::frameprocesobtnCancelarClick);
  edittri_referencia.OnExit = ui::Bind(this, &Tfcomprasavanzada::edittri_referenciaExit);
  edittri_ncf.OnExit = ui::Bind(this, &Tfcomprasavanzada::edittri_ncfExit);
  editord_codigo.OnExit = ui::Bind(this, &Tfcomprasavanzada::editord_codigoExit);
  UniButton1.OnClick = ui::Bind(this, &Tfcomprasavanzada::UniButton1Click);
  frameordenes.UniButton2.OnClick = ui::Bind(this, &Tfcomprasavanzada::frameordenesUniButton2Click);
  UniButton9.OnClick = ui::Bind(this, &Tfcomprasavanzada::NewPurchase);
  btngrabar.OnClick = ui::Bind(this, &Tfcomprasavanzada::btngrabarClick);
}

inventory::DocumentRules Tfcomprasavanzada::Rules() const {
  return {
      .entry = true, .counter = inventory::CounterAccount::Concept, .triTipo = "", .conceptRequired = false};
}

// With no location chosen the session's own is used. The type list, the duplicate check, the order
// lookup and the loading of a purchase take their location from here, so they agree with each
// other.
std::string Tfcomprasavanzada::DocumentLocation() const {
  const std::string loc = Trim(dbllocalidad.KeyValue());
  return loc.empty() ? m().gs_loc_codigo : loc;
}

// Active purchase types that move stock and are numbered at the chosen location.
void Tfcomprasavanzada::PrepareTypes(db::Query& q) {
  // The exists clause leaves out a type without a number sequence at the location. The joined code
  // and description serve as one text for the list.
  q.SQL.SetText(R"sql(
    select tdo.*, concat(tdo.tdo_codigo, ' | ', tdo.tdo_descripcion) tdo_descripcion_codigo
      from tipos_documentos tdo
     where tdo.cia_codigo = :cia_codigo and tdo.tdo_tipo = 'CO' and tdo.tdo_afecta_existencia = 'S'
       and tdo.tdo_estado = 'A'
       and exists (select 1 from secuencia_documentos_loc sdl
                    where sdl.cia_codigo = tdo.cia_codigo and sdl.loc_codigo = :loc_codigo
                      and sdl.tdo_codigo = tdo.tdo_codigo)
     order by tdo.tdo_descripcion)sql");
  q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  q.ParamByName("loc_codigo").SetAsString(DocumentLocation());
}

void Tfcomprasavanzada::ReceiptFormCreate() {
  // Until a supplier is read, the NCF counts as required.
  aRequiereNCF = lbLocalidadFiscal = true;
  const core::ParametrosInv p = core::LeerParametrosInv(m().dbConnection, m().gs_cia_codigo);
  const std::string compra = Trim(p.tdo_compra);
  editord_codigo.SetHint(Trim(p.par_tdo_orden_compra));
  // The company's rounding step for suggested prices, used by aproximar.
  giAproximacion = p.par_aproximacion;
  if (!compra.empty()) {
    dbltipo.SetKeyValue(compra);
    // The key is read back, so the type's handler runs only when the box really holds the
    // configured type.
    if (dbltipo.KeyValue() == compra) dbltipodocumentoChange();
  }
  PurchaseFormCreate();
  NewPurchase();
}

void Tfcomprasavanzada::NewPurchase() {
  NewPurchaseDocument();
  // With no supplier remembered, the next one read counts as another and clears the invoice number
  // and the NCF.
  rememberedSupplier_.clear();
  aSupInformal = false;
  // Blank: the supplier's instalments are taken at its exit.
  editcuotas.Clear();
  for (ui::Edit* e : std::initializer_list<ui::Edit*>{&editbonificadas, &editdti_descuento, &editmontocuotas, &edittri_margen_adicional})
    e->SetText(Fmt(0));
  // The reception date starts as the document's date and stays as it was when that one is empty.
  if (const auto fecha = edittri_fecha.AsDateTime()) SetDate(dtptri_Fecha_recepcion, *fecha);
  ApplyItemBoxes();
  gettotales();
}

// The invoice number and NCF typed for the earlier location are dropped, then the types are read
// again, since they belong to a location, and the first of them is taken.
void Tfcomprasavanzada::dbllocalidadChange() {
  for (ui::Edit* e : {&edittri_ncf, &edittri_referencia}) e->Clear();
  ReloadTypes();
  if (!qrytiposdocumentos.IsEmpty()) {
    qrytiposdocumentos.First();
    dbltipo.SetKeyValue(qrytiposdocumentos.FieldByName("tdo_codigo").AsString());
  }
  // Called outright and also when no type was found, so the form follows the new state of the type
  // box in both cases.
  dbltipodocumentoChange();
}

void Tfcomprasavanzada::dbltipodocumentoChange() {
  TDocumentForm::dbltipoChange();
  for (ui::Edit* e : {&edittri_ncf, &edittri_referencia}) e->Clear();
  // Purchase costs are typed whatever the type says about costs.
  ApplyItemBoxes();
}

double Tfcomprasavanzada::ArticleCost(const std::string& alm, const std::string& art) {
  double costo = m().getcostoactual(alm, art);
  // A supplier whose prices include ITBIS has the cost proposed the way it types them.
  if (m().gb_ind_ncf && aSupItbis && aSupTItbis) {
    db::Query a(&m().dbConnection);
    a.SQL.SetText(
        "select art_porciento_itbis from articulos where cia_codigo = :cia and tpi_codigo = :tpi and "
        "art_codigo = :art");
    a.ParamByName("cia").SetAsString(m().gs_cia_codigo);
    a.ParamByName("tpi").SetAsString(m().gs_tpi_codigo);
    a.ParamByName("art").SetAsString(art);
    a.Open();
    // A cost of 100 with a rate of 18 is proposed as 118. When the article is not found the cost
    // stays without ITBIS.
    if (!a.IsEmpty()) costo *= 1 + a.Fields(0).AsFloat() / 100;
  }
  return costo;
}

void Tfcomprasavanzada::ItemRowReset() {
  TPurchaseDocumentForm::ItemRowReset();
  editbonificadas.SetText(Fmt(0));
  // The unit code travels in this hint, so it has to go with the row or the next line could take
  // it over.
  editbonificadas.SetHint("");
  for (ui::Edit* e : {&editmargen, &editprecioactual, &editpreciosugerido}) e->Clear();
}

void Tfcomprasavanzada::editart_codigoExit() {
  if (!LookUpArticle()) return;
  const std::string codigo = Trim(editart_codigo.Text());
  if (codigo.empty()) {
    // With no article the hints go back to neutral values, not taxed and a rate of 0, so that the
    // previous article's tax does not stay in the row.
    editart_codigo.SetHint("N");
    editart_descripcion.SetHint("0");
    for (ui::Edit* e : {&editbonificadas, &editdti_descuento}) e->SetText(Fmt(0));
    editbonificadas.SetHint("");
    editmargen.Clear();
    editdti_cantidad.SetFocus();
    return;
  }
  db::Query a(&m().dbConnection);
  OpenArticle(a, codigo, "art_ind_impuesto, art_porciento_itbis, unm_codigo, art_markup, art_precio");
  // The hints carry what the row has no visible box for: the tax flag on the code, the rate on the
  // description and the unit on the bonus. PurchaseLineExtras and ShowPurchaseLine depend on the
  // unit kept this way.
  editart_codigo.SetHint(Trim(a.FieldByName("art_ind_impuesto").AsString()));
  // Written with up to ten decimals instead of through Fmt, so that the rate is not cut to the
  // display format.
  editart_descripcion.SetHint(
      util::FormatFloat("0.##########", a.FieldByName("art_porciento_itbis").AsFloat()));
  editbonificadas.SetHint(Trim(a.FieldByName("unm_codigo").AsString()));
  editunm_codigo.SetText(editbonificadas.Hint());
  editmargen.SetText(Fmt(a.FieldByName("art_markup").AsFloat()));
  editprecioactual.SetText(Fmt(a.FieldByName("art_precio").AsFloat()));
  // On a true answer the article is dropped, and Abort ends the exit before the total is computed
  // and the focus moves on.
  if (OpenOrdersDeclined(codigo)) {
    editart_codigo.Clear();
    ui::Abort();
  }
  // Another article brings its own cost and rate: the total follows them.
  gettotaldetalle(false);
  editdti_cantidad.SetFocus();
}

// The quantity box shows the quantity the line was computed with.
void Tfcomprasavanzada::LineComputed(const PurchaseLine& montos) {
  const double u = NetUnitCost(montos, LineQuantity(editdti_cantidad.Number()));
  // The hint keeps the net unit cost with up to ten decimals, while the box goes on showing the
  // cost as typed.
  editdti_costo.SetHint(util::FormatFloat("0.##########", u));
  // The article's margin and the supplier's additional one are added, not compounded. With a net
  // unit cost of 100, a rate of 18 and margins of 25 and 5, the price is 100 × 1.18 × 1.30 =
  // 153.40, which a rounding step of 5 turns into 155.
  const double margen = editmargen.Number() + edittri_margen_adicional.Number();
  editpreciosugerido.SetText(Fmt(aproximar(u * (1 + LineRate() / 100) * (1 + margen / 100), giAproximacion)));
}

// A receipt's line keeps the unit cost after discount: stock is costed with it.
void Tfcomprasavanzada::PurchaseLineExtras(PurchaseEntryLine& line) {
  line.montos.costoUnitario = NetUnitCost(line.montos, line.cantidad);
  // The unit comes from the hint that editart_codigoExit or TakeBackPurchaseLine left there.
  line.unmCodigo = Trim(editbonificadas.Hint());
  line.bonificadas = editbonificadas.Number();
  line.margen = editmargen.Number();
  line.precioActual = editprecioactual.Number();
  line.precioSugerido = editpreciosugerido.Number();
}

// Mirrors PurchaseLineExtras: a field added there has to be put back here, or a line taken back
// for editing would lose it when entered again. The unit returns to the hint, and the amounts are
// left out because they are computed.
void Tfcomprasavanzada::TakeBackPurchaseLine(const PurchaseEntryLine& l) {
  editbonificadas.SetText(Fmt(l.bonificadas));
  editbonificadas.SetHint(l.unmCodigo);
  editmargen.SetText(Fmt(l.margen));
  editprecioactual.SetText(Fmt(l.precioActual));
  editpreciosugerido.SetText(Fmt(l.precioSugerido));
}

void Tfcomprasavanzada::ShowPurchaseLine(int r, const PurchaseEntryLine& l) {
  // Used for the discount amount and the subtotal, which keep up to ten decimals where the other
  // figures go through Fmt.
  const auto full = [](double v) { return util::FormatFloat("0.##########", v); };
  sgdetalle.SetCell(kCodigo, r, l.artCodigo);
  sgdetalle.SetCell(kDescripcion, r, l.descripcion);
  sgdetalle.SetCell(kCantidad, r, Fmt(l.cantidad));
  sgdetalle.SetCell(kBonificadas, r, Fmt(l.bonificadas));
  sgdetalle.SetCell(kCosto, r, Fmt(l.costoDigitado));
  sgdetalle.SetCell(kDescuento, r, Fmt(l.descuento));
  sgdetalle.SetCell(kTotal, r, Fmt(l.montos.total));
  sgdetalle.SetCell(kMargen, r, Fmt(l.margen));
  sgdetalle.SetCell(kPrecioActual, r, Fmt(l.precioActual));
  sgdetalle.SetCell(kPrecioSugerido, r, Fmt(l.precioSugerido));
  sgdetalle.SetCell(kItbis, r, Fmt(l.montos.itbis));
  // Follows the computed tax and not the article's flag, so a line whose ITBIS comes to 0 shows
  // "N".
  sgdetalle.SetCell(kGravado, r, l.montos.itbis > 0 ? "S" : "N");
  sgdetalle.SetCell(kCostoUnitario, r, Fmt(l.montos.costoUnitario));
  sgdetalle.SetCell(kUnidad, r, l.unmCodigo);
  sgdetalle.SetCell(kMontoDescuento, r, full(l.montos.montoDescuento));
  sgdetalle.SetCell(kSubtotal, r, full(l.montos.subtotal));
}

// A receipt's line also shows the article's ITBIS rate and current sale price.
inventory::TDocumentForm::ShownArticle Tfcomprasavanzada::ShownOfPurchase(const PurchaseEntryLine& l) const {
  ShownArticle shown = TPurchaseDocumentForm::ShownOfPurchase(l);
  shown.porciento = l.porciento;
  shown.precio = l.precioActual;
  return shown;
}

void Tfcomprasavanzada::SupplierRead(const std::string& code, db::Query* row) {
  // Reset before the row is looked at, so a code without a supplier never keeps the previous one's
  // informal mark.
  aSupInformal = false;
  if (row) {
    aSupInformal = Trim(row->FieldByName("sup_ind_informal").AsString()) == "S";
    aRequiereNCF = Trim(row->FieldByName("sup_requiere_ncf").AsString()) == "S";
    edittri_margen_adicional.SetText(Fmt(row->FieldByName("sup_markup_adicional").AsFloat()));
    // The supplier's instalments fill the box only when it holds no positive count, so a number
    // typed by the user is kept.
    if (Cuotas() <= 0)
      editcuotas.SetText(std::to_string(row->FieldByName("sup_cantidad_cuotas").AsInteger()));
  }
  // Another supplier's invoice is not this one's.
  if (code != rememberedSupplier_)
    for (ui::Edit* e : {&edittri_ncf, &edittri_referencia}) e->Clear();
  // A code that finds no supplier is not remembered. The next code is then compared with the last
  // supplier found, and going back to that one does not count as a change.
  if (row || code.empty()) rememberedSupplier_ = code;
}

// A blank box and a text that is no whole number both read as 0, which callers take as no count
// given. Telling the two apart is the work of CheckCuotas.
int Tfcomprasavanzada::Cuotas() const { return static_cast<int>(editcuotas.TypedWholeNumber().value_or(0)); }

void Tfcomprasavanzada::ShowItemCaptions() {
  TPurchaseDocumentForm::ShowItemCaptions();
  const std::pair<ui::Edit*, const char*> captions[] = {
      {&lblbonificadas, "Bonif."}, {&lblprecioactual, "Precio A."}, {&lblpreciosugerido, "Precio S."}};
  for (auto [box, text] : captions) box->SetText(m().mensajesistema(text));
  lblmargen.SetText("Margen");
}

// A blank box stays blank until the supplier gives its instalments; the amount
// counts one. A count of 0 or less becomes one; a text that is no whole number
// stays as typed, for the box and the save to refuse.
void Tfcomprasavanzada::TotalsShown() {
  const auto typed = editcuotas.TypedWholeNumber();
  if (typed && *typed <= 0) editcuotas.SetText("1");
  // The max keeps a blank box from dividing by zero. A net of 1000 shows 1000 with a blank box and
  // 333.33 with 3 instalments.
  editmontocuotas.SetText(Fmt(tricostoneto / std::max(1, Cuotas())));
}

void Tfcomprasavanzada::CheckCuotas() {
  // Blank is accepted because the exit and the save turn it into one instalment.
  if (IsBlank(editcuotas.Text())) return;
  const auto n = editcuotas.TypedWholeNumber();
  // Besides text that is no whole number, a count outside the limits of the column kind is
  // refused.
  if (!n || util::kCountColumn.Refusal(static_cast<double>(*n)))
    ui::Refuse(editcuotas, m().mensajesistema("cantidad de cuotas no valida"));
}

void Tfcomprasavanzada::editcuotasExit() {
  // Must run before the default below: Cuotas reads an invalid text as 0, so without the check the
  // text would be replaced by 1 instead of being refused.
  CheckCuotas();
  if (Cuotas() <= 0) editcuotas.SetText("1");
  TotalsShown();
}

void Tfcomprasavanzada::editmargenExit() {
  // The suggested price depends on the margin, so the line is computed again before the focus
  // reaches that price.
  gettotaldetalle(false);
  editpreciosugerido.SetFocus();
}

void Tfcomprasavanzada::editpreciosugeridoExit() { btnok.SetFocus(); }

// Only asks; the prices change when the frame's accept button is clicked.
void Tfcomprasavanzada::btnprecioactualClick() { frameproceso.Show(); }

void Tfcomprasavanzada::frameprocesobtnAceptarClick() {
  std::vector<PurchaseEntryLine>& lines = MutableLines();
  // Each suggested price is overwritten by the current one in the lines themselves. The grid holds
  // copies, so it has to be filled again, and the change is stored only with the next save.
  for (PurchaseEntryLine& l : lines) l.precioSugerido = l.precioActual;
  FillGrid();
  frameproceso.Hide();
}

void Tfcomprasavanzada::frameprocesobtnCancelarClick() { frameproceso.Hide(); }

void Tfcomprasavanzada::CheckTypedInvoice(ui::Edit& own, const char* message) {
  // Leaving a box empty checks nothing: clearing it cannot answer a refusal.
  if (IsBlank(own.Text())) return;
  // An invoice number or NCF is checked per supplier, so without one the entry is cleared and the
  // user is sent to the supplier box.
  if (IsBlank(editsup_codigo.Text())) {
    own.Clear();
    ui::Refuse(editsup_codigo, m().mensajesistema("suplidor no valido"));
  }
  // A document without a number yet counts as 0, the mark of a new one. A loaded purchase passes
  // its own number and so is not reported as its own duplicate.
  const int64_t numero = edittri_codigo.TypedDocumentNumber().value_or(0);
  if (SupplierInvoiceExists(m().dbConnection, {.cia = m().gs_cia_codigo,
                                               .sup = Trim(editsup_codigo.Text()),
                                               .loc = DocumentLocation(),
                                               .tdo = dbltipo.KeyValue(),
                                               .numero = numero,
                                               .referencia = edittri_referencia.Text(),
                                               .ncf = StoredNcf(edittri_ncf.Text())})) {
    // Cleared before the refusal, because the refusal ends the handler.
    own.Clear();
    ui::Refuse(own, m().mensajesistema(message));
  }
}

void Tfcomprasavanzada::edittri_referenciaExit() {
  CheckTypedInvoice(edittri_referencia, "factura ya existe");
}

void Tfcomprasavanzada::edittri_ncfExit() {
  // The form of the NCF is checked first, so that a malformed one is refused before the database
  // is asked.
  core::CheckNcfBox(edittri_ncf);
  CheckTypedInvoice(edittri_ncf, "ncf ya existe");
}

void Tfcomprasavanzada::UniButton1Click() { ShowOver(frameordenes); }

void Tfcomprasavanzada::frameordenesUniButton2Click() {
  // The frame's own handler runs first, then the form gets its size back and the frame's query is
  // read for the chosen order.
  frameordenes.UniButton2Click();
  RestoreSize();
  db::Query& q = frameordenes.qryordenes;
  // Without a chosen order the order box and the lines stay as they were.
  if (!q.Active() || q.IsEmpty()) return;
  editord_codigo.SetText(std::to_string(q.FieldByName("tri_codigo").AsInteger()));
  // Called outright, so that a picked order is loaded just as a typed one is.
  editord_codigoExit();
}

// The order's open quantities (ordered less received and cancelled) come in
// as lines; what is fully received is said so and cannot be received again.
void Tfcomprasavanzada::editord_codigoExit() {
  if (IsBlank(editord_codigo.Text())) return;
  const int64_t numero = editord_codigo.DocumentNumber(m().mensajesistema("numero de orden no valido"));
  db::Query q(&m().dbConnection);
  // The left joins keep an order's line even when its payment terms, warehouse or article is not
  // found. Markup, price and tax come from the article as it is now, while quantity, cost and
  // discount come from the order.
  q.SQL.SetText(R"sql(
    select o.*, cpa.cpa_descripcion, cpa.cpa_dias, alm.alm_descripcion,
           art.art_porciento_itbis, art.art_markup, art.art_markup_costo, art.art_precio,
           art.art_referencia, art.art_ind_impuesto, art.art_descripcion art_descripcion_articulo
      from vieworden_compra_detalle o
           left join condiciones_pago cpa on cpa.cia_codigo = o.cia_codigo and cpa.cpa_codigo = o.cpa_codigo
           left join almacenes alm on alm.cia_codigo = o.cia_codigo and alm.alm_codigo = o.alm_codigo
           left join articulos art
                  on art.cia_codigo = o.cia_codigo and art.tpi_codigo = o.tpi_codigo
                 and art.art_codigo = o.art_codigo
     where o.cia_codigo = :cia_codigo and o.loc_codigo = :loc_codigo
       and o.tdo_codigo = :tdo_codigo and o.tri_codigo = :tri_codigo
     order by o.dti_item)sql");
  q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  q.ParamByName("loc_codigo").SetAsString(DocumentLocation());
  q.ParamByName("tdo_codigo").SetAsString(OrderType());
  q.ParamByName("tri_codigo").SetAsInteger(numero);
  q.Open();
  if (q.IsEmpty()) {
    editord_codigo.Clear();
    ui::Refuse(editord_codigo, m().mensajesistema("transaccion no encontrada"));
  }
  auto text = [&](const char* c) { return Trim(q.FieldByName(c).AsString()); };
  // The status, supplier, terms and warehouse are read from the first row, before the loop over
  // the lines moves on.
  ShowStatus("P");
  // An order that is not authorised or has state R is still shown with its lines; the flag bars
  // the save at the end.
  bool receivable = true;
  if (text("tri_ind_autorizada") != "S") {
    ui::ShowMessage(m().mensajesistema("orden de compra no autorizada"));
    receivable = false;
  }
  if (text("tri_estado") == "R") {
    ShowStatus("R");
    receivable = false;
  }
  editsup_codigo.SetText(text("sup_codigo"));
  // The supplier's handler comes before the lines, because their tax depends on aSupItbis and
  // aSupTItbis. The order's terms, warehouse and currency are written after it, so that they are
  // the ones that stay.
  editsup_codigoExit();
  ShowTermsPlaceAndCurrency(text("cpa_codigo"), q.FieldByName("cpa_descripcion").AsString(),
                            text("alm_codigo"), q.FieldByName("alm_descripcion").AsString(),
                            text("mon_codigo"), q.FieldByName("mon_tasa").AsFloat());
  // The days of the payment terms wait in this hint until btngrabarClick reads them.
  editcpa_codigo.SetHint(std::to_string(q.FieldByName("cpa_dias").AsInteger()));

  std::vector<PurchaseEntryLine> lines;
  for (; !q.Eof(); q.Next()) {
    const double abierta = q.FieldByName("dti_cantidad_pendiente").AsFloat();
    // Lines with nothing left to receive are skipped, those received beyond their quantity
    // included.
    if (abierta <= 0) continue;
    PurchaseEntryLine l;
    l.artCodigo = text("art_codigo");
    // The article's description as it stands, not as the order wrote it down.
    l.descripcion = q.FieldByName("art_descripcion_articulo").AsString();
    l.unmCodigo = text("unm_codigo");
    l.cantidad = abierta;
    l.costoDigitado = q.FieldByName("dti_costo_digitado").AsFloat();
    l.descuento = q.FieldByName("dti_descuento").AsFloat();
    l.porciento = q.FieldByName("art_porciento_itbis").AsFloat();
    l.gravado = text("art_ind_impuesto") == "S";
    // The amounts are computed afresh and not copied from the order, since the open quantity can
    // be less than the ordered one: 30 open out of 100 must be totalled as 30.
    l.montos = ComputePurchaseLine({.costo = l.costoDigitado,
                                    .porciento = l.porciento,
                                    .cantidad = l.cantidad,
                                    .descuento = l.descuento,
                                    .localidadFiscal = m().gb_ind_ncf,
                                    .suplidorItbis = aSupItbis,
                                    .preciosIncluyenItbis = aSupTItbis});
    l.montos.costoUnitario = NetUnitCost(l.montos, l.cantidad);
    // Set before the suggested price, which uses it: a unit cost of 100 with markups of 10 and 20
    // percent gives 100 × 1.10 × 1.20 = 132.
    l.margen = q.FieldByName("art_markup").AsFloat();
    l.precioActual = q.FieldByName("art_precio").AsFloat();
    // The order's price rule: its unit cost with both markups, no ITBIS, unrounded.
    l.precioSugerido = q.FieldByName("dti_costo_unitario").AsFloat() *
                       (1 + q.FieldByName("art_markup_costo").AsFloat() / 100) * (1 + l.margen / 100);
    lines.push_back(l);
  }
  // The row is emptied first, so that a half typed item does not remain beside the order's lines.
  ClearItemRow();
  SetPurchaseLines(std::move(lines));
  // Asks the form's lines, because the local vector was moved from and no longer tells whether any
  // came in.
  if (PurchaseLines().empty()) {
    btngrabar.SetEnabled(false);
    editord_codigo.Clear();
    ui::Refuse(editord_codigo, m().mensajesistema("la orden de compra ya fue recibida completamente"));
  }
  // The user can look at the order's lines but not save them.
  if (!receivable) btngrabar.SetEnabled(false);
}

void Tfcomprasavanzada::ShowLoaded(const inventory::LoadedDocument& doc) {
  const auto numero = util::ParseDocumentNumber(Trim(doc.draft.numero));
  // A number that cannot be read becomes 0. The purchase is then read on its own for the fields
  // that the general document does not bring.
  const LoadedPurchase p = LoadPurchase(m(), DocumentLocation(), doc.draft.tdoCodigo, numero.value_or(0));
  if (!p.found) return;
  if (p.fechaRecepcion) SetDate(dtptri_Fecha_recepcion, *p.fechaRecepcion);
  edittri_referencia.SetText(p.referencia);
  edittri_ncf.SetText(p.ncf);
  editsup_codigo.SetText(p.supCodigo);
  // The supplier's exit handler is not run here, so the code is remembered by hand. Otherwise
  // leaving the box would take it for another supplier and clear the invoice number and NCF just
  // loaded.
  rememberedSupplier_ = p.supCodigo;
  editsuplidor.SetText(p.supNombre);
  // These flags come with the loaded purchase and are set before the lines, so that later
  // computations do not use those of the supplier shown before.
  aSupItbis = p.supItbis;
  aSupTItbis = p.supTItbis;
  aSupInformal = p.informal;
  editcpa_codigo.SetText(p.cpaCodigo);
  editCondicionPago.SetText(p.cpaDescripcion);
  editcpa_codigo.SetHint(std::to_string(p.cpaDias));
  editcuotas.SetText(std::to_string(p.cuotas));
  edittri_margen_adicional.SetText(Fmt(p.margenAdicional));
  editord_codigo.Clear();
  ClearItemRow();
  SetPurchaseLines(p.lines);
  // Written after the lines, so that the stored instalment amount is what remains in the box.
  editmontocuotas.SetText(Fmt(p.montoCuota));
}

void Tfcomprasavanzada::btngrabarClick() {
  // What the user typed is checked before the totals run again over the box.
  CheckCuotas();
  // The totals are run again before the draft is filled, because the instalment amount below is
  // derived from tricostoneto.
  gettotales();
  CheckPurchaseLines();
  PurchaseDraft d;
  d.doc = Draft();
  d.lines = PurchaseLines();
  d.supCodigo = Trim(editsup_codigo.Text());
  d.cpaCodigo = Trim(editcpa_codigo.Text());
  // Read from the hint that the terms left; an empty or unreadable one counts as 0 days.
  d.cpaDias = static_cast<int>(util::ParseInteger(Trim(editcpa_codigo.Hint())).value_or(0));
  d.ncf = edittri_ncf.Text();
  // An empty reception date takes the document's date.
  d.fechaRecepcion = dtptri_Fecha_recepcion.AsDateTime().value_or(d.doc.fecha);
  d.ordTdo = OrderType();
  d.ordCodigo = Trim(editord_codigo.Text());
  // At least one instalment, which also keeps the division below away from zero. A net of 1000 in
  // 3 instalments gives 333.33 each after rounding to cents.
  d.cuotas = Cuotas() <= 0 ? 1 : Cuotas();
  d.montoCuota = inventory::RoundCents(tricostoneto / d.cuotas);
  d.margenAdicional = edittri_margen_adicional.Number();
  d.informal = aSupInformal;
  d.requiereNcf = aRequiereNCF;
  // The draft carries the informal and NCF flags as last read for the supplier, and the save
  // answers with a message in both outcomes.
  const PurchaseSaveResult r = SavePurchase(m(), d);
  if (r.saved) {
    // The number, NCF and version are taken over only after a successful save, so a failed one
    // leaves the form as typed. The NCF is written back from the result and not kept from the box.
    edittri_codigo.SetText(std::to_string(r.numero));
    edittri_ncf.SetText(r.ncf);
    KeepVersion(r.version);
  }
  ui::ShowMessage(r.message);
}

// The order's print with the invoice's number and NCF under the supplier.
void Tfcomprasavanzada::LayoutReport(report::Report& r, const inventory::PrintPlan& plan) {
  // The logo is printed exactly when the plan does not ask for names. The invoice number and NCF
  // share one row, and the comment goes on a row of its own.
  LayoutPurchasePrint(r, {.moneda = Trim(editmon_codigo.Text()),
                          .heightInches = plan.heightInches,
                          .logo = !plan.showNames,
                          .numeroCaption = "Numero:",
                          .descripcionField = "art_descripcion",
                          .documentRows = {{{.caption = "Factura:",
                                             .captionWidth = 22,
                                             .value = "tri_referencia",
                                             .width = 90},
                                            {.caption = "NCF:", .captionWidth = 18, .value = "tri_ncf"}},
                                           {{.caption = "Observacion", .captionWidth = 22, .value = "tri_concepto"}}}});
  r.name = Caption();
}

}  // namespace balemo::purchasing
