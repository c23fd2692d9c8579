#pragma once
// The window of the products without sales: the frame filling it.
#include "reports/common/reportform.h"
#include "reports/statistics/uframeproductossinmovimientos.h"

namespace balemo::reports {

class Tfconsultaestadisticalentomovimiento : public ReportForm {
 public:
  Tfconsultaestadisticalentomovimiento();

  Tfframeproductossinmovimientos fframeproductossinmovimientos1{this, "fframeproductossinmovimientos1"};

  void UniFormCreate();
  void fframeproductossinmovimientos1UniButton1Click();

 protected:
  // The frame's start values again.
  void Closing() override;
};

Tfconsultaestadisticalentomovimiento& fconsultaestadisticalentomovimiento();

}  // namespace balemo::reports
