#pragma once
// The window of the sales statistics: no border, the frame filling it.
#include "reports/common/reportform.h"
#include "reports/statistics/uframeestadisticasventas.h"

namespace balemo::reports {

class Tfconsultaestadisticasdeventas : public ReportForm {
 public:
  Tfconsultaestadisticasdeventas();

  Tfframeestadisticasventas fframeestadisticasventas1{this, "fframeestadisticasventas1"};

  void UniFormCreate();
  // The frame's "Cerrar", then the form closes.
  void fframeestadisticasventas1UniButton1Click();
};

Tfconsultaestadisticasdeventas& fconsultaestadisticasdeventas();

}  // namespace balemo::reports
