/*
 * Carries a window through its life: shown, optionally waited on as modal, closed and released.
 * Show and Close switch the showing state, tell the session and run the form's handlers, while
 * ShowModal adds a wait that ends with the modal result. Controls register by path, and property
 * changes are flagged in groups that WriteProps turns into JSON.
 */
#include "platform/ui/form.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/ui/session.h"

namespace balemo::ui {

namespace {
// Border, window state, modal and Enter handling share kFrame, so a change to one sends all four.
constexpr uint32_t kCaption = kOwnProp, kFrame = kOwnProp << 1;
}

Form::Form(std::string name) : Control(nullptr, std::move(name), "form"), session_(&CurrentSession()) {
  form_ = this;
  id_ = session_->NextFormId();
  SetBounds(0, 0, 640, 480);
  SetVisible(false);
}

Form::~Form() = default;

void Form::Register(Control* c) {
  // A duplicate path throws before order_ and all_ are touched, so order_ stays the control's
  // index in all_.
  if (!byPath_.emplace(c->Path(), c).second)
    throw std::logic_error("two controls named " + c->Path() + " on form " + Name());
  c->order_ = static_cast<int>(all_.size());
  all_.push_back(c);
}

std::vector<Control*> Form::TakeChanged() {
  std::vector<Control*> out;
  out.swap(changed_);
  for (Control* c : out) c->listed_ = false;
  return out;
}

Control* Form::FindControl(const std::string& path) const {
  auto it = byPath_.find(path);
  return it == byPath_.end() ? nullptr : it->second;
}

void Form::SetCaption(const std::string& v) { SetProp(caption_, v, kCaption); }
void Form::SetClientSize(int width, int height) { SetBounds(Left(), Top(), width, height); }
void Form::SetBorderStyle(BorderStyle v) { SetProp(border_, v, kFrame); }
void Form::SetWindowState(WindowState v) { SetProp(windowState_, v, kFrame); }
void Form::SetEnterMovesFocus(bool v) { SetProp(enterMovesFocus_, v, kFrame); }

void Form::SetShowing(bool v) {
  showing_ = v;
  Control::SetVisible(v);
}

void Form::Show() {
  if (released_) throw std::logic_error("form " + Name() + " was released");
  // A form already on screen is only raised and activated; OnShow does not run again.
  if (showing_) {
    raise = true;
    session_->FormShown(this);
    if (OnActivate) OnActivate(*this);
    return;
  }
  SetShowing(true);
  session_->FormShown(this);
  if (OnShow) OnShow(*this);
  if (OnActivate) OnActivate(*this);
}

int Form::ShowModal() {
  modalResult_ = mrNone;
  // Set before Show, because SetModalResult closes only a modal form: an OnShow handler that sets
  // mrOk already closes it.
  modal_ = true;
  Changed(kFrame);
  Show();
  return session_->WaitModal(this);
}

void Form::Close() {
  if (!showing_) return;
  if (OnCloseQuery) {
    bool canClose = true;
    OnCloseQuery(*this, canClose);
    if (!canClose) {
      // A refused close drops the result, so an mrOk that started it does not linger while the
      // form stays open.
      modalResult_ = mrNone;
      return;
    }
  }
  CloseAction action = CloseAction::Free;
  if (OnClose) OnClose(*this, action);
  if (action == CloseAction::None) {
    modalResult_ = mrNone;
    return;
  }
  SetShowing(false);
  session_->FormClosed(this);
  // A form kept by CloseAction::Hide can be shown again, and a plain Show must not find it still
  // modal.
  modal_ = false;
  if (action == CloseAction::Free) Release();
}

void Form::Release() {
  if (released_) return;
  released_ = true;
  session_->ReleaseForm(this);
}

void Form::SetModalResult(int v) {
  modalResult_ = v;
  // On a form that is not modal or not showing, the result is merely stored.
  if (v != mrNone && modal_ && showing_) Close();
}

void Form::WriteProps(nlohmann::json& p, uint32_t mask) const {
  Control::WriteProps(p, mask & ~kPropVisible);
  if (mask & kCaption) p["cap"] = caption_;
  if (mask & kFrame) {
    p["border"] = border_ == BorderStyle::None       ? "none"
                  : border_ == BorderStyle::Sizeable ? "sizeable"
                                                     : "dialog";
    p["max"] = windowState_ == WindowState::Maximized;
    p["modal"] = modal_;
    p["enter"] = enterMovesFocus_;
  }
}

uint32_t Form::EventMask() const {
  return EventBit(EventKind::Close) | (OnReady ? EventBit(EventKind::Ready) : 0);
}

bool Form::Fire(EventKind kind, int64_t) {
  if (kind == EventKind::Close) {
    // The title bar's close button and Escape: a modal form answers Cancel.
    if (modal_)
      SetModalResult(mrCancel);
    else
      Close();
    return true;
  }
  if (kind == EventKind::Ready && OnReady) {
    OnReady(*this);
    return true;
  }
  return false;
}

}  // namespace balemo::ui
