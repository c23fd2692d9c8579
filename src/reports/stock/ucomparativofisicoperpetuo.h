#pragma once
// "Reporte comparativo físico y perpetuo": the counted quantities of one
// warehouse's physical counts set against the perpetual stock, article by
// article, with cost and value on both sides and the difference, printed in
// landscape. Before it reads, the highest pending total count of the range
// is completed: every article stocked in the warehouse that the count lacks
// gets a line counted at zero.
#include <cstdint>
#include <memory>
#include <string>

#include "core/uframeconsultageneral.h"
#include "platform/db/query.h"
#include "platform/report/query_rows.h"
#include "platform/report/report.h"
#include "platform/ui/fieldtable.h"
#include "platform/ui/ui.h"
#include "reports/common/reportform.h"

namespace balemo::core {
class TUniMainModule;
}

namespace balemo::reports {

// The counts a comparison reads: the warehouse, the range of count numbers
// and the take (1 to 3) of the session's company and location.
struct CountChoice {
  std::string alm;
  int64_t desde = 0, hasta = 0;
  int toma = 1;
};

// Adds a zero line for each article of the warehouse with stock other than
// zero that has no line in the highest pending total count of the range at
// that take, numbered after the highest item of the range, and answers how
// many were added. One transaction, which first claims the count as still
// pending: a count decided meanwhile gets none, and of two sessions
// completing one count the second finds the first's lines. A failure rolls
// every line back and reaches the caller.
int CompletePendingCount(core::TUniMainModule& m, const CountChoice& c);

class Tfcomparativofisicoperpetuo : public ReportForm {
 public:
  Tfcomparativofisicoperpetuo();

  ui::Panel pnlfiltro{this, "pnlfiltro"};
  ui::Captioned<ui::Edit> editalm_codigo{&pnlfiltro, "editalm_codigo", "lblalmacen", "Almacén"};
  ui::Edit editalmacen{&pnlfiltro, "editalmacen"};
  ui::Button UniButton2{&pnlfiltro, "UniButton2"};
  // The range of count numbers and the take, typed as whole numbers.
  ui::FieldTable<ui::Captioned<ui::Edit>> conteo{&pnlfiltro,
                                                 {{"editdesde", "", "Desde conteo", 100},
                                                  {"edithasta", "", "Hasta conteo", 100},
                                                  {"edittoma", "", "No. toma", 60}}};
  ui::Captioned<ui::DateEdit> dtpfecha{&pnlfiltro, "dtpfecha", "lblfecha", "Fecha"};
  ui::CheckBox cbfecha{&pnlfiltro, "cbfecha", "Considerar fecha"};
  ui::Captioned<ui::ComboBox> cborden{&pnlfiltro, "cborden", "lblorden", "Ordenado por"};
  ui::CheckBox chkconteo{&pnlfiltro, "chkconteo", "Productos contados"};
  ui::CheckBox chknoconteo{&pnlfiltro, "chknoconteo", "Productos NO contados"};
  ui::CheckBox cbdiferencia{&pnlfiltro, "cbdiferencia", "Solo diferencias"};
  ui::CheckBox cbitbis{&pnlfiltro, "cbitbis", "Incluir ITBIS"};
  ui::Button UniButton1{&pnlfiltro, "UniButton1", "Buscar"};
  core::Tfframeconsultageneral framealmacen{this, "framealmacen"};

  db::Query qrybuscar;
  std::unique_ptr<report::Report> ppReport1;
  // The perpetual value of the whole comparison.
  double lrCostoPerpetuo = 0;

  void UniButton2Click();
  void framealmacenunibutton2Click() { framealmacen.Choose(editalm_codigo, editalmacen); }
  void editalm_codigoExit();
  // "Buscar": the checks, the count's completion, the comparison's print.
  void UniButton1Click();

 private:
  // The filters read and checked; refuses a blank warehouse, a take other
  // than 1 to 3 and a count number that is not one.
  CountChoice Choice();
  // Completes the count; a failure is shown and the comparison goes on.
  void revisaperpetuo(const CountChoice& c);
  void PrepareStatement(const CountChoice& c);
  void Layout(report::Report& r, const CountChoice& c);

  report::QueryRows rows_;
};

Tfcomparativofisicoperpetuo& fcomparativofisicoperpetuo();

}  // namespace balemo::reports
