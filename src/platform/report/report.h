#pragma once
// Banded report layouts: a page, bands (title, page header, group headers and
// footers, detail, summary, page footer) and the elements in them. A report
// reads its rows from a RowSource; the renderers (render.h) turn it into a PDF
// or XLSX file.
//
// Lengths are millimetres from the band's top-left corner inside the margins;
// font sizes are points. Element and band properties may be changed by the
// code that prepares a print and by before-print handlers while it runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/value.h"
#include "platform/util/datetime.h"
#include "platform/util/format.h"

namespace balemo::report {

constexpr double Inches(double in) { return in * 25.4; }

// Any failure while preparing or rendering a report; what() is a message for
// the user.
class ReportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The rows a report prints: named columns and cells, read in row order.
class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual int ColumnCount() const = 0;
  virtual std::string ColumnName(int col) const = 0;
  virtual int RowCount() const = 0;
  virtual const db::Value& Cell(int row, int col) const = 0;
  // Called before a band's handler runs with the row it prints, so that code
  // reading the dataset itself sees that row.
  virtual void MoveTo(int row) {}
};

// Rows held in memory: sub-report data built by code, tests.
class MemoryRows : public RowSource {
 public:
  MemoryRows() = default;
  explicit MemoryRows(std::vector<std::string> columns) : columns_(std::move(columns)) {}
  void SetColumns(std::vector<std::string> columns) { columns_ = std::move(columns); }
  void Add(std::vector<db::Value> row);
  void Clear() { rows_.clear(); }

  int ColumnCount() const override { return static_cast<int>(columns_.size()); }
  std::string ColumnName(int col) const override { return columns_.at(col); }
  int RowCount() const override { return static_cast<int>(rows_.size()); }
  const db::Value& Cell(int row, int col) const override { return rows_[row][col]; }

 private:
  std::vector<std::string> columns_;
  std::vector<std::vector<db::Value>> rows_;
};

struct Font {
  std::string family = "DejaVu Sans";
  double size = 9;  // points
  bool bold = false, italic = false, underline = false;
  uint32_t color = 0x000000;  // 0xRRGGBB
  bool operator==(const Font&) const = default;
};

enum class Align { Left, Center, Right };
enum class ElementKind { Label, Field, Calc, Variable, System, Line, Rect, Image, SubReport };
enum class CalcFunc { Sum, Count, Min, Max, Average };
enum class SystemValue { PageNumber, PageCount, PrintDate, PrintTime, PrintDateTime };
enum class LineStyle { Single, Double, Dotted, Dashed };
enum class BandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

class Report;
class Group;

class Element {
 public:
  explicit Element(ElementKind k) : kind(k) {}

  ElementKind kind;
  std::string name;  // how handlers and the preparing code find it
  double left = 0, top = 0, width = 0, height = 0;
  bool visible = true;
  Font font;
  Align align = Align::Left;
  bool wordWrap = false;  // wraps within the width; the band grows to fit
  std::string text;       // label caption
  std::string field;      // data column of a field or calculation (any case)
  std::string mask;       // display mask (platform/util/format.h)
  // Calculation: its function over `field`, reset when `resetGroup` starts
  // (the whole report when null). In a detail band it prints the running
  // value, in a footer the group's, in the summary the report's.
  CalcFunc func = CalcFunc::Sum;
  const Group* resetGroup = nullptr;
  db::Value value;  // variable: set by handlers
  SystemValue system = SystemValue::PageNumber;
  LineStyle lineStyle = LineStyle::Single;
  double lineWeight = 0.75;  // points
  bool vertical = false;     // line down the left edge instead of along the top
  bool fill = false;         // rectangle filled with fillColor
  uint32_t fillColor = 0xFFFFFF;
  std::string imagePath;  // JPEG or PNG file
  std::string imageData;  // or its bytes
  bool keepAspect = true;
  std::unique_ptr<Report> subReport;
  // Set for the elements a column list (columns.h) placed: the list, the
  // column, and whether the element is the column's title. A spreadsheet
  // puts them in the column's cells whatever their alignment.
  int columnList = 0;
  int column = -1;
  bool columnTitle = false;

  // Fluent setters for declaring layouts.
  Element& Name(std::string n) {
    name = std::move(n);
    return *this;
  }
  Element& Mask(std::string m) {
    mask = std::move(m);
    return *this;
  }
  Element& AlignTo(Align a) {
    align = a;
    return *this;
  }
  Element& Right() {
    align = Align::Right;
    return *this;
  }
  Element& Center() {
    align = Align::Center;
    return *this;
  }
  Element& Size(double pt) {
    font.size = pt;
    return *this;
  }
  Element& Bold(bool b = true) {
    font.bold = b;
    return *this;
  }
  Element& Italic(bool b = true) {
    font.italic = b;
    return *this;
  }
  Element& Underline(bool b = true) {
    font.underline = b;
    return *this;
  }
  Element& Color(uint32_t rgb) {
    font.color = rgb;
    return *this;
  }
  Element& Wrap(bool b = true) {
    wordWrap = b;
    return *this;
  }
  Element& Hidden() {
    visible = false;
    return *this;
  }
  Element& Style(LineStyle s) {
    lineStyle = s;
    return *this;
  }
  Element& Weight(double pt) {
    lineWeight = pt;
    return *this;
  }

  // The value a calculation or variable holds now (0 for text that is not a number).
  double Number() const;
  void SetValue(db::Value v) { value = std::move(v); }

  // Kept by the engine while a report prints.
  struct Runtime {
    double acc = 0, min = 0, max = 0;
    int64_t count = 0;
    int column = -1;
    std::string maskText;
    util::DisplayMask compiled;
  } rt;
};

class PrintContext;
using BandHandler = std::function<void(PrintContext&)>;

class Band {
 public:
  explicit Band(BandKind k) : kind(k) {}
  Band(const Band&) = delete;
  Band& operator=(const Band&) = delete;

  BandKind kind;
  std::string name;
  // 0: as tall as its elements reach. With autoHeight the band shrinks to the
  // elements that are visible when it prints.
  double height = 0;
  bool autoHeight = false;
  // Text that wraps past its box moves down what the band places below the
  // box, so that stacked rows of long values never run into each other.
  bool pushBelowWrapped = false;
  bool visible = true;
  // Runs before each printing of the band (not when it is hidden).
  BandHandler beforePrint;

  Element& AddLabel(std::string text, double left, double top, double width = 0, double height = 0);
  Element& AddField(std::string field, double left, double top, double width = 0, double height = 0);
  Element& AddCalc(CalcFunc func, std::string field, double left, double top, double width = 0,
                   double height = 0, const Group* reset = nullptr);
  Element& AddVariable(std::string name, double left, double top, double width = 0, double height = 0);
  Element& AddSystem(SystemValue what, double left, double top, double width = 0, double height = 0);
  Element& AddLine(double left, double top, double width, LineStyle style = LineStyle::Single);
  Element& AddVLine(double left, double top, double height);
  Element& AddRect(double left, double top, double width, double height);
  Element& AddImage(std::string path, double left, double top, double width, double height);
  // A report of its own printed inside this band at `top`, with its own data;
  // elements below `top + height` print after it.
  Report& AddSubReport(double top, double height = 0);

  std::vector<std::unique_ptr<Element>> elements;

 private:
  friend class Report;
  Element& Add(ElementKind kind, double left, double top, double width, double height);
  Report* owner_ = nullptr;
};

class Group {
 public:
  explicit Group(std::string f) : field(std::move(f)) {}
  std::string field;  // the group breaks when this column changes from one row to the next
  std::string name;
  Band header{BandKind::GroupHeader}, footer{BandKind::GroupFooter};
  bool keepTogether = false;  // moves to the next page when it does not fit on this one
  bool newPage = false;       // starts on a page of its own
  bool reprintHeader = true;  // header again at the top of each following page of the group
  // Runs when a group starts, before its header, whether the header is visible or not.
  BandHandler onStart;
};

struct PageSetup {
  double width = 215.9, height = 279.4;  // Letter portrait
  double marginLeft = 6.35, marginTop = 6.35, marginRight = 6.35, marginBottom = 6.35;
  static PageSetup Letter() { return {}; }
  static PageSetup LetterLandscape() {
    PageSetup p;
    p.width = 279.4;
    p.height = 215.9;
    return p;
  }
  static PageSetup Custom(double widthMm, double heightMm) {
    PageSetup p;
    p.width = widthMm;
    p.height = heightMm;
    return p;
  }
  void SetMargins(double mm) { marginLeft = marginTop = marginRight = marginBottom = mm; }
};

class Report {
 public:
  Report();
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  std::string name;
  PageSetup page;  // sub-reports print on their parent's pages
  // The last this-many detail lines go over with the summary when the
  // summary does not fit under them: a document's totals never stand alone.
  int keepWithSummary = 0;
  Band title{BandKind::Title}, pageHeader{BandKind::PageHeader}, detail{BandKind::Detail},
      summary{BandKind::Summary}, pageFooter{BandKind::PageFooter};

  // Groups nest in the order they are added: the first is the outermost.
  Group& AddGroup(std::string field);
  std::vector<std::unique_ptr<Group>> groups;

  // The rows to print; not owned. Read when the report (or, for a
  // sub-report, its band) prints.
  void SetData(RowSource* rows) { data_ = rows; }
  RowSource* data() const { return data_; }

  // An element by name, here, in the parent reports or in any sub-report;
  // ReportError when there is none.
  Element& Find(std::string_view name);
  Element* FindOrNull(std::string_view name);

  Report* parent() const { return parent_; }
  Report& root();

 private:
  friend class Band;
  RowSource* data_ = nullptr;
  Report* parent_ = nullptr;
};

// What a before-print handler sees: the band printing, its report, the row it
// prints (the first row of its group at a group header, the last at a
// footer), the totals and elements of the layout, the page number.
class PrintContext {
 public:
  virtual ~PrintContext() = default;
  virtual Band& band() = 0;
  virtual Report& report() = 0;
  virtual int row() const = 0;  // -1 when there is no row to print
  virtual int PageNumber() const = 0;

  bool HasRow() const { return row() >= 0; }
  // A column of the current row, by name in any case; ReportError when the
  // data lacks it or there is no current row.
  virtual const db::Value& Field(std::string_view name) const = 0;
  // The column as a number (text is read with '.' as decimal point; null and
  // text that is not a number give 0) and as the text shown without a mask.
  double Number(std::string_view name) const;
  std::string Text(std::string_view name) const;
  std::string AsString(std::string_view name) const { return Field(name).AsString(); }
  double AsFloat(std::string_view name) const { return Field(name).AsFloat(); }
  int64_t AsInteger(std::string_view name) const { return Field(name).AsInteger(); }
  DateTime AsDateTime(std::string_view name) const { return Field(name).AsDateTime(); }

  // Any element of the layout by name (labels to set, totals to read).
  Element& operator[](std::string_view name) { return report().Find(name); }
  double Total(std::string_view calcName) { return report().Find(calcName).Number(); }
};

}  // namespace balemo::report
