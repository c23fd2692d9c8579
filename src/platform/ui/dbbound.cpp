#include "platform/ui/dbbound.h"

#include <cctype>

#include "platform/ui/dbgrid.h"
#include "platform/ui/session.h"
#include "platform/util/format.h"

namespace balemo::ui {

namespace {
const db::Value kNull;

std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

db::Query* FieldLink::Bound() const {
  db::Query* q = source_ ? source_->DataSet() : nullptr;
  return q && q->Active() && q->FindField(field_) ? q : nullptr;
}

const db::Value& FieldLink::Value() const {
  db::Query* q = Bound();
  return q ? q->FieldByName(field_).AsValue() : kNull;
}

bool FieldLink::Write(const db::Value& v) const {
  if (!Editing()) return false;
  Bound()->FieldByName(field_).SetValue(v);
  return true;
}

// ---------------------------------------------------------------- DBCheckBox

DBCheckBox::DBCheckBox(Control* parent, std::string name, std::string caption)
    : CheckBox(parent, std::move(name), std::move(caption)) {}

void DBCheckBox::ApplyValue(const ClientValue& v) {
  if (!Link.Editing()) return Changed(kAllProps);
  CheckBox::ApplyValue(v);
  Link.Write(db::Value(v.flag ? ValueChecked : ValueUnchecked));
}

void DBCheckBox::Poll() {
  SetChecked(Upper(Link.Value().AsString()) == Upper(ValueChecked));
  SetReadOnly(!Link.Editing());
}

// ---------------------------------------------------------------- DBComboBox

DBComboBox::DBComboBox(Control* parent, std::string name) : ComboBox(parent, std::move(name)) {}

std::string DBComboBox::StoredValue(int i) const {
  if (i < 0 || i >= static_cast<int>(Items().size())) return "";
  if (i < static_cast<int>(Values.size())) return Values[i];
  return StoreFirstLetter ? Items()[i].substr(0, 1) : Items()[i];
}

void DBComboBox::ApplyValue(const ClientValue& v) {
  if (!Link.Editing()) return Changed(kAllProps);
  ComboBox::ApplyValue(v);
  Link.Write(ItemIndex() < 0 ? db::Value() : db::Value(StoredValue(ItemIndex())));
}

void DBComboBox::Poll() {
  const std::string stored = Upper(Link.Value().AsString());
  int found = -1;
  for (int i = 0; i < static_cast<int>(Items().size()) && found < 0; ++i)
    if (!stored.empty() && Upper(StoredValue(i)) == stored) found = i;
  SetItemIndex(found);
}

// ---------------------------------------------------------------- DBLookupCombo

DBLookupCombo::DBLookupCombo(Control* parent, std::string name) : DBLookupComboBox(parent, std::move(name)) {}

void DBLookupCombo::ApplyValue(const ClientValue& v) {
  if (!Link.Editing()) return Changed(kAllProps);
  DBLookupComboBox::ApplyValue(v);
  Link.Write(v.text.empty() ? db::Value() : db::Value(v.text));
}

void DBLookupCombo::Poll() {
  DBLookupComboBox::Poll();
  if (Link.Bound()) SetKeyValue(Link.Value().AsString());
}

// ---------------------------------------------------------------- DBDateEdit

DBDateEdit::DBDateEdit(Control* parent, std::string name) : DateEdit(parent, std::move(name)) {}

void DBDateEdit::ApplyValue(const ClientValue& v) {
  if (!Link.Editing()) return Changed(kAllProps);
  DateEdit::ApplyValue(v);
  const auto d = Date();
  Link.Write(d ? db::Value(DateTime::FromYMD(d->y, d->m, d->d)) : db::Value());
}

void DBDateEdit::Poll() {
  const db::Value& v = Link.Value();
  if (v.IsNull()) {
    ClearDate();
  } else {
    const DateTime t = v.AsDateTime();
    SetDate(t.Year(), t.Month(), t.Day());
  }
  SetReadOnly(!Link.Editing());
}

// ---------------------------------------------------------------- DBNumberEdit

DBNumberEdit::DBNumberEdit(Control* parent, std::string name) : Edit(parent, std::move(name)) {
  SetNumeric(true);
  SetReadOnly(true);
}

void DBNumberEdit::ApplyValue(const ClientValue& v) {
  if (!Link.Editing()) return Changed(kAllProps);
  Edit::ApplyValue(v);
  const auto n = ParseTypedNumber(v.text);
  if (!n) {
    ShowMessage("\"" + v.text + "\" no es un número válido" + (Caption.empty() ? "" : " para " + Caption));
    return;
  }
  Link.Write(db::Value(*n));
}

void DBNumberEdit::Poll() {
  const db::Value& v = Link.Value();
  SetText(v.IsNull()     ? ""
          : Mask.empty() ? util::FloatToText(v.AsFloat())
                         : util::FormatFloat(Mask, v.AsFloat()));
  SetReadOnly(!Link.Editing());
}

}  // namespace balemo::ui
