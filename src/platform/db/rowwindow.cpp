#include "platform/db/rowwindow.h"

#include <algorithm>

#include "platform/db/errors.h"
#include "platform/util/parse.h"

namespace balemo::db {

namespace {

// The parameters the window adds to the statement; a form's never start so.
constexpr const char* kRowsParam = "bw_rows";
constexpr const char* kFromParam = "bw_from";

std::vector<std::string> Names(const std::string& list) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = std::min(list.find_first_of(";,", start), list.size());
    if (std::string name = util::Trim(std::string_view(list).substr(start, end - start)); !name.empty())
      out.push_back(std::move(name));
    start = end + 1;
  }
  return out;
}

void Bind(Query& q, const std::map<std::string, Param>& params) {
  for (const auto& [name, p] : params) q.ParamByName(name) = p.value;
}

const Value kNoValue;

}  // namespace

RowWindow::RowWindow(Query& q) : query_(q) {}

std::string RowWindow::Ordered() const {
  std::vector<std::string> order = Names(OrderFields);
  for (std::string& key : Names(KeyFields))
    if (std::none_of(order.begin(), order.end(),
                     [&](const std::string& o) { return util::Lower(o) == util::Lower(key); }))
      order.push_back(std::move(key));
  if (order.empty() || Names(KeyFields).empty())
    throw LayerError("A list read a window at a time needs its key columns to keep its order");
  std::string text;
  for (const std::string& o : order) text += (text.empty() ? "" : ", ") + std::string("bw.") + o;
  return text;
}

void RowWindow::Open() {
  // The form prepares the statement anew before each search; the query runs
  // it over a window until then.
  const std::string text = query_.SQL.Text();
  if (windowed_.empty() || text != runs_) {
    base_ = text;
    windowed_ = "select * from (\n" + base_ + ") bw\norder by " + Ordered() + "\nlimit :" + kRowsParam +
                " offset :" + kFromParam;
    SqlLines lines;
    lines.SetText(windowed_);
    runs_ = lines.Text();
  }
  params_ = query_.Params();
  params_.erase(kRowsParam);
  params_.erase(kFromParam);
  view_.Close();
  view_.SetConnection(query_.connection());

  first_ = 0;
  count_ = 0;
  totals_.clear();
  Read(query_, 0, kRows);
  // A first window not full holds every row; otherwise the count and the
  // sums come from the database, whatever the list holds.
  if (query_.RecordCount() < kRows && TotalFields.empty()) {
    count_ = query_.RecordCount();
    return;
  }
  Query sums(query_.connection());
  std::string select = "select count(*) bw_count";
  for (size_t i = 0; i < TotalFields.size(); ++i)
    select += ", sum(bw." + TotalFields[i] + ") bw_sum" + std::to_string(i);
  sums.SQL.SetText(select + "\nfrom (\n" + base_ + ") bw");
  Bind(sums, params_);
  sums.Open();
  count_ = static_cast<int>(sums.Fields(0).AsInteger());
  for (size_t i = 0; i < TotalFields.size(); ++i)
    totals_[util::Lower(TotalFields[i])] = sums.Fields(static_cast<int>(i) + 1).AsFloat();
}

void RowWindow::Close() {
  query_.Close();
  view_.Close();
  count_ = first_ = viewFirst_ = 0;
  totals_.clear();
}

double RowWindow::Total(const std::string& field) const {
  auto it = totals_.find(util::Lower(field));
  return it == totals_.end() ? 0 : it->second;
}

int RowWindow::Current() const {
  return query_.Active() && !query_.IsEmpty() ? first_ + query_.RecNo() - 1 : -1;
}

void RowWindow::Read(Query& q, int from, int n) {
  if (q.SQL.Text() != runs_) q.SQL.SetText(windowed_);
  Bind(q, params_);
  q.ParamByName(kRowsParam).SetAsInteger(n);
  q.ParamByName(kFromParam).SetAsInteger(from);
  q.Open();
}

void RowWindow::MoveTo(int row) {
  if (!query_.Active() || row < 0 || row >= count_) return;
  if (row < first_ || row >= first_ + query_.RecordCount()) {
    // The current row keeps a third of the window before it, as the grid does.
    const int from = std::max(0, std::min(row - kRows / 3, count_ - kRows));
    auto afterScroll = std::move(query_.AfterScroll);
    query_.AfterScroll = nullptr;
    try {
      Read(query_, from, kRows);
    } catch (...) {
      query_.AfterScroll = std::move(afterScroll);
      throw;
    }
    query_.AfterScroll = std::move(afterScroll);
    first_ = from;
  }
  query_.SetRecNo(row - first_ + 1);
}

bool RowWindow::Locate(const std::string& fields, const std::vector<Value>& values) {
  if (!query_.Active()) return false;
  // A list searched again mostly finds its row in the window it already holds.
  if (query_.Locate(fields, values)) return true;
  const std::vector<std::string> names = Names(fields);
  if (names.size() != values.size() || count_ <= query_.RecordCount()) return false;
  // Elsewhere, its place in the list's order tells which window holds it.
  Query find(query_.connection());
  std::string where;
  for (size_t i = 0; i < names.size(); ++i)
    where += std::string(i ? " and " : "") + "bw_n." + names[i] + " = :bw_k" + std::to_string(i);
  find.SQL.SetText("select bw_n.bw_row from (select row_number() over (order by " + Ordered() +
                   ") bw_row, bw.* from (\n" + base_ + ") bw) bw_n\nwhere " + where);
  Bind(find, params_);
  for (size_t i = 0; i < values.size(); ++i) find.ParamByName("bw_k" + std::to_string(i)) = values[i];
  find.Open();
  if (find.IsEmpty()) return false;
  MoveTo(static_cast<int>(find.Fields(0).AsInteger()) - 1);
  return true;
}

void RowWindow::Need(int from, int n) {
  const int end = std::min(from + std::min(n, kRows), count_);
  if (from >= end || !query_.Active()) return;
  if (from >= first_ && end <= first_ + query_.RecordCount()) return;
  if (view_.Active() && from >= viewFirst_ && end <= viewFirst_ + view_.RecordCount()) return;
  Read(view_, from, end - from);
  viewFirst_ = from;
}

std::pair<const Query*, int> RowWindow::Holder(int row) const {
  if (query_.Active() && row >= first_ && row < first_ + query_.RecordCount()) return {&query_, row - first_};
  if (view_.Active() && row >= viewFirst_ && row < viewFirst_ + view_.RecordCount())
    return {&view_, row - viewFirst_};
  return {nullptr, -1};
}

const Value& RowWindow::Cell(int row, int col) const {
  const auto [q, r] = Holder(row);
  return q && col >= 0 && col < q->FieldCount() ? q->Cell(r, col) : kNoValue;
}

void OpenOrdered(Query& q, RowWindow* w, const std::string& order) {
  if (!w || &w->DataSet() != &q) {
    q.Open();
    return;
  }
  w->OrderFields = order;
  w->Open();
}

}  // namespace balemo::db
