// The audit log: one proceso_ejecutado row per noteworthy action, with the web
// server's date and time. Inside a caller's transaction the row belongs to it
// (its rollback takes the row away, and the service never commits it); with
// none open, as after a printout, the row and its help-desk copy commit
// together in a transaction of the service's own. A row without a copy is
// one statement, which commits or fails whole by itself.
#include <optional>

#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/db/transaction.h"

namespace balemo::core {

using namespace detail;

void TUniMainModule::proceso_ejecutado(const std::string& proceso, const std::string& tdo_codigo,
                                       const std::string& numero, const std::string& sComentario,
                                       bool aNotificar, const std::string& loc_codigo,
                                       const std::string& cia_codigo) {
  std::optional<db::Transaction> tx;
  if (aNotificar) tx.emplace(dbConnection);
  const std::string cia = Company(cia_codigo);
  const std::string loc = Location(loc_codigo);
  const DateTime now = DateTime::Now();
  // Master records pass their code as the number; a code with letters is
  // kept as it was given in numero_documento and numero stays 0.
  const auto entero = ParseInteger(numero);

  Query ins(&dbConnection);
  std::string cols =
      "proceso, cia_codigo, loc_codigo, tdo_codigo, numero, fecha, hora, usr_codigo, "
      "nombre_equipo, ip_equipo, comentario";
  std::string vals =
      ":proceso, :cia_codigo, :loc_codigo, :tdo_codigo, :numero, :fecha, :hora, :usr_codigo, "
      "'web', 'web', :comentario";
  if (!entero && !IsBlank(numero)) {
    cols += ", numero_documento";
    vals += ", :numero_documento";
    ins.ParamByName("numero_documento").SetAsString(Trim(numero));
  }
  if (aNotificar) {
    cols += ", enviar_notificacion, notificacion_enviada";
    vals += ", 'S', 'N'";
  }
  if (!IsBlank(gsBeforeEdit)) {
    cols += ", before_edit";
    vals += ", :before_edit";
    ins.ParamByName("before_edit").SetAsString(gsBeforeEdit);
  }
  if (!IsBlank(gsAfterPost)) {
    cols += ", after_post";
    vals += ", :after_post";
    ins.ParamByName("after_post").SetAsString(gsAfterPost);
  }
  ins.SQL.Add("insert into proceso_ejecutado (" + cols + ")");
  ins.SQL.Add("values (" + vals + ")");
  ins.ParamByName("proceso").SetAsString(proceso);
  ins.ParamByName("cia_codigo").SetAsString(cia);
  ins.ParamByName("loc_codigo").SetAsString(loc);
  ins.ParamByName("tdo_codigo").SetAsString(tdo_codigo);
  ins.ParamByName("numero").SetAsInteger(entero ? *entero : 0);
  ins.ParamByName("fecha").SetAsDateTime(now.DatePart());
  ins.ParamByName("hora").SetAsString(FormatHora(now));
  ins.ParamByName("usr_codigo").SetAsString(gs_usuario);
  ins.ParamByName("comentario").SetAsString(sComentario);
  ins.ExecSQL();

  if (aNotificar) {
    qryUtility.Close();
    qryUtility.SQL.SetText(R"sql(
      select lu.cia_codigo, lu.loc_codigo, lu.div_codigo, lu.usr_codigo, lu.div_descripcion,
             coalesce(dv.usr_recibe_notificacion, '') usr_recibe_notificacion
        from viewlocalidad_usuario lu
       inner join divisiones dv on lu.cia_codigo = dv.cia_codigo and lu.div_codigo = dv.div_codigo
       where lu.cia_codigo = :cia_codigo
         and lu.loc_codigo = :loc_codigo)sql");
    qryUtility.ParamByName("cia_codigo").SetAsString(cia);
    qryUtility.ParamByName("loc_codigo").SetAsString(loc);
    qryUtility.Open();
    const std::string receptor =
        qryUtility.IsEmpty() ? "" : Trim(qryUtility.FieldByName("usr_recibe_notificacion").AsString());
    if (!receptor.empty()) {
      // The help desk's copy is a courtesy: when its database is missing or
      // refuses the row, the business work goes on and the server log says why.
      const bool inTx = dbConnection.InTransaction();
      if (inTx) dbConnection.Savepoint("notificacion_helpdesk");
      try {
        Query copia(&dbConnection);
        copia.SQL.SetText(R"sql(
          insert into helpdesk.proceso_ejecutado
            (proceso, cia_codigo, loc_codigo, tdo_codigo, numero, numero_documento, fecha, hora, usr_codigo,
             nombre_equipo, ip_equipo, comentario, enviar_notificacion, notificacion_enviada, enviar_a)
          values (:proceso, :cia_codigo, :loc_codigo, :tdo_codigo, :numero, :numero_documento, :fecha, :hora,
                  :usr_codigo, 'web', 'web', :comentario, 'S', 'N', :enviar_a))sql");
        copia.ParamByName("proceso").SetAsString(proceso);
        copia.ParamByName("cia_codigo").SetAsString(cia);
        copia.ParamByName("loc_codigo").SetAsString(loc);
        copia.ParamByName("tdo_codigo").SetAsString(tdo_codigo);
        copia.ParamByName("numero").SetAsInteger(entero ? *entero : 0);
        if (!entero && !IsBlank(numero))
          copia.ParamByName("numero_documento").SetAsString(Trim(numero));
        else
          copia.ParamByName("numero_documento").Clear();
        copia.ParamByName("fecha").SetAsDateTime(now.DatePart());
        copia.ParamByName("hora").SetAsString(FormatHora(now));
        copia.ParamByName("usr_codigo").SetAsString(gs_usuario);
        copia.ParamByName("comentario").SetAsString(sComentario);
        copia.ParamByName("enviar_a").SetAsString(receptor);
        copia.ExecSQL();
        if (inTx) dbConnection.ReleaseSavepoint("notificacion_helpdesk");
      } catch (const db::DbError& e) {
        if (inTx) dbConnection.RollbackToSavepoint("notificacion_helpdesk");
        ServerLog("Audit notification for " + receptor + " not copied to the help desk (" + proceso + " " +
                  tdo_codigo + " " + numero + "): " + e.what());
      }
    }
  }
  gsBeforeEdit.clear();
  gsAfterPost.clear();
  if (tx) tx->Commit();
}

}  // namespace balemo::core
