/*
 * Turns grouped database rows into a table with subtotals and grand totals, and writes one page of
 * it as JSON for the client. A GroupedSource first calls Request, where the grid registers its
 * columns and figures, and then Read, which builds a tree of values for each axis and adds every
 * result row to all the totals above it. Arrange sorts the trees, lays them out and formats the
 * cells into a stored table. The accessors and WriteProps work from that table, so a new row order
 * needs Arrange again but no new query.
 */
#include "platform/ui/pivotgrid.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::ui {

namespace {
// Bits of the change mask: WriteProps sends the title and the table separately, each when its bit
// is set.
constexpr uint32_t kPivotTitle = kOwnProp, kPivotGrid = kOwnProp << 1;

constexpr const char* kPivotTotalText = "Total";
constexpr const char* kPivotGrandTotalText = "Total general";
constexpr int kPivotLabelWidth = 150;

// Text folded for a comparison that ignores case: ASCII letters and the
// accented capitals of Latin-1 (Á, É, Ñ ...) lower-cased.
std::string PivotFolded(const std::string& s) {
  std::string out = util::Lower(s);
  for (size_t i = 0; i + 1 < out.size(); ++i) {
    const auto lead = static_cast<unsigned char>(out[i]);
    const auto next = static_cast<unsigned char>(out[i + 1]);
    // These are the UTF-8 bytes of U+00C0 to U+00DE: É is C3 89 and becomes C3 A9. 0x97 is the
    // multiplication sign, which the same step would turn into a division sign.
    if (lead == 0xC3 && next >= 0x80 && next <= 0x9E && next != 0x97)
      out[i + 1] = static_cast<char>(next + 0x20);
  }
  return out;
}

bool PivotIsNumber(const db::Value& v) {
  return v.Kind() == db::ValueKind::Integer || v.Kind() == db::ValueKind::Float;
}

// Nulls first, numbers by size, text without regard to case (then with it,
// so that the order is total), anything else by its text.
int PivotCompare(const db::Value& a, const db::Value& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull() ? 0 : a.IsNull() ? -1 : 1;
  if (PivotIsNumber(a) && PivotIsNumber(b)) {
    const double x = a.AsFloat(), y = b.AsFloat();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  const std::string s = a.AsString(), t = b.AsString();
  if (a.Kind() == db::ValueKind::Text || b.Kind() == db::ValueKind::Text) {
    const std::string fs = PivotFolded(s), ft = PivotFolded(t);
    if (fs != ft) return fs < ft ? -1 : 1;
  }
  // Decides between texts that differ only in case: "Ana" comes before "ana" because its first
  // byte is smaller.
  return s < t ? -1 : s > t ? 1 : 0;
}

// A value of a level as a key: its kind and its text.
std::string PivotKeyOf(const db::Value& v) {
  // The kind in front keeps an integer 1 and a text "1" from sharing a node.
  return std::string(1, static_cast<char>('0' + static_cast<int>(v.Kind()))) + v.AsString();
}

std::string PivotLabel(const db::Value& v) { return util::FormatValue(v); }

// A pivot's number format marks thousands with its integer zeros rather than
// padding with them ("0,0" shows 7 as "7" and 1234 as "1,234"): as a display
// mask, every integer zero of a section but the last is a '#'.
std::string PivotCellMask(std::string format) {
  // "0,000.00;-0,000" becomes "#,##0.00;-#,##0": each section is scanned up to its decimal point,
  // and its last integer zero stays so that a zero still shows a digit.
  size_t start = 0;
  while (start <= format.size()) {
    size_t end = format.find(';', start);
    if (end == std::string::npos) end = format.size();
    std::vector<size_t> zeros;
    char quote = 0;
    for (size_t i = start; i < end; ++i) {
      const char c = format[i];
      if (quote) {
        // Zeros inside quotes are literal text and must stay as they are.
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '.') {
        break;
      } else if (c == '0') {
        zeros.push_back(i);
      }
    }
    for (size_t k = 0; k + 1 < zeros.size(); ++k) format[zeros[k]] = '#';
    start = end + 1;
  }
  return format;
}
}  // namespace

// One value of a level, under the value of the level above it; node 0 is the
// whole axis (the grand total).
struct PivotAxisNode {
  // The order is the least order value met for this value, which may differ from the value itself.
  db::Value value, order;
  // The root keeps -1, which ends every walk upwards.
  int parent = -1;
  int depth = 0;  // 0 for the whole axis, 1 for the outermost level ...
  std::vector<int> children;
  std::map<std::string, int> index;
};

struct PivotAxisTree {
  // One default node, so that the root exists before any value is added and walks can start at 0.
  std::vector<PivotAxisNode> nodes{1};

  // Finds or adds a value under one parent. The same value under two parents gives two nodes,
  // since each has its own totals.
  int Child(int node, const db::Value& v, const db::Value& order) {
    const std::string key = PivotKeyOf(v);
    if (auto it = nodes[node].index.find(key); it != nodes[node].index.end()) {
      PivotAxisNode& n = nodes[it->second];
      // Keeping the least order makes the result independent of the order in which the rows
      // arrive.
      if (PivotCompare(order, n.order) < 0) n.order = order;
      return it->second;
    }
    const int id = static_cast<int>(nodes.size());
    PivotAxisNode n;
    n.value = v;
    n.order = order;
    n.parent = node;
    n.depth = nodes[node].depth + 1;
    // Adding a node can move the others in memory, so the parent is looked up by number again
    // afterwards rather than through a reference.
    nodes.push_back(std::move(n));
    nodes[node].children.push_back(id);
    nodes[node].index.emplace(key, id);
    return id;
  }

  // The values from the outermost level down to the node.
  std::vector<const PivotAxisNode*> Path(int node) const {
    std::vector<const PivotAxisNode*> path;
    // Stops short of node 0, so the path of the grand total is empty.
    for (int n = node; n > 0; n = nodes[n].parent) path.push_back(&nodes[n]);
    std::reverse(path.begin(), path.end());
    return path;
  }

  // Orders every node's values; levels[d] is the order of depth d + 1.
  void Sort(const std::vector<PivotOrder>& levels) {
    // Only the lists of children are reordered. Node numbers stay, so the cell keys and parent
    // links remain valid and the tree can be sorted again at any time.
    for (PivotAxisNode& n : nodes) {
      if (n.children.empty() || n.depth >= static_cast<int>(levels.size())) continue;
      const bool descending = levels[n.depth] == PivotOrder::Descending;
      std::stable_sort(n.children.begin(), n.children.end(), [&](int a, int b) {
        int c = PivotCompare(nodes[a].order, nodes[b].order);
        if (c == 0) c = PivotCompare(nodes[a].value, nodes[b].value);
        // Descending reverses the ties and the nulls too, which puts nulls last. Both comparisons
        // are strict, as the sort requires.
        return descending ? c > 0 : c < 0;
      });
    }
  }
};

// The running figures of one data field over the grouped cells that make up
// one shown cell.
struct PivotFigure {
  // An average uses both sum and count. The numbers mean nothing until has is set, and a figure
  // without it shows as a blank cell.
  double sum = 0, count = 0, min = 0, max = 0;
  bool has = false;
};

struct PivotGrid::Grouped {
  PivotAxisTree rows, columns;
  // Holds only the pairs of row and column nodes that some result row reached.
  std::unordered_map<uint64_t, std::vector<PivotFigure>> cells;
  PivotShown shown;
  size_t headerRows = 0;

  // Row 2 and column 3 give 0x200000003, so no two pairs of node numbers share a key.
  static uint64_t Key(int row, int col) {
    return (static_cast<uint64_t>(row) << 32) | static_cast<uint32_t>(col);
  }
};

PivotGrid::PivotGrid(Control* parent, std::string name) : Control(parent, std::move(name), "pivotgrid") {}

void PivotGrid::SetTitle(const std::string& v) { SetProp(title_, v, kPivotTitle); }

void PivotGrid::SetDataSource(db::Query* q) { source_ = q; }

// The answer is the stored field itself, so the caller can go on to set its format, width or
// alignment.
PivotDataField& PivotGrid::AddDataField(const std::string& field, const std::string& header,
                                        PivotAggregate a) {
  PivotDataField f;
  f.field = field;
  f.header = header;
  f.aggregate = a;
  data_.push_back(std::move(f));
  return data_.back();
}

// Drops fields from the end and never adds any. The registered figures then no longer match in
// number, and Read shows nothing until Request has run again.
void PivotGrid::KeepDataFields(size_t n) {
  if (data_.size() > n) data_.resize(n);
}

// Goes back to the first page and marks the table changed, so that the client also sees it
// emptied. The fields and axes stay.
void PivotGrid::Clear() {
  grouped_.reset();
  page_ = 0;
  Changed(kPivotGrid);
}

// The source keeps a bare pointer to this grid and calls it on every Open, so the grid must be
// alive whenever the source opens. Null makes Refresh fall back to the grid's own query.
void PivotGrid::SetDataSource(GroupedSource* s) {
  shared_ = s;
  if (s) s->AddReader(this);
}

void PivotGrid::Refresh() {
  // A shared source is only read again here; running its statement is left to whoever opens it.
  if (shared_) return Read(*shared_);
  Clear();
  if (!source_ || !source_->Active() || source_->IsEmpty() || !source_->connection()) return;
  if (!own_) {
    own_ = std::make_unique<GroupedSource>();
    own_->AddReader(this);
  }
  // The query's text and values are taken afresh on every refresh, so changes made to it since the
  // last one count.
  own_->SetStatement(*source_);
  own_->Open();
  // Open has already called Read, which built the trees and the cells, so the result can be let
  // go.
  own_->Close();
}

// Each level's field and the field that orders it.
static std::vector<std::string> PivotColumns(const PivotAxis& rows, const PivotAxis& columns) {
  std::vector<std::string> out;
  for (const PivotAxis* axis : {&rows, &columns})
    for (const PivotLevel& l : axis->levels) {
      out.push_back(l.field);
      // A value with several order values comes back split over several rows; Child and the
      // running figures bring them together again.
      if (!l.orderField.empty()) out.push_back(l.orderField);
    }
  return out;
}

void PivotGrid::Request(GroupedSource& s) {
  grouping_ = s.Grouping(PivotColumns(rows_, columns_));
  figures_.clear();
  // Kept in step with data_: figures_[d] is the number of data_[d]'s figure, which Read relies on.
  for (const PivotDataField& f : data_) figures_.push_back(s.Figure(f.field, f.aggregate));
}

void PivotGrid::Read(const GroupedSource& s) {
  Clear();
  // A different number of figures means that fields were added or dropped since Request, and they
  // would be paired with the wrong result columns.
  if (!s.Active() || data_.empty() || figures_.size() != data_.size()) return;
  struct LevelCols {
    int value, order;
  };
  auto levelCols = [&](const PivotAxis& axis) {
    std::vector<LevelCols> out;
    for (const PivotLevel& l : axis.levels) {
      const int v = s.ColumnIndex(l.field);
      // A level without an order field is ordered by its own value.
      out.push_back({v, l.orderField.empty() ? v : s.ColumnIndex(l.orderField)});
    }
    return out;
  };
  const std::vector<LevelCols> rowCols = levelCols(rows_), colCols = levelCols(columns_);
  std::vector<int> firstAgg;  // the result column of each data field's (first) aggregate
  for (size_t f : figures_) firstAgg.push_back(s.FigureIndex(f));

  auto g = std::make_shared<Grouped>();
  const size_t nd = data_.size();
  std::vector<int> rowLine, colLine;
  for (const int r : s.Rows(grouping_)) {
    int rowNode = 0, colNode = 0;
    // Each level goes one node deeper from the root; an axis without levels stays at node 0.
    for (const LevelCols& l : rowCols)
      rowNode = g->rows.Child(rowNode, s.Cell(r, l.value), s.Cell(r, l.order));
    for (const LevelCols& l : colCols)
      colNode = g->columns.Child(colNode, s.Cell(r, l.value), s.Cell(r, l.order));
    // The grouped cell counts in every total above it on both axes.
    rowLine.clear();
    colLine.clear();
    // The root is included here. With two row levels and one column level, a result row lands in 3
    // x 2 = 6 cells: its own and five totals.
    for (int n = rowNode; n >= 0; n = g->rows.nodes[n].parent) rowLine.push_back(n);
    for (int n = colNode; n >= 0; n = g->columns.nodes[n].parent) colLine.push_back(n);
    for (int rn : rowLine)
      for (int cn : colLine) {
        std::vector<PivotFigure>& figs = g->cells[Grouped::Key(rn, cn)];
        if (figs.empty()) figs.resize(nd);
        for (size_t d = 0; d < nd; ++d) {
          PivotFigure& f = figs[d];
          const db::Value& v = s.Cell(r, firstAgg[d]);
          switch (data_[d].aggregate) {
            case PivotAggregate::Sum:
              // A sum of nulls alone leaves has unset, so the cell is blank rather than 0.
              if (!v.IsNull()) f.sum += v.AsFloat(), f.has = true;
              break;
            case PivotAggregate::Count:
              if (!v.IsNull()) f.count += v.AsFloat();
              // Set even for a null, so a count shows 0 where a sum would show nothing.
              f.has = true;
              break;
            case PivotAggregate::Min:
              // The first value is taken as it is; compared with the initial 0, a minimum of 5 and
              // 8 would come out as 0.
              if (!v.IsNull()) f.min = f.has ? std::min(f.min, v.AsFloat()) : v.AsFloat(), f.has = true;
              break;
            case PivotAggregate::Max:
              if (!v.IsNull()) f.max = f.has ? std::max(f.max, v.AsFloat()) : v.AsFloat(), f.has = true;
              break;
            case PivotAggregate::Average: {
              const db::Value& c = s.Cell(r, firstAgg[d] + 1);
              // Sums and counts are added apart and divided at the end: 10 over 1 row and 20 over
              // 4 make 30 / 5 = 6, not the 7.5 that averaging the two averages gives. Skipping
              // empty counts keeps the divisor above 0 wherever has is set.
              if (!c.IsNull() && c.AsFloat() > 0) f.sum += v.AsFloat(), f.count += c.AsFloat(), f.has = true;
              break;
            }
          }
        }
      }
  }
  // Without any result row grouped_ stays null, which the other methods take as an empty grid.
  if (g->cells.empty()) return;
  grouped_ = std::move(g);
  Arrange();
}

PivotOrder PivotGrid::RowOrder() const {
  if (userRowOrder_) return *userRowOrder_;
  return rows_.levels.empty() ? PivotOrder::Ascending : rows_.levels.front().order;
}

// The choice replaces the order of every row level, not just the outermost. As long as none was
// made, even the order already in force is stored, since it may differ from that of the inner
// levels.
void PivotGrid::SetRowOrder(PivotOrder o) {
  if (userRowOrder_ == o) return;
  userRowOrder_ = o;
  if (grouped_) Arrange();
  Changed(kPivotGrid);
}

namespace {
struct PivotEntry {
  int node;
  PivotShown::RowKind kind;
};

// The rows (or columns) of an axis in the order shown, with their subtotals
// and grand total where the axis puts them.
std::vector<PivotEntry> PivotLay(const PivotAxisTree& tree, const PivotAxis& axis) {
  const int levels = static_cast<int>(axis.levels.size());
  std::vector<PivotEntry> out;
  auto walk = [&](auto&& self, int node) -> void {
    const PivotAxisNode& n = tree.nodes[node];
    // With no levels the root itself is the one data entry, so such an axis still has a row or
    // column to put figures in.
    if (n.depth == levels) {
      out.push_back({node, PivotShown::RowKind::Data});
      return;
    }
    const bool whole = n.depth == 0;
    const TotalsPosition pos = whole ? axis.grandTotals : axis.subtotals;
    const auto kind = whole ? PivotShown::RowKind::GrandTotal : PivotShown::RowKind::Subtotal;
    // With both totals last, a value A holding x and y gives x, y, A's subtotal and then the grand
    // total. A position that is neither first nor last leaves the total out.
    if (pos == TotalsPosition::First) out.push_back({node, kind});
    for (int c : n.children) self(self, c);
    if (pos == TotalsPosition::Last) out.push_back({node, kind});
  };
  walk(walk, 0);
  return out;
}

// The text a row or column of an axis shows for one level (0 outermost).
std::string PivotAxisText(const PivotAxisTree& tree, const PivotEntry& e, size_t level) {
  // A subtotal of "Norte" on a three-level axis reads "Norte", "Total" and an empty text.
  const auto path = tree.Path(e.node);
  if (e.kind == PivotShown::RowKind::GrandTotal) return level == 0 ? kPivotGrandTotalText : "";
  if (level < path.size()) return PivotLabel(path[level]->value);
  if (e.kind == PivotShown::RowKind::Subtotal && level == path.size()) return kPivotTotalText;
  return "";
}

PivotShown::Cell PivotTextCell(std::string text) {
  PivotShown::Cell c;
  c.text = std::move(text);
  return c;
}
}  // namespace

// Needs grouped_ to be set. It can run again on the same figures, since it changes only the order
// of the trees and the stored table.
void PivotGrid::Arrange() {
  Grouped& g = *grouped_;
  std::vector<PivotOrder> rowOrders, colOrders;
  for (const PivotLevel& l : rows_.levels) rowOrders.push_back(userRowOrder_ ? *userRowOrder_ : l.order);
  for (const PivotLevel& l : columns_.levels) colOrders.push_back(l.order);
  // Sorting has to come before PivotLay, which follows the children in the order it finds them.
  g.rows.Sort(rowOrders);
  g.columns.Sort(colOrders);
  const std::vector<PivotEntry> rowEntries = PivotLay(g.rows, rows_),
                                colEntries = PivotLay(g.columns, columns_);

  const size_t labels = rows_.levels.size(), colLevels = columns_.levels.size(), nd = data_.size();
  std::vector<std::string> formats;
  std::vector<util::DisplayMask> masks;
  for (const PivotDataField& f : data_) {
    // Prepared once for each field, as all cells of a field share its mask.
    formats.push_back(PivotCellMask(f.format));
    masks.push_back(util::DisplayMask::AsNumber(formats.back()));
  }

  PivotShown s;
  // Widths follow the order of the cells in a row: labels, then every data field for each column
  // entry. Two labels, three entries and two fields make 2 + 3 x 2 = 8.
  for (size_t i = 0; i < labels; ++i) s.widths.push_back(kPivotLabelWidth);
  for (size_t c = 0; c < colEntries.size(); ++c)
    for (const PivotDataField& f : data_) s.widths.push_back(f.width);

  // Header: a row per column level, then the data fields' headers when there
  // are several (or no column level to name the cells, or the grid asks).
  const size_t headerRows = colLevels + ((nd > 1 || colLevels == 0 || dataHeadersAlways_) ? 1 : 0);
  for (size_t h = 0; h < headerRows; ++h) {
    PivotShown::Row row;
    row.kind = PivotShown::RowKind::Header;
    for (size_t i = 0; i < labels; ++i) {
      std::string text;
      // The row levels' names take the last header row, and in the rows above it the last label
      // cell names the column level. When no row is added for the data headers, the innermost
      // column level's name gives way to them.
      if (h + 1 == headerRows)
        text = rows_.levels[i].header;
      else if (i + 1 == labels)
        text = columns_.levels[h].header;
      row.cells.push_back(PivotTextCell(std::move(text)));
    }
    for (const PivotEntry& e : colEntries)
      for (size_t d = 0; d < nd; ++d)
        row.cells.push_back(PivotTextCell(h < colLevels ? PivotAxisText(g.columns, e, h) : data_[d].header));
    s.rows.push_back(std::move(row));
  }

  for (const PivotEntry& r : rowEntries) {
    PivotShown::Row row;
    row.kind = r.kind;
    for (size_t i = 0; i < labels; ++i) row.cells.push_back(PivotTextCell(PivotAxisText(g.rows, r, i)));
    for (const PivotEntry& c : colEntries) {
      // A row and a column can both exist without any result row in common; such a cell stays
      // blank.
      auto it = g.cells.find(Grouped::Key(r.node, c.node));
      for (size_t d = 0; d < nd; ++d) {
        PivotShown::Cell cell;
        if (it != g.cells.end() && it->second[d].has) {
          const PivotFigure& f = it->second[d];
          switch (data_[d].aggregate) {
            case PivotAggregate::Sum:
              cell.value = f.sum;
              break;
            case PivotAggregate::Count:
              cell.value = f.count;
              break;
            case PivotAggregate::Min:
              cell.value = f.min;
              break;
            case PivotAggregate::Max:
              cell.value = f.max;
              break;
            case PivotAggregate::Average:
              cell.value = f.sum / f.count;
              break;
          }
          cell.isNumber = true;
          cell.format = formats[d];
          cell.text = masks[d].Format(cell.value);
        }
        row.cells.push_back(std::move(cell));
      }
    }
    s.rows.push_back(std::move(row));
  }
  g.shown = std::move(s);
  // Must match the table just stored, because RowCount and WriteProps use it to tell header rows
  // from body rows.
  g.headerRows = headerRows;
  Changed(kPivotGrid);
}

PivotShown PivotGrid::Shown() const { return grouped_ ? grouped_->shown : PivotShown{}; }

// Rows are counted from the first header row, unlike in RowCount, which leaves the header out.
// Outside the table the answer is an empty text.
std::string PivotGrid::CellText(size_t row, size_t col) const {
  if (!grouped_ || row >= grouped_->shown.rows.size()) return "";
  const auto& cells = grouped_->shown.rows[row].cells;
  return col < cells.size() ? cells[col].text : "";
}

size_t PivotGrid::RowCount() const {
  return grouped_ ? grouped_->shown.rows.size() - grouped_->headerRows : 0;
}

// Zero or less turns paging off. The current page is left alone and brought into range when
// written.
void PivotGrid::SetPageSize(int n) {
  n = std::max(0, n);
  if (n != pageSize_) pageSize_ = n, Changed(kPivotGrid);
}

void PivotGrid::WriteProps(nlohmann::json& p, uint32_t mask) const {
  Control::WriteProps(p, mask);
  if (mask & kPivotTitle) p["title"] = title_;
  if (!(mask & kPivotGrid)) return;
  const PivotShown empty;
  const PivotShown& s = grouped_ ? grouped_->shown : empty;
  const size_t header = grouped_ ? grouped_->headerRows : 0;
  const int total = static_cast<int>(s.rows.size() - header);
  // Without paging all rows make one page; the 1 avoids a division by zero when there are none.
  const int size = pageSize_ > 0 ? pageSize_ : std::max(total, 1);
  const int pages = std::max(1, (total + size - 1) / size);
  // With 45 rows and a size of 20 there are 3 pages, so a request for page 7 gives page 2, rows 40
  // to 44. The stored page itself stays as asked.
  const int page = std::clamp(page_, 0, pages - 1);
  const int first = page * size, last = std::min(total, first + size);

  nlohmann::json hdr = nlohmann::json::array(), rows = nlohmann::json::array(),
                 kinds = nlohmann::json::array();
  auto texts = [](const PivotShown::Row& r) {
    std::vector<std::string> out;
    for (const auto& c : r.cells) out.push_back(c.text);
    return out;
  };
  for (size_t h = 0; h < header; ++h) hdr.push_back(texts(s.rows[h]));
  for (int r = first; r < last; ++r) {
    const PivotShown::Row& row = s.rows[header + r];
    rows.push_back(texts(row));
    kinds.push_back(row.kind == PivotShown::RowKind::GrandTotal ? "g"
                    : row.kind == PivotShown::RowKind::Subtotal ? "s"
                                                                : "d");
  }
  // Which columns are totals, from the last header row (the column axis).
  std::vector<std::string> aligns;
  const size_t labels = rows_.levels.size();
  for (size_t i = 0; i < s.widths.size(); ++i) {
    if (i < labels) {
      aligns.push_back("left");
      continue;
    }
    // The fields repeat within each column entry: with two labels and two fields, column 5 is (5 -
    // 2) % 2 = 1, the second field.
    const TextAlign a = data_.empty() ? TextAlign::Right : data_[(i - labels) % data_.size()].align;
    aligns.push_back(a == TextAlign::Right ? "right" : a == TextAlign::Center ? "center" : "left");
  }
  std::vector<int> totalCols;
  if (grouped_) {
    // The stored table does not keep the kinds of its columns, so the axis is laid out again; the
    // same sorted tree gives the same order as in Arrange. Label columns get no flag.
    const auto colEntries = PivotLay(grouped_->columns, columns_);
    for (const PivotEntry& e : colEntries)
      for (size_t d = 0; d < data_.size(); ++d)
        totalCols.push_back(e.kind == PivotShown::RowKind::Data ? 0 : 1);
  }
  p["hdr"] = std::move(hdr);
  p["rows"] = std::move(rows);
  p["kinds"] = std::move(kinds);
  p["tc"] = totalCols;
  p["nl"] = labels;
  p["w"] = s.widths;
  p["ca"] = aligns;
  // Counts the body rows of all pages, not just those sent.
  p["total"] = total;
  p["first"] = first;
  p["psize"] = pageSize_;
  p["ord"] = RowOrder() == PivotOrder::Descending ? "desc" : "asc";
}

uint32_t PivotGrid::EventMask() const {
  return Control::EventMask() | EventBit(EventKind::Page) | EventBit(EventKind::Click);
}

// The client can set no value here; paging and sorting come in through Fire.
bool PivotGrid::AcceptsValue(const ClientValue&) const { return false; }

void PivotGrid::ApplyValue(const ClientValue&) {}

bool PivotGrid::Fire(EventKind kind, int64_t arg) {
  if (kind == EventKind::Page) {
    // Limits the 64-bit argument before it is narrowed to an int. Whether the page exists is
    // settled in WriteProps, where the number of rows is known.
    page_ = static_cast<int>(std::clamp<int64_t>(arg, 0, 1 << 30));
    Changed(kPivotGrid);
    return true;
  }
  if (kind == EventKind::Click) {
    // A click on the row header asks for the rows in the order it names.
    SetRowOrder(arg == 1 ? PivotOrder::Descending : PivotOrder::Ascending);
    // Called after the rows are in their new order, so whatever it sets off finds the grid already
    // rearranged. Its answer does not count: the click is reported as handled.
    Control::Fire(kind, arg);
    return true;
  }
  return Control::Fire(kind, arg);
}

}  // namespace balemo::ui
