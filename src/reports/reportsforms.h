#pragma once

namespace balemo::reports {

// Makes the report and statistics forms reachable from the main menu.
void RegisterReportForms();

}  // namespace balemo::reports
