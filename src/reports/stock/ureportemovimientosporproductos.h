#pragma once
// "Reporte de movimientos por productos": one article's posted inventory
// lines of a date range, one section per warehouse with its entries, exits
// and a running balance from zero. With "Considerar cierre" a section also
// shows the stock of the warehouse's last closing before the range and that
// stock plus the section's balance; every section ends with the stock of now.
#include <memory>

#include "core/pickers.h"
#include "core/uframeconsultageneral.h"
#include "platform/db/query.h"
#include "platform/report/query_rows.h"
#include "platform/report/report.h"
#include "platform/ui/ui.h"
#include "reports/common/reportform.h"
#include "reports/stock/warehousepicker.h"

namespace balemo::core {
class StockLedger;
}

namespace balemo::reports {

class Tfreportemovimientosporproductos : public ReportForm {
 public:
  Tfreportemovimientosporproductos();
  ~Tfreportemovimientosporproductos() override;

  ui::Panel pnlfiltro{this, "pnlfiltro"};
  // The user's divisions of the session company, none chosen at first, the
  // locations of the chosen one, and the user's warehouses.
  core::PlacePicker lugares{&pnlfiltro, core::PlaceLevels::CompanyDivisionLocation,
                            core::ScopePolicy::SessionCompany};
  ui::Captioned<ui::DateEdit> dtpinicio{&pnlfiltro, "dtpinicio", "lbldesde", "Desde fecha"};
  ui::Captioned<ui::DateEdit> dtpfin{&pnlfiltro, "dtpfin", "lblhasta", "Hasta fecha"};
  ui::Captioned<ui::DBLookupComboBox> dblalmacen{&pnlfiltro, "dblalmacen", "lblalmacen", "Almacén"};
  // The article: its code in the hint, "code | name" as text, set only by the pick list.
  ui::Captioned<ui::Edit> editproducto{&pnlfiltro, "editproducto", "lblproducto", "Producto"};
  ui::Button UniButton2{&pnlfiltro, "UniButton2"};
  ui::CheckBox cbcierre{&pnlfiltro, "cbcierre", "Considerar cierre"};
  ui::Button UniButton1{&pnlfiltro, "UniButton1", "Imprimir"};
  core::Tfframeconsultageneral framearticulo{this, "framearticulo"};
  WarehousePicker almacenes{dblalmacen};

  db::Query qrytransacciones;
  // The layout of the last print.
  std::unique_ptr<report::Report> repMovimientos;

  void UniFormCreate();
  void UniButton2Click() { framearticulo.Show(); }
  void framearticulounibutton2Click();
  // "Imprimir": no article: "seleccione un producto"; no line: "no hay registros"; else the PDF.
  void UniButton1Click();
  // Rebuilds qrytransacciones from the filters.
  void PrepareStatement();

 private:
  void Layout(report::Report& r);
  // The section's opening balance from the last closing before the range.
  void SectionHeader(report::PrintContext& c);
  // The section's balance with the opening one, and the stock of now.
  void SectionFooter(report::PrintContext& c);

  db::Query qrycierre;
  // Reads the stock of now of each section while a print runs.
  std::unique_ptr<core::StockLedger> existencias_;
  report::QueryRows rows_;
};

Tfreportemovimientosporproductos& freportemovimientosporproductos();

}  // namespace balemo::reports
