/*
 * Sets up the payment terms catalogue entirely through the level description passed to the base
 * form, with no handlers of its own. A new term starts open to both customers and suppliers with
 * zero days, and the days column carries a rule against negative numbers.
 */
#include "masterdata/ucondicionesdepago.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfcondicionesdepago& fcondicionesdepago() { return ui::GetFormInstance<Tfcondicionesdepago>(); }

// The referrers name the tables that point at a term by company and code together, so a code
// counts only within its company.
Tfcondicionesdepago::Tfcondicionesdepago()
    : TCatalogueForm(
          "fcondicionesdepago", "Condiciones de pago",
          {CodedLevel(
              {.table = "condiciones_pago",
               .codeField = "cpa_codigo",
               .newCaption = "Nueva condición de pago",
               .referrers = {{"clientes", "cia_codigo;cpa_codigo", "clientes"},
                             {"transacciones_inv", "cia_codigo;cpa_codigo", "documentos de inventario"}},
               .defaults = {{"cpa_afecta_cliente", "S"}, {"cpa_afecta_suplidor", "S"}, {"cpa_dias", 0}},
               .autoEdit = true},
              70, 200,
              {NumberColumn("cpa_dias", "Días", 60, "0", util::NotNegative(util::kCountColumn)),
               TextColumn("tdo_codigo", "Tipo documento", 90),
               TextColumn("cpa_afecta_cliente", "Afecta Cliente", 80, ui::ColumnKind::CheckBox),
               TextColumn("cpa_afecta_suplidor", "Afecta suplidor", 80, ui::ColumnKind::CheckBox),
               StatusColumn("cpa_estado")})}) {}

}  // namespace balemo::masterdata
