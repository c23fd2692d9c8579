#include "reports/reportsforms.h"

#include "core/menucommands.h"

namespace balemo::reports {

void RegisterReportForms() {
}

}  // namespace balemo::reports
