#include "inventory/posting/uconteofisico.h"

#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

using util::IsBlank;
using util::Trim;

namespace {

constexpr const char* kItem = "dco_item";  // the stored item a line was loaded from

int StoredItem(const DocumentLine& l) {
  for (const auto& [column, value] : l.extra)
    if (column == kItem && !value.IsNull()) return static_cast<int>(value.AsInteger());
  return 0;
}

void SetStoredItem(DocumentLine& l, int item) {
  std::erase_if(l.extra, [](const auto& c) { return c.first == kItem; });
  l.extra.emplace_back(kItem, db::Value(static_cast<long long>(item)));
}

void Place(ui::Control& c, const ui::Control& where) {
  c.SetBounds(where.Left(), where.Top(), where.Width(), where.Height());
}

}  // namespace

Tfconteofisico& fconteofisico() { return ui::GetFormInstance<Tfconteofisico>(); }

Tfconteofisico::Tfconteofisico() : TDocumentForm("fconteofisico", "Conteo físico") {
  core::TUniMainModule& m = core::UniMainModule();
  for (db::Query* q : {&qrylineas, &qrysublineas, &qrymarcas}) q->SetConnection(&m.dbConnection);
  // No type, picker, reference, concept or print: the count is always of
  // the session's company and location.
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           &lbltipo, &dbltipo, &UniButton4, &lblreferencia, &edittri_referencia, &lblconceptodc,
           &dblconceptodc, &lblconcepto, &edittri_concepto, &UniButton8})
    c->Hide();
  lbltri_codigo.SetCaption("No. conteo");
  UniButton9.SetCaption("Nuevo conteo");
  Place(lbltipoconteo, lbltipo);
  Place(cbtipo, dbltipo);
  cbtipo.SetWidth(140);
  cbtipo.SetItems({"Selectivo", "Total"});
  cbtoma.SetItems({"1", "2", "3"});
  ui::Layout right({.left = 380, .top = 8, .labelWidth = 90, .controlWidth = 255, .rowGap = 4});
  right.Row(lbltoma, cbtoma, 60)
      .Beside(cbsumarexistencia, 150, 24)
      .Row(lbllinea, dbllinea)
      .Row(lblsublinea, dblsublinea)
      .Row(lblmarca, dblmarca, 140)
      .Beside(cblector, 105, 24);

  const std::pair<ui::DBLookupComboBox*, db::Query*> lists[] = {
      {&dbllinea, &qrylineas}, {&dblsublinea, &qrysublineas}, {&dblmarca, &qrymarcas}};
  const char* keys[] = {"lin_codigo", "sbl_codigo", "mar_codigo"};
  const char* names[] = {"lin_descripcion", "sbl_descripcion", "mar_descripcion"};
  for (int i = 0; i < 3; ++i) {
    lists[i].first->SetListSource(lists[i].second);
    lists[i].first->SetKeyField(keys[i]);
    lists[i].first->SetListField(names[i]);
  }
  qrylineas.SQL.Add(
      "select lin_codigo, lin_descripcion from lineas where cia_codigo = :cia order by lin_descripcion");
  qrysublineas.SQL.Add(
      "select sbl_codigo, sbl_descripcion from sublineas where cia_codigo = :cia and lin_codigo = :lin");
  qrysublineas.SQL.Add(" order by sbl_descripcion");
  qrymarcas.SQL.Add(
      "select mar_codigo, mar_descripcion from marcas where cia_codigo = :cia order by mar_descripcion");

  pnlbuscar.SetBounds(140, 150, 420, 110);
  pnlbuscar.SetCssClass("over");
  pnlbuscar.Hide();
  lblbuscar.SetBounds(10, 8, 400, 22);
  editcodigo.SetBounds(10, 36, 250, 28);
  editcodigo.SetEmptyText("Digite un código aqui");
  UniButton1.SetBounds(270, 36, 70, 28);
  UniButton1.SetIcon("search");
  UniButton2.SetBounds(345, 36, 70, 28);
  lblcodigo.SetHint("Click para buscar en este conteo");

  OnCreate = [this](ui::Control&) {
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
    ShowFilters(true);
  };
  OnClose = [this](ui::Control&, ui::CloseAction& action) {
    core::UniMainModule().enablecialoc();
    for (db::Query* q : {&qrylineas, &qrysublineas, &qrymarcas}) q->Close();
    action = ui::CloseAction::Hide;
  };
  cbtipo.OnChange = ui::Bind(this, &Tfconteofisico::cbtipoChange);
  dbllinea.OnChange = ui::Bind(this, &Tfconteofisico::dbllineaChange);
  edittri_codigo.OnExit = ui::Bind(this, &Tfconteofisico::editcon_codigoExit);
  editart_codigo.OnExit = ui::Bind(this, &Tfconteofisico::editart_codigoExitConteo);
  editdti_cantidad.OnExit = ui::Bind(this, &Tfconteofisico::editdti_cantidadExitConteo);
  lblcodigo.OnClick = ui::Bind(this, &Tfconteofisico::lblcodigoClick);
  UniButton1.OnClick = ui::Bind(this, &Tfconteofisico::UniButton1Click);
  UniButton2.OnClick = [this](ui::Control&) { pnlbuscar.Hide(); };
  btngrabar.OnClick = ui::Bind(this, &Tfconteofisico::btngrabarClickConteo);
  UniButton9.OnClick = ui::Bind(this, &Tfconteofisico::NuevoConteo);
}

DocumentRules Tfconteofisico::Rules() const {
  DocumentRules r;
  r.conceptRequired = false;
  return r;
}

// The count has no document type: the list stays empty.
void Tfconteofisico::PrepareTypes(db::Query& q) {
  q.SQL.SetText(
      "select tdo_codigo, tdo_descripcion tdo_descripcion_codigo from tipos_documentos where cia_codigo = "
      ":cia and 1 = 0");
  q.ParamByName("cia").SetAsString(core::UniMainModule().gs_cia_codigo);
}

// A typed-in line carries the article's base unit; a line taken back keeps
// the stored item it came from, so its other passes stay with it.
void Tfconteofisico::LineColumns(DocumentLine& line) {
  if (IsBlank(line.unmCodigo)) {
    core::TUniMainModule& m = core::UniMainModule();
    db::Query q(&m.dbConnection);
    q.SQL.Add(
        "select unm_codigo from articulos where cia_codigo = :cia and tpi_codigo = :tpi and art_codigo = "
        ":art");
    q.ParamByName("cia").SetAsString(m.gs_cia_codigo);
    q.ParamByName("tpi").SetAsString(m.gs_tpi_codigo);
    q.ParamByName("art").SetAsString(line.artCodigo);
    q.Open();
    if (!q.IsEmpty()) line.unmCodigo = Trim(q.Fields(0).AsString());
  }
  SetStoredItem(line, takenItem_);
}

void Tfconteofisico::TakeBack(const DocumentLine& line) { takenItem_ = StoredItem(line); }

void Tfconteofisico::ItemRowReset() { takenItem_ = 0; }

int Tfconteofisico::Toma() {
  if (cbtoma.ItemIndex() < 0) cbtoma.SetItemIndex(1);
  return cbtoma.ItemIndex() + 1;
}

void Tfconteofisico::ShowFilters(bool selectivo) {
  if (!selectivo) {
    for (ui::DBLookupComboBox* c : {&dbllinea, &dblsublinea, &dblmarca}) c->SetKeyValue("");
    cbsumarexistencia.SetChecked(false);
  }
  for (ui::Control* c :
       std::initializer_list<ui::Control*>{&dbllinea, &dblsublinea, &dblmarca, &cbsumarexistencia})
    c->SetEnabled(selectivo);
}

void Tfconteofisico::cbtipoChange() { ShowFilters(cbtipo.ItemIndex() != 1); }

void Tfconteofisico::dbllineaChange() {
  core::TUniMainModule& m = core::UniMainModule();
  qrysublineas.Close();
  qrysublineas.ParamByName("cia").SetAsString(m.gs_cia_codigo);
  qrysublineas.ParamByName("lin").SetAsString(dbllinea.KeyValue());
  qrysublineas.Open();
  dblsublinea.SetKeyValue("");
}

void Tfconteofisico::NuevoConteo() {
  UniButton9Click();
  cbtipo.SetItemIndex(0);
  ShowFilters(true);
  pnlbuscar.Hide();
}

// Only the header and the grid are replaced; the pass shown is the one chosen now.
void Tfconteofisico::editcon_codigoExit() {
  const int toma = Toma();
  ShowStatus("P");
  if (IsBlank(edittri_codigo.Text())) {
    edittri_fecha.SetText(core::UniMainModule().GetFechaActual());
    return;
  }
  const LoadedCount c = LoadCount(core::UniMainModule(), edittri_codigo.Text(), toma);
  if (!c.found) {
    edittri_codigo.Clear();
    ui::Refuse(edittri_codigo, c.message);
  }
  ShowCount(c);
}

void Tfconteofisico::ShowCount(const LoadedCount& c) {
  const CountDraft& d = c.draft;
  ShowStatus(c.estado);
  edittri_codigo.SetText(d.numero);
  edittri_fecha.SetDate(d.fecha.Year(), d.fecha.Month(), d.fecha.Day());
  editalm_codigo.SetText(d.almCodigo);
  editAlmacen.SetText(
      core::UniMainModule().buscarSTR("almacenes", "alm_codigo", d.almCodigo, "alm_descripcion"));
  cbtipo.SetItemIndex(d.total ? 1 : 0);
  ShowFilters(!d.total);
  if (!d.total) {
    dbllinea.SetKeyValue(d.linCodigo);
    dbllineaChange();
    dblsublinea.SetKeyValue(d.sblCodigo);
    dblmarca.SetKeyValue(d.marCodigo);
    cbsumarexistencia.SetChecked(d.sumarExistencia);
  }
  std::vector<DocumentLine> lines;
  for (const CountLine& l : d.lines) {
    DocumentLine line;
    line.artCodigo = l.artCodigo;
    line.descripcion = l.descripcion;
    line.unmCodigo = l.unmCodigo;
    line.cantidad = l.cantidad;
    line.costo = l.costo;
    SetStoredItem(line, l.item);
    lines.push_back(std::move(line));
  }
  ReplaceLines(std::move(lines));
}

// A reader scan is a whole line of 1: the row goes into the grid at once.
void Tfconteofisico::editart_codigoExitConteo() {
  editart_codigoExit();
  if (!cblector.Checked() || IsBlank(editart_codigo.Text()) || IsBlank(editart_descripcion.Text())) return;
  editdti_cantidad.SetText("1");
  btnokClick();
}

void Tfconteofisico::editdti_cantidadExitConteo() {
  if (IsBlank(editalm_codigo.Text())) ui::Refuse(core::UniMainModule().mensajesistema("almacen no valido"));
  if (IsBlank(editart_codigo.Text())) return;
  editdti_cantidadExit();
}

void Tfconteofisico::lblcodigoClick() {
  pnlbuscar.Show();
  editcodigo.SetFocus();
}

void Tfconteofisico::UniButton1Click() {
  const std::string codigo = util::Upper(Trim(editcodigo.Text()));
  if (codigo.empty()) return;
  for (int r = 0; r < sgdetalle.RowCount(); ++r) {
    if (util::Upper(Trim(sgdetalle.Cell(0, r))) != codigo) continue;
    sgdetalle.SetRow(r);
    pnlbuscar.Hide();
    return;
  }
  ui::Refuse(editcodigo, core::UniMainModule().mensajesistema("codigo no encontrado"));
}

CountDraft Tfconteofisico::Conteo() {
  CountDraft d;
  d.numero = Trim(edittri_codigo.Text());
  d.fecha = edittri_fecha.AsDateTime().value_or(DateTime::Now()).DatePart();
  d.almCodigo = Trim(editalm_codigo.Text());
  d.toma = Toma();
  d.total = cbtipo.ItemIndex() == 1;
  d.sumarExistencia = cbsumarexistencia.Checked();
  d.linCodigo = dbllinea.KeyValue();
  d.sblCodigo = dblsublinea.KeyValue();
  d.marCodigo = dblmarca.KeyValue();
  for (const DocumentLine& l : Lines())
    d.lines.push_back({.artCodigo = l.artCodigo,
                       .descripcion = l.descripcion,
                       .unmCodigo = l.unmCodigo,
                       .cantidad = l.cantidad,
                       .costo = l.costo,
                       .item = StoredItem(l)});
  return d;
}

void Tfconteofisico::btngrabarClickConteo() {
  core::TUniMainModule& m = core::UniMainModule();
  if (cbtipo.ItemIndex() < 0) ui::Refuse(cbtipo, m.mensajesistema("tipo no valido"));
  if (IsBlank(editalm_codigo.Text())) ui::Refuse(m.mensajesistema("almacen no valido"));
  gettotales();
  const CountDraft d = Conteo();
  const CountSaveResult r = SaveCount(m, d);
  if (r.saved) {
    edittri_codigo.SetText(std::to_string(r.numero));
    // The lines are stored as items 1..n now: the next save maps them so.
    std::vector<DocumentLine> lines;
    int item = 0;
    for (DocumentLine l : Lines()) {
      if (!IsBlank(l.descripcion)) SetStoredItem(l, ++item);
      lines.push_back(std::move(l));
    }
    ReplaceLines(std::move(lines));
  } else if (IsBlank(d.numero)) {
    edittri_codigo.Clear();
  }
  ui::ShowMessage(r.message);
}

}  // namespace balemo::inventory
