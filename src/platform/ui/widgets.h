#pragma once
// The widgets forms are built from. Each keeps the properties forms set and
// marks what changed; setters named as forms use them (SetText, SetCaption).
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/util/datetime.h"
#include "platform/util/numberrule.h"

namespace balemo::ui {

// A frame: a reusable group of controls embedded in a form (or another frame)
// under an instance name. Its controls are named within it, so two instances
// of one frame class can sit on the same form.
class Frame : public Control {
 public:
  Frame(Control* parent, std::string instanceName);
};

// A control the user changes (a date, a tick, a choice); OnChange runs after
// each change the user makes.
class ChangingControl : public Control {
 public:
  using Control::Control;
  Handler OnChange;
  uint32_t EventMask() const override;
  bool Fire(EventKind kind, int64_t arg) override;
};

class Panel : public Control {
 public:
  Panel(Control* parent, std::string name);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v);
  // A title bar with a button that folds the panel away to the left or top.
  void SetCollapsible(bool v);
  bool Collapsed() const { return collapsed_; }
  void SetCollapsed(bool v);
  void SetBorder(bool v);
  void WriteProps(nlohmann::json& p, uint32_t mask) const override;
  bool AcceptsValue(const ClientValue& v) const override;
  void ApplyValue(const ClientValue& v) override;

 private:
  std::string caption_;
  bool collapsible_ = false, collapsed_ = false, border_ = false;
};

class Label : public Control {
 public:
  Label(Control* parent, std::string name, std::string caption = "");
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v);
  void SetAlignment(TextAlign a);
  void SetWordWrap(bool v);
  void WriteProps(nlohmann::json& p, uint32_t mask) const override;

 private:
  std::string caption_;
  TextAlign alignment_ = TextAlign::Left;
  bool wordWrap_ = false;
};

class Edit : public ChangingControl {
 public:
  Edit(Control* parent, std::string name);
  const std::string& Text() const { return text_; }
  void SetText(const std::string& v);
  void Clear() { SetText(""); }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  void SetEmptyText(const std::string& v);
  void SetPassword(bool v);
  void SetClearButton(bool v);
  void SetMaxLength(int v);
  void SetAlignment(TextAlign a);
  // Right-aligned, with a numeric keyboard on touch devices; the text stays free.
  void SetNumeric(bool v);
  // The text read as an amount ("1,234.50"; blank is 0) or a whole number.
  // Any other text, or a value the box's rule does not take, is refused with
  // a message, the focus put back here.
  double Number() const;
  int64_t Integer() const;
  // Typed values, read as every box reads them: an amount as util::ParseAmount
  // does (blank is 0); a whole number as digits with a sign, commas grouping
  // thousands as in amounts; a document number as a whole number an INTEGER
  // key column holds. Blank is no whole number and no document number.
  // These answer nothing for a text that is no value of their kind, for the
  // screens that give their own answer to it ("trs no encontrada"):
  std::optional<double> TypedAmount() const;
  std::optional<int64_t> TypedWholeNumber() const;
  std::optional<int64_t> TypedDocumentNumber() const;
  // A document number of digits only, as util::ParseDigitsNumber reads it.
  std::optional<int64_t> TypedDigitsNumber() const;
  // These refuse it here, the focus on the box: an amount naming the field
  // ("valor no valido para Monto: 12x") and held to the box's rule, a whole
  // or document number with the screen's own message, blank included.
  double Amount() const;
  int64_t WholeNumber(const std::string& refusal) const;
  int64_t DocumentNumber(const std::string& refusal) const;
  // Digits only, refused naming the row's caption ("\"No. factura\" debe ser
  // un número de solo dígitos."); callers test blankness first.
  int64_t DigitsNumber(const std::string& caption) const;
  // What the box takes: its column's room, its sign, its bound. A box without
  // a rule of its own takes what an amount column holds.
  void SetNumberRule(const util::NumberRule& rule);
  const util::NumberRule& Rule() const { return rule_; }
  // Refuses v here, as if typed, unless the box's rule takes it: a value that
  // reached the document or the row without passing through the box.
  void CheckNumber(double v) const;
  void SetCharCaseUpper(bool v);

  KeyHandler OnKeyDown;  // Enter and Escape only

  void WriteProps(nlohmann::json& p, uint32_t mask) const override;
  uint32_t EventMask() const override;
  bool AcceptsValue(const ClientValue& v) const override;
  void ApplyValue(const ClientValue& v) override;
  // A read-only field with a clear button can still be emptied (a picked
  // supplier or article removed from a filter).
  bool TakesInput() const override { return !readOnly_ || clearButton_; }
  bool Fire(EventKind kind, int64_t arg) override;

 protected:
  std::string text_, emptyText_;
  bool readOnly_ = false, password_ = false, clearButton_ = false, numeric_ = false, upper_ = false;
  int maxLength_ = 0;
  TextAlign alignment_ = TextAlign::Left;
  util::NumberRule rule_ = util::kAmountColumn;
};

// A calendar date without time. The text form is the display format
// ("dd/MM/yyyy"); empty when no date is set.
class DateEdit : public ChangingControl {
 public:
  DateEdit(Control* parent, std::string name);
  struct Ymd {
    int y = 0, m = 0, d = 0;
    bool operator==(const Ymd&) const = default;
  };
  std::optional<Ymd> Date() const { return date_; }
  std::optional<DateTime> AsDateTime() const;
  void SetDate(int y, int m, int d);
  void ClearDate();
  // "dd/MM/yyyy", or empty.
  std::string Text() const;
  // Takes "dd/MM/yyyy" or "yyyy-MM-dd"; false (and nothing changes) when not a date.
  bool SetText(const std::string& v);
  std::string IsoText() const;  // "yyyy-MM-dd" or empty
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);

  void WriteProps(nlohmann::json& p, uint32_t mask) const override;
  bool AcceptsValue(const ClientValue& v) const override;
  void ApplyValue(const ClientValue& v) override;
  bool TakesInput() const override { return !readOnly_; }

 private:
  std::optional<Ymd> date_;
  bool readOnly_ = false;
};

class Memo : public ChangingControl {
 public:
  Memo(Control* parent, std::string name);
  const std::string& Text() const { return text_; }
  void SetText(const std::string& v);
  void AddLine(const std::string& line);
  std::vector<std::string> Lines() const;
  void Clear() { SetText(""); }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  void SetEmptyText(const std::string& v);

  void WriteProps(nlohmann::json& p, uint32_t mask) const override;
  bool AcceptsValue(const ClientValue& v) const override;
  void ApplyValue(const ClientValue& v) override;
  bool TakesInput() const override { return !readOnly_; }

 private:
  std::string text_, emptyText_;
  bool readOnly_ = false;
};

class CheckBox : public ChangingControl {
 public:
  CheckBox(Control* parent, std::string name, std::string caption = "");
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);

  void WriteProps(nlohmann::json& p, uint32_t mask) const override;
  bool AcceptsValue(const ClientValue& v) const override;
  void ApplyValue(const ClientValue& v) override;
  bool TakesInput() const override { return !readOnly_; }

 private:
  std::string caption_;
  bool checked_ = false, readOnly_ = false;
};

// Items with one chosen (ItemIndex -1 for none).
class RadioGroup : public ChangingControl {
 public:
  RadioGroup(Control* parent, std::string name, std::string caption = "");
  void SetCaption(const std::string& v);
  void SetItems(std::vector<std::string> items);
  const std::vector<std::string>& Items() const { return items_; }
  int ItemIndex() const { return index_; }
  void SetItemIndex(int i);
  void SetColumns(int n);

  void WriteProps(nlohmann::json& p, uint32_t mask) const override;
  bool AcceptsValue(const ClientValue& v) const override;
  void ApplyValue(const ClientValue& v) override;

 private:
  std::string caption_;
  std::vector<std::string> items_;
  int index_ = -1, columns_ = 1;
};

// A drop-down list; with SetEditable(true) the user may also type free text.
class ComboBox : public ChangingControl {
 public:
  ComboBox(Control* parent, std::string name);
  void SetItems(std::vector<std::string> items);
  const std::vector<std::string>& Items() const { return items_; }
  int ItemIndex() const { return index_; }
  void SetItemIndex(int i);
  // The chosen item's text, or the typed text of an editable combo.
  const std::string& Text() const { return text_; }
  void SetText(const std::string& v);
  void SetEditable(bool v);
  void SetEmptyText(const std::string& v);

  void WriteProps(nlohmann::json& p, uint32_t mask) const override;
  bool AcceptsValue(const ClientValue& v) const override;
  void ApplyValue(const ClientValue& v) override;

 private:
  std::vector<std::string> items_;
  int index_ = -1;
  std::string text_, emptyText_;
  bool editable_ = false;
};

class Button : public Control {
 public:
  Button(Control* parent, std::string name, std::string caption = "");
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v);
  // A small built-in picture: "search", "delete", "back", "ok", "add", "save", "print", "close", "refresh".
  void SetIcon(const std::string& v);
  // Clicking sets the form's modal result to this value (and so closes a modal form).
  int ModalResult = 0;
  // Drawn as the form's main action.
  void SetDefault(bool v);

  void WriteProps(nlohmann::json& p, uint32_t mask) const override;
  uint32_t EventMask() const override;
  bool Fire(EventKind kind, int64_t arg) override;

 private:
  std::string caption_, icon_;
  bool default_ = false;
};

// A grid of text cells addressed as Cell(col, row), as forms address them.
class StringGrid : public Control {
 public:
  StringGrid(Control* parent, std::string name);
  int ColCount() const { return cols_; }
  int RowCount() const { return rows_; }
  void SetColCount(int n);
  void SetRowCount(int n);
  int FixedRows() const { return fixedRows_; }
  int FixedCols() const { return fixedCols_; }
  void SetFixedRows(int n);
  void SetFixedCols(int n);
  // Cells outside the grid read as empty; writing there is ignored.
  const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, const std::string& v);
  // Empties every cell (sizes stay).
  void ClearCells();
  int Row() const { return row_; }
  int Col() const { return col_; }
  void SetRow(int r);
  void SetCol(int c);
  // A width of -1 hides the column.
  int ColWidth(int c) const;
  void SetColWidth(int c, int w);
  void SetDefaultColWidth(int w);
  void SetColAlignment(int c, TextAlign a);
  // Optional titles drawn above the cells (not part of the cells).
  void SetColumnTitles(std::vector<std::string> titles);

  Handler OnSelectCell;  // after the current cell changed by the user

  void WriteProps(nlohmann::json& p, uint32_t mask) const override;
  uint32_t EventMask() const override;
  bool AcceptsValue(const ClientValue& v) const override;
  void ApplyValue(const ClientValue& v) override;
  bool Fire(EventKind kind, int64_t arg) override;
  void ClearDirty() override;

 private:
  void Resize(int cols, int rows);
  void MarkCell(int col, int row);
  int cols_ = 5, rows_ = 5, fixedRows_ = 0, fixedCols_ = 0, row_ = 0, col_ = 0, defaultWidth_ = 80;
  std::vector<std::string> cells_;  // row-major
  std::vector<int> widths_;
  std::vector<uint8_t> aligns_;
  std::vector<std::string> titles_;
  std::vector<uint32_t> dirtyCells_;  // row * cols + col, while few
};

struct TreeNode {
  int id = 0, parent = 0;  // parent 0: a root node
  std::string text, data;
  bool visible = true, expanded = false;
};

class TreeView : public ChangingControl {
 public:
  TreeView(Control* parent, std::string name);
  // Returns the new node's id (ids start at 1); parent 0 adds a root node.
  int AddNode(int parent, const std::string& text, const std::string& data = "");
  const TreeNode* Node(int id) const;
  const std::vector<TreeNode>& Nodes() const { return nodes_; }
  int FindByData(const std::string& data) const;  // 0 when missing
  void SetNodeText(int id, const std::string& text);
  void SetNodeVisible(int id, bool v);
  void SetExpanded(int id, bool v);
  void FullExpand();
  void FullCollapse();
  void Clear();
  int Selected() const { return selected_; }  // 0 when none
  void SetSelected(int id);
  // Node texts are markup of the form's own code (bold, colour), drawn as
  // HTML; never stored or typed text.
  void SetHtmlText(bool v);
  bool HtmlText() const { return htmlText_; }

  void WriteProps(nlohmann::json& p, uint32_t mask) const override;
  bool AcceptsValue(const ClientValue& v) const override;
  void ApplyValue(const ClientValue& v) override;

 private:
  std::vector<TreeNode> nodes_;
  int selected_ = 0;
  bool htmlText_ = false;
};

class PageControl;
class TabSheet : public Control {
 public:
  TabSheet(PageControl* parent, std::string name, std::string caption = "");
  void SetCaption(const std::string& v);
  const std::string& Caption() const { return caption_; }
  void WriteProps(nlohmann::json& p, uint32_t mask) const override;

 private:
  std::string caption_;
};

class PageControl : public ChangingControl {
 public:
  PageControl(Control* parent, std::string name);
  int ActivePageIndex() const { return active_; }
  void SetActivePageIndex(int i);
  TabSheet* ActivePage() const;
  int PageCount() const { return static_cast<int>(Controls().size()); }

  void WriteProps(nlohmann::json& p, uint32_t mask) const override;
  bool AcceptsValue(const ClientValue& v) const override;
  void ApplyValue(const ClientValue& v) override;
  bool ChildShowing(const Control* child) const override;

 private:
  int active_ = 0;
};

class Image : public Control {
 public:
  Image(Control* parent, std::string name);
  const std::string& Url() const { return url_; }
  void SetUrl(const std::string& v);
  // Copies the picture into the session cache and shows it from there; false
  // when the file cannot be read.
  bool LoadFromFile(const std::string& path);
  void SetStretch(bool v);
  void SetProportional(bool v);
  void WriteProps(nlohmann::json& p, uint32_t mask) const override;

 private:
  std::string url_;
  bool stretch_ = false, proportional_ = true;
};

// Shows a page (or a cache file) by URL.
class URLFrame : public Control {
 public:
  URLFrame(Control* parent, std::string name, const char* type = "urlframe");
  const std::string& Url() const { return url_; }
  void SetUrl(const std::string& v);
  void WriteProps(nlohmann::json& p, uint32_t mask) const override;

 private:
  std::string url_;
};

// Shows a PDF file by URL in the browser's own viewer.
class PDFFrame : public URLFrame {
 public:
  PDFFrame(Control* parent, std::string name);
};

// Shows HTML that the server composes (banners, notes). The text is the
// form's own; user input placed in it must be escaped with HtmlEscape.
class HTMLFrame : public Control {
 public:
  HTMLFrame(Control* parent, std::string name);
  const std::string& Html() const { return html_; }
  void SetHtml(const std::string& v);
  void WriteProps(nlohmann::json& p, uint32_t mask) const override;

 private:
  std::string html_;
};
std::string HtmlEscape(const std::string& s);

// Fires OnTimer every Interval milliseconds while enabled and its form is shown.
class Timer : public Control {
 public:
  Timer(Control* parent, std::string name);
  int Interval() const { return interval_; }
  void SetInterval(int ms);
  Handler OnTimer;
  void WriteProps(nlohmann::json& p, uint32_t mask) const override;
  uint32_t EventMask() const override;
  bool Fire(EventKind kind, int64_t arg) override;

 private:
  int interval_ = 1000;
};

// A button that sends a file into the session cache; OnCompleted runs with
// FileName() (as the user's machine named it) and CacheFile() (its path).
class FileUpload : public Control {
 public:
  FileUpload(Control* parent, std::string name, std::string caption = "");
  void SetCaption(const std::string& v);
  // File name extensions offered by the browser's picker (".pdf,.jpg").
  void SetAccept(const std::string& v);
  const std::string& FileName() const { return fileName_; }
  const std::string& CacheFile() const { return cacheFile_; }
  Handler OnCompleted;
  void WriteProps(nlohmann::json& p, uint32_t mask) const override;
  uint32_t EventMask() const override;
  bool Fire(EventKind kind, int64_t arg) override;
  // Called by the server when a file arrived.
  void SetUploaded(const std::string& fileName, const std::string& cacheFile);

 private:
  std::string caption_, accept_, fileName_, cacheFile_;
};

}  // namespace balemo::ui
