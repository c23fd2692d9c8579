#include "platform/ui/failure.h"

#include <cctype>
#include <stdexcept>
#include <system_error>

#include "platform/db/engineerror.h"
#include "platform/db/errors.h"
#include "platform/ui/dbbound.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/fieldcaptions.h"
#include "platform/ui/session.h"
#include "platform/util/parse.h"
#include "platform/util/utf8.h"

namespace balemo::ui {

namespace {

using util::Lower;

// The column a data-aware control writes; empty for any other control.
std::string BoundColumn(const Control& c) {
  if (auto* e = dynamic_cast<const DBEdit*>(&c)) return e->DataField();
  if (auto* e = dynamic_cast<const DBNumberEdit*>(&c)) return e->Link.DataField();
  if (auto* e = dynamic_cast<const DBDateEdit*>(&c)) return e->Link.DataField();
  if (auto* e = dynamic_cast<const DBCheckBox*>(&c)) return e->Link.DataField();
  if (auto* e = dynamic_cast<const DBComboBox*>(&c)) return e->Link.DataField();
  if (auto* e = dynamic_cast<const DBLookupCombo*>(&c)) return e->Link.DataField();
  return {};
}

// Named after the column: a prefix of letters only ("edit", "dtp") and then
// the column, so that "edittri_concepto" shows tri_concepto but not concepto.
bool NamedAfter(const Control& c, const std::string& column) {
  const std::string name = Lower(c.Name());
  if (name.size() <= column.size() || name.compare(name.size() - column.size(), column.size(), column) != 0)
    return false;
  for (size_t i = 0; i < name.size() - column.size(); ++i)
    if (!std::isalpha(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

std::string LabelText(const Control& label) {
  std::string text;
  if (auto* l = dynamic_cast<const Label*>(&label))
    text = l->Caption();
  else if (auto* e = dynamic_cast<const Edit*>(&label))
    text = e->Text();
  else if (auto* b = dynamic_cast<const CheckBox*>(&label))
    text = b->Caption();
  while (!text.empty() &&
         (std::isspace(static_cast<unsigned char>(text.back())) || text.back() == ':' || text.back() == '*'))
    text.pop_back();
  size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  return text.substr(start);
}

// The caption of `column` on the form whose event is running.
std::string CaptionOnScreen(const std::string& column) {
  if (column.empty()) return {};
  const Form* f = RunningEventForm();
  return f ? FieldCaption(*f, column) : std::string();
}

}  // namespace

std::string CaptionOf(const Control& control) {
  const Control* label = CaptionLabel(control);
  return label ? LabelText(*label) : std::string();
}

std::string NamedBox(const Control& box) {
  const std::string caption = CaptionOf(box);
  return caption.empty() ? std::string() : " para " + caption;
}

std::string TypedEcho(const std::string& typed) {
  constexpr size_t kShown = 30;
  if (util::Utf8Length(typed) <= kShown) return typed;
  return util::Utf8Prefix(typed, kShown) + "…";
}

std::string FieldCaption(const Form& form, const std::string& column) {
  const std::string col = Lower(column);
  if (col.empty()) return {};
  const Control* byName = nullptr;
  for (const Control* c : form.AllControls()) {
    // A column typed into a grid goes by the column's title.
    if (auto* g = dynamic_cast<const DBEditGrid*>(c))
      for (const EditColumn& e : g->Columns())
        if (Lower(e.FieldName) == col && !e.Title.empty()) return e.Title;
    const Control* label = CaptionLabel(*c);
    if (!label) continue;
    if (Lower(BoundColumn(*c)) == col) return LabelText(*label);
    if (!byName && NamedAfter(*c, col)) byName = label;
  }
  return byName ? LabelText(*byName) : std::string();
}

namespace {

// A fault in the program rather than a refusal: the standard library's
// own failures (a bad argument, an index out of range, memory, a system
// call) and anything that is no runtime error. Their words are English and
// mean nothing to a user.
bool InternalFault(const std::exception& e) {
  if (dynamic_cast<const std::logic_error*>(&e) || dynamic_cast<const std::system_error*>(&e) ||
      dynamic_cast<const std::range_error*>(&e) || dynamic_cast<const std::overflow_error*>(&e) ||
      dynamic_cast<const std::underflow_error*>(&e))
    return true;
  return !dynamic_cast<const std::runtime_error*>(&e);
}

std::string Shown(const std::exception& e) {
  const auto* db = dynamic_cast<const db::DbError*>(&e);
  if (!db) return InternalFault(e) ? db::kInternalFault : e.what();
  // The layer's own steps: its Spanish text, its detail to the log.
  if (const auto* layer = dynamic_cast<const db::LayerError*>(db)) return layer->shown();
  if (dynamic_cast<const db::RowChangedError*>(db))
    return "Otro usuario modificó o eliminó el registro mientras lo editaba; vuelva a cargarlo";
  if (dynamic_cast<const db::LinkLostError*>(db))
    return "Se perdió la conexión con el servidor de la base de datos; intente de nuevo";
  const std::string campo = CaptionOnScreen(db->column());
  const std::string maximo =
      db->maxLength() > 0 ? " (máximo " + std::to_string(db->maxLength()) + " caracteres)" : std::string();
  switch (db->kind()) {
    case db::DbError::Kind::Duplicate:
      return campo.empty() ? "Ya existe un registro con esos valores"
                           : "Ya existe un registro con ese valor en el campo " + campo;
    case db::DbError::Kind::Required:
      return campo.empty() ? "Falta un valor obligatorio" : "Debe indicar el campo " + campo;
    case db::DbError::Kind::TooLong:
      return (campo.empty() ? "Un texto es demasiado largo para su campo"
                            : "El texto es demasiado largo para el campo " + campo) +
             maximo;
    case db::DbError::Kind::MissingReference:
      return campo.empty() ? "Un valor indicado no existe en la tabla a la que se refiere"
                           : "El valor del campo " + campo + " no existe";
    case db::DbError::Kind::RowGone:
      return "El registro ya no existe; otro usuario lo eliminó";
    case db::DbError::Kind::Other:
      break;
  }
  // Our own refusals carry their own Spanish text; the engine's words stay in the log.
  if (!dynamic_cast<const db::EngineError*>(db)) return e.what();
  return "La base de datos no pudo completar la operación; el detalle quedó en el registro del servidor";
}

}  // namespace

// The engine's own words go to the server log, never to the user.
std::string FailureText(const std::exception& e) {
  std::string text = Shown(e);
  if (text != e.what()) {
    UiSession* s = CurrentSessionOrNull();
    if (s && s->MainModule())
      s->MainModule()->LogFailure(e.what());
    else
      MainModuleBase().LogFailure(e.what());
  }
  return text;
}

}  // namespace balemo::ui
