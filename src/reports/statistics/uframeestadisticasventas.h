#pragma once
// "Estadísticas de ventas": the authorised sales of the statistics locations
// in a date range, summed per company, division, location or salesperson,
// with subtotal, sales tax, net, cost, gross profit and the profit as a
// percentage of cost; exported to Excel as shown.
#include "core/pickers.h"
#include "core/scope.h"
#include "platform/db/query.h"
#include "platform/ui/captioned.h"
#include "reports/statistics/statisticsframe.h"

namespace balemo::reports {

class Tfframeestadisticasventas : public StatisticsFrame {
 public:
  Tfframeestadisticasventas(ui::Control* parent, std::string instanceName);

  enum Grupo { Compania, Division, Localidad, Vendedor };
  enum Tipo { Todas, Credito, Contado };

  // The choices as checked: the company and division (blank: the user's
  // companies, every division), the salesperson, blank when none.
  struct Filtro {
    DateTime desde, hasta;
    Grupo grupo = Compania;
    Tipo tipo = Todas;
    core::ScopeChoice lugar;
    std::string vendedor;
  };

  ui::RadioGroup rgtipo{&pnlfiltro, "rgtipo", "Tipo FT"};
  ui::Button UniButton2{&pnlfiltro, "UniButton2"};
  ui::Button UniButton3{&pnlfiltro, "UniButton3", "Imprimir"};
  ui::Button UniButton4{&pnlfiltro, "UniButton4", "Mas"};
  ui::Button UniButton1{&pnlfiltro, "UniButton1", "Cerrar"};

  ui::Panel pnlmas{this, "pnlmas"};
  core::CompanyPicker dblcompania{&pnlmas};
  ui::Captioned<ui::DBLookupComboBox> dbldivision{&pnlmas, "dbldivision", "lbldivision", "Sucursal"};
  ui::Captioned<ui::DBLookupComboBox> dblvendedor{&pnlmas, "dblvendedor", "lblvendedor", "Vendedor"};
  ui::Button UniButton5{&pnlmas, "UniButton5"};
  ui::Button UniButton6{&pnlmas, "UniButton6"};

  ui::DBGrid gridventas{this, "gridventas"};

  db::Query qryventas, qrydivision, qryvendedor;

  void UniFrameCreate();
  // The choices as they stand; a period that ends before it starts is refused.
  Filtro Value() const;
  // Runs the statistic of the chosen grouping.
  void getreporte();
  void dblcompaniaChange();
  void dbldivisionChange();
  // A date, grouping or sale type changed: the grid empties until the next run.
  void FiltroChange();
  void UniButton3Click();
  void UniButton4Click();
  void UniButton5Click();
  void UniButton6Click();
  void UniButton1Click();

  // The export's title: "VENTAS POR " and the grouping's caption in capitals.
  std::string TituloExportacion() const;
};

}  // namespace balemo::reports
