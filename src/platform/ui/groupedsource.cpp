#include "platform/ui/groupedsource.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string_view>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/util/parse.h"

namespace balemo::ui {

namespace {
constexpr const char* kWhat = "campo de la tabla dinámica";
// The result column that says which grouping a row belongs to.
constexpr const char* kSetColumn = "grupo_";
}  // namespace

GroupedSource::GroupedSource() = default;
GroupedSource::~GroupedSource() = default;

void GroupedSource::SetStatement(const db::Query& q) {
  conn_ = q.connection();
  text_ = q.SQL.Text();
  while (!text_.empty() && (std::isspace(static_cast<unsigned char>(text_.back())) || text_.back() == ';'))
    text_.pop_back();
  params_.clear();
  for (const auto& [name, param] : q.Params()) params_[name] = param.value;
}

void GroupedSource::AddReader(GroupedReader* r) {
  if (std::find(readers_.begin(), readers_.end(), r) == readers_.end()) readers_.push_back(r);
}

size_t GroupedSource::Grouping(const std::vector<std::string>& columns) {
  std::vector<std::string> cols;
  for (const std::string& c : columns) {
    const std::string name = util::Lower(db::CheckIdentifier(c, kWhat));
    if (std::find(cols.begin(), cols.end(), name) == cols.end()) cols.push_back(name);
    if (std::find(columns_.begin(), columns_.end(), name) == columns_.end()) columns_.push_back(name);
  }
  // The same columns in any order group alike.
  std::vector<std::string> sorted = cols;
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 0; i < groupings_.size(); ++i) {
    std::vector<std::string> other = groupings_[i].columns;
    std::sort(other.begin(), other.end());
    if (other == sorted) return i;
  }
  groupings_.push_back({std::move(cols)});
  return groupings_.size() - 1;
}

size_t GroupedSource::Figure(const std::string& field, PivotAggregate a) {
  const std::string name = util::Lower(db::CheckIdentifier(field, kWhat));
  for (size_t i = 0; i < figures_.size(); ++i)
    if (figures_[i].first == name && figures_[i].second == a) return i;
  figures_.emplace_back(name, a);
  return figures_.size() - 1;
}

// The grouping mask of a grouping: one bit per column of columns_, the first
// column the highest, set for a column the grouping does not group by (what
// PostgreSQL's grouping() answers).
static int64_t Mask(const std::vector<std::string>& all, const std::vector<std::string>& grouped) {
  int64_t mask = 0;
  for (const std::string& c : all)
    mask = (mask << 1) | (std::find(grouped.begin(), grouped.end(), c) == grouped.end() ? 1 : 0);
  return mask;
}

namespace {
// The aggregates over the rows that make up a figure's result columns, each
// with the aggregate that gathers its partial results.
struct Part {
  const char* rows;
  const char* partials;
};
std::vector<Part> Parts(PivotAggregate a) {
  switch (a) {
    case PivotAggregate::Sum:
      return {{"sum", "sum"}};
    case PivotAggregate::Count:
      return {{"count", "sum"}};
    case PivotAggregate::Min:
      return {{"min", "min"}};
    case PivotAggregate::Max:
      return {{"max", "max"}};
    // Totals of an average are the sum over the count of all their rows.
    case PivotAggregate::Average:
      return {{"sum", "sum"}, {"count", "sum"}};
  }
  return {};
}
}  // namespace

std::string GroupedSource::Sql(bool sets) const {
  const std::string from = "\nfrom (\n" + text_ + "\n) src";
  auto list = [](const std::vector<std::string>& cols) {
    std::string out;
    for (const std::string& c : cols) out += (out.empty() ? "" : ", ") + c;
    return out;
  };
  if (sets) {
    // PostgreSQL groups the rows every way at once, but each grouping set
    // looks up its own group and adds up every figure again for each row,
    // which over a million rows is most of the time. So the rows are first
    // summed once by every grouped column together, which leaves few rows
    // (those columns are what the grids show), and the grouping sets group
    // those partial results: a sum of sums, a sum of counts and the least
    // of the least are the figures over the rows themselves. A count stays
    // a count (a sum of counts would come back as a decimal).
    const std::string all = list(columns_);
    std::string partials, figures;
    int n = 0;
    for (const auto& [field, a] : figures_)
      for (const Part& p : Parts(a)) {
        const std::string name = "cifra" + std::to_string(n++) + "_";
        partials += ", " + std::string(p.rows) + "(" + field + ") " + name;
        const std::string gathered = std::string(p.partials) + "(" + name + ")";
        const bool count = std::string_view(p.rows) == "count";
        figures += ", " + (count ? "cast(" + gathered + " as bigint)" : gathered);
      }
    std::string groups;
    for (const Request& g : groupings_) groups += (groups.empty() ? "(" : ", (") + list(g.columns) + ")";
    // Two groupings never both group by nothing: there is a column.
    return "select grouping(" + all + ") " + kSetColumn + ", " + all + figures + "\nfrom (\nselect " + all +
           partials + from + "\ngroup by " + all + "\n) partials\ngroup by grouping sets (" + groups + ")";
  }
  std::string figures;
  for (const auto& [field, a] : figures_)
    for (const Part& p : Parts(a)) figures += ", " + std::string(p.rows) + "(" + field + ")";
  std::string sql;
  for (const Request& g : groupings_) {
    std::string select = "select " + std::to_string(Mask(columns_, g.columns)) + " " + kSetColumn;
    for (const std::string& c : columns_)
      select += ", " + (std::find(g.columns.begin(), g.columns.end(), c) != g.columns.end() ? c : "null") +
                " " + c;
    if (!sql.empty()) sql += "\nunion all\n";
    sql += select + figures + from;
    if (!g.columns.empty()) sql += "\ngroup by " + list(g.columns);
  }
  return sql;
}

void GroupedSource::Open() {
  Close();
  groupings_.clear();
  figures_.clear();
  columns_.clear();
  for (GroupedReader* r : readers_) r->Request(*this);
  if (conn_ && !text_.empty() && !groupings_.empty() && !figures_.empty()) {
    if (columns_.size() > 30) throw std::invalid_argument("Demasiados campos en la tabla dinámica");
    result_ = std::make_unique<db::Query>(conn_);
    result_->SQL.SetText(Sql(conn_->provider() == db::Provider::PostgreSQL && groupings_.size() > 1));
    for (const auto& [name, value] : params_) result_->ParamByName(name) = value;
    result_->Open();
    int col = static_cast<int>(columns_.size()) + 1;
    for (const auto& f : figures_) {
      figureCol_.push_back(col);
      col += static_cast<int>(Parts(f.second).size());
    }
    rows_.assign(groupings_.size(), {});
    std::map<int64_t, size_t> byMask;
    for (size_t i = 0; i < groupings_.size(); ++i) byMask[Mask(columns_, groupings_[i].columns)] = i;
    for (int r = 0; r < result_->RecordCount(); ++r) {
      const db::Value& set = result_->Cell(r, 0);
      const auto it = byMask.find(set.IsNull() ? 0 : set.AsInteger());
      if (it != byMask.end()) rows_[it->second].push_back(r);
    }
    active_ = true;
  }
  for (GroupedReader* r : readers_) r->Read(*this);
}

void GroupedSource::Close() {
  result_.reset();
  rows_.clear();
  figureCol_.clear();
  active_ = false;
}

bool GroupedSource::IsEmpty() const { return !result_ || result_->IsEmpty(); }

const std::vector<int>& GroupedSource::Rows(size_t grouping) const {
  static const std::vector<int> none;
  return grouping < rows_.size() ? rows_[grouping] : none;
}

int GroupedSource::ColumnIndex(const std::string& column) const {
  const auto it = std::find(columns_.begin(), columns_.end(), util::Lower(column));
  if (it == columns_.end()) throw std::logic_error("No grouped column " + column);
  return static_cast<int>(it - columns_.begin()) + 1;
}

int GroupedSource::FigureIndex(size_t figure) const {
  if (figure >= figureCol_.size()) throw std::logic_error("No grouped figure");
  return figureCol_[figure];
}

const db::Value& GroupedSource::Cell(int row, int col) const {
  if (!result_) throw std::logic_error("The grouped source is closed");
  return result_->Cell(row, col);
}

}  // namespace balemo::ui
