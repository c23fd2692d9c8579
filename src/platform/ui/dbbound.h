#pragma once
// Controls bound to one field of a data source's current row: they show the
// field and, while the dataset is in edit or insert state, write what the
// user chose into it at once (typing never starts an edit). Flags are stored
// as "S"/"N", choices as a stored code beside each caption, numbers as
// numbers shown with a mask, dates as dates.
#include <string>
#include <vector>

#include "platform/db/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/widgets.h"

namespace balemo::ui {

// The field a bound control follows.
class FieldLink {
 public:
  explicit FieldLink(Control& owner) : owner_(owner), follower_(owner) {}
  void SetDataSource(db::DataSource* ds);
  void SetDataField(const std::string& f);
  const std::string& DataField() const { return field_; }
  // The dataset when it is open and holds the field.
  db::Query* Bound() const;
  bool Editing() const { return Bound() && source_->Editing(); }
  const db::Value& Value() const;
  // Writes the field while the dataset is edited; false otherwise.
  bool Write(const db::Value& v) const;

 private:
  Control& owner_;
  DataFollower follower_;
  db::DataSource* source_ = nullptr;
  std::string field_;
};

class DBCheckBox : public CheckBox {
 public:
  DBCheckBox(Control* parent, std::string name, std::string caption = "");
  FieldLink Link{*this};
  std::string ValueChecked = "S", ValueUnchecked = "N";

  // Takes every value: one that arrives while the row is at rest is sent back as it was.
  bool TakesInput() const override { return true; }
  void ApplyValue(const ClientValue& v) override;
  void Poll() override;
};

// A fixed list of captions; the field stores the caption, its code in Values
// (same order), or its first letter when StoreFirstLetter is set.
class DBComboBox : public ComboBox {
 public:
  DBComboBox(Control* parent, std::string name);
  FieldLink Link{*this};
  std::vector<std::string> Values;
  bool StoreFirstLetter = false;
  // The stored value of item i.
  std::string StoredValue(int i) const;

  bool TakesInput() const override { return true; }
  void ApplyValue(const ClientValue& v) override;
  void Poll() override;
};

// A look-up list over a query whose chosen key goes into the field.
class DBLookupCombo : public DBLookupComboBox {
 public:
  DBLookupCombo(Control* parent, std::string name);
  FieldLink Link{*this};

  bool TakesInput() const override { return true; }
  void ApplyValue(const ClientValue& v) override;
  void Poll() override;
};

class DBDateEdit : public DateEdit {
 public:
  DBDateEdit(Control* parent, std::string name);
  FieldLink Link{*this};

  bool TakesInput() const override { return true; }
  void ApplyValue(const ClientValue& v) override;
  void Poll() override;
};

// A number field shown with Mask ("#,0.00"); what is typed is read as a
// number within the box's rule (SetNumberRule). A text that is none, or a
// value the rule does not take, is not written: the box keeps showing it,
// says so on leaving and refuses it at every CheckEntry (the save) until it
// is mended or the edit ends, so the field's old value is never saved for it.
class DBNumberEdit : public Edit {
 public:
  DBNumberEdit(Control* parent, std::string name);
  FieldLink Link{*this};
  std::string Mask;
  std::string Caption;  // names the field in the refusal

  // Refuses, the focus here, a typed text the field did not take, or a
  // value of the field (set by code) the box's rule does not take.
  void CheckEntry() const;
  // Read-only even while its row is edited: a figure the record computes.
  void SetLocked(bool v);

  bool TakesInput() const override { return true; }
  void ApplyValue(const ClientValue& v) override;
  void Poll() override;
  uint32_t EventMask() const override;
  bool Fire(EventKind kind, int64_t arg) override;

 private:
  // " para " and the field's caption (Caption, else its label); empty without one.
  std::string Named() const;
  std::string refusal_;  // why the text shown was not written
  bool locked_ = false;
};

// Runs CheckEntry on every bound number box under root, in their order: a
// save refuses what its boxes could not write.
void CheckNumberEntries(const Control& root);

}  // namespace balemo::ui
