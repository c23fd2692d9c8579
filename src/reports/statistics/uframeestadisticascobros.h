#pragma once
// "Estadísticas de Ingresos": the money received in a date range per
// document type, summed per company, division, location or collector: the
// receipts and cash-paid credit documents of receivables and the invoices
// that never went to receivables, with the late charges collected set apart.
#include "platform/db/query.h"
#include "reports/statistics/statisticsframe.h"

namespace balemo::reports {

class Tfframeestadisticascobros : public StatisticsFrame {
 public:
  Tfframeestadisticascobros(ui::Control* parent, std::string instanceName);

  enum Grupo { Compania, Division, Localidad, Cobrador };

  // The choices as checked: every company of the user, or the session's alone.
  struct Filtro {
    DateTime desde, hasta;
    Grupo grupo = Compania;
    bool todasLasCompanias = false;
  };

  // The period's end, under its name on this frame.
  ui::DateEdit& dtpfecha = dtpfin;
  ui::CheckBox chkcompania{&pnlfiltro, "chkcompania", "Todas las cias"};
  ui::Button UniButton2{&pnlfiltro, "UniButton2"};
  ui::Button UniButton1{&pnlfiltro, "UniButton1", "Cerrar"};

  ui::DBGrid gridcobros{this, "gridcobros"};

  db::Query qrycobros;

  void UniFrameCreate();
  // The choices as they stand; a period that ends before it starts is refused.
  Filtro Value() const;
  // Runs the statistic of the chosen grouping.
  void getreporte();
  void UniButton1Click();
};

}  // namespace balemo::reports
