#pragma once
// The catalogue editor every catalogue form is built on: one to three levels
// (a list and the children of its current row) on tabs, each a query of the
// session company with an editable grid, the record navigator switched to the
// shown level, defaults on new rows, saves that refuse a blank or repeated
// code and a row another session changed meanwhile, and deletes that ask
// first and refuse a row that master records or documents still use.
// A member form states its levels, grid columns, defaults and own rules.
#include <memory>
#include <string>
#include <vector>

#include "core/uframecatalogodecuentas.h"
#include "core/uframenavegador.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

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
  std::string keyFields = {};   // "cia_codigo;ven_codigo"
  std::string codeField = {};   // the code the user types
  std::string order = {};       // order by
  std::string newCaption = {};  // the navigator's "Nuevo" caption on this level
  std::string tab = {};         // tab caption when there are several levels
  bool perCompany = true;
  // A child level lists the rows of its parent level's current row.
  int parentLevel = 0;
  std::string parentField = {};
  std::vector<Referrer> referrers = {};
};

// What a chosen or typed account must be.
struct AccountRule {
  std::string clase = {};   // "1", "2"; empty: any class
  std::string prefix = {};  // the code starts with it; empty: any
};

// Refuses, with a message, a delete of the row of q while a referrer's table
// holds a row with the same values in its columns.
void CheckReferrers(db::Connection& conn, db::Query& q, const std::vector<Referrer>& referrers);
// Whether an account of the company may go into a row; why not in *why.
bool AccountAcceptable(db::Connection& conn, const std::string& cia, const std::string& code,
                       const AccountRule& rule, std::string* why);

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

 private:
  void CheckCode(int level, db::Query& q);
  void CheckReferences(int level, db::Query& q);
  std::vector<CatalogueLevel> levels_;
  std::vector<std::unique_ptr<ui::TabSheet>> tabs_;
  std::vector<std::unique_ptr<ui::DBEditGrid>> grids_;
  ui::Panel* panels_[3] = {nullptr, nullptr, nullptr};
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
