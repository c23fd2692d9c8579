/*
 * Gathers the criteria of a mass change on one screen and hands them over as a ChangeCriteria. The
 * constructor sets up the controls and their events, PlaceCriteria lays them out with room for
 * extra rows from the caller, and UniFormCreate opens the lists. The user then picks warehouses
 * into a grid and, if wanted, an article, and Criteria reads the controls back into typed values.
 * ShowFailure tells the user why a run stopped.
 */
#include "inventory/posting/masschangeform.h"

#include "core/articlecriteria.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/ui/failure.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

namespace {

using util::IsBlank;
using util::Trim;

// Falls back to two decimals when the session has no mask of its own, so 1234.5 is then shown with
// its cents.
std::string NumberMask() { return m().gsFormat.empty() ? "#,0.00" : m().gsFormat; }

}  // namespace

TMassChangeForm::TMassChangeForm(std::string name, std::string caption) : Form(std::move(name)) {
  SetCaption(caption);
  SetClientSize(1060, 560);
  core::TUniMainModule& mm = m();
  struct List {
    ui::DBLookupComboBox* combo;
    db::Query* query;
    const char *key, *list;
  };
  // The combos read queries that belong to the session's main module, not to this form; they are
  // only attached here and opened later by UniFormCreate and dbllineaChange.
  for (const List& l : {List{&dbllinea, &mm.qrylineas, "LIN_CODIGO", "LIN_DESCRIPCION"},
                        List{&dblsublinea, &mm.qrysublineas, "SBL_CODIGO", "SBL_DESCRIPCION"},
                        List{&dblmarca, &mm.qrymarcas, "MAR_CODIGO", "MAR_DESCRIPCION"}}) {
    l.combo->SetList(l.query, l.key, l.list);
  }
  UniButton1.SetIcon("delete");
  cbtipo.SetItems({"Aumentar", "Disminuir"});
  cbtipo.SetItemIndex(0);
  for (ui::Edit* e : {&editporciento, &editmonto}) {
    e->SetNumeric(true);
    e->SetText("0.00");
  }
  editporciento.SetNumberRule(util::kPercentColumn);
  editmonto.SetNumberRule(util::kCostColumn);
  // Two columns, code and description; the last row is always the empty slot.
  sgAlmacen.SetColCount(2);
  sgAlmacen.SetRowCount(1);
  sgAlmacen.SetColWidth(0, 70);
  sgAlmacen.SetColWidth(1, 230);
  sgAlmacen.SetColumnTitles({"Código", "Descripción"});

  framearticulo.SetList(
      {"Productos", "articulos", "art_codigo", "art_descripcion", "art_estado", "art_referencia"});
  framearticulo.SetBounds(520, 10, 520, 420);
  framearticulo.SetCssClass("over");  // the article search covers the warehouse list while it is open
  framealmacen.SetList({"Almacén(s)", "almacenes", "alm_codigo", "alm_descripcion", "alm_estado"});
  framealmacen.unibutton1.Hide();
  framealmacen.SetAlign(ui::Align::Right);
  framealmacen.SetBounds(530, 0, 520, 420);

  OnCreate = ui::Bind(this, &TMassChangeForm::UniFormCreate);
  OnClose = [this](ui::Control&, ui::CloseAction&) { UniFormClose(); };
  dbllinea.OnChange = ui::Bind(this, &TMassChangeForm::dbllineaChange);
  articulo.codigo.OnExit = ui::Bind(this, &TMassChangeForm::editart_codigoExit);
  articulo.boton.OnClick = ui::Bind(this, &TMassChangeForm::UniButton2Click);
  articulo.boton.SetCssClass("opens-panel");
  framearticulo.unibutton2.OnClick = ui::Bind(this, &TMassChangeForm::framearticulounibutton2Click);
  framearticulo.unibutton1.OnClick = ui::Bind(this, &TMassChangeForm::framearticulounibutton1Click);
  framearticulo.UniDBGrid1.OnDblClick = ui::Bind(this, &TMassChangeForm::framearticuloUniDBGrid1DblClick);
  // The button and a double click on the grid share one handler, so either adds the current
  // warehouse to the list.
  framealmacen.unibutton2.OnClick = ui::Bind(this, &TMassChangeForm::framealmacenunibutton2Click);
  framealmacen.UniDBGrid1.OnDblClick = ui::Bind(this, &TMassChangeForm::framealmacenunibutton2Click);
  UniButton1.OnClick = ui::Bind(this, &TMassChangeForm::UniButton1Click);
  editporciento.OnExit = ui::Bind(this, &TMassChangeForm::editporcientoExit);
  editmonto.OnExit = ui::Bind(this, &TMassChangeForm::editmontoExit);
}

// Rows are stacked from the top down, and the two callbacks add theirs through the same layout,
// after the article and after the amounts; an empty callback is skipped. The panel and the button
// are placed last because their position depends on where the rows ended: with rows ending at 400,
// the panel is 410 high and the button starts at 420.
void TMassChangeForm::PlaceCriteria(const std::function<void(ui::Layout&)>& afterProducto,
                                    const std::function<void(ui::Layout&)>& afterValores) {
  ui::Layout rows({.top = 10, .labelWidth = 100, .controlWidth = 300});
  rows.Row(dbllinea).Row(dblsublinea).Row(dblmarca);
  articulo.PlaceRow(rows, 100, 200);
  if (afterProducto) afterProducto(rows);
  rows.Row(sgAlmacen, 300).Beside(UniButton1, 30);
  sgAlmacen.SetHeight(120);
  // The grid is taller than an ordinary row, so this gap keeps the purchase fields from landing on
  // top of it.
  rows.Gap(92);
  rows.Row(edittdo_codigo, 100).Beside(editnumero.label, 80).Beside(editnumero, 100);
  rows.Row(cbtipo, 120).Beside(editporciento.label, 20).Beside(editporciento, 90);
  rows.Row(editmonto, 120);
  if (afterValores) afterValores(rows);
  pnl.SetBounds(0, 0, rows.Right() + 20, rows.Top() + 10);
  btnimprimir.SetBounds(10, rows.Top() + 20, 300, 34);
  btnimprimir.SetDefault(true);
}

void TMassChangeForm::UniFormCreate() {
  core::TUniMainModule& mm = m();
  mm.Openquery(mm.qrylineas);
  mm.Openquery(mm.qrymarcas);
  // The query is shared through the session and may still hold another line's sub-lines; it stays
  // closed until a line is chosen.
  mm.qrysublineas.Close();
  // The user's own active warehouses, on every search of the list.
  almacenesUsuario_ = {.column = "alm_codigo",
                       .listedIn = "usuarios_almacenes",
                       .listedColumn = "alm_codigo",
                       .listedWhere = {{"cia_codigo", mm.gs_cia_codigo}, {"usr_codigo", mm.gs_usuario}}};
  // Must be set before the list opens, or the first search would show warehouses outside the
  // user's own.
  framealmacen.aNarrowing = {almacenesUsuario_};
  framealmacen.OpenConsulta();
  framealmacen.Show();
}

void TMassChangeForm::UniFormClose() {
  framearticulo.qryConsulta.Close();
  framealmacen.qryConsulta.Close();
}

void TMassChangeForm::dbllineaChange() { core::OpenSublines(dbllinea); }

void TMassChangeForm::editart_codigoExit() { core::ShowArticleName(articulo.codigo, articulo.nombre); }

void TMassChangeForm::UniButton2Click() {
  framearticulo.OpenConsulta();
  framearticulo.Show();
}

void TMassChangeForm::framearticulounibutton2Click() {
  framearticulo.Choose(articulo.codigo, articulo.nombre);
}

void TMassChangeForm::framearticulounibutton1Click() { framearticulo.unibutton1Click(); }

void TMassChangeForm::framearticuloUniDBGrid1DblClick() { framearticulo.UniDBGrid1DblClick(); }

// Writes the chosen warehouse into the empty last row, then grows the grid by one to restore the
// empty slot. With one row, last is 0: row 0 is filled and the count becomes 2, leaving row 1
// free. A warehouse picked twice is listed twice. With no current record the handler aborts and
// the grid stays as it was.
void TMassChangeForm::framealmacenunibutton2Click() {
  db::Query& q = framealmacen.qryConsulta;
  if (!q.Active() || q.IsEmpty()) ui::Abort();
  const int last = sgAlmacen.RowCount() - 1;
  sgAlmacen.SetCell(0, last, q.FieldByName("codigo").AsString());
  sgAlmacen.SetCell(1, last, q.FieldByName("descripcion").AsString());
  sgAlmacen.SetRowCount(last + 2);
  // The pick list forgets its condition on a choice: the next search must keep it.
  framealmacen.aNarrowing = {almacenesUsuario_};
}

void TMassChangeForm::UniButton1Click() { m().DeleteRow(sgAlmacen, sgAlmacen.Row(), 0, false); }

// Reads the box as a number and writes it back through the mask. Criteria later takes the
// percentage text from the box, so what is quoted in the document is this formatted form: with the
// fallback mask, 5 becomes 5.00.
void TMassChangeForm::Reformat(ui::Edit& box) { box.SetText(util::FormatFloat(NumberMask(), box.Amount())); }

void TMassChangeForm::editporcientoExit() { Reformat(editporciento); }

void TMassChangeForm::editmontoExit() { Reformat(editmonto); }

// Reads the screen as it stands and changes nothing on it, so it can be called again for another
// run.
ChangeCriteria TMassChangeForm::Criteria() {
  ChangeCriteria c;
  c.porciento = editporciento.Amount();
  c.monto = editmonto.Amount();
  c.porcientoTexto = editporciento.Text();
  // Only the second entry, index 1, means a decrease; having nothing selected counts as an
  // increase.
  c.aumentar = cbtipo.ItemIndex() != 1;
  c.linea = dbllinea.KeyValue();
  c.sublinea = dblsublinea.KeyValue();
  c.marca = dblmarca.KeyValue();
  c.articulo = Trim(articulo.codigo.Text());
  // Choosing an article also fills its description, so both often arrive together; the selection
  // has to look at the code first and use the description only without one.
  c.descripcion = Trim(articulo.nombre.Text());
  // The purchase counts as a criterion only when both its type and its number are filled in;
  // otherwise triCompra stays empty, which differs from a purchase numbered 0.
  if (!IsBlank(edittdo_codigo.Text()) && !IsBlank(editnumero.Text())) {
    c.tdoCompra = Trim(edittdo_codigo.Text());
    c.triCompra = editnumero.DocumentNumber("numero de compra no valido: " + editnumero.Text());
  }
  // Skips the empty slot and any other blank row, and keeps the grid's order and its repeats, as
  // the run makes one document per entry. With nothing picked the list is empty.
  for (int r = 0; r < sgAlmacen.RowCount(); ++r)
    if (!IsBlank(sgAlmacen.Cell(0, r))) c.almacenes.push_back(Trim(sgAlmacen.Cell(0, r)));
  return c;
}

void TMassChangeForm::ShowFailure(const std::exception& e) {
  // The pointer form of the cast gives null for other exceptions instead of throwing. An empty
  // selection shows this message first and then the general cancellation below, which is shown for
  // every failure.
  if (dynamic_cast<const NoRecords*>(&e)) ui::ShowMessage(m().mensajesistema("no hay registros"));
  ui::ShowMessage(m().mensajesistema("proceso cancelado: ") + ui::FailureText(e));
}

}  // namespace balemo::inventory
