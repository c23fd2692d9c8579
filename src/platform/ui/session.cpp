#include "platform/ui/session.h"

#if defined(__SANITIZE_ADDRESS__)
#define BALEMO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BALEMO_ASAN 1
#endif
#endif
#if defined(BALEMO_ASAN)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif
#include <sys/mman.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/context/fiber.hpp>
#include <cctype>
#include <cstdio>
#include <exception>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/ui/failure.h"
#include "platform/ui/fieldcaptions.h"
#include "platform/ui/messages.h"
#include "platform/ui/widgets.h"

namespace balemo::ui {

namespace ctx = boost::context;

namespace {

// Handler stacks: mapped on demand, with a guard page below, and kept in a
// small pool because nearly every event runs on a fresh fiber. Generous,
// since handlers render reports and talk to databases on them; only the
// pages touched become resident.
class StackPool {
 public:
  static constexpr size_t kSize = 1024 * 1024;
  static StackPool& Get() {
    static StackPool pool;
    return pool;
  }
  ctx::stack_context Allocate() {
    void* base = nullptr;
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (!free_.empty()) {
        base = free_.back();
        free_.pop_back();
      }
    }
#if defined(BALEMO_ASAN)
    // A stack handed back keeps the poison of the frames at its base: a
    // finished fiber leaves them by a switch, never by returning.
    if (base) {
      const size_t guard = static_cast<size_t>(sysconf(_SC_PAGESIZE));
      __asan_unpoison_memory_region(static_cast<char*>(base) + guard, kSize - guard);
    }
#endif
    if (!base) {
      base = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
      if (base == MAP_FAILED) throw std::bad_alloc();
      mprotect(base, static_cast<size_t>(sysconf(_SC_PAGESIZE)), PROT_NONE);
    }
    ctx::stack_context sc;
    sc.size = kSize;
    sc.sp = static_cast<char*>(base) + kSize;
    return sc;
  }
  void Deallocate(ctx::stack_context& sc) {
    void* base = static_cast<char*>(sc.sp) - sc.size;
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (free_.size() < 64) {
        free_.push_back(base);
        return;
      }
    }
    munmap(base, kSize);
  }

 private:
  std::mutex mu_;
  std::vector<void*> free_;
};

// Hands the stack out to the fiber and tells its task where it lies.
struct PooledStack {
  ctx::stack_context* given;
  ctx::stack_context allocate() { return *given = StackPool::Get().Allocate(); }
  void deallocate(ctx::stack_context& sc) { StackPool::Get().Deallocate(sc); }
};

// AddressSanitizer knows one stack per thread. Every switch between a
// handler's stack and its resumer's is announced: an exception thrown on a
// handler's stack clears the poison of the frames it skips only when the
// sanitizer knows which stack it is on, and stale poison left there stops the
// server at the next deeper call. `save` keeps the leaving side's fake frames
// (null when it will never run again); `from` receives the stack left.
void SwitchingStacks(void** save, const void* bottom, size_t size) {
#if defined(BALEMO_ASAN)
  __sanitizer_start_switch_fiber(save, bottom, size);
#endif
}
void SwitchedStacks(void* save, const void** fromBottom, size_t* fromSize) {
#if defined(BALEMO_ASAN)
  __sanitizer_finish_switch_fiber(save, fromBottom, fromSize);
#endif
}

thread_local UiSession* tlsSession = nullptr;

int ResultOf(MsgDlgBtn b) {
  switch (b) {
    case mbYes:
      return mrYes;
    case mbNo:
      return mrNo;
    case mbOK:
      return mrOk;
    case mbCancel:
      return mrCancel;
  }
  return mrNone;
}

bool Offered(MsgDlgButtons buttons, int result) {
  for (MsgDlgBtn b : {mbYes, mbNo, mbOK, mbCancel})
    if ((buttons & b) && ResultOf(b) == result) return true;
  return false;
}

const char* TypeName(MsgDlgType t) {
  switch (t) {
    case mtWarning:
      return "warning";
    case mtError:
      return "error";
    case mtConfirmation:
      return "confirmation";
    case mtCustom:
      return "custom";
    default:
      return "information";
  }
}

nlohmann::json ButtonsJson(MsgDlgButtons b) {
  nlohmann::json a = nlohmann::json::array();
  if (b & mbYes) a.push_back(mrYes);
  if (b & mbNo) a.push_back(mrNo);
  if (b & mbOK) a.push_back(mrOk);
  if (b & mbCancel) a.push_back(mrCancel);
  return a;
}

nlohmann::json Describe(const Control& c) {
  nlohmann::json d;
  d["t"] = c.TypeName();
  d["n"] = c.Path().empty() ? c.Name() : c.Path();
  nlohmann::json p = nlohmann::json::object();
  c.WriteProps(p, kAllProps);
  d["p"] = std::move(p);
  d["ev"] = c.EventMask();
  if (!c.Controls().empty()) {
    nlohmann::json ch = nlohmann::json::array();
    for (const Control* k : c.Controls()) ch.push_back(Describe(*k));
    d["ch"] = std::move(ch);
  }
  return d;
}

std::string RandomHex(size_t bytes) {
  unsigned char buf[32];
  bytes = std::min(bytes, sizeof buf);
  if (getrandom(buf, bytes, 0) != static_cast<ssize_t>(bytes)) throw std::runtime_error("no random bytes");
  static const char* hex = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < bytes; ++i) s += hex[buf[i] >> 4], s += hex[buf[i] & 15];
  return s;
}

}  // namespace

struct UiSession::Task {
  ctx::fiber fiber;   // the handler, while it waits or before it starts
  ctx::fiber caller;  // inside the handler: whoever resumed it
  // Both stacks, and the handler's fake frames while it waits, for the sanitizer.
  ctx::stack_context stack;
  const void* callerBottom = nullptr;
  size_t callerSize = 0;
  void* fakeFrames = nullptr;
  std::function<void()> fn;
  enum class Wait { None, Question, Modal } wait = Wait::None;
  Question question{0, "", mtInformation, mbOK};
  Form* modal = nullptr;
  Form* form = nullptr;  // whose event this is
  bool ready = false, cancelled = false, done = false;
  int result = 0;
  Outcome outcome = Outcome::Completed;

  // A handler still waiting is unwound on its own stack, while the rest of the
  // task is alive.
  ~Task() {
    if (!fiber) return;
    void* save = nullptr;
    SwitchingStacks(&save, StackBottom(), stack.size);
    { ctx::fiber dying = std::move(fiber); }
    SwitchedStacks(save, nullptr, nullptr);
  }
  const void* StackBottom() const { return static_cast<char*>(stack.sp) - stack.size; }
  // From inside the handler: back to whoever resumed it, until resumed again.
  void Yield() {
    struct Back {
      Task* t;
      ~Back() { SwitchedStacks(t->fakeFrames, &t->callerBottom, &t->callerSize); }
    };
    SwitchingStacks(&fakeFrames, callerBottom, callerSize);
    Back back{this};  // also when the handler is unwound from outside
    caller = std::move(caller).resume();
  }
};

namespace {
thread_local void* tlsTask = nullptr;
thread_local Form* tlsEventForm = nullptr;  // the running task's form
}  // namespace

// ---------------------------------------------------------------- current session

UiSession* CurrentSessionOrNull() { return tlsSession; }

UiSession& CurrentSession() {
  if (!tlsSession) throw std::logic_error("no UI session is running on this thread");
  return *tlsSession;
}

SessionScope::SessionScope(UiSession* s) : prev_(tlsSession) { tlsSession = s; }
SessionScope::~SessionScope() { tlsSession = prev_; }

// ---------------------------------------------------------------- life

UiSession::UiSession(SessionHost* host) : host_(host) {}

UiSession::~UiSession() {
  closing_ = true;
  SessionScope scope(this);
  // Waiting handlers resume once more and unwind through SessionEnded.
  for (int round = 0; round < 8 && !tasks_.empty(); ++round) {
    std::vector<Task*> waiting;
    for (auto& t : tasks_) waiting.push_back(t.get());
    for (Task* t : waiting) {
      t->cancelled = true;
      Resume(t);
    }
    tasks_.remove_if([](const std::unique_ptr<Task>& t) { return t->done; });
  }
  tasks_.clear();  // a fiber still alive here is unwound by its destructor
  modalStack_.clear();
  registry_.clear();
  for (auto& f : released_) DestroyForm(f.release());
  released_.clear();
  while (!forms_.empty()) {
    Form* f = forms_.back().release();
    forms_.pop_back();
    DestroyForm(f);
  }
  mainModule_.reset();
}

void UiSession::DestroyForm(Form* f) {
  if (f->OnDestroy) {
    try {
      f->OnDestroy(*f);
    } catch (...) {
      // A form being freed has nobody left to tell.
    }
  }
  if (host_) host_->FormFreed(*f);
  delete f;
}

void MainModuleBase::LogFailure(const std::string& text) {
  std::fprintf(stderr, "[balemo] %s\n", text.c_str());
}

void UiSession::SetMainModule(std::unique_ptr<MainModuleBase> m) { mainModule_ = std::move(m); }

// ---------------------------------------------------------------- forms

Form* UiSession::FindRegistered(const std::type_info& t) const {
  auto it = registry_.find(std::type_index(t));
  return it == registry_.end() ? nullptr : it->second;
}

void UiSession::Adopt(std::unique_ptr<Form> f, const std::type_info* registerAs) {
  Form* form = f.get();
  forms_.push_back(std::move(f));
  if (registerAs) registry_[std::type_index(*registerAs)] = form;
  if (!form->OnCreate) return;
  try {
    form->OnCreate(*form);
  } catch (...) {
    // A form whose creation failed is not made.
    if (registerAs) registry_.erase(std::type_index(*registerAs));
    auto it = std::find_if(forms_.begin(), forms_.end(), [&](auto& p) { return p.get() == form; });
    if (it != forms_.end()) {
      Form* dead = it->release();
      forms_.erase(it);
      modalStack_.erase(std::remove(modalStack_.begin(), modalStack_.end(), dead), modalStack_.end());
      if (dead->clientHas) {
        dead->SetShowing(false), released_.emplace_back(dead);
      } else {
        if (host_) host_->FormFreed(*dead);
        delete dead;
      }
    }
    throw;
  }
}

Form* UiSession::FindForm(int id) const {
  for (auto& f : forms_)
    if (f->Id() == id) return f.get();
  return nullptr;
}

std::vector<Form*> UiSession::Forms() const {
  std::vector<Form*> out;
  for (auto& f : forms_) out.push_back(f.get());
  return out;
}

void UiSession::FormShown(Form* f) {
  auto it = std::find_if(forms_.begin(), forms_.end(), [&](auto& p) { return p.get() == f; });
  if (it != forms_.end()) std::rotate(it, it + 1, forms_.end());
  if (f->IsModal() && std::find(modalStack_.begin(), modalStack_.end(), f) == modalStack_.end())
    modalStack_.push_back(f);
}

void UiSession::FormClosed(Form* f) {
  modalStack_.erase(std::remove(modalStack_.begin(), modalStack_.end(), f), modalStack_.end());
  for (auto& t : tasks_) {
    if (t->wait == Task::Wait::Modal && t->modal == f) {
      t->ready = true;
      t->result = f->ModalResult() != mrNone ? f->ModalResult() : mrCancel;
    }
  }
}

void UiSession::ReleaseForm(Form* f) {
  if (f->Showing()) {
    f->SetShowing(false);
    FormClosed(f);
  }
  for (auto it = registry_.begin(); it != registry_.end(); ++it) {
    if (it->second == f) {
      registry_.erase(it);
      break;
    }
  }
  auto it = std::find_if(forms_.begin(), forms_.end(), [&](auto& p) { return p.get() == f; });
  if (it != forms_.end()) {
    released_.push_back(std::move(*it));
    forms_.erase(it);
  }
}

// Released forms are freed only when no handler waits: a waiting handler may
// still read the form it opened.
void UiSession::FlushReleased() {
  if (!tasks_.empty() || released_.empty()) return;
  SessionScope scope(this);
  auto dead = std::move(released_);
  released_.clear();
  for (auto& f : dead) {
    if (f->clientHas) closedIds_.push_back(f->Id());
    DestroyForm(f.release());
  }
}

// ---------------------------------------------------------------- fibers

void UiSession::Resume(Task* t) {
  UiSession* prevSession = tlsSession;
  void* prevTask = tlsTask;
  Form* prevForm = tlsEventForm;
  tlsSession = this;
  tlsTask = t;
  tlsEventForm = t->form;
  void* save = nullptr;
  SwitchingStacks(&save, t->StackBottom(), t->stack.size);
  t->fiber = std::move(t->fiber).resume();
  SwitchedStacks(save, nullptr, nullptr);
  tlsSession = prevSession;
  tlsTask = prevTask;
  tlsEventForm = prevForm;
}

Form* RunningEventForm() { return tlsEventForm; }

UiSession::Outcome UiSession::RunTask(std::function<void()> fn) {
  auto owned = std::make_unique<Task>();
  Task* t = owned.get();
  t->fn = std::move(fn);
  tasks_.push_back(std::move(owned));
  t->fiber = ctx::fiber(std::allocator_arg, PooledStack{&t->stack}, [this, t](ctx::fiber&& caller) {
    SwitchedStacks(nullptr, &t->callerBottom, &t->callerSize);
    t->caller = std::move(caller);
    try {
      t->fn();
      t->outcome = Outcome::Completed;
    } catch (const ctx::detail::forced_unwind&) {
      SwitchingStacks(nullptr, t->callerBottom, t->callerSize);
      throw;
    } catch (const ERefusal& r) {
      t->outcome = Outcome::Aborted;
      AddNotice(Notice{Notice::Kind::Message, 0, r.text, mtInformation, mbOK, 0, ""});
    } catch (const EAbort&) {
      t->outcome = Outcome::Aborted;
    } catch (const SessionEnded&) {
      t->outcome = Outcome::Aborted;
    } catch (const std::exception& e) {
      t->outcome = Outcome::Failed;
      AddNotice(Notice{Notice::Kind::Error, 0, FailureText(e), mtError, mbOK, 0, ""});
    } catch (...) {
      t->outcome = Outcome::Failed;
      AddNotice(Notice{Notice::Kind::Error, 0, "Error inesperado", mtError, mbOK, 0, ""});
    }
    t->fn = nullptr;
    t->done = true;
    SwitchingStacks(nullptr, t->callerBottom, t->callerSize);
    return std::move(t->caller);
  });
  Resume(t);
  Outcome result = t->done ? t->outcome : Outcome::Suspended;
  if (t->done) tasks_.remove_if([t](const std::unique_ptr<Task>& p) { return p.get() == t; });
  ResumeReady();
  return result;
}

// Resumes handlers whose modal form has closed, oldest first.
void UiSession::ResumeReady() {
  for (;;) {
    Task* next = nullptr;
    for (auto& t : tasks_) {
      if (t->ready) {
        next = t.get();
        break;
      }
    }
    if (!next) return;
    next->ready = false;
    Resume(next);
    if (next->done) tasks_.remove_if([next](const std::unique_ptr<Task>& p) { return p.get() == next; });
  }
}

int UiSession::AskAndWait(const std::string& text, MsgDlgType type, MsgDlgButtons buttons) {
  Task* t = static_cast<Task*>(tlsTask);
  if (!t || tlsSession != this) throw std::logic_error("MessageDlg is answered only inside an event");
  if (closing_) throw SessionEnded{};
  if ((buttons & (mbYes | mbNo | mbOK | mbCancel)) == 0) buttons = mbOK;
  t->wait = Task::Wait::Question;
  t->question = Question{++lastQuestionId_, text, type, buttons};
  AddNotice(Notice{Notice::Kind::Question, t->question.id, text, type, buttons, 0, ""});
  t->Yield();
  t->wait = Task::Wait::None;
  if (t->cancelled) throw SessionEnded{};
  return t->result;
}

int UiSession::WaitModal(Form* f) {
  Task* t = static_cast<Task*>(tlsTask);
  if (!t || tlsSession != this) throw std::logic_error("ShowModal waits only inside an event");
  if (closing_) throw SessionEnded{};
  if (!f->Showing()) return f->ModalResult() != mrNone ? f->ModalResult() : mrCancel;
  t->wait = Task::Wait::Modal;
  t->modal = f;
  t->Yield();
  t->wait = Task::Wait::None;
  t->modal = nullptr;
  if (t->cancelled) throw SessionEnded{};
  return t->result;
}

std::vector<UiSession::Question> UiSession::PendingQuestions() const {
  std::vector<Question> out;
  for (auto& t : tasks_)
    if (t->wait == Task::Wait::Question) out.push_back(t->question);
  return out;
}

int UiSession::SuspendedHandlers() const { return static_cast<int>(tasks_.size()); }

// ---------------------------------------------------------------- events

namespace {
// Tells the session data module the request's handlers are over, however the
// request ends.
struct EventEnd {
  const UiSession* session;
  ~EventEnd() {
    if (MainModuleBase* m = session->MainModule()) m->EventEnded();
  }
};
}  // namespace

void UiSession::Run(const std::function<void()>& fn) {
  EventEnd end{this};
  RunTask(fn);
  FlushReleased();
}

bool UiSession::AcceptsEvent(Form* f, Control* c, EventKind k) const {
  if (!f || !f->Showing() || f->Released() || terminated_) return false;
  for (auto& t : tasks_)
    if (t->wait == Task::Wait::Question) return false;  // a message box covers the page
  // A modal form keeps the forms under it out of reach; one shown since
  // (the preview of what it prints) is over it and answers.
  if (k != EventKind::Timer && !modalStack_.empty() && modalStack_.back() != f) {
    auto at = [this](const Form* x) {
      return std::find_if(forms_.begin(), forms_.end(), [x](const auto& p) { return p.get() == x; });
    };
    if (at(f) < at(modalStack_.back())) return false;
  }
  if (c == f) return f->Enabled();
  return c->IsShowing() && c->IsEnabledTree();
}

std::string UiSession::Validate(const Batch& b) const {
  constexpr size_t kMaxItems = 2000;
  if (b.values.size() > kMaxItems || b.events.size() > 64) return "demasiados cambios en una solicitud";
  auto formOk = [&](int id, Form*& f) -> std::string {
    if (id <= 0 || id > lastFormId_) return "formulario desconocido: " + std::to_string(id);
    f = FindForm(id);  // a form freed meanwhile is not an error: its events are dropped
    return "";
  };
  for (auto& v : b.values) {
    Form* f = nullptr;
    if (auto e = formOk(v.form, f); !e.empty()) return e;
    if (!f) continue;
    Control* c = f->FindControl(v.path);
    if (!c) return "control desconocido: " + v.path;
    if (!c->AcceptsValue(v.value)) return "valor no válido para " + v.path;
  }
  for (auto& e : b.events) {
    Form* f = nullptr;
    if (auto err = formOk(e.form, f); !err.empty()) return err;
    if (e.kind == EventKind::Upload && e.uploadFile.empty()) return "evento no válido";
    if (e.kind == EventKind::KeyDown && e.arg != VK_RETURN && e.arg != VK_ESCAPE) return "tecla no válida";
    if (!f) continue;
    if (!e.path.empty() && !f->FindControl(e.path)) return "control desconocido: " + e.path;
  }
  if (b.answer) {
    const Task* asked = nullptr;
    for (auto& t : tasks_)
      if (t->wait == Task::Wait::Question && t->question.id == b.answer->id) asked = t.get();
    if (!asked) return "respuesta a una pregunta que no se hizo";
    if (!Offered(asked->question.buttons, b.answer->result)) return "respuesta no válida";
  }
  return "";
}

void UiSession::Dispatch(const Batch& b) {
  EventEnd end{this};
  ++seq_;
  if (b.answer) {
    for (auto& t : tasks_) {
      if (t->wait == Task::Wait::Question && t->question.id == b.answer->id) {
        Task* task = t.get();
        task->result = b.answer->result;
        Resume(task);
        if (task->done) tasks_.remove_if([task](const std::unique_ptr<Task>& p) { return p.get() == task; });
        ResumeReady();
        break;
      }
    }
  }
  if (!b.values.empty()) {
    // Taking a value may move a dataset and run its scroll handler: that is
    // form code, so it runs as an event too.
    // A control that refuses its text does not keep the others from taking
    // theirs; the first refusal is shown and the batch's events are dropped.
    auto apply = [this, &b] {
      std::exception_ptr refused;
      for (auto& v : b.values) {
        Form* f = FindForm(v.form);
        Control* c = f ? f->FindControl(v.path) : nullptr;
        if (!c || !AcceptsEvent(f, c, EventKind::Change) || !c->TakesInput()) continue;
        try {
          c->ApplyValue(v.value);
        } catch (const ERefusal&) {
          if (!refused) refused = std::current_exception();
        }
      }
      if (refused) std::rethrow_exception(refused);
    };
    if (RunTask(apply) != Outcome::Completed) {
      FlushReleased();
      return;
    }
  }
  for (auto& e : b.events) {
    Form* f = FindForm(e.form);
    if (!f) continue;
    Control* c = e.path.empty() ? f : f->FindControl(e.path);
    if (!c || !AcceptsEvent(f, c, e.kind)) continue;
    if (!(c->EventMask() & EventBit(e.kind))) continue;
    if (e.kind == EventKind::Upload) {
      auto* up = dynamic_cast<FileUpload*>(c);
      if (!up) continue;
      up->SetUploaded(e.uploadName, e.uploadFile);
    }
    EventKind kind = e.kind;
    int64_t arg = e.arg;
    auto fire = [c, f, kind, arg] {
      static_cast<Task*>(tlsTask)->form = tlsEventForm = f;
      c->Fire(kind, arg);
    };
    if (RunTask(fire) != Outcome::Completed) break;
  }
  FlushReleased();
}

// ---------------------------------------------------------------- output

void UiSession::AddNotice(Notice n) { notices_.push_back(std::move(n)); }

std::vector<Notice> UiSession::TakeNotices() {
  std::vector<Notice> out;
  out.swap(notices_);
  return out;
}

void UiSession::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  if (host_) host_->Terminate();
}

void UiSession::ResendAll() {
  for (auto& f : forms_) f->clientHas = false;
  closedIds_.clear();
  for (auto& t : tasks_) {
    if (t->wait == Task::Wait::Question)
      AddNotice(Notice{Notice::Kind::Question, t->question.id, t->question.text, t->question.type,
                       t->question.buttons, 0, ""});
  }
}

namespace {
// Data-aware controls compare what they show with their data. A grid the
// user cannot see (on a hidden frame, on a page control's other pages) is
// left until it is shown: the answer that shows it reads its rows then, and
// an answer to a common event does not read every hidden grid of every open
// form. Every other control is polled, seen or not: a hidden box's value and
// list are read by the code behind the form.
bool PollNow(const Control& c) { return !c.PollsOnlyInSight() || c.IsShowing(); }

// A form's first description polls every control.
void PollShowing(Control& c, bool showing) {
  if (showing || !c.PollsOnlyInSight()) c.RunPoll();
  for (Control* child : c.Controls())
    PollShowing(*child, showing && child->Visible() && c.ChildShowing(child));
}

// Later answers poll only the controls on the form's list that are due: the
// ones whose data changed since. A poll may move another control's data (a
// look-up list locating its key); those are polled in the same answer, each
// control at most once. Returns the listed controls, in creation order.
std::vector<Control*> PollListed(Form& f) {
  std::vector<Control*> seen, polled, later;
  for (auto batch = f.TakeChanged(); !batch.empty(); batch = f.TakeChanged()) {
    std::sort(batch.begin(), batch.end(), [](Control* a, Control* b) { return a->Order() < b->Order(); });
    for (Control* c : batch) {
      seen.push_back(c);
      if (!c->PollDue()) continue;
      if (!PollNow(*c) || std::find(polled.begin(), polled.end(), c) != polled.end()) {
        later.push_back(c);
        continue;
      }
      polled.push_back(c);
      c->RunPoll();
    }
  }
  for (Control* c : later)
    if (c->PollDue()) c->DataChanged();
  std::sort(seen.begin(), seen.end(), [](Control* a, Control* b) { return a->Order() < b->Order(); });
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  return seen;
}
}  // namespace

void UiSession::WriteUpdates(nlohmann::json& ops) {
  if (!ops.is_array()) ops = nlohmann::json::array();
  for (int id : closedIds_) ops.push_back({{"op", "close"}, {"f", id}});
  closedIds_.clear();
  for (auto& f : released_) {
    if (f->clientHas) {
      ops.push_back({{"op", "close"}, {"f", f->Id()}});
      f->clientHas = false;
    }
  }
  for (auto& fp : forms_) {
    Form* f = fp.get();
    if (!f->Showing()) {
      if (f->clientHas) {
        ops.push_back({{"op", "close"}, {"f", f->Id()}});
        f->clientHas = false;
      }
      continue;
    }
    if (!f->clientHas) {
      f->TakeChanged();
      PollShowing(*f, true);
      ops.push_back({{"op", "form"}, {"f", f->Id()}, {"def", Describe(*f)}});
      f->clientHas = true;
      f->raise = false;
      f->lastEventMask = f->EventMask();
      f->ClearDirty();
      f->TakeChanged();
      for (Control* c : f->AllControls()) {
        c->lastEventMask = c->EventMask(), c->ClearDirty();
        if (c->PollDue()) c->DataChanged();  // a hidden grid, read once it is shown
      }
      continue;
    }
    std::vector<Control*> listed = PollListed(*f);
    auto diff = [&](Control* c) {
      uint32_t mask = c->EventMask();
      if (!c->Dirty() && mask == c->lastEventMask) return;
      nlohmann::json p = nlohmann::json::object();
      c->WriteProps(p, c->Dirty());
      nlohmann::json op = {{"op", "set"}, {"f", f->Id()}, {"c", c->Path()}, {"p", std::move(p)}};
      if (mask != c->lastEventMask) op["ev"] = mask, c->lastEventMask = mask;
      ops.push_back(std::move(op));
      c->ClearDirty();
    };
    diff(f);
    // Handlers are plain members that code may bind at any time: a control
    // whose events changed is written although nothing listed it.
    auto next = listed.begin();
    for (Control* c : f->AllControls()) {
      const bool isListed = next != listed.end() && *next == c;
      if (isListed) ++next;
      if (isListed || c->EventMask() != c->lastEventMask) diff(c);
    }
    if (f->raise) {
      ops.push_back({{"op", "front"}, {"f", f->Id()}});
      f->raise = false;
    }
  }
  for (auto& n : TakeNotices()) {
    switch (n.kind) {
      case Notice::Kind::Message:
      case Notice::Kind::Error:
      case Notice::Kind::Question: {
        nlohmann::json op = {{"op", "dialog"},
                             {"text", n.text},
                             {"type", n.kind == Notice::Kind::Error ? "error" : TypeName(n.type)},
                             {"buttons", ButtonsJson(n.buttons)}};
        if (n.kind == Notice::Kind::Question) op["id"] = n.id;
        ops.push_back(std::move(op));
        break;
      }
      case Notice::Kind::Focus:
        ops.push_back({{"op", "focus"}, {"f", n.form}, {"c", n.path}});
        break;
      case Notice::Kind::Open:
        ops.push_back({{"op", "open"}, {"url", n.text}});
        break;
      case Notice::Kind::Script:
        ops.push_back({{"op", "script"}, {"js", n.text}});
        break;
      case Notice::Kind::Download:
        ops.push_back({{"op", "download"}, {"url", n.text}, {"name", n.path}});
        break;
      case Notice::Kind::Ended:
        break;
    }
  }
  if (terminated_) ops.push_back({{"op", "ended"}});
}

std::string UiSession::NewCacheName(const std::string& ext) {
  std::string clean;
  for (char c : ext)
    if (std::isalnum(static_cast<unsigned char>(c)) && clean.size() < 10) clean += c;
  if (clean.empty()) clean = "bin";
  return "f" + std::to_string(++cacheCounter_) + "_" + RandomHex(6) + "." + clean;
}

namespace {
using FileNames = std::unordered_map<std::string, std::string>;
// The name kept for a cache file, empty when none, read and written under the
// lock of the session's names.
std::string NameKept(std::mutex& mu, const FileNames& names, const std::string& cacheName) {
  std::lock_guard<std::mutex> lock(mu);
  auto it = names.find(cacheName);
  return it == names.end() ? std::string() : it->second;
}
void KeepName(std::mutex& mu, FileNames& names, const std::string& cacheName, const std::string& name) {
  std::lock_guard<std::mutex> lock(mu);
  names[cacheName] = name;
}
}  // namespace

std::string UiSession::DownloadName(const std::string& cacheName) const {
  return NameKept(downloadMu_, downloadNames_, cacheName);
}
void UiSession::NameDownload(const std::string& cacheName, const std::string& name) {
  KeepName(downloadMu_, downloadNames_, cacheName, name);
}
std::string UiSession::ShownName(const std::string& cacheName) const {
  return NameKept(downloadMu_, shownNames_, cacheName);
}
void UiSession::NameShown(const std::string& cacheName, const std::string& name) {
  KeepName(downloadMu_, shownNames_, cacheName, name);
}

// ---------------------------------------------------------------- free functions

void Abort() { throw EAbort{}; }

void Refuse(const std::string& text) {
  ERefusal r;
  r.text = text;
  throw r;
}

void Refuse(const Control& at, const std::string& text) {
  at.SetFocus();
  Refuse(text);
}

void ShowMessage(const std::string& text) {
  CurrentSession().AddNotice(Notice{Notice::Kind::Message, 0, text, mtInformation, mbOK, 0, ""});
}

void ShowMessages(const std::vector<std::string>& texts) {
  std::vector<std::string> lines;
  auto add = [&lines](std::string line) {
    const size_t first = line.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return;
    line = line.substr(first, line.find_last_not_of(" \t\r\n") - first + 1);
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(std::move(line));
  };
  for (const std::string& text : texts) {
    size_t from = 0;
    for (size_t bar; (bar = text.find(" |", from)) != std::string::npos; from = bar + 2)
      add(text.substr(from, bar - from));
    add(text.substr(from));
  }
  if (lines.empty()) return;
  std::string text = lines[0];
  for (size_t i = 1; i < lines.size(); ++i) text += "\n" + lines[i];
  ShowMessage(text);
}

int MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons) {
  return CurrentSession().AskAndWait(text, type, buttons);
}

namespace {
SessionHost& HostOrThrow() {
  SessionHost* h = CurrentSession().Host();
  if (!h) throw std::logic_error("this session has no cache folder");
  return *h;
}

// The name of a file of the session cache within it; anything else is a
// programming error.
std::string CacheNameOf(SessionHost& h, const std::string& cacheFile) {
  const std::string folder = h.CachePath();
  std::string cacheName = cacheFile.substr(std::min(cacheFile.size(), folder.size()));
  if (cacheFile.compare(0, folder.size(), folder) != 0 || cacheName.empty() ||
      cacheName.find_first_of("/\\") != std::string::npos || cacheName.find("..") != std::string::npos)
    throw std::logic_error("only a file of the session cache can be sent: " + cacheFile);
  return cacheName;
}
}  // namespace

std::string LocalCachePath() { return HostOrThrow().CachePath(); }
std::string LocalCacheURL() { return HostOrThrow().CacheUrl(); }

std::string NewCacheFileUrl(const std::string& ext, std::string* path) {
  SessionHost& h = HostOrThrow();
  std::string name = CurrentSession().NewCacheName(ext);
  std::string full = h.CachePath() + name;
  std::ofstream(full, std::ios::binary).flush();  // reserves the name
  if (path) *path = full;
  return h.CacheUrl() + name;
}

void SendFile(const std::string& cacheFile, const std::string& name) {
  SessionHost& h = HostOrThrow();
  const std::string cacheName = CacheNameOf(h, cacheFile);
  UiSession& s = CurrentSession();
  s.NameDownload(cacheName, name);
  s.AddNotice(Notice{Notice::Kind::Download, 0, h.CacheUrl() + cacheName, mtInformation, mbOK, 0, name});
}

void NameShownFile(const std::string& cacheFile, const std::string& name) {
  CurrentSession().NameShown(CacheNameOf(HostOrThrow(), cacheFile), name);
}

void RenewSessionId() {
  if (SessionHost* h = CurrentSession().Host()) h->RenewId();
}

void MarkSessionSignedIn() {
  if (SessionHost* h = CurrentSession().Host()) h->MarkSignedIn();
}

std::string ClientAddress() {
  SessionHost* h = CurrentSession().Host();
  return h ? h->ClientAddress() : std::string();
}

void TerminateSession() { CurrentSession().Terminate(); }

void AddJS(const std::string& script) {
  CurrentSession().AddNotice(Notice{Notice::Kind::Script, 0, script, mtInformation, mbOK, 0, ""});
}

}  // namespace balemo::ui
