/*
 * Freezes a warehouse's stock with a single insert-select and reports the result as messages plus
 * a row count. CloseInventory opens the transaction, asks InventoryClosed, copies the rows, writes
 * the audit row and commits; the refusals return before the commit with zero rows. The check and
 * the insert bind the warehouse and the date in the same way, so both look at the same closing.
 */
#include "inventory/posting/inventoryclosing.h"

#include "core/uunimainmodule.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/failure.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

namespace {

void BindWarehouse(db::Query& q, core::TUniMainModule& m, const std::string& alm) {
  q.ParamByName("cia").SetAsString(m.gs_cia_codigo);
  q.ParamByName("alm").SetAsString(util::Trim(alm));
}

}  // namespace

bool InventoryClosed(core::TUniMainModule& m, const std::string& alm, const DateTime& fecha) {
  db::Query q(&m.dbConnection);
  q.SQL.Add("select count(*) from articulos_almacen_historico");
  q.SQL.Add(" where cia_codigo = :cia and alm_codigo = :alm and fecha_cierre = :fecha");
  BindWarehouse(q, m, alm);
  // The match is by equality, so the time of day is cut off here as it is in the insert; a closing
  // asked for at 15:30 still finds the one stored for that day.
  q.ParamByName("fecha").SetAsDateTime(fecha.DatePart());
  q.Open();
  return q.Fields(0).AsInteger() > 0;
}

ClosingOutcome CloseInventory(core::TUniMainModule& m, const std::string& alm, const DateTime& fecha) {
  // Read before the try because both the check inside it and the duplicate-key handler return it.
  const std::string yaCerrado = m.mensajesistema("este almacen ya fue cerrado");
  try {
    db::Transaction tx(m.dbConnection);
    if (InventoryClosed(m, alm, fecha)) return {{false, {yaCerrado}}, 0};
    const DateTime now = DateTime::Now();
    db::Query ins(&m.dbConnection);
    // Columns and select list pair up by position, not by name, so change both together: the last
    // one is art_ind_toma_fisica here but ara_ind_toma_fisica in the stock table.
    ins.SQL.Add(
        R"sql(insert into articulos_almacen_historico (cia_codigo, alm_codigo, fecha_cierre, tpi_codigo,
  art_codigo, fecha_proceso, hora_proceso, usr_codigo, ara_existencia, ara_existencia_minima,
  ara_existencia_maxima, ara_punto_reorden, ara_entradas_transito, ara_salidas_transito, ara_costo_estandar,
  ara_costo_promedio, ara_ultimo_costo, ara_backorder, ara_fecha_fin_existencia, art_ind_toma_fisica)
select cia_codigo, alm_codigo, :fecha, tpi_codigo, art_codigo, :hoy, :hora, :usr, ara_existencia,
       ara_existencia_minima, ara_existencia_maxima, ara_punto_reorden, ara_entradas_transito,
       ara_salidas_transito, ara_costo_estandar, ara_costo_promedio, ara_ultimo_costo, ara_backorder,
       ara_fecha_fin_existencia, ara_ind_toma_fisica
  from articulos_almacen
 where cia_codigo = :cia and alm_codigo = :alm)sql");
    BindWarehouse(ins, m, alm);
    ins.ParamByName("fecha").SetAsDateTime(fecha.DatePart());
    ins.ParamByName("hoy").SetAsDateTime(now.DatePart());
    // In this mask "nn" stands for minutes, since "mm" is the month, as in the audit text below.
    ins.ParamByName("hora").SetAsString(util::FormatDateTime("hh:nn", now));
    ins.ParamByName("usr").SetAsString(m.gs_usuario);
    const int rows = static_cast<int>(ins.ExecSQL());
    // Without stock rows nothing marks the date as closed, so a later attempt is not refused.
    if (rows == 0) return {{false, {m.mensajesistema("no hay registros")}}, 0};
    m.proceso_ejecutado("cierreinventario", util::Trim(alm), "0",
                        "fecha de cierre: " + util::FormatDateTime("dd/mm/yyyy", fecha));
    tx.Commit();
    return {{true, {m.mensajesistema("Proceso terminado")}}, rows};
  } catch (const db::DbError& e) {
    // Another session wrote the same closing first: its key refuses ours.
    if (e.kind() == db::DbError::Kind::Duplicate) return {{false, {yaCerrado}}, 0};
    return {{false, {m.mensajesistema("Proceso cancelado"), ui::FailureText(e)}}, 0};
  } catch (const std::exception& e) {
    return {{false, {m.mensajesistema("Proceso cancelado"), ui::FailureText(e)}}, 0};
  }
}

}  // namespace balemo::inventory
