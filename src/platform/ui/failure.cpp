#include "platform/ui/failure.h"

#include "platform/db/errors.h"

namespace balemo::ui {

std::string FailureText(const std::exception& e) {
  const auto* db = dynamic_cast<const db::DbError*>(&e);
  if (!db) return e.what();
  if (dynamic_cast<const db::RowChangedError*>(db))
    return "Otro usuario modificó o eliminó el registro mientras lo editaba; vuelva a cargarlo";
  const std::string& campo = db->column();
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
      if (campo.empty() || db->referencedTable().empty())
        return "Un valor indicado no existe en la tabla a la que se refiere";
      return "El valor del campo " + campo + " no existe en " + db->referencedTable();
    case db::DbError::Kind::RowGone:
      return "El registro ya no existe; otro usuario lo eliminó";
    case db::DbError::Kind::Other:
      break;
  }
  return e.what();
}

}  // namespace balemo::ui
