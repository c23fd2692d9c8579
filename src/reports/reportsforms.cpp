/*
 * Ties menu target names to the functions that hand out the report and statistics forms. All
 * entries but the last pair a string with the address of a function of that name, so the
 * registering code itself calls none of them. The last is a lambda that also sets its form up from
 * the argument it receives. A name can be reached from the menu only after RegisterReportForms has
 * run.
 */
#include "reports/reportsforms.h"

#include "core/menucommands.h"
#include "reports/accounting/ureportescontables.h"
#include "reports/accounting/ureportescontablescomparativos.h"
#include "reports/sales/ucomisionporventas.h"
#include "reports/sales/uventas.h"
#include "reports/sales/uventasporproductos.h"
#include "reports/statistics/ucomparativocobros.h"
#include "reports/statistics/ucomparativoingresos.h"
#include "reports/statistics/ucomparativoventas.h"
#include "reports/statistics/ucomparativoventasporlineas.h"
#include "reports/statistics/uconsultaestadisticasdecobros.h"
#include "reports/statistics/uconsultaestadisticasdeventas.h"
#include "reports/statistics/uconsultaestadisticasdeinventario.h"
#include "reports/statistics/uconsultaestadisticalentomovimiento.h"
#include "reports/statistics/uestadisticasdeinventario.h"
#include "reports/stock/ucomparativofisicoperpetuo.h"
#include "reports/stock/uconsultaexistenciasprecioscostos.h"
#include "reports/stock/ureportedelineas.h"
#include "reports/stock/ureportedeproductos.h"
#include "reports/stock/ureporteexistenciapreciocosto.h"
#include "reports/stock/ureporteexistenciayprecio.h"
#include "reports/stock/ureportemovimientosporproductos.h"
#include "reports/stock/ureporteinventarioactual.h"
#include "reports/stock/ureportetransaccionesinventario.h"

namespace balemo::reports {

void RegisterReportForms() {
  using core::RegisterMenuTarget;
  // The string is the key, and the compiler does not compare it with the function beside it: a
  // misspelt key still builds, but a lookup by the right name would miss it.
  RegisterMenuTarget("fconsultaestadisticasdeventas", &fconsultaestadisticasdeventas);
  RegisterMenuTarget("fconsultaestadisticasdecobros", &fconsultaestadisticasdecobros);
  RegisterMenuTarget("fcomparativoventas", &fcomparativoventas);
  RegisterMenuTarget("fcomparativoventasporlineas", &fcomparativoventasporlineas);
  RegisterMenuTarget("fcomparativoingresos", &fcomparativoingresos);
  RegisterMenuTarget("fcomparativocobros", &fcomparativocobros);
  RegisterMenuTarget("fconsultaestadisticasdeinventario", &fconsultaestadisticasdeinventario);
  RegisterMenuTarget("fconsultaestadisticalentomovimiento", &fconsultaestadisticalentomovimiento);
  RegisterMenuTarget("fr_ventas", &fr_ventas);
  RegisterMenuTarget("fr_ventasporvendedores", &fr_ventasporvendedores);
  RegisterMenuTarget("fr_ventasporproductos", &fr_ventasporproductos);
  RegisterMenuTarget("fr_comisionporventas", &fr_comisionporventas);
  RegisterMenuTarget("festadisticasdeinventario", &festadisticasdeinventario);
  RegisterMenuTarget("fconsultaexistenciasprecioscostos", &fconsultaexistenciasprecioscostos);
  RegisterMenuTarget("fconsultaexistenciasprecioscostosvendedores",
                     &fconsultaexistenciasprecioscostosvendedores);
  RegisterMenuTarget("freporteexistenciayprecio", &freporteexistenciayprecio);
  RegisterMenuTarget("freporteexistenciaycostovendedores", &freporteexistenciaycostovendedores);
  RegisterMenuTarget("freportemovimientosporproductos", &freportemovimientosporproductos);
  RegisterMenuTarget("fcomparativofisicoperpetuo", &fcomparativofisicoperpetuo);
  RegisterMenuTarget("freporteexistenciapreciocosto", &freporteexistenciapreciocosto);
  RegisterMenuTarget("freportedeproductos", &freportedeproductos);
  RegisterMenuTarget("freportedelineas", &freportedelineas);
  RegisterMenuTarget("freportedemarcas", &freportedemarcas);
  RegisterMenuTarget("freporteinventarioactual", &freporteinventarioactual);
  // These two functions live in the nested accounting namespace, so they are qualified here, while
  // their keys leave the namespace out.
  RegisterMenuTarget("freportescontables", &accounting::freportescontables);
  RegisterMenuTarget("freportescontablescomparativos", &accounting::freportescontablescomparativos);
  // The written return type matters: without it the lambda would deduce the form class by value
  // and try to copy the form instead of returning a reference to the instance.
  RegisterMenuTarget("freportetransaccionesinventario", [](const core::FormArgument& a) -> ui::Form& {
    Tfreportetransaccionesinventario& f = freportetransaccionesinventario();
    // Both settings are made on each call, before the form is handed back, so an instance kept
    // from an earlier call does not go on with the former kind or document types.
    f.SetKind(a.kind);
    f.SetDocTypes(a.tiposDocumentos);
    return f;
  });
}

}  // namespace balemo::reports
