#pragma once
// Inside the report layer: the engine runs the rows through the bands and
// hands resolved band instances to a sink; the paginator is the sink that
// lays them out on pages for a canvas (the PDF writer). Report authors use
// report.h and render.h only.
#include <optional>
#include <string>
#include <vector>

#include "platform/report/report.h"

namespace balemo::report::detail {

// A value as a number: text is read with '.' as the decimal point, dates as
// serial days. ToNumberOrZero gives 0 for text that is not a number, ToNumber
// raises a ReportError naming the field.
double ToNumberOrZero(const db::Value& v);
double ToNumber(const db::Value& v, const std::string& field);
std::string Lower(std::string_view s);

// Fonts used by a print, numbered in order of first use.
class FontTable {
 public:
  int Id(const Font& f);
  const Font& operator[](int id) const { return fonts_[id]; }
  int size() const { return static_cast<int>(fonts_.size()); }

 private:
  std::vector<Font> fonts_;
};

// One element as it prints in one band instance.
struct Item {
  ElementKind kind = ElementKind::Label;
  const Element* el = nullptr;  // images read their source from it
  double left = 0, top = 0, width = 0, height = 0;
  int font = 0;
  Align align = Align::Left;
  bool wrap = false;
  std::string text;
  bool deferred = false;  // page number or count: text set when placed
  SystemValue system = SystemValue::PageNumber;
  // For spreadsheets: the typed value and its mask (text is then empty
  // unless the value is shown as text).
  bool typed = false;
  db::Value value;
  const util::DisplayMask* mask = nullptr;
  LineStyle lineStyle = LineStyle::Single;
  double lineWeight = 0.75;
  bool vertical = false, fill = false;
  uint32_t fillColor = 0xFFFFFF;
};

struct BandInstance {
  const Band* band = nullptr;
  int row = -1;
  int depth = 0;  // 0 for the main report, 1 inside a sub-report, ...
  double height = 0;
  std::vector<Item> items;
};

class Measurer {
 public:
  virtual ~Measurer() = default;
  virtual double LineHeight(int font) = 0;                                            // mm
  virtual double WrappedHeight(int font, const std::string& text, double width) = 0;  // mm
};

// Text metrics without a font engine, for sinks that do not lay out pages.
class NominalMeasurer : public Measurer {
 public:
  explicit NominalMeasurer(const FontTable& fonts) : fonts_(fonts) {}
  double LineHeight(int font) override;
  double WrappedHeight(int font, const std::string& text, double width) override { return LineHeight(font); }

 private:
  const FontTable& fonts_;
};

class Engine;

class Sink {
 public:
  virtual ~Sink() = default;
  virtual bool typedValues() const { return false; }
  virtual void Begin(Engine& engine) {}
  virtual void OpenGroup(const Group& g, std::optional<BandInstance> header) = 0;
  virtual void CloseGroup(const Group& g) = 0;
  virtual void Emit(BandInstance&& b) = 0;
  virtual void End() {}
  virtual int CurrentPage() const { return 1; }
};

class Engine {
 public:
  Engine(Report& root, Sink& sink, Measurer& measurer, FontTable& fonts, DateTime printTime);
  ~Engine();
  void Run();
  // The root report's page header or footer printed with the given row.
  std::optional<BandInstance> PageBand(BandKind kind, int row);
  static std::string PageText(const Item& item, int page, int pages);
  static bool UsesPageCount(const Report& r);
  // Whether a first pass must run before the pages print: for the page
  // count, or for where the summary's lines break.
  static bool NeedsCountingPass(const Report& r) { return UsesPageCount(r) || r.keepWithSummary > 0; }
  const Report& report() const { return root_; }
  // Checks that the data has every column the layout names.
  static void Validate(Report& r);

 private:
  struct ReportRun;
  class Context;
  void RunReport(Report& r, int depth);
  void EmitBand(ReportRun& run, Band& band, int row);
  // The band's elements whose top lies in [from, to), moved up by `from`.
  std::optional<BandInstance> Build(ReportRun& run, Band& band, int row, double from, double to);
  void PushBelowGrownText(std::vector<Item>& items);
  void AddItem(ReportRun& run, Element& el, int row, std::vector<Item>& out);
  void CallHandler(ReportRun& run, const BandHandler& h, Band& band, int row);

  Report& root_;
  Sink& sink_;
  Measurer& measurer_;
  FontTable& fonts_;
  DateTime printTime_;
  ReportRun* rootRun_ = nullptr;
};

// Lays band instances out on pages.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void BeginPage(double widthMm, double heightMm) = 0;
  // x, y: the band instance's top-left corner on the page, mm.
  virtual void Draw(const Item& item, double x, double y) = 0;
  virtual void EndPage() = 0;
};

class Paginator : public Sink {
 public:
  // canvas may be null: the pass then only counts pages.
  Paginator(const PageSetup& page, Canvas* canvas, int totalPages);
  ~Paginator() override;
  void Begin(Engine& engine) override;
  void OpenGroup(const Group& g, std::optional<BandInstance> header) override;
  void CloseGroup(const Group& g) override;
  void Emit(BandInstance&& b) override;
  void End() override;
  int CurrentPage() const override { return page_; }
  int pages() const { return page_; }
  // The detail line (counted from 1) a page break goes before so that the
  // last lines print with the summary (Report::keepWithSummary); 0 for none.
  // A counting pass finds it, the printing pass is given it.
  int breakBefore() const { return breakBefore_; }
  void SetBreakBefore(int line) { breakBefore_ = line; }

 private:
  struct Node;
  struct Open {
    const Group* group;
    const BandInstance* header;
  };
  void StartPage(int row);
  void EndPage();
  void NewPage(int row);
  void Place(const BandInstance& b);
  void PlaceNode(const Node& n);
  void Draw(const BandInstance& b, double y);
  double Remaining() const { return bottom_ - y_; }

  PageSetup setup_;
  Canvas* canvas_;
  Engine* engine_ = nullptr;
  int totalPages_;
  int page_ = 0;
  double y_ = 0, bottom_ = 0, freshBody_ = 0;
  bool pageEmpty_ = true;
  bool footerKnown_ = false;
  double footerHeight_ = 0;
  int lastRow_ = -1;
  std::vector<Open> open_;
  // The detail lines placed so far, and the tops of those on this page with
  // the height of the group headers a new page would print above them.
  int details_ = 0, breakBefore_ = 0;
  std::vector<std::pair<double, double>> pageDetails_;
  std::vector<std::unique_ptr<Node>> buffer_;           // keep-together groups being collected
  std::vector<std::unique_ptr<BandInstance>> headers_;  // headers of streamed open groups
};

}  // namespace balemo::report::detail
