/*
 * Keeps a chart's title and bars and writes them out as JSON properties. Bars are stored as given;
 * WriteProps takes them from Bars(), which fills in colours and value texts, and writes just the
 * parts its mask asks for.
 */
#include "platform/ui/chart.h"

#include <nlohmann/json.hpp>

#include "platform/db/query.h"
#include "platform/util/format.h"

namespace balemo::ui {

namespace {
// Series colours and value format share the bars' bit, since both end up inside each bar's JSON
// entry.
constexpr uint32_t kPropTitle = kOwnProp, kPropBars = kOwnProp << 1;
}  // namespace

Chart::Chart(Control* parent, std::string name) : Control(parent, std::move(name), "chart") {}

void Chart::SetTitle(const std::string& v) { SetProp(title_, v, kPropTitle); }
void Chart::SetSeriesColors(std::vector<std::string> colors) { SetProp(colors_, colors, kPropBars); }
void Chart::SetValueFormat(const std::string& mask) { SetProp(format_, mask, kPropBars); }

void Chart::ClearBars() {
  if (bars_.empty()) return;
  bars_.clear();
  Changed(kPropBars);
}

void Chart::AddBar(const std::string& label, double value, const std::string& color) {
  bars_.push_back({label, value, color, {}});
  Changed(kPropBars);
}

// Replaces earlier bars and leaves the query at its end.
void Chart::LoadBars(db::Query& q, const std::string& labelField, const std::string& valueField) {
  bars_.clear();
  for (q.First(); !q.Eof(); q.Next())
    bars_.push_back({q.FieldByName(labelField).AsString(), q.FieldByName(valueField).AsFloat(), {}, {}});
  Changed(kPropBars);
}

std::vector<ChartBar> Chart::Bars() const {
  // Filling in a copy keeps bars_ without defaults, so later colours or formats still reach
  // existing bars.
  std::vector<ChartBar> out = bars_;
  const util::DisplayMask mask = util::DisplayMask::AsNumber(format_);
  for (size_t i = 0; i < out.size(); ++i) {
    // A bar's own colour wins; with three series colours, the fourth bar (i = 3) reuses the first.
    if (out[i].color.empty() && !colors_.empty()) out[i].color = colors_[i % colors_.size()];
    out[i].text = mask.Format(out[i].value);
  }
  return out;
}

void Chart::WriteProps(nlohmann::json& p, uint32_t mask) const {
  Control::WriteProps(p, mask);
  if (mask & kPropTitle) p["title"] = title_;
  if (mask & kPropBars) {
    nlohmann::json bars = nlohmann::json::array();
    for (const ChartBar& b : Bars())
      bars.push_back({{"label", b.label}, {"value", b.value}, {"color", b.color}, {"text", b.text}});
    p["bars"] = std::move(bars);
  }
}

}  // namespace balemo::ui
