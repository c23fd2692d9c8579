// The stand-alone customer notes form: the customer looked up on leaving its
// code, notes oldest first, a new note written with the notes frame's values,
// the receivables and the way back to the notes, and two sessions writing
// notes for one customer at once.
#include <gtest/gtest.h>

#include "inquiry_fixture.h"
#include "receivables/credit/unotasdeclientes.h"
#include "testkit/race.h"
#include "testkit/uidriver.h"

namespace balemo::receivablestest {
namespace {

using receivables::Tfnotasdeclientes;
using testkit::UiDriver;
using V = std::vector<std::string>;

class StandAloneNotesTest : public InquiryTest {
 protected:
  // Leaving the code field is what triggers the customer lookup, so the form comes back with its
  // notes already loaded for clt.
  Tfnotasdeclientes& Open(UiDriver& d, const std::string& clt = "CL1") {
    auto& f = d.Open<Tfnotasdeclientes>();
    d.Type(f.editcodigo, clt);
    d.Leave();
    return f;
  }
  // Expects a form whose customer is already looked up. No status is chosen, and each successful
  // post leaves one "Nota grabada." in the driver's messages.
  void Write(UiDriver& d, Tfnotasdeclientes& f, const std::string& text) {
    auto& nav = f.fframemantenimiento1.UniDBNavigator1;
    d.Click(nav.btnInsert);
    d.Type(f.nota["dbeditncl_comentario"], text);
    d.Click(nav.btnPost);
  }
};

TEST_F(StandAloneNotesTest, ANewNoteGetsTheNotesFramesValues) {
  Estados();
  UiDriver d;
  auto& f = Open(d);
  EXPECT_EQ(f.editnombre.Text(), "Ana Peralta");
  auto& nav = f.fframemantenimiento1.UniDBNavigator1;
  d.Click(nav.btnInsert);
  d.Type(f.nota["dbeditncl_comentario"], "promete pagar");
  d.ChooseKey(f.dblstatus, "1");
  d.Click(nav.btnPost);
  // The whole list is compared, so any extra message fails the test too.
  EXPECT_EQ(d.MessageTexts(), V{"Nota grabada."});
  db::Query q(&conn());
  q.SQL.SetText("select * from nota_cliente");
  q.Open();
  // An assertion that stops the test, because the field reads below need a row.
  ASSERT_EQ(q.RecordCount(), 1);
  // Only the status and the comment were entered on the form; the company, branch, customer,
  // number and state must be filled in by the form itself.
  for (auto [column, value] : {std::pair{"cia_codigo", "01"},
                               {"loc_codigo", "01"},
                               {"clt_codigo", "CL1"},
                               {"ncl_codigo", "1"},
                               {"ncl_estado", "A"},
                               {"status_notaid", "1"},
                               {"ncl_comentario", "promete pagar"}})
    EXPECT_EQ(q.FieldByName(column).AsString(), value) << column;
  EXPECT_EQ(q.FieldByName("usr_codigo").AsString(), m().gs_usuario);
  // Day numbers are compared so that a time of day in ncl_fecha does not matter.
  EXPECT_EQ(q.FieldByName("ncl_fecha").AsDateTime().DayNumber(), hoy_.DayNumber());
  // The CRM counter must stand at the number the note received, 1.
  EXPECT_EQ(Q("select sec_ultimo from secuencias where sec_codigo = 'CRM'"), "1");
}

TEST_F(StandAloneNotesTest, NotesAreListedOldestFirst) {
  // The codes are inserted out of date order: offsets -9, -5 and -1 belong to notes 2, 3 and 1,
  // hence "231". Sorting by code or by insertion would give "123", and the other company's note
  // would add a 4.
  for (auto [n, dias] : {std::pair{1, -1}, {2, -9}, {3, -5}})
    sales::Insert(conn(), "nota_cliente",
                  {{"cia_codigo", "01"}, {"clt_codigo", "CL1"}, {"ncl_codigo", n}, {"ncl_fecha", Dia(dias)}});
  // Another company's note of the same code stays out.
  sales::Insert(conn(), "nota_cliente", {{"cia_codigo", "02"}, {"clt_codigo", "CL1"}, {"ncl_codigo", 4}});
  UiDriver d;
  auto& f = Open(d);
  std::string orden;
  for (f.qrynotas.First(); !f.qrynotas.Eof(); f.qrynotas.Next())
    orden += f.qrynotas.FieldByName("ncl_codigo").AsString();
  EXPECT_EQ(orden, "231");
}

TEST_F(StandAloneNotesTest, TheCustomerCodeIsLookedUp) {
  UiDriver d;
  auto& f = d.Open<Tfnotasdeclientes>();
  // Leaving a blank code is silent; the complaint about a missing customer comes only when the
  // receivables button is clicked, at the end of this test.
  d.Type(f.editcodigo, "");
  d.Leave();
  EXPECT_EQ(d.MessageTexts(), V{});
  // The quote and the OR would match a customer if the text became part of the SQL; as a plain
  // value it matches none.
  d.Type(f.editcodigo, "NADIE' or '1'='1");
  d.Leave();
  EXPECT_EQ(d.MessageTexts(), V{"cliente no encontrado"});
  // After a failed lookup the focus returns to the code and the notes query stays closed.
  EXPECT_EQ(d.Focused(), &f.editcodigo);
  EXPECT_FALSE(f.qrynotas.Active());
  // Messages accumulate in the driver, so they are cleared to let the last check see only the
  // button's.
  d.ClearMessages();
  d.Type(f.editcodigo, "");
  d.Leave();
  d.Click(f.btncuentasporcobrar);
  EXPECT_EQ(d.MessageTexts(), V{"digite un cliente"});
  EXPECT_FALSE(f.framecuentasporcobrar.Visible());
}

TEST_F(StandAloneNotesTest, TheReceivablesAndTheWayBackToTheNotes) {
  Cuota({.fac = 1, .balance = 80});
  UiDriver d;
  auto& f = Open(d);
  d.Click(f.btncuentasporcobrar);
  EXPECT_TRUE(f.framecuentasporcobrar.Visible());
  EXPECT_FALSE(f.pnlnota.Visible());
  EXPECT_FALSE(f.pnlpie.Visible());
  EXPECT_EQ(f.framecuentasporcobrar.aCompania, "01");
  EXPECT_DOUBLE_EQ(f.framecuentasporcobrar.qrybalanceporlocalidades.FieldByName("cxc_balance").AsFloat(), 80);
  // The next step clicks this button, so the test stops here if it is hidden.
  ASSERT_TRUE(f.btnnotas.Visible());
  d.Click(f.btnnotas);
  EXPECT_FALSE(f.framecuentasporcobrar.Visible());
  EXPECT_TRUE(f.pnlnota.Visible());
  EXPECT_TRUE(f.pnlpie.Visible());
  EXPECT_FALSE(f.btnnotas.Visible());
}

TEST_F(StandAloneNotesTest, TheCustomerSearchFillsTheCode) {
  UiDriver d;
  auto& f = d.Open<Tfnotasdeclientes>();
  d.Click(f.btncliente);
  EXPECT_TRUE(f.frameclientes.Visible());
  EXPECT_FALSE(f.pnlnota.Visible());
  d.Type(f.frameclientes.editbuscar, "Ana");
  d.PressKey(f.frameclientes.editbuscar, ui::VK_RETURN);
  // The double click takes the current row, so the row found by the search is chosen first.
  d.ChooseRow(f.frameclientes.UniDBGrid1, 0);
  d.DblClick(f.frameclientes.UniDBGrid1);
  EXPECT_EQ(f.editcodigo.Text(), "CL1");
  EXPECT_EQ(f.editnombre.Text(), "Ana Peralta");
  EXPECT_FALSE(f.frameclientes.Visible());
  EXPECT_TRUE(f.pnlnota.Visible());
  // The test never leaves the code field here, so picking the customer must load the notes by
  // itself.
  EXPECT_TRUE(f.qrynotas.Active());
}

TEST_F(StandAloneNotesTest, TwoSessionsWritingNotesForOneCustomerGetDistinctNumbers) {
  constexpr int kSessions = 2, kNotes = 5;
  // Each session has its own signed-in module, made current by the scope, and its own driver.
  // start() is called once the form is open, so that the writing overlaps rather than the sign-in
  // and lookup.
  const auto shown = testkit::AtOnce<V>(kSessions, [&](int i, const std::function<void()>& start) {
    auto session = coretest::SignedInModule(db_);
    core::MainModuleScope scope(*session);
    UiDriver d;
    auto& f = Open(d);
    start();
    for (int n = 0; n < kNotes; ++n) Write(d, f, "nota " + std::to_string(i));
    return d.MessageTexts();
  });
  for (const auto& s : shown) EXPECT_EQ(s, V(kNotes, "Nota grabada."));
  // Two sessions of five notes make 10 rows. The plain count catches a lost note, the distinct
  // count a number given twice.
  EXPECT_EQ(Q("select count(*) from nota_cliente"), std::to_string(kSessions * kNotes));
  EXPECT_EQ(Q("select count(distinct ncl_codigo) from nota_cliente"), std::to_string(kSessions * kNotes));
}

}  // namespace
}  // namespace balemo::receivablestest
