#include "reports/reportsforms.h"

#include "core/menucommands.h"
#include "reports/statistics/ucomparativoventas.h"
#include "reports/statistics/ucomparativoventasporlineas.h"

namespace balemo::reports {

void RegisterReportForms() {
  core::RegisterMenuTarget("fcomparativoventas", []() -> ui::Form& { return fcomparativoventas(); });
  core::RegisterMenuTarget("fcomparativoventasporlineas",
                           []() -> ui::Form& { return fcomparativoventasporlineas(); });
}

}  // namespace balemo::reports
