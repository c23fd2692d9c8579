#pragma once
// The line, sub-line, brand and article filters the stock statistics, queries
// and lists share: lists of the form's own (another company chosen on one form
// moves no list another form shows), the sub-lines of the chosen line, the
// article's name when its code is left, and the article pick list. Each form
// differs only in the settings of its row in the table below.
#include <functional>
#include <string>

#include "core/pickers.h"
#include "core/uframeconsultageneral.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

namespace balemo::reports {

struct ArticleFilterSettings {
  // Leaving the code empties the description before the look-up.
  bool codeExitClearsName = true;
  // The pick list sits in the filter panel, shown from the start: its
  // "Cerrar" does nothing and a choice leaves it shown. Otherwise it is shown
  // by the form's search button, "Cerrar" hides it and a choice hides it.
  bool pickerInPanel = true;
  const char* campo3 = "art_referencia Referencia";
};

// The forms' rows.
inline constexpr ArticleFilterSettings kInventoryStatisticsFilter{};
inline constexpr ArticleFilterSettings kStockQueryFilter{};
inline constexpr ArticleFilterSettings kStockPriceReportFilter{.codeExitClearsName = false,
                                                               .pickerInPanel = false};
inline constexpr ArticleFilterSettings kSalespeopleCostReportFilter{.pickerInPanel = false};
inline constexpr ArticleFilterSettings kStockPriceCostReportFilter = kStockPriceReportFilter;
inline constexpr ArticleFilterSettings kProductCatalogueFilter = kStockPriceReportFilter;
inline constexpr ArticleFilterSettings kCurrentStockReportFilter{.pickerInPanel = false, .campo3 = "art_referencia"};

class ArticleFilter {
 public:
  // Binds the boxes to the lists, the line's change, the code's exit and
  // the pick list's buttons. company gives the company of the lists (the
  // session's when it is not given).
  ArticleFilter(ArticleFilterSettings settings, ui::DBLookupComboBox& linea, ui::DBLookupComboBox& sublinea,
                ui::DBLookupComboBox& marca, ui::Edit& codigo, ui::Edit& descripcion,
                core::Tfframeconsultageneral& picker, std::function<std::string()> company = {});

  // At the form's creation: the lists of the company, and the pick list
  // shown when it sits in the panel.
  void Create();
  // The company's lines and brands, and no sub-lines.
  void OpenLists();
  // The form's search button of a pick list outside the panel.
  void ShowPicker();
  // The company of the sub-line list from now on.
  void SetCompany(std::function<std::string()> company) { company_ = std::move(company); }

  void LineChange();
  void CodeExit();
  void Accept();
  void Close();

  // The company of the lists: the one given, the session's when none is.
  std::string Company() const;

  db::Query qrylineas, qrysublineas, qrymarcas;

 private:

  ArticleFilterSettings settings_;
  ui::DBLookupComboBox& linea_;
  core::CompanyLists lists_;
  ui::Edit &codigo_, &descripcion_;
  core::Tfframeconsultageneral& picker_;
  std::function<std::string()> company_;
};

}  // namespace balemo::reports
