/*
 * Describes the list of annulment reasons as one coded level on concepto_anulacion with a status
 * column; all of its behaviour comes from TCatalogueForm, and no referrers are declared.
 */
#include "masterdata/uconceptosdeanulacion.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfconceptosdeanulacion& fconceptosdeanulacion() { return ui::GetFormInstance<Tfconceptosdeanulacion>(); }

Tfconceptosdeanulacion::Tfconceptosdeanulacion()
    : TCatalogueForm(
          "fconceptosdeanulacion", "Conceptos de anulación",
          {CodedLevel(
              {.table = "concepto_anulacion", .codeField = "can_codigo", .newCaption = "Nuevo concepto"}, 70,
              300, {StatusColumn("can_estado")})}) {}

}  // namespace balemo::masterdata
