/*
 * Keeps the lines of a purchase-style document between the item row, the vector lines_ and the
 * grid. Leaving a box recomputes the item row as a preview; OK computes it again, stores the line
 * in lines_, redraws its row and sums the totals. Grid row i shows lines_[i], and the empty row
 * after them takes the next line. The article's taxable flag and ITBIS rate travel in the hints of
 * the code and description boxes, so the article lookup has to run before a line is computed.
 * editRow_ tells OK whether to replace a line or append one, and goes back to -1 when the lines
 * change.
 */
#include "purchasing/purchasedocumentform.h"

#include <initializer_list>
#include <utility>

#include "core/keyedrows.h"
#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/ui/layout.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"
#include "purchasing/orders.h"

namespace balemo::purchasing {

using util::IsBlank;
using util::Trim;

TPurchaseDocumentForm::TPurchaseDocumentForm(std::string name, const std::string& caption)
    : TDocumentForm(std::move(name), caption) {
  // These boxes show values that come from lookups or computations, so typing is closed; the codes
  // change through their pickers or the article.
  for (ui::Edit* e :
       std::initializer_list<ui::Edit*>{&editcpa_codigo, &editCondicionPago, &editsuplidor, &editunm_codigo, &editsubtotal, &edititbis})
    e->SetReadOnly(true);
  for (ui::Button* b : {&btnsuplidor, &UniButton2}) {
    b->SetIcon("search");
    b->SetTabStop(false);
  }
  editdti_descuento.SetNumeric(true);
  // CheckPurchaseLines reads this rule back from the box, so a limit changed here also applies to
  // lines that were loaded or imported without passing through it.
  editdti_descuento.SetNumberRule(util::kPercentage);
  for (ui::Edit* e : {&editsubtotal, &edititbis}) e->SetNumeric(true);
  for (core::Tfframeconsultageneral* f : {&framesuplidores, &framecondiciones}) {
    f->SetBounds(216, 8, 504, 409);
    f->SetCssClass("over");
    f->Hide();
  }

  editsup_codigo.OnExit = ui::Bind(this, &TPurchaseDocumentForm::editsup_codigoExit);
  btnsuplidor.OnClick = ui::Bind(this, &TPurchaseDocumentForm::btnsuplidorClick);
  btnsuplidor.SetCssClass("opens-panel");
  // The form takes the click of the frame's accept button, so its handler has to call the frame's
  // own unibutton2Click itself before reading the chosen row.
  framesuplidores.unibutton2.OnClick = ui::Bind(this, &TPurchaseDocumentForm::framesuplidoresunibutton2Click);
  UniButton2.OnClick = ui::Bind(this, &TPurchaseDocumentForm::UniButton2Click);
  UniButton2.SetCssClass("opens-panel");
  framecondiciones.unibutton2.OnClick =
      ui::Bind(this, &TPurchaseDocumentForm::framecondicionesunibutton2Click);
  editdti_cantidad.OnExit = ui::Bind(this, &TPurchaseDocumentForm::editdti_cantidadExit);
  editdti_costo.OnExit = ui::Bind(this, &TPurchaseDocumentForm::editdti_costoExit);
  editdti_descuento.OnExit = ui::Bind(this, &TPurchaseDocumentForm::editdti_descuentoExit);
  btnok.OnClick = ui::Bind(this, &TPurchaseDocumentForm::btnokClick);
  sgdetalle.OnDblClick = ui::Bind(this, &TPurchaseDocumentForm::sgdetalleDblClick);
  UniButton11.OnClick = ui::Bind(this, &TPurchaseDocumentForm::UniButton11Click);
}

void TPurchaseDocumentForm::ShowTermsPlaceAndCurrency(const std::string& cpa,
                                                      const std::string& cpaDescripcion,
                                                      const std::string& alm,
                                                      const std::string& almDescripcion,
                                                      const std::string& mon, double tasa) {
  editcpa_codigo.SetText(cpa);
  editCondicionPago.SetText(cpaDescripcion);
  editalm_codigo.SetText(alm);
  editAlmacen.SetText(almDescripcion);
  editmon_codigo.SetText(mon);
  ShowRate(tasa);
}

void TPurchaseDocumentForm::SupplierAndTermsRows(ui::Layout& rows, int nameWidth) {
  rows.Row(editsup_codigo, 70)
      .Beside(btnsuplidor, 30)
      .Beside(editsuplidor, nameWidth)
      .Row(editcpa_codigo, 70)
      .Beside(UniButton2, 30)
      .Beside(editCondicionPago, nameWidth);
}

// The cost column shows the cost as typed and costoUnitario the computed one; the two can differ,
// for example by discount or included ITBIS.
void TPurchaseDocumentForm::ShowPurchaseCells(int r, const PurchaseEntryLine& l, const PurchaseColumns& c) {
  sgdetalle.SetCell(c.codigo, r, l.artCodigo);
  sgdetalle.SetCell(c.descripcion, r, l.descripcion);
  sgdetalle.SetCell(c.cantidad, r, Fmt(l.cantidad));
  sgdetalle.SetCell(c.unidad, r, l.unmCodigo);
  sgdetalle.SetCell(c.costo, r, Fmt(l.costoDigitado));
  sgdetalle.SetCell(c.descuento, r, Fmt(l.descuento));
  sgdetalle.SetCell(c.total, r, Fmt(l.montos.total));
  sgdetalle.SetCell(c.itbis, r, Fmt(l.montos.itbis));
  sgdetalle.SetCell(c.gravado, r, l.gravado ? "S" : "N");
  sgdetalle.SetCell(c.costoUnitario, r, Fmt(l.montos.costoUnitario));
}

std::string TPurchaseDocumentForm::Fmt(double v) const { return util::FormatFloat(m().gsFormat, v); }

// Places the columns from left to right by their widths. The first step is 32 wide because it
// holds the 28 wide search button with a gap of 2 on both sides: with widths 100 and 60 the first
// box starts at 8, the button at 110 and the second box at 140.
void TPurchaseDocumentForm::LayoutItemRow(int top, std::span<const ItemBox> columns, int hidden) {
  int left = 8;
  for (size_t i = 0; i < columns.size(); ++i) {
    const ItemBox& c = columns[i];
    PlaceItemColumn({c.caption, c.box, left, c.width}, top);
    if (i == 0) btnarticulo.SetBounds(left + c.width + 2, top + 26, 28, 28);
    left += c.width + (i == 0 ? 32 : 2);
  }
  btnok.SetBounds(left + 2, top + 26, 50, 28);
  UniButton11.SetBounds(left + 2, top + 60, 50, 28);
  // After the loop left is one gap of 2 past the last box, and the grid starts at 8, so left - 10
  // makes both end together: widths 100 and 60 give left 202, a grid 192 wide, and a right edge at
  // 200.
  sgdetalle.SetBounds(8, top + 60, left - 10, 250);
  sgdetalle.SetColCount(static_cast<int>(columns.size()) + hidden);
  for (size_t c = 0; c < columns.size(); ++c) sgdetalle.SetColWidth(static_cast<int>(c), columns[c].width);
  // Hidden columns come after the visible ones and get width -1; they still hold cells, so a
  // member can write to them by index.
  for (int c = 0; c < hidden; ++c) sgdetalle.SetColWidth(static_cast<int>(columns.size()) + c, -1);
}

void TPurchaseDocumentForm::LayoutFooter(int top, std::initializer_list<BarButton> buttons, int totalsLeft,
                                         const int (&totalWidths)[3]) {
  int left = 8;
  for (const BarButton& b : buttons) {
    b.button->SetBounds(left, top, b.width, 32);
    left += b.width + 6;
  }
  ui::Captioned<ui::Edit>* const totals[] = {&editsubtotal, &edititbis, &edittotal};
  left = totalsLeft;
  // Subtotal gets the wider caption. With totalsLeft 400 and a first width of 100, its caption
  // starts at 400, its box at 462 and the ITBIS caption at 570.
  for (int i = 0; i < 3; ++i) {
    const int captionWidth = i == 0 ? 60 : 40;
    totals[i]->label.SetBounds(left, top + 6, captionWidth, 24);
    totals[i]->SetBounds(left + captionWidth + 2, top, totalWidths[i], 30);
    left += captionWidth + 2 + totalWidths[i] + 8;
  }
}

// A save that was refused changes no box, so what the user typed stays for another try. The number
// shown after a save also marks the document as no longer new, which OpenOrdersDeclined tests.
void TPurchaseDocumentForm::ShowSaved(bool saved, int64_t numero, const std::string& monCodigo,
                                      const std::string& message) {
  if (saved) {
    edittri_codigo.SetText(std::to_string(numero));
    if (IsBlank(monCodigo)) {
      editmon_codigo.SetText(m().gs_mon_codigo);
      editmon_tasa.SetText("1.00");
    }
  }
  ui::ShowMessage(message);
}

// Both sides are trimmed and upper-cased before comparing, so padding or letter case in a stored
// code does not make a document look foreign: "oc " equals "OC".
bool TPurchaseDocumentForm::OfThisLocation(db::Query& row, const std::string& tdo) const {
  auto same = [&](const char* column, const std::string& value) {
    return util::Upper(Trim(row.FieldByName(column).AsString())) == util::Upper(Trim(value));
  };
  return same("cia_codigo", m().gs_cia_codigo) && same("loc_codigo", m().gs_loc_codigo) &&
         same("tdo_codigo", tdo);
}

// Kept out of the constructor because it reaches virtual methods such as EditableItemBoxes and
// TotalsShown; called during base construction, they would not run the member's overrides.
void TPurchaseDocumentForm::PurchaseFormCreate() {
  framesuplidores.SetList({"Suplidores", "suplidores", "sup_codigo", "sup_nombre", "sup_estado"});
  framecondiciones.SetList({"Condiciones de pago", "condiciones_pago", "cpa_codigo", "cpa_descripcion"});
  ApplyItemBoxes();
  ShowItemCaptions();
  ItemRowReset();
  FillGrid();
  gettotales();
}

void TPurchaseDocumentForm::ShowItemCaptions() {
  lblunidad.SetText(m().mensajesistema("Unidad"));
  lbldescuento.SetText(m().mensajesistema("% Descto"));
}

void TPurchaseDocumentForm::ApplyItemBoxes() {
  const ItemBoxes boxes = EditableItemBoxes();
  editart_codigo.SetReadOnly(!boxes.article);
  btnarticulo.SetEnabled(boxes.article);
  editdti_costo.SetReadOnly(!boxes.cost);
  editdti_descuento.SetReadOnly(!boxes.discount);
}

void TPurchaseDocumentForm::NewPurchaseDocument() {
  // The qualified name runs the entry form's own version, even when a member overrides
  // UniButton9Click and calls this method from there.
  TDocumentForm::UniButton9Click();
  ShowItemCaptions();
  aSupItbis = aSupTItbis = false;
  lines_.clear();
  editRow_ = -1;
  sgdetalle.SetEnabled(true);
  ClearItemRow();
  // ClearItemRow leaves the discount for the next line, so a new document has to zero it
  // separately.
  editdti_descuento.SetText(Fmt(0));
  FillGrid();
  gettotales();
}

// The hints are data, not just help text: one left behind would lend the previous article's
// taxable flag or rate to the next line.
void TPurchaseDocumentForm::ItemRowReset() {
  editunm_codigo.Clear();
  editart_codigo.SetHint("");
  editart_descripcion.SetHint("");
  editdti_costo.SetHint("");
  costoUnitario_ = 0;
}

void TPurchaseDocumentForm::ClearItemRow() {
  SetItemArticle("");
  editart_codigo.Clear();
  editart_descripcion.Clear();
  for (ui::Edit* e : {&editdti_cantidad, &editdti_costo, &editdti_total}) e->SetText(Fmt(0));
  ItemRowReset();
}

void TPurchaseDocumentForm::editsup_codigoExit() {
  // Cleared before the lookup, so a blank or unknown code cannot keep the previous supplier's
  // ITBIS treatment.
  aSupItbis = aSupTItbis = false;
  const std::string code = Trim(editsup_codigo.Text());
  if (code.empty()) {
    editsuplidor.Clear();
    SupplierRead(code, nullptr);
    return;
  }
  db::Query q(&m().dbConnection);
  core::SelectByKey(q, "suplidores", "cia_codigo;sup_codigo");
  q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  q.ParamByName("sup_codigo").SetAsString(code);
  q.Open();
  // A supplier whose name is blank counts as not found.
  const bool found = !q.IsEmpty() && !IsBlank(q.FieldByName("sup_nombre").AsString());
  if (found) {
    editsuplidor.SetText(q.FieldByName("sup_nombre").AsString());
    aSupItbis = Trim(q.FieldByName("sup_ind_itbis").AsString()) == "S";
    aSupTItbis = Trim(q.FieldByName("sup_transparentar_itbis").AsString()) == "S";
  }
  // Runs before the refusal, so the member also learns of a failed lookup. The query is local to
  // this exit: an override must copy what it needs and not keep the pointer.
  SupplierRead(code, found ? &q : nullptr);
  if (!found) {
    editsup_codigo.Clear();
    editsuplidor.Clear();
    ui::Refuse(editsup_codigo, m().mensajesistema("codigo no encontrado"));
  }
}

void TPurchaseDocumentForm::btnsuplidorClick() {
  // A list that is already open is shown as it stands, without reading the suppliers again.
  if (!framesuplidores.qryConsulta.Active()) framesuplidores.OpenConsulta();
  framesuplidores.Show();
}

void TPurchaseDocumentForm::framesuplidoresunibutton2Click() {
  framesuplidores.unibutton2Click();
  if (!framesuplidores.qryConsulta.Active() || framesuplidores.qryConsulta.IsEmpty()) return;
  editsup_codigo.SetText(framesuplidores.qryConsulta.FieldByName("codigo").AsString());
  // Sends the picked code through the same lookup as a typed one, which sets the flags and calls
  // SupplierRead. A refused code leaves the box blank, and the focus then stays off the article.
  editsup_codigoExit();
  if (!IsBlank(editsup_codigo.Text())) editart_codigo.SetFocus();
}

// The list forgets its condition on each acceptance, so it is given again at each opening.
void TPurchaseDocumentForm::UniButton2Click() {
  framecondiciones.aNarrowing = {{.column = "cpa_afecta_suplidor", .values = {"S"}}};
  framecondiciones.OpenConsulta();
  framecondiciones.Show();
}

void TPurchaseDocumentForm::framecondicionesunibutton2Click() {
  framecondiciones.unibutton2Click();
  db::Query& q = framecondiciones.qryConsulta;
  if (!q.Active() || q.IsEmpty()) return;
  editcpa_codigo.SetText(q.FieldByName("codigo").AsString());
  editCondicionPago.SetText(q.FieldByName("descripcion").AsString());
  // The days to the due date stay beside the code.
  db::Query d(&m().dbConnection);
  d.SQL.SetText(
      "select cpa_dias from condiciones_pago where cia_codigo = :cia_codigo and cpa_codigo = :cpa_codigo");
  d.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  d.ParamByName("cpa_codigo").SetAsString(Trim(editcpa_codigo.Text()));
  d.Open();
  // Without a matching condition the hint is emptied, so the days of an earlier choice do not stay
  // beside the new code.
  editcpa_codigo.SetHint(d.IsEmpty() ? "" : std::to_string(d.FieldByName("cpa_dias").AsInteger()));
  if (!IsBlank(editcpa_codigo.Text())) editart_codigo.SetFocus();
}

void TPurchaseDocumentForm::editdti_cantidadExit() { gettotaldetalle(false); }

void TPurchaseDocumentForm::editdti_costoExit() { gettotaldetalle(false); }

// The discount ends the typing of a line, so the focus goes on to OK.
void TPurchaseDocumentForm::editdti_descuentoExit() {
  gettotaldetalle(false);
  btnok.SetFocus();
}

double TPurchaseDocumentForm::LineRate() const {
  // A blank or unreadable hint gives rate 0, and the line is then computed without an ITBIS
  // percentage.
  return util::ParseAmount(editart_descripcion.Hint()).value_or(0);
}

// Both the preview and OK pass through here, so they compute a line the same way. The lookup comes
// first because it can change the article data the figures depend on. With aShow false it stops
// after refreshing the boxes; with aShow true it goes on to store the line, clear the item row and
// renew the totals.
void TPurchaseDocumentForm::gettotaldetalle(bool aShow) {
  LookUpChangedCode();
  // An empty item row has nothing to compute; a line's figures are checked.
  if (!aShow && IsBlank(editart_codigo.Text())) return;
  // Leaving the boxes before a quantity is typed computes nothing yet.
  if (!aShow && ExitNumber(editdti_cantidad) <= 0) {
    editdti_total.SetText(Fmt(0));
    return;
  }
  // The converted quantity is written back into the box below and converted again at the next exit
  // and at OK. An override of LineQuantity must therefore give its own result back unchanged: one
  // that rounds 2.3 up to 3 must keep 3 as 3.
  const double cantidad = LineQuantity(editdti_cantidad.Number()), costo = editdti_costo.Number(),
               descuento = editdti_descuento.Number();
  const double porciento = LineRate();
  const PurchaseLine l = ComputePurchaseLine({.costo = costo,
                                              .porciento = porciento,
                                              .cantidad = cantidad,
                                              .descuento = descuento,
                                              .localidadFiscal = m().gb_ind_ncf,
                                              .suplidorItbis = aSupItbis,
                                              .preciosIncluyenItbis = aSupTItbis});
  // Checked before the boxes are rewritten and before lines_ is touched.
  CheckLineTotal(editdti_cantidad, l.total);
  costoUnitario_ = l.costoUnitario;
  // The hint carries up to ten decimals, while the box shows the cost in the session's format.
  editdti_costo.SetHint(util::FormatFloat("0.##########", l.costoUnitario));
  editdti_cantidad.SetText(Fmt(cantidad));
  editdti_costo.SetText(Fmt(costo));
  editdti_descuento.SetText(Fmt(descuento));
  editdti_total.SetText(Fmt(l.total));
  LineComputed(l);
  if (!aShow) return;
  // A total of zero or less is allowed once confirmed. Any other answer leaves before lines_
  // changes, so the item row and editRow_ stay ready for a correction.
  if (l.total <= 0 && ui::MessageDlg(m().mensajesistema("total en cero, desea continuar?"),
                                     ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    ui::Abort();
  PurchaseEntryLine line;
  line.artCodigo = Trim(editart_codigo.Text());
  line.descripcion = editart_descripcion.Text();
  line.unmCodigo = Trim(editunm_codigo.Text());
  line.cantidad = cantidad;
  line.costoDigitado = costo;
  line.descuento = descuento;
  line.gravado = editart_codigo.Hint() == "S";
  line.montos = l;
  line.porciento = porciento;
  PurchaseLineExtras(line);
  // Only the row written changes: a long document is not redrawn at each line.
  int row = editRow_;
  // A row taken back is replaced in place and keeps its position; with -1 the line is appended.
  // Adding a fourth line gives row 3 and a row count of 5: four lines and the empty one.
  if (row >= 0 && row < static_cast<int>(lines_.size())) {
    lines_[row] = line;
  } else {
    lines_.push_back(line);
    row = static_cast<int>(lines_.size()) - 1;
    sgdetalle.SetRowCount(row + 2);
  }
  ShowRow(row);
  sgdetalle.SetRow(static_cast<int>(lines_.size()));
  // From here the next OK appends again instead of overwriting the row just written.
  editRow_ = -1;
  ClearItemRow();
  gettotales();
}

void TPurchaseDocumentForm::btnokClick() {
  // A code not looked up yet is looked up first; OK then waits for the user.
  if (LookUpChangedCode()) return;
  if (IsBlank(editart_descripcion.Text())) ui::Refuse(m().mensajesistema("producto no valido"));
  gettotaldetalle(true);
  // Reached once the line is kept, so the grid locked by a double-click opens again when no
  // replacement is pending.
  sgdetalle.SetEnabled(true);
}

// Goes through the figures of the lines and the total before comparing any article. Messages count
// lines from 1. The total checked is the one left by the last gettotales, so code that changes
// lines_ must renew the totals before a save.
void TPurchaseDocumentForm::CheckPurchaseLines() {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const PurchaseEntryLine& l = lines_[i];
    CheckLineFigures(i + 1, l.artCodigo, l.cantidad, l.costoDigitado, l.montos.total);
    if (auto why = editdti_descuento.Rule().Refusal(l.descuento))
      ui::Refuse(editdti_descuento, "Línea " + std::to_string(i + 1) + " (" + l.artCodigo + "): " + *why);
  }
  if (auto why = util::kAmountColumn.Refusal(tricostoneto)) ui::Refuse(edittotal, "Total: " + *why);
  for (size_t i = 0; i < lines_.size(); ++i) CheckShownArticle(i + 1, ShownOfPurchase(lines_[i]));
}

inventory::TDocumentForm::ShownArticle TPurchaseDocumentForm::ShownOfPurchase(
    const PurchaseEntryLine& l) const {
  ShownArticle shown;
  shown.codigo = l.artCodigo;
  shown.descripcion = l.descripcion;
  shown.unidad = l.unmCodigo;
  return shown;
}

void TPurchaseDocumentForm::FillGrid() {
  sgdetalle.SetRowCount(static_cast<int>(lines_.size()) + 1);
  sgdetalle.ClearCells();
  for (size_t i = 0; i < lines_.size(); ++i) ShowRow(static_cast<int>(i));
  sgdetalle.SetRow(static_cast<int>(lines_.size()));
}

void TPurchaseDocumentForm::SetPurchaseLines(std::vector<PurchaseEntryLine> lines) {
  lines_ = std::move(lines);
  LinesChanged();
}

// Has to follow a change made through MutableLines as well: editRow_ is a position, and after a
// removal or a reload it could name a different line.
void TPurchaseDocumentForm::LinesChanged() {
  editRow_ = -1;
  sgdetalle.SetEnabled(true);
  FillGrid();
  gettotales();
}

void TPurchaseDocumentForm::gettotales() {
  // Summed again from the kept lines rather than adjusted, so replacing or removing one needs no
  // subtraction of its old amounts.
  const OrderTotals t = TotalsOf(lines_);
  tricostobruto = t.bruto;
  tritotaldescuento = t.descuento;
  trisubtotal = t.subtotal;
  tritotalitbis = t.itbis;
  tricostoneto = t.neto;
  editsubtotal.SetText(Fmt(trisubtotal));
  edititbis.SetText(Fmt(tritotalitbis));
  edittotal.SetText(Fmt(tricostoneto));
  // Called last, so an override finds both the total fields and their boxes up to date.
  TotalsShown();
}

void TPurchaseDocumentForm::sgdetalleDblClick() {
  const int row = sgdetalle.Row();
  // The empty last row has no line behind it, so a double-click there does nothing.
  if (row < 0 || row >= static_cast<int>(lines_.size())) return;
  // The line stays in lines_ and in the totals until OK replaces it. l refers into that vector, so
  // TakeBackPurchaseLine must not add or remove lines.
  const PurchaseEntryLine& l = lines_[row];
  editart_codigo.SetText(l.artCodigo);
  editart_descripcion.SetText(l.descripcion);
  editdti_cantidad.SetText(Fmt(l.cantidad));
  editunm_codigo.SetText(l.unmCodigo);
  editdti_costo.SetText(Fmt(l.costoDigitado));
  editdti_descuento.SetText(Fmt(l.descuento));
  editdti_total.SetText(Fmt(l.montos.total));
  editdti_costo.SetHint(util::FormatFloat("0.##########", l.montos.costoUnitario));
  costoUnitario_ = l.montos.costoUnitario;
  // Set before TakeBackPurchaseLine, so an override can already ask EditRow.
  editRow_ = row;
  TakeBackPurchaseLine(l);
  // Locked while a line is being edited, so a second double-click cannot replace the item row
  // before OK.
  sgdetalle.SetEnabled(false);
  editart_codigo.SetFocus();
}

void TPurchaseDocumentForm::UniButton11Click() {
  const int row = sgdetalle.Row();
  if (row >= 0 && row < static_cast<int>(lines_.size()) && !sgdetalle.Cell(sgdetalle.Col(), row).empty())
    lines_.erase(lines_.begin() + row);
  // Runs even when nothing was removed, which gives up a pending take-back and unlocks the grid.
  // After a removal the later lines move up: dropping row 1 of four makes the old row 2 the new
  // row 1.
  LinesChanged();
}

bool TPurchaseDocumentForm::OpenOrdersDeclined(const std::string& art) {
  // A document that already has a number is not asked again.
  if (!IsBlank(edittri_codigo.Text())) return false;
  db::Query o(&m().dbConnection);
  o.SQL.SetText(R"sql(
    select coalesce(sum(dti_cantidad_pendiente), 0) from vieworden_compra_detalle
     where cia_codigo = :cia_codigo and art_codigo = :art_codigo and dti_cantidad_pendiente > 0
       and tri_estado in ('P', 'A'))sql");
  o.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  o.ParamByName("art_codigo").SetAsString(art);
  o.Open();
  if (o.Fields(0).AsFloat() <= 0 || ui::MessageDlg(m().mensajesistema("hay ordenes pendientes"),
                                                   ui::mtConfirmation, ui::mbYesNo) == ui::mrYes)
    return false;
  SetItemArticle("");
  editart_descripcion.Clear();
  ItemRowReset();
  for (ui::Edit* e : {&editdti_costo, &editdti_total}) e->SetText(Fmt(0));
  return true;
}

}  // namespace balemo::purchasing
