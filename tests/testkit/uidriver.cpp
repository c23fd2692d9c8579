/*
 * Plays the browser for a session living in the same process. Typed values collect in pending_ and
 * travel at the front of the next batch, which is validated, dispatched and followed by Process.
 * Process decodes the encoded answer, updates focused_ and messages_, and feeds scripted answers
 * to open questions until either runs out. focused_ decides which exit and enter events a step
 * sends, so steps set it before they dispatch.
 */
#include "testkit/uidriver.h"

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/ui/protocol.h"

namespace balemo::testkit {

using ui::ClientValue;
using ui::EventKind;

UiDriver::UiDriver() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "balemo-ui-XXXXXX").string();
  // mkdtemp writes the unique name over the X's in place, so tmpl has to be a writable copy.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a cache folder");
  cacheDir_ = tmpl;
  session_ = std::make_unique<ui::UiSession>(this);
}

UiDriver::~UiDriver() {
  // The session holds this driver as its host, so it ends while the driver's members still exist
  // and before the cache folder goes.
  session_.reset();
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(cacheDir_, ec);
}

int UiDriver::FormId(const ui::Control& c) { return c.OwnerForm()->Id(); }

// Values still in pending_ are not sent by this call; they wait for the next batch.
void UiDriver::Run(const std::function<void()>& fn) {
  session_->Run(fn);
  Process();
}

// Reads the answer the browser would get, so that every test also runs the
// wire encoding: message boxes, questions and focus moves come from it.
void UiDriver::Process() {
  // Each turn reads one answer and replies to at most one question, so whatever that reply shows
  // or asks is read on the next turn.
  for (;;) {
    lastUpdate_ = ui::EncodeUpdates(*session_);
    auto ops = nlohmann::json::parse(lastUpdate_)["ops"];
    for (auto& op : ops) {
      const std::string kind = op["op"];
      if (kind == "focus") {
        ui::Form* f = session_->FindForm(op["f"].get<int>());
        focused_ = f ? f->FindControl(op["c"].get<std::string>()) : nullptr;
      } else if (kind == "dialog") {
        Shown s;
        const std::string type = op["type"];
        s.type = type == "warning"        ? ui::mtWarning
                 : type == "error"        ? ui::mtError
                 : type == "confirmation" ? ui::mtConfirmation
                 : type == "custom"       ? ui::mtCustom
                                          : ui::mtInformation;
        // An id marks a question whatever its type; without one, a "warning" is recorded as a
        // Message with mtWarning.
        s.kind = op.contains("id") ? ui::Notice::Kind::Question
                 : type == "error" ? ui::Notice::Kind::Error
                                   : ui::Notice::Kind::Message;
        s.text = op["text"];
        s.buttons = 0;
        for (int r : op["buttons"]) {
          s.buttons |= r == ui::mrYes  ? ui::mbYes
                       : r == ui::mrNo ? ui::mbNo
                       : r == ui::mrOk ? ui::mbOK
                                       : ui::mbCancel;
        }
        messages_.push_back(std::move(s));
      }
    }
    auto pending = session_->PendingQuestions();
    // A question without a scripted answer stays pending for the test to inspect, and unused
    // answers stay queued for later questions.
    if (pending.empty() || answers_.empty()) return;
    ui::Batch b;
    b.answer = ui::Answer{pending.front().id, answers_.front()};
    answers_.pop_front();
    std::string err = session_->Validate(b);
    if (!err.empty())
      throw std::logic_error("scripted answer refused (" + err + ") for: " + pending.front().text);
    session_->Dispatch(b);
  }
}

void UiDriver::Dispatch(ui::Batch b) {
  if (!pending_.empty()) {
    // Earlier values go before the batch's own, so the session receives them in the order they
    // were entered.
    b.values.insert(b.values.begin(), pending_.begin(), pending_.end());
    pending_.clear();
  }
  std::string err = session_->Validate(b);
  if (!err.empty()) throw std::logic_error("the session refused the request: " + err);
  session_->Dispatch(b);
  Process();
}

// Differs from Dispatch in returning a refusal instead of throwing; the pending values are dropped
// even when the batch is refused.
std::string UiDriver::Send(ui::Batch b) {
  if (!pending_.empty()) {
    b.values.insert(b.values.begin(), pending_.begin(), pending_.end());
    pending_.clear();
  }
  std::string err = session_->Validate(b);
  if (!err.empty()) return err;
  session_->Dispatch(b);
  Process();
  return "";
}

void UiDriver::Type(ui::Control& c, const std::string& text) {
  ClientValue v;
  v.kind = ClientValue::Kind::Text;
  v.text = text;
  // Focus comes before the text is queued; otherwise the new text would travel with the exit of
  // the previous control.
  if (focused_ != &c) Focus(c);
  pending_.push_back(ui::ValueChange{FormId(c), c.Path(), v});
  // The browser reports a change as the text is committed, before any exit.
  if (c.EventMask() & ui::EventBit(EventKind::Change)) Event(c, EventKind::Change);
}

void UiDriver::Check(ui::CheckBox& c, bool checked) {
  ClientValue v;
  v.kind = ClientValue::Kind::Bool;
  v.flag = checked;
  pending_.push_back(ui::ValueChange{FormId(c), c.Path(), v});
  // Event dispatches even when c does not listen for Change, so the value reaches the session at
  // once, whereas text from Type may wait.
  Event(c, EventKind::Change, 0, true);
}

void UiDriver::Choose(ui::Control& c, int index) {
  ClientValue v;
  v.kind = ClientValue::Kind::Int;
  v.a = index;
  pending_.push_back(ui::ValueChange{FormId(c), c.Path(), v});
  Event(c, EventKind::Change, 0, true);
}

void UiDriver::SelectCell(ui::StringGrid& g, int col, int row) {
  ClientValue v;
  v.kind = ClientValue::Kind::IntPair;
  // The pair is row first, the reverse of the parameters: col 2, row 5 is sent as a = 5, b = 2.
  v.a = row;
  v.b = col;
  pending_.push_back(ui::ValueChange{FormId(g), g.Path(), v});
  Event(g, EventKind::Change, 0, true);
  Event(g, EventKind::Click);
}

std::vector<std::pair<std::string, std::string>> UiDriver::Downloads() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& e : std::filesystem::directory_iterator(CachePath())) {
    const std::string cache = e.path().filename().string();
    // Files without a download name are skipped; the order of the rest is whatever the directory
    // gives.
    const std::string name = session_->DownloadName(cache);
    if (!name.empty()) out.emplace_back(cache, name);
  }
  return out;
}

void UiDriver::ShowPage(ui::DBGrid& g, int page) { Event(g, EventKind::Page, page); }
void UiDriver::ShowPage(ui::PivotGrid& g, int page) { Event(g, EventKind::Page, page); }
void UiDriver::ScrollTo(ui::DBGrid& g, int row) { Event(g, EventKind::Rows, row); }
void UiDriver::SortRows(ui::PivotGrid& g, ui::PivotOrder order) {
  Event(g, EventKind::Click, order == ui::PivotOrder::Descending ? 1 : 0);
}

void UiDriver::ChooseKey(ui::DBLookupComboBox& c, const std::string& key) {
  pending_.push_back(ui::ValueChange{FormId(c), c.Path(), ClientValue::Of(key)});
  Event(c, EventKind::Change, 0, true);
}

// The browser reports a cell as soon as it is committed (Enter or leaving it).
void UiDriver::TypeCell(ui::DBEditGrid& g, int row, int col, const std::string& text) {
  pending_.push_back(ui::ValueChange{FormId(g), g.Path(), ClientValue::OfCell(row, col, text)});
  Event(g, EventKind::Change, 0, true);
}

void UiDriver::Focus(ui::Control& c) {
  if (focused_ == &c) return;
  ui::Batch b;
  if (focused_ && (focused_->EventMask() & ui::EventBit(EventKind::Exit)))
    b.events.push_back(ui::EventRequest{FormId(*focused_), focused_->Path(), EventKind::Exit});
  if (c.EventMask() & ui::EventBit(EventKind::Enter))
    b.events.push_back(ui::EventRequest{FormId(c), c.Path(), EventKind::Enter});
  // Set before dispatching, so a focus move or freed form reported during the request is not
  // overwritten afterwards.
  focused_ = &c;
  // If neither control listens, no request is sent and typed values stay pending.
  if (!b.events.empty()) Dispatch(std::move(b));
}

void UiDriver::Leave() {
  if (!focused_) return;
  ui::Control* was = focused_;
  // Cleared first, so that an exit handler moving the focus elsewhere has the last word.
  focused_ = nullptr;
  if (was->EventMask() & ui::EventBit(EventKind::Exit)) {
    ui::Batch b;
    b.events.push_back(ui::EventRequest{FormId(*was), was->Path(), EventKind::Exit});
    Dispatch(std::move(b));
  }
}

// A click on another control takes the focus first: the browser reports the
// exit of the control that had it, then the click, in one request.
void UiDriver::Event(ui::Control& c, EventKind kind, int64_t arg, bool exitFirst) {
  ui::Batch b;
  if (exitFirst && focused_ && focused_ != &c && (focused_->EventMask() & ui::EventBit(EventKind::Exit)))
    b.events.push_back(ui::EventRequest{FormId(*focused_), focused_->Path(), EventKind::Exit});
  if (exitFirst) focused_ = &c;
  // A click is sent even when the control's mask lacks it; other kinds need the mask. The batch
  // goes out even without events, to carry pending values.
  if (c.EventMask() & ui::EventBit(kind) || kind == EventKind::Click)
    b.events.push_back(ui::EventRequest{FormId(c), c.Path(), kind, arg});
  Dispatch(std::move(b));
}

void UiDriver::Click(ui::Control& c) { Event(c, EventKind::Click, 0, true); }
void UiDriver::DblClick(ui::Control& c) { Event(c, EventKind::DblClick, 0, true); }
void UiDriver::PressKey(ui::Control& c, int key) {
  // The focus change is a request of its own, completed before the key is sent.
  if (focused_ != &c) Focus(c);
  Event(c, EventKind::KeyDown, key);
}
void UiDriver::Tick(ui::Timer& t) { Event(t, EventKind::Timer); }

void UiDriver::CloseForm(ui::Form& f) {
  ui::Batch b;
  // The empty path addresses the form itself rather than a control on it.
  b.events.push_back(ui::EventRequest{f.Id(), "", EventKind::Close});
  Dispatch(std::move(b));
}

void UiDriver::FormFreed(const ui::Form& form) {
  // Reads the owner through the focused control, so it must be called while that control still
  // exists.
  if (focused_ && focused_->OwnerForm() == &form) focused_ = nullptr;
}

// Only queues: a question already open is answered when the next request or Run is processed.
void UiDriver::Answer(int result) { answers_.push_back(result); }

std::vector<std::string> UiDriver::MessageTexts() const {
  std::vector<std::string> out;
  for (auto& m : messages_) out.push_back(m.text);
  return out;
}

}  // namespace balemo::testkit
