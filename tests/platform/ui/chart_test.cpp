// The bar chart: what it sends the browser and how its bars take their
// colours, texts and values.
#include "platform/ui/chart.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "testkit/dbkit.h"
#include "testkit/uidriver.h"

namespace {

using namespace balemo::ui;
using balemo::testkit::UiDriver;
using nlohmann::json;

// A form with one chart and three series colours, few enough for a handful of bars to run past the
// end of the list and start it again.
class Tfgrafico : public Form {
 public:
  Chart chventas{this, "chventas"};
  Tfgrafico() : Form("fgrafico") {
    chventas.SetBounds(10, 10, 600, 300);
    chventas.SetSeriesColors({"#0000FF", "#00FF00", "#FF0000"});
  }
};

// The list of changes in the last answer sent to the browser.
json Ops(UiDriver& d) { return json::parse(d.LastUpdate())["ops"]; }

// The properties of the chart in the last answer: its description when the
// form was just opened, its changes otherwise.
json ChartProps(UiDriver& d) {
  // Looks for the chart in both shapes an answer can take: among the children of a whole form
  // description, or as a change to the control itself.
  for (const json& op : Ops(d)) {
    if (op["op"] == "form")
      for (const json& c : op["def"]["ch"])
        if (c["n"] == "chventas") return c["p"];
    if (op["op"] == "set" && op["c"] == "chventas") return op["p"];
  }
  // A null value means that the last answer did not touch the chart, which tests use to show that
  // nothing was sent.
  return json();
}

TEST(Chart, BarsTakeTheSeriesColoursInTurnUnlessGivenTheirOwn) {
  UiDriver d;
  auto& f = d.Open<Tfgrafico>();
  d.Run([&] {
    // A bar's colour goes by its position modulo the number of colours. The bar with its own
    // colour still uses up a position: "g" is at index 6, and 6 % 3 = 0 gives the first colour
    // again.
    for (const char* l : {"a", "b", "c", "d", "e"}) f.chventas.AddBar(l, 1);
    f.chventas.AddBar("propio", 1, "#123456");
    f.chventas.AddBar("g", 1);
  });
  std::vector<std::string> colours;
  for (const ChartBar& b : f.chventas.Bars()) colours.push_back(b.color);
  EXPECT_EQ(colours, (std::vector<std::string>{"#0000FF", "#00FF00", "#FF0000", "#0000FF", "#00FF00",
                                               "#123456", "#0000FF"}));
  // New series colours recolour the bars that follow the series.
  d.Run([&] { f.chventas.SetSeriesColors({"#111111", "#222222"}); });
  colours.clear();
  // With two colours index 5 keeps its own #123456, and index 6 takes 6 % 2 = 0, the first of the
  // new ones.
  const json sent = ChartProps(d);
  for (const json& b : sent["bars"]) colours.push_back(b["color"]);
  EXPECT_EQ(colours, (std::vector<std::string>{"#111111", "#222222", "#111111", "#222222", "#111111",
                                               "#123456", "#111111"}));
}

TEST(Chart, ValuesTravelAsNumbersWithTheirTextUnderTheMask) {
  UiDriver d;
  auto& f = d.Open<Tfgrafico>();
  struct Case {
    double value;
    const char* text;
  };
  // These cover digit grouping, zero, a negative amount and a half cent that rounds up.
  const Case cases[] = {{1234567.891, "1,234,567.89"}, {0, "0.00"}, {-20.5, "-20.50"}, {0.005, "0.01"}};
  d.Run([&] {
    for (const Case& c : cases) f.chventas.AddBar("x", c.value);
  });
  const json bars = ChartProps(d)["bars"];
  ASSERT_EQ(bars.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_TRUE(bars[i]["value"].is_number()) << bars[i];
    // The number keeps its full precision, 1234567.891; only the text beside it is rounded to two
    // decimals.
    EXPECT_DOUBLE_EQ(bars[i]["value"].get<double>(), cases[i].value);
    EXPECT_EQ(bars[i]["text"], cases[i].text);
  }
  // A new format also rewrites the text of bars already added: 1234567.891 under "0" has no
  // separators and rounds to 1234568.
  d.Run([&] { f.chventas.SetValueFormat("0"); });
  EXPECT_EQ(ChartProps(d)["bars"][0]["text"], "1234568");
}

TEST(Chart, StoredTextGoesAsDataVerbatimNeverAsMarkup) {
  UiDriver d;
  auto& f = d.Open<Tfgrafico>();
  const std::string division = "<b>x</b>", otra = "Ventas & \"cobros\" <script>alert(1)</script>";
  d.Run([&] {
    f.chventas.SetTitle(otra);
    f.chventas.AddBar(division, 10);
  });
  const json p = ChartProps(d);
  EXPECT_EQ(p["title"], otra);
  ASSERT_EQ(p["bars"].size(), 1u);
  EXPECT_EQ(p["bars"][0]["label"], division);
  EXPECT_FALSE(p.contains("html"));
  // Searches the raw answer, since an escaped text could sit in a property that the checks above
  // do not read.
  EXPECT_EQ(d.LastUpdate().find("&lt;"), std::string::npos) << "escaped as markup: " << d.LastUpdate();
}

TEST(Chart, OnlyWhatChangedIsSentAgain) {
  UiDriver d;
  auto& f = d.Open<Tfgrafico>();
  d.Run([&] { f.chventas.SetTitle("Ventas"); });
  // Comparing the whole object makes the test fail if any other property travels along with the
  // title.
  EXPECT_EQ(ChartProps(d), json({{"title", "Ventas"}}));
  d.Run([&] { f.chventas.SetTitle("Ventas"); });
  EXPECT_TRUE(ChartProps(d).is_null()) << d.LastUpdate();
  d.Run([&] { f.chventas.AddBar("a", 5); });
  // A change to the bars sends the complete list, each bar with its resolved colour and text.
  EXPECT_EQ(ChartProps(d),
            json({{"bars", {{{"label", "a"}, {"value", 5.0}, {"color", "#0000FF"}, {"text", "5.00"}}}}}));
  d.Run([&] { f.chventas.ClearBars(); });
  EXPECT_EQ(ChartProps(d), json({{"bars", json::array()}}));
}

TEST(Chart, LoadsABarPerRowOfAQueryInPlaceOfThoseShown) {
  balemo::testkit::TestDatabase db("empty");
  balemo::db::Query q(&db.conn());
  // The null amount of "Sur" checks that a missing value loads as a bar of 0 instead of dropping
  // the row.
  q.SQL.SetText(
      "select 'Norte' division, 150.5 monto union all select 'Sur', null union all select '<b>x</b>', -3 "
      "order by 1");
  q.Open();
  UiDriver d;
  auto& f = d.Open<Tfgrafico>();
  d.Run([&] {
    // This bar must be gone after the load. Positions then start again at 0, so "Sur", the third
    // row, gets the third colour.
    f.chventas.AddBar("vieja", 1);
    f.chventas.LoadBars(q, "division", "monto");
  });
  const std::vector<ChartBar> bars = f.chventas.Bars();
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_EQ(bars[0].label, "<b>x</b>");
  EXPECT_DOUBLE_EQ(bars[0].value, -3);
  EXPECT_EQ(bars[1].label, "Norte");
  EXPECT_DOUBLE_EQ(bars[1].value, 150.5);
  EXPECT_EQ(bars[1].text, "150.50");
  EXPECT_EQ(bars[2].label, "Sur");
  EXPECT_DOUBLE_EQ(bars[2].value, 0);
  EXPECT_EQ(bars[2].color, "#FF0000");

  q.Close();
  // The query has its columns but no rows, so loading it must empty the chart and send an empty
  // list rather than leave the old bars.
  q.SQL.SetText("select 'a' division, 1 monto where 1 = 0");
  q.Open();
  d.Run([&] { f.chventas.LoadBars(q, "division", "monto"); });
  EXPECT_TRUE(f.chventas.Bars().empty());
  EXPECT_EQ(ChartProps(d)["bars"], json::array());
}

}  // namespace
