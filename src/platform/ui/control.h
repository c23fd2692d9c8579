#pragma once
// Server-side control model: every control a form shows lives here; the
// browser only draws what these objects hold. Properties set by a form are
// tracked as "dirty" bits, and a control that changes (or whose data
// changes) puts itself on its form's list, so that the answer to an event
// reads and carries only those.
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace balemo::ui {

class Control;
class Form;
class UiSession;

using Handler = std::function<void(Control& sender)>;
// Key handlers may change the key (set it to 0 to swallow it).
using KeyHandler = std::function<void(Control& sender, int& key)>;

// Binds a member function as an event handler: `btngrabar.OnClick = Bind(this, &Tf::btngrabarClick);`
template <class T>
Handler Bind(T* self, void (T::*m)(Control&)) {
  return [self, m](Control& s) { (self->*m)(s); };
}
template <class T>
Handler Bind(T* self, void (T::*m)()) {
  return [self, m](Control&) { (self->*m)(); };
}
template <class T>
KeyHandler BindKey(T* self, void (T::*m)(Control&, int&)) {
  return [self, m](Control& s, int& k) { (self->*m)(s, k); };
}

enum class Align : uint8_t { None, Top, Bottom, Left, Right, Client };
enum class TextAlign : uint8_t { Left, Right, Center };

// Keys the browser reports to OnKeyDown.
constexpr int VK_RETURN = 13;
constexpr int VK_ESCAPE = 27;

// Events the browser can send. Only events with a bound handler are sent,
// except the built-in ones (form close, grid paging, uploads).
enum class EventKind : uint8_t {
  Click,
  DblClick,
  Change,
  Exit,
  Enter,
  KeyDown,
  Timer,
  Close,
  Ready,
  Page,
  Upload,
  Rows  // a grid scrolled to rows it does not hold: the first row it wants
};
const char* EventName(EventKind k);
bool ParseEventName(const std::string& s, EventKind& k);

// A value typed or chosen in the browser, in the shape its control expects.
struct ClientValue {
  // Cell: text typed into row a, column b of a grid.
  enum class Kind : uint8_t { Text, Bool, Int, IntPair, Cell };
  Kind kind = Kind::Text;
  std::string text;
  bool flag = false;
  int64_t a = 0, b = 0;

  static ClientValue Of(std::string s) {
    ClientValue v;
    v.text = std::move(s);
    return v;
  }
  static ClientValue Of(bool f) {
    ClientValue v;
    v.kind = Kind::Bool;
    v.flag = f;
    return v;
  }
  static ClientValue Of(int64_t i) {
    ClientValue v;
    v.kind = Kind::Int;
    v.a = i;
    return v;
  }
  static ClientValue OfCell(int64_t row, int64_t col, std::string s) {
    ClientValue v;
    v.kind = Kind::Cell;
    v.a = row;
    v.b = col;
    v.text = std::move(s);
    return v;
  }
  static ClientValue Of(int64_t row, int64_t col) {
    ClientValue v;
    v.kind = Kind::IntPair;
    v.a = row;
    v.b = col;
    return v;
  }
};

// Dirty bits shared by every control; control types use bits from kOwnProp up.
enum : uint32_t {
  kPropBounds = 1u << 0,
  kPropVisible = 1u << 1,
  kPropEnabled = 1u << 2,
  kPropHint = 1u << 3,
  kPropStyle = 1u << 4,
  kOwnProp = 1u << 8,
  kAllProps = 0xffffffffu,
};

class Control {
 public:
  // `parent` is the form, frame or container the control sits in; the name is
  // the one forms use in code and must be unique within its form or frame.
  Control(Control* parent, std::string name, const char* type);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  const char* TypeName() const { return type_; }
  // Name qualified by the frames it sits in: "framealmacen.unibutton2".
  const std::string& Path() const { return path_; }
  Control* Parent() const { return parent_; }
  Form* OwnerForm() const { return form_; }
  const std::vector<Control*>& Controls() const { return children_; }

  // Position and size in pixels, relative to the parent's client area.
  void SetBounds(int left, int top, int width, int height);
  void SetLeft(int v);
  void SetTop(int v);
  void SetWidth(int v);
  void SetHeight(int v);
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetAlign(Align a);
  Align GetAlign() const { return align_; }

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& v);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool v);

  // Look: CSS colour texts ("#005AB5"), font size in pixels, extra CSS classes.
  void SetColor(const std::string& css);
  void SetFontColor(const std::string& css);
  void SetFontSize(int px);
  void SetFontBold(bool b);
  void SetCssClass(const std::string& cls);
  const std::string& Color() const { return color_; }

  // Moves the browser's focus here when the current event ends.
  void SetFocus() const;
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v) { tabStop_ = v; }

  // True when this control and all its ancestors are visible (and, inside a
  // page control, on the active page), and the form is shown.
  bool IsShowing() const;
  // True when this control and all its ancestors are enabled.
  bool IsEnabledTree() const;

  int Tag = 0;

  Handler OnClick, OnDblClick, OnExit, OnEnter;

  // --- used by the session and the protocol -------------------------------
  uint32_t Dirty() const { return dirty_; }
  virtual void ClearDirty() { dirty_ = 0; }
  // Writes the properties selected by mask (kAllProps for a full description).
  virtual void WriteProps(nlohmann::json& p, uint32_t mask) const;
  // Events the browser should report, as a bit set over EventKind.
  virtual uint32_t EventMask() const;
  uint32_t lastEventMask = 0;
  // Checks a browser value without changing anything; false when the shape is wrong.
  virtual bool AcceptsValue(const ClientValue& v) const { return false; }
  // Takes a browser value; the browser already shows it, so nothing is marked dirty.
  virtual void ApplyValue(const ClientValue& v) {}
  // Read-only controls take no typed value.
  virtual bool TakesInput() const { return true; }
  // Runs the handler for an event; false when nothing is bound to it.
  virtual bool Fire(EventKind kind, int64_t arg);
  // Data-aware controls compare what they show with their data here.
  virtual void Poll() {}
  // Data-aware controls are polled at the next answer only after their data
  // changed (datasets tell them) or they did; a form's first description
  // polls them all.
  void DataChanged();
  bool PollDue() const { return pollDue_; }
  // Polls now; what the poll itself changes in its data does not mark it again.
  void RunPoll();
  // Creation order within the form: answers write changes in this order.
  int Order() const { return order_; }
  // A control whose poll may wait until the user can see it (a grid: only
  // what it shows depends on its data).
  virtual bool PollsOnlyInSight() const { return false; }
  // Children that are not on the active page of a page control are hidden.
  virtual bool ChildShowing(const Control* child) const { return true; }

 protected:
  void Changed(uint32_t bits);
  // Puts the control on its form's list of controls the next answer looks at.
  void List();
  // Takes v into a property's field and marks bits changed, when v differs.
  template <class T>
  void SetProp(T& field, const T& v, uint32_t bits) {
    if (field == v) return;
    field = v;
    Changed(bits);
  }
  // Frames and forms are naming scopes: names inside them are qualified by theirs.
  bool scope_ = false;
  static bool Has(const Handler& h) { return static_cast<bool>(h); }

 private:
  friend class Form;
  Control* parent_ = nullptr;
  Form* form_ = nullptr;
  std::string name_, path_;
  const char* type_;
  std::vector<Control*> children_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  Align align_ = Align::None;
  bool visible_ = true, enabled_ = true, showHint_ = false, tabStop_ = true, fontBold_ = false;
  int fontSize_ = 0;
  std::string hint_, color_, fontColor_, cssClass_;
  uint32_t dirty_ = kAllProps;
  int order_ = -1;
  bool listed_ = false, pollDue_ = true, polling_ = false;
};

constexpr uint32_t EventBit(EventKind k) { return 1u << static_cast<uint32_t>(k); }

// Data-aware controls read what they show again for every answer. They
// rebuild their lists in place, item by item: an unchanged list costs no
// allocation, and the control learns whether anything differed.
// Puts v as item i (the items before it are already in place); true when it
// differs from what was there.
template <class T>
bool KeepItem(std::vector<T>& list, size_t i, T&& v) {
  if (i < list.size()) {
    if (list[i] == v) return false;
    list[i] = std::move(v);
  } else {
    list.push_back(std::move(v));
  }
  return true;
}
// Drops the items after the first n; true when there were any.
template <class T>
bool KeepItems(std::vector<T>& list, size_t n) {
  if (list.size() <= n) return false;
  list.resize(n);
  return true;
}

}  // namespace balemo::ui
