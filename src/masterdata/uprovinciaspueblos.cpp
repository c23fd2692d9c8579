#include "masterdata/uprovinciaspueblos.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfprovinciaspueblos& fprovinciaspueblos() { return ui::GetFormInstance<Tfprovinciaspueblos>(); }

Tfprovinciaspueblos::Tfprovinciaspueblos()
    : TCatalogueForm("fprovinciaspueblos", "Provincias-pueblos",
                     {{.table = "provincias_pueblos",
                       .keyFields = "cia_codigo;pro_codigo",
                       .codeField = "pro_codigo",
                       .order = "pro_codigo",
                       .newCaption = "Nueva provincia",
                       .tab = "Provincias",
                       .referrers = {{"sectores", "cia_codigo;pro_codigo", "sectores"},
                                     {"clientes", "cia_codigo;pro_codigo", "clientes"}}},
                      {.table = "sectores",
                       .keyFields = "cia_codigo;pro_codigo;sec_codigo",
                       .codeField = "sec_codigo",
                       .order = "sec_codigo",
                       .newCaption = "Nuevo sector",
                       .tab = "Sectores",
                       .parentLevel = 1,
                       .parentField = "pro_codigo",
                       .referrers = {{"clientes", "cia_codigo;pro_codigo;sec_codigo", "clientes"}}}}) {
  for (int l : {1, 2}) {
    auto& g = Grid(l);
    const std::string p = l == 1 ? "pro" : "sec";
    g.AddColumn(p + "_codigo", "Código", 80);
    g.AddColumn(p + "_descripcion", "Descripción", 260);
    g.AddPickColumn(p + "_estado", "Estado", {"A", "I"}, 60);
  }
  lblprovincia.SetBounds(4, 4, 540, 24);
  lblprovincia.SetFontBold(true);
  Grid(2).SetBounds(0, 32, 556, 438);
  SetEnterMovesFocus(true);
}

void Tfprovinciaspueblos::NewRecord(int level, db::Query& q) {
  q.FieldByName("loc_codigo").SetAsString(m().gs_cia_codigo);
  q.FieldByName(level == 1 ? "pro_estado" : "sec_estado").SetAsString("A");
}

void Tfprovinciaspueblos::TabShown(int level) {
  if (level == 2)
    lblprovincia.SetCaption(qrydatos.IsEmpty() ? "" : qrydatos.FieldByName("pro_descripcion").AsString());
}

}  // namespace balemo::masterdata
