#include "masterdata/uclasificacionclientes.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfclasificacionclientes& fclasificacionclientes() { return ui::GetFormInstance<Tfclasificacionclientes>(); }

Tfclasificacionclientes::Tfclasificacionclientes()
    : TCatalogueForm("fclasificacionclientes", "Clasificación de clientes",
                     {{.table = "clasificacion_cliente",
                       .keyFields = "cia_codigo;ccl_codigo",
                       .codeField = "ccl_codigo",
                       .order = "ccl_desde_dia",
                       .newCaption = "Nueva",
                       .referrers = {{"clientes", "cia_codigo;ccl_codigo", "clientes"}}}}) {
  auto& g = Grid(1);
  g.AddColumn("ccl_codigo", "Código", 70);
  g.AddColumn("ccl_descripcion", "Descripción", 180);
  g.AddNumberColumn("ccl_desde_dia", "Desde", 70, "0").Rule = util::NotNegative(util::kCountColumn);
  g.AddNumberColumn("ccl_hasta_dia", "Hasta", 70, "0").Rule = util::NotNegative(util::kCountColumn);
  g.AddPickColumn("ccl_ind_default", "Por defecto", {"N", "S"}, 90);
  g.AddPickColumn("ccl_estado", "Estado", {"A", "I"}, 60);
  SetEnterMovesFocus(true);
}

void Tfclasificacionclientes::NewRecord(int, db::Query& q) {
  q.FieldByName("ccl_estado").SetAsString("A");
  q.FieldByName("ccl_ind_default").SetAsString("N");
}

}  // namespace balemo::masterdata
