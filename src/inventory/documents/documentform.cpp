/*
 * Runs the entry form for inventory documents: a header, one item row, a grid of kept lines, and
 * the load, save and print actions. The document's lines live in lines_; the grid is only drawn
 * from it, and editRow_ tells whether the item row replaces a line or adds one. Figures typed in
 * the item row pass through Take and Put, which keep the exact value beside its formatted text.
 * Saving checks the lines, collects them with the header in Draft and sends version_ along. When
 * OwnStore returns a store, that store does the load, print check and save instead of the default
 * routines.
 */
#include "inventory/documents/documentform.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <vector>

#include "core/parametros.h"
#include "core/uunimainmodule.h"
#include "inventory/documents/printhead.h"
#include "platform/db/transaction.h"
#include "platform/report/fieldrows.h"
#include "platform/report/query_rows.h"
#include "platform/ui/failure.h"
#include "platform/ui/layout.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

using util::IsBlank;
using util::Trim;

namespace {

// The order is shared by the width table in the constructor and by ShowLine. kColumns is the
// count, and kUnidad stays last because the width loop stops before it: a column inserted earlier
// needs its own width in that table.
enum Column { kCodigo = 0, kDescripcion, kCantidad, kCosto, kTotal, kUnidad, kColumns };
constexpr int kClientWidth = 745, kClientHeight = 494, kItemTop = 160;

// Adjustments store no kind; transfers store "NORMAL", which readers also take for a missing one.
bool SameKind(const std::string& stored, const std::string& wanted) {
  // The match works one way only: stored "" passes where "NORMAL" is wanted, but stored "NORMAL"
  // does not pass where "" is wanted.
  return stored == wanted || (wanted == "NORMAL" && stored.empty());
}

}  // namespace

InvoiceBoxes::InvoiceBoxes(ui::Control* form, const char* caption, const char* numberCaption)
    : lblfactura(form, "lblfactura", caption),
      edittdo_factura(form, "edittdo_factura", "lbltdo_factura", "Tipo"),
      editfactura(form, "editfactura", "lblnumerofactura", numberCaption),
      UniButton5(form, "UniButton5") {
  edittdo_factura.SetCharCaseUpper(true);
  UniButton5.SetIcon("download");
  UniButton5.SetHint("Trae los productos de la factura");
  UniButton5.SetTabStop(false);
}

// The widths go, in order, to the caption, the type label, the type box, the number label and the
// number box; the button keeps a fixed 30. The layout is returned so that a caller can chain more
// onto the row.
ui::Layout& InvoiceBoxes::PlaceInvoiceRow(ui::Layout& row, const int (&widths)[5]) {
  return row.NewRow()
      .Beside(lblfactura, widths[0])
      .Beside(edittdo_factura.label, widths[1])
      .Beside(edittdo_factura, widths[2])
      .Beside(editfactura.label, widths[3])
      .Beside(editfactura, widths[4])
      .Beside(UniButton5, 30);
}

// Places the controls first and connects the events last. The size members are set at the top
// because LowerBody, ShowOver and RestoreSize work from them later.
TDocumentForm::TDocumentForm(std::string name, const std::string& caption)
    : Form(std::move(name)),
      qrytiposdocumentos(&m().dbConnection),
      qryconceptosdc(&m().dbConnection),
      qrybuscatransaccion(&m().dbConnection),
      rows_(qrybuscatransaccion) {
  itemTop_ = kItemTop;
  clientHeight_ = kClientHeight;
  clientWidth_ = kClientWidth;
  SetCaption(caption);
  SetClientSize(kClientWidth, kClientHeight);
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetEnterMovesFocus(true);

  ui::Layout left({.left = 8, .top = 8, .labelWidth = 70, .controlWidth = 270, .rowGap = 4});
  left.Row(dbltipo);
  NumberAndDateRows(left);
  WarehouseRow(left);
  ui::Layout right({.left = 380, .top = 8, .labelWidth = 90, .controlWidth = 255, .rowGap = 4});
  right.Row(edittri_referencia)
      .Row(dblconceptodc)
      .Row(edittri_concepto);
  memberRowTop_ = right.Top();
  editmon_codigo.Hide();
  editmon_tasa.Hide();
  editestado.SetEnabled(false);
  editalm_codigo.SetReadOnly(true);
  editAlmacen.SetReadOnly(true);
  // Search buttons are clicked; Tab and Enter go from field to field.
  for (ui::Button* b : {&UniButton4, &UniButton3, &btnarticulo}) {
    b->SetIcon("search");
    b->SetTabStop(false);
  }
  UniButton11.SetIcon("delete");

  // Item row under its caption boxes, then the grid with the same columns.
  const ItemColumn item[] = {{&lblcodigo, &editart_codigo, 8, 100},
                             {&lbldescripcion, &editart_descripcion, 140, 300},
                             {&lblcantidad, &editdti_cantidad, 442, 80},
                             {&lblcosto, &editdti_costo, 524, 80},
                             {&lbltotal, &editdti_total, 606, 80}};
  PlaceItemRow(item, kItemTop);
  btnarticulo.SetBounds(110, kItemTop + 26, 28, 28);
  btnok.SetBounds(688, kItemTop + 26, 50, 28);
  UniButton11.SetBounds(688, kItemTop + 60, 50, 28);
  for (ui::Edit* e : std::initializer_list<ui::Edit*>{&editdti_cantidad, &editdti_costo, &editdti_total, &edittotal}) e->SetNumeric(true);
  // A line moves a quantity of goods at a cost; a member that takes zero or
  // negative quantities (counts, requisitions) says so.
  editdti_cantidad.SetNumberRule(util::Positive(util::kLineQuantityColumn));
  editdti_costo.SetNumberRule(util::NotNegative(util::kLineQuantityColumn));
  editart_descripcion.SetReadOnly(true);
  editdti_total.SetReadOnly(true);
  edittotal.SetReadOnly(true);

  sgdetalle.SetBounds(8, kItemTop + 60, 678, 230);
  sgdetalle.SetColCount(kColumns);
  sgdetalle.SetRowCount(1);
  const int widths[] = {100, 300, 80, 80, 90};
  for (int c = 0; c < kUnidad; ++c) sgdetalle.SetColWidth(c, widths[c]);
  for (int c : {kCantidad, kCosto, kTotal}) sgdetalle.SetColAlignment(c, ui::TextAlign::Right);
  sgdetalle.SetColWidth(kUnidad, -1);

  constexpr int kBarTop = 456;
  btngrabar.SetBounds(8, kBarTop, 100, 32);
  btngrabar.SetIcon("save");
  UniButton8.SetBounds(114, kBarTop, 100, 32);
  UniButton8.SetIcon("print");
  UniButton9.SetBounds(220, kBarTop, 100, 32);
  UniButton9.SetIcon("add");
  edittotal.label.SetBounds(520, kBarTop + 6, 50, 24);
  edittotal.SetBounds(574, kBarTop, 164, 30);
  // Collects what LowerBody will move, so it must run after the item row, grid and button bar have
  // their bounds. The test is the top edge: the caption boxes at 160 are included, the header rows
  // above are not. Controls created later are not in the list and stay where they are put.
  for (ui::Control* c : Controls())
    if (c->Top() >= kItemTop) body_.push_back(c);

  frametrs.SetLeft(3);
  frametrs.SetTop(3);
  frametrs.Hide();
  framealmacen.SetBounds(216, 8, 504, 409);
  // Members place their own fields after these: the searches stay above them.
  for (ui::Control* f : std::initializer_list<ui::Control*>{&frametrs, &framealmacen, &framearticulo})
    f->SetCssClass("over");
  framearticulo.SetLeft(3);
  framearticulo.SetTop(3);
  dbltipo.SetList(&qrytiposdocumentos, "tdo_codigo", "tdo_descripcion_codigo");
  dblconceptodc.SetList(&qryconceptosdc, "cdc_codigo", "cdc_descripcion_codigo");

  OnCreate = [this](ui::Control&) { UniFormCreate(); };
  OnActivate = [this](ui::Control&) { UniFormActivate(); };
  // Pairs with the disablecialoc call in UniFormActivate; leaving it out would break that pairing
  // when the form closes. The form is hidden, not destroyed, so its fields keep their values for
  // the next time it is shown.
  OnClose = [this](ui::Control&, ui::CloseAction& action) {
    m().enablecialoc();
    Closing();
    action = ui::CloseAction::Hide;
  };
  dbltipo.OnChange = ui::Bind(this, &TDocumentForm::dbltipoChange);
  dblconceptodc.OnChange = ui::Bind(this, &TDocumentForm::dblconceptodcChange);
  edittri_codigo.OnExit = ui::Bind(this, &TDocumentForm::edittri_codigoExit);
  editart_codigo.OnExit = ui::Bind(this, &TDocumentForm::editart_codigoExit);
  editdti_cantidad.OnExit = ui::Bind(this, &TDocumentForm::editdti_cantidadExit);
  editdti_costo.OnExit = ui::Bind(this, &TDocumentForm::editdti_costoExit);
  btnok.OnClick = ui::Bind(this, &TDocumentForm::btnokClick);
  sgdetalle.OnDblClick = ui::Bind(this, &TDocumentForm::sgdetalleDblClick);
  sgdetalle.OnSelectCell = [this](ui::Control&) {
    // The description column is wider than its text often is: its tooltip shows it whole.
    const bool descripcion = sgdetalle.Col() == kDescripcion;
    sgdetalle.SetHint(descripcion ? sgdetalle.Cell(kDescripcion, sgdetalle.Row()) : "");
  };
  UniButton11.OnClick = ui::Bind(this, &TDocumentForm::UniButton11Click);
  UniButton9.OnClick = ui::Bind(this, &TDocumentForm::UniButton9Click);
  UniButton3.OnClick = ui::Bind(this, &TDocumentForm::UniButton3Click);
  UniButton3.SetCssClass("opens-panel");
  btnarticulo.OnClick = ui::Bind(this, &TDocumentForm::btnarticuloClick);
  btnarticulo.SetCssClass("opens-panel");
  framealmacen.unibutton2.OnClick = ui::Bind(this, &TDocumentForm::framealmacenunibutton2Click);
  framearticulo.UniButton2.OnClick = ui::Bind(this, &TDocumentForm::framearticuloUniButton2Click);
  UniButton4.OnClick = ui::Bind(this, &TDocumentForm::UniButton4Click);
  frametrs.UniButton2.OnClick = ui::Bind(this, &TDocumentForm::frametrsUniButton2Click);
  // ShowOver enlarged the window for this frame, so leaving the frame without accepting a document
  // has to shrink it back, just as the accept path does.
  frametrs.UniButton3.OnClick = [this](ui::Control&) {
    frametrs.UniButton3Click();
    RestoreSize();
  };
  btngrabar.OnClick = ui::Bind(this, &TDocumentForm::btngrabarClick);
  UniButton8.OnClick = ui::Bind(this, &TDocumentForm::UniButton8Click);
}

core::TUniMainModule& TDocumentForm::m() const { return core::UniMainModule(); }

// Keeps "nothing typed" apart from "not a number": blank text gives 0, while text that cannot be
// read gives no value. Thousands commas are dropped first, so "1,234" is read as 1234.
std::optional<int64_t> InvoiceNumber(const std::string& text) {
  if (IsBlank(text)) return 0;
  std::string s;
  for (char c : Trim(text))
    if (c != ',') s.push_back(c);
  return util::ParseDocumentNumber(s);
}

// The statement passed in must use the parameters cia_codigo, loc_codigo, tdo_codigo and numero.
// Zero is refused along with unreadable text, so a blank number box stops here even though
// InvoiceNumber accepts it. An empty result is left for the caller to deal with.
void TDocumentForm::OpenByInvoice(db::Query& q, const std::string& sql, const ui::Edit& tdo,
                                  ui::Edit& numero) {
  const std::optional<int64_t> n = InvoiceNumber(numero.Text());
  if (!n || *n <= 0) ui::Refuse(numero, m().mensajesistema("digite un numero de factura"));
  q.Close();
  q.SQL.SetText(sql);
  q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  q.ParamByName("loc_codigo").SetAsString(DocumentLocation());
  q.ParamByName("tdo_codigo").SetAsString(Trim(tdo.Text()));
  q.ParamByName("numero").SetAsInteger(*n);
  q.Open();
}

// Only invoices in state 'A' are read, so one in another state gets the same "not found" refusal
// as a number that does not exist.
void TDocumentForm::OpenInvoiceLines(db::Query& q, const ui::Edit& tdo, ui::Edit& numero) {
  OpenByInvoice(q, R"sql(
    select * from vwfacturas_detalle
     where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo
       and tdo_codigo = :tdo_codigo and fac_codigo = :numero
       and fac_estado = 'A'
     order by dfa_item)sql",
                tdo, numero);
  if (q.IsEmpty()) ui::Refuse(numero, m().mensajesistema("factura no encontrada"));
}

std::string TDocumentForm::DocumentLocation() const { return m().gs_loc_codigo; }

core::DocTypes TDocumentForm::PickerTypes() const { return docTypes_; }

// Handing over the same types again returns at once, which keeps the type the user has chosen;
// ReloadTypes would clear it.
void TDocumentForm::SetDocTypes(const core::DocTypes& types) {
  if (types == docTypes_) return;
  docTypes_ = types;
  if (TypesFollowDocTypes()) ReloadTypes();
}

// The column list becomes part of the statement text, while the key is bound as parameters. The
// document must already be loaded: its number is converted without a test and has to be a whole
// number.
void TDocumentForm::OpenOwnColumns(db::Query& q, const LoadedDocument& doc, const std::string& columns) {
  q.SQL.SetText("select " + columns + R"sql( from transacciones_inv
     where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo
       and tdo_codigo = :tdo_codigo and tri_codigo = :tri_codigo)sql");
  q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  q.ParamByName("loc_codigo").SetAsString(DocumentLocation());
  q.ParamByName("tdo_codigo").SetAsString(doc.draft.tdoCodigo);
  q.ParamByName("tri_codigo").SetAsInteger(*util::ParseInteger(doc.draft.numero));
  q.Open();
}

// An article is identified by company, the session's tpi_codigo and its code together. No match
// leaves the query open and empty, and the caller tests for that.
void TDocumentForm::OpenArticle(db::Query& q, const std::string& codigo, const std::string& columns) {
  q.SQL.SetText("select " + columns + R"sql( from articulos
     where cia_codigo = :cia_codigo and tpi_codigo = :tpi_codigo and art_codigo = :art_codigo)sql");
  q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  q.ParamByName("tpi_codigo").SetAsString(m().gs_tpi_codigo);
  q.ParamByName("art_codigo").SetAsString(codigo);
  q.Open();
}

void TDocumentForm::NumberAndDateRows(ui::Layout& rows) {
  rows.Row(edittri_codigo, 90)
      .Beside(UniButton4, 30)
      .Beside(editestado, 110)
      .Row(edittri_fecha, 130);
}

void TDocumentForm::WarehouseRow(ui::Layout& rows) {
  rows.Row(editalm_codigo, 60).Beside(UniButton3, 30).Beside(editAlmacen, 170);
}

std::string TDocumentForm::Fmt(double v) const { return util::FormatFloat(m().gsFormat, v); }

// ReloadTypes may already choose the only type and bar saving for it. ResetDocument can safely
// follow because ShowStatus takes typeBarsSave_ into account. The concept query also fetches
// cat_codigo, which is not shown in the list, because dblconceptodcChange puts it in the hint.
void TDocumentForm::UniFormCreate() {
  ReloadTypes();
  qryconceptosdc.Close();
  qryconceptosdc.SQL.SetText(R"sql(
    select cdc_codigo, cat_codigo, concat(cdc_descripcion, ' (', cdc_codigo, ')') cdc_descripcion_codigo
      from conceptos_debitos_creditos
     where cia_codigo = :cia_codigo
     order by cdc_descripcion)sql");
  qryconceptosdc.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  qryconceptosdc.Open();
  framearticulo.aCampoEstado = "A";
  framealmacen.SetList({"Almacenes", "almacenes", "alm_codigo", "alm_descripcion"});
  ResetDocument();
}

void TDocumentForm::UniFormActivate() {
  m().disablecialoc();
  Activated();
}

void TDocumentForm::PlaceItemColumn(const ItemColumn& c, int top) {
  c.caption->SetBounds(c.left, top, c.width, 24);
  c.caption->SetReadOnly(true);
  c.caption->SetCssClass("col-title");
  c.box->SetBounds(c.left, top + 26, c.width, 28);
}

// The box works from q itself, so q has to stay alive and open for as long as the box is used. The
// session's location is preselected.
void TDocumentForm::OpenUserLocations(db::Query& q, ui::DBLookupComboBox& box) {
  q.Close();
  q.SQL.SetText(R"sql(
    select loc_codigo, alm_default, concat(loc_codigo, ' | ', loc_descripcion) descripcion_codigo
      from viewlocalidad_usuario
     where usr_codigo = :usr_codigo and cia_codigo = :cia_codigo
     order by div_codigo, upper(loc_descripcion))sql");
  q.ParamByName("usr_codigo").SetAsString(m().gs_usuario);
  q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  q.Open();
  box.SetList(&q, "loc_codigo", "descripcion_codigo");
  box.SetKeyValue(m().gs_loc_codigo);
}

// PrepareTypes supplies the statement and its parameters, so those of the previous type set are
// cleared first. The form's type box and the search frame then share this one query.
void TDocumentForm::ReloadTypes() {
  qrytiposdocumentos.Close();
  qrytiposdocumentos.ClearParams();
  PrepareTypes(qrytiposdocumentos);
  qrytiposdocumentos.Open();
  dbltipo.SetListSource(&qrytiposdocumentos);
  dbltipo.SetKeyValue("");
  // The picker offers the form's own types.
  frametrs.dbltipodocmto.SetListSource(&qrytiposdocumentos);
  frametrs.dbltipodocmto.SetKeyValue("");
  // With no type chosen, the settings that dbltipoChange takes from a type go back to neutral
  // here, so nothing from the former type remains.
  arevisar = aAutorizarImprimir = aEd = false;
  editdti_costo.SetReadOnly(false);
  BarSaveForType(false);
  // With a single record the cursor already stands on it, which is what dbltipoChange needs to
  // read the type's flags. The handler is called directly so that those flags are applied as if
  // the user had chosen the type.
  if (PreselectsSingleType() && qrytiposdocumentos.RecordCount() == 1) {
    dbltipo.SetKeyValue(qrytiposdocumentos.FieldByName("tdo_codigo").AsString());
    dbltipoChange();
  }
}

void TDocumentForm::showheader() {
  const std::pair<ui::Edit*, const char*> captions[] = {{&lblcodigo, "Código"},
                                                        {&lbldescripcion, "Descripción del producto"},
                                                        {&lblcantidad, "Cantidad"},
                                                        {&lblcosto, "Costo"},
                                                        {&lbltotal, "Total"}};
  for (auto [box, text] : captions) box->SetText(m().mensajesistema(text));
}

void TDocumentForm::SetServerDate() { edittri_fecha.SetText(m().GetFechaActual()); }

std::string TDocumentForm::DefaultWarehouse() const { return m().gsAlmDefault; }

void TDocumentForm::SetDefaultWarehouse() {
  const std::string alm = DefaultWarehouse();
  editalm_codigo.SetText(alm);
  editAlmacen.SetText(IsBlank(alm) ? "" : m().buscarSTR("almacenes", "alm_codigo", alm, "alm_descripcion"));
}

// What a new document starts with: the server date, the session currency at
// rate 1, the default warehouse, no lines.
void TDocumentForm::ResetDocument() {
  showheader();
  ShowStatus("P");
  SetServerDate();
  editmon_codigo.SetText(m().gs_mon_codigo);
  editmon_tasa.SetText("1");
  SetDefaultWarehouse();
  lines_.clear();
  editRow_ = -1;
  version_ = 0;
  // Taking a line back into the item row disables the grid, so a new document has to enable it
  // again.
  sgdetalle.SetEnabled(true);
  FillGrid();
  ResetItemRow();
  gettotales();
}

void TDocumentForm::ShowRate(double tasa) { editmon_tasa.SetText(util::FormatFloat("#,0.00####", tasa)); }

// After trimming, "A" and "R" have their own captions, and any other value, blank included, shows
// as pending. Saving is enabled only for a pending document whose type is not barred.
void TDocumentForm::ShowStatus(const std::string& estado) {
  const std::string e = Trim(estado);
  editestado.SetText(e == "A" ? "Actualizada" : e == "R" ? "Anulada" : "Pendiente");
  btngrabar.SetEnabled(e != "A" && e != "R" && !typeBarsSave_);
}

// Remembers the bar so that a later ShowStatus does not lift it. The button is set here from the
// type alone, so loading a document must call ShowStatus afterwards to disable saving for states
// "A" and "R".
void TDocumentForm::BarSaveForType(bool barred) {
  typeBarsSave_ = barred;
  btngrabar.SetEnabled(!barred);
}

// A number belongs to its type, so choosing another type drops both the number and the version;
// the lines stay. The neutral settings are applied before the blank test, so clearing the type
// leaves no old flag behind. The flags are read from the query's current row, which must be the
// chosen type.
void TDocumentForm::dbltipoChange() {
  edittri_codigo.Clear();
  version_ = 0;
  SetServerDate();
  arevisar = aAutorizarImprimir = aEd = false;
  editdti_costo.SetReadOnly(false);
  BarSaveForType(false);
  const std::string tdo = dbltipo.KeyValue();
  if (IsBlank(tdo)) return;
  auto flag = [&](const char* column) { return Trim(qrytiposdocumentos.FieldByName(column).AsString()); };
  arevisar = flag("tdo_requiere_revision") == "S";
  aAutorizarImprimir = flag("tdo_autorizar_imprimir") == "S";
  aEd = flag("tdo_ediario_banco") == "E";
  editdti_costo.SetReadOnly(flag("tdo_afecta_costo") != "S");
  // The types physical counts generate are saved by the count, never typed here.
  const core::ParametrosInv p = core::LeerParametrosInv(m().dbConnection, m().gs_cia_codigo);
  // A company without parameters bars nothing. A parameter left blank cannot match either, because
  // a blank type has already returned above.
  BarSaveForType(p.found && (tdo == Trim(p.par_tdo_entrada_fisico) || tdo == Trim(p.par_tdo_salida_fisico)));
}

void TDocumentForm::dblconceptodcChange() {
  dblconceptodc.SetHint(
      IsBlank(dblconceptodc.KeyValue()) ? "" : qryconceptosdc.FieldByName("cat_codigo").AsString());
}

// The status goes back to pending first, which makes saving available again after a document in
// state "A" or "R" was on screen, unless the type bars it. A blank number restores only the
// server's date; lines already entered remain.
void TDocumentForm::edittri_codigoExit() {
  ShowStatus("P");
  if (IsBlank(edittri_codigo.Text())) {
    SetServerDate();
    return;
  }
  Load(edittri_codigo.Text());
}

// Fetches the whole document before changing the header or the lines, so a refusal leaves them as
// they were apart from the cleared number. A document of another kind is turned into "not found"
// here, whichever source it came from. ShowLoaded comes last, when the boxes, lines and totals are
// already in place.
void TDocumentForm::Load(const std::string& numero) {
  DocumentStore* store = OwnStore();
  LoadedDocument doc = store ? store->Load(dbltipo.KeyValue(), numero, DocumentLocation())
                             : LoadDocument(m(), dbltipo.KeyValue(), numero, DocumentLocation());
  if (doc.found && !SameKind(doc.triTipo, Rules().triTipo)) {
    doc.found = false;
    doc.message = m().mensajesistema("transaccion no encontrada");
  }
  if (!doc.found) {
    // Cleared before the refusal so that a later save does not carry a number whose document was
    // not loaded.
    edittri_codigo.Clear();
    ui::Refuse(edittri_codigo, doc.message);
  }
  const DocumentDraft& d = doc.draft;
  ShowStatus(doc.estado);
  edittri_codigo.SetText(d.numero);
  dblconceptodc.SetKeyValue(Trim(d.cdcCodigo));
  // Called by hand so that the hint holds the cat_codigo of the loaded concept.
  dblconceptodcChange();
  edittri_referencia.SetText(d.referencia);
  edittri_fecha.SetDate(d.fecha.Year(), d.fecha.Month(), d.fecha.Day());
  edittri_concepto.SetText(d.concepto);
  editalm_codigo.SetText(d.almCodigo);
  editAlmacen.SetText(doc.almDescripcion);
  editmon_codigo.SetText(d.monCodigo);
  ShowRate(d.monTasa);
  version_ = d.version;
  lines_ = d.lines;
  editRow_ = -1;
  sgdetalle.SetEnabled(true);
  FillGrid();
  ResetItemRow();
  gettotales();
  ShowLoaded(doc);
}

// Returns the exact value behind a box. Text that still equals kept.shown has not been edited, so
// the stored value is used: with a two-decimal format, a cost of 12.3456 shown as 12.35 stays
// 12.3456. Changed text is read again, with blank as 0, and put back formatted.
double TDocumentForm::Take(ui::Edit& box, Kept& kept, bool check) {
  // What is typed is refused as soon as it is read; a box left blank (or a
  // value kept without typing) only when the line is checked.
  if (box.Text() != kept.shown) Put(box, kept, IsBlank(box.Text()) ? 0 : box.Number());
  if (check) box.CheckNumber(kept.value);
  return kept.value;
}

void TDocumentForm::CheckLineTotal(ui::Edit& box, double total) {
  if (auto why = util::kCostColumn.Refusal(total)) ui::Refuse(box, "Total de la línea: " + *why);
}

// Lines that were loaded or brought in whole never went through the item row, so their figures are
// tested again at save time. The rules come from the item boxes, so a form that changes a box's
// rule changes this check too. The message names the line, for example "Línea 3 (A10): ".
void TDocumentForm::CheckLineFigures(size_t item, const std::string& art, double cantidad, double costo,
                                     double total) {
  const std::string linea = "Línea " + std::to_string(item) + " (" + Trim(art) + "): ";
  for (auto [box, v] : {std::pair<ui::Edit*, double>{&editdti_cantidad, cantidad}, {&editdti_costo, costo}})
    if (auto why = box->Rule().Refusal(v)) ui::Refuse(*box, linea + *why);
  if (auto why = util::kCostColumn.Refusal(total)) ui::Refuse(linea + "Total de la línea: " + *why);
}

// Keeps the value and the text shown in step. If other code sets the box text directly, the next
// Take treats it as typing and replaces the exact value with the formatted one.
void TDocumentForm::Put(ui::Edit& box, Kept& kept, double value) {
  kept.value = value;
  kept.shown = Fmt(value);
  box.SetText(kept.shown);
}

void TDocumentForm::ResetItemRow() {
  itemCodigo_.clear();
  editart_codigo.Clear();
  editart_descripcion.Clear();
  Put(editdti_cantidad, cantidad_, 0);
  Put(editdti_costo, costo_, 0);
  editdti_total.SetText(Fmt(0));
  ItemRowReset();
}

// Stops when the same article is still in the row or the code was emptied; LookUpArticle has then
// left the total right. Otherwise the unrounded cost in costo_ is used, not the text in the box.
void TDocumentForm::editart_codigoExit() {
  if (!LookUpArticle() || itemCodigo_.empty()) return;
  // Another article brings its own cost: the total shows it for the quantity typed.
  DocumentLine line;
  line.cantidad = Take(editdti_cantidad, cantidad_, false);
  line.costo = costo_.value;
  editdti_total.SetText(Fmt(line.CostoNeto()));
}

// Returns false when the code is the one already in the row, and true when the row was filled or
// emptied. itemCodigo_ names the article whose description and cost are showing; it is cleared
// before the search and set only at the end, so a refused code is looked up again next time. A
// warehouse is required first because the cost is asked for by warehouse.
bool TDocumentForm::LookUpArticle() {
  if (IsBlank(editalm_codigo.Text())) ui::Refuse(editalm_codigo, m().mensajesistema("digite un almacen"));
  const std::string codigo = Trim(editart_codigo.Text());
  // Leaving the code of the line already in the row (a line taken back from
  // the grid) keeps its description and its cost as typed.
  if (!codigo.empty() && codigo == itemCodigo_ && !IsBlank(editart_descripcion.Text())) return false;
  itemCodigo_.clear();
  if (codigo.empty()) {
    editart_descripcion.Clear();
    Put(editdti_cantidad, cantidad_, 0);
    Put(editdti_costo, costo_, 0);
    editdti_total.SetText(Fmt(0));
    return true;
  }
  db::Query a(&m().dbConnection);
  OpenArticle(a, codigo, "art_descripcion, art_referencia");
  // An article without a description counts as not found, because btnokClick takes a blank
  // description to mean that the row holds no article.
  if (a.IsEmpty() || IsBlank(a.FieldByName("art_descripcion").AsString())) {
    editart_codigo.Clear();
    editart_descripcion.Clear();
    ui::Refuse(editart_codigo, m().mensajesistema("codigo no encontrado"));
  }
  editart_descripcion.SetText(a.FieldByName("art_descripcion").AsString() + " " +
                              a.FieldByName("art_referencia").AsString());
  Put(editdti_costo, costo_, ArticleCost(Trim(editalm_codigo.Text()), codigo));
  itemCodigo_ = codigo;
  return true;
}

// Runs the code box's exit handler if the code differs from itemCodigo_, for instance "A11" typed
// over "A10". It goes through OnExit, not LookUpArticle, so that a handler put in its place is
// honoured. After a successful lookup the two codes agree, so calling this again does nothing.
bool TDocumentForm::LookUpChangedCode() {
  if (Trim(editart_codigo.Text()) == itemCodigo_ || editart_codigo.ReadOnly() || !editart_codigo.OnExit)
    return false;
  editart_codigo.OnExit(editart_codigo);
  return true;
}

// Blank text and the formatted zero give 0 without reading the number from the box, so passing
// through an untouched box does not trigger a refusal.
double TDocumentForm::ExitNumber(const ui::Edit& box) const {
  if (IsBlank(box.Text()) || box.Text() == Fmt(0)) return 0;
  return box.Number();
}

TDocumentForm::ShownArticle TDocumentForm::ShownOf(const DocumentLine& line) const {
  // Typed lines carry no unit; loaded and imported ones carry their source's.
  ShownArticle shown;
  shown.codigo = line.artCodigo;
  shown.descripcion = line.descripcion;
  return shown;
}

// Compares what a line shows with the article's record before saving. Item counts from 1, so item
// 1 selects grid row 0. The tax percentage and price are compared only when the caller supplies
// them, and the unit only when it is not blank; ShownOf fills just the code and description.
void TDocumentForm::CheckShownArticle(size_t item, const ShownArticle& shown) {
  const std::string codigo = Trim(shown.codigo);
  const std::string linea = "Línea " + std::to_string(item) + " (" + codigo + "): ";
  // Selects the offending row before refusing. The code after each call relies on refuse not
  // returning: once the empty-result test has passed, the fields are read without another check.
  auto refuse = [&](const std::string& why) {
    if (item > 0 && static_cast<int>(item) <= sgdetalle.RowCount())
      sgdetalle.SetRow(static_cast<int>(item) - 1);
    ui::Refuse(linea + why);
  };
  if (codigo.empty()) refuse(m().mensajesistema("producto no valido"));
  // The unit shown may be the article's own or one of its other units.
  db::Query a(&m().dbConnection);
  a.SQL.SetText(R"sql(
    select art_descripcion, art_referencia, unm_codigo, art_porciento_itbis, art_precio,
           (select count(*) from unidades_medidas_articulos u
             where u.cia_codigo = a.cia_codigo and u.tpi_codigo = a.tpi_codigo
               and u.art_codigo = a.art_codigo
               and u.unm_codigo = :unm_codigo) otras_unidades
      from articulos a
     where a.cia_codigo = :cia_codigo and a.tpi_codigo = :tpi_codigo and a.art_codigo = :art_codigo)sql");
  a.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  a.ParamByName("tpi_codigo").SetAsString(m().gs_tpi_codigo);
  a.ParamByName("art_codigo").SetAsString(codigo);
  a.ParamByName("unm_codigo").SetAsString(Trim(shown.unidad));
  a.Open();
  if (a.IsEmpty()) refuse(m().mensajesistema("codigo no encontrado"));
  std::vector<std::string> ajenos;
  // Lines show the description with the reference; some sources bring it alone.
  const std::string descripcion = a.FieldByName("art_descripcion").AsString();
  const std::string conReferencia = Trim(descripcion + " " + a.FieldByName("art_referencia").AsString());
  // For an article "Tornillo" with reference "T-8", both "Tornillo T-8" and plain "Tornillo" are
  // accepted.
  if (Trim(shown.descripcion) != conReferencia && Trim(shown.descripcion) != Trim(descripcion))
    ajenos.push_back("descripción");
  if (!Trim(shown.unidad).empty() &&
      util::Upper(Trim(shown.unidad)) != util::Upper(Trim(a.FieldByName("unm_codigo").AsString())) &&
      a.FieldByName("otras_unidades").AsInteger() == 0)
    ajenos.push_back("unidad");
  // The stored value is rounded to cents before comparing, and half a cent of slack absorbs
  // floating-point noise: stored 18.004 matches 18.00 shown, while 18.01 shown does not.
  auto differs = [](double shownValue, double stored) {
    return std::fabs(shownValue - RoundCents(stored)) >= 0.005;
  };
  if (shown.porciento && differs(*shown.porciento, a.FieldByName("art_porciento_itbis").AsFloat()))
    ajenos.push_back("ITBIS");
  if (shown.precio && differs(*shown.precio, a.FieldByName("art_precio").AsFloat()))
    ajenos.push_back("precio actual");
  // The differences are gathered first so that one message can name them together, for example
  // "descripción, precio actual".
  if (ajenos.empty()) return;
  std::string lista;
  for (const std::string& j : ajenos) lista += (lista.empty() ? "" : ", ") + j;
  refuse("los datos del artículo (" + lista +
         ") no corresponden a su código; elimine la línea y digite el código de nuevo");
}

// A code that was changed but not yet looked up is resolved first, so that CheckQuantity sees the
// right article. The final call only refreshes the row's total; the line is not kept yet.
void TDocumentForm::editdti_cantidadExit() {
  LookUpChangedCode();
  const std::string alm = Trim(editalm_codigo.Text()), art = Trim(editart_codigo.Text());
  if (alm.empty()) ui::Refuse(m().mensajesistema("almacen no valido"));
  if (art.empty()) ui::Refuse(m().mensajesistema("producto no valido"));
  const double cantidad = Take(editdti_cantidad, cantidad_, false);
  CheckQuantity(alm, art, cantidad);
  gettotaldetalle(false);
}

void TDocumentForm::editdti_costoExit() {
  LookUpChangedCode();
  btnok.SetFocus();
  gettotaldetalle(false);
}

// With aShow false it only refreshes the row's total. With true it also checks the line and keeps
// it. The line is built and checked completely before lines_ is touched, so a refusal or a "no"
// leaves both the kept lines and the typed row as they were.
void TDocumentForm::gettotaldetalle(bool aShow) {
  LookUpChangedCode();
  DocumentLine line;
  line.artCodigo = Trim(editart_codigo.Text());
  line.descripcion = editart_descripcion.Text();
  line.cantidad = Take(editdti_cantidad, cantidad_, aShow);
  line.costo = Take(editdti_costo, costo_, aShow);
  if (!line.artCodigo.empty()) CheckLineTotal(editdti_cantidad, line.CostoNeto());
  editdti_total.SetText(Fmt(line.CostoNeto()));
  if (!aShow) return;
  LineColumns(line);
  CheckLine(line);
  CheckLineTotal(line);
  // With editRow_ at 2, the third line is replaced in its place; at -1 the line goes to the end.
  // The range test keeps an index beyond the list from being written to.
  if (editRow_ >= 0 && editRow_ < static_cast<int>(lines_.size())) {
    line.unmCodigo = lines_[editRow_].unmCodigo;  // a line loaded with its unit keeps it
    lines_[editRow_] = line;
  } else {
    lines_.push_back(line);
  }
  editRow_ = -1;
  FillGrid();
  ResetItemRow();
  gettotales();
}

// Asks only when the line's net cost is zero or less. Any answer other than yes aborts, and since
// the caller has not yet stored the line, nothing is lost.
void TDocumentForm::CheckLineTotal(const DocumentLine& line) {
  if (line.CostoNeto() <= 0 && ui::MessageDlg(m().mensajesistema("total en cero, desea continuar?"),
                                              ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    ui::Abort();
}

void TDocumentForm::btnokClick() {
  // A line is the article its code names: a code not looked up yet is looked
  // up first, and the user sees the row it gives before OK keeps it.
  if (LookUpChangedCode()) return;
  if (IsBlank(editart_descripcion.Text()) || IsBlank(editart_codigo.Text()))
    ui::Refuse(m().mensajesistema("producto no valido"));
  gettotaldetalle(true);
  // Reached only when the line was kept. After a refusal the grid stays disabled if the row holds
  // a line taken back from it.
  sgdetalle.SetEnabled(true);
}

// The grid shows the kept lines and ends with the empty row the next line goes into.
void TDocumentForm::FillGrid() {
  sgdetalle.SetRowCount(static_cast<int>(lines_.size()) + 1);
  sgdetalle.ClearCells();
  for (size_t i = 0; i < lines_.size(); ++i) ShowLine(static_cast<int>(i), lines_[i]);
  sgdetalle.SetRow(static_cast<int>(lines_.size()));
}

void TDocumentForm::ShowLine(int r, const DocumentLine& l) {
  sgdetalle.SetCell(kCodigo, r, l.artCodigo);
  sgdetalle.SetCell(kDescripcion, r, l.descripcion);
  sgdetalle.SetCell(kCantidad, r, Fmt(l.cantidad));
  sgdetalle.SetCell(kCosto, r, Fmt(l.costo));
  sgdetalle.SetCell(kTotal, r, Fmt(l.CostoNeto()));
  sgdetalle.SetCell(kUnidad, r, l.unmCodigo);
}

// Copies a line into the item row without removing it from lines_; it is replaced only when OK
// keeps the edited version.
void TDocumentForm::sgdetalleDblClick() {
  const int row = sgdetalle.Row();
  // The empty last row has index lines_.size(), so a double click there does nothing.
  if (row < 0 || row >= static_cast<int>(lines_.size())) return;
  const DocumentLine& l = lines_[row];
  editart_codigo.SetText(l.artCodigo);
  // Records the code as already looked up, so leaving the code box does not replace the line's own
  // cost with the article's current one.
  itemCodigo_ = Trim(l.artCodigo);
  editart_descripcion.SetText(l.descripcion);
  Put(editdti_cantidad, cantidad_, l.cantidad);
  Put(editdti_costo, costo_, l.costo);
  editdti_total.SetText(Fmt(l.CostoNeto()));
  TakeBack(l);
  editRow_ = row;
  // Disabled so that no other line can be picked while this one is in the item row.
  sgdetalle.SetEnabled(false);
  editart_codigo.SetFocus();
}

// Only a row whose chosen cell holds something goes; the rest keep their order.
void TDocumentForm::UniButton11Click() {
  const int row = sgdetalle.Row();
  if (row >= 0 && row < static_cast<int>(lines_.size()) && !sgdetalle.Cell(sgdetalle.Col(), row).empty())
    lines_.erase(lines_.begin() + row);
  LinesChanged();
}

// Takes over a whole new set of lines in place of the present ones, then redraws.
void TDocumentForm::ReplaceLines(std::vector<DocumentLine> lines) {
  lines_ = std::move(lines);
  LinesChanged();
}

// Positions may have shifted, so editRow_ is dropped: whatever stands in the item row will be
// added as a new line, not written over another one. The item row's text itself is left alone.
void TDocumentForm::LinesChanged() {
  editRow_ = -1;
  sgdetalle.SetEnabled(true);
  FillGrid();
  gettotales();
}

// Starts from zero on each run, so it can be called at any time. Discount and tax stay at 0 here.
// The net total is rounded to cents after the sum, and that rounded figure is the one shown and
// checked at save; the gross total is not rounded here.
void TDocumentForm::gettotales() {
  tricostobruto = tricostoneto = tritotaldescuento = tritotalitbis = 0;
  for (const DocumentLine& l : lines_) {
    tricostobruto += l.CostoTotal();
    tricostoneto += l.CostoNeto();
  }
  tricostoneto = RoundCents(tricostoneto);
  ShowTotals();
}

void TDocumentForm::ShowTotals() { edittotal.SetText(Fmt(tricostoneto)); }

double TDocumentForm::ArticleCost(const std::string& alm, const std::string& art) {
  return m().getcostoactual(alm, art);
}

// The defaults have to come second, or clearing the form would wipe out the date, currency and
// warehouse just set.
void TDocumentForm::UniButton9Click() {
  m().LimpiarForma(*this);
  ResetDocument();
}

void TDocumentForm::UniButton3Click() {
  // Only the user's warehouses of the document's location are offered.
  framealmacen.aNarrowing = {{.column = "alm_codigo",
                              .listedIn = "viewalmacen_localidad_usuario",
                              .listedColumn = "alm_codigo",
                              .listedWhere = {{"cia_codigo", m().gs_cia_codigo},
                                              {"loc_codigo", DocumentLocation()},
                                              {"usr_codigo", m().gs_usuario}}}};
  framealmacen.OpenConsulta();
  framealmacen.Show();
}

void TDocumentForm::framealmacenunibutton2Click() {
  framealmacen.Choose(editalm_codigo, editAlmacen);
  if (!IsBlank(editalm_codigo.Text())) editart_codigo.SetFocus();
}

// With an article in the row, the search opens on its description; with an empty row the frame
// appears without running a query.
void TDocumentForm::btnarticuloClick() {
  if (!IsBlank(editart_descripcion.Text())) {
    framearticulo.editbuscar.SetText(editart_descripcion.Text());
    framearticulo.OpenConsulta();
  }
  framearticulo.Show();
}

// The frame's own accept runs first. A query that is closed or empty means that nothing was
// picked, and the row is left untouched.
void TDocumentForm::framearticuloUniButton2Click() {
  framearticulo.UniButton2Click();
  if (!framearticulo.qryConsulta.Active() || framearticulo.qryConsulta.IsEmpty()) return;
  editart_codigo.SetText(framearticulo.qryConsulta.FieldByName("art_codigo").AsString());
  // The code box's own exit, as leaving it after typing runs: a member's
  // exit (tax data, unit, margin, prices) completes a picked line too.
  if (editart_codigo.OnExit) editart_codigo.OnExit(editart_codigo);
}

// Exactly one limit applies to the search: the user, when the form lets a location be chosen, or
// else the document's location. The other is cleared because the frame is reused. The kind handed
// over is the same one that Load tests, so the search and the load go by one rule.
void TDocumentForm::UniButton4Click() {
  if (ChoosesLocation()) {
    frametrs.aLocalidad.reset();
    frametrs.aUsuario = m().gs_usuario;
  } else {
    frametrs.aLocalidad = DocumentLocation();
    frametrs.aUsuario.clear();
  }
  frametrs.aTipos = PickerTypes();
  frametrs.aTriTipo = Rules().triTipo;
  ShowOver(frametrs);
}

// Enlarges the window only as far as the frame needs, with a margin of 3. A frame at left 3 and
// 800 wide needs 806, which exceeds a form 745 wide; a smaller frame leaves the form's own size.
// The stored size is not changed, so RestoreSize can go back to it.
void TDocumentForm::ShowOver(ui::Control& frame) {
  SetClientSize(std::max(clientWidth_, frame.Left() + frame.Width() + 3),
                std::max(clientHeight_, frame.Top() + frame.Height() + 3));
  frame.Show();
}

void TDocumentForm::RestoreSize() { SetClientSize(clientWidth_, clientHeight_); }

// Only ever widens: with the form at 745, asking for 700 changes nothing. The new width is stored,
// so RestoreSize keeps it.
void TDocumentForm::WidenBody(int width) {
  clientWidth_ = std::max(clientWidth_, width);
  SetClientSize(clientWidth_, clientHeight_);
}

// Takes the new position of the item row, not a distance. Going from 160 to 190 moves the
// collected controls down by 30 and adds 30 to the height; repeating the call with 190, or asking
// for less, does nothing.
void TDocumentForm::LowerBody(int top) {
  const int dy = top - itemTop_;
  if (dy <= 0) return;
  for (ui::Control* c : body_) c->SetTop(c->Top() + dy);
  itemTop_ = top;
  clientHeight_ = std::max(clientHeight_, Height()) + dy;
  SetClientSize(Width(), clientHeight_);
}

// Loads the picked document in the order its key requires: location, type, then number. The type's
// change handler clears the number box, so the number must be set after it, and the load reads
// both type and location. Number and type are copied out first because the later steps may affect
// the query they come from.
void TDocumentForm::frametrsUniButton2Click() {
  frametrs.UniButton2Click();
  RestoreSize();
  db::Query& t = frametrs.qrytransacciones;
  if (!t.Active() || t.IsEmpty()) return;
  const std::string numero = std::to_string(t.FieldByName("tri_codigo").AsInteger());
  const std::string tipo = Trim(t.FieldByName("tdo_codigo").AsString());
  if (ChoosesLocation()) ChooseLocation(Trim(t.FieldByName("loc_codigo").AsString()));
  dbltipo.SetKeyValue(tipo);
  // Whatever the member does when its type is chosen (the side it keeps for
  // the stock check and the save) happens for a picked document too.
  if (dbltipo.OnChange) dbltipo.OnChange(dbltipo);
  edittri_codigo.SetText(numero);
  edittri_codigoExit();
}

// Gathers the document as it stands on screen, without checking it. The number is passed as text,
// blank for a new document, and version_ tells the save which state of the document was being
// edited.
DocumentDraft TDocumentForm::Draft() {
  DocumentDraft d;
  // First, since a member may fill a header box from its own (a default reference).
  HeaderColumns(d.extraHeader);
  d.locCodigo = DocumentLocation();
  d.tdoCodigo = dbltipo.KeyValue();
  d.numero = edittri_codigo.Text();
  d.version = version_;
  // A date box without a usable date falls back to the current day; the time of day is cut off.
  d.fecha = edittri_fecha.AsDateTime().value_or(DateTime::Now()).DatePart();
  d.referencia = edittri_referencia.Text();
  d.cdcCodigo = dblconceptodc.KeyValue();
  d.concepto = edittri_concepto.Text();
  d.almCodigo = Trim(editalm_codigo.Text());
  d.monCodigo = Trim(editmon_codigo.Text());
  // A blank rate counts as 1, so amounts are not multiplied by zero.
  d.monTasa = IsBlank(editmon_tasa.Text()) ? 1.0 : editmon_tasa.Number();
  d.lines = lines_;
  return d;
}

// Refusals come before any writing: figures line by line, then each line's article against the
// database, then the total, then CheckSave. The figures go first because they need no query.
// Totals are recomputed at the start so that the amount checked is that of the current lines.
void TDocumentForm::btngrabarClick() {
  gettotales();
  for (size_t i = 0; i < lines_.size(); ++i)
    CheckLineFigures(i + 1, lines_[i].artCodigo, lines_[i].cantidad, lines_[i].costo, lines_[i].CostoNeto());
  for (size_t i = 0; i < lines_.size(); ++i) CheckShownArticle(i + 1, ShownOf(lines_[i]));
  if (auto why = util::kAmountColumn.Refusal(tricostoneto)) ui::Refuse(edittotal, "Total: " + *why);
  const DocumentDraft d = Draft();
  CheckSave(d);
  DocumentStore* store = OwnStore();
  const SaveResult r = store ? store->Save(d) : DocumentSaver(m(), Rules()).Save(d);
  // A refused new document keeps its empty number: saving again takes a fresh one.
  if (r.saved) {
    // The number and version returned are kept so that another save goes to this same document
    // instead of starting a new one.
    edittri_codigo.SetText(std::to_string(r.numero));
    version_ = r.version;
  }
  ui::ShowMessage(r.message);
}

// Builds the print query for any view that has these key columns. The number column's name may
// vary, but the parameter is still called tri_codigo, so UniButton8Click can bind every variant
// alike. Sorting by the key before the item keeps one document's lines together for the report's
// grouping.
std::string TDocumentForm::PrintLinesOf(const std::string& view, const std::string& number,
                                        const std::string& item) {
  return "select * from " + view +
         " where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo and tdo_codigo = :tdo_codigo and " +
         number + " = :tri_codigo order by cia_codigo, loc_codigo, tdo_codigo, " + number + ", " + item;
}

std::string TDocumentForm::PrintQuery() const {
  return PrintLinesOf("vwtransacciones_inv_detalle", "tri_codigo", "dti_item");
}

// Checks that the document may be printed, reads its lines, lays out the report and produces the
// PDF; forms that mark printed documents then set the mark. Without a type or number it does
// nothing.
void TDocumentForm::UniButton8Click() {
  const std::string tdo = dbltipo.KeyValue(), numero = Trim(edittri_codigo.Text());
  if (IsBlank(tdo) || numero.empty()) return;
  // A print that marks the document holds a transaction of its own; leaving
  // it by a refusal or a failure rolls the mark back.
  std::optional<db::Transaction> tx;
  // Opened before the print check, so the check, the printing and the mark share one transaction.
  if (MarksPrinted()) tx.emplace(m().dbConnection);
  DocumentStore* store = OwnStore();
  const PrintPlan plan =
      store ? store->Plan(tdo, numero, DocumentLocation())
            : PlanPrint(m(), tdo, numero, DocumentLocation(),
                        {.kind = Rules().triTipo, .pendingOnly = AuthorisationWhilePendingOnly()});
  if (!plan.print) {
    // A plan that neither prints nor explains ends quietly.
    if (plan.message.empty()) return;
    ui::Refuse(edittri_codigo, plan.message);
  }
  // Converted without a test: it relies on the plan having been granted only for a valid number.
  const int64_t n = *util::ParseInteger(numero);
  auto bindKey = [&](db::Query& q) {
    q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
    q.ParamByName("loc_codigo").SetAsString(DocumentLocation());
    q.ParamByName("tdo_codigo").SetAsString(tdo);
    q.ParamByName("tri_codigo").SetAsInteger(n);
  };
  try {
    qrybuscatransaccion.Close();
    qrybuscatransaccion.SQL.SetText(PrintQuery());
    bindKey(qrybuscatransaccion);
    qrybuscatransaccion.Open();
    ppReport1 = std::make_unique<report::Report>();
    LayoutReport(*ppReport1, plan);
    // The report takes its rows from qrybuscatransaccion through rows_, so that query has to stay
    // open until imprimirPDF is done.
    ppReport1->SetData(&rows_);
    m().imprimirPDF(*ppReport1, false);
    if (AuditsPrint()) m().proceso_ejecutado("impresion", tdo, std::to_string(n), "");
    // Placed after the PDF so that a failure while printing leaves the document unmarked.
    if (MarksPrinted()) {
      db::Query u(&m().dbConnection);
      u.SQL.SetText(R"sql(
        update transacciones_inv set tri_ind_impresa = 'S'
         where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo
           and tdo_codigo = :tdo_codigo and tri_codigo = :tri_codigo)sql");
      bindKey(u);
      u.ExecSQL();
      tx->Commit();
    }
  } catch (const std::exception& e) {
    // Without a mark to undo, the error goes on unchanged. Otherwise the transaction is dropped
    // first, so the rollback has happened before the refusal is shown.
    if (!MarksPrinted()) throw;
    tx.reset();
    ui::Refuse(m().mensajesistema("proceso cancelado") + ": " + ui::FailureText(e));
  }
}

// Letter width, half a page high unless the type prints on a full one; the
// company and location names only where the paper does not carry them; costs
// only for types that affect cost.
double TDocumentForm::LayoutPage(report::Report& r, const PrintPlan& plan) {
  r.name = Caption();
  // 215.9 is the 8.5-inch Letter width in millimetres, so the height is converted from inches too:
  // 5.5 becomes 139.7. The width returned is the one that later rows and columns must fit into.
  const double kWidth =
      LetterPageHead(r, report::PageSetup::Custom(215.9, report::Inches(plan.heightInches)), 6, 11);
  auto& ph = r.pageHeader;
  // The location keeps clear of the print time too.
  ph.AddField("loc_descripcion", 46, 6, kWidth - 92, 5).Name("loc_descripcion").Center().Wrap();
  ph.AddField("loc_direccion", 0, 11, kWidth, 5).Center().Wrap();
  report::AddCaptionedRow(
      ph, 16, 90, {{.caption = "Telefono:", .captionWidth = 17, .boldCaption = false, .value = "loc_telefono"}},
      5, 9, 70);
  report::AddPageOfPages(ph, 0, 0, 7);
  // The totals and signatures never start a page alone.
  r.keepWithSummary = 1;
  return kWidth;
}

// Adds the document's heading, item columns, total and signatures to the page made by LayoutPage.
// Parts that depend on the plan are always created and then hidden by name, so those names must
// match the ones given when they were added.
void TDocumentForm::LayoutReport(report::Report& r, const PrintPlan& plan) {
  using report::Align;
  using report::Captioned;
  const double kWidth = LayoutPage(r, plan);
  auto& ph = r.pageHeader;
  ph.AddField("tdo_descripcion", 0, 22, kWidth, 6).Center().Bold().Underline().Wrap();
  for (const char* name : {"cia_descripcion", "loc_descripcion"}) r.Find(name).visible = plan.showNames;

  auto& g = r.AddGroup("tri_codigo");
  g.keepTogether = true;
  auto& gh = g.header;
  // Each row returns the position where the next one starts, so a row can be added or removed
  // without moving the others by hand.
  double top = report::AddCaptionedRow(
      gh, 0, kWidth,
      {{.caption = "No. TRS:", .captionWidth = 16, .value = "tri_codigo", .width = 30},
       {.caption = "Fecha:", .captionWidth = 12, .value = "tri_fecha", .width = 30, .mask = "dd/mm/yyyy"},
       {.caption = "Referencia:", .captionWidth = 21, .value = "tri_referencia"}});
  top = report::AddCaptionedRow(gh, top, kWidth,
                                {{.caption = "Almacén:", .captionWidth = 17, .value = "alm_codigo", .width = 15},
                                 {.value = "alm_descripcion"},
                                 {.caption = "Suplidor:", .captionWidth = 17, .value = "sup_codigo", .width = 20},
                                 {.value = "sup_nombre"}});
  top = report::AddCaptionedRow(gh, top, kWidth,
                                {{.caption = "Concepto:", .captionWidth = 18, .value = "tri_concepto"}});
  // Names each amount column after its field; the loop at the end finds the two cost columns by
  // those names.
  const auto amount = [](const char* field, const char* title, const char* mask, double width) {
    return report::Column{
        .field = field, .title = title, .width = width, .mask = mask, .align = Align::Right, .name = field};
  };
  report::Columns list({{.field = "art_codigo", .title = "Codigo", .width = 25},
                        {.field = "art_descripcion_referencia", .title = "Descripcion"},
                        amount("dti_cantidad", "Cant", "###,##0", 21),
                        amount("dti_costo_unitario", "Costo Unitario", "###,##0.0000", 30),
                        amount("dti_costo_neto", "Total", "###,##0.00", 31)},
                       kWidth);
  list.fontSize = 9;
  report::AddRuledTitles(gh, list, top + 1);
  report::NameTitle(gh, list, "dti_costo_unitario", "lblcostounitario");
  report::NameTitle(gh, list, "dti_costo_neto", "lbltotal");
  list.AddValues(r.detail, 0);

  auto& s = r.summary;
  s.AddLine(0, 1, kWidth, report::LineStyle::Dotted);
  // The label stands under the unit cost and the sum under the line totals, so both follow their
  // columns if widths change.
  list.AddLabel(s, "dti_costo_unitario", "Total RD$", 2).Name("lbltotalrd").Bold();
  list.AddTotal(s, "dti_costo_neto", 2).Name("total_general").Mask("###,###,##0.00").Bold();
  report::AddSignatures(s, 20, {{10, "Realizado Por"}, {120, "Autorizado Por"}});
  // Hides titles, values, label and total together; leaving one out would show a stray heading or
  // figure on a print without costs. Quantities are always printed.
  for (const char* name : {"lblcostounitario", "lbltotal", "dti_costo_unitario", "dti_costo_neto",
                           "lbltotalrd", "total_general"})
    r.Find(name).visible = plan.showCosts;
}

}  // namespace balemo::inventory
