#pragma once
// A signed-in session over a company with statistics locations, and readers
// of a pivot grid as shown, for the comparatives' tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/core_fixture.h"
#include "platform/ui/pivotgrid.h"
#include "reports/statistics/comparativeform.h"
#include "testkit/saleskit.h"
#include "testkit/uidriver.h"

namespace balemo::reportstest {

namespace sales = testkit::sales;

// The grid's texts, row by row, header rows first.
inline std::vector<std::vector<std::string>> Texts(const ui::PivotGrid& g) {
  std::vector<std::vector<std::string>> out;
  for (const auto& r : g.Shown().rows) {
    std::vector<std::string> row;
    for (const auto& c : r.cells) row.push_back(c.text);
    out.push_back(row);
  }
  return out;
}
// The header row's texts after the row labels (the last header row when
// `last`, else the first).
inline std::vector<std::string> Header(const ui::PivotGrid& g, bool last = false) {
  const auto shown = g.Shown();
  const ui::PivotShown::Row* h = nullptr;
  for (const auto& r : shown.rows)
    if (r.kind == ui::PivotShown::RowKind::Header && (!h || last)) h = &r;
  std::vector<std::string> out;
  if (!h) return out;
  for (size_t i = g.Rows().levels.size(); i < h->cells.size(); ++i) out.push_back(h->cells[i].text);
  return out;
}
// The numbers of the data row labelled `label` (or the grand total row
// when the label is empty), after the row labels.
inline std::vector<double> Values(const ui::PivotGrid& g, const std::string& label) {
  for (const auto& r : g.Shown().rows) {
    const bool match = label.empty() ? r.kind == ui::PivotShown::RowKind::GrandTotal
                                     : r.kind == ui::PivotShown::RowKind::Data && r.cells.at(0).text == label;
    if (!match) continue;
    std::vector<double> out;
    for (size_t i = g.Rows().levels.size(); i < r.cells.size(); ++i) out.push_back(r.cells[i].value);
    return out;
  }
  return {};
}
inline std::string Dump(const ui::PivotGrid& g) {
  std::string s;
  for (const auto& r : Texts(g)) {
    for (const auto& c : r) s += c + " | ";
    s += "\n";
  }
  return s;
}

// A print check box of the form's print panel.
inline ui::CheckBox& PrintCheck(reports::TComparativeForm& f, const std::string& name) {
  for (ui::Control* c : f.pnlprint.Controls())
    if (c->Name() == name) return dynamic_cast<ui::CheckBox&>(*c);
  throw std::logic_error("no check box " + name);
}

// The names the downloads are saved under, sorted.
inline std::vector<std::string> SavedNames(const testkit::UiDriver& d) {
  std::vector<std::string> out;
  for (const auto& [cache, name] : d.Downloads()) out.push_back(name);
  std::sort(out.begin(), out.end());
  return out;
}

class ComparativeTest : public coretest::CoreTest {
 protected:
  ComparativeTest() {
    sales::WriteSalesSetup(conn());
    m().gsciasusr = "('01')";
    m().gsFormat = "#,0.00";
    coretest::Exec(conn(), "update localidades set loc_indicador_estadisticas = 'S'");
    sales::Insert(conn(), "vendedores", {{"cia_codigo", "01"}, {"ven_codigo", "V01"}, {"ven_nombre", "Ana"},
                                         {"div_codigo", "01"}});
  }
  // A second company, its sales at location 01 as well.
  void SecondCompany() {
    sales::Insert(conn(), "companias", {{"cia_codigo", "02"}, {"cia_descripcion", "Segunda, S.A."}});
    sales::WriteSalesSetup(conn(), {.cia = "02", .loc = "01"});
    sales::Insert(conn(), "usuario_compania", {{"usr_codigo", "DEMO"}, {"cia_codigo", "02"}});
  }
  // An authorised invoice of `neto` on an ISO date.
  void Sale(long long numero, const std::string& fecha, double neto, const std::string& cia = "01",
            const std::string& tdo = "FT") {
    sales::Invoice f;
    f.key = {.cia = cia, .loc = "01", .tdo = tdo, .fac = numero};
    f.fecha = fecha;
    f.estado = "A";
    f.neto = neto;
    sales::WriteInvoice(conn(), f);
  }

};

}  // namespace balemo::reportstest
