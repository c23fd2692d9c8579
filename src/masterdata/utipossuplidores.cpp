#include "masterdata/utipossuplidores.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tftipossuplidores& ftipossuplidores() { return ui::GetFormInstance<Tftipossuplidores>(); }

Tftipossuplidores::Tftipossuplidores()
    : TAccountCatalogueForm("ftipossuplidores", "Tipos de suplidores",
                            {.table = "tipos_suplidores",
                             .keyFields = "cia_codigo;tsu_codigo",
                             .codeField = "tsu_codigo",
                             .order = "tsu_codigo",
                             .newCaption = "Nuevo tipo",
                             .referrers = {{"suplidores", "cia_codigo;tsu_codigo", "suplidores"}}},
                            {.clase = "2"}) {
  auto& g = Grid(1);
  g.AddColumn("tsu_codigo", "Código", 70);
  g.AddColumn("tsu_descripcion", "Descripción", 220);
  g.AddPickColumn("tsu_ind_relacionado", "Relacionado", {"S", "N"}, 90);
  g.AddColumn("cat_codigo", "Cuenta", 120);
}

void Tftipossuplidores::NewRecord(int, db::Query& q) {
  q.FieldByName("mon_codigo").SetAsString(m().gs_mon_codigo);
  q.FieldByName("tsu_ind_relacionado").SetAsString("N");
  q.FieldByName("tsu_estado").SetAsString("A");
}

}  // namespace balemo::masterdata
