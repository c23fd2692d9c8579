#pragma once
// What the printed sales reports share: the filter frame filling the form,
// set up as the form is built and let go as it closes, its "Buscar" and
// "Cerrar" running the member's search and close; the letter page with its
// margins, the masks of a line's amounts and of their totals, and the
// salesperson's groups.
#include <functional>
#include <string>

#include "platform/report/columns.h"
#include "platform/report/report.h"
#include "platform/ui/ui.h"
#include "reports/common/reportform.h"

namespace balemo::reports {

inline constexpr double kSalesMargin = 6.35;
inline constexpr double kSalesPageWidth = 215.9 - 2 * kSalesMargin;
inline constexpr const char* kLineAmount = "#,###,##0.00";
inline constexpr const char* kTotalAmount = "##,###,##0.00";

// A group per salesperson of each company (a salesperson code of two
// companies makes two groups), headed by the code and name over the list's
// rows; its footer opens with a rule over the list's columns from `from` on.
report::Group& AddSalespersonGroups(report::Report& r, const report::Columns& list, const std::string& from);

class FilterReportForm : public ReportForm {
 protected:
  using ReportForm::ReportForm;

  template <class Filter>
  void Fill(Filter& frame, std::string caption, int height, ui::Handler buscar, ui::Handler cerrar) {
    SetCaption(std::move(caption));
    SetClientSize(870, height);
    frame.SetAlign(ui::Align::Client);
    frame.UniButton1.OnClick = std::move(buscar);
    frame.UniButton2.OnClick = std::move(cerrar);
    frame.UniFrameCreate();
    letGo_ = [&frame] { frame.UniFrameDestroy(); };
  }

  void Closing() override { letGo_(); }

 private:
  std::function<void()> letGo_;
};

}  // namespace balemo::reports
