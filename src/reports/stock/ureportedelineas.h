#pragma once
// "Reporte de lineas" and "Reporte de marcas": the session company's two-level
// article classifications, each line with its sub-lines (each brand with its
// models), as a summary of the upper level or with the lower level in
// detail, printed as PDF. Both levels are inner-joined, so a line without
// sub-lines (a brand without models) prints in neither format, and a run
// that finds nothing stops without a word. The two forms are one design:
// what tells them apart is a ClassificationKind.
#include <memory>
#include <string>

#include "platform/db/query.h"
#include "platform/report/query_rows.h"
#include "platform/report/report.h"
#include "platform/ui/ui.h"
#include "reports/common/reportform.h"

namespace balemo::core {
class TUniMainModule;
}

namespace balemo::reports {

struct ClassificationKind {
  const char *form, *caption;
  // The filter: its caption, its combo and the session's list it shows.
  const char *filterCaption, *combo;
  db::Query core::TUniMainModule::*list;
  const char *keyField, *listField;
  // The tables of the upper and lower levels and their aliases, which are
  // also their columns' prefix (lin: lin_codigo, lin_descripcion, lin_estado).
  const char *upperTable, *upper, *lowerTable, *lower;
  // The print: title and the headings of code and description.
  const char *titulo, *heading, *headingDescripcion;
};

extern const ClassificationKind kLinesReport;
extern const ClassificationKind kBrandsReport;

// The printed list over the statement's rows: one group per upper level,
// its lower levels as detail lines shown only when detallado, "Fin del
// reporte" at the end.
void LayoutClassification(report::Report& r, const ClassificationKind& kind, bool detallado);

class TClassificationReport : public ReportForm {
 private:
  const ClassificationKind& kind_;

 public:
  ui::Panel pnlfiltro{this, "pnlfiltro"};
  ui::Label lblfiltro{&pnlfiltro, "lblfiltro", kind_.filterCaption};
  ui::DBLookupComboBox filtro{&pnlfiltro, kind_.combo};
  ui::RadioGroup rgFormato{&pnlfiltro, "rgFormato", "Formato"};
  ui::Panel pnlbotones{this, "pnlbotones"};
  ui::Button UniButton1{&pnlbotones, "UniButton1", "Imprimir"};

  db::Query qryreporte;
  // The layout of the last print.
  std::unique_ptr<report::Report> ppReport1;

  void UniFormCreate();
  // "Imprimir": the list as PDF; no row: nothing at all.
  void UniButton1Click();
  // Rebuilds qryreporte from the filter.
  void PrepareStatement();

 protected:
  explicit TClassificationReport(const ClassificationKind& kind);

 private:
  report::QueryRows rows_;
};

class Tfreportedelineas : public TClassificationReport {
 public:
  Tfreportedelineas() : TClassificationReport(kLinesReport) {}
  ui::DBLookupComboBox& dbllinea = filtro;
};

class Tfreportedemarcas : public TClassificationReport {
 public:
  Tfreportedemarcas() : TClassificationReport(kBrandsReport) {}
  ui::DBLookupComboBox& dblmarca = filtro;
};

Tfreportedelineas& freportedelineas();
Tfreportedemarcas& freportedemarcas();

}  // namespace balemo::reports
