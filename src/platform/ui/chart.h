#pragma once
// A bar chart of one series: a bar per label, its length in proportion to its
// value, the value written inside the bar's end. The browser gets the bars as
// data (label, value, colour and the value already formatted) and draws them
// itself; no legend and no tooltips.
#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace balemo::db {
class Query;
}

namespace balemo::ui {

struct ChartBar {
  std::string label;
  double value = 0;
  std::string color;  // CSS colour text
  std::string text;   // the value under the chart's format
};

class Chart : public Control {
 public:
  Chart(Control* parent, std::string name);

  void SetTitle(const std::string& v);
  const std::string& Title() const { return title_; }

  // Colours the bars take in turn, the first bar the first colour; a bar
  // given its own colour keeps it.
  void SetSeriesColors(std::vector<std::string> colors);
  const std::vector<std::string>& SeriesColors() const { return colors_; }

  // Display mask of the values written on the bars.
  void SetValueFormat(const std::string& mask);
  const std::string& ValueFormat() const { return format_; }

  void ClearBars();
  // An empty colour takes the series colour of the bar's place.
  void AddBar(const std::string& label, double value, const std::string& color = "");
  // One bar per row of an open query, in the rows' order, in place of the
  // bars shown; a null value is a zero bar.
  void LoadBars(db::Query& q, const std::string& labelField, const std::string& valueField);

  // The bars as drawn: colours given and value texts formatted.
  std::vector<ChartBar> Bars() const;

  void WriteProps(nlohmann::json& p, uint32_t mask) const override;

 private:
  std::string title_;
  std::vector<std::string> colors_;
  std::string format_ = "#,0.00";
  std::vector<ChartBar> bars_;  // as added: colour empty unless given
};

}  // namespace balemo::ui
