#pragma once
// The window of the best-selling products: the frame filling it.
#include "reports/common/reportform.h"
#include "reports/statistics/uframeestadisticasinventario.h"

namespace balemo::reports {

class Tfconsultaestadisticasdeinventario : public ReportForm {
 public:
  Tfconsultaestadisticasdeinventario();

  Tfframeestadisticasinventario fframeestadisticasinventario1{this, "fframeestadisticasinventario1"};

  void UniFormCreate();
  void fframeestadisticasinventario1UniButton1Click();

 protected:
  // The frame's start values again.
  void Closing() override;
};

Tfconsultaestadisticasdeinventario& fconsultaestadisticasdeinventario();

}  // namespace balemo::reports
