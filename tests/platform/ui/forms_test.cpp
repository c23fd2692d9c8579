// Forms driven as a user would: event order, questions in the middle of a
// handler, silent cancellation, modal results, frames, ignored events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/engineerror.h"
#include "platform/db/errors.h"
#include "platform/ui/layout.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"
#include "testkit/uidriver.h"

namespace {

using namespace balemo::ui;
using balemo::testkit::UiDriver;

// A cut-down document entry: the code is checked on exit, OK adds a line and
// asks before adding a line of zero quantity.
class Tfentrada : public Form {
 public:
  Edit editcodigo{this, "editcodigo"};
  Edit editcantidad{this, "editcantidad"};
  Label lblresultado{this, "lblresultado"};
  Button btnok{this, "btnok", "OK"};
  Button btncancelar{this, "btncancelar"};
  Button btnfalla{this, "btnfalla"};
  Button btnunavez{this, "btnunavez"};
  Panel pnlpie{this, "pnlpie"};
  // The button is a child of the panel, not of the form, so that hiding or disabling the panel can
  // be seen to reach it.
  Button btnpie{&pnlpie, "btnpie"};
  StringGrid sgdetalle{this, "sgdetalle"};
  Timer tmrrefresco{this, "tmrrefresco"};
  // The handlers that log do so before anything that can stop them, so a handler cut short still
  // leaves its entry and one that was not run leaves none.
  std::vector<std::string> log;
  int ticks = 0;

  Tfentrada() : Form("fentrada") {
    // Column 0 takes the code and column 1 the quantity. The last row is kept blank as the place
    // for the next line.
    sgdetalle.SetColCount(2);
    sgdetalle.SetRowCount(1);
    editcodigo.OnExit = Bind(this, &Tfentrada::editcodigoExit);
    btnok.OnClick = Bind(this, &Tfentrada::btnokClick);
    btncancelar.OnClick = Bind(this, &Tfentrada::btncancelarClick);
    btnfalla.OnClick = [this](Control&) {
      log.push_back("falla");
      throw std::runtime_error("sin conexion con la base de datos");
    };
    // The button disables itself inside its own handler, which is what turns away a second click
    // already waiting in the same request.
    btnunavez.OnClick = [this](Control&) {
      log.push_back("unavez");
      btnunavez.SetEnabled(false);
    };
    btnpie.OnClick = [this](Control&) { log.push_back("pie"); };
    tmrrefresco.OnTimer = [this](Control&) { ++ticks; };
  }

  // A code of XX is cleared, gets the focus back and ends in Abort, so the caption below is not
  // written and the events that follow in the request are dropped. Any other text, blank included,
  // goes into the caption.
  void editcodigoExit() {
    log.push_back("exit:" + editcodigo.Text());
    if (editcodigo.Text() == "XX") {
      ShowMessage("codigo no encontrado");
      editcodigo.SetText("");
      editcodigo.SetFocus();
      Abort();
    }
    lblresultado.SetCaption("codigo " + editcodigo.Text());
  }

  // The caption is logged first because it tells whether the exit handler had already run:
  // "click:codigo A1" after it, "click:" before it.
  void btnokClick() {
    log.push_back("click:" + lblresultado.Caption());
    const std::string code = editcodigo.Text();  // read before the question, used after it
    // atof gives 0 for blank or non-numeric text, so leaving the quantity empty leads to the
    // question as well.
    double qty = std::atof(editcantidad.Text().c_str());
    // The handler waits inside MessageDlg until the answer comes in. A quantity above zero skips
    // the question, and a No leaves before the grid is touched.
    if (qty <= 0 && MessageDlg("total en cero, desea continuar?", mtConfirmation, mbYesNo) == mrNo) Abort();
    // With one row r is 0: the line goes into row 0 and the count becomes 2, leaving row 1 blank.
    // The next line would use r = 1 and make the count 3.
    int r = sgdetalle.RowCount() - 1;
    sgdetalle.SetCell(0, r, code);
    sgdetalle.SetCell(1, r, editcantidad.Text());
    sgdetalle.SetRowCount(r + 2);
    lblresultado.SetCaption("agregado " + code);
    editcantidad.SetFocus();
  }

  // What was done before Abort stays done: the caption keeps "antes", as nothing is rolled back.
  void btncancelarClick() {
    lblresultado.SetCaption("antes");
    Abort();
    lblresultado.SetCaption("despues");  // never runs
  }
};

TEST(FormEvents, ExitOfTheEditRunsBeforeTheClickThatLeftIt) {
  UiDriver d;
  auto& f = d.Open<Tfentrada>();
  // Typing in the second box takes the focus off the code box, which is what brings about its exit
  // event.
  d.Type(f.editcodigo, "A1");
  d.Type(f.editcantidad, "3");
  d.Click(f.btnok);
  // The click saw what the exit wrote.
  EXPECT_EQ(f.log, (std::vector<std::string>{"exit:A1", "click:codigo A1"}));
  EXPECT_EQ(f.sgdetalle.Cell(0, 0), "A1");
  EXPECT_EQ(f.sgdetalle.RowCount(), 2);
  EXPECT_EQ(d.Focused(), &f.editcantidad);
}

TEST(FormEvents, EventsRunInTheOrderTheBrowserSentThem) {
  UiDriver d;
  auto& f = d.Open<Tfentrada>();
  // The batch is built by hand to put the click ahead of the exit, the reverse of what leaving the
  // box would give.
  Batch b;
  b.values.push_back({f.Id(), "editcodigo", ClientValue::Of(std::string("B2"))});
  // A quantity of 1 keeps the OK handler from asking, so both events can run in one request.
  b.values.push_back({f.Id(), "editcantidad", ClientValue::Of(std::string("1"))});
  b.events.push_back({f.Id(), "btnok", EventKind::Click});
  b.events.push_back({f.Id(), "editcodigo", EventKind::Exit});
  EXPECT_EQ(d.Send(b), "");
  // The click logs an empty caption because the exit had not written it yet; the dispatcher does
  // not reorder the events.
  EXPECT_EQ(f.log, (std::vector<std::string>{"click:", "exit:B2"}));
}

TEST(FormEvents, AFailedExitDropsTheClickThatFollowedIt) {
  UiDriver d;
  auto& f = d.Open<Tfentrada>();
  // The quantity is typed first so that the code box still has the focus when OK is clicked. Being
  // 2, it would have let the click add a line without a question.
  d.Type(f.editcantidad, "2");
  d.Type(f.editcodigo, "XX");
  d.Click(f.btnok);
  EXPECT_EQ(f.log, (std::vector<std::string>{"exit:XX"}));
  EXPECT_EQ(d.MessageTexts(), (std::vector<std::string>{"codigo no encontrado"}));
  EXPECT_EQ(f.sgdetalle.Cell(0, 0), "");
  // The focus is back on the code box because the exit handler asked for it before it aborted.
  EXPECT_EQ(d.Focused(), &f.editcodigo);
}

TEST(FormEvents, QuestionInTheMiddleOfAHandler) {
  struct Case {
    int answer;
    std::string grid, label;
  };
  // Yes adds the line and rewrites the caption. No leaves the cell blank and the caption as the
  // exit handler had set it. A new driver for each answer keeps the messages apart.
  for (const Case& c : {Case{mrYes, "C3", "agregado C3"}, Case{mrNo, "", "codigo C3"}}) {
    UiDriver d;
    auto& f = d.Open<Tfentrada>();
    d.Type(f.editcodigo, "C3");
    d.Type(f.editcantidad, "0");
    // The answer is scripted before the click, so the driver has it ready when the question comes
    // up.
    d.Answer(c.answer);
    d.Click(f.btnok);
    ASSERT_EQ(d.Messages().size(), 1u);
    EXPECT_EQ(d.Messages()[0].kind, Notice::Kind::Question);
    EXPECT_EQ(d.Messages()[0].text, "total en cero, desea continuar?");
    EXPECT_EQ(d.Messages()[0].buttons, mbYesNo);
    EXPECT_EQ(f.sgdetalle.Cell(0, 0), c.grid) << c.answer;
    EXPECT_EQ(f.lblresultado.Caption(), c.label);
    // Whichever answer was given, the handler has run to its end or been aborted, and none is left
    // waiting.
    EXPECT_EQ(d.session().SuspendedHandlers(), 0);
  }
}

TEST(FormEvents, AWaitingHandlerHoldsTheSessionUntilAnswered) {
  UiDriver d;
  auto& f = d.Open<Tfentrada>();
  // No quantity is typed, so it reads as 0 and the OK handler stops at its question.
  d.Type(f.editcodigo, "D4");
  d.Click(f.btnok);  // no scripted answer: the question stays open
  ASSERT_EQ(d.PendingQuestions().size(), 1u);
  EXPECT_EQ(d.session().SuspendedHandlers(), 1);
  // The page is covered by the message box: other events are dropped.
  d.Click(f.btnunavez);
  // There is no "unavez" entry: the click on that button did not run while the question was open.
  EXPECT_EQ(f.log, (std::vector<std::string>{"exit:D4", "click:codigo D4"}));
  // This only scripts the answer; the handler goes on when the next request is sent, here an empty
  // one.
  d.Answer(mrYes);
  d.Send(Batch{});  // any request lets the script answer
  EXPECT_TRUE(d.PendingQuestions().empty());
  EXPECT_EQ(f.sgdetalle.Cell(0, 0), "D4");
}

TEST(FormEvents, AbortStopsTheHandlerSilently) {
  UiDriver d;
  auto& f = d.Open<Tfentrada>();
  d.Click(f.btncancelar);
  EXPECT_EQ(f.lblresultado.Caption(), "antes");
  EXPECT_TRUE(d.Messages().empty());
  // A quantity of 1 avoids the question, and the code box is empty, hence the caption "agregado "
  // ending in a space.
  d.Type(f.editcantidad, "1");
  d.Click(f.btnok);  // the session goes on
  EXPECT_EQ(f.lblresultado.Caption(), "agregado ");
}

TEST(FormEvents, AnUnexpectedErrorShowsAnErrorBoxAndTheSessionGoesOn) {
  UiDriver d;
  auto& f = d.Open<Tfentrada>();
  // The handler throws a plain runtime_error, whose own text is what the box shows.
  d.Click(f.btnfalla);
  ASSERT_EQ(d.Messages().size(), 1u);
  EXPECT_EQ(d.Messages()[0].kind, Notice::Kind::Error);
  EXPECT_EQ(d.Messages()[0].text, "sin conexion con la base de datos");
  d.Click(f.btnpie);
  EXPECT_EQ(f.log.back(), "pie");
}

// Frames with a buffer each, which AddressSanitizer fences with poisoned
// bytes on entry and clears on return; `width` sets where the fences fall. A
// throw skips the clearing: the sanitizer must be told whose stack it is on.
template <size_t width>
[[gnu::noinline]] int Descend(int depth, bool fail) {
  // Volatile keeps the writes from being optimised away, so each frame really holds and touches
  // its buffer.
  volatile char buffer[width];
  for (size_t i = 0; i < width; ++i) buffer[i] = static_cast<char>(depth + i);
  // Depth counts down to 0, so a call with 64 makes 65 frames, and the throw comes from the
  // innermost one with the others still open.
  if (depth == 0) {
    if (fail) throw std::runtime_error("sin conexion con la base de datos");
    return buffer[0];
  }
  // The buffer is read after the call returns, so the call cannot become a jump that reuses the
  // frame. With width 40 and depth 1 the result is 0 + (1 + 39) = 40, but no test depends on the
  // sum.
  return Descend<width>(depth - 1, fail) + buffer[width - 1];
}

// A handler that fails deep down, catches it, goes on deep down over the same
// stack with frames of another shape, and fails again to the session.
class Tfprofundo : public Form {
 public:
  Button btnfalla{this, "btnfalla"};
  Button btnpie{this, "btnpie"};
  std::vector<std::string> log;
  Tfprofundo() : Form("fprofundo") {
    btnfalla.OnClick = [this](Control&) {
      try {
        // The error crosses 65 frames of 40-byte buffers before the handler catches it, leaving
        // the stack below as those frames had it.
        Descend<40>(64, true);
      } catch (const std::runtime_error&) {
        log.push_back("atrapado");
      }
      // Wider buffers now run over the same stretch of stack without failing; a fence left from
      // the frames above would be hit here.
      Descend<72>(64, false);
      log.push_back("siguio");
      // This error is not caught in the handler, so it travels on to the session, which must show
      // it and carry on.
      Descend<24>(64, true);
    };
    // The sum is logged so that the descent is used; the test looks only at the "pie " in front of
    // it.
    btnpie.OnClick = [this](Control&) { log.push_back("pie " + std::to_string(Descend<56>(64, false))); };
  }
};

TEST(FormEvents, AnErrorThrownDeepInAHandlerLeavesItsStackUsableAndTheSessionGoesOn) {
  UiDriver d;
  auto& f = d.Open<Tfprofundo>();
  for (int round = 0; round < 3; ++round) {  // the pooled stacks are used again
    // Messages are cleared each round so that the count of one below speaks for that round alone.
    d.ClearMessages();
    d.Click(f.btnfalla);
    ASSERT_EQ(d.Messages().size(), 1u);
    EXPECT_EQ(d.Messages()[0].kind, Notice::Kind::Error);
    EXPECT_EQ(d.Messages()[0].text, "sin conexion con la base de datos");
    d.Click(f.btnpie);
  }
  // Three rounds leave three entries each: atrapado, siguio and the one from btnpie.
  ASSERT_EQ(f.log.size(), 9u);
  EXPECT_EQ(f.log[0], "atrapado");
  EXPECT_EQ(f.log[1], "siguio");
  EXPECT_EQ(f.log[2].substr(0, 4), "pie ");
}

// A session module that keeps what the dispatcher logs.
struct LoggingModule : MainModuleBase {
  // Keeps the text in memory instead of writing it out, so a test can compare it with what the
  // user was shown.
  void LogFailure(const std::string& text) override { logged.push_back(text); }
  std::vector<std::string> logged;
};

// A form whose fields the layout labels: a text named after its column, one
// bound to a column under another name, and a box of no row; its button
// fails with whatever the test puts in `failure`.
class Tfcampos : public Form {
 public:
  // The caption ends in a colon, yet the messages expected below say "campo Concepto": the colon
  // is dropped when the caption names a field.
  Label lblconcepto{this, "lblconcepto", "Concepto:"};
  // The column is found from the box's name: edittri_concepto stands for tri_concepto.
  Edit edittri_concepto{this, "edittri_concepto"};
  Label lblcodigo{this, "lblcodigo", "Código"};
  DBEdit editcodigo{this, "editcodigo"};
  // This box is left out of the layout on purpose, so it has no caption and an error on its column
  // must be worded without naming it.
  Edit editobservacion{this, "editobservacion"};
  Button btngrabar{this, "btngrabar"};
  // It must be set before the button is clicked; calling an empty std::function throws an error of
  // its own.
  std::function<void()> failure;

  Tfcampos() : Form("fcampos") {
    // The box is called editcodigo but shows usr_codigo, so an error on usr_codigo has to be
    // matched through the data field and not the name.
    editcodigo.SetDataField("usr_codigo");
    Layout rows;
    // Standing in one row is what ties a label to its box and gives the box the caption used in
    // messages.
    rows.Row(lblconcepto, edittri_concepto).Row(lblcodigo, editcodigo);
    btngrabar.OnClick = [this](Control&) { failure(); };
  }
};

TEST(FormEvents, ADatabaseFailureIsShownInSpanishNamingTheFieldByItsCaptionAndItsRawTextIsLogged) {
  using balemo::db::DbError;
  using K = DbError::Kind;
  // The cases go from columns the form can name to ones it cannot. USR_CODIGO still finds Código,
  // so letter case does not matter, while "concepto" does not match tri_concepto, so part of a
  // name is not enough. The length limit is kept in the message even when the field is not named.
  struct Case {
    std::exception_ptr error;  // as thrown: a lost link is a type of its own
    std::string shown;
  } cases[] = {
      {std::make_exception_ptr(
           DbError(K::TooLong, "CHECK constraint failed: maxlen_250_tri_concepto", "", "tri_concepto", 250)),
       "El texto es demasiado largo para el campo Concepto (máximo 250 caracteres)"},
      {std::make_exception_ptr(
           DbError(K::Duplicate, "UNIQUE constraint failed: usuarios.usr_codigo", "usuarios", "usr_codigo")),
       "Ya existe un registro con ese valor en el campo Código"},
      {std::make_exception_ptr(DbError(K::Required, "null value in column", "usuarios", "USR_CODIGO")),
       "Debe indicar el campo Código"},
      {std::make_exception_ptr(DbError(K::MissingReference, "violates foreign key", "transacciones_inv",
                                       "tri_concepto", 0, "conceptos")),
       "El valor del campo Concepto no existe"},
      // A column the form does not show under a caption, or shows under
      // another column's name, is not named at all.
      {std::make_exception_ptr(
           DbError(K::TooLong, "CHECK constraint failed: maxlen_20_observacion", "", "observacion", 20)),
       "Un texto es demasiado largo para su campo (máximo 20 caracteres)"},
      {std::make_exception_ptr(DbError(K::Required, "null value in column", "usuarios", "concepto")),
       "Falta un valor obligatorio"},
      {std::make_exception_ptr(DbError(K::MissingReference, "violates foreign key", "grupo_opciones_usuario",
                                       "usuarioid", 0, "usuarios")),
       "Un valor indicado no existe en la tabla a la que se refiere"},
      {std::make_exception_ptr(DbError(K::Duplicate, "UNIQUE constraint failed: index 'ux_x'", "", "")),
       "Ya existe un registro con esos valores"},
      {std::make_exception_ptr(DbError(K::RowGone, "Delete failed. Found 0 records", "unidades_medidas", "")),
       "El registro ya no existe; otro usuario lo eliminó"},
      {std::make_exception_ptr(balemo::db::LinkLostError(
           "Cannot connect to the PostgreSQL database \"empresa\" on \"/run/pg\": connection to server on "
           "socket \"/run/pg/.s.PGSQL.5432\" failed: No such file or directory")),
       "Se perdió la conexión con el servidor de la base de datos; intente de nuevo"},
      {std::make_exception_ptr(balemo::db::EngineError("no such table: x")),
       "La base de datos no pudo completar la operación; el detalle quedó en el registro del servidor"},
  };
  for (const auto& c : cases) {
    std::string raw;
    // The error is thrown once here just to read its raw text, which is what the log is expected
    // to hold.
    try {
      std::rethrow_exception(c.error);
    } catch (const std::exception& e) {
      raw = e.what();
    }
    SCOPED_TRACE(raw);
    UiDriver d;
    auto module = std::make_unique<LoggingModule>();
    // The reference is taken before the pointer is moved into the session, which owns the module
    // from then on. It stays usable while the driver lives.
    LoggingModule& m = *module;
    d.session().SetMainModule(std::move(module));
    auto& f = d.Open<Tfcampos>();
    // The same error is thrown again from inside the click, so that it reaches the session as the
    // failure of a form's event.
    f.failure = [&] { std::rethrow_exception(c.error); };
    d.Click(f.btngrabar);
    ASSERT_EQ(d.Messages().size(), 1u);
    EXPECT_EQ(d.Messages()[0].kind, Notice::Kind::Error);
    EXPECT_EQ(d.Messages()[0].text, c.shown);
    // The raw text is logged exactly once, while the box shows the Spanish sentence.
    EXPECT_EQ(m.logged, std::vector<std::string>{raw});
  }
  {
    // Outside a form's event no caption is known: the code name is not shown either.
    UiDriver d;
    d.Run([] {
      throw DbError(K::TooLong, "CHECK constraint failed: maxlen_250_tri_concepto", "", "tri_concepto", 250);
    });
    EXPECT_EQ(d.LastMessage(), "Un texto es demasiado largo para su campo (máximo 250 caracteres)");
  }
  {
    UiDriver d;
    // This error has a wording of its own, which tells the user to load the record again.
    d.Run([] { throw balemo::db::RowChangedError("The row was changed or deleted by another user"); });
    EXPECT_EQ(d.LastMessage(),
              "Otro usuario modificó o eliminó el registro mientras lo editaba; vuelva a cargarlo");
  }
  // Any other failure, our own refusals of the data layer too, is shown as
  // it stands and not logged twice.
  for (auto fail : std::vector<std::function<void()>>{
           [] { throw std::runtime_error("sin conexion con la base de datos"); },
           [] { throw DbError("sin conexion con la base de datos"); }}) {
    UiDriver d;
    auto module = std::make_unique<LoggingModule>();
    LoggingModule& m = *module;
    d.session().SetMainModule(std::move(module));
    d.Run(fail);
    EXPECT_EQ(d.LastMessage(), "sin conexion con la base de datos");
    EXPECT_TRUE(m.logged.empty());
  }
}

TEST(FormEvents, AProcessesTextsAreShownInOneBoxALineEachWithoutBlankOrRepeatedLines) {
  // Each text is split at the bars, trimmed, and joined to the others by line breaks. In the first
  // case " |sin existencia de A |sin costo de B" gives a blank part and two lines; the blank is
  // dropped, and so is the whole repeat at the end. Texts that are all blank open no box.
  struct Case {
    std::vector<std::string> texts;
    std::vector<std::string> shown;
  } cases[] = {
      {{"transaccion no autorizada: ", " |sin existencia de A |sin costo de B", "Proceso cancelado",
        " |sin existencia de A |sin costo de B"},
       {"transaccion no autorizada:\nsin existencia de A\nsin costo de B\nProceso cancelado"}},
      {{"transaccion no autorizada: ", "", "Proceso cancelado", ""},
       {"transaccion no autorizada:\nProceso cancelado"}},
      {{"Proceso terminado"}, {"Proceso terminado"}},
      {{"", "  "}, {}},
  };
  for (const auto& c : cases) {
    UiDriver d;
    d.Run([&] { ShowMessages(c.texts); });
    EXPECT_EQ(d.MessageTexts(), c.shown);
  }
}

TEST(FormEvents, EventsOfHiddenOrDisabledControlsAreIgnored) {
  struct Case {
    const char* what;
    std::function<void(Tfentrada&)> setUp;
    // The lambdas below spell out Control& as their result; left to deduction it would be a Button
    // by value, not the control itself.
    std::function<Control&(Tfentrada&)> target;
  };
  std::vector<Case> cases = {
      {"disabled", [](Tfentrada& f) { f.btnpie.SetEnabled(false); },
       [](Tfentrada& f) -> Control& { return f.btnpie; }},
      {"hidden", [](Tfentrada& f) { f.btnpie.Hide(); }, [](Tfentrada& f) -> Control& { return f.btnpie; }},
      {"hidden panel", [](Tfentrada& f) { f.pnlpie.Hide(); },
       [](Tfentrada& f) -> Control& { return f.btnpie; }},
      {"disabled panel", [](Tfentrada& f) { f.pnlpie.SetEnabled(false); },
       [](Tfentrada& f) -> Control& { return f.btnpie; }},
  };
  for (auto& c : cases) {
    UiDriver d;
    auto& f = d.Open<Tfentrada>();
    // The state is changed after the form is open, so the click is aimed at a control that could
    // have taken it a moment earlier.
    d.Run([&] { c.setUp(f); });
    d.Click(c.target(f));
    // A click that got through would have logged "pie".
    EXPECT_TRUE(f.log.empty()) << c.what;
  }
}

TEST(FormEvents, ADoubleClickCannotPostTwice) {
  UiDriver d;
  auto& f = d.Open<Tfentrada>();
  Batch b;
  // Both clicks travel in one request. Whether the button is enabled is looked at when each
  // event's turn comes, so the second meets a button the first has disabled.
  b.events.push_back({f.Id(), "btnunavez", EventKind::Click});
  b.events.push_back({f.Id(), "btnunavez", EventKind::Click});
  EXPECT_EQ(d.Send(b), "");
  EXPECT_EQ(f.log, (std::vector<std::string>{"unavez"}));
}

TEST(FormEvents, ValuesOfDisabledOrReadOnlyControlsAreIgnored) {
  UiDriver d;
  auto& f = d.Open<Tfentrada>();
  // Setting the text from code and then closing the box to the user are separate things: the
  // values set here must survive what the batch sends.
  d.Run([&] {
    f.editcodigo.SetText("fijo");
    f.editcodigo.SetReadOnly(true);
    f.editcantidad.SetText("7");
    f.editcantidad.SetEnabled(false);
  });
  Batch b;
  b.values.push_back({f.Id(), "editcodigo", ClientValue::Of(std::string("otro"))});
  b.values.push_back({f.Id(), "editcantidad", ClientValue::Of(std::string("8"))});
  EXPECT_EQ(d.Send(b), "");
  EXPECT_EQ(f.editcodigo.Text(), "fijo");
  EXPECT_EQ(f.editcantidad.Text(), "7");
}

TEST(FormEvents, AReadOnlyFieldWithAClearButtonTakesOnlyTheClearing) {
  UiDriver d;
  auto& f = d.Open<Tfentrada>();
  d.Run([&] {
    f.editcodigo.SetText("Ferreteria");
    f.editcodigo.SetReadOnly(true);
    f.editcodigo.SetClearButton(true);
  });
  struct Case {
    const char *sent, *kept;
  } cases[] = {{"otro", "Ferreteria"}, {"", ""}};
  // Both cases act on the same form and their order counts: the refused text comes first, while
  // there is still a name to keep, and the clearing comes last.
  for (const auto& c : cases) {
    Batch b;
    b.values.push_back({f.Id(), "editcodigo", ClientValue::Of(std::string(c.sent))});
    EXPECT_EQ(d.Send(b), "");
    EXPECT_EQ(f.editcodigo.Text(), c.kept) << c.sent;
  }
}

TEST(FormEvents, EventsOfAFormNotShownAreIgnored) {
  UiDriver d;
  // Form gives the instance without showing it, unlike Open; the button itself is visible and
  // enabled, so it is the form that keeps the click out.
  auto& f = d.Form<Tfentrada>();  // made, never shown
  d.Click(f.btnpie);
  EXPECT_TRUE(f.log.empty());
}

TEST(FormEvents, TimerTicksRunWhileEnabled) {
  UiDriver d;
  auto& f = d.Open<Tfentrada>();
  d.Tick(f.tmrrefresco);
  d.Tick(f.tmrrefresco);
  d.Run([&] { f.tmrrefresco.SetEnabled(false); });
  d.Tick(f.tmrrefresco);
  // Three ticks are sent and two are counted, as the third comes after the timer was disabled.
  EXPECT_EQ(f.ticks, 2);
}

// --------------------------------------------------------------- refusals

// A quantity box read as an amount and a units box read as a whole number; OK
// refuses a quantity that is not positive.
class Tfcantidad : public Form {
 public:
  Edit editcantidad{this, "editcantidad"};
  Edit editunidades{this, "editunidades"};
  Button btnok{this, "btnok"};
  Button btnpie{this, "btnpie"};
  Button btnatrapa{this, "btnatrapa"};
  std::vector<std::string> log;
  // The value -1 marks a field the handler did not fill; no accepted case below yields it.
  double cantidad = -1;
  int64_t unidades = -1;

  Tfcantidad() : Form("fcantidad") {
    btnok.OnClick = [this](Control&) {
      // Both boxes are read before the quantity is judged and the results are stored last, so a
      // refusal at any point leaves both fields at -1. An empty quantity reads as 0 and is turned
      // away by the check, not by the reading.
      const double c = editcantidad.Number();
      const int64_t u = editunidades.Integer();
      if (c <= 0) Refuse(editcantidad, "digite una cantidad");
      cantidad = c;
      unidades = u;
    };
    btnpie.OnClick = [this](Control&) { log.push_back("pie"); };
    btnatrapa.OnClick = [this](Control&) {
      try {
        // A refusal is not a std::exception, so the catch below does not see it and the handler
        // ends here without logging anything.
        Refuse("cantidad mayor que existencia");
      } catch (const std::exception&) {
        log.push_back("atrapado");
      }
      log.push_back("despues");
    };
  }
};

TEST(Refusals, TheBoxesGiveNumbersOrTheReasonAtTheControl) {
  struct Case {
    const char *cantidad, *unidades;
    const char* message;  // "" when accepted
    // A pointer to member names the box that should hold the focus; it is null in the accepted
    // cases, where the loop moves on before using it.
    Edit Tfcantidad::*focus;
    double value;
    int64_t units;
  };
  // The comma only groups thousands: "1,234.50" is 1234.5, while "2,5" is refused instead of being
  // read as 2.5 or 25. Blanks around a number are ignored and empty units count as 0.
  const Case cases[] = {
      {"1,234.50", "3", "", nullptr, 1234.5, 3},
      {" 7 ", "", "", nullptr, 7, 0},
      {"", "3", "digite una cantidad", &Tfcantidad::editcantidad, -1, -1},
      {"-2", "3", "digite una cantidad", &Tfcantidad::editcantidad, -1, -1},
      {"2,5", "3", "Valor numérico no válido", &Tfcantidad::editcantidad, -1, -1},
      {"doce", "3", "Valor numérico no válido", &Tfcantidad::editcantidad, -1, -1},
      {"5", "1.5", "Número entero no válido", &Tfcantidad::editunidades, -1, -1},
      {"5", "12a", "Número entero no válido", &Tfcantidad::editunidades, -1, -1},
  };
  for (const Case& c : cases) {
    UiDriver d;
    auto& f = d.Open<Tfcantidad>();
    d.Type(f.editcantidad, c.cantidad);
    d.Type(f.editunidades, c.unidades);
    d.Click(f.btnok);
    EXPECT_EQ(f.cantidad, c.value) << c.cantidad << " / " << c.unidades;
    EXPECT_EQ(f.unidades, c.units) << c.cantidad << " / " << c.unidades;
    if (!*c.message) {
      EXPECT_TRUE(d.Messages().empty()) << c.cantidad;
      continue;
    }
    ASSERT_EQ(d.Messages().size(), 1u) << c.cantidad;
    // A refusal comes up as a plain message of type information, not as the error box an
    // unexpected failure gets.
    EXPECT_EQ(d.Messages()[0].kind, Notice::Kind::Message);
    EXPECT_EQ(d.Messages()[0].type, mtInformation);
    EXPECT_EQ(d.Messages()[0].text, c.message);
    EXPECT_EQ(d.Focused(), &(f.*c.focus)) << c.cantidad << " / " << c.unidades;
    EXPECT_EQ(f.editcantidad.Text(), c.cantidad) << "the typed text stays for the user to correct";
    EXPECT_EQ(d.session().SuspendedHandlers(), 0);
  }
}

// Number boxes laid out beside their captions, each with the rule of its column.
class Tfcuotas : public Form {
 public:
  Label lblmonto{this, "lblmonto", "Monto:"};
  Edit editmonto{this, "editmonto"};
  Label lblcuotas{this, "lblcuotas", "Cuotas"};
  Edit editcuotas{this, "editcuotas"};
  Label lbltasa{this, "lbltasa", "Tasa"};
  Edit edittasa{this, "edittasa"};
  Button btnok{this, "btnok"};

  Tfcuotas() : Form("fcuotas") {
    // The cases below show the limits: the amount must be above 0 and under
    // 10,000,000,000,000,000, the count above 0 and under 1,000,000,000, and the rate from 0 to
    // 100.
    editmonto.SetNumberRule(balemo::util::Positive(balemo::util::kAmountColumn));
    editcuotas.SetNumberRule(balemo::util::Positive(balemo::util::kCountColumn));
    edittasa.SetNumberRule(balemo::util::kPercentage);
    Layout rows;
    rows.Row(lblmonto, editmonto).Row(lblcuotas, editcuotas).Row(lbltasa, edittasa);
    // The values are thrown away because reading is what applies the rule. The boxes are read from
    // top to bottom, and the first refusal ends the handler, so one message at most comes up.
    btnok.OnClick = [this](Control&) {
      editmonto.Number();
      editcuotas.Integer();
      edittasa.Number();
    };
  }
};

TEST(Refusals, ANumberTheBoxRefusesIsNamedByTheBoxsCaption) {
  struct Case {
    const char *monto, *cuotas, *tasa;
    const char* message;
    Edit Tfcuotas::*focus;
  };
  // Each case has a single bad value, so the message and the focus can be traced to one box. The
  // large amount is 2 followed by 16 zeros, twice the limit.
  const Case cases[] = {
      {"0", "3", "5", "El valor debe ser mayor que cero para Monto", &Tfcuotas::editmonto},
      {"20000000000000000", "3", "5",
       "Valor fuera de rango: debe ser menor que 10,000,000,000,000,000 para Monto", &Tfcuotas::editmonto},
      {"doce", "3", "5", "Valor numérico no válido para Monto", &Tfcuotas::editmonto},
      {"100", "0", "5", "El valor debe ser mayor que cero para Cuotas", &Tfcuotas::editcuotas},
      {"100", "2000000000", "5", "Valor fuera de rango: debe ser menor que 1,000,000,000 para Cuotas",
       &Tfcuotas::editcuotas},
      {"100", "1.5", "5", "Número entero no válido para Cuotas", &Tfcuotas::editcuotas},
      {"100", "3", "-1", "El valor no puede ser negativo para Tasa", &Tfcuotas::edittasa},
      {"100", "3", "101", "El valor no puede ser mayor que 100 para Tasa", &Tfcuotas::edittasa},
  };
  for (const Case& c : cases) {
    UiDriver d;
    auto& f = d.Open<Tfcuotas>();
    d.Type(f.editmonto, c.monto);
    d.Type(f.editcuotas, c.cuotas);
    d.Type(f.edittasa, c.tasa);
    d.Click(f.btnok);
    ASSERT_EQ(d.Messages().size(), 1u) << c.message;
    EXPECT_EQ(d.Messages()[0].text, c.message);
    EXPECT_EQ(d.Focused(), &(f.*c.focus)) << c.message;
  }
}

// One captioned box read through each typed reader when OK is clicked.
class Tfvalores : public Form {
 public:
  // Box and label are one object here, so the layout takes it as a row by itself and messages can
  // name the box Monto.
  Captioned<Edit> editmonto{this, "editmonto", "lblmonto", "Monto"};
  Button btnok{this, "btnok"};
  // Each test case puts its reader here before clicking; the button calls it without checking that
  // it is set.
  std::function<std::optional<double>()> leer;
  std::optional<double> leido;

  Tfvalores() : Form("fvalores") {
    Layout rows;
    rows.Row(editmonto);
    // The assignment happens after the reader returns, so a refusal leaves leido empty.
    btnok.OnClick = [this](Control&) { leido = leer(); };
  }
};

TEST(Refusals, TypedReadersGiveTheValueOrRefuseOnceAtTheBoxNamingTheField) {
  // The first three readers refuse bad text with a message; the two Typed ones say nothing and
  // give back an empty optional.
  enum Reader { kAmount, kWhole, kDocument, kTypedWhole, kTypedDocument };
  struct Case {
    Reader reader;
    std::string typed;
    std::optional<double> value;  // what the handler got; nothing when refused or unread
    std::string message;          // empty when nothing was said
  };
  // Forty letters are more than the message quotes: it shows the first 30 and an ellipsis.
  const std::string longText(40, 'x');
  // An empty box is 0 as an amount but is refused as a whole number or a document number. Commas
  // must set off groups of three, so "1,500" is 1500 while "1,50" and "1,0,0" are refused.
  // Document numbers end at 2,147,483,647, so one more is turned away; the twenty nines do not fit
  // in 64 bits.
  const Case cases[] = {
      {kAmount, "", 0, ""},
      {kAmount, " 1,234.50 ", 1234.5, ""},
      {kAmount, "-12.5", -12.5, ""},
      {kAmount, "2,5", std::nullopt, "valor no valido para Monto: 2,5"},
      {kAmount, "doce", std::nullopt, "valor no valido para Monto: doce"},
      {kAmount, "1e3", std::nullopt, "valor no valido para Monto: 1e3"},
      {kAmount, longText, std::nullopt, "valor no valido para Monto: " + std::string(30, 'x') + "…"},
      {kAmount, "10,000,000,000,000,000", std::nullopt,
       "Valor fuera de rango: debe ser menor que 10,000,000,000,000,000 para Monto"},
      {kWhole, "1,500", 1500, ""},
      {kWhole, "-7", -7, ""},
      {kWhole, "", std::nullopt, "digite los días"},
      {kWhole, "1,50", std::nullopt, "digite los días"},
      {kWhole, "1,0,0", std::nullopt, "digite los días"},
      {kWhole, "1.5", std::nullopt, "digite los días"},
      {kWhole, "12a", std::nullopt, "digite los días"},
      {kWhole, "99999999999999999999", std::nullopt, "digite los días"},
      {kDocument, "2,147,483,647", 2147483647, ""},
      {kDocument, "2147483648", std::nullopt, "numero de documento no valido"},
      {kDocument, "", std::nullopt, "numero de documento no valido"},
      {kDocument, "uno", std::nullopt, "numero de documento no valido"},
      {kTypedWhole, " 42 ", 42, ""},
      {kTypedWhole, "", -1, ""},
      {kTypedWhole, "4 2", -1, ""},
      {kTypedDocument, "-3", -3, ""},
      {kTypedDocument, "9999999999", -1, ""},
  };
  for (const Case& c : cases) {
    UiDriver d;
    auto& f = d.Open<Tfvalores>();
    // The readers that answer nothing give -1 here, so that the case sees it.
    f.leer = [&f, &c]() -> std::optional<double> {
      // The box is taken as const to show that reading a value does not need to change it.
      const Edit& box = f.editmonto;
      switch (c.reader) {
        case kAmount:
          return box.Amount();
        case kWhole:
          return static_cast<double>(box.WholeNumber("digite los días"));
        case kDocument:
          return static_cast<double>(box.DocumentNumber("numero de documento no valido"));
        case kTypedWhole:
          // The empty optional becomes -1, which no good text for this reader yields in the table;
          // 42 comes through unchanged.
          return static_cast<double>(box.TypedWholeNumber().value_or(-1));
        case kTypedDocument:
          return static_cast<double>(box.TypedDocumentNumber().value_or(-1));
      }
      // Every reader returns inside the switch; this line gives the function a result on the path
      // after it.
      return std::nullopt;
    };
    d.Type(f.editmonto, c.typed);
    d.Click(f.btnok);
    // Two optionals are compared, so a refused case passes only if the handler stored nothing at
    // all.
    EXPECT_EQ(f.leido, c.value) << c.reader << " " << c.typed;
    if (c.message.empty()) {
      EXPECT_TRUE(d.Messages().empty()) << c.reader << " " << c.typed;
      continue;
    }
    ASSERT_EQ(d.Messages().size(), 1u) << c.reader << " " << c.typed;
    EXPECT_EQ(d.Messages()[0].text, c.message);
    EXPECT_EQ(d.Focused(), &f.editmonto) << c.typed;
    EXPECT_EQ(f.editmonto.Text(), c.typed) << "the typed text stays for the user to correct";
  }
}

TEST(Refusals, ARefusalDropsTheRestOfTheRequestAndTheSessionGoesOn) {
  UiDriver d;
  auto& f = d.Open<Tfcantidad>();
  Batch b;
  b.values.push_back({f.Id(), "editcantidad", ClientValue::Of(std::string("0"))});
  b.events.push_back({f.Id(), "btnok", EventKind::Click});
  // This click sits behind the refused one in the same request, so it is dropped; the same click
  // in a request of its own is accepted below.
  b.events.push_back({f.Id(), "btnpie", EventKind::Click});
  EXPECT_EQ(d.Send(b), "");
  EXPECT_EQ(d.MessageTexts(), (std::vector<std::string>{"digite una cantidad"}));
  EXPECT_TRUE(f.log.empty());
  d.Click(f.btnpie);
  EXPECT_EQ(f.log, (std::vector<std::string>{"pie"}));
}

TEST(Refusals, ACatchOfOrdinaryErrorsDoesNotSwallowARefusal) {
  UiDriver d;
  auto& f = d.Open<Tfcantidad>();
  d.Click(f.btnatrapa);
  EXPECT_TRUE(f.log.empty());
  ASSERT_EQ(d.Messages().size(), 1u);
  EXPECT_EQ(d.Messages()[0].kind, Notice::Kind::Message);
  EXPECT_EQ(d.Messages()[0].text, "cantidad mayor que existencia");
}

// --------------------------------------------------------------- modal forms

class Tfdialogo : public Form {
 public:
  // The count belongs to the class because the form is gone when it is read. It runs on across
  // tests, so each one compares it with the value it had before.
  static inline int destroyed = 0;
  Edit editnombre{this, "editnombre"};
  Button btnaceptar{this, "btnaceptar", "Aceptar"};
  Button btncancelar{this, "btncancelar", "Cancelar"};
  Button btnpreguntar{this, "btnpreguntar"};
  Tfdialogo() : Form("fdialogo") {
    // A button with a modal result closes the dialog by itself and needs no handler.
    btnaceptar.ModalResult = mrOk;
    btncancelar.ModalResult = mrCancel;
    // Yes sets the result, which ends the dialog; with No nothing is set and the dialog stays
    // open.
    btnpreguntar.OnClick = [this](Control&) {
      if (MessageDlg("Desea continuar con este proceso?", mtConfirmation, mbYesNo) == mrYes)
        SetModalResult(mrOk);
    };
  }
  ~Tfdialogo() override { ++destroyed; }
};

class Tfprincipal : public Form {
 public:
  Button btnabrir{this, "btnabrir"};
  Button btnotro{this, "btnotro"};
  Label lblresultado{this, "lblresultado"};
  int otros = 0;
  Tfprincipal() : Form("fprincipal") {
    btnabrir.OnClick = Bind(this, &Tfprincipal::btnabrirClick);
    btnotro.OnClick = [this](Control&) { ++otros; };
  }
  // The handler waits in ShowModal until the dialog closes, then reads the name typed there. That
  // read has to come at once: the dialog is freed by the end of the request, so the reference must
  // not be kept.
  void btnabrirClick() {
    auto& dlg = GetFormInstance<Tfdialogo>();
    int r = dlg.ShowModal();
    lblresultado.SetCaption(r == mrOk ? "ok:" + dlg.editnombre.Text() : "cancelado:" + std::to_string(r));
  }
};

TEST(ModalForms, ShowModalReturnsTheResultOfTheButton) {
  UiDriver d;
  auto& f = d.Open<Tfprincipal>();
  d.Click(f.btnabrir);
  // This reaches the instance the waiting handler made, as a session has one of each form.
  auto& dlg = d.Form<Tfdialogo>();
  ASSERT_TRUE(dlg.Showing());
  EXPECT_TRUE(dlg.IsModal());
  // The handler that waits is the click on btnabrir, stopped inside ShowModal.
  EXPECT_EQ(d.session().SuspendedHandlers(), 1);
  d.Click(f.btnotro);  // under the modal form: ignored
  EXPECT_EQ(f.otros, 0);
  d.Type(dlg.editnombre, "Ana");
  int before = Tfdialogo::destroyed;
  d.Click(dlg.btnaceptar);
  EXPECT_EQ(f.lblresultado.Caption(), "ok:Ana");
  EXPECT_EQ(d.session().SuspendedHandlers(), 0);
  // Closing freed the form: the accessor builds a fresh one.
  EXPECT_EQ(Tfdialogo::destroyed, before + 1);
  EXPECT_EQ(d.Form<Tfdialogo>().editnombre.Text(), "");
  d.Click(f.btnotro);
  EXPECT_EQ(f.otros, 1);
}

// A window a modal form opens (the preview of what it prints) comes up over
// it: it takes its clicks and closes, while the form under the modal one
// stays out of reach.
class Tfvista : public Form {
 public:
  Button btnmarcar{this, "btnmarcar"};
  int marcas = 0;
  Tfvista() : Form("fvista") {
    btnmarcar.OnClick = [this](Control&) { ++marcas; };
  }
};

class Tfconvista : public Form {
 public:
  Button btnver{this, "btnver"};
  Tfconvista() : Form("fconvista") {
    // Show does not wait as ShowModal does, so this handler finishes at once and leaves the new
    // window open.
    btnver.OnClick = [](Control&) { GetFormInstance<Tfvista>().Show(); };
  }
};

TEST(ModalForms, AWindowOpenedOverAModalFormTakesItsEventsAndCloses) {
  UiDriver d;
  auto& f = d.Open<Tfprincipal>();
  Tfconvista* modal = nullptr;
  d.Run([&] {
    // The pointer is stored before ShowModal because the lambda stays suspended there while Run
    // returns to the test.
    modal = &GetFormInstance<Tfconvista>();
    modal->ShowModal();
  });
  d.Click(modal->btnver);
  auto& vista = d.Form<Tfvista>();
  ASSERT_TRUE(vista.Showing());
  d.Click(vista.btnmarcar);
  EXPECT_EQ(vista.marcas, 1);
  d.Click(f.btnotro);  // under the modal form: still ignored
  EXPECT_EQ(f.otros, 0);
  d.CloseForm(vista);
  // The window may have been freed by the closing, so the session's forms are searched by type
  // instead of asking the old reference.
  for (Form* form : d.session().Forms()) EXPECT_FALSE(dynamic_cast<Tfvista*>(form) && form->Showing());
  EXPECT_TRUE(modal->Showing());
  d.CloseForm(*modal);
  d.Click(f.btnotro);
  EXPECT_EQ(f.otros, 1);
}

TEST(TestDriver, AFreedFormTakesTheFocusWithIt) {
  UiDriver d;
  auto& f = d.Open<Tfprincipal>();
  d.Click(f.btnabrir);
  auto& dlg = d.Form<Tfdialogo>();
  // Typing puts the focus on a box inside the dialog, so that closing the dialog takes away the
  // focused control.
  d.Type(dlg.editnombre, "Ana");
  const int before = Tfdialogo::destroyed;
  d.Click(dlg.btnaceptar);  // closes the dialog, which frees itself
  ASSERT_EQ(Tfdialogo::destroyed, before + 1);
  EXPECT_EQ(d.Focused(), nullptr);
  // The next step acts on the form underneath, never on the freed control.
  d.Click(f.btnotro);
  EXPECT_EQ(f.otros, 1);
  EXPECT_EQ(d.Focused(), &f.btnotro);
}

TEST(ModalForms, ClosingByTheTitleBarAnswersCancel) {
  UiDriver d;
  auto& f = d.Open<Tfprincipal>();
  d.Click(f.btnabrir);
  d.CloseForm(d.Form<Tfdialogo>());
  // The title bar sets no button's result, yet the opener gets mrCancel, just as from the cancel
  // button.
  EXPECT_EQ(f.lblresultado.Caption(), "cancelado:" + std::to_string(mrCancel));
}

TEST(ModalForms, AQuestionInsideAModalFormKeepsTheOpenerWaiting) {
  UiDriver d;
  auto& f = d.Open<Tfprincipal>();
  d.Click(f.btnabrir);
  auto& dlg = d.Form<Tfdialogo>();
  d.Click(dlg.btnpreguntar);
  // Two handlers are waiting, one inside the other: the opener in ShowModal and the dialog's
  // button in MessageDlg.
  EXPECT_EQ(d.session().SuspendedHandlers(), 2);
  EXPECT_EQ(f.lblresultado.Caption(), "");
  d.Answer(mrYes);
  d.Send(Batch{});
  // One answer releases both: Yes sets mrOk, the dialog closes and the opener goes on, with no
  // name typed after "ok:".
  EXPECT_EQ(f.lblresultado.Caption(), "ok:");
  EXPECT_EQ(d.session().SuspendedHandlers(), 0);
}

// --------------------------------------------------------------- session end

class Tfespera : public Form {
 public:
  // Its destructor sets the flag however the handler is left, so it tells that the stack was
  // unwound and not just abandoned.
  struct Guard {
    bool* flag;
    ~Guard() { *flag = true; }
  };
  Button btnpreguntar{this, "btnpreguntar"};
  // The flags live in the test and the form only points at them, since the form ends with the
  // session. Both must be set before the button is clicked.
  bool* unwound = nullptr;
  bool* after = nullptr;
  Tfespera() : Form("fespera") {
    btnpreguntar.OnClick = [this](Control&) {
      Guard g{unwound};
      try {
        // When the session ends, the wait is broken by something the catch below does not match,
        // so the line after it is not reached.
        MessageDlg("Seguro?", mtConfirmation, mbYesNo);
      } catch (const std::exception&) {
        // the handler's own error handling must not keep the session alive
      }
      *after = true;
    };
  }
};

TEST(SessionEnd, AWaitingHandlerUnwindsWhenTheSessionEnds) {
  // The flags are declared outside the inner block so that they can still be read after the
  // driver, and the session with it, is destroyed.
  bool unwound = false, after = false;
  {
    UiDriver d;
    auto& f = d.Open<Tfespera>();
    f.unwound = &unwound;
    f.after = &after;
    d.Click(f.btnpreguntar);
    ASSERT_EQ(d.session().SuspendedHandlers(), 1);
    EXPECT_FALSE(unwound);
  }
  EXPECT_TRUE(unwound);
  EXPECT_FALSE(after);
}

// --------------------------------------------------------------- frames

class Tfframebusqueda : public Frame {
 public:
  Edit editbuscar{this, "editbuscar"};
  Button btnaceptar{this, "btnaceptar", "Aceptar"};
  std::string aceptado;
  Tfframebusqueda(Control* parent, std::string name) : Frame(parent, std::move(name)) {
    btnaceptar.OnClick = Bind(this, &Tfframebusqueda::btnaceptarClick);
    // A frame starts hidden, so its controls ignore clicks until the host shows it.
    Hide();
  }
  // It is public so that a host which replaces the button's handler can still call it.
  void btnaceptarClick() {
    aceptado = editbuscar.Text();
    Hide();
  }
};

class Tfhost : public Form {
 public:
  Tfframebusqueda framealmacen{this, "framealmacen"};
  Tfframebusqueda framearticulo{this, "framearticulo"};
  Edit editalm_codigo{this, "editalm_codigo"};
  Tfhost() : Form("fhost") {
    // The host takes over the frame's accept button, running the frame's own handler first.
    framealmacen.btnaceptar.OnClick = Bind(this, &Tfhost::framealmacenbtnaceptarClick);
  }
  void framealmacenbtnaceptarClick() {
    // The frame's handler must go first: it fills aceptado, which the next line copies, and it
    // hides the frame.
    framealmacen.btnaceptarClick();
    editalm_codigo.SetText(framealmacen.aceptado);
  }
};

TEST(Frames, TwoInstancesOfAFrameAreAddressedByInstanceName) {
  UiDriver d;
  auto& f = d.Open<Tfhost>();
  EXPECT_EQ(f.framealmacen.btnaceptar.Path(), "framealmacen.btnaceptar");
  EXPECT_EQ(f.FindControl("framearticulo.btnaceptar"), &f.framearticulo.btnaceptar);
  // Both frames have a button of this name, and without the frame's name in front nothing is
  // found.
  EXPECT_EQ(f.FindControl("btnaceptar"), nullptr);
}

TEST(Frames, TheHostTakesOverAFrameEvent) {
  UiDriver d;
  auto& f = d.Open<Tfhost>();
  d.Click(f.framealmacen.btnaceptar);  // the frame is hidden: ignored
  EXPECT_EQ(f.editalm_codigo.Text(), "");
  d.Run([&] { f.framealmacen.Show(); });
  d.Type(f.framealmacen.editbuscar, "01");
  d.Click(f.framealmacen.btnaceptar);
  EXPECT_EQ(f.editalm_codigo.Text(), "01");
  EXPECT_FALSE(f.framealmacen.Visible());
  // The other instance keeps the frame's own handler.
  d.Run([&] { f.framearticulo.Show(); });
  d.Type(f.framearticulo.editbuscar, "ART");
  d.Click(f.framearticulo.btnaceptar);
  EXPECT_EQ(f.framearticulo.aceptado, "ART");
  // The second frame stored its own text and left the host's box alone, as the host replaced the
  // handler of one instance only.
  EXPECT_EQ(f.editalm_codigo.Text(), "01");
}

// --------------------------------------------------------------- registry and module

struct Modulo : MainModuleBase {
  std::string gs_usuario;
};
// It gives the module of the session whose code is running, so the same handler reads a different
// user in each session.
Modulo& UniMainModule() { return SessionModule<Modulo>(); }

class Tfusuario : public Form {
 public:
  Button btnver{this, "btnver"};
  Label lblusuario{this, "lblusuario"};
  Tfusuario() : Form("fusuario") {
    btnver.OnClick = [this](Control&) { lblusuario.SetCaption(UniMainModule().gs_usuario); };
  }
};
Tfusuario& fusuario() { return GetFormInstance<Tfusuario>(); }

TEST(FormRegistry, OneInstancePerSessionAndTheSessionsOwnModule) {
  UiDriver a, b;
  // The module has to be in place before a click asks for it, and its type must be the one
  // UniMainModule names.
  for (auto* d : {&a, &b}) d->session().SetMainModule(std::make_unique<Modulo>());
  // The cast holds because the loop above gave both sessions a Modulo.
  static_cast<Modulo*>(a.session().MainModule())->gs_usuario = "ANA";
  static_cast<Modulo*>(b.session().MainModule())->gs_usuario = "LUIS";
  Tfusuario *fa1 = nullptr, *fa2 = nullptr;
  a.Run([&] {
    fa1 = &fusuario();
    fa2 = &fusuario();
    fa1->Show();
  });
  // Asking twice within a session gives the same form, while the other session gets one of its
  // own.
  EXPECT_EQ(fa1, fa2);
  auto& fb = b.Open<Tfusuario>();
  EXPECT_NE(&fb, fa1);
  a.Click(fa1->btnver);
  b.Click(fb.btnver);
  EXPECT_EQ(fa1->lblusuario.Caption(), "ANA");
  EXPECT_EQ(fb.lblusuario.Caption(), "LUIS");
}

class Tfrechazada : public Form {
 public:
  // Counted on the class, as no instance survives its creation to be asked.
  static inline int attempts = 0;
  Tfrechazada() : Form("frechazada") {
    // The event is set in the constructor and runs afterwards as part of making the form, so its
    // Abort stops GetFormInstance and Show is not reached.
    OnCreate = [](Control&) {
      ++attempts;
      ShowMessage("STOP!!! Hay procesos abiertos.");
      Abort();
    };
  }
};

TEST(FormRegistry, AFormWhoseCreationAbortsIsNotMade) {
  UiDriver d;
  int before = Tfrechazada::attempts;
  d.Run([] { GetFormInstance<Tfrechazada>().Show(); });
  // The second try runs the creation again, which shows that the first failure left no half-made
  // form behind.
  d.Run([] { GetFormInstance<Tfrechazada>().Show(); });
  EXPECT_EQ(Tfrechazada::attempts, before + 2);
  EXPECT_EQ(d.MessageTexts(), (std::vector<std::string>(2, "STOP!!! Hay procesos abiertos.")));
  EXPECT_TRUE(d.session().Forms().empty());
}

TEST(SessionHooks, RenewAndTerminateReachTheHost) {
  UiDriver d;
  d.Run([] { RenewSessionId(); });
  // The driver stands in for the host here: it counts the renewals and notes the end of the
  // session.
  EXPECT_EQ(d.renewals, 1);
  d.Run([] { TerminateSession(); });
  EXPECT_TRUE(d.terminated);
  EXPECT_TRUE(d.session().Terminated());
}

}  // namespace
