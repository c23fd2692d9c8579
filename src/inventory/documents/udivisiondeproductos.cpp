/*
 * Splits one source product into several components, which enter the warehouse as the lines of a
 * division document. The user picks a warehouse, a source and a component count, then fills the
 * component grid through its edit row. Accepting the grid first creates articles for rows without
 * a code; a later press feeds the coded rows through the ordinary item row into the document
 * lines. The source's tax and markup rates are kept to suggest prices for new components, and its
 * stock is tested again at save. Searches share the main module's qryUtility1, so its fields must
 * be read before another lookup reuses it.
 */
#include "inventory/documents/udivisiondeproductos.h"

#include <algorithm>
#include <cctype>

#include "core/parametros.h"
#include "core/uunimainmodule.h"
#include "masterdata/uarticulos.h"
#include "platform/db/transaction.h"
#include "platform/ui/failure.h"
#include "platform/ui/layout.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

using util::IsBlank;
using util::Lower;
using util::Trim;

namespace {

// Grid columns of the component list.
enum { kCodigo, kDescripcion, kCantidad, kCosto, kPrecio, kColumnas };

}  // namespace

// Applies tax to the cost first and markup to the taxed amount, both given as percentages: cost
// 100, tax 18 and markup 30 give 100 * 1.18 * 1.30 = 153.40. Nothing is rounded here; the caller's
// format does that.
double SuggestedPrice(double costo, double itbis, double markup) {
  return costo * (1 + itbis / 100) * (1 + markup / 100);
}

Tfdivisiondeproductos& fdivisiondeproductos() { return ui::GetFormInstance<Tfdivisiondeproductos>(); }

Tfdivisiondeproductos::Tfdivisiondeproductos()
    : TLocationDocumentForm("fdivisiondeproductos", "División de productos") {
  SetClientSize(742, 511);
  edittri_referencia.ShowField(false);
  dblconceptodc.ShowField(false);
  // The location heads the right column; the origin and the number of
  // components follow the concept.
  ui::Layout right({.left = 380, .top = 8, .labelWidth = 90, .controlWidth = 265, .rowGap = 4});
  right.Line(dbllocalidad, 355, 0)
      .Row(edittri_concepto)
      .Row(editart_origen, 90)
      .Beside(UniButton1, 30)
      .Beside(editarticuloorigen, 141)
      .NewRow()
      .Beside(editcomponentes.label, 160)
      .Beside(editcomponentes, 60)
      .Beside(UniButton2, 30);
  // The right column is taller here because of the source and component rows, so the body starts
  // where that column ended.
  LowerBody(right.Top());
  editart_origen.SetCharCaseUpper(true);
  UniButton1.SetIcon("search");
  UniButton1.SetTabStop(false);
  editarticuloorigen.SetReadOnly(true);
  UniButton2.SetIcon("cog");

  pnlcomponentes.SetBounds(3, 107, 736, 300);
  pnlcomponentes.SetBorder(true);
  pnlcomponentes.Hide();
  editart_codigoC.label.SetBounds(8, 4, 300, 22);
  editart_codigoC.SetBounds(8, 30, 90, 28);
  editart_codigoC.SetCharCaseUpper(true);
  UniButton6.SetBounds(100, 30, 28, 28);
  UniButton6.SetIcon("search");
  UniButton6.SetTabStop(false);
  editart_descripcionC.SetBounds(130, 30, 240, 28);
  editcantidadC.SetBounds(372, 30, 70, 28);
  editcostoC.SetBounds(444, 30, 90, 28);
  editprecioC.SetBounds(536, 30, 90, 28);
  btnokC.SetBounds(630, 30, 45, 28);
  UniButton7.SetBounds(678, 30, 45, 28);
  UniButton7.SetIcon("delete");
  sgcomponentes.SetBounds(8, 62, 718, 190);
  sgcomponentes.SetColCount(kColumnas);
  // One blank row is the grid's starting state: the last row is where the next component goes.
  sgcomponentes.SetRowCount(1);
  sgcomponentes.SetFixedRows(0);
  sgcomponentes.SetFixedCols(0);
  sgcomponentes.SetColumnTitles({"Código", "Descripción", "Cantidad", "Costo", "Precio venta"});
  lblnota.SetBounds(8, 262, 520, 24);
  btnaceptarC.SetBounds(540, 258, 90, 30);
  UniButton10.SetBounds(634, 258, 90, 30);

  // Both article searches take the place and size of the form's own search frame and start hidden,
  // so they open over the same area.
  for (core::Tfframearticulos* f : {&fraartorigen, &fracomponente}) {
    f->SetBounds(framearticulo.Left(), framearticulo.Top(), framearticulo.Width(), framearticulo.Height());
    f->SetCssClass("over");
    f->Hide();
  }

  // The handlers set here for the type list and UniButton9 call the base form's step first and
  // then add their own, so the base behaviour is kept.
  dbltipo.OnChange = ui::Bind(this, &Tfdivisiondeproductos::TypeChosenHere);
  editalm_codigo.OnClick = ui::Bind(this, &Tfdivisiondeproductos::editalm_codigoClick);
  UniButton1.OnClick = ui::Bind(this, &Tfdivisiondeproductos::UniButton1Click);
  fraartorigen.UniButton2.OnClick = ui::Bind(this, &Tfdivisiondeproductos::fraartorigenUniButton2Click);
  UniButton6.OnClick = ui::Bind(this, &Tfdivisiondeproductos::UniButton6Click);
  fracomponente.UniButton2.OnClick = ui::Bind(this, &Tfdivisiondeproductos::fracomponenteUniButton2Click);
  UniButton9.OnClick = ui::Bind(this, &Tfdivisiondeproductos::UniButton9Click);
  editart_origen.OnExit = ui::Bind(this, &Tfdivisiondeproductos::editart_origenExit);
  UniButton2.OnClick = ui::Bind(this, &Tfdivisiondeproductos::UniButton2Click);
  editart_codigoC.OnExit = ui::Bind(this, &Tfdivisiondeproductos::editart_codigoCExit);
  editcostoC.OnExit = ui::Bind(this, &Tfdivisiondeproductos::editcostoCExit);
  editprecioC.OnExit = [this](ui::Control&) { btnokC.SetFocus(); };
  btnokC.OnClick = ui::Bind(this, &Tfdivisiondeproductos::btnokCClick);
  sgcomponentes.OnDblClick = ui::Bind(this, &Tfdivisiondeproductos::sgcomponentesDblClick);
  UniButton7.OnClick = ui::Bind(this, &Tfdivisiondeproductos::UniButton7Click);
  btnaceptarC.OnClick = ui::Bind(this, &Tfdivisiondeproductos::btnaceptarCClick);
  UniButton10.OnClick = ui::Bind(this, &Tfdivisiondeproductos::UniButton10Click);
}

void Tfdivisiondeproductos::Created() {
  // The parameters are read before the type is handled. tdoSalida_ is later written to the header
  // by HeaderColumns, and tipoSecuencia_ decides how CreateComponents numbers new articles.
  const core::ParametrosInv inv = core::LeerParametrosInv(m().dbConnection, m().gs_cia_codigo);
  tdoSalida_ = Trim(inv.tdo_salida_transferencia);
  tipoSecuencia_ = Trim(inv.par_secuencia_articulos);
  edittri_codigo.SetHint(tdoSalida_);
  // A single type is chosen at once with all that choosing it does.
  if (!IsBlank(dbltipo.KeyValue())) TypeChosenHere();
}

// Every listed type is an entry: the save is open under entry types only.
void Tfdivisiondeproductos::TypeChosenHere() {
  TypeChosen();
  // Any side other than "E", a blank one included, asks for the save to be barred.
  BarSaveForType(TypeSide() != "E");
}

DocumentRules Tfdivisiondeproductos::Rules() const {
  // PrintQuery filters tri_tipo on this same word, so the two have to change together.
  return {.entry = true, .counter = CounterAccount::Transit, .triTipo = "DIVISION", .conceptRequired = false};
}

// Divisions are told apart by their kind alone, which the picker narrows to from Rules().
core::DocTypes Tfdivisiondeproductos::PickerTypes() const { return {}; }

void Tfdivisiondeproductos::HeaderColumns(ColumnValues& columns) {
  columns.emplace_back("tdo_codigo_entrada", db::Value(tdoSalida_));
  columns.emplace_back("art_codigo_origen", db::Value(Trim(editart_origen.Text())));
}

// Asks for one unit whatever the component quantities are, since a division uses up a single unit
// of its source. A blank source counts as not in stock, without a stock query.
bool Tfdivisiondeproductos::SourceInStock() {
  const std::string art = Trim(editart_origen.Text());
  return !art.empty() && m().hayExistencia(Trim(editalm_codigo.Text()), art, 1);
}

// Returns false only for a code that was typed and not found; a blank code is a valid way to clear
// the source. Description and rates are reset first, so a failed lookup leaves nothing of the
// previous product behind to affect suggested prices.
bool Tfdivisiondeproductos::LookUpSource(const std::string& art) {
  editarticuloorigen.Clear();
  origenMarkup_ = origenItbis_ = 0;
  if (art.empty()) return true;
  const std::string descripcion = m().buscarSTR("articulos", "art_codigo", art, "art_descripcion");
  // The test is on the row and not on the description, so an article with an empty description
  // still counts as found. The rates come from the row that buscarSTR left in qryUtility1.
  if (m().qryUtility1.IsEmpty()) return false;
  origenMarkup_ = m().qryUtility1.FieldByName("art_markup").AsFloat();
  origenItbis_ = m().qryUtility1.FieldByName("art_porciento_itbis").AsFloat();
  editarticuloorigen.SetText(descripcion);
  return true;
}

// The component list belongs to the document being typed: neither a new
// document nor a reloaded one inherits it.
void Tfdivisiondeproductos::ForgetComponents() {
  editcomponentes.Clear();
  sgcomponentes.ClearCells();
  sgcomponentes.SetRowCount(1);
  sgcomponentes.SetRow(0);
  // A row taken back by double-click leaves the grid disabled, so a reset must enable it again.
  sgcomponentes.SetEnabled(true);
  for (ui::Edit* e : std::initializer_list<ui::Edit*>{&editart_codigoC, &editart_descripcionC, &editcantidadC, &editcostoC, &editprecioC})
    e->Clear();
  compMarkup_ = compItbis_ = 0;
}

void Tfdivisiondeproductos::UniButton9Click() {
  TDocumentForm::UniButton9Click();
  editart_origen.Clear();
  // The blank code takes LookUpSource through its clearing path, which empties the description and
  // both rates.
  LookUpSource("");
  ForgetComponents();
}

// A pending document shows its source's current cost and is refused at save
// when the source has no unit left; it still loads whole.
void Tfdivisiondeproductos::ShowLoaded(const LoadedDocument& doc) {
  db::Query q(&m().dbConnection);
  OpenOwnColumns(q, doc, "art_codigo_origen");
  const std::string origen = Trim(q.FieldByName("art_codigo_origen").AsString());
  // The box must be filled before SourceInStock runs, because that check reads the source from the
  // box and not from the loaded document.
  editart_origen.SetText(origen);
  LookUpSource(origen);
  ForgetComponents();
  if (Lower(editestado.Text()) == "pendiente" && !SourceInStock())
    ui::ShowMessage(m().mensajesistema("producto sin existencia"));
}

// A click on the warehouse code refreshes its description; a code that no
// longer names a warehouse of the company is pointed out.
void Tfdivisiondeproductos::editalm_codigoClick() {
  const std::string alm = Trim(editalm_codigo.Text());
  if (alm.empty()) return;
  editAlmacen.SetText(m().buscarSTR("almacenes", "alm_codigo", alm, "alm_descripcion"));
  if (IsBlank(editAlmacen.Text())) ui::Refuse(editalm_codigo, m().mensajesistema("codigo no encontrado"));
}

// Checks the source when its box is left, or when a search result is put in it. A warehouse is
// needed first, as stock and cost are both kept per warehouse. A known source on a pending
// document then has its stock tested and its current cost shown as the total.
void Tfdivisiondeproductos::editart_origenExit() {
  if (IsBlank(editalm_codigo.Text())) {
    ui::ShowMessage(m().mensajesistema("digite un almacen"));
    editalm_codigo.SetFocus();
    return;
  }
  const std::string art = Trim(editart_origen.Text());
  if (!LookUpSource(art)) ui::Refuse(editart_origen, m().mensajesistema("codigo no encontrado"));
  // A document that is no longer pending gets only the description: its stock is not tested and
  // its shown total is left alone.
  if (art.empty() || Lower(editestado.Text()) != "pendiente") return;
  if (!SourceInStock()) {
    // The source is removed together with its description and rates before the refusal, so that it
    // cannot be used for the division.
    editart_origen.Clear();
    LookUpSource("");
    ui::Refuse(editart_origen, m().mensajesistema("producto sin existencia"));
  }
  // Shown for reference until the first line replaces it by the lines' total.
  db::Query q(&m().dbConnection);
  // The cost column is chosen at run time through gsFieldCosto and joined into the text, since a
  // column name cannot be a bound parameter. The alias gives the read below one fixed name. If the
  // warehouse holds no row for the article, the total shows zero.
  q.SQL.SetText("select " + m().gsFieldCosto + R"sql( costo from articulos_almacen
     where cia_codigo = :cia_codigo and alm_codigo = :alm_codigo
       and tpi_codigo = :tpi_codigo and art_codigo = :art_codigo)sql");
  q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  q.ParamByName("alm_codigo").SetAsString(Trim(editalm_codigo.Text()));
  q.ParamByName("tpi_codigo").SetAsString(m().gs_tpi_codigo);
  q.ParamByName("art_codigo").SetAsString(art);
  q.Open();
  edittotal.SetText(
      util::FormatFloat(m().gsFormatCosto, q.IsEmpty() ? 0.0 : q.FieldByName("costo").AsFloat()));
}

// Both searches list every article, inactive ones too.
void Tfdivisiondeproductos::ShowSearch(core::Tfframearticulos& frame) {
  frame.aCampoEstado.clear();
  frame.Show();
  frame.editbuscar.SetFocus();
}

// The search's own "Aceptar" refuses without a chosen row and hides it.
std::string Tfdivisiondeproductos::Chosen(core::Tfframearticulos& frame) {
  frame.UniButton2Click();
  return frame.qryConsulta.FieldByName("art_codigo").AsString();
}

void Tfdivisiondeproductos::UniButton1Click() { ShowSearch(fraartorigen); }

void Tfdivisiondeproductos::fraartorigenUniButton2Click() {
  editart_origen.SetText(Chosen(fraartorigen));
  // Setting the text from code does not count as leaving the box, so the exit is run by hand to do
  // the lookup, stock check and cost.
  editart_origenExit();
}

void Tfdivisiondeproductos::UniButton6Click() { ShowSearch(fracomponente); }

void Tfdivisiondeproductos::fracomponenteUniButton2Click() {
  editart_codigoC.SetText(Chosen(fracomponente));
  editart_codigoCExit();
}

// Opens or closes the component panel. The three conditions come first because the panel's work
// rests on them: component costs are looked up by warehouse, new articles are copied from the
// source, and the count limits how many rows OK accepts.
void Tfdivisiondeproductos::UniButton2Click() {
  auto say = [&](const char* text, ui::Edit& focus) {
    ui::ShowMessage(m().mensajesistema(text));
    focus.SetFocus();
  };
  if (IsBlank(editalm_codigo.Text())) return say("digite un almacn", editalm_codigo);
  if (IsBlank(editart_origen.Text())) return say("digite un producto", editart_origen);
  if (editcomponentes.Number() <= 0) return say("digite la cantidad de componentes", editcomponentes);
  if (pnlcomponentes.Visible())
    pnlcomponentes.Hide();
  else
    pnlcomponentes.Show();
}

// Fills the edit row from an existing article, replacing its description, price and cost. A blank
// code means a component still to be created, so what was typed stays and only the rates are
// reset.
void Tfdivisiondeproductos::editart_codigoCExit() {
  compMarkup_ = compItbis_ = 0;
  // Cleared at the start and set again on the last line, so it names an article only after a
  // complete lookup. btnokCClick compares it with the box to tell whether the code shown has been
  // looked up.
  compArticulo_.clear();
  const std::string art = Trim(editart_codigoC.Text());
  if (art.empty()) return;
  const std::string descripcion = m().buscarSTR("articulos", "art_codigo", art, "art_descripcion");
  if (m().qryUtility1.IsEmpty()) {
    editart_codigoC.Clear();
    ui::Refuse(editart_codigoC, m().mensajesistema("codigo no encontrado"));
  }
  db::Query& a = m().qryUtility1;
  editart_descripcionC.SetText(descripcion + " " + a.FieldByName("art_referencia").AsString());
  compMarkup_ = a.FieldByName("art_markup").AsFloat();
  compItbis_ = a.FieldByName("art_porciento_itbis").AsFloat();
  // This mask shows up to ten decimals and drops trailing zeros, so 12.5 appears as 12.5; the
  // display format is applied later, by OK.
  editprecioC.SetText(util::FormatFloat("0.##########", a.FieldByName("art_precio").AsFloat()));
  const double ultimo = a.FieldByName("art_ultimo_costo").AsFloat();
  db::Query q(&m().dbConnection);
  q.SQL.SetText("select " + m().gsFieldCosto + R"sql( costo from articulos_almacen
     where cia_codigo = :cia_codigo and alm_codigo = :alm_codigo and art_codigo = :art_codigo)sql");
  q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  q.ParamByName("alm_codigo").SetAsString(Trim(editalm_codigo.Text()));
  q.ParamByName("art_codigo").SetAsString(art);
  q.Open();
  // An article without a row in this warehouse falls back on its last cost from the master.
  editcostoC.SetText(
      util::FormatFloat("0.##########", q.IsEmpty() ? ultimo : q.FieldByName("costo").AsFloat()));
  compArticulo_ = art;
}

// A typed price is never replaced; a new component takes the source's rates.
void Tfdivisiondeproductos::editcostoCExit() {
  const double costo = editcostoC.Number();
  if (costo <= 0 || editprecioC.Number() > 0) return;
  // A blank code marks a new component, which is priced with the source's rates because its
  // article will be copied from the source. With source tax 18 and markup 25, a cost of 200
  // suggests 200 * 1.18 * 1.25 = 295.
  const bool own = !IsBlank(editart_codigoC.Text());
  editprecioC.SetText(util::FormatFloat(m().gsFormat, SuggestedPrice(costo, own ? compItbis_ : origenItbis_,
                                                                     own ? compMarkup_ : origenMarkup_)));
}

// Counts rows by description, the field OK insists on, so the blank row kept at the end is left
// out: three components and that row give 3, not 4.
int Tfdivisiondeproductos::FilledComponents() const {
  int n = 0;
  for (int r = 0; r < sgcomponentes.RowCount(); ++r)
    if (!IsBlank(sgcomponentes.Cell(kDescripcion, r))) ++n;
  return n;
}

void Tfdivisiondeproductos::btnokCClick() {
  // A code whose exit never ran is looked up first; OK then waits for the user.
  if (!IsBlank(editart_codigoC.Text()) && Trim(editart_codigoC.Text()) != compArticulo_) {
    editart_codigoCExit();
    return;
  }
  // Each box refuses, with the focus on it, a text that is not a number.
  const double costo = editcostoC.Number(), precio = editprecioC.Number();
  // Both boxes are rewritten in the display format because their texts, not the numbers, are
  // copied into the grid cells below.
  editcostoC.SetText(util::FormatFloat(m().gsFormat, costo));
  editprecioC.SetText(util::FormatFloat(m().gsFormat, precio));
  if (IsBlank(editart_descripcionC.Text()))
    ui::Refuse(editart_descripcionC, m().mensajesistema("digite una descripcion"));
  if (costo <= 0) ui::Refuse(editcostoC, m().mensajesistema("digite un costo"));
  if (editcantidadC.Number() <= 0) ui::Refuse(editcantidadC, m().mensajesistema("digite una cantidad"));
  // Even a row taken back is refused on a full list: delete a row first.
  if (editcomponentes.Number() <= sgcomponentes.RowCount() - 1)
    ui::Refuse(m().mensajesistema("cantidad de componentes no valida"));
  // The selected row is the blank last one for a new component, or the double-clicked one for a
  // row being changed; the same code thus adds and replaces.
  const int row = sgcomponentes.Row();
  sgcomponentes.SetCell(kCodigo, row, Trim(editart_codigoC.Text()));
  sgcomponentes.SetCell(kDescripcion, row, editart_descripcionC.Text());
  sgcomponentes.SetCell(kCantidad, row, editcantidadC.Text());
  sgcomponentes.SetCell(kCosto, row, editcostoC.Text());
  sgcomponentes.SetCell(kPrecio, row, editprecioC.Text());
  // Keeps one blank row at the end. Filling row 0 of a one-row grid makes two rows and selects row
  // 1; changing an earlier row adds none. With 3 components announced, the third OK leaves 4 rows,
  // and a fourth is refused above because 3 <= 4 - 1.
  const int last = sgcomponentes.RowCount() - 1;
  if (!IsBlank(sgcomponentes.Cell(kDescripcion, last))) sgcomponentes.SetRowCount(last + 2);
  sgcomponentes.SetRow(sgcomponentes.RowCount() - 1);
  for (ui::Edit* e : std::initializer_list<ui::Edit*>{&editart_codigoC, &editart_descripcionC, &editcantidadC, &editcostoC, &editprecioC})
    e->Clear();
  compMarkup_ = compItbis_ = 0;
  compArticulo_.clear();
  sgcomponentes.SetEnabled(true);
}

void Tfdivisiondeproductos::sgcomponentesDblClick() {
  const int row = sgcomponentes.Row();
  editart_codigoC.SetText(sgcomponentes.Cell(kCodigo, row));
  editart_descripcionC.SetText(sgcomponentes.Cell(kDescripcion, row));
  editcantidadC.SetText(sgcomponentes.Cell(kCantidad, row));
  editcostoC.SetText(sgcomponentes.Cell(kCosto, row));
  editprecioC.SetText(sgcomponentes.Cell(kPrecio, row));
  // The cell's code is recorded as already looked up, so OK can take the row back without another
  // lookup.
  compArticulo_ = Trim(sgcomponentes.Cell(kCodigo, row));
  // Disabling the grid keeps the selection on this row while it is edited, since OK writes to the
  // selected row. OK, delete and a form reset enable it again.
  sgcomponentes.SetEnabled(false);
  editart_codigoC.SetFocus();
}

void Tfdivisiondeproductos::UniButton7Click() {
  m().DeleteRow(sgcomponentes, sgcomponentes.Row(), sgcomponentes.Col(), false);
  // The deleted row may have been one taken back for editing, which had disabled the grid.
  sgcomponentes.SetEnabled(true);
}

// Each new article is committed on its own and stays whether or not the
// division is saved: a copy of the source row in every inventory type it
// exists in, with the component's description, price and cost and its new
// code as barcode. A failed row keeps its empty code; the others go on.
bool Tfdivisiondeproductos::CreateComponents() {
  const std::string origen = Trim(editart_origen.Text());
  // Set for each row that needs a code, even if making it then fails or is left to the user. The
  // caller therefore stops on true and moves no lines while codes were still lacking.
  bool found = false;
  for (int r = 0; r < sgcomponentes.RowCount(); ++r) {
    // Rows that already have a code are skipped, which is what lets the press after a successful
    // creation go on to the lines. Rows without a positive quantity are skipped too.
    if (!IsBlank(sgcomponentes.Cell(kCodigo, r)) || m().ConvertString(sgcomponentes.Cell(kCantidad, r)) <= 0)
      continue;
    found = true;
    const std::string descripcion = sgcomponentes.Cell(kDescripcion, r);
    // Under hand-typed numbering no code can be made: the user creates the article.
    if (tipoSecuencia_ == "M") {
      ui::ShowMessage("El componente \"" + Trim(descripcion) +
                      "\" no tiene código: con la numeración manual de artículos, créelo en el maestro "
                      "de artículos y escriba su código.");
      continue;
    }
    // The try sits inside the loop, so an error in one row is shown and the next row still gets
    // its turn.
    try {
      db::Transaction tx(m().dbConnection);
      db::Query src(&m().dbConnection);
      // The source can exist in several inventory types; the line and subline used for numbering
      // come from the first one in type order.
      src.SQL.SetText(R"sql(
        select lin_codigo, sbl_codigo from articulos
         where cia_codigo = :cia_codigo and art_codigo = :art_codigo
         order by tpi_codigo)sql");
      src.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
      src.ParamByName("art_codigo").SetAsString(origen);
      src.Open();
      if (src.IsEmpty()) throw std::runtime_error(m().mensajesistema("codigo no encontrado") + ": " + origen);
      // The lambda answers whether a candidate code is already used. It looks at the whole company
      // and not at one inventory type, because the copy below may put the code into several types.
      const auto [codigo, n] = masterdata::NextArticleCode(
          m(), tipoSecuencia_, Trim(src.FieldByName("lin_codigo").AsString()),
          Trim(src.FieldByName("sbl_codigo").AsString()), [&](const std::string& c) {
            db::Query q(&m().dbConnection);
            q.SQL.SetText(
                "select count(*) from articulos where cia_codigo = :cia_codigo and art_codigo = :c");
            q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
            q.ParamByName("c").SetAsString(c);
            q.Open();
            return q.Fields(0).AsInteger() > 0;
          });
      (void)n;
      db::Query ins(&m().dbConnection);
      // The column list and the select list pair by position, so a column added to one needs its
      // partner at the same place in the other. Having no filter on tpi_codigo is what copies each
      // type: a source in two types yields two rows under one new code.
      ins.SQL.SetText(R"sql(
        insert into articulos (
          cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, unm_codigo,
          lin_codigo, sbl_codigo, mar_codigo, mod_codigo, art_precio, art_controla_existencia,
          art_modificar_precio, art_ind_impuesto, art_facturar_debajo_costo, cat_codigo,
          art_ind_ensamblado, art_codigo_barra, art_ind_precio_unm, art_ind_facturable,
          art_markup, art_markup_credito, art_margen_minimo_venta, art_markup_vendedor,
          art_porciento_itbis, art_control_serie_despacho, art_despacho_conduce,
          art_markup_costo, art_aplica_descuento, art_descuento_maximo, art_estado, art_ultimo_costo)
        select cia_codigo, tpi_codigo, :codigo, :descripcion, art_referencia, unm_codigo,
               lin_codigo, sbl_codigo, mar_codigo, mod_codigo, :precio, art_controla_existencia,
               art_modificar_precio, art_ind_impuesto, art_facturar_debajo_costo, cat_codigo,
               art_ind_ensamblado, :barra, art_ind_precio_unm, art_ind_facturable,
               art_markup, art_markup_credito, art_margen_minimo_venta, art_markup_vendedor,
               art_porciento_itbis, art_control_serie_despacho, art_despacho_conduce,
               art_markup_costo, art_aplica_descuento, art_descuento_maximo, art_estado, :costo
          from articulos
         where cia_codigo = :cia_codigo and art_codigo = :origen)sql");
      ins.ParamByName("codigo").SetAsString(codigo);
      ins.ParamByName("descripcion").SetAsString(descripcion);
      ins.ParamByName("precio").SetAsFloat(m().ConvertString(sgcomponentes.Cell(kPrecio, r)));
      ins.ParamByName("barra").SetAsString(codigo);
      ins.ParamByName("costo").SetAsFloat(m().ConvertString(sgcomponentes.Cell(kCosto, r)));
      ins.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
      ins.ParamByName("origen").SetAsString(origen);
      ins.ExecSQL();
      // Recorded before the commit, so an error here reaches the catch with the new article not
      // yet committed.
      m().proceso_ejecutado("autocreado", "art", codigo, "componente para el producto: " + origen);
      tx.Commit();
      // The code reaches the grid only after the commit, so a row that failed stays without one
      // and is tried again on the next press.
      sgcomponentes.SetCell(kCodigo, r, codigo);
    } catch (const std::exception& e) {
      ui::ShowMessage(m().mensajesistema("proceso cancelado: ") + ui::FailureText(e));
    }
  }
  return found;
}

// First press with code-less components creates their articles and stops;
// the next moves the listed components into the lines through the item row,
// each keeping its typed cost. Lines already there stay, so a further press
// adds them again.
void Tfdivisiondeproductos::btnaceptarCClick() {
  if (CreateComponents()) return;
  for (int r = 0; r < sgcomponentes.RowCount(); ++r) {
    const std::string codigo = Trim(sgcomponentes.Cell(kCodigo, r));
    if (codigo.empty()) continue;
    // Each component goes through the item row in the order a user would type it. The code's exit
    // runs before the quantity and cost are set, so whatever it fills in is replaced by the
    // component's own values. A quantity of 4 at a cost of 12.5 gives a total of 50, and
    // btnokClick then enters the line.
    editart_codigo.SetText(codigo);
    editart_codigoExit();
    editdti_cantidad.SetText(sgcomponentes.Cell(kCantidad, r));
    editdti_costo.SetText(sgcomponentes.Cell(kCosto, r));
    editdti_total.SetText(
        util::FormatFloat(m().gsFormat, m().ConvertString(sgcomponentes.Cell(kCantidad, r)) *
                                            m().ConvertString(sgcomponentes.Cell(kCosto, r))));
    editdti_cantidadExit();
    btnokClick();
  }
  pnlcomponentes.Hide();
}

// The item's stock check follows this form's own type: the source must have a
// unit only under an exit type.
void Tfdivisiondeproductos::CheckLine(const DocumentLine&) {
  // The line passed in plays no part: what leaves stock is the source, so only its single unit is
  // tested.
  if (TypeSide() != "S" || SourceInStock()) return;
  ui::Refuse(editdti_cantidad, m().mensajesistema("cantidad mayor que existencia"));
}

// The total is the lines' own, never the source cost shown before the first line.
void Tfdivisiondeproductos::CheckSave(const DocumentDraft& d) {
  // Header rules are checked first, then the lines, then the source's stock. A document without
  // lines, or whose lines add up to zero cost, is refused. The stock test applies here whatever
  // side the type has, unlike in CheckLine.
  CheckHeader(d);
  auto refuse = [&](const char* text) { ui::Refuse(m().mensajesistema(text)); };
  if (d.lines.empty() || d.CostoNeto() <= 0) refuse("total no valido");
  if (!SourceInStock()) refuse("producto sin existencia");
}

std::string Tfdivisiondeproductos::PrintQuery() const {
  // The articles table can hold one row per inventory type for the same code. Grouping with max
  // leaves one description for each code; joined directly, a source in two types would print every
  // line twice. The left join keeps documents whose source no longer has an article row.
  return PrintLines("h.art_codigo_origen, ao.art_descripcion art_descripcion_origen",
                    R"sql(left join (select cia_codigo, art_codigo, max(art_descripcion) art_descripcion
                        from articulos group by cia_codigo, art_codigo) ao
                  on ao.cia_codigo = h.cia_codigo and ao.art_codigo = h.art_codigo_origen)sql",
                    "v.tri_tipo = 'DIVISION'");
}

// The company name always; the source product under the date.
void Tfdivisiondeproductos::LayoutReport(report::Report& r, const PrintPlan& plan) {
  // Value names must match columns of the print query: art_descripcion_origen is the alias
  // PrintQuery gives to the source's description.
  LayoutDocumentReport(
      r, plan,
      {WarehouseRow({.caption = "Fecha:", .value = "tri_fecha", .mask = "dd/mm/yyyy"}, "Almacen:", "alm_codigo",
                    "alm_descripcion"),
       {{.caption = "Producto:", .captionWidth = 22, .value = "art_descripcion_origen"}},
       {{.value = "tri_concepto"}}});

  auto& s = r.summary;
  DispatchedBy(s, 72);
  Signature(s, 143, "Revisado por");
}

}  // namespace balemo::inventory
