/*
 * Turns a list of level descriptions into a working catalogue editor. The constructor completes
 * the levels, then writes each one's select and ties its query to a data source, the navigator and
 * a grid, on a tab when there are several. Top levels are opened when the form is created; a child
 * level is opened when its tab is shown, with the parent row current then. A save from the
 * navigator normalizes the code, checks it and posts in a transaction, and the post itself runs
 * the number checks and the member form's hook. A delete asks first, then searches the referrers,
 * then removes the row.
 */
#include "masterdata/catalogueform.h"

#include <algorithm>
#include <cctype>

#include "core/uunimainmodule.h"
#include "platform/db/errors.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"

namespace balemo::masterdata {

namespace {

// The ";" added to the input flushes the last name without a second push after the loop. Spaces
// are dropped and empty pieces skipped, so "cia_codigo; ven_codigo;" gives two names and an empty
// string gives none.
std::vector<std::string> Names(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s + ";") {
    if (c == ';' || c == ',') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else if (!std::isspace(static_cast<unsigned char>(c))) {
      cur.push_back(c);
    }
  }
  return out;
}

// The cast to unsigned char is required: tolower is undefined for the negative values a plain char
// can hold, as the bytes of accented letters do.
std::string Lower(std::string t) {
  for (auto& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

// Compares names without regard to case, as engines differ in the case they report column names
// in. Gives -1 for a column the query does not carry, which the caller must test before using it
// as an index.
int ColumnOf(const db::Query& q, const std::string& name) {
  for (int i = 0; i < q.FieldCount(); ++i)
    if (Lower(q.FieldName(i)) == Lower(name)) return i;
  return -1;
}

// An empty string is blank too, because all_of holds for an empty range.
bool Blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

// Fills in what a level leaves to the usual rule: its key, its order and
// the field that ties it to its parent.
std::vector<CatalogueLevel> Completed(std::vector<CatalogueLevel> levels) {
  for (CatalogueLevel& lv : levels) {
    // Level numbers start at 1 and 0 means no parent, hence the minus one. This has to come before
    // the key is built below, which uses parentField.
    if (lv.parentLevel && lv.parentField.empty()) lv.parentField = levels.at(lv.parentLevel - 1).codeField;
    if (lv.keyFields.empty()) {
      // A company level with code sec_codigo under a parent with code pro_codigo gets
      // "cia_codigo;pro_codigo;sec_codigo"; without company or parent the key is the code alone.
      if (lv.perCompany) lv.keyFields = "cia_codigo;";
      if (lv.parentLevel) lv.keyFields += lv.parentField + ";";
      lv.keyFields += lv.codeField;
    }
    if (lv.order.empty()) lv.order = lv.codeField;
  }
  return levels;
}

// "ven_" of "ven_codigo": what a level's columns are named with.
std::string PrefixOf(const CatalogueLevel& level) {
  // For "ven_codigo" the underscore is at 3, so four characters are kept. With no underscore, find
  // gives npos, the added one wraps it to 0, and the prefix is empty.
  return level.codeField.substr(0, level.codeField.find('_') + 1);
}

}  // namespace

ui::EditColumn TextColumn(std::string field, std::string title, int width, ui::ColumnKind kind) {
  ui::EditColumn c;
  c.FieldName = std::move(field);
  c.Title = std::move(title);
  c.Width = width;
  c.Kind = kind;
  return c;
}

ui::EditColumn PickColumn(std::string field, std::string title, std::vector<std::string> items, int width,
                          ui::ColumnKind kind) {
  ui::EditColumn c = TextColumn(std::move(field), std::move(title), width, kind);
  c.PickList = std::move(items);
  return c;
}

ui::EditColumn NumberColumn(std::string field, std::string title, int width, std::string mask,
                            util::NumberRule rule) {
  ui::EditColumn c = TextColumn(std::move(field), std::move(title), width, ui::ColumnKind::Number);
  c.Mask = std::move(mask);
  c.Rule = rule;
  return c;
}

ui::EditColumn StatusColumn(std::string field) {
  return PickColumn(std::move(field), "Estado", {"A", "I"}, 60);
}

// The value stored in the row's field is matched against keyField in the list, and listField is
// what the user reads. The list is held by pointer, so its query must outlive the grid that uses
// the column.
ui::EditColumn LookUpColumn(std::string field, std::string title, db::Query* list, std::string keyField,
                            std::string listField, int width) {
  ui::EditColumn c = TextColumn(std::move(field), std::move(title), width, ui::ColumnKind::LookUp);
  c.ListSource = list;
  c.KeyField = std::move(keyField);
  c.ListField = std::move(listField);
  return c;
}

// Takes and returns the column by value, so these modifiers can be nested around any of the column
// builders, as in ReadOnly(TextColumn(...)).
ui::EditColumn ReadOnly(ui::EditColumn c) {
  c.ReadOnly = true;
  return c;
}

ui::EditColumn UpperCase(ui::EditColumn c) {
  c.UpperCase = true;
  return c;
}

CatalogueLevel CodedLevel(CatalogueLevel level, int codeWidth, int descriptionWidth,
                          std::vector<ui::EditColumn> own) {
  const std::string p = PrefixOf(level);
  // Replaces whatever columns the level came with; extra ones have to be passed in own.
  level.columns = {TextColumn(p + "codigo", "Código", codeWidth),
                   TextColumn(p + "descripcion", "Descripción", descriptionWidth)};
  level.columns.insert(level.columns.end(), own.begin(), own.end());
  // Appended after the caller's defaults, and defaults are applied in order, so this one is the
  // last to set the status.
  level.defaults.push_back({p + "estado", "A"});
  return level;
}

CatalogueLevel AgentLevel(CatalogueLevel level, Titled commission, Titled otherCommission,
                          std::vector<ui::EditColumn> own) {
  const std::string p = PrefixOf(level);
  level.columns = {TextColumn(p + "codigo", "Código", 70), TextColumn(p + "nombre", "Nombre", 180),
                   TextColumn(p + "cedula", "Cédula", 100), TextColumn(p + "telefono", "Teléfono", 100)};
  // Both percentages get the same treatment: a column limited by the percentage rule and a default
  // of 0.0, so a new row does not start with a null commission.
  for (const Titled& c : {commission, otherCommission}) {
    level.columns.push_back(NumberColumn(c.field, c.title, 80, "#,0.00", util::kPercentage));
    level.defaults.push_back({c.field, 0.0});
  }
  level.columns.insert(level.columns.end(), own.begin(), own.end());
  level.columns.push_back(StatusColumn(p + "estado"));
  level.defaults.push_back({p + "estado", "A"});
  level.autoEdit = true;
  return level;
}

// Places one row and moves down for the next. From the initial top of 12 the first box is at 12
// and its label at 18, the second box at 52. The label is 22 high against the box's 30, and the 6
// px shift brings it near the middle. Returning the object lets rows be chained.
PanelRows& PanelRows::Row(ui::Label& label, ui::Control& box, int width) {
  label.SetBounds(12, top_ + 6, labelWidth_, 22);
  box.SetBounds(boxLeft_, top_, width, 30);
  top_ += 40;
  return *this;
}

TCatalogueForm::TCatalogueForm(std::string name, const std::string& caption,
                               std::vector<CatalogueLevel> levels)
    : Form(std::move(name)),
      qrydatos(&m().dbConnection),
      qrydatos2(&m().dbConnection),
      qrydatos3(&m().dbConnection),
      levels_(Completed(std::move(levels))) {
  SetCaption(caption);
  SetClientSize(940, 560);
  framenavegador1.SetBounds(8, 8, 470, 32);
  UPC.SetBounds(8, 48, 560, 500);
  // A single level needs no tabs: the page control is hidden and the grid goes straight onto the
  // form, in the same rectangle.
  const bool tabbed = LevelCount() > 1;
  UPC.SetVisible(tabbed);
  // Three slots here, three queries and three panel pointers: a form cannot be given more than
  // three levels.
  db::DataSource* sources[] = {&dtsdatos, &dtsDatos2, &dtsdatos3};
  db::DataSource* nav[] = {&framenavegador1.dtsnavegador, &framenavegador1.dtsnavegador2,
                           &framenavegador1.dtsnavegador3};
  for (int l = 1; l <= LevelCount(); ++l) {
    const CatalogueLevel& lv = Level(l);
    db::Query& q = Data(l);
    q.SQL.Add("select *");
    q.SQL.Add("from " + lv.table);
    // A company level whose parent field is ven_codigo ends up with "where cia_codigo =
    // :cia_codigo and ven_codigo = :ven_codigo". The parameters carry the column names, which is
    // how OpenLevel finds them.
    std::string where = lv.perCompany ? "where cia_codigo = :cia_codigo" : "";
    if (lv.parentLevel)
      where += (where.empty() ? "where " : " and ") + lv.parentField + " = :" + lv.parentField;
    if (!where.empty()) q.SQL.Add(where);
    q.SQL.Add("order by " + lv.order);
    q.UpdateTable = lv.table;
    q.KeyFields = lv.keyFields;
    // Works together with PostUnlessChanged, which turns the error raised for a row altered
    // meanwhile into a message for the user.
    q.UpdateCheck = db::UpdateMode::WhereChanged;
    // The handlers capture the level's number and look the level up again when they run. The order
    // inside matters: company and parent first, then the stated defaults, then the member's
    // NewRecord, which can therefore read or replace what was set before it.
    q.OnNewRecord = [this, l](db::Query& d) {
      const CatalogueLevel& lv = Level(l);
      if (lv.perCompany) d.FieldByName("cia_codigo").SetAsString(m().gs_cia_codigo);
      if (lv.parentLevel) {
        db::Query& parent = Data(lv.parentLevel);
        if (parent.IsEmpty()) ui::Abort();  // no parent current: nothing to add to
        // The value comes from the parent's row at the moment of the insert, so the new child
        // belongs to the row that is current in the parent list.
        d.FieldByName(lv.parentField).SetValue(parent.FieldByName(lv.parentField).AsValue());
      }
      for (const db::ColumnValue& v : lv.defaults) d.FieldByName(v.column).SetValue(v.value);
      NewRecord(l, d);
    };
    q.BeforePost = [this, l](db::Query& d) {
      // Numbers first, as typed or set: nothing the columns cannot hold is saved.
      Grid(l).CheckRow();
      ui::CheckNumberEntries(*this);
      BeforePost(l, d);
    };
    q.AfterPost = [this, l](db::Query& d) { AfterPost(l, d); };
    sources[l - 1]->SetDataSet(&q);
    // The panel pointer is read when the event fires, not now: a derived constructor registers its
    // panel after this one has finished. Panel and grid are swapped so that exactly one of them
    // shows; a level with no panel keeps its grid visible throughout.
    sources[l - 1]->OnStateChange = [this, l](db::DataSource& ds) {
      if (ui::Panel* p = panels_[l - 1]) {
        p->SetVisible(ds.Editing());
        Grid(l).SetVisible(!ds.Editing());
      }
      StateChanged(l, ds);
    };
    nav[l - 1]->SetDataSet(&q);
    ui::Control* host = this;
    if (tabbed) {
      // Sheets and grids are held through unique_ptr, so the host pointer and the grid reference
      // taken here stay valid when the vectors grow.
      tabs_.push_back(std::make_unique<ui::TabSheet>(&UPC, "ts" + std::to_string(l), lv.tab));
      host = tabs_.back().get();
    }
    grids_.push_back(std::make_unique<ui::DBEditGrid>(host, "UniDBGrid" + std::to_string(l)));
    ui::DBEditGrid& g = *grids_.back();
    g.SetDataSource(sources[l - 1]);
    g.AutoEdit = lv.autoEdit;
    // AddColumn takes just the four basic settings; assigning the whole column afterwards carries
    // over the mask, pick list, lookup source and flags.
    for (const ui::EditColumn& c : lv.columns) g.AddColumn(c.FieldName, c.Title, c.Width, c.Kind) = c;
    if (tabbed)
      g.SetBounds(0, 0, 556, 470);
    else
      g.SetBounds(8, 48, 560, 500);
  }
  framenavegador1.SetNuevoCaption(Level(1).newCaption);
  framenavegador1.btnguardar.OnClick = ui::Bind(this, &TCatalogueForm::btnguardarClick);
  framenavegador1.btnborrar.OnClick = ui::Bind(this, &TCatalogueForm::btnborrarClick);
  UPC.OnChange = ui::Bind(this, &TCatalogueForm::UPCChange);
  // UniFormCreate is virtual and is called through the event, once the object is fully built.
  // Called directly from this constructor, it would run the base version even where a member form
  // overrides it.
  OnCreate = [this](ui::Control&) { UniFormCreate(); };
}

core::TUniMainModule& TCatalogueForm::m() const { return core::UniMainModule(); }

// The level must be 1 to 3: there is no range check, and whatever is not 1 or 2 yields the third
// query.
db::Query& TCatalogueForm::Data(int level) {
  return level == 1 ? qrydatos : level == 2 ? qrydatos2 : qrydatos3;
}
db::DataSource& TCatalogueForm::Source(int level) {
  return level == 1 ? dtsdatos : level == 2 ? dtsDatos2 : dtsdatos3;
}
ui::DBEditGrid& TCatalogueForm::Grid(int level) { return *grids_.at(level - 1); }
// Tabs are created only when there are several levels, so on a single-level form this throws
// std::out_of_range.
ui::TabSheet& TCatalogueForm::Tab(int level) { return *tabs_.at(level - 1); }

// Page indexes start at 0 and levels at 1. The hidden page control of a single-level form has no
// pages, so it is not consulted.
int TCatalogueForm::ActiveLevel() const { return LevelCount() > 1 ? UPC.ActivePageIndex() + 1 : 1; }

// Compares addresses, not contents. The save and delete handlers take 0 to mean a dataset with no
// level behind it and skip the level's checks.
int TCatalogueForm::LevelOf(const db::Query& q) const {
  if (&q == &qrydatos) return 1;
  if (&q == &qrydatos2) return 2;
  if (&q == &qrydatos3) return 3;
  return 0;
}

// Only the pointer is kept, so the panel must live as long as the form. It starts hidden because
// no row is being edited yet; the state handler set up in the constructor shows it later.
void TCatalogueForm::SetFormPanel(int level, ui::Panel* panel) {
  panels_[level - 1] = panel;
  panel->SetVisible(false);
}

void TCatalogueForm::BindEdits(int level, std::initializer_list<std::pair<ui::DBEdit*, std::string>> boxes) {
  for (const auto& [box, column] : boxes) {
    box->SetDataSource(&Source(level));
    box->SetDataField(column);
  }
}

void TCatalogueForm::BindStatus(int level, ui::DBComboBox& box, const char* column) {
  box.SetItems({"Activo", "Inactivo"});
  // "Activo" is stored as "A" and "Inactivo" as "I", the same letters the status column and the
  // new-row defaults use.
  box.StoreFirstLetter = true;
  box.Link.SetDataSource(&Source(level));
  box.Link.SetDataField(column);
}

void TCatalogueForm::ListAccounts(core::Tfframeconsultageneral& search,
                                  std::vector<core::Tfframeconsultageneral::Narrowing> narrowing) {
  search.SetList(
      {.titulo = "", .tabla = "catalogo_cuentas", .codigo = "cat_codigo", .descripcion = "cat_descripcion"});
  // The narrowing has to be in place before OpenConsulta, which runs the search.
  search.aNarrowing = std::move(narrowing);
  search.OpenConsulta();
}

bool TCatalogueForm::TakeAccount(core::Tfframeconsultageneral& search, int level, const char* column) {
  db::Query& c = search.qryConsulta;
  // Editing is tested first because setting a field makes sense only on a row in edit or insert;
  // then the search must be open and have a current row.
  if (!Source(level).Editing() || !c.Active() || c.IsEmpty()) return false;
  // The search gives its code column the general name "codigo", whichever table it lists.
  Data(level).FieldByName(column).SetAsString(c.FieldByName("codigo").AsString());
  return true;
}

void TCatalogueForm::ShowAccountName(ui::Edit& box, db::Query& q, const char* column) {
  // Cleared first, so an empty list or a null account leaves no name from the previous row.
  box.Clear();
  if (!q.IsEmpty() && !q.FieldByName(column).IsNull())
    box.SetText(m().bCuentaContable(q.FieldByName(column).AsString()));
}

void TCatalogueForm::OpenLevel(int level) {
  const CatalogueLevel& lv = Level(level);
  db::Query& q = Data(level);
  // Closed first so that the query runs again with the new parameters instead of keeping the rows
  // of the former company or parent.
  q.Close();
  if (lv.perCompany) q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  if (lv.parentLevel) {
    db::Query& parent = Data(lv.parentLevel);
    // With no parent row the parameter is null. In SQL an equality with null is never true, so the
    // child list opens empty instead of failing.
    q.ParamByName(lv.parentField) =
        parent.Active() && !parent.IsEmpty() ? parent.FieldByName(lv.parentField).AsValue() : db::Value();
  }
  q.Open();
}

void TCatalogueForm::UniFormCreate() {
  for (int l = 1; l <= LevelCount(); ++l)
    if (!Level(l).parentLevel) OpenLevel(l);
}

// The navigator follows the tab shown; a child tab lists the children of
// the parent row that is current now.
void TCatalogueForm::UPCChange() {
  const int level = ActiveLevel();
  framenavegador1.aNavegador = level;
  framenavegador1.SetNuevoCaption(Level(level).newCaption);
  // Reopened at each visit, because the current parent row may have moved since. The navigator is
  // refreshed after this, so that its buttons reflect the list just read, and the member's hook
  // comes last.
  if (Level(level).parentLevel) OpenLevel(level);
  framenavegador1.dtsnavegadorStateChange(Source(level));
  TabShown(level);
}

// btnguardarClick posts as soon as this returns, so a refusal has to leave through ui::Refuse and
// not by a plain return.
void TCatalogueForm::CheckCode(int level, db::Query& q) {
  const CatalogueLevel& lv = Level(level);
  const std::string code = q.FieldByName(lv.codeField).AsString();
  if (Blank(code)) {
    ui::Refuse(m().mensajesistema("Debe indicar el código"));
  }
  // A repeated code is named before the database refuses it.
  const auto keys = Names(lv.keyFields);
  // A new row is always looked for. For an edited one this starts false and the loop below stops
  // at the first key column found to differ.
  bool keyChanged = q.State() == db::DataSetState::Insert;
  db::Query exists(&m().dbConnection);
  std::string where;
  for (const auto& k : keys) {
    where += (where.empty() ? " where " : " and ") + k + " = :" + k;
    exists.ParamByName(k) = q.FieldByName(k).AsValue();
  }
  // An edited row is looked for only when its key changed.
  for (size_t i = 0; !keyChanged && i < keys.size(); ++i) {
    // Cell gives the value as read from the list, with rows counted from 0 while RecNo counts from
    // 1; FieldByName gives the value as edited. Case is ignored, so retyping "ab1" as "AB1" is no
    // new key and the row is not reported as a duplicate of itself. A key column the query lacks
    // gives -1 and counts as unchanged.
    const int col = ColumnOf(q, keys[i]);
    keyChanged =
        col >= 0 && Lower(q.Cell(q.RecNo() - 1, col).AsString()) != Lower(q.FieldByName(keys[i]).AsString());
  }
  if (!keyChanged) return;
  exists.SQL.Add("select count(*) from " + lv.table + where);
  exists.Open();
  // The row being saved is not stored under this key yet, so a single match is already another
  // record.
  if (exists.Fields(0).AsInteger() > 0) {
    ui::Refuse(m().mensajesistema("Ya existe un registro con ese código") + ": " + code);
  }
}

void TCatalogueForm::btnguardarClick() {
  db::Query& q = framenavegador1.DataSet();
  const int level = LevelOf(q);
  // Nothing is being edited, so there is nothing to save; the click is ignored without a message.
  if (q.State() != db::DataSetState::Edit && q.State() != db::DataSetState::Insert) return;
  if (level) {
    // Normalizing comes before the check, so that the search for duplicates uses the code in the
    // form that will be stored.
    NormalizeCode(level, q);
    CheckCode(level, q);
  }
  PostUnlessChanged(m().dbConnection, q);
}

// Commit is reached only when Post succeeds. On a changed row tx is destroyed before the handler
// runs, so the message is not shown from inside the transaction's scope. Other errors pass on to
// the caller.
void PostUnlessChanged(db::Connection& conn, db::Query& q) {
  try {
    db::Transaction tx(conn);
    q.Post();
    tx.Commit();
  } catch (const db::RowChangedError&) {
    ui::Refuse(
        core::UniMainModule().mensajesistema("Otro usuario modificó o borró este registro después de leerlo; "
                                             "cancele para ver sus datos actuales"));
  }
}

// Referrers are tried in the order listed and the first one in use stops the delete, so its "what"
// is the one the user reads.
void CheckReferrers(db::Connection& conn, db::Query& q, const std::vector<Referrer>& referrers) {
  core::TUniMainModule& m = core::UniMainModule();
  for (const Referrer& r : referrers) {
    if (!db::TableExists(conn, r.table)) continue;
    db::Query used(&conn);
    std::string where;
    for (const auto& c : Names(r.columns)) {
      if (!db::ColumnExists(conn, r.table, c)) continue;
      where += (where.empty() ? " where " : " and ") + c + " = :" + c;
      used.ParamByName(c) = q.FieldByName(c).AsValue();
    }
    // Without this, a referrer with none of its columns present would be queried with no
    // condition, and any row at all in its table would block the delete.
    if (where.empty()) continue;
    // One row is enough to prove the use, so nothing is counted.
    used.SQL.Add("select 1 from " + r.table + where + " limit 1");
    used.Open();
    if (!used.IsEmpty()) {
      ui::Refuse(m.mensajesistema("No se puede borrar: el registro está en uso en") + " " + r.what + ". " +
                 m.mensajesistema("Puede inactivarlo"));
    }
  }
}

void TCatalogueForm::CheckReferences(int level, db::Query& q) {
  CheckReferrers(m().dbConnection, q, Level(level).referrers);
}

void TCatalogueForm::btnborrarClick() {
  db::Query& q = framenavegador1.RowToActOn(db::kNoRowToDelete);
  const int level = LevelOf(q);
  if (ui::MessageDlg(m().mensajesistema("¿Desea borrar el registro?"), ui::mtConfirmation, ui::mbYesNo) !=
      ui::mrYes)
    return;
  // The referrers are searched after the user has confirmed and before the transaction starts, so
  // a refused delete never opens one.
  if (level) CheckReferences(level, q);
  db::Transaction tx(m().dbConnection);
  q.Delete();
  tx.Commit();
}

bool AccountAcceptable(db::Connection& conn, const std::string& cia, const std::string& code,
                       const AccountRule& rule, std::string* why) {
  db::Query a(&conn);
  a.SQL.Add("select cat_tipo, cat_clase from catalogo_cuentas");
  a.SQL.Add("where cia_codigo = :cia_codigo and cat_codigo = :cat_codigo");
  a.ParamByName("cia_codigo").SetAsString(cia);
  a.ParamByName("cat_codigo").SetAsString(code);
  a.Open();
  // The tests run from the general to the particular and the first failure gives the reason; an
  // empty reason means acceptable. With prefix "113", code "1130501" passes and "1201" fails, and
  // so does "11", since compare takes the shorter text as it is. A caller that does not need the
  // reason may pass null for why; otherwise it is overwritten even on success.
  std::string reason;
  if (a.IsEmpty())
    reason = "La cuenta no existe";
  else if (a.FieldByName("cat_tipo").AsString() != "D")
    reason = "La cuenta no es de detalle";
  else if (!rule.clase.empty() && a.FieldByName("cat_clase").AsString() != rule.clase)
    reason = "La cuenta no es de la clase que pide el catálogo";
  else if (!rule.prefix.empty() && code.compare(0, rule.prefix.size(), rule.prefix) != 0)
    reason = "La cuenta no está bajo la cuenta de inventario de los parámetros";
  if (why) *why = reason;
  return reason.empty();
}

bool TCatalogueForm::AccountAcceptable(const std::string& code, const AccountRule& rule, std::string* why) {
  // The namespace must be written out: inside the class the member of the same name hides the free
  // function.
  return masterdata::AccountAcceptable(m().dbConnection, m().gs_cia_codigo, code, rule, why);
}

void TCatalogueForm::CheckTypedAccount(db::Query& q, const std::string& field, const AccountRule& rule) {
  const std::string code = q.FieldByName(field).AsString();
  // A blank account passes: this checks what was typed, not that something was typed.
  if (Blank(code)) return;
  std::string why;
  if (AccountAcceptable(code, rule, &why)) return;
  ui::Refuse(m().mensajesistema(why) + ": " + code);
}

// ---------------------------------------------------------------- form panel

TPanelCatalogueForm::TPanelCatalogueForm(std::string name, const std::string& caption,
                                         std::vector<CatalogueLevel> levels, int panelLevel, PanelRows rows)
    : TCatalogueForm(std::move(name), caption, std::move(levels)),
      pnlformulario(&Tab(panelLevel), "pnlformulario"),
      panelRows(rows) {
  // The panel's parent is Tab(panelLevel), which exists only with two or more levels, so this
  // class cannot serve a single-level catalogue. The grid is made read-only because the row is
  // edited in the panel.
  Grid(panelLevel).SetReadOnly(true);
  pnlformulario.SetBounds(0, 0, 556, 470);
  // With rows starting at 12, the code goes at 12 and the description at 52, and the member's own
  // boxes continue from 92 through panelRows.
  panelRows.Row(editcodigo, 100).Row(editdescripcion, 380);
  const std::string p = PrefixOf(Level(panelLevel));
  BindEdits(panelLevel, {{&editcodigo, p + "codigo"}, {&editdescripcion, p + "descripcion"}});
  SetFormPanel(panelLevel, &pnlformulario);
}

// ---------------------------------------------------------------- accounts

TAccountCatalogueForm::TAccountCatalogueForm(std::string name, const std::string& caption,
                                             CatalogueLevel level, AccountRule rule, std::string accountField)
    : TCatalogueForm(std::move(name), caption, {std::move(level)}),
      rule_(std::move(rule)),
      field_(std::move(accountField)) {
  fframecatalogodecuentas1.SetBounds(580, 48, 352, 500);
  fframecatalogodecuentas1.editbuscar.SetWidth(336);
  fframecatalogodecuentas1.UniDBGrid1.SetBounds(8, 46, 336, 446);
  fframecatalogodecuentas1.UniDBGrid1.OnDblClick =
      ui::Bind(this, &TAccountCatalogueForm::fframecatalogodecuentas1UniDBGrid1DblClick);
  SetEnterMovesFocus(true);
}

// A picked account that breaks the rules is passed over without a word, as a
// double-click on a heading account always was.
void TAccountCatalogueForm::fframecatalogodecuentas1UniDBGrid1DblClick() {
  db::Query& cuentas = fframecatalogodecuentas1.qryCuentas;
  if (!cuentas.Active() || cuentas.IsEmpty()) return;
  // The same tests of type and class as AccountAcceptable, made on the row already listed and so
  // without a query. The prefix is tested when the row is saved.
  if (cuentas.FieldByName("cat_tipo").AsString() != "D") return;
  if (!rule_.clase.empty() && cuentas.FieldByName("cat_clase").AsString() != rule_.clase) return;
  if (!Source(1).Editing()) return;
  qrydatos.FieldByName(field_).SetAsString(cuentas.FieldByName("cat_codigo").AsString());
}

// Runs inside the post, after the number checks, so it covers picked and typed accounts alike. The
// form has one level, hence the ignored number.
void TAccountCatalogueForm::BeforePost(int, db::Query& q) { CheckTypedAccount(q, field_, rule_); }

}  // namespace balemo::masterdata
