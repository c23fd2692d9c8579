#pragma once
// The maintenance bar of the access-rights forms: the standard data navigator
// over dtsDatos, which hosts point at their dataset (again when they switch
// pages). Until then it follows the frame's own empty query.
#include <string>

#include "platform/db/datasource.h"
#include "platform/ui/ui.h"

namespace balemo::core {

class Tfframemantenimiento : public ui::Frame {
 public:
  explicit Tfframemantenimiento(ui::Control* parent, std::string instanceName = "framemantenimiento");

  db::Query qryDatos;
  db::DataSource dtsDatos;
  ui::DBNavigator UniDBNavigator1{this, "UniDBNavigator1"};
};

}  // namespace balemo::core
