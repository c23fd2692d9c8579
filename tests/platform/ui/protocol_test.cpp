// The wire form: bad requests are refused whole, answers carry only changes.
#include "platform/ui/protocol.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/ui/ui.h"
#include "testkit/uidriver.h"

namespace {

using namespace balemo::ui;
using balemo::testkit::UiDriver;
using nlohmann::json;

// Exercises both directions of the wire with one click: btnsaludar reads the text that came from
// the browser and sets a caption that has to go back. btnpreguntar leaves a handler waiting on a
// question.
class Tfsimple : public Form {
 public:
  Edit editnombre{this, "editnombre"};
  Label lblsaludo{this, "lblsaludo"};
  Button btnsaludar{this, "btnsaludar", "Saludar"};
  Button btnpreguntar{this, "btnpreguntar"};
  StringGrid sggrid{this, "sggrid"};
  int clicks = 0;
  Tfsimple() : Form("fsimple") {
    SetCaption("Simple");
    btnsaludar.OnClick = [this](Control&) {
      ++clicks;
      lblsaludo.SetCaption("Hola " + editnombre.Text());
    };
    // The handler stays suspended inside MessageDlg until an answer arrives, which is what lets
    // the tests count pending questions and suspended handlers.
    btnpreguntar.OnClick = [](Control&) { MessageDlg("Seguro?", mtConfirmation, mbYesNo); };
  }
};

TEST(Protocol, ParsesARequest) {
  Batch b;
  std::string err;
  ASSERT_TRUE(ParseBatch(R"({"values":[{"f":2,"c":"edit1","v":"abc"},{"f":2,"c":"chk","v":true},
      {"f":2,"c":"grid","v":[3,1]},{"f":2,"c":"combo","v":4}],
      "events":[{"f":2,"c":"edit1","e":"exit"},{"f":2,"c":"edit1","e":"keydown","a":13},{"f":2,"e":"close"}],
      "answer":{"id":5,"r":6}})",
                         b, err))
      << err;
  // The four values cover the shapes a value can take here: a string lands in text, a boolean in
  // flag, a pair of numbers is an IntPair starting in a, and a lone number such as 4 also lands in
  // a.
  ASSERT_EQ(b.values.size(), 4u);
  EXPECT_EQ(b.values[0].value.text, "abc");
  EXPECT_TRUE(b.values[1].value.flag);
  EXPECT_EQ(b.values[2].value.kind, ClientValue::Kind::IntPair);
  EXPECT_EQ(b.values[2].value.a, 3);
  EXPECT_EQ(b.values[3].value.a, 4);
  ASSERT_EQ(b.events.size(), 3u);
  EXPECT_EQ(b.events[0].kind, EventKind::Exit);
  EXPECT_EQ(b.events[1].arg, 13);
  // A close event names no control, so its path stays empty and the event is meant for the form
  // itself.
  EXPECT_EQ(b.events[2].path, "");
  EXPECT_EQ(b.events[2].kind, EventKind::Close);
  ASSERT_TRUE(b.answer);
  EXPECT_EQ(b.answer->result, 6);
}

TEST(Protocol, RefusesMalformedRequests) {
  // No form or session exists in this test, so only the body can cause the refusal. The bodies go
  // from broken JSON through wrong container and member types to a missing value, a negative form
  // number, event names not accepted in a batch and very deep nesting.
  for (const char* body : {
           "",
           "{",
           "[]",
           "nonsense",
           R"({"values":{}})",
           R"({"values":[{"f":"1","c":"x","v":"a"}]})",
           R"({"values":[{"f":1,"c":"x"}]})",
           R"({"values":[{"f":1,"c":"x","v":{"a":1}}]})",
           R"({"values":[{"f":-1,"c":"x","v":"a"}]})",
           R"({"events":[{"f":1,"c":"x","e":"explode"}]})",
           R"({"events":[{"f":1,"c":"x","e":"upload"}]})",
           R"({"events":[{"f":1,"c":5,"e":"click"}]})",
           R"({"events":[{"f":1,"c":"x","e":"click","a":"1"}]})",
           R"({"answer":{"id":"x","r":6}})",
           R"({"answer":7})",
           R"({"values":[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]})",
       }) {
    // Both are new for each body, so a message left by an earlier one cannot satisfy the check
    // that err was filled.
    Batch b;
    std::string err;
    EXPECT_FALSE(ParseBatch(body, b, err)) << body;
    EXPECT_FALSE(err.empty()) << body;
  }
}

TEST(Protocol, AnInvalidRequestChangesNothing) {
  UiDriver d;
  auto& f = d.Open<Tfsimple>();
  d.Click(f.btnpreguntar);  // a question stays open (no scripted answer)
  ASSERT_EQ(d.PendingQuestions().size(), 1u);
  // The cases need the real number of the question: one answers asked + 1, which was never asked,
  // and another the right question with result 1, which is not among its buttons.
  const int asked = d.PendingQuestions()[0].id;
  const std::string fid = std::to_string(f.Id());
  struct Case {
    std::string body, error;
  };
  // Several cases put a valid "Eva" for editnombre ahead of the faulty part. Were values applied
  // as they are checked, that text would remain after the refusal and the final check for an empty
  // edit would fail.
  std::vector<Case> cases = {
      {R"({"values":[{"f":)" + fid + R"(,"c":"editnombre","v":"Eva"}],"events":[{"f":)" + fid +
           R"(,"c":"btnnoexiste","e":"click"}]})",
       "control desconocido: btnnoexiste"},
      {R"({"values":[{"f":)" + fid + R"(,"c":"editnombre","v":"Eva"},{"f":99,"c":"x","v":"a"}]})",
       "formulario desconocido: 99"},
      {R"({"values":[{"f":)" + fid + R"(,"c":"editnombre","v":true}]})", "valor no válido para editnombre"},
      {R"({"values":[{"f":)" + fid + R"(,"c":"sggrid","v":[99,0]}]})", "valor no válido para sggrid"},
      {R"({"events":[{"f":)" + fid + R"(,"c":"editnombre","e":"keydown","a":65}]})", "tecla no válida"},
      {R"({"answer":{"id":)" + std::to_string(asked + 1) + R"(,"r":6}})",
       "respuesta a una pregunta que no se hizo"},
      {R"({"values":[{"f":)" + fid + R"(,"c":"editnombre","v":"Eva"}],"answer":{"id":)" +
           std::to_string(asked) + R"(,"r":1}})",
       "respuesta no válida"},
  };
  for (auto& c : cases) {
    Batch b;
    std::string err;
    // Each body is well formed and must parse. The refusal comes later, from Send, which compares
    // the batch with the forms, controls and question that are live.
    ASSERT_TRUE(ParseBatch(c.body, b, err)) << c.body;
    EXPECT_EQ(d.Send(b), c.error) << c.body;
  }
  EXPECT_EQ(f.editnombre.Text(), "");
  EXPECT_EQ(d.PendingQuestions().size(), 1u);
  // Still one: neither refused answer woke the handler waiting in MessageDlg.
  EXPECT_EQ(d.session().SuspendedHandlers(), 1);
}

TEST(Protocol, EventsOfAFreedFormAreDroppedNotRefused) {
  UiDriver d;
  auto& f = d.Open<Tfsimple>();
  // The number is copied first because the form is freed once Run ends, and f must not be used
  // after that.
  int id = f.Id();
  d.Run([&] { f.Close(); });
  ASSERT_EQ(d.session().FindForm(id), nullptr);
  Batch b;
  b.events.push_back({id, "btnsaludar", EventKind::Click});
  EXPECT_EQ(d.Send(b), "");
}

// Returned by value on purpose: the parsed document is a temporary, and a reference to its "ops"
// would dangle.
json Ops(UiDriver& d) { return json::parse(d.LastUpdate())["ops"]; }

TEST(Protocol, TheAnswerCarriesOnlyWhatChanged) {
  UiDriver d;
  auto& f = d.Open<Tfsimple>();
  // Opening sends the whole form as a single op. It is the baseline, and later answers hold only
  // differences from it.
  json first = Ops(d);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]["op"], "form");
  EXPECT_EQ(first[0]["def"]["p"]["cap"], "Simple");
  EXPECT_EQ(first[0]["def"]["ch"].size(), f.Controls().size());

  d.Type(f.editnombre, "Eva");
  d.Click(f.btnsaludar);
  json ops = Ops(d);
  ASSERT_EQ(ops.size(), 1u) << ops.dump();
  EXPECT_EQ(ops[0]["op"], "set");
  EXPECT_EQ(ops[0]["c"], "lblsaludo");
  EXPECT_EQ(ops[0]["p"], json({{"cap", "Hola Eva"}}));  // the typed name is not echoed back

  d.Run([&] { f.sggrid.SetCell(1, 2, "x"); });
  ops = Ops(d);
  ASSERT_EQ(ops.size(), 1u);
  // SetCell takes the column first, while a changed cell travels as row, column, text. SetCell(1,
  // 2, "x") therefore arrives as 2, 1, "x".
  EXPECT_EQ(ops[0]["p"], json({{"cd", {{2, 1, "x"}}}}));

  d.Run([&] {
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 5; ++c) f.sggrid.SetCell(c, r, "v" + std::to_string(r * 5 + c));
    f.sggrid.SetCell(0, 0, "a");  // more than a handful of cells: the grid is sent whole
    // Writes only the five diagonal cells, again and again. Together with the lines above that
    // makes 96 SetCell calls over 25 different cells.
    for (int i = 0; i < 70; ++i) f.sggrid.SetCell(i % 5, i % 5, std::to_string(i));
  });
  ops = Ops(d);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_TRUE(ops[0]["p"].contains("cells"));
  EXPECT_FALSE(ops[0]["p"].contains("cd"));
}

// A label that counts how often an answer reads it or writes it out.
class Contador : public Label {
 public:
  using Label::Label;
  int polls = 0;
  // Mutable because WriteProps is const and still has to count its calls.
  mutable int writes = 0;
  void Poll() override { ++polls; }
  void WriteProps(json& p, uint32_t mask) const override {
    ++writes;
    Label::WriteProps(p, mask);
  }
};

class Tfmuchos : public Form {
 public:
  // Held by pointer so that each label keeps its address while the vector grows. They are created
  // in the constructor body, after both buttons, and named c0 to c39.
  std::vector<std::unique_ptr<Contador>> contadores;
  Button btncambiar{this, "btncambiar"};
  Button btnnada{this, "btnnada"};
  Tfmuchos() : Form("fmuchos") {
    for (int i = 0; i < 40; ++i)
      contadores.push_back(std::make_unique<Contador>(this, "c" + std::to_string(i)));
    btncambiar.OnClick = [this](Control&) { contadores[7]->SetCaption("siete"); };
    btnnada.OnClick = [](Control&) {};
  }
};

// Controls that did not change are neither read nor written by an answer:
// only the one an event changed.
TEST(Protocol, AnAnswerReadsOnlyTheControlsThatChanged) {
  UiDriver d;
  auto& f = d.Open<Tfmuchos>();
  for (auto& c : f.contadores) ASSERT_EQ(c->polls, 1) << c->Name();  // the first description reads them all
  auto counts = [&] {
    std::vector<std::pair<int, int>> out;
    for (auto& c : f.contadores) out.emplace_back(c->polls, c->writes);
    return out;
  };
  // Taken after the form was opened, so the reads and writes of the first description are already
  // in the baseline.
  auto before = counts();

  d.Click(f.btncambiar);
  json ops = Ops(d);
  ASSERT_EQ(ops.size(), 1u) << ops.dump();
  EXPECT_EQ(ops[0]["c"], "c7");
  EXPECT_EQ(ops[0]["p"], json({{"cap", "siete"}}));
  // Only c7 may move, by one read and one write. Comparing the full list then also proves that the
  // other 39 labels were left alone.
  before[7].first += 1;
  before[7].second += 1;
  EXPECT_EQ(counts(), before);

  // A handler that changes nothing gives an empty answer, and c7 is not read again merely because
  // it changed in the previous one.
  d.Click(f.btnnada);
  EXPECT_TRUE(Ops(d).empty()) << Ops(d).dump();
  EXPECT_EQ(counts(), before);
}

class Tfclave : public Form {
 public:
  // Must stay the first control declared: the password test finds it as child 0 of the form's
  // description.
  Edit editclave{this, "editclave"};
  Button btnentrar{this, "btnentrar"};
  Button btnlimpiar{this, "btnlimpiar"};
  std::string recibida;
  Tfclave() : Form("fclave") {
    editclave.SetPassword(true);
    editclave.SetText("Pr3definida");
    btnentrar.OnClick = [this](Control&) {
      recibida = editclave.Text();
      editclave.SetText("Otra#clave");
    };
    btnlimpiar.OnClick = [this](Control&) { editclave.Clear(); };
  }
};

TEST(Protocol, APasswordIsNeverSentToTheBrowser) {
  UiDriver d;
  auto& f = d.Open<Tfclave>();
  // Searches the raw text of the answer rather than one property, so the password would be caught
  // under whatever name it was sent.
  EXPECT_EQ(d.LastUpdate().find("Pr3definida"), std::string::npos) << d.LastUpdate();
  json def = Ops(d)[0]["def"]["ch"][0];
  EXPECT_EQ(def["p"]["text"], "");
  EXPECT_EQ(def["p"]["pw"], true);

  // The server keeps what it set and what the user typed.
  d.Click(f.btnentrar);
  EXPECT_EQ(f.recibida, "Pr3definida");
  // A new text set by the server only empties the browser's field.
  json ops = Ops(d);
  ASSERT_EQ(ops.size(), 1u) << ops.dump();
  EXPECT_EQ(ops[0]["p"], json({{"text", ""}}));
  EXPECT_EQ(d.LastUpdate().find("Otra#clave"), std::string::npos);

  // The browser's field now holds typed text, so Clear has to reach it as an explicit empty text
  // even though no password is ever sent.
  d.Type(f.editclave, "tecleada");
  d.Click(f.btnlimpiar);
  ops = Ops(d);
  ASSERT_EQ(ops.size(), 1u) << ops.dump();
  EXPECT_EQ(ops[0]["p"], json({{"text", ""}}));
  EXPECT_EQ(f.editclave.Text(), "");
}

TEST(Protocol, QuestionsClosedFormsAndFocusAreSent) {
  UiDriver d;
  auto& f = d.Open<Tfsimple>();
  d.Run([&] { f.editnombre.SetFocus(); });
  json ops = Ops(d);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0], json({{"op", "focus"}, {"f", f.Id()}, {"c", "editnombre"}}));

  d.Click(f.btnpreguntar);
  ops = Ops(d);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0]["op"], "dialog");
  EXPECT_EQ(ops[0]["type"], "confirmation");
  // The buttons travel as the result codes an answer may carry, here yes and no in that order.
  EXPECT_EQ(ops[0]["buttons"], json({mrYes, mrNo}));
  EXPECT_TRUE(ops[0].contains("id"));

  // A reloaded page gets every form and the open question again.
  d.session().ResendAll();
  // WriteUpdates adds its ops to the array it is given. Forms come before the question.
  json all = json::array();
  d.session().WriteUpdates(all);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]["op"], "form");
  EXPECT_EQ(all[1]["op"], "dialog");

  // The question is settled and an empty batch sent before the form closes, so that the last
  // answer holds nothing but the close op.
  d.Answer(mrNo);
  d.Send(Batch{});
  int id = f.Id();
  d.Run([&] { f.Close(); });
  ops = Ops(d);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0], json({{"op", "close"}, {"f", id}}));
}

TEST(Protocol, AScriptRunsAfterTheChangesOfItsAnswerAndOnlyOnce) {
  UiDriver d;
  auto& f = d.Open<Tfsimple>();
  Ops(d);
  d.Run([&] {
    // Called before the caption changes, yet expected second: scripts go after the property
    // changes, so a script finds the page already updated.
    AddJS("window.banner = 1;");
    f.lblsaludo.SetCaption("Hola");
  });
  json ops = Ops(d);
  ASSERT_EQ(ops.size(), 2u) << ops.dump();
  EXPECT_EQ(ops[0]["op"], "set");
  EXPECT_EQ(ops[1], json({{"op", "script"}, {"js", "window.banner = 1;"}}));
  d.session().ResendAll();
  json all = json::array();
  d.session().WriteUpdates(all);
  // A script is an action, not state. Sending it again to a reloaded page would repeat its effect.
  for (auto& op : all) EXPECT_NE(op["op"], "script");
}

class Tftree : public Form {
 public:
  TreeView tree{this, "tree"};
  // The only node, and it gets number 1. Zero stands for no selection, as the checks on Selected
  // show.
  Tftree() : Form("ftree") { tree.AddNode(0, "<b>Compras</b>"); }
};

// A node number past the 32-bit range is no node, not the one it wraps to.
TEST(Protocol, ANodeNumberBeyondTheIntRangeIsRefused) {
  UiDriver d;
  auto& f = d.Open<Tftree>();
  // Cut to 32 bits, 2^32 + 1 and -2^32 + 1 both become 1, the node that exists, and 2^32 becomes
  // 0. The values 2 and -1 fit an int but name no node.
  const int64_t wraps = int64_t{1} << 32;
  for (int64_t node : {wraps + 1, wraps, -wraps + 1, int64_t{2}, int64_t{-1}}) {
    Batch b;
    // Built by hand because ParseBatch already refuses numbers past the int range. This way the
    // check made when the value is applied is tested on its own.
    b.values.push_back(ValueChange{f.Id(), f.tree.Path(), ClientValue::Of(node)});
    EXPECT_EQ(d.Send(b), "valor no válido para tree") << node;
    EXPECT_EQ(f.tree.Selected(), 0) << node;
  }
  // The same request with node 1 is accepted, so the refusals above were due to the number and not
  // to the form or the path.
  Batch b;
  b.values.push_back(ValueChange{f.Id(), f.tree.Path(), ClientValue::Of(int64_t{1})});
  EXPECT_EQ(d.Send(b), "");
  EXPECT_EQ(f.tree.Selected(), 1);
}

// Every number a value carries is an index the server keeps as an int: one
// beyond that range makes the request malformed, whatever control it names.
TEST(Protocol, IndexesBeyondTheIntRangeAreMalformed) {
  const struct {
    // Raw JSON placed into the body as it stands, so lone numbers, pairs and triples with a text
    // share one table. The limits are tried on both sides: 2147483647 fits and 2147483648 does
    // not.
    const char* value;
    bool fits;
  } cases[] = {{"2147483647", true},           {"-1", true},
               {"2147483648", false},          {"4294967296", false},
               {"-2147483649", false},         {"[4294967296,0]", false},
               {"[0,4294967297]", false},      {"[4294967296,1,\"x\"]", false},
               {"[2147483647,1,\"x\"]", true}, {"9223372036854775807", false}};
  for (const auto& c : cases) {
    const std::string body = std::string(R"({"values":[{"f":1,"c":"g","v":)") + c.value + "}]}";
    Batch b;
    std::string err;
    EXPECT_EQ(ParseBatch(body, b, err), c.fits) << body;
  }
}

TEST(Protocol, ATreeSaysWhenItsTextsAreMarkup) {
  UiDriver d;
  auto& f = d.Open<Tftree>();
  json first = Ops(d);
  // While texts are plain the property is left out altogether, not sent as false.
  EXPECT_FALSE(first[0]["def"]["ch"][0]["p"].contains("html")) << first.dump();
  d.Run([&] { f.tree.SetHtmlText(true); });
  json ops = Ops(d);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0]["p"]["html"], true);
  // Switching the mode sends the nodes again along with the flag. The text is the third item of a
  // node and travels with its tags unescaped.
  EXPECT_EQ(ops[0]["p"]["nodes"][0][2], "<b>Compras</b>");
}

}  // namespace
