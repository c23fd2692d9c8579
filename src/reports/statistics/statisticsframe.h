#pragma once
// What the sales and the income statistics share: the filter band (the
// title, the grouping and the period, the member's own choices and buttons
// after them), the grid under it, the period opening on the server's date
// and refused when it ends before it starts, and the close that empties the
// grid. Each member states its groupings, its statement and its columns.
#include <span>
#include <string>
#include <vector>

#include "platform/ui/captioned.h"
#include "platform/ui/ui.h"
#include "platform/util/datetime.h"
#include "reports/common/reportform.h"

namespace balemo::db {
class Query;
}

namespace balemo::reports {

class StatisticsFrame : public ui::Frame {
 public:
  // What tells one member's band from another's.
  struct Band {
    const char* title;
    std::vector<std::string> grupos;  // the items of "Agrupado por"
    const char* lblfin;               // the names of the period's end, label and box
    const char* dtpfin;
    int height;  // of the filter band
  };
  StatisticsFrame(ui::Control* parent, std::string instanceName, const Band& band);

  ui::Panel pnlfiltro{this, "pnlfiltro"};
  ui::Label UniLabel1;
  ui::RadioGroup rgGrupo{&pnlfiltro, "rgGrupo", "Agrupado por"};
  ui::Captioned<ui::DateEdit> dtpinicio{&pnlfiltro, "dtpinicio", "lblinicio", "Fecha inicio"};
  ui::Captioned<ui::DateEdit> dtpfin;

 protected:
  struct Periodo {
    DateTime desde, hasta;
  };
  // The period as typed; one that ends before it starts is refused.
  Periodo CheckedPeriod() const;
  // The grouping chosen, the first when none is.
  int Grouping() const { return rgGrupo.ItemIndex() < 0 ? 0 : rgGrupo.ItemIndex(); }
  // The grid fills the frame under the band and shows q in the columns.
  void ShowIn(ui::DBGrid& grid, db::Query& q, std::span<const ReportColumn> columns);
  // Both dates at the server's date.
  void ShowToday();
  // "Cerrar": the grid empties and the frame is put away.
  void CloseOn(db::Query& q);
};

}  // namespace balemo::reports
