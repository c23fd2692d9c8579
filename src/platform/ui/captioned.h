#pragma once
// A box with the label that names it on the form: one declaration instead of
// a label and a box side by side,
//
//   ui::Captioned<ui::DBEdit> editcodigo{&tab, "editcodigo", "lblcodigo", "Código"};
//   rows.Row(editcodigo);  // the label in the label column, the box after it
//
// The object is the box (editcodigo.SetText, editcodigo.OnChange, ... work as
// on the plain box) and holds its label as `label`, for the forms that hide,
// move or recaption it. The label is made first, so the page holds it before
// its box as it did when both were declared apart: the order the browser
// lists and tabs through them, and both controls' names, stay the same.
#include <string>
#include <utility>

#include "platform/ui/widgets.h"

namespace balemo::ui {

// Holds the label; a base of Captioned so that it is built before the box.
struct CaptionLabelOf {
  CaptionLabelOf(Control* parent, std::string name, std::string caption)
      : label(parent, std::move(name), std::move(caption)) {}
  Label label;
};

template <class Box>
class Captioned : public CaptionLabelOf, public Box {
 public:
  // Whatever follows the caption goes to the box's own constructor.
  template <class... BoxArgs>
  Captioned(Control* parent, std::string name, std::string labelName, std::string caption,
            BoxArgs&&... boxArgs)
      : CaptionLabelOf(parent, std::move(labelName), std::move(caption)),
        Box(parent, std::move(name), std::forward<BoxArgs>(boxArgs)...) {}

  // Shows or hides the box with its label: a field the form does not use
  // leaves no caption standing alone.
  void ShowField(bool v) {
    label.SetVisible(v);
    Box::SetVisible(v);
  }
};

}  // namespace balemo::ui
