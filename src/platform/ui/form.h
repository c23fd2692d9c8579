#pragma once
// A form: a window the session shows over the page. Forms are made once per
// session through GetFormInstance<T>() (see session.h); their controls are
// members, their handlers member functions bound in the constructor.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/control.h"

namespace balemo::ui {

// Modal results, with the values the forms' code compares against.
enum ModalResultValue : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrClose = 8,
};

enum class CloseAction { None, Hide, Free };
enum class BorderStyle { Dialog, None, Sizeable };
enum class WindowState { Normal, Maximized };

class Form : public Control {
 public:
  // Made only inside a session (GetFormInstance or UiSession::CreateForm).
  explicit Form(std::string name);
  ~Form() override;

  // Instance number, unique within the session; the browser addresses the form by it.
  int Id() const { return id_; }
  UiSession& Session() const { return *session_; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v);
  // Size of the area under the title bar.
  void SetClientSize(int width, int height);
  void SetBorderStyle(BorderStyle v);
  void SetWindowState(WindowState v);
  // Enter moves the focus to the next control, Shift+Enter to the previous one.
  void SetEnterMovesFocus(bool v);
  bool EnterMovesFocus() const { return enterMovesFocus_; }

  // Shows the form (or brings it to the front); runs OnShow and OnActivate.
  void Show();
  // Shows the form over a dimmed page and waits, without holding a thread,
  // until it closes; returns the modal result (mrCancel when closed otherwise).
  int ShowModal();
  // Asks OnCloseQuery, runs OnClose; the default action frees the form, so the
  // next accessor call builds a new one.
  void Close();
  // Frees the form once the running events are over.
  void Release();
  bool Showing() const { return showing_; }
  bool IsModal() const { return modal_; }
  bool Released() const { return released_; }
  int ModalResult() const { return modalResult_; }
  // A non-zero result closes a modal form.
  void SetModalResult(int v);

  // "framealmacen.unibutton2" or "edit1"; nullptr when missing.
  Control* FindControl(const std::string& path) const;
  // Every control of the form, frames' controls included, in creation order.
  const std::vector<Control*>& AllControls() const { return all_; }

  Handler OnCreate, OnShow, OnActivate, OnReady, OnDestroy;
  std::function<void(Control& sender, CloseAction& action)> OnClose;
  std::function<void(Control& sender, bool& canClose)> OnCloseQuery;

  void WriteProps(nlohmann::json& p, uint32_t mask) const override;
  uint32_t EventMask() const override;
  bool Fire(EventKind kind, int64_t arg) override;

  // --- kept by the session -----------------------------------------------
  bool clientHas = false;  // the browser holds the form's description
  bool raise = false;      // bring to front in the next answer
  // The controls listed since the last answer looked; they are off the list.
  std::vector<Control*> TakeChanged();

 private:
  friend class Control;
  friend class UiSession;
  void Register(Control* c);
  void SetShowing(bool v);

  UiSession* session_;
  int id_;
  std::string caption_;
  BorderStyle border_ = BorderStyle::Dialog;
  WindowState windowState_ = WindowState::Normal;
  bool enterMovesFocus_ = false, showing_ = false, modal_ = false, released_ = false;
  int modalResult_ = mrNone;
  std::vector<Control*> all_;
  std::vector<Control*> changed_;  // controls that changed or whose data did
  std::unordered_map<std::string, Control*> byPath_;
};

}  // namespace balemo::ui
