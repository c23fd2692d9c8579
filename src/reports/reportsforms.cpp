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
  core::RegisterMenuTarget("fconsultaestadisticasdeventas",
                           []() -> ui::Form& { return fconsultaestadisticasdeventas(); });
  core::RegisterMenuTarget("fconsultaestadisticasdecobros",
                           []() -> ui::Form& { return fconsultaestadisticasdecobros(); });
  core::RegisterMenuTarget("fcomparativoventas", []() -> ui::Form& { return fcomparativoventas(); });
  core::RegisterMenuTarget("fcomparativoventasporlineas",
                           []() -> ui::Form& { return fcomparativoventasporlineas(); });
  core::RegisterMenuTarget("fcomparativoingresos", []() -> ui::Form& { return fcomparativoingresos(); });
  core::RegisterMenuTarget("fcomparativocobros", []() -> ui::Form& { return fcomparativocobros(); });
  core::RegisterMenuTarget("fconsultaestadisticasdeinventario",
                           []() -> ui::Form& { return fconsultaestadisticasdeinventario(); });
  core::RegisterMenuTarget("fconsultaestadisticalentomovimiento",
                           []() -> ui::Form& { return fconsultaestadisticalentomovimiento(); });
  core::RegisterMenuTarget("fr_ventas", []() -> ui::Form& { return fr_ventas(); });
  core::RegisterMenuTarget("fr_ventasporvendedores", []() -> ui::Form& { return fr_ventasporvendedores(); });
  core::RegisterMenuTarget("fr_ventasporproductos", []() -> ui::Form& { return fr_ventasporproductos(); });
  core::RegisterMenuTarget("fr_comisionporventas", []() -> ui::Form& { return fr_comisionporventas(); });
  core::RegisterMenuTarget("festadisticasdeinventario", []() -> ui::Form& { return festadisticasdeinventario(); });
  core::RegisterMenuTarget("fconsultaexistenciasprecioscostos",
                           []() -> ui::Form& { return fconsultaexistenciasprecioscostos(); });
  core::RegisterMenuTarget("fconsultaexistenciasprecioscostosvendedores",
                           []() -> ui::Form& { return fconsultaexistenciasprecioscostosvendedores(); });
  core::RegisterMenuTarget("freporteexistenciayprecio", []() -> ui::Form& { return freporteexistenciayprecio(); });
  core::RegisterMenuTarget("freporteexistenciaycostovendedores",
                           []() -> ui::Form& { return freporteexistenciaycostovendedores(); });
  core::RegisterMenuTarget("freportemovimientosporproductos",
                           []() -> ui::Form& { return freportemovimientosporproductos(); });
  core::RegisterMenuTarget("fcomparativofisicoperpetuo",
                           []() -> ui::Form& { return fcomparativofisicoperpetuo(); });
  core::RegisterMenuTarget("freporteexistenciapreciocosto",
                           []() -> ui::Form& { return freporteexistenciapreciocosto(); });
  core::RegisterMenuTarget("freportedeproductos", []() -> ui::Form& { return freportedeproductos(); });
  core::RegisterMenuTarget("freportedelineas", []() -> ui::Form& { return freportedelineas(); });
  core::RegisterMenuTarget("freportedemarcas", []() -> ui::Form& { return freportedemarcas(); });
  core::RegisterMenuTarget("freporteinventarioactual", []() -> ui::Form& { return freporteinventarioactual(); });
  core::RegisterMenuTarget("freportescontables", []() -> ui::Form& { return accounting::freportescontables(); });
  core::RegisterMenuTarget("freportescontablescomparativos",
                           []() -> ui::Form& { return accounting::freportescontablescomparativos(); });
  core::RegisterMenuTarget("freportetransaccionesinventario", [](const core::FormArgument& a) -> ui::Form& {
    Tfreportetransaccionesinventario& f = freportetransaccionesinventario();
    f.SetKind(a.kind);
    f.SetDocTypes(a.tiposDocumentos);
    return f;
  });
}

}  // namespace balemo::reports
