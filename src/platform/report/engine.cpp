/*
 * Turns a report and its rows into positioned items and lays them out on pages. Engine resolves
 * field names, walks the rows, runs band handlers, keeps totals and hands finished bands to a sink
 * between OpenGroup and CloseGroup calls. Paginator takes those calls, decides the page breaks,
 * and calls back into Engine::PageBand for the page header and footer. Totals and resolved columns
 * live in the elements' own rt, so a Report can serve only one run at a time. Begin must come
 * before any band and End after the last.
 */
#include "platform/report/engine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <unordered_map>

#include "platform/util/names.h"

namespace balemo::report::detail {
namespace {

constexpr double kPointMm = 25.4 / 72.0;
constexpr double kGrowthMm = 0.01;  // growth of a wrapped box too small to move anything

// Blank text counts as 0, and the whole text must be a number. On "12abc" `out` may already hold
// 12 when false is returned, so callers must not use it then.
bool ParseNumber(const std::string& s, double& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  while (b < e && *b == ' ') ++b;
  while (e > b && e[-1] == ' ') --e;
  if (b == e) {
    out = 0;
    return true;
  }
  // from_chars does not accept a leading plus.
  if (*b == '+') ++b;
  const auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

std::vector<Band*> BandsOf(Report& r) {
  std::vector<Band*> out{&r.title, &r.pageHeader, &r.detail, &r.summary, &r.pageFooter};
  for (auto& g : r.groups) {
    out.push_back(&g->header);
    out.push_back(&g->footer);
  }
  return out;
}

// Handlers may change an element's mask between rows, so the text is compared and the mask
// compiled again only when it differs. Typed items keep the address of the compiled mask, so the
// element must outlive them.
const util::DisplayMask& MaskOf(Element& el) {
  if (el.rt.maskText != el.mask) {
    el.rt.compiled = util::DisplayMask(el.mask);
    el.rt.maskText = el.mask;
  }
  return el.rt.compiled;
}

constexpr util::Named<SystemValue> kDefaultSystemMasks[] = {
    {SystemValue::PrintDate, "dd/mm/yyyy"},
    {SystemValue::PrintTime, "hh:nn:ss"},
    {SystemValue::PrintDateTime, "dd/mm/yyyy hh:nn:ss"}};

bool IsText(ElementKind k) {
  return k == ElementKind::Label || k == ElementKind::Field || k == ElementKind::Calc ||
         k == ElementKind::Variable || k == ElementKind::System;
}

}  // namespace

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast is needed because tolower is undefined for negative values, which bytes of accented
  // letters give where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

double ToNumberOrZero(const db::Value& v) {
  const auto& raw = v.raw();
  // The case numbers follow the order of the variant in db::Value: 1 integer, 2 double, 3 text, 4
  // date. Text that is not a number gives 0 here, where ToNumber throws.
  switch (raw.index()) {
    case 1:
      return static_cast<double>(std::get<int64_t>(raw));
    case 2:
      return std::get<double>(raw);
    case 3: {
      double d = 0;
      return ParseNumber(std::get<std::string>(raw), d) ? d : 0;
    }
    case 4:
      return std::get<DateTime>(raw).Serial();
    default:
      return 0;
  }
}

double ToNumber(const db::Value& v, const std::string& field) {
  if (v.raw().index() == 3) {
    double d = 0;
    if (!ParseNumber(std::get<std::string>(v.raw()), d))
      throw ReportError("El campo \"" + field + "\" no es numérico: \"" + std::get<std::string>(v.raw()) +
                        "\"");
    return d;
  }
  return ToNumberOrZero(v);
}

// Ids are positions in fonts_, and fonts are only appended here, so ids handed out earlier stay
// valid.
int FontTable::Id(const Font& f) {
  for (size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i] == f) return static_cast<int>(i);
  fonts_.push_back(f);
  return static_cast<int>(fonts_.size()) - 1;
}

// Font sizes are in points and the result in mm: 8 points give 8 * 1.17 * 0.3528, about 3.3 mm.
double NominalMeasurer::LineHeight(int font) { return fonts_[font].size * 1.17 * kPointMm; }

// ---------------------------------------------------------------------------
// Engine

struct Engine::ReportRun {
  Report* rep = nullptr;
  RowSource* data = nullptr;
  // 0 for the root report, one more for each level of sub-report.
  int depth = 0;
  int rows = 0;
  std::unordered_map<std::string, int> cols;  // lower-case name -> column
  std::vector<int> groupCols;
  std::vector<Element*> calcs;

  int Column(const std::string& field) const {
    auto it = cols.find(Lower(field));
    return it == cols.end() ? -1 : it->second;
  }

  // Resolves every field to a column index once, so the row loop needs no name lookups and a
  // missing field is reported before the report's first band. Without data there are 0 rows, yet
  // any named field still raises ReportError.
  void Prepare() {
    data = rep->data();
    rows = data ? data->RowCount() : 0;
    cols.clear();
    // emplace keeps the first entry, so of two columns whose names differ only in case the
    // leftmost is used.
    if (data)
      for (int c = 0; c < data->ColumnCount(); ++c) cols.emplace(Lower(data->ColumnName(c)), c);
    auto require = [&](const std::string& field) {
      const int c = Column(field);
      if (c >= 0) return c;
      const std::string who = rep->name.empty() ? "El reporte" : "El reporte \"" + rep->name + "\"";
      if (!data) throw ReportError(who + " no tiene datos para el campo \"" + field + "\"");
      throw ReportError(who + ": el campo \"" + field + "\" no existe en sus datos");
    };
    groupCols.clear();
    for (auto& g : rep->groups) groupCols.push_back(require(g->field));
    calcs.clear();
    for (Band* b : BandsOf(*rep)) {
      for (auto& e : b->elements) {
        if (e->kind == ElementKind::Field) {
          e->rt.column = require(e->field);
        } else if (e->kind == ElementKind::Calc) {
          // A Count without a field has no column; -1 is never used as an index because the row
          // loop handles Count before it reads a cell.
          e->rt.column = (e->func == CalcFunc::Count && e->field.empty()) ? -1 : require(e->field);
          calcs.push_back(e.get());
        }
      }
    }
  }
};

// What a handler sees: one band at one row. Row -1 means there is no current row, as in the title
// of an empty report, and reading a field then raises ReportError.
class Engine::Context : public PrintContext {
 public:
  Context(Engine& e, ReportRun& run, Band& band, int row) : e_(e), run_(run), band_(band), row_(row) {}
  Band& band() override { return band_; }
  Report& report() override { return *run_.rep; }
  int row() const override { return row_; }
  int PageNumber() const override { return e_.sink_.CurrentPage(); }
  const db::Value& Field(std::string_view name) const override {
    const int c = run_.Column(std::string(name));
    if (c < 0) throw ReportError("El campo \"" + std::string(name) + "\" no existe en los datos del reporte");
    if (row_ < 0) throw ReportError("No hay fila actual para leer el campo \"" + std::string(name) + "\"");
    return run_.data->Cell(row_, c);
  }

 private:
  Engine& e_;
  ReportRun& run_;
  Band& band_;
  int row_;
};

Engine::Engine(Report& root, Sink& sink, Measurer& measurer, FontTable& fonts, DateTime printTime)
    : root_(root), sink_(sink), measurer_(measurer), fonts_(fonts), printTime_(printTime) {}

Engine::~Engine() = default;

// Only resolves names, so a missing field raises ReportError and nothing prints. Sub-reports are
// not entered; they are prepared when they run.
void Engine::Validate(Report& r) {
  ReportRun run;
  run.rep = &r;
  run.Prepare();
}

// Looks into sub-reports at any depth and counts hidden elements too, since a handler may show
// them during the run.
bool Engine::UsesPageCount(const Report& r) {
  auto inBand = [](const Band& b) {
    for (auto& e : b.elements) {
      if (e->kind == ElementKind::System && e->system == SystemValue::PageCount) return true;
      if (e->subReport && UsesPageCount(*e->subReport)) return true;
    }
    return false;
  };
  for (const Band* b : {&r.title, &r.pageHeader, &r.detail, &r.summary, &r.pageFooter})
    if (inBand(*b)) return true;
  for (auto& g : r.groups)
    if (inBand(g->header) || inBand(g->footer)) return true;
  return false;
}

std::string Engine::PageText(const Item& item, int page, int pages) {
  const int n = item.system == SystemValue::PageCount ? pages : page;
  if (item.el && !item.el->mask.empty()) return util::FormatFloat(item.el->mask, n);
  return std::to_string(n);
}

void Engine::Run() { RunReport(root_, 0); }

void Engine::RunReport(Report& r, int depth) {
  ReportRun run;
  run.rep = &r;
  run.depth = depth;
  run.Prepare();
  // Must be set before sink_.Begin: the paginator starts the first page there and asks PageBand
  // for its header, which gives nothing without rootRun_.
  if (depth == 0) rootRun_ = &run;
  // Totals are kept in the elements, and a sub-report may run many times in one print, so the
  // previous run's figures must go first.
  for (Element* c : run.calcs) c->rt.acc = c->rt.min = c->rt.max = 0, c->rt.count = 0;

  const int n = run.rows;
  const int groups = static_cast<int>(r.groups.size());
  if (depth == 0) sink_.Begin(*this);
  EmitBand(run, r.title, n > 0 ? 0 : -1);

  // Totals of the group are cleared before its handlers and header run. A header with a visible
  // sub-report can't be one BandInstance, so the group opens without a header and EmitBand prints
  // it in slices; the sink then has nothing to reprint on later pages.
  auto open = [&](int g, int row) {
    Group& grp = *r.groups[g];
    for (Element* c : run.calcs)
      if (c->resetGroup == &grp) c->rt.acc = c->rt.min = c->rt.max = 0, c->rt.count = 0;
    if (grp.onStart) CallHandler(run, grp.onStart, grp.header, row);
    bool hasSub = false;
    for (auto& e : grp.header.elements) hasSub |= e->kind == ElementKind::SubReport && e->visible;
    std::optional<BandInstance> header;
    if (grp.header.visible && !hasSub) {
      if (grp.header.beforePrint) CallHandler(run, grp.header.beforePrint, grp.header, row);
      // The handler may have hidden the header just now, so the flag is read again.
      if (grp.header.visible) header = Build(run, grp.header, row, 0, 1e18);
    }
    sink_.OpenGroup(grp, std::move(header));
    if (hasSub) EmitBand(run, grp.header, row);
  };
  // The footer goes out before the sink closes the group, so it still counts as part of the group.
  auto close = [&](int g, int row) {
    EmitBand(run, r.groups[g]->footer, row);
    sink_.CloseGroup(*r.groups[g]);
  };

  for (int row = 0; row < n; ++row) {
    int level = 0;
    if (row > 0) {
      level = groups;
      for (int g = 0; g < groups; ++g) {
        // The outermost changed group decides the level, and the groups inside it restart even if
        // their own values are equal. With three groups and a change in group 1, groups 2 and 1
        // close, then 1 and 2 open.
        if (!(run.data->Cell(row, run.groupCols[g]) == run.data->Cell(row - 1, run.groupCols[g]))) {
          level = g;
          break;
        }
      }
      // Innermost first, and with the previous row, so footers print the last row of the group
      // that ends. The new row is not in the totals yet.
      for (int g = groups - 1; g >= level; --g) close(g, row - 1);
    }
    for (int g = level; g < groups; ++g) open(g, row);
    // Runs after the groups open, which clears their totals, and before the detail prints, so a
    // running total in the detail includes its own row.
    for (Element* c : run.calcs) {
      auto& rt = c->rt;
      // Count takes every row, even one whose field is null; the other functions skip nulls.
      if (c->func == CalcFunc::Count) {
        ++rt.count;
        continue;
      }
      const db::Value& v = run.data->Cell(row, rt.column);
      if (v.IsNull()) continue;
      const double x = ToNumber(v, c->field);
      // The first value sets both limits, so the 0 left by the reset doesn't take part: 5 then 8
      // gives a minimum of 5.
      if (rt.count == 0 || x < rt.min) rt.min = x;
      if (rt.count == 0 || x > rt.max) rt.max = x;
      rt.acc += x;
      ++rt.count;
    }
    EmitBand(run, r.detail, row);
  }
  if (n > 0)
    for (int g = groups - 1; g >= 0; --g) close(g, n - 1);
  // n - 1 is the last row, or -1 when there are none.
  EmitBand(run, r.summary, n - 1);
  if (depth == 0) {
    sink_.End();
    rootRun_ = nullptr;
  }
}

void Engine::CallHandler(ReportRun& run, const BandHandler& h, Band& band, int row) {
  // The source is moved to the row so that a handler reading it directly sees the same row as the
  // context.
  if (row >= 0 && run.data) run.data->MoveTo(row);
  Context ctx(*this, run, band, row);
  h(ctx);
}

// A band that is already hidden returns before its handler runs, so that handler can't show it
// again; one that hides its band stops it here.
void Engine::EmitBand(ReportRun& run, Band& band, int row) {
  if (!band.visible) return;
  if (band.beforePrint) {
    CallHandler(run, band.beforePrint, band, row);
    if (!band.visible) return;
  }
  std::vector<Element*> subs;
  for (auto& e : band.elements)
    if (e->kind == ElementKind::SubReport && e->visible) subs.push_back(e.get());
  if (subs.empty()) {
    if (auto b = Build(run, band, row, 0, 1e18)) sink_.Emit(std::move(*b));
    return;
  }
  // The band prints in slices around its sub-reports.
  std::stable_sort(subs.begin(), subs.end(), [](Element* a, Element* b) { return a->top < b->top; });
  // Example: a sub-report at top 10 with height 5 gives a slice from 0 to 10, then the sub-report,
  // then a slice from 15 down. An element whose top lies from 10 up to 15 is in neither slice.
  double from = 0;
  for (Element* s : subs) {
    if (auto b = Build(run, band, row, from, s->top)) sink_.Emit(std::move(*b));
    RunReport(*s->subReport, run.depth + 1);
    from = s->top + s->height;
  }
  if (auto b = Build(run, band, row, from, 1e18)) sink_.Emit(std::move(*b));
}

// Builds the part of the band whose elements have their top in [from, to), with positions counted
// from `from`. Sub-report elements are left out, and callers run beforePrint themselves.
std::optional<BandInstance> Engine::Build(ReportRun& run, Band& band, int row, double from, double to) {
  BandInstance b;
  b.band = &band;
  b.row = row;
  b.depth = run.depth;
  double reach = 0;  // lowest bottom edge of the elements printed
  double hiddenReach = 0;
  for (auto& ep : band.elements) {
    Element& el = *ep;
    if (el.kind == ElementKind::SubReport || el.top < from || el.top >= to) continue;
    if (!el.visible) {
      hiddenReach = std::max(hiddenReach, el.top - from + el.height);
      continue;
    }
    const size_t before = b.items.size();
    AddItem(run, el, row, b.items);
    for (size_t i = before; i < b.items.size(); ++i) b.items[i].top -= from;
  }
  // Must come before the heights are measured, or pushed items could pass the band's bottom.
  if (band.pushBelowWrapped) PushBelowGrownText(b.items);
  for (const Item& it : b.items) {
    double bottom = it.top + it.height;
    if (it.kind == ElementKind::Line) bottom += it.lineWeight * kPointMm;
    reach = std::max(reach, bottom);
  }
  // The slice's share of the declared height: a 30 mm band cut at 10 and 15 gives 10 for the first
  // slice and 15 for the last.
  const double declared = band.height > 0 ? std::min(band.height, to) - from : 0;
  // autoHeight ignores the declared height and fits what is printed. Otherwise content can only
  // stretch the band, and hidden elements keep their space only when no height is declared.
  if (band.autoHeight)
    b.height = reach;
  else
    b.height = std::max({declared, reach, band.height > 0 ? 0.0 : hiddenReach});
  if (b.height < 0) b.height = 0;
  return b;
}

// Text that wraps to more lines than its box holds pushes down what the band
// places below the box, by as much as it grew (and by what pushed the text
// itself).
void Engine::PushBelowGrownText(std::vector<Item>& items) {
  std::vector<double> grown(items.size(), 0);
  bool any = false;
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    if (!it.wrap || !it.el) continue;
    // A box without a height is taken as one line, the same as AddItem gives it.
    const double declared = it.el->height > 0 ? it.el->height : measurer_.LineHeight(it.font);
    grown[i] = std::max(0.0, it.height - declared);
    any |= grown[i] > kGrowthMm;
  }
  if (!any) return;
  std::vector<size_t> order(items.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // From top to bottom, so the shift of an item is final before the items below it use it.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return items[a].top < items[b].top; });
  std::vector<double> shift(items.size(), 0);
  for (size_t k = 0; k < order.size(); ++k) {
    const size_t i = order[k];
    for (size_t m = 0; m < k; ++m) {
      const size_t j = order[m];
      if (grown[j] + shift[j] <= kGrowthMm) continue;
      const double bottom = items[j].top + (items[j].height - grown[j]);  // where its box ended
      // The largest push counts, not the sum: texts side by side that grow 4 and 8 mm push by 8.
      // Stacked growth adds up through shift: if A grows 4 and pushes B, which also grows 4, an
      // item below both moves 8.
      if (bottom <= items[i].top + kGrowthMm) shift[i] = std::max(shift[i], shift[j] + grown[j]);
    }
  }
  // Applied only at the end, because the comparisons above need the unshifted positions.
  for (size_t i = 0; i < items.size(); ++i) items[i].top += shift[i];
}

void Engine::AddItem(ReportRun& run, Element& el, int row, std::vector<Item>& out) {
  Item it;
  it.kind = el.kind;
  it.el = &el;
  it.left = el.left;
  it.top = el.top;
  it.width = el.width;
  it.height = el.height;
  if (!IsText(el.kind)) {
    it.lineStyle = el.lineStyle;
    it.lineWeight = el.lineWeight;
    it.vertical = el.vertical;
    it.fill = el.fill;
    it.fillColor = el.fillColor;
    it.font = fonts_.Id(el.font);  // line colour
    out.push_back(std::move(it));
    return;
  }
  it.font = fonts_.Id(el.font);
  it.align = el.align;
  it.wrap = el.wordWrap && el.width > 0;
  const bool typed = sink_.typedValues();
  const util::DisplayMask& mask = MaskOf(el);
  switch (el.kind) {
    case ElementKind::Label:
      it.text = el.text;
      break;
    case ElementKind::Field: {
      // Static because `v` may refer to it; with no row the field prints as null.
      static const db::Value kNull;
      const db::Value& v = row >= 0 ? run.data->Cell(row, el.rt.column) : kNull;
      // A sink that wants typed values gets the value and its mask instead of text, unless the
      // mask is a literal. The text then stays empty, so the wrap measurement below is skipped.
      if (typed && mask.kind() != util::DisplayMask::Kind::Literal) {
        it.typed = true;
        it.value = v;
        it.mask = &mask;
      } else {
        it.text = mask.Format(v);
      }
      break;
    }
    case ElementKind::Calc:
    case ElementKind::Variable: {
      db::Value v = el.kind == ElementKind::Variable ? el.value
                    : el.func == CalcFunc::Count     ? db::Value(static_cast<long long>(el.rt.count))
                                                     : db::Value(el.Number());
      if (typed && mask.kind() != util::DisplayMask::Kind::Literal) {
        it.typed = true;
        it.value = std::move(v);
        it.mask = &mask;
      } else {
        it.text = mask.Format(v);
      }
      break;
    }
    case ElementKind::System:
      it.system = el.system;
      // The page isn't known until the band is placed; Paginator::Draw fills in the text through
      // PageText.
      if (el.system == SystemValue::PageNumber || el.system == SystemValue::PageCount) {
        it.deferred = true;
      } else {
        it.text = el.mask.empty()
                      ? util::FormatDateTime(util::NameOf(el.system, kDefaultSystemMasks), printTime_)
                      : mask.Format(printTime_);
      }
      break;
    default:
      break;
  }
  const double line = measurer_.LineHeight(it.font);
  if (it.height <= 0) it.height = line;
  // Wrapping can only make the box taller; text shorter than the box keeps the declared height.
  if (it.wrap && !it.text.empty())
    it.height = std::max(it.height, measurer_.WrappedHeight(it.font, it.text, it.width));
  out.push_back(std::move(it));
}

std::optional<BandInstance> Engine::PageBand(BandKind kind, int row) {
  Band& band = kind == BandKind::PageHeader ? root_.pageHeader : root_.pageFooter;
  if (!band.visible || !rootRun_) return std::nullopt;
  // Brings the row into the root's data. The first page asks for row 0, which becomes -1 when the
  // report has no rows.
  if (row >= rootRun_->rows) row = rootRun_->rows - 1;
  if (band.beforePrint) {
    CallHandler(*rootRun_, band.beforePrint, band, row);
    if (!band.visible) return std::nullopt;
  }
  // Built whole without EmitBand, so a sub-report inside a page header or footer does not print.
  return Build(*rootRun_, band, row, 0, 1e18);
}

// ---------------------------------------------------------------------------
// Paginator

struct Paginator::Node {
  const Group* group = nullptr;  // null: a band
  std::optional<BandInstance> header;
  BandInstance band;
  std::vector<std::unique_ptr<Node>> children;
  // The header plus everything nested in the node, which PlaceNode compares with the room left.
  double height = 0;
  int row = -1;
};

Paginator::Paginator(const PageSetup& page, Canvas* canvas, int totalPages)
    : setup_(page), canvas_(canvas), totalPages_(totalPages) {}

Paginator::~Paginator() = default;

void Paginator::Begin(Engine& engine) {
  engine_ = &engine;
  StartPage(0);
}

// `row` is the row the page header reads. The header, the footer's room and the reprinted group
// headers are settled in this order before any body band is placed.
void Paginator::StartPage(int row) {
  ++page_;
  if (canvas_) canvas_->BeginPage(setup_.width, setup_.height);
  y_ = setup_.marginTop;
  bottom_ = setup_.height - setup_.marginBottom;
  if (auto ph = engine_->PageBand(BandKind::PageHeader, row)) {
    Draw(*ph, y_);
    y_ += ph->height;
  }
  // Room for the footer is kept from the start of the page.
  if (!footerKnown_) {
    footerKnown_ = true;
    // Measured on the first page only; later pages reserve the same height. The footer's handler
    // therefore runs once more than footers are printed.
    if (auto pf = engine_->PageBand(BandKind::PageFooter, row)) footerHeight_ = pf->height;
  }
  bottom_ -= footerHeight_;
  // Taken before the group headers are reprinted, so it is the full body height of a page.
  freshBody_ = bottom_ - y_;
  for (const Open& o : open_) {
    if (o.header && o.group->reprintHeader) {
      Draw(*o.header, y_);
      y_ += o.header->height;
    }
  }
  // Reprinted headers don't count as content, so a band too tall for the page prints here instead
  // of leaving a page with headers alone.
  pageEmpty_ = true;
  pageDetails_.clear();
}

void Paginator::EndPage() {
  // The footer reads the last root row placed on the page, not the one that caused the break.
  if (auto pf = engine_->PageBand(BandKind::PageFooter, lastRow_))
    Draw(*pf, setup_.height - setup_.marginBottom - pf->height);
  if (canvas_) canvas_->EndPage();
}

void Paginator::NewPage(int row) {
  EndPage();
  StartPage(row);
}

void Paginator::Draw(const BandInstance& b, double y) {
  // Without a canvas nothing is drawn, but positions and page numbers advance just the same.
  if (!canvas_) return;
  for (const Item& it : b.items) {
    if (it.deferred) {
      // A copy, because a reprinted group header is drawn again on later pages with other page
      // numbers.
      Item copy = it;
      copy.text = Engine::PageText(it, page_, totalPages_);
      canvas_->Draw(copy, setup_.marginLeft, y);
    } else {
      canvas_->Draw(it, setup_.marginLeft, y);
    }
  }
}

void Paginator::Place(const BandInstance& b) {
  const bool root = b.depth == 0 && b.band;
  if (root && b.band->kind == BandKind::Detail) {
    // breakBefore_ is a detail's number counted from 1; 0 matches none.
    if (++details_ == breakBefore_ && !pageEmpty_) NewPage(b.row >= 0 ? b.row : lastRow_);
    double headers = 0;
    for (const Open& o : open_)
      if (o.header && o.group->reprintHeader) headers += o.header->height;
    pageDetails_.emplace_back(y_, headers);
  }
  // The small tolerance absorbs rounding in the summed heights. On an empty page the band is
  // placed even if it is too tall, since a new page would offer no more room.
  if (b.height > Remaining() + 1e-6 && !pageEmpty_) {
    // The summary goes over: its last lines go with it when they fit there
    // and leave lines of their own behind.
    const size_t keep = static_cast<size_t>(std::max(0, engine_->report().keepWithSummary));
    if (root && b.band->kind == BandKind::Summary && keep > 0 && breakBefore_ == 0 &&
        pageDetails_.size() > keep) {
      const auto& [top, headers] = pageDetails_[pageDetails_.size() - keep];
      // The reprinted headers, everything from the first moved detail down and the summary must
      // fit one page body. With 40 details and keep 2, breakBefore_ becomes 39. That detail is
      // already placed, so this pass goes on unchanged; only a run that has the number beforehand
      // breaks there.
      if (headers + (y_ - top) + b.height <= freshBody_ + 1e-6)
        breakBefore_ = details_ - static_cast<int>(keep) + 1;
    }
    // Rows of a sub-report index other data, so they can't be given to the root's page header; the
    // last root row is used instead.
    NewPage(b.depth == 0 && b.row >= 0 ? b.row : lastRow_);
  }
  Draw(b, y_);
  y_ += b.height;
  // Bands of zero height leave the page empty, so they can't cause a blank page before the next
  // break.
  if (b.height > 0) pageEmpty_ = false;
  if (b.depth == 0 && b.row >= 0) lastRow_ = b.row;
}

void Paginator::PlaceNode(const Node& n) {
  if (!n.group) {
    Place(n.band);
    return;
  }
  const int row = n.row >= 0 ? n.row : lastRow_;
  if (n.group->newPage && !pageEmpty_) {
    // A kept group moves only when it doesn't fit here but fits a full page. With 60 mm left of
    // 200, a 90 mm group moves, while a 250 mm one starts here and splits.
    NewPage(row);
  } else if (n.group->keepTogether && n.height > Remaining() + 1e-6 && n.height <= freshBody_ &&
             !pageEmpty_) {
    NewPage(row);
  }
  // Placed before the group joins open_, or a break caused by this header would reprint it and
  // then print it again.
  if (n.header) Place(*n.header);
  open_.push_back({n.group, n.header ? &*n.header : nullptr});
  for (const auto& c : n.children) PlaceNode(*c);
  open_.pop_back();
}

// A group kept together, or any group inside one, is collected as a tree, because its height must
// be known before it is placed. Other groups are placed at once.
void Paginator::OpenGroup(const Group& g, std::optional<BandInstance> header) {
  if (!buffer_.empty() || g.keepTogether) {
    auto node = std::make_unique<Node>();
    node->group = &g;
    node->row = header && header->depth == 0 ? header->row : -1;
    node->height = header ? header->height : 0;
    node->header = std::move(header);
    buffer_.push_back(std::move(node));
    return;
  }
  if (g.newPage && !pageEmpty_) NewPage(header && header->depth == 0 ? header->row : lastRow_);
  // open_ holds plain pointers to headers; keeping each header on the heap leaves its address
  // unchanged when headers_ grows. A null entry is pushed for a group without one, so CloseGroup
  // can pop both lists.
  std::unique_ptr<BandInstance> kept;
  if (header) {
    Place(*header);
    kept = std::make_unique<BandInstance>(std::move(*header));
  }
  open_.push_back({&g, kept.get()});
  headers_.push_back(std::move(kept));
}

void Paginator::CloseGroup(const Group& g) {
  if (!buffer_.empty()) {
    std::unique_ptr<Node> node = std::move(buffer_.back());
    buffer_.pop_back();
    // Only the outermost collected group is placed. An inner one adds its height to its parent,
    // which also takes its row if it has none.
    if (buffer_.empty()) {
      PlaceNode(*node);
    } else {
      buffer_.back()->height += node->height;
      if (buffer_.back()->row < 0) buffer_.back()->row = node->row;
      buffer_.back()->children.push_back(std::move(node));
    }
    return;
  }
  open_.pop_back();
  headers_.pop_back();
}

void Paginator::Emit(BandInstance&& b) {
  if (!buffer_.empty()) {
    auto node = std::make_unique<Node>();
    node->height = b.height;
    // Rows of sub-reports are not root rows, so they are kept out of the node's row.
    node->row = b.depth == 0 ? b.row : -1;
    node->band = std::move(b);
    Node& top = *buffer_.back();
    top.height += node->height;
    if (top.row < 0) top.row = node->row;
    top.children.push_back(std::move(node));
    return;
  }
  Place(b);
}

void Paginator::End() { EndPage(); }

}  // namespace balemo::report::detail
