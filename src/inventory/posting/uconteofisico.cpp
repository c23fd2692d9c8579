/*
 * Adapts the general document entry form to physical counts. HeaderColumns packs the count's own
 * controls into named header columns, the base carries them in a DocumentDraft, and CountStore
 * turns that draft into a CountDraft for SaveCount; Load goes the opposite way and ShowLoaded puts
 * the columns back into the controls. HeaderOf and Column are the two ends of that exchange, so a
 * new header field has to be added to both directions. The pass number comes from Toma() for
 * saving and loading alike, and ShowFilters ties the filters to the count type.
 */
#include "inventory/posting/uconteofisico.h"

#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

using util::IsBlank;
using util::Trim;

namespace {

// Gives a control the exact bounds of another one, so it can take over the place of a hidden
// control.
void Place(ui::Control& c, const ui::Control& where) {
  c.SetBounds(where.Left(), where.Top(), where.Width(), where.Height());
}

// Returns the trimmed text of the first column with that name. An absent column and a null value
// both give an empty string, so callers cannot tell them apart and must choose their own default.
std::string Column(const ColumnValues& columns, const std::string& name) {
  for (const auto& [column, value] : columns)
    if (column == name) return value.IsNull() ? "" : Trim(value.AsString());
  return "";
}

// The count's header fields as the form's own header columns.
ColumnValues HeaderOf(const CountDraft& c) {
  // Flags travel as letters: a total count is "G" and a selective one "S", and
  // con_sumar_existencia is "S" or "N". Save and ShowLoaded test for these same letters, so the
  // three places must change together.
  return {{"con_tipo", c.total ? "G" : "S"}, {"con_toma", db::Value(static_cast<long long>(c.toma))},
          {"lin_codigo", c.linCodigo},       {"sbl_codigo", c.sblCodigo},
          {"mar_codigo", c.marCodigo},       {"con_sumar_existencia", c.sumarExistencia ? "S" : "N"}};
}

// The count's own tables behind the entry form: the save writes the chosen
// pass, the load shows the pass chosen when it runs; counts do not print.
class CountStore : public DocumentStore {
 public:
  // Only the reference is stored here, which matters because the form creates its store while it
  // is still being constructed. The form owns the store, so the reference stays valid for the
  // store's whole life.
  explicit CountStore(Tfconteofisico& form) : form_(form) {}

  SaveResult Save(const DocumentDraft& d) override {
    CountDraft c;
    c.numero = d.numero;
    c.fecha = d.fecha;
    c.almCodigo = d.almCodigo;
    const auto toma = util::ParseInteger(Column(d.extraHeader, "con_toma"));
    // A missing or unreadable pass becomes 2, the same default that Toma() uses.
    c.toma = toma ? static_cast<int>(*toma) : 2;
    // Anything other than "S" counts as total, including an absent column; ShowLoaded applies the
    // same test.
    c.total = Column(d.extraHeader, "con_tipo") != "S";
    c.sumarExistencia = Column(d.extraHeader, "con_sumar_existencia") == "S";
    c.linCodigo = Column(d.extraHeader, "lin_codigo");
    c.sblCodigo = Column(d.extraHeader, "sbl_codigo");
    c.marCodigo = Column(d.extraHeader, "mar_codigo");
    // Each line carries one quantity, the one for the pass in c.toma; tomas is left empty because
    // the entry form holds no other passes.
    for (const DocumentLine& l : d.lines)
      c.lines.push_back({.artCodigo = l.artCodigo,
                         .descripcion = l.descripcion,
                         .unmCodigo = l.unmCodigo,
                         .cantidad = l.cantidad,
                         .costo = l.costo,
                         .tomas = {}});
    const CountSaveResult r = SaveCount(core::UniMainModule(), c);
    SaveResult out;
    out.saved = r.saved;
    out.numero = r.numero;
    out.message = r.message;
    return out;
  }

  LoadedDocument Load(const std::string&, const std::string& numero, const std::string&) override {
    core::TUniMainModule& m = core::UniMainModule();
    // The pass is read from the form at this moment, so with "3" selected the lines come back with
    // the quantities of pass 3. Changing the pass afterwards does not alter lines already loaded.
    const LoadedCount c = LoadCount(m, numero, form_.Toma());
    LoadedDocument doc;
    doc.found = c.found;
    doc.message = c.message;
    // A count that was not found returns with its message alone; the draft stays at its defaults.
    if (!c.found) return doc;
    doc.estado = c.estado;
    doc.draft.numero = c.draft.numero;
    doc.draft.fecha = c.draft.fecha;
    doc.draft.almCodigo = c.draft.almCodigo;
    // The currency is the session's, since the value is not taken from the loaded count.
    doc.draft.monCodigo = m.gs_mon_codigo;
    doc.draft.extraHeader = HeaderOf(c.draft);
    doc.almDescripcion = m.buscarSTR("almacenes", "alm_codigo", c.draft.almCodigo, "alm_descripcion");
    for (const CountLine& l : c.draft.lines) {
      DocumentLine line;
      line.artCodigo = l.artCodigo;
      line.descripcion = l.descripcion;
      line.unmCodigo = l.unmCodigo;
      line.cantidad = l.cantidad;
      line.costo = l.costo;
      doc.draft.lines.push_back(std::move(line));
    }
    return doc;
  }

  PrintPlan Plan(const std::string&, const std::string&, const std::string&) override { return {}; }

 private:
  Tfconteofisico& form_;
};

}  // namespace

Tfconteofisico& fconteofisico() { return ui::GetFormInstance<Tfconteofisico>(); }

Tfconteofisico::Tfconteofisico()
    : TDocumentForm("fconteofisico", "Conteo físico"), store_(std::make_unique<CountStore>(*this)) {
  core::TUniMainModule& m = core::UniMainModule();
  for (db::Query* q : {&qrylineas, &qrysublineas, &qrymarcas}) q->SetConnection(&m.dbConnection);
  // No type, picker, reference, concept or print: the count is always of
  // the session's company and location.
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           &dbltipo.label, &dbltipo, &UniButton4, &edittri_referencia.label, &edittri_referencia, &dblconceptodc.label,
           &dblconceptodc, &edittri_concepto.label, &edittri_concepto, &UniButton8})
    c->Hide();
  edittri_codigo.label.SetCaption("No. conteo");
  UniButton9.SetCaption("Nuevo conteo");
  // The count type takes the place of the document type, whose controls were hidden above.
  Place(cbtipo.label, dbltipo.label);
  Place(cbtipo, dbltipo);
  cbtipo.SetWidth(140);
  // The order is significant: index 1 means total in HeaderColumns, ShowLoaded and cbtipoChange.
  // In cbtoma the pass is the index plus one.
  cbtipo.SetItems({"Selectivo", "Total"});
  cbtoma.SetItems({"1", "2", "3"});
  ui::Layout right({.left = 380, .top = 8, .labelWidth = 90, .controlWidth = 255, .rowGap = 4});
  right.Row(cbtoma, 60).Beside(cbsumarexistencia, 150, 24);
  filtros.Place(right);
  right.Beside(cblector, 105, 24);

  // Both arrays are matched to the boxes by position, so they must keep the order of the filtros
  // table: line, sub-line, brand.
  db::Query* lists[] = {&qrylineas, &qrysublineas, &qrymarcas};
  const char* names[] = {"lin_descripcion", "sbl_descripcion", "mar_descripcion"};
  for (std::size_t i = 0; i < filtros.size(); ++i) {
    filtros.box(i).SetListSource(lists[i]);
    filtros.box(i).SetKeyField(filtros.field(i).column);
    filtros.box(i).SetListField(names[i]);
  }
  qrylineas.SQL.Add(
      "select lin_codigo, lin_descripcion from lineas where cia_codigo = :cia order by lin_descripcion");
  // This query also needs :lin, so it is opened by dbllineaChange and not together with the other
  // two lists.
  qrysublineas.SQL.Add(
      "select sbl_codigo, sbl_descripcion from sublineas where cia_codigo = :cia and lin_codigo = :lin");
  qrysublineas.SQL.Add(" order by sbl_descripcion");
  qrymarcas.SQL.Add(
      "select mar_codigo, mar_descripcion from marcas where cia_codigo = :cia order by mar_descripcion");

  pnlbuscar.SetBounds(140, 150, 420, 110);
  pnlbuscar.SetCssClass("over");
  pnlbuscar.Hide();
  editcodigo.label.SetBounds(10, 8, 400, 22);
  editcodigo.SetBounds(10, 36, 250, 28);
  editcodigo.SetEmptyText("Digite un código aqui");
  UniButton1.SetBounds(270, 36, 70, 28);
  UniButton1.SetIcon("search");
  UniButton2.SetBounds(345, 36, 70, 28);
  lblcodigo.SetHint("Click para buscar en este conteo");

  OnCreate = [this](ui::Control&) {
    // The base's own creation step runs first; the count's lists and defaults are then set on top
    // of it.
    UniFormCreate();
    core::TUniMainModule& m = core::UniMainModule();
    for (db::Query* q : {&qrylineas, &qrymarcas}) {
      q->Close();
      q->ParamByName("cia").SetAsString(m.gs_cia_codigo);
      q->Open();
    }
    qrysublineas.Close();
    cbtipo.SetItemIndex(0);
    cbtoma.SetItemIndex(0);
    // Called directly so that the filters match the type just set, without depending on a change
    // event.
    ShowFilters(true);
  };
  OnClose = [this](ui::Control&, ui::CloseAction& action) {
    core::UniMainModule().enablecialoc();
    for (db::Query* q : {&qrylineas, &qrysublineas, &qrymarcas}) q->Close();
    action = ui::CloseAction::Hide;
  };
  cbtipo.OnChange = ui::Bind(this, &Tfconteofisico::cbtipoChange);
  filtros["dbllinea"].OnChange = ui::Bind(this, &Tfconteofisico::dbllineaChange);
  // The two exit handlers below call the base's handler themselves, adding the count's steps
  // around it.
  editart_codigo.OnExit = ui::Bind(this, &Tfconteofisico::editart_codigoExitConteo);
  editdti_cantidad.OnExit = ui::Bind(this, &Tfconteofisico::editdti_cantidadExitConteo);
  // Nothing found on the shelf is a count of 0; a negative count is none.
  editdti_cantidad.SetNumberRule(util::NotNegative(util::kLineQuantityColumn));
  lblcodigo.OnClick = ui::Bind(this, &Tfconteofisico::lblcodigoClick);
  UniButton1.OnClick = ui::Bind(this, &Tfconteofisico::UniButton1Click);
  UniButton2.OnClick = [this](ui::Control&) { pnlbuscar.Hide(); };
  UniButton9.OnClick = ui::Bind(this, &Tfconteofisico::NuevoConteo);
}

DocumentRules Tfconteofisico::Rules() const {
  DocumentRules r;
  r.conceptRequired = false;
  return r;
}

// The count has no document type: the list stays empty.
void Tfconteofisico::PrepareTypes(db::Query& q) {
  // The condition 1 = 0 returns no rows but keeps the two column names and the :cia parameter.
  q.SQL.SetText(
      "select tdo_codigo, tdo_descripcion tdo_descripcion_codigo from tipos_documentos where cia_codigo = "
      ":cia and 1 = 0");
  q.ParamByName("cia").SetAsString(core::UniMainModule().gs_cia_codigo);
}

// A typed-in line carries the article's base unit.
void Tfconteofisico::LineColumns(DocumentLine& line) {
  // A unit already present on the line is kept, which also avoids the lookup.
  if (!IsBlank(line.unmCodigo)) return;
  core::TUniMainModule& m = core::UniMainModule();
  db::Query q(&m.dbConnection);
  q.SQL.Add(
      "select unm_codigo from articulos where cia_codigo = :cia and tpi_codigo = :tpi and art_codigo = :art");
  q.ParamByName("cia").SetAsString(m.gs_cia_codigo);
  q.ParamByName("tpi").SetAsString(m.gs_tpi_codigo);
  q.ParamByName("art").SetAsString(line.artCodigo);
  q.Open();
  // An article that is not found leaves the unit blank.
  if (!q.IsEmpty()) line.unmCodigo = Trim(q.Fields(0).AsString());
}

void Tfconteofisico::HeaderColumns(ColumnValues& columns) {
  CountDraft c;
  c.toma = Toma();
  c.total = cbtipo.ItemIndex() == 1;
  c.sumarExistencia = cbsumarexistencia.Checked();
  // For a total count these keys are empty, because ShowFilters cleared the boxes when it disabled
  // them.
  c.linCodigo = filtros["dbllinea"].KeyValue();
  c.sblCodigo = filtros["dblsublinea"].KeyValue();
  c.marCodigo = filtros["dblmarca"].KeyValue();
  columns = HeaderOf(c);
}

void Tfconteofisico::CheckSave(const DocumentDraft& draft) {
  core::TUniMainModule& m = core::UniMainModule();
  if (cbtipo.ItemIndex() < 0) ui::Refuse(cbtipo, m.mensajesistema("tipo no valido"));
  if (IsBlank(draft.almCodigo)) ui::Refuse(m.mensajesistema("almacen no valido"));
}

// The base shows number, date, warehouse and lines; the count adds its type,
// filters and "Sumar existencia".
void Tfconteofisico::ShowLoaded(const LoadedDocument& doc) {
  const ColumnValues& h = doc.draft.extraHeader;
  const bool total = Column(h, "con_tipo") != "S";
  cbtipo.SetItemIndex(total ? 1 : 0);
  ShowFilters(!total);
  if (total) return;
  filtros["dbllinea"].SetKeyValue(Column(h, "lin_codigo"));
  // Must run between the two assignments: it reloads the sub-lines of the line just set and clears
  // the sub-line box. Called after the next statement, it would erase the loaded sub-line.
  dbllineaChange();
  filtros["dblsublinea"].SetKeyValue(Column(h, "sbl_codigo"));
  filtros["dblmarca"].SetKeyValue(Column(h, "mar_codigo"));
  cbsumarexistencia.SetChecked(Column(h, "con_sumar_existencia") == "S");
}

int Tfconteofisico::Toma() {
  // With nothing selected, index 1 is set and the result is 1 + 1 = 2. The box is changed as well,
  // so the user sees the pass that is really used.
  if (cbtoma.ItemIndex() < 0) cbtoma.SetItemIndex(1);
  return cbtoma.ItemIndex() + 1;
}

// Switching to total clears the filters before disabling them, so a total count cannot carry the
// line, sub-line or brand of an earlier selective one. Switching back enables the boxes but does
// not restore their values.
void Tfconteofisico::ShowFilters(bool selectivo) {
  if (!selectivo) {
    filtros.ForEach([](ui::DBLookupComboBox& c) { c.SetKeyValue(""); });
    cbsumarexistencia.SetChecked(false);
  }
  filtros.ForEach([selectivo](ui::DBLookupComboBox& c) { c.SetEnabled(selectivo); });
  cbsumarexistencia.SetEnabled(selectivo);
}

// No selection (-1) is treated like selective here; CheckSave is what refuses it.
void Tfconteofisico::cbtipoChange() { ShowFilters(cbtipo.ItemIndex() != 1); }

void Tfconteofisico::dbllineaChange() {
  core::TUniMainModule& m = core::UniMainModule();
  qrysublineas.Close();
  qrysublineas.ParamByName("cia").SetAsString(m.gs_cia_codigo);
  qrysublineas.ParamByName("lin").SetAsString(filtros["dbllinea"].KeyValue());
  qrysublineas.Open();
  // The old sub-line belonged to the previous line, so it is dropped.
  filtros["dblsublinea"].SetKeyValue("");
}

void Tfconteofisico::NuevoConteo() {
  // The base's step for a new document comes first; the pass is not touched here, so several
  // counts can be entered for the same one.
  UniButton9Click();
  cbtipo.SetItemIndex(0);
  ShowFilters(true);
  pnlbuscar.Hide();
}

// A reader scan is a whole line of 1: the row goes into the grid at once.
void Tfconteofisico::editart_codigoExitConteo() {
  // The base's exit runs first, since the next check reads the description. A blank description
  // stops the scan before a line is added.
  editart_codigoExit();
  if (!cblector.Checked() || IsBlank(editart_codigo.Text()) || IsBlank(editart_descripcion.Text())) return;
  editdti_cantidad.SetText("1");
  btnokClick();
}

void Tfconteofisico::editdti_cantidadExitConteo() {
  // The warehouse is checked before the article, so leaving the quantity is refused without one
  // even when no code was typed.
  if (IsBlank(editalm_codigo.Text())) ui::Refuse(core::UniMainModule().mensajesistema("almacen no valido"));
  if (IsBlank(editart_codigo.Text())) return;
  editdti_cantidadExit();
}

void Tfconteofisico::lblcodigoClick() {
  pnlbuscar.Show();
  editcodigo.SetFocus();
}

void Tfconteofisico::UniButton1Click() {
  // Both sides are trimmed and upper-cased, so " ab1 " finds "AB1". Column 0 of the grid holds the
  // code.
  const std::string codigo = util::Upper(Trim(editcodigo.Text()));
  if (codigo.empty()) return;
  for (int r = 0; r < sgdetalle.RowCount(); ++r) {
    if (util::Upper(Trim(sgdetalle.Cell(0, r))) != codigo) continue;
    // The first matching row wins if a code appears more than once. When none matches, the panel
    // stays open for another try.
    sgdetalle.SetRow(r);
    pnlbuscar.Hide();
    return;
  }
  ui::Refuse(editcodigo, core::UniMainModule().mensajesistema("codigo no encontrado"));
}

}  // namespace balemo::inventory
