/*
 * Keeps each widget's state on the server and exchanges it with the browser as JSON. Setters for
 * what the browser shows store the value and mark a property group as changed, and WriteProps
 * writes the groups named in its mask. Input comes back as a ClientValue: AcceptsValue judges it,
 * ApplyValue stores it, and Fire runs the form's handler. ApplyValue counts on AcceptsValue having
 * passed, because it narrows or indexes with the value without testing it again. EventMask reports
 * the events a control wants to hear about.
 */
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/ui/failure.h"
#include "platform/ui/form.h"
#include "platform/ui/session.h"
#include "platform/util/parse.h"
#include "platform/util/utf8.h"

namespace balemo::ui {

namespace {
// Each class gives these bits its own meaning: kP0 is the text in Edit but sizes, widths and
// titles in StringGrid. A setter and the WriteProps of its class must agree on the bit, or the
// change is marked and the property never written.
constexpr uint32_t kP0 = kOwnProp, kP1 = kOwnProp << 1, kP2 = kOwnProp << 2, kP3 = kOwnProp << 3;

// A whole number typed with its thousands grouped ("1,500") without the
// commas, when it reads as an amount with no decimals: commas anywhere else
// ("1,50", "2,5") are kept, so that the whole-number readers refuse them.
std::string Ungrouped(const std::string& text) {
  // ParseAmount is the judge of where commas may stand, so only a text it can read loses them. A
  // text with a dot, such as "1,500.00", comes back untouched even though it is a valid amount.
  if (text.find(',') == std::string::npos || text.find('.') != std::string::npos || !util::ParseAmount(text))
    return text;
  std::string digits = text;
  std::erase(digits, ',');
  return digits;
}

const char* AlignText(TextAlign a) {
  return a == TextAlign::Right ? "right" : a == TextAlign::Center ? "center" : "left";
}

// Tells whether the value really differed, so that a caller marks a change only then, or joins
// several assignments into one mark as ComboBox does.
template <class T>
bool Set(T& field, const T& v) {
  if (field == v) return false;
  field = v;
  return true;
}

// The result becomes what Fire returns: false means that no handler was assigned and nothing ran.
bool FireHandler(const Handler& h, Control& c) {
  if (!h) return false;
  h(c);
  return true;
}
}  // namespace

// ---------------------------------------------------------------- ChangingControl

uint32_t ChangingControl::EventMask() const {
  // The mask is worked out from OnChange at the time of the call, so a handler assigned after
  // construction still counts.
  return Control::EventMask() | (OnChange ? EventBit(EventKind::Change) : 0);
}
bool ChangingControl::Fire(EventKind kind, int64_t arg) {
  if (kind == EventKind::Change) return FireHandler(OnChange, *this);
  return Control::Fire(kind, arg);
}

// ---------------------------------------------------------------- Frame

Frame::Frame(Control* parent, std::string instanceName) : Control(parent, std::move(instanceName), "frame") {
  scope_ = true;
}

// ---------------------------------------------------------------- Panel

Panel::Panel(Control* parent, std::string name) : Control(parent, std::move(name), "panel") {}
void Panel::SetCaption(const std::string& v) { SetProp(caption_, v, kP0); }
void Panel::SetCollapsible(bool v) { SetProp(collapsible_, v, kP0); }
void Panel::SetCollapsed(bool v) { SetProp(collapsed_, v, kP1); }
void Panel::SetBorder(bool v) { SetProp(border_, v, kP0); }
// Folding has a bit of its own, so folding a panel from code does not write its caption and border
// again.
void Panel::WriteProps(nlohmann::json& p, uint32_t mask) const {
  Control::WriteProps(p, mask);
  if (mask & kP0) {
    p["cap"] = caption_;
    p["coll"] = collapsible_;
    p["border"] = border_;
  }
  if (mask & kP1) p["folded"] = collapsed_;
}
// The only value a panel takes is the folded state, and only while it has the button for it.
bool Panel::AcceptsValue(const ClientValue& v) const {
  return v.kind == ClientValue::Kind::Bool && collapsible_;
}
// Written straight to the field and not through SetCollapsed, so the state is not marked for
// sending back to the browser it came from. The other ApplyValue methods do the same.
void Panel::ApplyValue(const ClientValue& v) { collapsed_ = v.flag; }

// ---------------------------------------------------------------- Label

Label::Label(Control* parent, std::string name, std::string caption)
    : Control(parent, std::move(name), "label"), caption_(std::move(caption)) {}
void Label::SetCaption(const std::string& v) { SetProp(caption_, v, kP0); }
void Label::SetAlignment(TextAlign a) { SetProp(alignment_, a, kP1); }
void Label::SetWordWrap(bool v) { SetProp(wordWrap_, v, kP1); }
void Label::WriteProps(nlohmann::json& p, uint32_t mask) const {
  Control::WriteProps(p, mask);
  if (mask & kP0) p["cap"] = caption_;
  if (mask & kP1) {
    p["ta"] = AlignText(alignment_);
    p["wrap"] = wordWrap_;
  }
}

// ---------------------------------------------------------------- Edit

Edit::Edit(Control* parent, std::string name) : ChangingControl(parent, std::move(name), "edit") {}
void Edit::SetText(const std::string& v) { SetProp(text_, v, kP0); }
void Edit::SetReadOnly(bool v) { SetProp(readOnly_, v, kP1); }
void Edit::SetEmptyText(const std::string& v) { SetProp(emptyText_, v, kP1); }
// Both groups are marked: kP1 carries the flag itself, and kP0 makes WriteProps write the text
// again under the new setting, which empties the browser's field when the password mode goes on.
void Edit::SetPassword(bool v) { SetProp(password_, v, kP0 | kP1); }
void Edit::SetClearButton(bool v) { SetProp(clearButton_, v, kP1); }
void Edit::SetMaxLength(int v) { SetProp(maxLength_, v, kP1); }
void Edit::SetAlignment(TextAlign a) { SetProp(alignment_, a, kP1); }
// Turning this on replaces whatever alignment was set before; turning it off leaves the text
// right-aligned. Call SetAlignment afterwards for anything else.
void Edit::SetNumeric(bool v) {
  if (Set(numeric_, v)) Changed(kP1);
  if (v) SetAlignment(TextAlign::Right);
}
// Text that does not parse becomes NAN and goes to CheckNumber, which leaves the refusal and its
// wording to the box's rule. Amount words its own refusal for the same text.
double Edit::Number() const {
  const double v = util::IsBlank(text_) ? 0 : util::ParseAmount(text_).value_or(NAN);
  CheckNumber(v);
  return v;
}
// Blank counts as 0 here, while WholeNumber refuses it. The rule is given a double, which is exact
// up to 2^53, but the caller gets the parsed integer itself.
int64_t Edit::Integer() const {
  if (util::IsBlank(text_)) return 0;
  const auto v = TypedWholeNumber();
  // Refuse must not return: the lines after it read *v without asking again. The other typed
  // readers rely on the same thing.
  if (!v) Refuse(*this, "Número entero no válido" + NamedBox(*this));
  CheckNumber(static_cast<double>(*v));
  return *v;
}
std::optional<double> Edit::TypedAmount() const {
  if (util::IsBlank(text_)) return 0.0;
  return util::ParseAmount(text_);
}
std::optional<int64_t> Edit::TypedWholeNumber() const { return util::ParseInteger(Ungrouped(text_)); }
std::optional<int64_t> Edit::TypedDocumentNumber() const {
  return util::ParseDocumentNumber(Ungrouped(text_));
}
// Reads the text as typed, without Ungrouped, so that a grouped "1,500" is not taken for digits
// only.
std::optional<int64_t> Edit::TypedDigitsNumber() const { return util::ParseDigitsNumber(text_); }
double Edit::Amount() const {
  const auto v = TypedAmount();
  if (!v) {
    // The caption is optional in the message: a box without one gives "valor no valido: 12x", with
    // no dangling "para".
    const std::string caption = CaptionOf(*this);
    Refuse(*this, "valor no valido" + (caption.empty() ? "" : " para " + caption) + ": " + TypedEcho(text_));
  }
  CheckNumber(*v);
  return *v;
}
// Unlike Integer, this does not hold the number to the box's rule; a caller that needs the bound
// calls CheckNumber on the result.
int64_t Edit::WholeNumber(const std::string& refusal) const {
  const auto v = TypedWholeNumber();
  if (!v) Refuse(*this, refusal);
  return *v;
}
int64_t Edit::DocumentNumber(const std::string& refusal) const {
  const auto v = TypedDocumentNumber();
  if (!v) Refuse(*this, refusal);
  return *v;
}
int64_t Edit::DigitsNumber(const std::string& caption) const {
  const auto v = TypedDigitsNumber();
  if (!v) Refuse(*this, "\"" + caption + "\" debe ser un número de solo dígitos.");
  return *v;
}
// The rule stays on the server, so nothing is marked for the browser. It governs the next reading
// and does not look at the text already in the box.
void Edit::SetNumberRule(const util::NumberRule& rule) { rule_ = rule; }
// Refusal gives a reason only when the rule does not take v, so returning normally means that the
// value fits. Number, Integer and Amount all end here.
void Edit::CheckNumber(double v) const {
  if (auto why = rule_.Refusal(v)) Refuse(*this, *why + NamedBox(*this));
}
void Edit::SetCharCaseUpper(bool v) { SetProp(upper_, v, kP1); }
void Edit::WriteProps(nlohmann::json& p, uint32_t mask) const {
  Control::WriteProps(p, mask);
  // A password never travels back to the browser: a change of it only
  // empties the browser's field.
  if (mask & kP0) p["text"] = password_ ? std::string() : text_;
  if (mask & kP1) {
    p["ro"] = readOnly_;
    p["empty"] = emptyText_;
    p["pw"] = password_;
    p["clr"] = clearButton_;
    p["max"] = maxLength_;
    p["ta"] = AlignText(alignment_);
    p["num"] = numeric_;
    p["up"] = upper_;
  }
}
uint32_t Edit::EventMask() const {
  return ChangingControl::EventMask() | (OnKeyDown ? EventBit(EventKind::KeyDown) : 0);
}
// A maximum of 0 or less means no limit. The length is counted in characters and not bytes: with a
// maximum of 4, "año1" passes although it takes 5 bytes in UTF-8.
bool Edit::AcceptsValue(const ClientValue& v) const {
  return v.kind == ClientValue::Kind::Text &&
         (maxLength_ <= 0 || util::Utf8Length(v.text) <= size_t(maxLength_));
}
void Edit::ApplyValue(const ClientValue& v) {
  // A read-only field with a clear button takes the clearing only.
  if (readOnly_ && clearButton_ && !v.text.empty()) return;
  text_ = v.text;
}
// The handler is given a local copy of the key, so a change it makes to the key goes no further.
// Other events pass on to ChangingControl.
bool Edit::Fire(EventKind kind, int64_t arg) {
  if (kind != EventKind::KeyDown) return ChangingControl::Fire(kind, arg);
  if (!OnKeyDown) return false;
  int key = static_cast<int>(arg);
  OnKeyDown(*this, key);
  return true;
}

// ---------------------------------------------------------------- DateEdit

namespace {
// The browser sends "yyyy-MM-dd"; forms set "dd/MM/yyyy" too.
std::optional<DateEdit::Ymd> ParseYmd(const std::string& s) {
  auto t = util::ParseDate(s, {.iso = true});
  if (!t) return std::nullopt;
  DateEdit::Ymd d;
  t->Decode(d.y, d.m, d.d);
  return d;
}
}  // namespace

DateEdit::DateEdit(Control* parent, std::string name) : ChangingControl(parent, std::move(name), "date") {}
// Throws on an impossible date such as 30 February, before date_ is touched. SetText answers false
// to the same mistake, so text from outside belongs there.
void DateEdit::SetDate(int y, int m, int d) {
  if (!util::ValidDate(y, m, d)) throw std::invalid_argument("not a date");
  if (Set(date_, std::optional<Ymd>(Ymd{y, m, d}))) Changed(kP0);
}
void DateEdit::ClearDate() { SetProp(date_, std::optional<Ymd>(), kP0); }
std::string DateEdit::Text() const {
  if (!date_) return "";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", date_->d, date_->m, date_->y);
  return buf;
}
std::optional<DateTime> DateEdit::AsDateTime() const {
  if (!date_) return std::nullopt;
  return DateTime::FromYMD(date_->y, date_->m, date_->d);
}
// The form written to the browser, whatever the display format: 5 March 2024 is "2024-03-05" here
// and "05/03/2024" in Text().
std::string DateEdit::IsoText() const {
  if (!date_) return "";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date_->y, date_->m, date_->d);
  return buf;
}
// An empty text clears the date and counts as success. False comes only from a text that is no
// date, and the earlier date then stays.
bool DateEdit::SetText(const std::string& v) {
  if (v.empty()) {
    ClearDate();
    return true;
  }
  auto d = ParseYmd(v);
  if (!d) return false;
  if (Set(date_, d)) Changed(kP0);
  return true;
}
void DateEdit::SetReadOnly(bool v) { SetProp(readOnly_, v, kP1); }
void DateEdit::WriteProps(nlohmann::json& p, uint32_t mask) const {
  Control::WriteProps(p, mask);
  if (mask & kP0) p["date"] = IsoText();
  if (mask & kP1) p["ro"] = readOnly_;
}
bool DateEdit::AcceptsValue(const ClientValue& v) const {
  return v.kind == ClientValue::Kind::Text && (v.text.empty() || ParseYmd(v.text));
}
// Parses the text a second time, since AcceptsValue keeps no result. An empty text is a valid
// answer and removes the date.
void DateEdit::ApplyValue(const ClientValue& v) { date_ = v.text.empty() ? std::nullopt : ParseYmd(v.text); }

// ---------------------------------------------------------------- Memo

Memo::Memo(Control* parent, std::string name) : ChangingControl(parent, std::move(name), "memo") {}
void Memo::SetText(const std::string& v) { SetProp(text_, v, kP0); }
// The first line gets no newline in front of it, so adding an empty line to an empty memo leaves
// it empty.
void Memo::AddLine(const std::string& line) { SetText(text_.empty() ? line : text_ + "\n" + line); }
// Splits at each newline and drops one carriage return before it, so both line endings read alike.
// "a\r\nb\n" gives "a", "b" and a last empty line, because a closing newline starts another line;
// an empty memo gives no lines at all.
std::vector<std::string> Memo::Lines() const {
  std::vector<std::string> out;
  if (text_.empty()) return out;
  size_t start = 0;
  for (;;) {
    size_t nl = text_.find('\n', start);
    std::string line = text_.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(std::move(line));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}
void Memo::SetReadOnly(bool v) { SetProp(readOnly_, v, kP1); }
void Memo::SetEmptyText(const std::string& v) { SetProp(emptyText_, v, kP1); }
void Memo::WriteProps(nlohmann::json& p, uint32_t mask) const {
  Control::WriteProps(p, mask);
  if (mask & kP0) p["text"] = text_;
  if (mask & kP1) {
    p["ro"] = readOnly_;
    p["empty"] = emptyText_;
  }
}
bool Memo::AcceptsValue(const ClientValue& v) const { return v.kind == ClientValue::Kind::Text; }
void Memo::ApplyValue(const ClientValue& v) { text_ = v.text; }

// ---------------------------------------------------------------- CheckBox

CheckBox::CheckBox(Control* parent, std::string name, std::string caption)
    : ChangingControl(parent, std::move(name), "check"), caption_(std::move(caption)) {}
void CheckBox::SetChecked(bool v) { SetProp(checked_, v, kP0); }
void CheckBox::SetCaption(const std::string& v) { SetProp(caption_, v, kP1); }
void CheckBox::SetReadOnly(bool v) { SetProp(readOnly_, v, kP1); }
void CheckBox::WriteProps(nlohmann::json& p, uint32_t mask) const {
  Control::WriteProps(p, mask);
  if (mask & kP0) p["checked"] = checked_;
  if (mask & kP1) {
    p["cap"] = caption_;
    p["ro"] = readOnly_;
  }
}
bool CheckBox::AcceptsValue(const ClientValue& v) const { return v.kind == ClientValue::Kind::Bool; }
void CheckBox::ApplyValue(const ClientValue& v) { checked_ = v.flag; }

// ---------------------------------------------------------------- RadioGroup

RadioGroup::RadioGroup(Control* parent, std::string name, std::string caption)
    : ChangingControl(parent, std::move(name), "radio"), caption_(std::move(caption)) {}
void RadioGroup::SetCaption(const std::string& v) { SetProp(caption_, v, kP1); }
// The items are stored before the index is checked, because SetItemIndex measures against items_.
// An index still in range is kept; with item 3 chosen, a new list of two items resets the choice
// to -1.
void RadioGroup::SetItems(std::vector<std::string> items) {
  if (Set(items_, items)) Changed(kP1);
  if (index_ >= static_cast<int>(items_.size())) SetItemIndex(-1);
}
// An index outside the list is not ignored: it clears the choice.
void RadioGroup::SetItemIndex(int i) {
  if (i < -1 || i >= static_cast<int>(items_.size())) i = -1;
  if (Set(index_, i)) Changed(kP0);
}
// At least one column, so 0 or a negative number becomes 1.
void RadioGroup::SetColumns(int n) { SetProp(columns_, std::max(1, n), kP1); }
void RadioGroup::WriteProps(nlohmann::json& p, uint32_t mask) const {
  Control::WriteProps(p, mask);
  if (mask & kP0) p["idx"] = index_;
  if (mask & kP1) {
    p["cap"] = caption_;
    p["items"] = items_;
    p["cols"] = columns_;
  }
}
// The range is tested on the 64-bit number, before ApplyValue narrows it to int. -1 is accepted as
// no choice.
bool RadioGroup::AcceptsValue(const ClientValue& v) const {
  return v.kind == ClientValue::Kind::Int && v.a >= -1 && v.a < static_cast<int64_t>(items_.size());
}
void RadioGroup::ApplyValue(const ClientValue& v) { index_ = static_cast<int>(v.a); }

// ---------------------------------------------------------------- ComboBox

ComboBox::ComboBox(Control* parent, std::string name) : ChangingControl(parent, std::move(name), "combo") {}
void ComboBox::SetItems(std::vector<std::string> items) {
  if (Set(items_, items)) Changed(kP1);
  if (index_ >= static_cast<int>(items_.size())) SetItemIndex(-1);
}
// Keeps index and text in step. Choosing an item copies its text; clearing the choice empties the
// text of a plain list but leaves that of an editable combo, where it may have been typed. Both
// assignments share one mark.
void ComboBox::SetItemIndex(int i) {
  if (i < -1 || i >= static_cast<int>(items_.size())) i = -1;
  bool changed = Set(index_, i);
  if (i >= 0)
    changed |= Set(text_, items_[i]);
  else if (!editable_)
    changed |= Set(text_, std::string());
  if (changed) Changed(kP0);
}
// A text found in the list becomes a choice, the first one when items repeat. An unknown text
// clears the choice of a plain list; an editable combo keeps it as free text with index -1.
void ComboBox::SetText(const std::string& v) {
  auto it = std::find(items_.begin(), items_.end(), v);
  if (it != items_.end()) return SetItemIndex(static_cast<int>(it - items_.begin()));
  if (!editable_) return SetItemIndex(-1);
  bool changed = Set(index_, -1);
  changed |= Set(text_, v);
  if (changed) Changed(kP0);
}
void ComboBox::SetEditable(bool v) { SetProp(editable_, v, kP1); }
void ComboBox::SetEmptyText(const std::string& v) { SetProp(emptyText_, v, kP1); }
void ComboBox::WriteProps(nlohmann::json& p, uint32_t mask) const {
  Control::WriteProps(p, mask);
  if (mask & kP1) {
    p["items"] = items_;
    p["editable"] = editable_;
    p["empty"] = emptyText_;
  }
  // The choice is written with either group, so that a new item list or a switch of the editable
  // mode arrives together with the choice that belongs to it.
  if (mask & (kP0 | kP1)) {
    p["idx"] = index_;
    p["text"] = text_;
  }
}
bool ComboBox::AcceptsValue(const ClientValue& v) const {
  if (v.kind == ClientValue::Kind::Int) return v.a >= -1 && v.a < static_cast<int64_t>(items_.size());
  return v.kind == ClientValue::Kind::Text && editable_;
}
// Takes either a picked index or typed text. Typed text equal to an item also selects that item,
// and a picked -1 empties the text even in an editable combo. Reading items_[index_] is covered by
// the range test in AcceptsValue.
void ComboBox::ApplyValue(const ClientValue& v) {
  if (v.kind == ClientValue::Kind::Int) {
    index_ = static_cast<int>(v.a);
    text_ = index_ >= 0 ? items_[index_] : std::string();
  } else {
    auto it = std::find(items_.begin(), items_.end(), v.text);
    index_ = it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
    text_ = v.text;
  }
}

// ---------------------------------------------------------------- Button

Button::Button(Control* parent, std::string name, std::string caption)
    : Control(parent, std::move(name), "button"), caption_(std::move(caption)) {}
void Button::SetCaption(const std::string& v) { SetProp(caption_, v, kP0); }
void Button::SetIcon(const std::string& v) { SetProp(icon_, v, kP0); }
void Button::SetDefault(bool v) { SetProp(default_, v, kP0); }
void Button::WriteProps(nlohmann::json& p, uint32_t mask) const {
  Control::WriteProps(p, mask);
  if (mask & kP0) {
    p["cap"] = caption_;
    p["icon"] = icon_;
    p["def"] = default_;
  }
}
uint32_t Button::EventMask() const {
  // A button with a modal result acts even without a handler.
  return Control::EventMask() | (ModalResult ? EventBit(EventKind::Click) : 0);
}
// The click handler runs first and ModalResult is read after it, so a handler can keep the form
// open by setting the button's ModalResult to mrNone. Otherwise the button's value replaces any
// result the handler gave the form. A click that only sets the result still counts as handled.
bool Button::Fire(EventKind kind, int64_t arg) {
  bool ran = Control::Fire(kind, arg);
  if (kind == EventKind::Click && ModalResult != mrNone && OwnerForm()) {
    OwnerForm()->SetModalResult(ModalResult);
    ran = true;
  }
  return ran;
}

// ---------------------------------------------------------------- StringGrid

StringGrid::StringGrid(Control* parent, std::string name) : Control(parent, std::move(name), "grid") {
  // cols_ and rows_ already hold 5, so this takes the same-width path of Resize and only fills the
  // vectors, with 25 empty cells and 5 widths.
  Resize(cols_, rows_);
}
// Cells lie row by row, so a cell's place depends on the column count. Going from 5 to 3 columns,
// the cell at row 2, column 1 moves from place 11 to place 7, which is why a new width rebuilds
// the vector. A new row count alone adds or cuts at the end. Negative sizes become 0.
void StringGrid::Resize(int cols, int rows) {
  cols = std::max(cols, 0);
  rows = std::max(rows, 0);
  if (cols != cols_) {
    std::vector<std::string> next(size_t(cols) * rows);
    for (int r = 0; r < std::min(rows, rows_); ++r)
      for (int c = 0; c < std::min(cols, cols_); ++c)
        next[size_t(r) * cols + c] = std::move(cells_[size_t(r) * cols_ + c]);
    cells_ = std::move(next);
  } else {
    cells_.resize(size_t(cols) * rows);
  }
  cols_ = cols;
  rows_ = rows;
  // Columns that remain keep their width and alignment; only added ones get the defaults.
  widths_.resize(cols, defaultWidth_);
  aligns_.resize(cols, 0);
  // The listed places were computed with the old column count and would now point at other cells.
  // The kP1 mark below sends the whole table in their stead.
  dirtyCells_.clear();
  Changed(kP0 | kP1);
  // Must follow the new sizes, because SetRow and SetCol test against them. With row 4 current, a
  // cut to 2 rows moves the current row to 1.
  if (row_ >= rows_) SetRow(std::max(0, rows_ - 1));
  if (col_ >= cols_) SetCol(std::max(0, cols_ - 1));
}
void StringGrid::SetColCount(int n) {
  if (n != cols_) Resize(n, rows_);
}
void StringGrid::SetRowCount(int n) {
  if (n != rows_) Resize(cols_, n);
}
void StringGrid::SetFixedRows(int n) { SetProp(fixedRows_, std::max(0, n), kP0); }
void StringGrid::SetFixedCols(int n) { SetProp(fixedCols_, std::max(0, n), kP0); }
// Returns a reference, so the empty text for places outside the grid has to be static to outlive
// the call. A reference to a real cell holds only until the grid is resized.
const std::string& StringGrid::Cell(int col, int row) const {
  static const std::string empty;
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return empty;
  return cells_[size_t(row) * cols_ + col];
}
// Lists single changed cells while they are few. With a full send already pending there is nothing
// to add, and when 64 places are listed the next change drops the list and marks the whole table.
// Writing one cell twice lists it twice, and both count. In a grid of 5 columns, column 1 of row 2
// is listed as 11.
void StringGrid::MarkCell(int col, int row) {
  if (Dirty() & kP1) return;
  if (dirtyCells_.size() >= 64) {
    dirtyCells_.clear();
    Changed(kP1);
    return;
  }
  dirtyCells_.push_back(uint32_t(row) * uint32_t(cols_) + uint32_t(col));
  Changed(kP2);
}
void StringGrid::SetCell(int col, int row, const std::string& v) {
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return;
  std::string& cell = cells_[size_t(row) * cols_ + col];
  if (cell == v) return;
  cell = v;
  MarkCell(col, row);
}
// Nothing is marked when every cell was already empty. Otherwise the whole table is sent, which
// makes the list of single cells pointless.
void StringGrid::ClearCells() {
  bool any = false;
  for (auto& c : cells_) any |= !c.empty(), c.clear();
  if (any) dirtyCells_.clear(), Changed(kP1);
}
// A row outside the grid is ignored, not moved to the nearest one; SetCol does the same for
// columns.
void StringGrid::SetRow(int r) {
  if (r >= 0 && r < rows_ && Set(row_, r)) Changed(kP3);
}
void StringGrid::SetCol(int c) {
  if (c >= 0 && c < cols_ && Set(col_, c)) Changed(kP3);
}
int StringGrid::ColWidth(int c) const { return c >= 0 && c < cols_ ? widths_[c] : 0; }
void StringGrid::SetColWidth(int c, int w) {
  if (c >= 0 && c < cols_ && Set(widths_[c], w)) Changed(kP0);
}
// Overwrites every column's width, including those set one by one and those hidden with -1, so
// call it before SetColWidth.
void StringGrid::SetDefaultColWidth(int w) {
  defaultWidth_ = w;
  for (auto& x : widths_) x = w;
  Changed(kP0);
}
void StringGrid::SetColAlignment(int c, TextAlign a) {
  if (c >= 0 && c < cols_ && Set(aligns_[c], static_cast<uint8_t>(a))) Changed(kP0);
}
void StringGrid::SetColumnTitles(std::vector<std::string> titles) { SetProp(titles_, titles, kP0); }
// The list has to go together with the dirty bits. Left behind, its cells would be written again
// with the next change and would use up the 64 places.
void StringGrid::ClearDirty() {
  Control::ClearDirty();
  dirtyCells_.clear();
}
void StringGrid::WriteProps(nlohmann::json& p, uint32_t mask) const {
  Control::WriteProps(p, mask);
  if (mask & kP0) {
    p["cols"] = cols_;
    p["rows"] = rows_;
    p["fr"] = fixedRows_;
    p["fc"] = fixedCols_;
    p["w"] = widths_;
    nlohmann::json al = nlohmann::json::array();
    for (auto a : aligns_) al.push_back(AlignText(static_cast<TextAlign>(a)));
    p["ca"] = std::move(al);
    p["titles"] = titles_;
  }
  // The full table already contains every single change, so it takes the place of the list when
  // both bits are set.
  if (mask & kP1) {
    nlohmann::json rows = nlohmann::json::array();
    for (int r = 0; r < rows_; ++r) {
      nlohmann::json row = nlohmann::json::array();
      for (int c = 0; c < cols_; ++c) row.push_back(cells_[size_t(r) * cols_ + c]);
      rows.push_back(std::move(row));
    }
    p["cells"] = std::move(rows);
  } else if ((mask & kP2) && !dirtyCells_.empty()) {
    nlohmann::json diff = nlohmann::json::array();
    for (uint32_t i : dirtyCells_) {
      // Undoes the sum made in MarkCell: with 5 columns, 11 gives row 2 and column 1. This holds
      // because Resize empties the list whenever the column count changes.
      int r = int(i / uint32_t(cols_)), c = int(i % uint32_t(cols_));
      diff.push_back({r, c, cells_[i]});
    }
    p["cd"] = std::move(diff);
  }
  if (mask & kP3) p["sel"] = {row_, col_};
}
uint32_t StringGrid::EventMask() const {
  return Control::EventMask() | (OnSelectCell ? EventBit(EventKind::Change) : 0);
}
// The pair is row first, then column, as "sel" is written, which is the reverse of the order in
// Cell(col, row).
bool StringGrid::AcceptsValue(const ClientValue& v) const {
  return v.kind == ClientValue::Kind::IntPair && v.a >= 0 && v.a < rows_ && v.b >= 0 && v.b < cols_;
}
void StringGrid::ApplyValue(const ClientValue& v) {
  row_ = static_cast<int>(v.a);
  col_ = static_cast<int>(v.b);
}
// The grid is no ChangingControl, so it turns the Change event into OnSelectCell itself, matching
// the bit in EventMask.
bool StringGrid::Fire(EventKind kind, int64_t arg) {
  if (kind == EventKind::Change) return FireHandler(OnSelectCell, *this);
  return Control::Fire(kind, arg);
}

// ---------------------------------------------------------------- TreeView

TreeView::TreeView(Control* parent, std::string name) : ChangingControl(parent, std::move(name), "tree") {}
// An id is the node's position plus one, so nodes_ must only grow at the end or be cleared as a
// whole. As the parent has to exist already, a parent always comes before its children in the
// list. An unknown parent throws before anything is added.
int TreeView::AddNode(int parent, const std::string& text, const std::string& data) {
  if (parent != 0 && !Node(parent)) throw std::invalid_argument("no such tree node");
  TreeNode n;
  n.id = static_cast<int>(nodes_.size()) + 1;
  n.parent = parent;
  n.text = text;
  n.data = data;
  nodes_.push_back(std::move(n));
  Changed(kP0);
  return nodes_.back().id;
}
// The pointer leads into the vector, so the next AddNode or Clear may leave it dangling. Id 0 and
// unknown ids give null, which the setters below use as their test.
const TreeNode* TreeView::Node(int id) const {
  return id >= 1 && id <= static_cast<int>(nodes_.size()) ? &nodes_[id - 1] : nullptr;
}
// Searches in the order of adding and returns the first match when several nodes carry the same
// data.
int TreeView::FindByData(const std::string& data) const {
  for (auto& n : nodes_)
    if (n.data == data) return n.id;
  return 0;
}
void TreeView::SetNodeText(int id, const std::string& text) {
  if (Node(id) && Set(nodes_[id - 1].text, text)) Changed(kP0);
}
void TreeView::SetNodeVisible(int id, bool v) {
  if (Node(id) && Set(nodes_[id - 1].visible, v)) Changed(kP0);
}
void TreeView::SetExpanded(int id, bool v) {
  if (Node(id) && Set(nodes_[id - 1].expanded, v)) Changed(kP0);
}
void TreeView::FullExpand() {
  for (auto& n : nodes_) n.expanded = true;
  Changed(kP0);
}
void TreeView::FullCollapse() {
  for (auto& n : nodes_) n.expanded = false;
  Changed(kP0);
}
// The selection is reset too, because ids start again at 1 and an old number would soon name a
// different node.
void TreeView::Clear() {
  nodes_.clear();
  selected_ = 0;
  Changed(kP0 | kP1);
}
// 0 is valid and means no selection; an unknown id leaves the selection as it was.
void TreeView::SetSelected(int id) {
  if ((id == 0 || Node(id)) && Set(selected_, id)) Changed(kP1);
}
void TreeView::SetHtmlText(bool v) { SetProp(htmlText_, v, kP0); }
void TreeView::WriteProps(nlohmann::json& p, uint32_t mask) const {
  Control::WriteProps(p, mask);
  if (mask & kP0) {
    if (htmlText_) p["html"] = true;
    nlohmann::json nodes = nlohmann::json::array();
    // The values are told apart by position alone, so their order is part of the format. A node's
    // data is not among them and stays on the server.
    for (auto& n : nodes_) nodes.push_back({n.id, n.parent, n.text, n.visible, n.expanded});
    p["nodes"] = std::move(nodes);
  }
  // Written with the node list as well, so that a tree sent afresh comes with its selection.
  if (mask & (kP0 | kP1)) p["selnode"] = selected_;
}
bool TreeView::AcceptsValue(const ClientValue& v) const {
  // Checked before it is narrowed to a node id, which a larger number would wrap to.
  return v.kind == ClientValue::Kind::Int && v.a >= 0 && v.a <= static_cast<int64_t>(nodes_.size());
}
void TreeView::ApplyValue(const ClientValue& v) { selected_ = static_cast<int>(v.a); }

// ---------------------------------------------------------------- PageControl

TabSheet::TabSheet(PageControl* parent, std::string name, std::string caption)
    : Control(parent, std::move(name), "tab"), caption_(std::move(caption)) {
  SetAlign(Align::Client);
}
void TabSheet::SetCaption(const std::string& v) { SetProp(caption_, v, kP0); }
void TabSheet::WriteProps(nlohmann::json& p, uint32_t mask) const {
  Control::WriteProps(p, mask);
  if (mask & kP0) p["cap"] = caption_;
}

PageControl::PageControl(Control* parent, std::string name)
    : ChangingControl(parent, std::move(name), "pages") {}
void PageControl::SetActivePageIndex(int i) {
  if (i >= 0 && i < PageCount() && Set(active_, i)) Changed(kP0);
}
TabSheet* PageControl::ActivePage() const {
  // The cast rests on every child of a PageControl being a TabSheet, so add no other control
  // directly to it. active_ starts at 0, so before the first sheet is added the range test gives
  // null.
  return active_ < PageCount() ? static_cast<TabSheet*>(Controls()[active_]) : nullptr;
}
void PageControl::WriteProps(nlohmann::json& p, uint32_t mask) const {
  Control::WriteProps(p, mask);
  if (mask & kP0) p["page"] = active_;
}
bool PageControl::AcceptsValue(const ClientValue& v) const {
  // The range is tested before Controls() is indexed. The user cannot switch to a hidden page,
  // though SetActivePageIndex lets the form's code do so.
  return v.kind == ClientValue::Kind::Int && v.a >= 0 && v.a < PageCount() && Controls()[v.a]->Visible();
}
void PageControl::ApplyValue(const ClientValue& v) { active_ = static_cast<int>(v.a); }
bool PageControl::ChildShowing(const Control* child) const { return child == ActivePage(); }

// ---------------------------------------------------------------- Image, frames

Image::Image(Control* parent, std::string name) : Control(parent, std::move(name), "image") {}
void Image::SetUrl(const std::string& v) { SetProp(url_, v, kP0); }
// Each failure returns before SetUrl, so the picture shown until then stays.
bool Image::LoadFromFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::string ext = std::filesystem::path(path).extension().string();
  // extension() includes the dot: "logo.png" gives ".png", cut here to "png". A file without an
  // extension is cached as "img".
  if (!ext.empty()) ext.erase(0, 1);
  std::string dest;
  std::string url;
  try {
    url = NewCacheFileUrl(ext.empty() ? "img" : ext, &dest);
  } catch (const std::exception&) {
    return false;  // a session without a cache (no host)
  }
  std::filesystem::copy_file(path, dest, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return false;
  SetUrl(url);
  return true;
}
void Image::SetStretch(bool v) { SetProp(stretch_, v, kP1); }
void Image::SetProportional(bool v) { SetProp(proportional_, v, kP1); }
void Image::WriteProps(nlohmann::json& p, uint32_t mask) const {
  Control::WriteProps(p, mask);
  if (mask & kP0) p["url"] = url_;
  // Keeping the proportions matters only while stretching is on; without it the answer is "none"
  // either way.
  if (mask & kP1) p["fit"] = stretch_ ? (proportional_ ? "contain" : "fill") : "none";
}

URLFrame::URLFrame(Control* parent, std::string name, const char* type)
    : Control(parent, std::move(name), type) {}
void URLFrame::SetUrl(const std::string& v) { SetProp(url_, v, kP0); }
void URLFrame::WriteProps(nlohmann::json& p, uint32_t mask) const {
  Control::WriteProps(p, mask);
  if (mask & kP0) p["url"] = url_;
}
// Differs from URLFrame only in the type name handed to the browser.
PDFFrame::PDFFrame(Control* parent, std::string name) : URLFrame(parent, std::move(name), "pdfframe") {}

HTMLFrame::HTMLFrame(Control* parent, std::string name) : Control(parent, std::move(name), "htmlframe") {}
void HTMLFrame::SetHtml(const std::string& v) { SetProp(html_, v, kP0); }
void HTMLFrame::WriteProps(nlohmann::json& p, uint32_t mask) const {
  Control::WriteProps(p, mask);
  if (mask & kP0) p["html"] = html_;
}

// Each input character is looked at once, so the ampersands it writes are not escaped again; a
// text passed through twice would show its entities. Working byte by byte suits UTF-8, where these
// five characters never occur inside a longer sequence.
std::string HtmlEscape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// ---------------------------------------------------------------- Timer, FileUpload

Timer::Timer(Control* parent, std::string name) : Control(parent, std::move(name), "timer") {}
// Anything shorter than 50 ms is raised to 50, so 0 or a negative interval does not flood the
// server with ticks.
void Timer::SetInterval(int ms) { SetProp(interval_, std::max(ms, 50), kP0); }
void Timer::WriteProps(nlohmann::json& p, uint32_t mask) const {
  Control::WriteProps(p, mask);
  if (mask & kP0) p["interval"] = interval_;
}
// Leaves out the events of Control altogether, and Fire refuses them likewise. Without a handler
// the mask is 0 and no ticks are asked for.
uint32_t Timer::EventMask() const { return OnTimer ? EventBit(EventKind::Timer) : 0; }
bool Timer::Fire(EventKind kind, int64_t) { return kind == EventKind::Timer && FireHandler(OnTimer, *this); }

FileUpload::FileUpload(Control* parent, std::string name, std::string caption)
    : Control(parent, std::move(name), "upload"), caption_(std::move(caption)) {}
void FileUpload::SetCaption(const std::string& v) { SetProp(caption_, v, kP0); }
void FileUpload::SetAccept(const std::string& v) { SetProp(accept_, v, kP0); }
void FileUpload::WriteProps(nlohmann::json& p, uint32_t mask) const {
  Control::WriteProps(p, mask);
  if (mask & kP0) {
    p["cap"] = caption_;
    p["accept"] = accept_;
    p["max"] = kMaxUploadBytes;
  }
}
// Upload is in the mask even without OnCompleted, unlike events that depend on a handler.
uint32_t FileUpload::EventMask() const { return Control::EventMask() | EventBit(EventKind::Upload); }
// Has to run before Fire(Upload), since OnCompleted reads both names. They are not properties of
// the browser's control, so nothing is marked.
void FileUpload::SetUploaded(const std::string& fileName, const std::string& cacheFile) {
  fileName_ = fileName;
  cacheFile_ = cacheFile;
}
bool FileUpload::Fire(EventKind kind, int64_t arg) {
  if (kind == EventKind::Upload) return FireHandler(OnCompleted, *this);
  return Control::Fire(kind, arg);
}

}  // namespace balemo::ui
