#pragma once
// A browser-less session for tests: opens forms, types into controls, fires
// events the way the browser sends them (typed values travel with the next
// event; leaving a control by clicking another sends the exit first), answers
// questions from a script, and records the message boxes shown. Everything
// runs in-process and at once.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace balemo::testkit {

class UiDriver : public ui::SessionHost {
 public:
  UiDriver();
  ~UiDriver() override;

  ui::UiSession& session() { return *session_; }

  // Runs code as an event of the session, then answers scripted questions.
  void Run(const std::function<void()>& fn);
  // The session's instance of T, shown (made on first use).
  template <class T>
  T& Open() {
    T* form = nullptr;
    Run([&] {
      form = &ui::GetFormInstance<T>();
      form->Show();
    });
    return *form;
  }
  // As Open, handed first what a menu item hands the form (its document
  // types, its direction): prepare(form) runs before it shows.
  template <class T, class Prepare>
  T& Open(Prepare prepare) {
    T* form = nullptr;
    Run([&] {
      form = &ui::GetFormInstance<T>();
      prepare(*form);
      form->Show();
    });
    return *form;
  }
  // The session's instance of T, without showing it.
  template <class T>
  T& Form() {
    ui::SessionScope scope(session_.get());
    return session_->GetFormInstance<T>();
  }

  // --- what the user does -------------------------------------------------
  // Typed text (edit, memo, date "dd/MM/yyyy", editable combo); focuses the control.
  void Type(ui::Control& c, const std::string& text);
  void Check(ui::CheckBox& c, bool checked);
  // Picks an item: combo box, radio group, page control, tree node id.
  void Choose(ui::Control& c, int index);
  void SelectCell(ui::StringGrid& g, int col, int row);
  // Data-aware controls: a grid row (0-based, over all rows), a grid page, a key of a look-up list.
  void ChooseRow(ui::DBGrid& g, int row) { Choose(g, row); }
  void ShowPage(ui::DBGrid& g, int page);
  void ShowPage(ui::PivotGrid& g, int page);
  // The browser scrolled a long page's grid to rows it does not hold: the window from `row` on.
  void ScrollTo(ui::DBGrid& g, int row);
  // A click on a pivot grid's row header asking for that order.
  void SortRows(ui::PivotGrid& g, ui::PivotOrder order);
  void ChooseKey(ui::DBLookupComboBox& c, const std::string& key);
  // An editable grid: a row chosen (0-based), text typed into a cell (column as added).
  void ChooseRow(ui::DBEditGrid& g, int row) { Choose(g, row); }
  void TypeCell(ui::DBEditGrid& g, int row, int col, const std::string& text);
  // Puts the focus on c; the control that had it gets its exit event.
  void Focus(ui::Control& c);
  // Leaves the focused control (Tab to nowhere): its exit event runs.
  void Leave();
  void Click(ui::Control& c);
  void DblClick(ui::Control& c);
  void PressKey(ui::Control& c, int key);
  void Tick(ui::Timer& t);
  // The title bar's close button (Escape on a modal form).
  void CloseForm(ui::Form& f);
  // Sends a raw batch (pending typed values go first); returns the
  // validation error, empty when the batch was run.
  std::string Send(ui::Batch b);

  // --- questions ------------------------------------------------------------
  // Queues the answer to the next question asked (mrYes, mrNo, mrOk, mrCancel).
  void Answer(int result);
  std::vector<ui::UiSession::Question> PendingQuestions() const { return session_->PendingQuestions(); }

  // --- what the user sees -------------------------------------------------
  struct Shown {
    ui::Notice::Kind kind;
    std::string text;
    ui::MsgDlgType type;
    ui::MsgDlgButtons buttons;
  };
  // Message boxes, questions and error boxes, in the order shown.
  const std::vector<Shown>& Messages() const { return messages_; }
  std::vector<std::string> MessageTexts() const;
  std::string LastMessage() const { return messages_.empty() ? "" : messages_.back().text; }
  // The session cache's files sent as downloads, with the name each is saved under.
  std::vector<std::pair<std::string, std::string>> Downloads() const;
  void ClearMessages() { messages_.clear(); }
  ui::Control* Focused() const { return focused_; }
  // The last answer the browser would have received (JSON).
  const std::string& LastUpdate() const { return lastUpdate_; }

  // --- the host side --------------------------------------------------------
  std::string CachePath() const override { return cacheDir_ + "/"; }
  std::string CacheUrl() const override { return "/cache/test/"; }
  void RenewId() override { ++renewals; }
  void MarkSignedIn() override { signedIn = true; }
  void Terminate() override { terminated = true; }
  // A freed form takes the focus with it: the next step must not act on it.
  void FormFreed(const ui::Form& form) override;
  std::string ClientAddress() const override { return clientAddress; }
  int renewals = 0;
  bool signedIn = false;
  bool terminated = false;
  // The address the requests come from, as the server would report it;
  // unknown (empty) unless a test gives one.
  std::string clientAddress;

 private:
  void Event(ui::Control& c, ui::EventKind kind, int64_t arg = 0, bool exitFirst = false);
  void Dispatch(ui::Batch b);
  void Process();
  static int FormId(const ui::Control& c);

  std::string cacheDir_;
  std::unique_ptr<ui::UiSession> session_;
  std::vector<ui::ValueChange> pending_;
  std::deque<int> answers_;
  std::vector<Shown> messages_;
  ui::Control* focused_ = nullptr;
  std::string lastUpdate_;
};

}  // namespace balemo::testkit
