#include "reports/reportsforms.h"

#include "core/menucommands.h"
#include "reports/statistics/uconsultaestadisticasdecobros.h"
#include "reports/statistics/uconsultaestadisticasdeventas.h"

namespace balemo::reports {

void RegisterReportForms() {
  core::RegisterMenuTarget("fconsultaestadisticasdeventas",
                           []() -> ui::Form& { return fconsultaestadisticasdeventas(); });
  core::RegisterMenuTarget("fconsultaestadisticasdecobros",
                           []() -> ui::Form& { return fconsultaestadisticasdecobros(); });
}

}  // namespace balemo::reports
