// Users' passwords and the option rows of the menu permission groups.
#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/ui/session.h"

namespace balemo::core {

using namespace detail;

int64_t TUniMainModule::NextOptionGroupId() {
  Query q(&dbConnection);
  if (dbConnection.provider() == db::Provider::PostgreSQL) {
    // The identity's own sequence: a number taken is never handed out again.
    q.SQL.Add("select nextval(pg_get_serial_sequence('grupo_opciones', 'id_grupo_opciones'))");
  } else {
    // AUTOINCREMENT keeps the highest id ever used in sqlite_sequence, so a
    // deleted group's id is not reused either.
    q.SQL.Add("select max(coalesce((select seq from sqlite_sequence where name = 'grupo_opciones'), 0),");
    q.SQL.Add("           coalesce((select max(id_grupo_opciones) from grupo_opciones), 0)) + 1");
  }
  q.Open();
  return q.Fields(0).AsInteger();
}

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

void TUniMainModule::WriteGroupOptions(int64_t idGrupo, const std::vector<OptionRow>& rows) {
  Query q(&dbConnection);
  q.SQL.Add("delete from grupo_opciones_detalle where id_grupo_opciones = :id");
  q.ParamByName("id").SetAsInteger(idGrupo);
  q.ExecSQL();
  q.SQL.Clear();
  q.SQL.Add("insert into grupo_opciones_detalle");
  q.SQL.Add("  (id_grupo_opciones, id_opcion, descripcion_opcion, opcion_visible, item)");
  q.SQL.Add("values (:id, :id_opcion, :descripcion_opcion, :opcion_visible, :item)");
  for (const OptionRow& r : rows) {
    q.ParamByName("id").SetAsInteger(idGrupo);
    q.ParamByName("id_opcion").SetAsString(r.id_opcion);
    q.ParamByName("descripcion_opcion").SetAsString(r.descripcion_opcion);
    q.ParamByName("opcion_visible").SetAsString(r.opcion_visible);
    q.ParamByName("item").SetAsInteger(r.item);
    q.ExecSQL();
  }
}

std::vector<TUniMainModule::OptionRow> TUniMainModule::ReadGroupOptions(int64_t idGrupo) {
  Query q(&dbConnection);
  q.SQL.Add("select id_opcion, descripcion_opcion, opcion_visible, item");
  q.SQL.Add("  from grupo_opciones_detalle");
  q.SQL.Add(" where id_grupo_opciones = :id");
  q.SQL.Add(" order by item");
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
  for (const char* tabla : {"grupo_opciones_detalle", "grupo_opciones_usuario"}) {
    Query q(&dbConnection);
    q.SQL.Add(std::string("delete from ") + tabla + " where id_grupo_opciones = :id");
    q.ParamByName("id").SetAsInteger(idGrupo);
    q.ExecSQL();
  }
}

}  // namespace balemo::core
