/*
 * Ties edit controls to one field of a data source's current row, through the FieldLink each of
 * them owns. Poll carries the field to the control, and ApplyValue carries a browser value back if
 * the dataset is being edited. A value that arrives at another time is answered by marking every
 * property changed, so the browser gets back what the server holds. Number boxes add a further
 * state, a refused text that stays in the box and out of the field; CheckNumberEntries looks for
 * those before a save.
 */
#include "platform/ui/dbbound.h"

#include <cctype>

#include "platform/ui/dbgrid.h"
#include "platform/ui/failure.h"
#include "platform/ui/session.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::ui {

namespace {
// Value returns a reference, so the answer for an unbound link has to outlive the call.
const db::Value kNoValue;

using util::Upper;
}  // namespace

void FieldLink::SetDataSource(db::DataSource* ds) {
  source_ = ds;
  follower_.Follow(ds);
  owner_.DataChanged();
}

void FieldLink::SetDataField(const std::string& f) {
  field_ = f;
  owner_.DataChanged();
}

db::Query* FieldLink::Bound() const {
  db::Query* q = source_ ? source_->DataSet() : nullptr;
  // Looked up afresh each time, since the dataset may be closed, swapped or reopened without the
  // field.
  return q && q->Active() && q->FindField(field_) ? q : nullptr;
}

const db::Value& FieldLink::Value() const {
  db::Query* q = Bound();
  return q ? q->FieldByName(field_).AsValue() : kNoValue;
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
  // Case does not count, and anything other than ValueChecked shows as unchecked.
  SetChecked(Upper(Link.Value().AsString()) == Upper(ValueChecked));
  SetReadOnly(!Link.Editing());
}

// ---------------------------------------------------------------- DBComboBox

DBComboBox::DBComboBox(Control* parent, std::string name) : ComboBox(parent, std::move(name)) {}

std::string DBComboBox::StoredValue(int i) const {
  if (i < 0 || i >= static_cast<int>(Items().size())) return "";
  // Values wins where it reaches: with items "Activo" and "Inactivo" and Values {"1"}, item 0
  // stores "1" and item 1 stores "Inactivo", or "I" with StoreFirstLetter.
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
  // The first match wins; an empty field matches no item and clears the choice.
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
  // The list is read first, then the field's key chosen; an unbound control keeps its key.
  DBLookupComboBox::Poll();
  if (Link.Bound()) SetKeyValue(Link.Value().AsString());
}

// ---------------------------------------------------------------- DBDateEdit

DBDateEdit::DBDateEdit(Control* parent, std::string name) : DateEdit(parent, std::move(name)) {}

void DBDateEdit::ApplyValue(const ClientValue& v) {
  if (!Link.Editing()) return Changed(kAllProps);
  DateEdit::ApplyValue(v);
  const auto d = Date();
  // A cleared date is written as null.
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
  // What arrives for a box that takes nothing now is sent back as it was.
  if (locked_ || !Link.Editing()) return Changed(kAllProps);
  Edit::ApplyValue(v);
  // Each new text is judged afresh: a refusal leaves the field's old value alone, and only an
  // accepted number reaches Write.
  refusal_.clear();
  const auto n = ParseTypedNumber(v.text);
  const std::string named = Named();
  if (!n) {
    refusal_ = "\"" + TypedEcho(v.text) + "\" no es un número válido" + named;
  } else if (auto why = Rule().Refusal(*n)) {
    refusal_ = *why + named;
  } else {
    Link.Write(db::Value(*n));
  }
}

void DBNumberEdit::SetLocked(bool v) {
  locked_ = v;
  // Polls at once, so the read-only state does not wait for the next answer.
  Poll();
}

void DBNumberEdit::CheckEntry() const {
  if (!Link.Editing()) return;
  // The refused text is checked first because the field still holds its old value, which may well
  // pass the rule.
  if (!refusal_.empty()) Refuse(*this, refusal_);
  const db::Value& v = Link.Value();
  if (v.IsNull()) return;
  if (auto why = Rule().Refusal(v.AsFloat())) Refuse(*this, *why + Named());
}

std::string DBNumberEdit::Named() const {
  const std::string caption = Caption.empty() ? CaptionOf(*this) : Caption;
  return caption.empty() ? std::string() : " para " + caption;
}

// Asked for even without a bound handler, or Fire would never hear that the user left.
uint32_t DBNumberEdit::EventMask() const { return Edit::EventMask() | EventBit(EventKind::Exit); }

bool DBNumberEdit::Fire(EventKind kind, int64_t arg) {
  // Leaving says why the text was not taken without stopping what follows,
  // so that "Cancelar" still works; the save refuses it again.
  if (kind == EventKind::Exit && Link.Editing() && !refusal_.empty()) ShowMessage(refusal_);
  return Edit::Fire(kind, arg) || kind == EventKind::Exit;
}

void DBNumberEdit::Poll() {
  // A refused text stays in view while the row is edited, for the user to mend.
  if (!Link.Editing()) refusal_.clear();
  if (refusal_.empty()) {
    const db::Value& v = Link.Value();
    SetText(v.IsNull()     ? ""
            : Mask.empty() ? util::FloatToText(v.AsFloat())
                           : util::FormatFloat(Mask, v.AsFloat()));
  }
  SetReadOnly(locked_ || !Link.Editing());
}

void CheckNumberEntries(const Control& root) {
  for (const Control* c : root.Controls()) {
    // Goes down through containers of every kind, each control before its children.
    if (auto* n = dynamic_cast<const DBNumberEdit*>(c)) n->CheckEntry();
    CheckNumberEntries(*c);
  }
}

}  // namespace balemo::ui
