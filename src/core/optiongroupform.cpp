/*
 * Maintains the option groups of one module and company: page one edits a group and flags its
 * options S or N in a grid, the other page edits the group's users. One navigation bar serves both
 * pages, its data source being switched on page change. Posting a group opens a transaction,
 * writes the row, fills in a missing code or description, writes the flags and only then commits;
 * deleting a group follows the same begin and commit. The flags live only in the grid until that
 * post, so scrolling must not reload them during an edit. Errors in bar actions pass through
 * Guarded, which drops the transaction and resets what the failed try generated.
 */
#include "core/optiongroupform.h"

#include "core/keyedrows.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"

namespace balemo::core {

using namespace ui;
using namespace detail;

TOptionGroupForm::TOptionGroupForm(std::string name, std::string modulo, int captionColumns)
    : Form(std::move(name)),
      qrygrupo_opciones(&UniMainModule().dbConnection),
      qrygrupo_opciones_usuario(&UniMainModule().dbConnection),
      qryusuarioscompania(&UniMainModule().dbConnection),
      modulo_(std::move(modulo)),
      captionColumns_(captionColumns) {
  SetClientSize(980, 620);
  fframemantenimiento1.SetBounds(10, 8, fframemantenimiento1.Width(), fframemantenimiento1.Height());
  UniPageControl1.SetBounds(10, 46, 960, 564);
  UniDBEdit1.label.SetBounds(10, 10, 140, 22);
  UniDBEdit1.SetBounds(150, 8, 200, 28);
  UniDBEdit1.SetDataSource(&dtsgrupo_opciones);
  UniDBEdit1.SetDataField("codigo");
  UniDBEdit2.label.SetBounds(10, 44, 140, 22);
  UniDBEdit2.SetBounds(150, 42, 460, 28);
  UniDBEdit2.SetDataSource(&dtsgrupo_opciones);
  UniDBEdit2.SetDataField("descripcion");
  btnseleccionar.SetBounds(630, 8, 150, 30);
  btnquitar.SetBounds(630, 42, 150, 30);
  sgOpciones.label.SetBounds(10, 80, 200, 22);
  sgOpciones.label.SetFontBold(true);
  sgOpciones.SetBounds(10, 104, 936, 420);
  sgOpciones.SetFixedRows(0);
  sgOpciones.SetFixedCols(0);
  // One column for the flag, one per caption and one for the option's key: with 3 captions there
  // are 5 columns, the flag in 0 and the captions in 1 to 3.
  sgOpciones.SetColCount(captionColumns_ + 2);
  sgOpciones.SetRowCount(1);
  sgOpciones.SetColWidth(0, 30);
  sgOpciones.SetColAlignment(0, TextAlign::Center);
  for (int c = 1; c <= captionColumns_; ++c) sgOpciones.SetColWidth(c, captionColumns_ == 1 ? 600 : 170);
  sgOpciones.SetColWidth(KeyColumn(), 200);

  gridusuarios.SetBounds(10, 10, 500, 460);
  gridusuarios.SetDataSource(&qrygrupo_opciones_usuario);
  // The row stores only the user's id; the name comes from nombres_, so OpenUsuariosCompania has
  // to fill that map first. An id that is not in it, or a null one, shows as blank text.
  gridusuarios.AddColumn("usuarioid", "Usuario", 460).Format = [this](const db::Value& v) {
    auto it = nombres_.find(v.IsNull() ? 0 : v.AsInteger());
    return it == nombres_.end() ? std::string() : it->second;
  };
  dblusuario.label.SetBounds(530, 10, 200, 22);
  dblusuario.SetBounds(530, 34, 360, 30);
  dblusuario.SetList(&qryusuarioscompania, "usuarioid", "usr_nombre");

  qrygrupo_opciones.SQL.SetText(R"sql(
    select *
    from grupo_opciones
    where modulo = :modulo
    and companiaid = :cia_codigo
    order by codigo)sql");
  qrygrupo_opciones.UpdateTable = "grupo_opciones";
  qrygrupo_opciones.KeyFields = "id_grupo_opciones";
  // A membership is identified by group and user together. The id_grupo_opciones parameter is
  // bound when the users' page is entered.
  EditByKey(qrygrupo_opciones_usuario, "grupo_opciones_usuario", "id_grupo_opciones", "",
            "id_grupo_opciones;usuarioid");
  SelectByKey(qryusuarioscompania, "viewcompania_usuario", "cia_codigo", "upper(usr_nombre)");

  fframemantenimiento1.dtsDatos.SetDataSet(&qrygrupo_opciones);

  qrygrupo_opciones.AfterScroll = [this](db::Query&) { qrygrupo_opcionesAfterScroll(); };
  qrygrupo_opciones.OnNewRecord = [this](db::Query&) { qrygrupo_opcionesNewRecord(); };
  qrygrupo_opciones.BeforePost = [this](db::Query&) { qrygrupo_opcionesBeforePost(); };
  qrygrupo_opciones.AfterWrite = [this](db::Query&) { qrygrupo_opcionesAfterWrite(); };
  qrygrupo_opciones.AfterPost = [this](db::Query&) { qrygrupo_opcionesAfterPost(); };
  qrygrupo_opciones.BeforeDelete = [this](db::Query&) { qrygrupo_opcionesBeforeDelete(); };
  qrygrupo_opciones.AfterDelete = [this](db::Query&) { CommitOwn(); };
  // Unlike the group's handlers, these two do not open the form's transaction.
  qrygrupo_opciones_usuario.OnNewRecord = [this](db::Query&) { qrygrupo_opciones_usuarioNewRecord(); };
  qrygrupo_opciones_usuario.BeforePost = [this](db::Query&) { qrygrupo_opciones_usuarioBeforePost(); };
  // Both sources share one handler, which reads the state of each, so it does not matter which of
  // them changed.
  dtsgrupo_opciones.OnStateChange = [this](db::DataSource&) { dtsgrupo_opcionesStateChange(); };
  dtsgrupo_opciones_usuario.OnStateChange = [this](db::DataSource&) { dtsgrupo_opcionesStateChange(); };

  UniPageControl1.OnChange = Bind(this, &TOptionGroupForm::UniPageControl1Change);
  sgOpciones.OnDblClick = Bind(this, &TOptionGroupForm::sgOpcionesDblClick);
  btnseleccionar.OnClick = Bind(this, &TOptionGroupForm::btnseleccionarClick);
  btnquitar.OnClick = Bind(this, &TOptionGroupForm::btnquitarClick);
  dblusuario.OnChange = Bind(this, &TOptionGroupForm::dblusuarioChange);

  // Every action of the bar may post a pending edit (moving to another row
  // does), so each one is guarded.
  DBNavigator& nav = fframemantenimiento1.UniDBNavigator1;
  for (Button* b : {&nav.btnFirst, &nav.btnPrior, &nav.btnNext, &nav.btnLast, &nav.btnInsert, &nav.btnDelete,
                    &nav.btnEdit, &nav.btnPost, &nav.btnCancel, &nav.btnRefresh}) {
    // The handler is copied before OnClick is replaced: the wrapper has to call the bar's own
    // action, not itself.
    Handler inner = b->OnClick;
    b->OnClick = [this, inner](Control& sender) { Guarded(inner, sender); };
  }
  // Puts the buttons and the user picker in their starting state without waiting for a first state
  // change.
  dtsgrupo_opcionesStateChange();
}

// Throws when the session's company code is not an integer, so a group is neither created nor
// checked without a company. OpenGrupos is more lenient and binds null instead.
int64_t TOptionGroupForm::CompaniaId() const { return IntegerOrThrow(UniMainModule().gs_cia_codigo); }

void TOptionGroupForm::OpenUsuariosCompania() {
  qryusuarioscompania.Close();
  qryusuarioscompania.ParamByName("cia_codigo").SetAsString(UniMainModule().gs_cia_codigo);
  qryusuarioscompania.Open();
  // Rebuilt from scratch so that users of a company opened earlier do not linger. The loop moves
  // the list's cursor, hence the return to the first row afterwards.
  nombres_.clear();
  for (qryusuarioscompania.First(); !qryusuarioscompania.Eof(); qryusuarioscompania.Next())
    nombres_[qryusuarioscompania.FieldByName("usuarioid").AsInteger()] =
        qryusuarioscompania.FieldByName("usr_nombre").AsString();
  qryusuarioscompania.First();
}

// A company code that is not an integer binds null, and since an SQL comparison with null is never
// true, the list opens empty instead of failing. `codigo` is bound only when given: the select set
// in the constructor has no such parameter, so passing one goes with a select that names :codigo.
void TOptionGroupForm::OpenGrupos(const std::optional<std::string>& codigo) {
  qrygrupo_opciones.Close();
  qrygrupo_opciones.ParamByName("modulo").SetAsString(modulo_);
  const auto cia = ParseInteger(UniMainModule().gs_cia_codigo);
  if (cia)
    qrygrupo_opciones.ParamByName("cia_codigo").SetAsInteger(*cia);
  else
    qrygrupo_opciones.ParamByName("cia_codigo").Clear();
  if (codigo) qrygrupo_opciones.ParamByName("codigo").SetAsString(*codigo);
  qrygrupo_opciones.Open();
}

void TOptionGroupForm::getOpciones() {
  const std::vector<Opcion> opciones = ListaOpciones();
  // One row more than there are options: 3 options make 4 rows, and an empty list still leaves
  // one. The extra row has a blank key, which is how the other loops recognise and skip it.
  sgOpciones.SetRowCount(static_cast<int>(opciones.size()) + 1);
  sgOpciones.ClearCells();
  int row = 0;
  for (const Opcion& o : opciones) {
    sgOpciones.SetCell(0, row, "N");
    // Stops at the shorter of the two counts, so an option with fewer captions than columns leaves
    // the remaining cells blank.
    for (int c = 0; c < captionColumns_ && c < static_cast<int>(o.captions.size()); ++c)
      sgOpciones.SetCell(c + 1, row, o.captions[c]);
    sgOpciones.SetCell(KeyColumn(), row, o.key);
    ++row;
  }
}

void TOptionGroupForm::SetFlags(const std::string& flag) {
  for (int r = 0; r < OptionRows(); ++r)
    if (!Trim(sgOpciones.Cell(KeyColumn(), r)).empty()) sgOpciones.SetCell(0, r, flag);
}

// Lays the saved flags over the grid, matching by trimmed key. An option without a saved row, such
// as one added after the group was last posted, keeps the N that getOpciones gave it, so
// getOpciones must run first.
void TOptionGroupForm::LoadFlags(int64_t idGrupo) {
  std::map<std::string, std::string> guardadas;
  for (const auto& row : UniMainModule().ReadGroupOptions(idGrupo))
    guardadas.emplace(Trim(row.id_opcion), row.opcion_visible);  // the first row of a key counts
  for (int r = 0; r < OptionRows(); ++r) {
    auto it = guardadas.find(Trim(sgOpciones.Cell(KeyColumn(), r)));
    if (it != guardadas.end()) sgOpciones.SetCell(0, r, it->second);
  }
}

void TOptionGroupForm::qrygrupo_opcionesAfterScroll() {
  // While a group is being edited the grid holds flags not yet saved, and reloading here would
  // lose them.
  if (!qrygrupo_opciones.Active() || qrygrupo_opciones.IsEmpty() || dtsgrupo_opciones.Editing()) return;
  getOpciones();
  LoadFlags(qrygrupo_opciones.FieldByName("id_grupo_opciones").AsInteger());
}

void TOptionGroupForm::qrygrupo_opcionesNewRecord() {
  getOpciones();
  qrygrupo_opciones.FieldByName("companiaid").SetAsInteger(CompaniaId());
  qrygrupo_opciones.FieldByName("modulo").SetAsString(modulo_);
}

void TOptionGroupForm::BeginOwn() {
  // Keeps a transaction that is already open, so the steps of one action share it.
  if (!tx_) tx_.emplace(UniMainModule().dbConnection);
}

void TOptionGroupForm::CommitOwn() {
  if (!tx_) return;
  tx_->Commit();
  tx_.reset();
}

void TOptionGroupForm::qrygrupo_opcionesBeforePost() {
  // Comes before the transaction is opened, so an exception here leaves nothing to roll back.
  ConfirmarGrupo();
  BeginOwn();
  // A typed code is checked before the row is written, so the user reads why
  // it is refused rather than the unique index's complaint.
  if (!IsBlank(qrygrupo_opciones.FieldByName("codigo").AsString())) CheckCodigo();
  // A new group's id is the database's: it comes back once the row is written.
  autoId_ = qrygrupo_opciones.FieldByName("id_grupo_opciones").IsNull();
}

// Runs inside the transaction, after the group's row is written and before AfterPost commits. The
// id is needed here both for the default code and as the owner of the option rows.
void TOptionGroupForm::qrygrupo_opcionesAfterWrite() {
  TUniMainModule& m = UniMainModule();
  db::Query& q = qrygrupo_opciones;
  const int64_t id = q.FieldByName("id_grupo_opciones").AsInteger();
  // A group saved without a code or description takes one made of its own id.
  const std::string defecto = CodigoPorDefecto(id);
  for (const char* f : {"codigo", "descripcion"}) {
    // Each field is judged on its own: a group with a typed description and no code gets only the
    // code filled in, and autoCodigo_ remembers the value for Guarded.
    if (!IsBlank(q.FieldByName(f).AsString())) continue;
    q.FieldByName(f).SetAsString(defecto);
    autoCodigo_ = defecto;
  }
  // The row was already written without the default, so a second statement stores it. It sets both
  // columns, the typed one simply with its own value.
  if (!autoCodigo_.empty()) {
    db::Query upd(&m.dbConnection);
    upd.SQL.SetText(R"sql(
      update grupo_opciones
         set codigo = :codigo, descripcion = :descripcion
       where id_grupo_opciones = :id)sql");
    upd.ParamByName("codigo").SetAsString(q.FieldByName("codigo").AsString());
    upd.ParamByName("descripcion").SetAsString(q.FieldByName("descripcion").AsString());
    upd.ParamByName("id").SetAsInteger(id);
    upd.ExecSQL();
  }
  // Sees the group with its code and description complete. An exception here, in an action of the
  // bar, rolls back the row as well.
  ValidarGrupo();

  std::vector<TUniMainModule::OptionRow> filas;
  // Every option with a key is handed over, those flagged N included, with its captions joined by
  // spaces and its position counted from 1.
  for (int r = 0; r < OptionRows(); ++r) {
    const std::string key = Trim(sgOpciones.Cell(KeyColumn(), r));
    if (key.empty()) continue;
    std::string descripcion;
    for (int c = 1; c <= captionColumns_; ++c) descripcion += (c > 1 ? " " : "") + sgOpciones.Cell(c, r);
    filas.push_back({key, descripcion, sgOpciones.Cell(0, r), r + 1});
  }
  m.WriteGroupOptions(id, filas);
}

void TOptionGroupForm::CheckCodigo() {
  TUniMainModule& m = UniMainModule();
  db::Query q(&m.dbConnection);
  // The group being edited keeps its own code.
  q.SQL.SetText(R"sql(
    select id_grupo_opciones from grupo_opciones
     where companiaid = :companiaid
       and modulo = :modulo
       and codigo = :codigo
       and id_grupo_opciones <> :id)sql");
  q.ParamByName("companiaid").SetAsInteger(CompaniaId());
  q.ParamByName("modulo").SetAsString(modulo_);
  q.ParamByName("codigo").SetAsString(qrygrupo_opciones.FieldByName("codigo").AsString());
  const db::Field id = qrygrupo_opciones.FieldByName("id_grupo_opciones");
  // A new group has no id yet. Binding null would make the <> comparison match no row, and a
  // duplicate code would go unnoticed; 0 leaves the other groups in the search.
  q.ParamByName("id").SetAsInteger(id.IsNull() ? 0 : id.AsInteger());
  q.Open();
  if (q.IsEmpty()) return;
  ShowMessage(m.mensajesistema("Este grupo ya existe"));
  UniDBEdit1.SetFocus();
  Abort();
}

void TOptionGroupForm::qrygrupo_opcionesAfterPost() {
  // The commit comes before the marks are cleared: if it throws, Guarded still finds autoId_ and
  // autoCodigo_ and can take the generated values out of the record.
  CommitOwn();
  autoId_ = false;
  autoCodigo_.clear();
}

void TOptionGroupForm::qrygrupo_opcionesBeforeDelete() {
  // What DeleteGroupRows removes and the group's own row go in one transaction, committed by
  // AfterDelete, so a delete that fails midway leaves the group whole.
  BeginOwn();
  UniMainModule().DeleteGroupRows(qrygrupo_opciones.FieldByName("id_grupo_opciones").AsInteger());
}

void TOptionGroupForm::Guarded(const Handler& inner, Control& sender) {
  try {
    if (inner) inner(sender);
  } catch (...) {
    tx_.reset();  // rolls back what the action wrote
    // A new group that failed keeps nothing it did not choose: the next try
    // takes a fresh id and forms its code again.
    db::Query& q = qrygrupo_opciones;
    // Only an id that was null before the post is cleared; the rollback undid the row it belonged
    // to.
    if (q.State() == db::DataSetState::Insert && autoId_) q.FieldByName("id_grupo_opciones").Clear();
    // A field is cleared only if it still equals the generated value. For a group posted with
    // description "Ventas" and no code, a failure blanks the code and keeps "Ventas".
    if (dtsgrupo_opciones.Editing() && !autoCodigo_.empty()) {
      for (const char* f : {"codigo", "descripcion"})
        if (q.FieldByName(f).AsString() == autoCodigo_) q.FieldByName(f).Clear();
    }
    autoId_ = false;
    autoCodigo_.clear();
    // Passed on after the cleanup, so the caller still learns that the action failed.
    throw;
  }
}

void TOptionGroupForm::qrygrupo_opciones_usuarioNewRecord() {
  // Members belong to a saved group: a group still being written has no id yet.
  if (!qrygrupo_opciones.Active() || qrygrupo_opciones.IsEmpty() ||
      qrygrupo_opciones.State() == db::DataSetState::Insert ||
      qrygrupo_opciones.FieldByName("id_grupo_opciones").IsNull())
    Abort();
  // Reached only with a saved group, as Abort does not return; the new membership takes the id of
  // the group the first page stands on.
  qrygrupo_opciones_usuario.FieldByName("id_grupo_opciones")
      .SetAsInteger(qrygrupo_opciones.FieldByName("id_grupo_opciones").AsInteger());
}

void TOptionGroupForm::qrygrupo_opciones_usuarioBeforePost() {
  if (!qrygrupo_opciones_usuario.FieldByName("usuarioid").IsNull()) return;
  ShowMessage(UniMainModule().mensajesistema("Debe indicar el usuario"));
  dblusuario.SetFocus();
  Abort();
}

void TOptionGroupForm::dtsgrupo_opcionesStateChange() {
  const bool editando = dtsgrupo_opciones.Editing();
  btnseleccionar.SetEnabled(editando);
  btnquitar.SetEnabled(editando);
  const bool miembro = dtsgrupo_opciones_usuario.Editing();
  // The picker is shown only while a membership is being edited, and starts from the user the row
  // already has, or blank for a new one.
  dblusuario.ShowField(miembro);
  if (miembro) {
    const db::Field f = qrygrupo_opciones_usuario.FieldByName("usuarioid");
    dblusuario.SetKeyValue(f.IsNull() ? "" : f.AsString());
  }
}

// Carries the picker's choice into the row. A key that is not an integer, blank included, sets the
// user to null, which the check before posting then refuses.
void TOptionGroupForm::dblusuarioChange() {
  if (!dtsgrupo_opciones_usuario.Editing()) return;
  const auto id = ParseInteger(dblusuario.KeyValue());
  if (id)
    qrygrupo_opciones_usuario.FieldByName("usuarioid").SetAsInteger(*id);
  else
    qrygrupo_opciones_usuario.FieldByName("usuarioid").Clear();
}

// The members are reopened on each visit because the current group may have changed on the first
// page. Without a group the parameter is null. The buttons are refreshed last, once the bar points
// at its new source.
void TOptionGroupForm::UniPageControl1Change() {
  if (UniPageControl1.ActivePageIndex() == 0) {
    fframemantenimiento1.dtsDatos.SetDataSet(&qrygrupo_opciones);
  } else {
    qrygrupo_opciones_usuario.Close();
    db::Param& id = qrygrupo_opciones_usuario.ParamByName("id_grupo_opciones");
    if (qrygrupo_opciones.Active() && !qrygrupo_opciones.IsEmpty())
      id.SetAsInteger(qrygrupo_opciones.FieldByName("id_grupo_opciones").AsInteger());
    else
      id.Clear();
    qrygrupo_opciones_usuario.Open();
    fframemantenimiento1.dtsDatos.SetDataSet(&qrygrupo_opciones_usuario);
  }
  fframemantenimiento1.UniDBNavigator1.UpdateButtons();
}

void TOptionGroupForm::sgOpcionesDblClick() {
  // Grants change only on a group being edited: elsewhere they could not be saved.
  if (!dtsgrupo_opciones.Editing()) return;
  const int r = sgOpciones.Row();
  // Rows outside the options and the blank extra row carry no key to save a flag under.
  if (r < 0 || r >= OptionRows() || Trim(sgOpciones.Cell(KeyColumn(), r)).empty()) return;
  // Any value other than S, a blank one included, turns into S.
  sgOpciones.SetCell(0, r, sgOpciones.Cell(0, r) == "S" ? "N" : "S");
}

// Neither button checks for an edit itself: dtsgrupo_opcionesStateChange enables them only while
// the group is being edited.
void TOptionGroupForm::btnseleccionarClick() { SetFlags("S"); }
void TOptionGroupForm::btnquitarClick() { SetFlags("N"); }

}  // namespace balemo::core
