// Users' passwords and the option rows of the menu permission groups.
#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/ui/session.h"

namespace balemo::core {

using namespace detail;

// Both checks end in ui::Abort() with no return after it, so reaching Encrypt with a bad pair is
// prevented only by that call not coming back. The comparison is exact: case and spaces count.
std::string TUniMainModule::StoredPassword(const std::string& clave, const std::string& confirmacion) {
  if (clave.empty()) {
    ui::ShowMessage(mensajesistema("Debe indicar la contraseña"));
    ui::Abort();
  }
  if (clave != confirmacion) {
    ui::ShowMessage(mensajesistema("La contraseña y su confirmación no coinciden"));
    ui::Abort();
  }
  return Encrypt(clave);
}

// Replaces the group's whole set: the old rows go first, then the given ones are inserted. An
// empty list therefore leaves the group with no option rows.
void TUniMainModule::WriteGroupOptions(int64_t idGrupo, const std::vector<OptionRow>& rows) {
  Query q(&dbConnection);
  q.SQL.SetText(R"sql(delete from grupo_opciones_detalle where id_grupo_opciones = :id)sql");
  q.ParamByName("id").SetAsInteger(idGrupo);
  q.ExecSQL();
  q.SQL.SetText(R"sql(
    insert into grupo_opciones_detalle (id_grupo_opciones, id_opcion, descripcion_opcion, opcion_visible, item)
    values (:id, :id_opcion, :descripcion_opcion, :opcion_visible, :item))sql");
  // The insert text is set once and run per row, so each pass binds every parameter again.
  for (const OptionRow& r : rows) {
    q.ParamByName("id").SetAsInteger(idGrupo);
    q.ParamByName("id_opcion").SetAsString(r.id_opcion);
    q.ParamByName("descripcion_opcion").SetAsString(r.descripcion_opcion);
    q.ParamByName("opcion_visible").SetAsString(r.opcion_visible);
    q.ParamByName("item").SetAsInteger(r.item);
    q.ExecSQL();
  }
}

// Rows come back by item, the position WriteGroupOptions stored, and a group without rows gives an
// empty vector.
std::vector<TUniMainModule::OptionRow> TUniMainModule::ReadGroupOptions(int64_t idGrupo) {
  Query q(&dbConnection);
  q.SQL.SetText(R"sql(
    select id_opcion, descripcion_opcion, opcion_visible, item
      from grupo_opciones_detalle
     where id_grupo_opciones = :id
     order by item)sql");
  q.ParamByName("id").SetAsInteger(idGrupo);
  q.Open();
  std::vector<OptionRow> out;
  for (; !q.Eof(); q.Next())
    out.push_back({q.FieldByName("id_opcion").AsString(), q.FieldByName("descripcion_opcion").AsString(),
                   q.FieldByName("opcion_visible").AsString(),
                   static_cast<int>(q.FieldByName("item").AsInteger())});
  return out;
}

void TUniMainModule::DeleteGroupRows(int64_t idGrupo) {
  // A table name cannot be a bound parameter, so it is joined into the text from this fixed list,
  // while the id is still bound.
  for (const char* tabla : {"grupo_opciones_detalle", "grupo_opciones_usuario"}) {
    Query q(&dbConnection);
    q.SQL.Add(std::string("delete from ") + tabla + " where id_grupo_opciones = :id");
    q.ParamByName("id").SetAsInteger(idGrupo);
    q.ExecSQL();
  }
}

}  // namespace balemo::core
