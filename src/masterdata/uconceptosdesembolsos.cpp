/*
 * Catalogue form for disbursement and other-income concepts: the constructor hands its base one
 * coded level on desembolsos_conceptos, with an added column for the account, and
 * fconceptosdesembolsos() gives access to the form instance.
 */
#include "masterdata/uconceptosdesembolsos.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfconceptosdesembolsos& fconceptosdesembolsos() { return ui::GetFormInstance<Tfconceptosdesembolsos>(); }

Tfconceptosdesembolsos::Tfconceptosdesembolsos()
    : TAccountCatalogueForm(
          "fconceptosdesembolsos", "Conceptos de desembolsos y otros ingresos",
          CodedLevel(
              {.table = "desembolsos_conceptos", .codeField = "cdc_codigo", .newCaption = "Nuevo concepto"},
              70, 260, {TextColumn("cat_codigo", "Cuenta contable", 140)}),
          {}) {}

}  // namespace balemo::masterdata
