#include "masterdata/uconceptosdeanulacion.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfconceptosdeanulacion& fconceptosdeanulacion() { return ui::GetFormInstance<Tfconceptosdeanulacion>(); }

Tfconceptosdeanulacion::Tfconceptosdeanulacion()
    : TCatalogueForm("fconceptosdeanulacion", "Conceptos de anulación",
                     {{.table = "concepto_anulacion",
                       .keyFields = "cia_codigo;can_codigo",
                       .codeField = "can_codigo",
                       .order = "can_codigo",
                       .newCaption = "Nuevo concepto"}}) {
  auto& g = Grid(1);
  g.AddColumn("can_codigo", "Código", 70);
  g.AddColumn("can_descripcion", "Descripción", 300);
  g.AddPickColumn("can_estado", "Estado", {"A", "I"}, 60);
}

void Tfconceptosdeanulacion::NewRecord(int, db::Query& q) { q.FieldByName("can_estado").SetAsString("A"); }

}  // namespace balemo::masterdata
