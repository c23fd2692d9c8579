#pragma once
// What tells the user which field a failure is about: the label the layout
// placed on a control's row, and the form whose event is running.
namespace balemo::ui {

class Control;
class Form;

void SetCaptionLabel(const Control& control, const Control& label);
// nullptr when no layout row gave the control a label.
const Control* CaptionLabel(const Control& control);
// A control going away takes its entry with it.
void ForgetCaptionLabel(const Control& control);

// The form whose event the running handler serves; nullptr outside one.
Form* RunningEventForm();

}  // namespace balemo::ui
