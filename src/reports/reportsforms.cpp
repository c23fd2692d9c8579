#include "reports/reportsforms.h"

#include "core/menucommands.h"
#include "reports/statistics/ucomparativoventas.h"

namespace balemo::reports {

void RegisterReportForms() {
  core::RegisterMenuTarget("fcomparativoventas", []() -> ui::Form& { return fcomparativoventas(); });
}

}  // namespace balemo::reports
