/*
 * Runs the life of one master row. The constructor hangs handlers on qrydatos, and load, edit,
 * save, cancel and delete then work through those handlers. A save goes from the button to
 * PostUnlessChanged, through BeforePost with the checks and the code, to AfterWrite with the
 * derived writes and the audit. Derived forms join in by overriding the hooks. The before and
 * after images live in the main module as shared state: they are filled around a write and cleared
 * when a row is shown again.
 */
#include "masterdata/masterrecord.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "core/uunimainmodule.h"
#include "platform/db/transaction.h"
#include "platform/util/parse.h"

namespace balemo::masterdata {

namespace {

using util::IsBlank;

using util::Trim;

}  // namespace

// Runs one count per code that is filled in. A blank code is skipped, so a caller that requires a
// value has to test for it itself. Table and column names are joined into the SQL text and must
// come from code; the typed values go in as parameters.
void CheckCatalogueCodes(core::TUniMainModule& m, db::Query& row,
                         std::initializer_list<CatalogueCode> codes) {
  for (const CatalogueCode& c : codes) {
    const std::string code = row.FieldByName(c.field).AsString();
    if (IsBlank(code)) continue;
    db::Query q(&m.dbConnection);
    q.SQL.Add(std::string("select count(*) from ") + c.table + " where " + c.field + " = :code");
    if (c.perCompany) q.SQL.Add("and cia_codigo = :cia_codigo");
    if (c.parent) q.SQL.Add(std::string("and ") + c.parent + " = :parent");
    q.ParamByName("code").SetAsString(code);
    if (c.perCompany) q.ParamByName("cia_codigo").SetAsString(m.gs_cia_codigo);
    if (c.parent) q.ParamByName("parent").SetAsString(row.FieldByName(c.parent).AsString());
    q.Open();
    if (q.Fields(0).AsInteger() == 0)
      ui::Refuse(m.mensajesistema(std::string("No existe ") + c.what) + ": " + code);
  }
}

TMasterRecordForm::TMasterRecordForm(std::string name, const std::string& caption, MasterRecordKind kind)
    : Form(std::move(name)), qrydatos(&m().dbConnection), kind_(std::move(kind)) {
  SetCaption(caption);
  framenavegador1.SetBounds(8, 8, 470, 32);
  qrydatos.SQL.Add("select *");
  qrydatos.SQL.Add("from " + kind_.table);
  qrydatos.SQL.Add("where cia_codigo = :cia_codigo");
  qrydatos.SQL.Add("and " + kind_.codeField + " = :" + kind_.codeField);
  qrydatos.SQL.Add("order by " + kind_.codeField);
  qrydatos.UpdateTable = kind_.table;
  qrydatos.KeyFields = kind_.keyFields;
  qrydatos.UpdateCheck = db::UpdateMode::WhereChanged;
  dtsdatos.SetDataSet(&qrydatos);
  framenavegador1.dtsnavegador.SetDataSet(&qrydatos);
  framenavegador1.SetNuevoCaption(kind_.newCaption);
  framenavegador1.btnguardar.OnClick = ui::Bind(this, &TMasterRecordForm::btnguardarClick);
  framenavegador1.btnborrar.OnClick = ui::Bind(this, &TMasterRecordForm::btnborrarClick);
  // The navigator's own rule first, then what needs a row or a state of it.
  framenavegador1.dtsnavegador.OnStateChange = [this](db::DataSource& s) {
    framenavegador1.dtsnavegadorStateChange(s);
    FollowState();
  };

  // Throwing here stops the insert before it starts, so the row shown stays as it was.
  qrydatos.BeforeInsert = [this](db::Query&) {
    if (!crear_) ui::Refuse(m().mensajesistema(kind_.create.refusal));
  };
  // The description boxes are cleared before NewRecord runs, so a form can fill them there for the
  // defaults it proposes.
  qrydatos.OnNewRecord = [this](db::Query& q) {
    m().gsBeforeEdit.clear();
    m().gsAfterPost.clear();
    q.FieldByName("cia_codigo").SetAsString(m().gs_cia_codigo);
    for (const auto& d : descriptions_) d.box->Clear();
    NewRecord(q);
  };
  // The image is taken last: a refusal by the right or by BeforeEditing leaves no before image for
  // an edit that never began.
  qrydatos.BeforeEdit = [this](db::Query& q) {
    if (!modificar_) ui::Refuse(m().mensajesistema(kind_.modify.refusal));
    BeforeEditing(q);
    m().gsBeforeEdit = AuditImage();
  };
  // The order matters. The entries and CheckRecord may refuse the row before AssignCode takes a
  // code, and the blank test follows because a new row may get its code only there. An edited row
  // skips AssignCode and keeps its code.
  qrydatos.BeforePost = [this](db::Query& q) {
    ui::CheckNumberEntries(*this);
    CheckRecord(q);
    if (q.State() == db::DataSetState::Insert) AssignCode(q);
    if (IsBlank(q.FieldByName(kind_.codeField).AsString())) ui::Refuse(m().mensajesistema(kind_.blankCode));
  };
  // WriteDerived goes first, so a failure there stops the save before the audit row is written.
  // For a new row the before image is empty, as OnNewRecord cleared it.
  qrydatos.AfterWrite = [this](db::Query& q) {
    WriteDerived(q);
    m().gsAfterPost = AuditImage();
    m().proceso_ejecutado(kind_.process, kind_.auditKind, q.FieldByName(kind_.codeField).AsString(), "");
  };
  // The before image belongs to the row being saved: nothing of it survives a cancel.
  qrydatos.AfterCancel = [this](db::Query&) {
    m().gsBeforeEdit.clear();
    m().gsAfterPost.clear();
    AfterScroll();
  };
  qrydatos.AfterScroll = [this](db::Query&) { AfterScroll(); };
  qrydatos.AfterPost = [this](db::Query&) { AfterScroll(); };
  qrydatos.AfterOpen = [this](db::Query&) { AfterScroll(); };
  OnCreate = [this](ui::Control&) { UniFormCreate(); };
}

core::TUniMainModule& TMasterRecordForm::m() const { return core::UniMainModule(); }

// Rights start from refusal: a user without a row, a right with an empty column name or a value
// other than "S" gives false. The name is tested before FieldByName, so no column is looked up
// under an empty name.
void TMasterRecordForm::UniFormCreate() {
  db::Query& u = m().qryusuario;
  u.Close();
  u.ParamByName("usr_codigo").SetAsString(m().gs_usuario);
  u.Open();
  auto right = [&u](const MasterRight& r) {
    return !u.IsEmpty() && !r.column.empty() && u.FieldByName(r.column).AsString() == "S";
  };
  crear_ = right(kind_.create);
  modificar_ = right(kind_.modify);
  borrar_ = right(kind_.remove);
  // Opens the query on a code meant to match nothing, which leaves the form empty but its dataset
  // open.
  Load("-1");
}

// The query is closed to take the new parameters. Open then fires AfterOpen, so descriptions and
// button states are already up to date when the result is returned.
bool TMasterRecordForm::Load(const std::string& code) {
  qrydatos.Close();
  qrydatos.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  qrydatos.ParamByName(kind_.codeField).SetAsString(code);
  qrydatos.Open();
  return !qrydatos.IsEmpty();
}

bool TMasterRecordForm::Editing() const { return dtsdatos.Editing(); }

std::string TMasterRecordForm::AuditImage() {
  std::string out;
  for (const auto& [label, column] : kind_.image)
    out += label + ": " + qrydatos.FieldByName(column).AsString() + "|";
  return out;
}

void TMasterRecordForm::btnguardarClick() {
  if (Editing()) PostUnlessChanged(m().dbConnection, qrydatos);
}

// Does nothing during an edit or without a row. CheckDelete, the delete and the audit row share
// one transaction, and a throw from any of them leaves before Commit.
void TMasterRecordForm::btnborrarClick() {
  if (Editing() || !qrydatos.Active() || qrydatos.IsEmpty()) return;
  if (!borrar_) ui::Refuse(m().mensajesistema(kind_.remove.refusal));
  if (ui::MessageDlg(m().mensajesistema("¿Desea borrar el registro?"), ui::mtConfirmation, ui::mbYesNo) !=
      ui::mrYes)
    return;
  db::Transaction tx(m().dbConnection);
  CheckDelete(qrydatos);
  // Code and image are read while the row still exists; after Delete the fields no longer belong
  // to it.
  const std::string code = qrydatos.FieldByName(kind_.codeField).AsString();
  const std::string image = AuditImage();
  qrydatos.Delete();
  // Taken before the delete: moving off the row clears the images.
  m().gsBeforeEdit = image;
  m().gsAfterPost.clear();
  m().proceso_ejecutado(kind_.process, kind_.auditKind, code, "BORRADO");
  tx.Commit();
}

void TMasterRecordForm::CheckChangedAccount(const std::string& field) {
  const std::string code = Trim(qrydatos.FieldByName(field).AsString());
  if (code.empty()) return;
  std::string why;
  if (AccountAcceptable(m().dbConnection, m().gs_cia_codigo, code, {}, &why)) return;
  ui::Refuse(m().mensajesistema(why) + ": " + code);
}

void TMasterRecordForm::Describe(ui::Edit& code, const std::string& field, ui::Edit& box,
                                 std::function<std::string(const std::string&)> lookup) {
  descriptions_.push_back({&code, field, &box, std::move(lookup)});
  // The handler keeps an index, not a reference, because a later push_back may move the elements
  // of descriptions_.
  const size_t i = descriptions_.size() - 1;
  code.OnExit = [this, i](ui::Control&) { Fill(descriptions_[i], false); };
  box.SetReadOnly(true);
}

void TMasterRecordForm::Redescribe(const std::string& field) {
  for (const auto& d : descriptions_)
    if (d.field == field) Fill(d, false);
}

// fromRow separates a row being shown from a code field being left or picked. The second case
// counts only during an edit, and there the emptiness test is skipped because the row being
// entered supplies the field.
void TMasterRecordForm::Fill(const Description& d, bool fromRow) {
  if (!fromRow && !Editing()) return;
  d.box->Clear();
  if (!qrydatos.Active() || (fromRow && qrydatos.IsEmpty())) return;
  const std::string code = qrydatos.FieldByName(d.field).AsString();
  if (!IsBlank(code)) d.box->SetText(d.lookup(code));
}

// The common end of open, scroll, post and cancel. The boxes are filled before Shown, so a form's
// override can still change them.
void TMasterRecordForm::AfterScroll() {
  m().gsBeforeEdit.clear();
  m().gsAfterPost.clear();
  for (const auto& d : descriptions_) Fill(d, true);
  Shown();
  // A delete empties the dataset without changing its state.
  FollowState();
}

void TMasterRecordForm::FollowState() {
  const bool editing = Editing();
  const bool row = !editing && qrydatos.Active() && !qrydatos.IsEmpty();
  framenavegador1.btneditar.SetEnabled(row);
  framenavegador1.btnborrar.SetEnabled(row);
  for (auto [c, when] : stateful_)
    c->SetEnabled(when == WorksWhile::Editing ? editing : when == WorksWhile::Browsing ? !editing : row);
  // Lists are hidden only when editing starts or ends. Doing it on each call would close a list
  // the user has just opened within the same state.
  if (editing != wasEditing_) {
    wasEditing_ = editing;
    ShowOnly(nullptr);
  }
  StateChanged();
}

void TMasterRecordForm::EnableWhile(ui::Control& c, WorksWhile when) {
  stateful_.emplace_back(&c, when);
  const bool editing = Editing();
  const bool row = !editing && qrydatos.Active() && !qrydatos.IsEmpty();
  c.SetEnabled(when == WorksWhile::Editing ? editing : when == WorksWhile::Browsing ? !editing : row);
}

SubRecordBar::SubRecordBar(ui::Control* parent, const std::string& prefix)
    : regresar(parent, prefix + "regresar"),
      nuevo(parent, prefix + "nuevo", "Nuevo"),
      editar(parent, prefix + "editar", "Editar"),
      grabar(parent, prefix + "grabar", "Grabar"),
      cancelar(parent, prefix + "cancelar", "Cancelar"),
      borrar(parent, prefix + "borrar", "Borrar") {}

void SubRecordBar::Place(std::initializer_list<ui::Button*> more) {
  regresar.SetBounds(4, 4, 32, 30);
  regresar.SetIcon("back");
  int left = 40;
  // Each button moves the next by its width plus 4: the five row buttons stand at 40, 104, 168,
  // 232 and 296, and the first extra one at 360.
  auto place = [&left](ui::Button& b, int width) {
    b.SetBounds(left, 4, width, 30);
    left += width + 4;
  };
  for (ui::Button* b : {&nuevo, &editar, &grabar, &cancelar, &borrar}) place(*b, 60);
  for (ui::Button* b : more) place(*b, 30);
}

// Replaces the source's OnStateChange and the buttons' OnClick. The handlers keep a pointer to
// source, which must outlive them; buttons left null are passed over.
void TMasterRecordForm::FollowSubRecord(db::DataSource& source, const SubRecordButtons& buttons) {
  db::DataSource* ds = &source;
  // Held by a shared pointer so that the state handler and the click handlers use the same
  // function after this method has returned.
  auto follow = std::make_shared<std::function<void()>>([ds, buttons] {
    db::Query* q = ds->DataSet();
    const bool editing = ds->Editing();
    const bool open = q && q->Active();
    const bool row = open && !editing && !q->IsEmpty();
    auto set = [](ui::Control* c, bool on) {
      if (c) c->SetEnabled(on);
    };
    set(buttons.nuevo, open && !editing);
    set(buttons.editar, row);
    set(buttons.borrar, row);
    set(buttons.grabar, editing);
    set(buttons.cancelar, editing);
    for (ui::Control* c : buttons.whileEditing) set(c, editing);
  });
  ds->OnStateChange = [follow](db::DataSource&) { (*follow)(); };
  // The states are followed again after the action because a delete can empty the dataset without
  // a state change. If the action throws, that second call is not reached.
  auto act = [ds, follow](ui::Button* b, void (db::Query::*action)()) {
    if (!b) return;
    b->OnClick = [ds, follow, action](ui::Control&) {
      if (!ds->DataSet()) return;
      (ds->DataSet()->*action)();
      (*follow)();
    };
  };
  act(buttons.nuevo, &db::Query::Insert);
  act(buttons.editar, &db::Query::Edit);
  act(buttons.grabar, &db::Query::Post);
  act(buttons.cancelar, &db::Query::Cancel);
  act(buttons.borrar, &db::Query::Delete);
  (*follow)();
}

void TMasterRecordForm::AddPickList(ui::Control& frame, int left, int top) {
  pickLists_.push_back(&frame);
  frame.SetLeft(left);
  frame.SetTop(top);
  frame.SetVisible(false);
}

// One pass shows the chosen frame and hides the rest. A frame that was not registered through
// AddPickList is not shown by this.
void TMasterRecordForm::ShowOnly(ui::Control* frame) {
  for (ui::Control* f : pickLists_) f->SetVisible(f == frame);
}

}  // namespace balemo::masterdata
