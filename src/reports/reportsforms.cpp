#include "reports/reportsforms.h"

#include "core/menucommands.h"
#include "reports/accounting/ureportescontables.h"
#include "reports/accounting/ureportescontablescomparativos.h"
#include "reports/statistics/ucomparativocobros.h"
#include "reports/statistics/ucomparativoingresos.h"
#include "reports/statistics/ucomparativoventas.h"
#include "reports/statistics/ucomparativoventasporlineas.h"
#include "reports/statistics/uconsultaestadisticasdecobros.h"
#include "reports/statistics/uconsultaestadisticasdeventas.h"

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
  core::RegisterMenuTarget("freportescontables", []() -> ui::Form& { return accounting::freportescontables(); });
  core::RegisterMenuTarget("freportescontablescomparativos",
                           []() -> ui::Form& { return accounting::freportescontablescomparativos(); });
}

}  // namespace balemo::reports
