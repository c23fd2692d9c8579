#pragma once
// The catalogue editor every catalogue form is built on: one to three levels
// (a list and the children of its current row) on tabs, each a query of the
// session company with an editable grid, the record navigator switched to the
// shown level, defaults on new rows, saves that refuse a blank or repeated
// code and a row another session changed meanwhile, and deletes that ask
// first and refuse a row that master records or documents still use.
// A member form states its levels with their grid columns and defaults, and
// its own rules.
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/uframecatalogodecuentas.h"
#include "core/uframeconsultageneral.h"
#include "core/uframenavegador.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/db/value.h"
#include "platform/ui/ui.h"
#include "platform/util/numberrule.h"

namespace balemo::core {
class TUniMainModule;
}

namespace balemo::masterdata {

// A table whose rows refer to a catalogue row through columns of the same
// names ("cia_codigo;ven_codigo"); columns the table lacks are left out of
// the match, and a table not created yet refers to nothing.
struct Referrer {
  std::string table = {}, columns = {}, what = {};
};

struct CatalogueLevel {
  std::string table = {};
  // "cia_codigo;ven_codigo"; when not given, the company (on a level per
  // company), the parent's field (on a child level) and the code.
  std::string keyFields = {};
  std::string codeField = {};   // the code the user types
  std::string order = {};       // order by; when not given, the code
  std::string newCaption = {};  // the navigator's "Nuevo" caption on this level
  std::string tab = {};         // tab caption when there are several levels
  bool perCompany = true;
  // A child level lists the rows of its parent level's current row, matched
  // on parentField (when not given, the parent level's code).
  int parentLevel = 0;
  std::string parentField = {};
  std::vector<Referrer> referrers = {};
  std::vector<ui::EditColumn> columns = {};    // the grid's, left to right
  std::vector<db::ColumnValue> defaults = {};  // what a new row starts with
  bool autoEdit = false;                       // typing into a row at rest starts editing it
};

// The grid columns a level states.
ui::EditColumn TextColumn(std::string field, std::string title, int width,
                          ui::ColumnKind kind = ui::ColumnKind::Text);
ui::EditColumn PickColumn(std::string field, std::string title, std::vector<std::string> items, int width,
                          ui::ColumnKind kind = ui::ColumnKind::PickList);
ui::EditColumn NumberColumn(std::string field, std::string title, int width, std::string mask,
                            util::NumberRule rule = util::kAmountColumn);
// "Estado": "A" active or "I" inactive.
ui::EditColumn StatusColumn(std::string field);
ui::EditColumn LookUpColumn(std::string field, std::string title, db::Query* list, std::string keyField,
                            std::string listField, int width);
// The column shown but not typed into.
ui::EditColumn ReadOnly(ui::EditColumn c);
// The column whose typed letters are kept upper-cased.
ui::EditColumn UpperCase(ui::EditColumn c);

// A level of codes with a description: its grid shows the code ("Código")
// and the description ("Descripción"), then the level's own columns; a new
// row starts active.
CatalogueLevel CodedLevel(CatalogueLevel level, int codeWidth, int descriptionWidth,
                          std::vector<ui::EditColumn> own);

// A column and its title.
struct Titled {
  std::string field, title;
};
// A level of the company's agents (salespeople, collectors) typed into the
// grid: code, name, id card, phone, two commission percentages that start at
// none, the level's own columns, and the status, active on a new row.
CatalogueLevel AgentLevel(CatalogueLevel level, Titled commission, Titled otherCommission,
                          std::vector<ui::EditColumn> own = {});

// What a chosen or typed account must be.
struct AccountRule {
  std::string clase = {};   // "1", "2"; empty: any class
  std::string prefix = {};  // the code starts with it; empty: any
};

// Refuses, with a message, a delete of the row of q while a referrer's table
// holds a row with the same values in its columns.
void CheckReferrers(db::Connection& conn, db::Query& q, const std::vector<Referrer>& referrers);
// Saves the row of q being edited in a transaction of its own; a row another
// session changed or deleted since it was read is refused with a message.
void PostUnlessChanged(db::Connection& conn, db::Query& q);
// Whether an account of the company may go into a row; why not in *why.
bool AccountAcceptable(db::Connection& conn, const std::string& cia, const std::string& code,
                       const AccountRule& rule, std::string* why);

// The rows of a form panel, one under another 40 px apart from the top of
// the panel: each label at the left, its box after it.
class PanelRows {
 public:
  PanelRows(int labelWidth, int boxLeft) : labelWidth_(labelWidth), boxLeft_(boxLeft) {}
  PanelRows& Row(ui::Label& label, ui::Control& box, int width);
  template <class Box>
  PanelRows& Row(ui::Captioned<Box>& box, int width) {
    return Row(box.label, box, width);
  }
  // Where the next row would start.
  int Top() const { return top_; }

 private:
  int labelWidth_, boxLeft_, top_ = 12;
};

class TCatalogueForm : public ui::Form {
 public:
  TCatalogueForm(std::string name, const std::string& caption, std::vector<CatalogueLevel> levels);

  core::Tframenavegador framenavegador1{this, "framenavegador1"};
  ui::PageControl UPC{this, "UPC"};
  db::Query qrydatos, qrydatos2, qrydatos3;
  db::DataSource dtsdatos, dtsDatos2, dtsdatos3;

  int LevelCount() const { return static_cast<int>(levels_.size()); }
  const CatalogueLevel& Level(int level) const { return levels_.at(level - 1); }
  db::Query& Data(int level);
  db::DataSource& Source(int level);
  ui::DBEditGrid& Grid(int level);
  ui::TabSheet& Tab(int level);
  // The level shown: the active tab (1 when there is a single level).
  int ActiveLevel() const;
  // The level whose dataset q is (0 when none).
  int LevelOf(const db::Query& q) const;

  // Handlers.
  virtual void UniFormCreate();
  void UPCChange();
  void btnguardarClick();
  void btnborrarClick();

  // Whether an account may go into a row; why not in *why.
  bool AccountAcceptable(const std::string& code, const AccountRule& rule, std::string* why);

 protected:
  core::TUniMainModule& m() const;
  // Member hooks.
  virtual void NewRecord(int level, db::Query& q) {}
  // Puts the typed code in its stored form before it is checked and saved.
  virtual void NormalizeCode(int level, db::Query& q) {}
  virtual void BeforePost(int level, db::Query& q) {}
  virtual void AfterPost(int level, db::Query& q) {}
  virtual void StateChanged(int level, db::DataSource& ds) {}
  virtual void TabShown(int level) {}
  // Opens a level with the session company (and its parent's code).
  virtual void OpenLevel(int level);
  // Refuses, with a message, a typed account that breaks the rule.
  void CheckTypedAccount(db::Query& q, const std::string& field, const AccountRule& rule);
  // A form panel filling the level's tab, shown instead of the grid while the row is edited.
  void SetFormPanel(int level, ui::Panel* panel);
  // Each box of a form panel edits its column of the level's row.
  void BindEdits(int level, std::initializer_list<std::pair<ui::DBEdit*, std::string>> boxes);
  // A status box offering "Activo" and "Inactivo", kept as the first letter in the column.
  void BindStatus(int level, ui::DBComboBox& box, const char* column);
  // Lists in a search beside the grid the company's accounts the narrowing leaves.
  static void ListAccounts(core::Tfframeconsultageneral& search,
                           std::vector<core::Tfframeconsultageneral::Narrowing> narrowing);
  // Puts the search's current account into the column of the level's row
  // being edited; false when there is none to put or no row is edited.
  bool TakeAccount(core::Tfframeconsultageneral& search, int level, const char* column);
  // Shows in the box the name of the account in the column of the current row.
  void ShowAccountName(ui::Edit& box, db::Query& q, const char* column);

 private:
  void CheckCode(int level, db::Query& q);
  void CheckReferences(int level, db::Query& q);
  std::vector<CatalogueLevel> levels_;
  std::vector<std::unique_ptr<ui::TabSheet>> tabs_;
  std::vector<std::unique_ptr<ui::DBEditGrid>> grids_;
  ui::Panel* panels_[3] = {nullptr, nullptr, nullptr};
};

// A catalogue whose rows of one level are edited in a form panel on that
// level's tab, the grid only listing them: the code and the description
// (the level's "..._codigo" and "..._descripcion"), then the member's own
// boxes in the rows that follow.
class TPanelCatalogueForm : public TCatalogueForm {
 public:
  TPanelCatalogueForm(std::string name, const std::string& caption, std::vector<CatalogueLevel> levels,
                      int panelLevel, PanelRows rows);

  ui::Panel pnlformulario;
  ui::Captioned<ui::DBEdit> editcodigo{&pnlformulario, "editcodigo", "lblcodigo", "Código"};
  ui::Captioned<ui::DBEdit> editdescripcion{&pnlformulario, "editdescripcion", "lbldescripcion",
                                            "Descripción"};

 protected:
  PanelRows panelRows;  // the panel's rows, the code and the description placed
};

// A catalogue whose rows carry an account chosen from the account search at
// the right (double-click) or typed: both must be detail accounts of the
// class the form asks for.
class TAccountCatalogueForm : public TCatalogueForm {
 public:
  TAccountCatalogueForm(std::string name, const std::string& caption, CatalogueLevel level, AccountRule rule,
                        std::string accountField = "cat_codigo");
  core::Tfframecatalogodecuentas fframecatalogodecuentas1{this, "fframecatalogodecuentas1"};
  void fframecatalogodecuentas1UniDBGrid1DblClick();
  const AccountRule& Rule() const { return rule_; }

 protected:
  void BeforePost(int level, db::Query& q) override;

 private:
  AccountRule rule_;
  std::string field_;
};

}  // namespace balemo::masterdata
