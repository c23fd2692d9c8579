#pragma once
// The UI side of one browser session: its forms, its session data module,
// and the dispatcher that runs the browser's events one at a time, each
// handler on a fiber so that a handler may wait for an answer (MessageDlg,
// ShowModal) without holding a thread.
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/form.h"

namespace balemo::ui {

// Message box kinds and buttons, named as the forms' code names them.
enum MsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum MsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
using MsgDlgButtons = unsigned;
constexpr MsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr MsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr MsgDlgButtons mbOKCancel = mbOK | mbCancel;

// The silent cancellation: the dispatcher swallows it, nothing is shown.
// Deliberately not a std::exception, so `catch (const std::exception&)` in a
// handler does not stop it.
struct EAbort {};
// A refusal that tells the user why: the dispatcher shows the text in an
// information box (as ShowMessage does) and then ends the handler as silently
// as Abort(). It is an EAbort, so code that catches aborts catches it too.
// It sets no session flags: a service whose callers read gsMensage or
// gbContinuar sets them itself before refusing.
struct ERefusal : EAbort {
  std::string text;
};
// Thrown inside a waiting handler when its session ends; lets it unwind.
struct SessionEnded {};

// The largest file an upload may send; the server refuses more, and the
// upload buttons say so before the file is chosen.
inline constexpr size_t kMaxUploadBytes = 32u << 20;

[[noreturn]] void Abort();
[[noreturn]] void Refuse(const std::string& text);
// The same, with the focus moved to the control the text is about.
[[noreturn]] void Refuse(const Control& at, const std::string& text);

// What the web layer (or the test driver) provides to a session.
class SessionHost {
 public:
  virtual ~SessionHost() = default;
  virtual std::string CachePath() const = 0;  // folder, ends with '/'
  virtual std::string CacheUrl() const = 0;   // ends with '/'
  // Sign-in asks for a new session id (the old one stops working).
  virtual void RenewId() {}
  // Sign-in succeeded: the session now belongs to a user and is no longer
  // the first to go when the server is full.
  virtual void MarkSignedIn() {}
  // Sign-out: the session ends once the running event is over.
  virtual void Terminate() {}
  // A form is about to be deleted: whoever kept a pointer into it lets go.
  virtual void FormFreed(const Form& /*form*/) {}
  // The network address of the request being served; empty when unknown.
  virtual std::string ClientAddress() const { return ""; }
};

// Base of the per-session data module the session core attaches.
class MainModuleBase {
 public:
  virtual ~MainModuleBase() = default;
  // The raw text of a failure the user was shown in other words.
  virtual void LogFailure(const std::string& text);
  // The browser's request is answered: the session lets go of what it needs
  // only while its handlers run (database links). A handler waiting for an
  // answer may still hold what it must keep.
  virtual void EventEnded() {}
};

// What the browser sent, already decoded; see protocol.h for the wire form.
struct ValueChange {
  ValueChange() = default;
  ValueChange(int f, std::string p, ClientValue v) : form(f), path(std::move(p)), value(std::move(v)) {}
  int form = 0;
  std::string path;
  ClientValue value;
};
struct EventRequest {
  EventRequest() = default;
  EventRequest(int f, std::string p, EventKind k, int64_t a = 0)
      : form(f), path(std::move(p)), kind(k), arg(a) {}
  int form = 0;
  std::string path;  // empty: the form itself
  EventKind kind = EventKind::Click;
  int64_t arg = 0;
  std::string uploadName, uploadFile;  // set by the server for uploads only
};
struct Answer {
  int id = 0;
  int result = 0;
};
struct Batch {
  std::vector<ValueChange> values;
  std::vector<EventRequest> events;
  std::optional<Answer> answer;
};

// Something the browser has to show besides property changes.
struct Notice {
  enum class Kind { Message, Question, Error, Focus, Open, Ended, Script, Download };
  Kind kind = Kind::Message;
  int id = 0;  // question id
  std::string text;
  MsgDlgType type = mtInformation;
  MsgDlgButtons buttons = mbOK;
  int form = 0;      // focus
  std::string path;  // focus
};

class UiSession {
 public:
  explicit UiSession(SessionHost* host = nullptr);
  // Ends the waiting handlers (they unwind), frees the forms, then the module.
  ~UiSession();
  UiSession(const UiSession&) = delete;
  UiSession& operator=(const UiSession&) = delete;

  SessionHost* Host() const { return host_; }

  // The session's single instance of T, made on first use (runs OnCreate).
  template <class T>
  T& GetFormInstance();
  // That instance when it is made and not freed; nullptr otherwise, and none is made.
  template <class T>
  T* FindFormInstance() const;
  // A further instance of T, not registered under its type.
  template <class T, class... Args>
  T& CreateForm(Args&&... args);
  Form* FindForm(int id) const;
  std::vector<Form*> Forms() const;

  void SetMainModule(std::unique_ptr<MainModuleBase> m);
  MainModuleBase* MainModule() const { return mainModule_.get(); }

  // Runs code as an event of this session (on a fiber): it may show forms and
  // ask questions. Used to start a session and by the test driver.
  void Run(const std::function<void()>& fn);

  // Empty when the batch is well formed for this session; otherwise the
  // reason. Nothing changes either way.
  std::string Validate(const Batch& b) const;
  // Applies values and runs events in order; events of hidden or disabled
  // controls, of forms not shown or under a modal form are ignored. A handler
  // that fails, aborts or waits for the browser drops the rest of the batch.
  // Call only with a batch that Validate accepted.
  void Dispatch(const Batch& b);

  // Questions waiting for the browser's answer.
  struct Question {
    int id;
    std::string text;
    MsgDlgType type;
    MsgDlgButtons buttons;
  };
  std::vector<Question> PendingQuestions() const;
  int SuspendedHandlers() const;

  // Messages, questions and focus moves since the last call.
  std::vector<Notice> TakeNotices();
  // Writes everything the browser needs since the last call: forms shown and
  // closed, property changes, then notices.
  void WriteUpdates(nlohmann::json& ops);
  // The browser reloaded the page: the next WriteUpdates describes everything.
  void ResendAll();
  bool Terminated() const { return terminated_; }
  int64_t Seq() const { return seq_; }

  // --- used by forms and dialogs ------------------------------------------
  void AddNotice(Notice n);
  int AskAndWait(const std::string& text, MsgDlgType type, MsgDlgButtons buttons);
  int WaitModal(Form* f);
  void FormClosed(Form* f);
  void FormShown(Form* f);
  void ReleaseForm(Form* f);
  void Terminate();
  int NextFormId() { return ++lastFormId_; }
  std::string NewCacheName(const std::string& ext);
  // The name the browser saves a cache file under, when it was sent as a
  // download (SendFile); empty otherwise.
  std::string DownloadName(const std::string& cacheName) const;
  void NameDownload(const std::string& cacheName, const std::string& name);
  // The name the browser saves a cache file it shows in place (a report's
  // PDF) under; empty when it was given none.
  std::string ShownName(const std::string& cacheName) const;
  void NameShown(const std::string& cacheName, const std::string& name);

 private:
  struct Task;
  enum class Outcome { Completed, Aborted, Failed, Suspended };
  Form* FindRegistered(const std::type_info& t) const;
  void Adopt(std::unique_ptr<Form> f, const std::type_info* registerAs);
  Outcome RunTask(std::function<void()> fn);
  void Resume(Task* t);
  void ResumeReady();
  void FlushReleased();
  void DestroyForm(Form* f);
  bool AcceptsEvent(Form* f, Control* c, EventKind k) const;
  void Dropped(Task* t);

  SessionHost* host_;
  std::vector<std::unique_ptr<Form>> forms_;  // shown order: later ones on top
  std::vector<std::unique_ptr<Form>> released_;
  std::unordered_map<std::type_index, Form*> registry_;
  std::vector<Form*> modalStack_;
  std::unique_ptr<MainModuleBase> mainModule_;
  std::list<std::unique_ptr<Task>> tasks_;
  std::vector<Notice> notices_;
  std::vector<int> closedIds_;                                  // freed forms the browser still shows
  std::unordered_map<std::string, std::string> downloadNames_;  // cache file -> name given
  std::unordered_map<std::string, std::string> shownNames_;     // cache file -> name when saved
  mutable std::mutex downloadMu_;  // the web layer reads the names outside the session's events
  int lastFormId_ = 0, lastQuestionId_ = 0, cacheCounter_ = 0;
  int64_t seq_ = 0;
  bool terminated_ = false, closing_ = false;
};

// The session whose event is running on this thread (nullptr outside one).
UiSession* CurrentSessionOrNull();
// As above; throws std::logic_error outside a session.
UiSession& CurrentSession();
// Makes a session current for code that runs outside its events (its start).
class SessionScope {
 public:
  explicit SessionScope(UiSession* s);
  ~SessionScope();

 private:
  UiSession* prev_;
};

template <class T>
T& UiSession::GetFormInstance() {
  static_assert(std::is_base_of_v<Form, T>, "forms derive from ui::Form");
  if (Form* f = FindRegistered(typeid(T))) return static_cast<T&>(*f);
  SessionScope scope(this);
  auto form = std::make_unique<T>();
  T& ref = *form;
  Adopt(std::move(form), &typeid(T));
  return ref;
}

template <class T>
T* UiSession::FindFormInstance() const {
  static_assert(std::is_base_of_v<Form, T>, "forms derive from ui::Form");
  return static_cast<T*>(FindRegistered(typeid(T)));
}

template <class T, class... Args>
T& UiSession::CreateForm(Args&&... args) {
  SessionScope scope(this);
  auto form = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *form;
  Adopt(std::move(form), nullptr);
  return ref;
}

// The running session's single instance of T; form accessors go through it:
//   Tfajustesdeinventario& fajustesdeinventario() { return ui::GetFormInstance<Tfajustesdeinventario>(); }
template <class T>
T& GetFormInstance() {
  return CurrentSession().GetFormInstance<T>();
}

// The running session's instance of T when it has one (a refresh of an open
// form that must not open it); nullptr otherwise.
template <class T>
T* FindFormInstance() {
  return CurrentSession().FindFormInstance<T>();
}

// The session data module of the running session; the session core wraps it
// as UniMainModule().
template <class T>
T& SessionModule() {
  auto* m = dynamic_cast<T*>(CurrentSession().MainModule());
  if (!m) throw std::logic_error("the session has no data module of this type");
  return *m;
}

// Shows an information box; the handler goes on at once.
void ShowMessage(const std::string& text);
// Shows a message box and waits for the button the user picks; returns mrOk,
// mrYes, mrNo or mrCancel.
int MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons);

// Session cache: a folder per session, served only to that session.
std::string LocalCachePath();
std::string LocalCacheURL();
// A new file name in the session cache with the extension ("pdf"); returns its
// URL and puts the file's path into *path.
std::string NewCacheFileUrl(const std::string& ext, std::string* path);
// Sends a file of the session cache to the browser as a download saved under
// `name` (as the user sees it: a stored attachment's own name), whatever the
// cache file is called. The name is only ever a name: the browser gets it
// quoted, with any folder part flattened. A file outside the session cache
// is a programming error (std::logic_error).
void SendFile(const std::string& cacheFile, const std::string& name);
// A file of the session cache the browser shows in place (a printed report)
// is saved under `name` when the user keeps it, rather than the cache's own.
void NameShownFile(const std::string& cacheFile, const std::string& name);
// Sign-in: give the browser a new session id.
void RenewSessionId();
// Sign-in: the session belongs to a user from now on (it outlives anonymous ones).
void MarkSessionSignedIn();
// The network address the running event came from; empty when unknown.
std::string ClientAddress();
// Sign-out: end the session after the running event.
void TerminateSession();
// Sends the browser a script of the form's own code, run once after the
// answer's changes are drawn (an animation, a page-level listener). Never
// put typed or stored text into it.
void AddJS(const std::string& script);

}  // namespace balemo::ui
