// Placing labelled rows and columns, and choices whose stored code stands
// beside their caption.
#include "platform/ui/layout.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/choices.h"
#include "platform/ui/ui.h"
#include "testkit/uidriver.h"

namespace {

using namespace balemo::ui;
using balemo::testkit::UiDriver;

class Tflayout : public Form {
 public:
  Label lbluno{this, "lbluno"}, lbldos{this, "lbldos"}, lbltres{this, "lbltres"};
  Edit edituno{this, "edituno"}, editdos{this, "editdos"}, edittres{this, "edittres"};
  CheckBox chkuno{this, "chkuno"};
  Panel pnluno{this, "pnluno"}, pnldos{this, "pnldos"};
  Button btnuno{this, "btnuno"}, btndos{this, "btndos"};
  DateEdit dtpuno{this, "dtpuno"}, dtpdos{this, "dtpdos"};
  Tflayout() : Form("flayout") {}
};

struct Box {
  int left, top, width, height;
  bool operator==(const Box&) const = default;
};
Box BoxOf(const Control& c) { return {c.Left(), c.Top(), c.Width(), c.Height()}; }

void ExpectBoxes(const std::vector<std::pair<const Control*, Box>>& expected) {
  for (const auto& [c, box] : expected) {
    const Box got = BoxOf(*c);
    EXPECT_EQ(got, box) << c->Name() << " at " << got.left << "," << got.top << "," << got.width << ","
                        << got.height;
  }
}

class LayoutTest : public ::testing::Test {
 protected:
  LayoutTest() : f_(d_.Open<Tflayout>()) {}
  UiDriver d_;
  Tflayout& f_;
};

// Labels beside their controls: rows go down by the row height and gap, a
// narrower control keeps the control column, what stands beside a control is
// centred on it, a gap and a taller piece push the next rows down, and a new
// column starts right of everything placed, back at the top.
TEST_F(LayoutTest, RowsBesideLabelsGapsAndColumns) {
  Layout rows({.left = 10,
               .top = 10,
               .labelWidth = 100,
               .labelHeight = 20,
               .labelGap = 8,
               .controlWidth = 200,
               .rowHeight = 30,
               .rowGap = 4,
               .columnGap = 12,
               .sectionGap = 16});
  rows.Row(f_.lbluno, f_.edituno).Row(f_.lbldos, f_.editdos, 120).Beside(f_.chkuno, 90, 24);
  EXPECT_EQ(rows.Top(), 78);
  rows.Gap().Line(f_.pnluno, 150, 60).Beside(f_.pnldos, 150, 80);
  rows.Row(f_.lbltres, f_.edittres);
  rows.NextColumn().Line(f_.btnuno, 100, 30);
  ExpectBoxes({{&f_.lbluno, {10, 15, 100, 20}},
               {&f_.edituno, {118, 10, 200, 30}},
               {&f_.lbldos, {10, 49, 100, 20}},
               {&f_.editdos, {118, 44, 120, 30}},
               {&f_.chkuno, {250, 47, 90, 24}},
               {&f_.pnluno, {10, 94, 150, 60}},
               {&f_.pnldos, {172, 84, 150, 80}},
               {&f_.lbltres, {10, 173, 100, 20}},
               {&f_.edittres, {118, 168, 200, 30}},
               {&f_.btnuno, {352, 10, 100, 30}}});
  EXPECT_EQ(rows.Left(), 352);
  EXPECT_EQ(rows.Right(), 452);
  EXPECT_EQ(rows.Top(), 44);
}

// Labels above their controls, fields side by side; a button against the
// right edge of that row; a grid spanning the width below; a row of buttons
// standing against the right edge, the first named rightmost.
TEST_F(LayoutTest, FieldsWithLabelsAboveAndSpansToTheRightEdge) {
  Layout rows({.left = 8,
               .top = 6,
               .right = 900,
               .labelHeight = 20,
               .labelGap = 2,
               .rowHeight = 30,
               .rowGap = 8,
               .columnGap = 8});
  rows.Fields({{f_.lbluno, f_.edituno, 120}, {f_.lbldos, f_.editdos, 300}, {f_.lbltres, f_.edittres}});
  rows.AtEnd(f_.btnuno, 100, 34);
  rows.Line(f_.pnluno, 0, 200);
  rows.NewRow(32).AtEnd(f_.btndos, 96).AtEnd(f_.chkuno, 96, 24);
  EXPECT_EQ(rows.Top(), 316);
  ExpectBoxes({{&f_.lbluno, {8, 6, 120, 20}},
               {&f_.edituno, {8, 28, 120, 30}},
               {&f_.lbldos, {136, 6, 300, 20}},
               {&f_.editdos, {136, 28, 300, 30}},
               {&f_.lbltres, {444, 6, 320, 20}},
               {&f_.edittres, {444, 28, 320, 30}},
               {&f_.btnuno, {800, 26, 100, 34}},
               {&f_.pnluno, {8, 68, 892, 200}},
               {&f_.btndos, {804, 277, 96, 30}},
               {&f_.chkuno, {700, 280, 96, 24}}});
}

// Without a right edge there is nothing to span to or stand against: the
// mistake shows when the form is built, not as a control of no width.
TEST_F(LayoutTest, SpansNeedARightEdge) {
  Layout rows;
  EXPECT_THROW(rows.Line(f_.pnluno, 0, 100), std::logic_error);
  EXPECT_THROW(rows.AtEnd(f_.btnuno, 80), std::logic_error);
  EXPECT_NO_THROW(rows.Line(f_.pnluno, 300, 100));
}

// Beside with no row open starts one at the column's left edge; without a
// width it takes the rest of the row.
TEST_F(LayoutTest, BesideOnAFreshColumnStartsARowAndCanFillIt) {
  Layout rows({.left = 20, .top = 30, .right = 400});
  rows.Beside(f_.btnuno, 80, 26).Beside(f_.chkuno, 60, 20).Beside(f_.pnluno, 0, 26);
  ExpectBoxes(
      {{&f_.btnuno, {20, 30, 80, 26}}, {&f_.chkuno, {110, 33, 60, 20}}, {&f_.pnluno, {180, 30, 220, 26}}});
}

// A caption longer than the label column widens it: the earlier labels of
// the column widen too, every control of its rows (and what stands beside
// them) moves right by as much, so no label runs into its field; a new column
// starts right of the widened one, with the usual label width again.
TEST_F(LayoutTest, ALongCaptionWidensItsLabelColumn) {
  f_.lbluno.SetCaption("Código");
  f_.lbldos.SetCaption("Tipo comprobante fiscal");
  f_.lbltres.SetCaption("Nombre");
  Layout rows({.left = 10, .top = 10, .labelWidth = 60, .labelGap = 10, .controlWidth = 100, .rowGap = 4});
  rows.Row(f_.lbluno, f_.edituno).Beside(f_.btnuno, 30).Row(f_.chkuno, 80);
  rows.Row(f_.lbldos, f_.editdos);
  const int label = CaptionWidth("Tipo comprobante fiscal");
  ASSERT_GT(label, 60);
  EXPECT_GE(f_.lbldos.Width(), label);
  for (const Control* l : std::initializer_list<const Control*>{&f_.lbluno, &f_.lbldos})
    EXPECT_EQ(l->Width(), label) << l->Name();
  const int x = 10 + label + 10;
  for (const Control* c : std::initializer_list<const Control*>{&f_.edituno, &f_.chkuno, &f_.editdos})
    EXPECT_EQ(c->Left(), x) << c->Name();
  EXPECT_EQ(f_.btnuno.Left(), x + 100 + 10);
  EXPECT_EQ(rows.Right(), x + 100 + 10 + 30);
  rows.NextColumn().Row(f_.lbltres, f_.edittres);
  EXPECT_EQ(f_.lbltres.Left(), x + 100 + 10 + 30 + 10);
  EXPECT_EQ(f_.lbltres.Width(), 60);
}

// A date box asked narrower than a whole date with its calendar button gets
// the date's width, whichever way it is placed, and what follows it on the
// row moves along; a wider one keeps its width.
TEST_F(LayoutTest, ADateBoxIsNeverNarrowerThanItsDate) {
  const int date = DateEditWidth();
  ASSERT_GT(date, CaptionWidth("15/12/2026") + 32);
  Layout rows(
      {.left = 10, .top = 10, .labelWidth = 60, .labelGap = 10, .controlWidth = 100, .columnGap = 10});
  rows.Row(f_.lbluno, f_.dtpuno, 110).Beside(f_.btnuno, 30);
  EXPECT_EQ(f_.dtpuno.Width(), date);
  EXPECT_EQ(f_.btnuno.Left(), f_.dtpuno.Left() + date + 10);
  rows.Fields({{f_.lbldos, f_.dtpdos, 90}, {f_.lbltres, f_.edituno, 90}});
  EXPECT_EQ(f_.dtpdos.Width(), date);
  EXPECT_EQ(f_.edituno.Left(), f_.dtpdos.Left() + date + 10);
  EXPECT_EQ(f_.edituno.Width(), 90) << "other controls keep their width";
  rows.Row(f_.lbluno, f_.dtpuno, date + 40);
  EXPECT_EQ(f_.dtpuno.Width(), date + 40);
}

// Captions measure longer with more and wider letters; an empty one takes nothing.
TEST(CaptionWidths, GrowWithTheirLetters) {
  EXPECT_EQ(CaptionWidth(""), 0);
  EXPECT_LT(CaptionWidth("ili"), CaptionWidth("ooo"));
  EXPECT_LT(CaptionWidth("ooo"), CaptionWidth("MWM"));
  EXPECT_EQ(CaptionWidth("Días"), CaptionWidth("Dias"));  // an accented letter is one letter
  EXPECT_LT(CaptionWidth("Fecha"), CaptionWidth("Fecha cancelación"));
}

constexpr CodedItem kEstados[] = {{"A", "Activo"}, {"I", "Inactivo"}, {"P", "Pendiente"}};

TEST(CodedItems, CaptionsInOrderAndCodesBothWays) {
  EXPECT_EQ(Captions(kEstados), (std::vector<std::string>{"Activo", "Inactivo", "Pendiente"}));
  struct Case {
    std::string stored;
    int index;
  } cases[] = {{"A", 0}, {"I", 1}, {"P", 2}, {"i", 1}, {" P ", 2}, {"X", -1}, {"", -1}, {"Activo", -1}};
  for (const Case& c : cases) EXPECT_EQ(IndexOfCode(kEstados, c.stored), c.index) << "\"" << c.stored << "\"";
  for (int i : {0, 1, 2}) EXPECT_EQ(IndexOfCode(kEstados, CodeAt(kEstados, i)), i);
  EXPECT_EQ(CodeAt(kEstados, -1), "");
  EXPECT_EQ(CodeAt(kEstados, 3), "");
}

}  // namespace
