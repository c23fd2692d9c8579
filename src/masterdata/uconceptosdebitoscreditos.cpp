#include "masterdata/uconceptosdebitoscreditos.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfconceptosdebitoscreditos& fconceptosdebitoscreditos() {
  return ui::GetFormInstance<Tfconceptosdebitoscreditos>();
}

Tfconceptosdebitoscreditos::Tfconceptosdebitoscreditos()
    : TAccountCatalogueForm(
          "fconceptosdebitoscreditos", "Conceptos de débitos y créditos",
          {.table = "conceptos_debitos_creditos",
           .keyFields = "cia_codigo;cdc_codigo",
           .codeField = "cdc_codigo",
           .order = "cdc_codigo",
           .newCaption = "Nuevo concepto",
           .referrers = {{"transacciones_inv", "cia_codigo;cdc_codigo", "documentos de inventario"}}},
          {}) {
  auto& g = Grid(1);
  g.AddColumn("cdc_codigo", "Código", 70);
  g.AddColumn("cdc_descripcion", "Descripción", 260);
  g.AddColumn("cat_codigo", "Cuenta contable", 140);
}

void Tfconceptosdebitoscreditos::NewRecord(int, db::Query& q) {
  q.FieldByName("cdc_estado").SetAsString("A");
}

}  // namespace balemo::masterdata
