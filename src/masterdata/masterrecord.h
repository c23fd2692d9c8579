#pragma once
// The master-record editor the supplier, article, customer and request forms
// are built on: one row of the session company under the record navigator,
// empty until a row is loaded by its code; the user's create, modify and
// delete rights read once; a save that runs as one transaction (the form's
// checks, the code from its counter on a new row, the row, the form's own
// writes that hang on it and the audit row with the images before and after);
// code fields whose exit fills a description box; pick lists shown one at a
// time at one spot; buttons that work only in some states of the row.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/uframenavegador.h"
#include "masterdata/catalogueform.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

namespace balemo::core {
class TUniMainModule;
}

namespace balemo::masterdata {

// A right of the user's row (`usuarios` column) and the message that refuses it.
struct MasterRight {
  std::string column = {}, refusal = {};
};

// When a control of the form works.
enum class WorksWhile {
  Editing,   // the row is being edited or inserted (classification and account pickers)
  Browsing,  // the row is not being edited (the record search)
  RowShown,  // a saved row is shown and not being edited (its views, sub-records and actions)
};

// The buttons of a panel that edits rows hanging on the record (prices,
// components, addresses) in its own dataset. Each acts on that dataset;
// "Grabar", "Cancelar" and the controls in whileEditing work only while a row
// of it is edited, the others only while none is, and "Editar" and "Borrar"
// need a row.
struct SubRecordButtons {
  ui::Button *nuevo = nullptr, *editar = nullptr, *grabar = nullptr, *cancelar = nullptr, *borrar = nullptr;
  std::vector<ui::Control*> whileEditing = {};
};

// The bar of such a panel: the way back to the record and the row buttons,
// each named after the panel ("btnprecio" gives "btnprecioregresar",
// "btnprecionuevo", ...).
struct SubRecordBar {
  SubRecordBar(ui::Control* parent, const std::string& prefix);
  // Back at the left, then each button after the other (the narrow ones
  // that open a search come last).
  void Place(std::initializer_list<ui::Button*> more = {});
  SubRecordButtons Buttons() { return {&nuevo, &editar, &grabar, &cancelar, &borrar}; }
  ui::Button regresar, nuevo, editar, grabar, cancelar, borrar;
};

struct MasterRecordKind {
  std::string table = {};
  std::string keyFields = {};  // "cia_codigo;sup_codigo"
  std::string codeField = {};
  std::string newCaption = {};
  MasterRight create = {}, modify = {}, remove = {};
  std::string blankCode = {};  // message for a blank code at save
  // The audit row: process word, document kind and the image's label and column pairs.
  std::string process = {}, auditKind = {};
  std::vector<std::pair<std::string, std::string>> image = {};
};

// A code of a master row that must name a row of a catalogue. The message
// names what the code is ("el tipo de suplidor") and the code typed.
struct CatalogueCode {
  const char* field;             // column of the master row and of the catalogue
  const char* table;             // the catalogue
  const char* what;              // for the message
  bool perCompany = true;        // the catalogue keeps rows per company
  const char* parent = nullptr;  // a column the catalogue row shares with the master row
};

// Refuses the row, before anything is written, at the first code that is not
// blank and names no row of its catalogue: "No existe <what>: <code>".
void CheckCatalogueCodes(core::TUniMainModule& m, db::Query& row, std::initializer_list<CatalogueCode> codes);

class TMasterRecordForm : public ui::Form {
 public:
  TMasterRecordForm(std::string name, const std::string& caption, MasterRecordKind kind);

  core::Tframenavegador framenavegador1{this, "framenavegador1"};
  db::Query qrydatos;
  db::DataSource dtsdatos;

  const MasterRecordKind& Kind() const { return kind_; }
  // Reopens the row with the session company and the code; true when it exists.
  bool Load(const std::string& code);
  bool Editing() const;
  // "LABEL: value|" for each pair of the kind, values as the fields' text.
  std::string AuditImage();
  bool MayCreate() const { return crear_; }
  bool MayModify() const { return modificar_; }
  bool MayDelete() const { return borrar_; }

  // Handlers.
  virtual void UniFormCreate();
  void btnguardarClick();
  void btnborrarClick();

  // Whether a changed account of the row may be saved: it must exist and be a detail account.
  void CheckChangedAccount(const std::string& field);

 protected:
  core::TUniMainModule& m() const;
  // Member hooks. NewRecord fills the defaults; CheckRecord refuses a row
  // before its code is taken; AssignCode gives a new row its code; WriteDerived
  // writes what hangs on the saved row, in the save's transaction.
  virtual void NewRecord(db::Query& q) {}
  virtual void BeforeEditing(db::Query& q) {}
  virtual void CheckRecord(db::Query& q) {}
  virtual void AssignCode(db::Query& q) {}
  virtual void WriteDerived(db::Query& q) {}
  virtual void CheckDelete(db::Query& q) {}
  virtual void Shown() {}

  // A code field whose exit, while the row is edited, fills its description
  // box through lookup (blank code: the box is cleared); a row shown fills it too.
  void Describe(ui::Edit& code, const std::string& field, ui::Edit& box,
                std::function<std::string(const std::string&)> lookup);
  // Runs the description of the code field again (after the field was set by a pick).
  void Redescribe(const std::string& field);
  // The pick lists and searches of the form, placed at one spot; ShowOnly(nullptr) hides them all.
  // Starting or ending an edit hides them all: a list opened for one state
  // must not act in the other.
  void AddPickList(ui::Control& frame, int left, int top);
  void ShowOnly(ui::Control* frame);
  // Enables c only in the given state of the row, and keeps it so.
  void EnableWhile(ui::Control& c, WorksWhile when);
  // Wires a sub-record panel's buttons to its dataset and keeps their states.
  static void FollowSubRecord(db::DataSource& source, const SubRecordButtons& buttons);
  // After the row's state changed (edit begun or ended, a row loaded), once the buttons follow it.
  virtual void StateChanged() {}

 private:
  struct Description {
    ui::Edit* code;
    std::string field;
    ui::Edit* box;
    std::function<std::string(const std::string&)> lookup;
  };
  void Fill(const Description& d, bool fromRow);
  void AfterScroll();
  void FollowState();
  MasterRecordKind kind_;
  bool crear_ = false, modificar_ = false, borrar_ = false;
  std::vector<Description> descriptions_;
  std::vector<ui::Control*> pickLists_;
  std::vector<std::pair<ui::Control*, WorksWhile>> stateful_;
  bool wasEditing_ = false;
};

}  // namespace balemo::masterdata
