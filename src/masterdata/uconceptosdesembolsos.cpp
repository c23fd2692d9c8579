#include "masterdata/uconceptosdesembolsos.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfconceptosdesembolsos& fconceptosdesembolsos() { return ui::GetFormInstance<Tfconceptosdesembolsos>(); }

Tfconceptosdesembolsos::Tfconceptosdesembolsos()
    : TAccountCatalogueForm("fconceptosdesembolsos", "Conceptos de desembolsos y otros ingresos",
                            {.table = "desembolsos_conceptos",
                             .keyFields = "cia_codigo;cdc_codigo",
                             .codeField = "cdc_codigo",
                             .order = "cdc_codigo",
                             .newCaption = "Nuevo concepto"},
                            {}) {
  auto& g = Grid(1);
  g.AddColumn("cdc_codigo", "Código", 70);
  g.AddColumn("cdc_descripcion", "Descripción", 260);
  g.AddColumn("cat_codigo", "Cuenta contable", 140);
}

void Tfconceptosdesembolsos::NewRecord(int, db::Query& q) { q.FieldByName("cdc_estado").SetAsString("A"); }

}  // namespace balemo::masterdata
