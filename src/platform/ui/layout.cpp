/*
 * Works out pixel bounds for a form's controls row by row, and keeps a process-wide map from each
 * control to the label that captions it. A method that opens a row reads Top(), has StartRow reset
 * the row's state and then calls Place, which sets the bounds and pushes the row's bottom and the
 * overall right edge outward. Beside and AtEnd add to the row left open. Row also remembers its
 * label and control, so that a longer caption further down can still shift the rows above it.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "platform/ui/control.h"
#include "platform/ui/fieldcaptions.h"
#include "platform/ui/widgets.h"
#include "platform/util/utf8.h"

namespace balemo::ui {

namespace {

// Sessions lay their forms out on several threads.
std::mutex gLabelsMutex;
// Bare addresses, nothing owned: ForgetCaptionLabel has to run before a control goes, or a new one
// at the same address would inherit its label.
std::unordered_map<const Control*, const Control*> gLabels;

}  // namespace

void SetCaptionLabel(const Control& control, const Control& label) {
  std::lock_guard lock(gLabelsMutex);
  gLabels[&control] = &label;
}

const Control* CaptionLabel(const Control& control) {
  std::lock_guard lock(gLabelsMutex);
  auto it = gLabels.find(&control);
  return it == gLabels.end() ? nullptr : it->second;
}

void ForgetCaptionLabel(const Control& control) {
  std::lock_guard lock(gLabelsMutex);
  gLabels.erase(&control);
}

// For example "00/00/0000" is eight digits at 8.0 and two slashes at 5.5, 75 in all.
int CaptionWidth(const std::string& text) {
  // Advance widths of the widest common sans-serif face at 13 px, by kind of letter.
  double w = 0;
  // Counted in UTF-16 units, so an accented letter adds one width and not one for each of its
  // UTF-8 bytes.
  for (char16_t c : util::Utf8ToUtf16(text)) {
    if (c == ' ' || c == '.' || c == ',' || c == ':' || c == ';' || c == '\'' || c == '|' || c == '!')
      w += 4.2;
    else if (c == 'i' || c == 'l' || c == 'j' || c == 'I' || c == u'\u00ed' || c == u'\u00cd' || c == '(' ||
             c == ')' || c == '[' || c == ']')
      w += 4.2;
    else if (c == 'f' || c == 't' || c == 'r' || c == '-' || c == '/')
      w += 5.5;
    else if (c == 'm' || c == 'w' || c == '%')
      w += 11.5;
    else if (c == 'M' || c == 'W')
      w += 12.5;
    else if (c >= 'A' && c <= 'Z')
      w += 9.2;
    else
      w += 8.0;
  }
  // Rounds a fraction up and leaves a whole width alone: 12.2 becomes 13, 75.0 stays 75.
  return static_cast<int>(w + 0.999);
}

int DateEditWidth() {
  // Borders 1 + 1, padding 9 on the left and 32 on the right for the button.
  return CaptionWidth("00/00/0000") + 2 + 9 + 32;
}

namespace {

// A control's width in the layout: a date box asked narrower than its date
// gets the date's width, and the row goes on after it.
int Fitting(const Control& c, int width) {
  return dynamic_cast<const DateEdit*>(&c) ? std::max(width, DateEditWidth()) : width;
}

}  // namespace

Layout::Layout(const LayoutMetrics& m) : m_(m), left_(m.left), maxRight_(m.left), labelWidth_(m.labelWidth) {}

// With the default metrics the first row fills 10 to 38 and the second starts at 44, plus any
// pending gap.
int Layout::Top() const { return (open_ ? rowBottom_ + m_.rowGap : m_.top) + gap_; }

// Clears the gap and overwrites the row's bottom, both of which Top() reads, so callers must take
// Top() first.
int Layout::StartRow(int lineTop, int lineHeight) {
  open_ = true;
  gap_ = 0;
  rowBottom_ = lineTop + lineHeight;
  lineTop_ = lineTop;
  lineHeight_ = lineHeight;
  lineRight_ = left_;
  atEnd_ = false;
  labelRow_ = false;
  return lineTop;
}

void Layout::Place(Control& c, int left, int top, int width, int height) {
  c.SetBounds(left, top, width, height);
  // A tall control lowers the whole row's bottom, which keeps the next row clear of it.
  rowBottom_ = std::max(rowBottom_, top + height);
  maxRight_ = std::max(maxRight_, left + width);
}

int Layout::RightEdge() const {
  // Without an edge there is nothing to span to or stand against.
  if (m_.right <= 0) throw std::logic_error("Layout: no right edge given");
  return m_.right;
}

// The column only grows. A caption needing 170 in a column of 150 makes the earlier labels 170
// wide and moves their controls 20 to the right.
void Layout::WidenLabels(const Control& label) {
  const auto* l = dynamic_cast<const Label*>(&label);
  const int wanted = l ? CaptionWidth(l->Caption()) : 0;
  if (wanted <= labelWidth_) return;
  const int dx = wanted - labelWidth_;
  labelWidth_ = wanted;
  for (Control* c : labels_) c->SetWidth(labelWidth_);
  for (Control* c : controls_) {
    c->SetLeft(c->Left() + dx);
    maxRight_ = std::max(maxRight_, c->Left() + c->Width());
  }
  lineRight_ += dx;
}

Layout& Layout::Row(Control& label, Control& control, int width) {
  const int w = Fitting(control, width > 0 ? width : m_.controlWidth);
  // Comes before x is computed and before this row joins the lists, so the row uses the new width
  // and is not shifted twice.
  WidenLabels(label);
  const int top = StartRow(Top(), m_.rowHeight);
  const int x = left_ + labelWidth_ + m_.labelGap;
  // Labels draw their text centred in their box: centring the box lines the
  // text up with the control's.
  Place(label, left_, top + (m_.rowHeight - m_.labelHeight) / 2, labelWidth_, m_.labelHeight);
  Place(control, x, top, w, m_.rowHeight);
  SetCaptionLabel(control, label);
  labels_.push_back(&label);
  controls_.push_back(&control);
  labelRow_ = true;
  lineRight_ = x + w;
  return *this;
}

Layout& Layout::Row(Control& control, int width, int height) {
  const int w = Fitting(control, width > 0 ? width : m_.controlWidth);
  const int h = height > 0 ? height : m_.rowHeight;
  const int top = StartRow(Top(), h);
  const int x = left_ + labelWidth_ + m_.labelGap;
  Place(control, x, top, w, h);
  controls_.push_back(&control);
  labelRow_ = true;
  lineRight_ = x + w;
  return *this;
}

// Does not join the column's lists, so a later wide caption leaves it where it is.
Layout& Layout::Line(Control& control, int width, int height) {
  const int w = width > 0 ? width : RightEdge() - left_;
  const int h = height > 0 ? height : m_.rowHeight;
  const int top = StartRow(Top(), h);
  Place(control, left_, top, w, h);
  lineRight_ = left_ + w;
  return *this;
}

// The row's line is that of the controls, not the labels, so Beside centres on the controls. From
// a top of 10 the default metrics put them at 42.
Layout& Layout::Fields(std::span<const Field> fields) {
  const int top = Top();
  const int controlTop = top + m_.labelHeight + m_.labelGap;
  StartRow(controlTop, m_.rowHeight);
  int x = left_;
  for (const Field& f : fields) {
    const int w = Fitting(f.control, f.width > 0 ? f.width : m_.controlWidth);
    Place(f.label, x, top, w, m_.labelHeight);
    Place(f.control, x, controlTop, w, m_.rowHeight);
    SetCaptionLabel(f.control, f.label);
    lineRight_ = x + w;
    x += w + m_.columnGap;
  }
  return *this;
}

Layout& Layout::NewRow(int height) {
  StartRow(Top(), height > 0 ? height : m_.rowHeight);
  return *this;
}

Layout& Layout::Beside(Control& control, int width, int height) {
  const int h = height > 0 ? height : m_.rowHeight;
  if (!open_) return Line(control, width, h);
  // On a row with nothing on it yet the control starts at the left edge, without a column gap.
  const int x = lineRight_ + (lineRight_ > left_ ? m_.columnGap : 0);
  const int w = Fitting(control, width > 0 ? width : RightEdge() - x);
  Place(control, x, lineTop_ + (lineHeight_ - h) / 2, w, h);
  // What stands beside a control of the column moves with it.
  if (labelRow_) controls_.push_back(&control);
  lineRight_ = x + w;
  return *this;
}

Layout& Layout::AtEnd(Control& control, int width, int height) {
  const int h = height > 0 ? height : m_.rowHeight;
  if (!open_) StartRow(Top(), h);
  // With a right edge of 600 and a gap of 10, widths 100 and then 80 land at 500 and 410. The
  // width is used as given; 0 has no special meaning here.
  const int x = (atEnd_ ? endLeft_ - m_.columnGap : RightEdge()) - width;
  Place(control, x, lineTop_ + (lineHeight_ - h) / 2, width, h);
  atEnd_ = true;
  endLeft_ = x;
  return *this;
}

Layout& Layout::Gap(int px) {
  gap_ += px < 0 ? m_.sectionGap : px;
  return *this;
}

// Clearing the lists keeps captions of the new column from moving controls of the old one. A gap
// still pending is dropped.
Layout& Layout::NextColumn() {
  left_ = maxRight_ + m_.columnGap;
  open_ = false;
  gap_ = 0;
  labelWidth_ = m_.labelWidth;
  labels_.clear();
  controls_.clear();
  return *this;
}

}  // namespace balemo::ui
