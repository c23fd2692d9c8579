#include "core/uframemantenimiento.h"

#include "core/uunimainmodule.h"

namespace balemo::core {

Tfframemantenimiento::Tfframemantenimiento(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)), qryDatos(&UniMainModule().dbConnection) {
  dtsDatos.SetDataSet(&qryDatos);
  UniDBNavigator1.SetDataSource(&dtsDatos);
  UniDBNavigator1.SetLeft(0);
  SetBounds(0, 0, UniDBNavigator1.Width(), UniDBNavigator1.Height());
}

}  // namespace balemo::core
