/*
 * Adds the collector and customer group look-ups to the comparative form and keeps both lists in
 * step with the chosen company.
 */
#include "reports/statistics/collectorcomparativeform.h"

#include <utility>

#include "core/uunimainmodule.h"

namespace balemo::reports {

TCollectorComparativeForm::TCollectorComparativeForm(std::string name, std::string caption,
                                                     std::string_view prefix, std::vector<ComparativeGrid> grids,
                                                     bool startOfMonth)
    : TComparativeForm(std::move(name), std::move(caption), prefix, std::move(grids), startOfMonth) {
  core::TUniMainModule& m = core::UniMainModule();
  qrycobrador.SetConnection(&m.dbConnection);
  qrygrupo.SetConnection(&m.dbConnection);
  dblcobrador.SetList(&qrycobrador, "cob_codigo", "cob_nombre");
  dblgrupo.SetList(&qrygrupo, "cgr_codigo", "cgr_descripcion");
  // The connections and list fields are set first because this callback opens both queries. The
  // base form runs its company lists at creation and again on each change of company.
  FollowCompany([this] {
    OpenCompanyList(dblcobrador, qrycobrador, "bi_cobradores", "cob_nombre");
    OpenCompanyList(dblgrupo, qrygrupo, "bi_grupos_clientes", "cgr_descripcion");
  });
}

}  // namespace balemo::reports
