#pragma once
// What a user reads when a handler fails unexpectedly.
#include <exception>
#include <string>

namespace balemo::ui {

class Form;

// A failure of the database said in Spanish, without the engine's words:
// a refused write names the field by its caption on the form whose event
// failed, where that form shows the column (duplicate, missing required
// value, text too long, missing reference); a lost server link says so
// without naming the server; a step the data layer cannot take says so in
// Spanish. A fault of the program (a logic error of the standard library,
// anything that is no runtime error) gets a plain Spanish text. Any other
// failure is a refusal carrying its own text. Whatever is not shown as it
// stands goes to the server log.
std::string FailureText(const std::exception& e);

// The caption under which the form shows a column: the label the layout
// placed beside the control bound to the column, or beside the control
// named after it ("edittri_concepto"); empty when the form does not show it.
std::string FieldCaption(const Form& form, const std::string& column);

class Control;
// The caption the layout placed beside a control; empty when it has none.
std::string CaptionOf(const Control& control);
// " para " and that caption, so that a refusal of a box says which field it
// is about; empty for a box without one.
std::string NamedBox(const Control& box);
// What a refusal quotes back of a typed text: its first characters, with
// "…" after a longer one, so a pasted page does not fill the message.
std::string TypedEcho(const std::string& typed);

}  // namespace balemo::ui
