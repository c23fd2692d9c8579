#pragma once
// The window of the collections statistics: no border, the frame filling it.
#include "reports/common/reportform.h"
#include "reports/statistics/uframeestadisticascobros.h"

namespace balemo::reports {

class Tfconsultaestadisticasdecobros : public ReportForm {
 public:
  Tfconsultaestadisticasdecobros();

  Tfframeestadisticascobros fframeestadisticascobros1{this, "fframeestadisticascobros1"};

  void UniFormCreate();
  // The frame's "Cerrar", then the form closes.
  void fframeestadisticascobros1UniButton1Click();
};

Tfconsultaestadisticasdecobros& fconsultaestadisticasdecobros();

}  // namespace balemo::reports
