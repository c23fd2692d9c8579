#include "masterdata/ustatusclientes.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfstatusclientes& fstatusclientes() { return ui::GetFormInstance<Tfstatusclientes>(); }

Tfstatusclientes::Tfstatusclientes()
    : TCatalogueForm("fstatusclientes", "Status de clientes",
                     {{.table = "status_clientes",
                       .keyFields = "cia_codigo;stc_codigo",
                       .codeField = "stc_codigo",
                       .order = "stc_codigo",
                       .newCaption = "Nuevo status",
                       .referrers = {{"clientes", "cia_codigo;stc_codigo", "clientes"}}}}) {
  auto& g = Grid(1);
  g.AddColumn("stc_codigo", "Código", 70);
  g.AddColumn("stc_descripcion", "Descripción", 220);
  g.AddPickColumn("stc_condicion", "Condición", {"Activo", "Inactivo", "Crédito suspendido", "Legal"}, 140,
                  ui::ColumnKind::FirstLetter);
  g.AddPickColumn("stc_estado", "Estado", {"A", "I"}, 60);
  SetEnterMovesFocus(true);
}

void Tfstatusclientes::NewRecord(int, db::Query& q) {
  q.FieldByName("stc_condicion").SetAsString("A");
  q.FieldByName("stc_estado").SetAsString("A");
}

}  // namespace balemo::masterdata
