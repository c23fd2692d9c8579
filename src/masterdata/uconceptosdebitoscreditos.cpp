/*
 * Describes the debit and credit concepts as one coded level on conceptos_debitos_creditos. It
 * builds on TAccountCatalogueForm because each concept carries an accounting account in
 * cat_codigo, and it names transacciones_inv as referring to a concept by company and code.
 */
#include "masterdata/uconceptosdebitoscreditos.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfconceptosdebitoscreditos& fconceptosdebitoscreditos() {
  return ui::GetFormInstance<Tfconceptosdebitoscreditos>();
}

Tfconceptosdebitoscreditos::Tfconceptosdebitoscreditos()
    : TAccountCatalogueForm(
          "fconceptosdebitoscreditos", "Conceptos de débitos y créditos",
          CodedLevel(
              {.table = "conceptos_debitos_creditos",
               .codeField = "cdc_codigo",
               .newCaption = "Nuevo concepto",
               .referrers = {{"transacciones_inv", "cia_codigo;cdc_codigo", "documentos de inventario"}}},
              70, 260, {TextColumn("cat_codigo", "Cuenta contable", 140)}),
          {}) {}

}  // namespace balemo::masterdata
