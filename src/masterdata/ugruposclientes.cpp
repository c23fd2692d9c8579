#include "masterdata/ugruposclientes.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfgruposclientes& fgruposclientes() { return ui::GetFormInstance<Tfgruposclientes>(); }

Tfgruposclientes::Tfgruposclientes()
    : TCatalogueForm("fgruposclientes", "Grupos de clientes",
                     {{.table = "clientes_grupos",
                       .keyFields = "cia_codigo;cgr_codigo",
                       .codeField = "cgr_codigo",
                       .order = "cgr_codigo",
                       .newCaption = "Nuevo grupo",
                       .referrers = {{"clientes", "cia_codigo;cgr_codigo", "clientes"}}}}) {
  auto& g = Grid(1);
  g.AddColumn("cgr_codigo", "Código", 70);
  g.AddColumn("cgr_descripcion", "Descripción", 240);
  g.AddPickColumn("cgr_indicador_relacionado", "Relacionado", {"S", "N"}, 90);
  g.AddPickColumn("cgr_generar_factura", "Facturar", {"S", "N"}, 80);
  SetEnterMovesFocus(true);
}

void Tfgruposclientes::NewRecord(int, db::Query& q) {
  q.FieldByName("cgr_indicador_relacionado").SetAsString("N");
  q.FieldByName("cgr_generar_factura").SetAsString("S");
  q.FieldByName("cgr_estado").SetAsString("A");
}

}  // namespace balemo::masterdata
