/*
 * Keeps the state that controls share and tells the form which of them the next answer must look
 * at. A setter that changes something goes through Changed, which adds dirty bits, makes a poll
 * due and puts the control once on its form's list; DataChanged does the same without dirty bits.
 * WriteProps then writes the properties its mask selects. Browser events come in through Fire,
 * which finds the handler in the same table that EventMask reports from.
 */
#include "platform/ui/control.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "platform/ui/fieldcaptions.h"
#include "platform/ui/form.h"
#include "platform/ui/session.h"
#include "platform/util/names.h"

namespace balemo::ui {

namespace {
// Indexed by the value of EventKind, so the order must follow the enum; ParseEventName rests on it
// too.
const char* const kEventNames[] = {"click", "dblclick", "change", "exit", "enter",  "keydown",
                                   "timer", "close",    "ready",  "page", "upload", "rows"};
constexpr util::Named<Align> kAlignNames[] = {{Align::Top, "top"},
                                              {Align::Bottom, "bottom"},
                                              {Align::Left, "left"},
                                              {Align::Right, "right"},
                                              {Align::Client, "client"}};
}  // namespace

const char* EventName(EventKind k) { return kEventNames[static_cast<int>(k)]; }

bool ParseEventName(const std::string& s, EventKind& k) {
  for (size_t i = 0; i < std::size(kEventNames); ++i) {
    if (s == kEventNames[i]) {
      k = static_cast<EventKind>(i);
      return true;
    }
  }
  return false;
}

Control::Control(Control* parent, std::string name, const char* type)
    : parent_(parent), name_(std::move(name)), type_(type) {
  if (!parent_) {
    scope_ = true;  // only forms have no parent; the form names itself once it is one
    return;
  }
  form_ = parent_->form_;
  if (!form_) throw std::logic_error("control made outside a form");
  // Containers that are not scopes add nothing to the path: the nearest scope does, and the form
  // itself gives no prefix.
  const Control* scope = parent_;
  while (!scope->scope_) scope = scope->parent_;
  // With 12 entries in the form's list, an unnamed control becomes "_12".
  if (name_.empty()) name_ = "_" + std::to_string(form_->all_.size());
  path_ = (scope == form_ ? std::string() : scope->path_ + ".") + name_;
  parent_->children_.push_back(this);
  form_->Register(this);
  // dirty_ starts with every bit set, so a new control is described whole.
  List();
}

Control::~Control() {
  ForgetCaptionLabel(*this);
  // A control destroyed while listed would leave a dangling pointer for the next answer.
  if (listed_ && form_ && form_ != this) std::erase(form_->changed_, this);
}

void Control::List() {
  if (listed_ || !form_ || form_ == this) return;
  listed_ = true;
  form_->changed_.push_back(this);
}

void Control::Changed(uint32_t bits) {
  dirty_ |= bits;
  // A change made by Poll itself must not ask for another poll, but its dirty bits still count.
  if (!polling_) pollDue_ = true;
  List();
}

void Control::DataChanged() {
  if (polling_) return;
  pollDue_ = true;
  List();
}

void Control::RunPoll() {
  // Clears polling_ even when Poll throws; left set, it would silence DataChanged for good.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{polling_};
  polling_ = true;
  pollDue_ = false;
  Poll();
}

void Control::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left, top_ = top, width_ = width, height_ = height;
  Changed(kPropBounds);
}
void Control::SetLeft(int v) { SetBounds(v, top_, width_, height_); }
void Control::SetTop(int v) { SetBounds(left_, v, width_, height_); }
void Control::SetWidth(int v) { SetBounds(left_, top_, v, height_); }
void Control::SetHeight(int v) { SetBounds(left_, top_, width_, v); }
// Goes with the bounds bit because WriteProps sends both together.
void Control::SetAlign(Align a) { SetProp(align_, a, kPropBounds); }

void Control::SetVisible(bool v) { SetProp(visible_, v, kPropVisible); }
void Control::SetEnabled(bool v) { SetProp(enabled_, v, kPropEnabled); }
void Control::SetHint(const std::string& v) { SetProp(hint_, v, kPropHint); }
void Control::SetShowHint(bool v) { SetProp(showHint_, v, kPropHint); }
void Control::SetColor(const std::string& css) { SetProp(color_, css, kPropStyle); }
void Control::SetFontColor(const std::string& css) { SetProp(fontColor_, css, kPropStyle); }
void Control::SetFontSize(int px) { SetProp(fontSize_, px, kPropStyle); }
void Control::SetFontBold(bool b) { SetProp(fontBold_, b, kPropStyle); }
void Control::SetCssClass(const std::string& cls) { SetProp(cssClass_, cls, kPropStyle); }

void Control::SetFocus() const {
  if (!form_) return;
  Notice n;
  n.kind = Notice::Kind::Focus;
  n.form = form_->Id();
  n.path = path_;
  form_->Session().AddNotice(std::move(n));
}

bool Control::IsShowing() const {
  const Control* c = this;
  // The loop ends at the form, whose own state is asked through Showing and Released.
  while (c->parent_) {
    if (!c->visible_ || !c->parent_->ChildShowing(c)) return false;
    c = c->parent_;
  }
  return form_ ? form_->Showing() && !form_->Released() : false;
}

bool Control::IsEnabledTree() const {
  // Unlike IsShowing, this reads the form's own flag too.
  for (const Control* c = this; c; c = c->parent_)
    if (!c->enabled_) return false;
  return true;
}

namespace {
// The events any control answers, each by its handler.
struct ControlEvent {
  EventKind kind;
  Handler Control::*handler;
};
constexpr ControlEvent kControlEvents[] = {{EventKind::Click, &Control::OnClick},
                                           {EventKind::DblClick, &Control::OnDblClick},
                                           {EventKind::Exit, &Control::OnExit},
                                           {EventKind::Enter, &Control::OnEnter}};
}  // namespace

uint32_t Control::EventMask() const {
  uint32_t m = 0;
  for (const ControlEvent& e : kControlEvents)
    if (this->*e.handler) m |= EventBit(e.kind);
  return m;
}

bool Control::Fire(EventKind kind, int64_t) {
  // False both for a kind outside the table and for an empty handler, so a derived Fire can tell
  // whether anything ran.
  for (const ControlEvent& e : kControlEvents) {
    if (e.kind != kind) continue;
    const Handler& h = this->*e.handler;
    if (!h) return false;
    h(*this);
    return true;
  }
  return false;
}

void Control::WriteProps(nlohmann::json& p, uint32_t mask) const {
  if (mask & kPropBounds) {
    p["b"] = {left_, top_, width_, height_};
    p["al"] = util::NameOf(align_, kAlignNames);
  }
  if (mask & kPropVisible) p["vis"] = visible_;
  if (mask & kPropEnabled) p["en"] = enabled_;
  if (mask & kPropHint) p["hint"] = showHint_ || !hint_.empty() ? hint_ : std::string();
  if (mask & kPropStyle) {
    p["st"] = {{"bg", color_}, {"fg", fontColor_}, {"fs", fontSize_}, {"fb", fontBold_}, {"cls", cssClass_}};
  }
  // Tab stops have no dirty bit: only a full description carries one, and only when it differs
  // from the default.
  if (mask == kAllProps && !tabStop_) p["notab"] = true;
}

}  // namespace balemo::ui
