#include "masterdata/utiposclientes.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tftiposclientes& ftiposclientes() { return ui::GetFormInstance<Tftiposclientes>(); }

Tftiposclientes::Tftiposclientes()
    : TAccountCatalogueForm("ftiposclientes", "Tipos de clientes",
                            {.table = "tipos_clientes",
                             .keyFields = "cia_codigo;tcl_codigo",
                             .codeField = "tcl_codigo",
                             .order = "tcl_codigo",
                             .newCaption = "Nuevo tipo",
                             .referrers = {{"clientes", "cia_codigo;tcl_codigo", "clientes"}}},
                            {.clase = "1"}) {
  auto& g = Grid(1);
  g.AddColumn("tcl_codigo", "Código", 70);
  g.AddColumn("tcl_descripcion", "Descripción", 220);
  g.AddPickColumn("tcl_ind_corporativo", "Relacionado", {"S", "N"}, 90);
  g.AddColumn("cat_codigo", "Cuenta", 120).ReadOnly = true;
}

void Tftiposclientes::NewRecord(int, db::Query& q) {
  q.FieldByName("tcl_ind_corporativo").SetAsString("N");
  q.FieldByName("tcl_estado").SetAsString("A");
}

}  // namespace balemo::masterdata
