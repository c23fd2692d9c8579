/*
 * Fills a lookup box with the warehouses of the signed-in user; the constructor prepares the query
 * and binds the box, and Open() runs it.
 */
#include "reports/stock/warehousepicker.h"

#include "core/services_internal.h"
#include "core/uunimainmodule.h"

namespace balemo::reports {

WarehousePicker::WarehousePicker(ui::DBLookupComboBox& almacen)
    : qryalmacenes(&core::UniMainModule().dbConnection) {
  // Grouping gives a warehouse one row even when the view repeats it, and max() picks its name.
  qryalmacenes.SQL.SetText(R"sql(
select cia_codigo, alm_codigo, max(alm_descripcion) alm_descripcion,
       alm_codigo || ' | ' || coalesce(max(alm_descripcion), '') alm_descripcion_codigo
  from viewalmacen_localidad_usuario
 where cia_codigo = :cia_codigo and usr_codigo = :usr_codigo
 group by cia_codigo, alm_codigo
 order by alm_codigo)sql");
  almacen.SetList(&qryalmacenes, "alm_codigo", "alm_descripcion_codigo");
}

void WarehousePicker::Open() {
  const core::TUniMainModule& m = core::UniMainModule();
  core::detail::Reopen(qryalmacenes, {{"cia_codigo", m.gs_cia_codigo}, {"usr_codigo", m.gs_usuario}});
}

}  // namespace balemo::reports
