#pragma once
// Places a form's controls in the usual rows: a label and its control on each
// row, labels in a column of their own (or above their control), a control
// alone or spanning the row, more controls beside it, further columns to the
// right. A constructor names its controls in order and the layout works out
// the coordinates:
//
//   Layout rows(page, {.controlWidth = 320});
//   rows.Row(lblcodigo, editcodigo).Row(lblnombre, editnombre);
//   rows.Row(editcaja, 120);  // a Captioned box: its own label, then the box
//   rows.Row(lblpassword, editpassword, 200).Beside(chkeditarpassword, 200, 24);
//   rows.Gap().Line(rgestado, 300, 56);
//   rows.NextColumn().Line(pnlotros, 300, 330);
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace balemo::ui {

class Control;
template <class Box>
class Captioned;

// About how wide the browser draws a caption in the forms' font (13 px), a
// little on the wide side so that a caption measured to fit does fit.
int CaptionWidth(const std::string& text);

// The narrowest a date box may be and still show a whole date: its text,
// the padding and the calendar button the browser draws inside it.
int DateEditWidth();

struct LayoutMetrics {
  int left = 10;         // where the first column starts
  int top = 10;          // where the first row of every column starts
  int right = 0;         // right edge for spans and AtEnd (0: none given)
  int labelWidth = 150;  // at least: a longer caption widens the column
  int labelHeight = 22;
  int labelGap = 10;  // from a label to its control: across, or down when the label is above
  int controlWidth = 320;
  int rowHeight = 28;   // a control's usual height
  int rowGap = 6;       // between one row and the next
  int columnGap = 10;   // between controls on one row, and between columns
  int sectionGap = 10;  // the extra space Gap() leaves
};

class Layout {
 public:
  explicit Layout(const LayoutMetrics& m = {});

  // A labelled field of a row whose labels stand above their controls.
  struct Field {
    Field(Control& label, Control& control, int width = 0) : label(label), control(control), width(width) {}
    template <class Box>
    Field(Captioned<Box>& box, int width = 0) : label(box.label), control(box), width(width) {}
    Control& label;
    Control& control;
    int width;  // 0: the usual control width
  };

  // A new row: the label in the label column, the control after it. A width
  // or height of 0 takes the usual one. A caption wider than the label column
  // widens it, and the controls of the column's rows move right with it.
  Layout& Row(Control& label, Control& control, int width = 0);
  // The same for a box that holds its label.
  template <class Box>
  Layout& Row(Captioned<Box>& box, int width = 0) {
    return Row(box.label, box, width);
  }
  // A new row with a control alone in the control column (a check box).
  Layout& Row(Control& control, int width = 0, int height = 0);
  // A new row with a control from the column's left edge, over the label
  // column too; a width of 0 spans to the right edge.
  Layout& Line(Control& control, int width, int height);
  // A new row of fields side by side, each label above its control.
  Layout& Fields(std::initializer_list<Field> fields) { return Fields(std::span<const Field>(fields.begin(), fields.size())); }
  Layout& Fields(std::span<const Field> fields);
  // A new row with nothing on it yet, its controls this high: what Beside and
  // AtEnd place next goes on it.
  Layout& NewRow(int height = 0);
  // On the current row: the control after the last one, centred on the row's
  // controls; a width of 0 takes the rest of the row up to the right edge.
  Layout& Beside(Control& control, int width, int height = 0);
  // On the current row: the control against the right edge; each further one
  // stands left of the one placed before it (AtEnd(cerrar).AtEnd(aceptar)).
  Layout& AtEnd(Control& control, int width, int height = 0);
  // Extra space before the next row (the section gap when px is negative).
  Layout& Gap(int px = -1);
  // A new column right of everything placed so far, its rows from the top.
  Layout& NextColumn();

  // Where the next row would start.
  int Top() const;
  int Left() const { return left_; }
  // The right edge of everything placed so far.
  int Right() const { return maxRight_; }

 private:
  // Opens a row at the next top with a line of controls of the given height.
  int StartRow(int lineTop, int lineHeight);
  void Place(Control& c, int left, int top, int width, int height);
  int RightEdge() const;
  // Makes the label column as wide as the label's caption needs.
  void WidenLabels(const Control& label);

  LayoutMetrics m_;
  int left_;           // the current column's left edge
  int next_;           // top of the next row, before any gap
  int gap_ = 0;        // space asked for before the next row
  bool open_ = false;  // a row has been started in this column
  int rowBottom_ = 0;  // lowest edge of the current row
  int lineTop_ = 0;    // the current row's controls (what Beside centres on)
  int lineHeight_ = 0;
  int lineRight_ = 0;   // right edge of the last control on the current row
  bool atEnd_ = false;  // AtEnd has placed a control on the current row
  int endLeft_ = 0;     // the left edge of the last one
  int maxRight_ = 0;
  bool labelRow_ = false;           // the current row is one of the label column's
  int labelWidth_;                  // the current column's label column
  std::vector<Control*> labels_;    // of the current column, as wide as it
  std::vector<Control*> controls_;  // of the current column, right of its labels
};

}  // namespace balemo::ui
