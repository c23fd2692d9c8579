#include "masterdata/umarcasmodelos.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfmarcasmodelos& fmarcasmodelos() { return ui::GetFormInstance<Tfmarcasmodelos>(); }

Tfmarcasmodelos::Tfmarcasmodelos()
    : TCatalogueForm("fmarcasmodelos", "Marcas y modelos de productos",
                     {{.table = "marcas",
                       .keyFields = "cia_codigo;mar_codigo",
                       .codeField = "mar_codigo",
                       .order = "mar_codigo",
                       .newCaption = "Nueva Marca",
                       .tab = "Marcas",
                       .referrers = {{"modelos", "cia_codigo;mar_codigo", "modelos"},
                                     {"articulos", "cia_codigo;mar_codigo", "artículos"}}},
                      {.table = "modelos",
                       .keyFields = "cia_codigo;mar_codigo;mod_codigo",
                       .codeField = "mod_codigo",
                       .order = "mod_codigo",
                       .newCaption = "Nuevo Modelo",
                       .tab = "Modelos",
                       .parentLevel = 1,
                       .parentField = "mar_codigo",
                       .referrers = {{"articulos", "cia_codigo;mar_codigo;mod_codigo", "artículos"}}}}) {
  auto& g1 = Grid(1);
  g1.AddColumn("mar_codigo", "Código", 80);
  g1.AddColumn("mar_descripcion", "Descripción", 280);
  g1.AddPickColumn("mar_estado", "Estado", {"A", "I"}, 60);
  auto& g2 = Grid(2);
  g2.SetReadOnly(true);
  g2.AddColumn("mod_codigo", "Código", 80);
  g2.AddColumn("mod_descripcion", "Descripción", 280);
  g2.AddColumn("mod_estado", "Estado", 60);
  pnlformulario.SetBounds(0, 0, 556, 470);
  int top = 12;
  for (auto [l, c, w] : {std::tuple<ui::Label*, ui::Control*, int>{&editcodigo.label, &editcodigo, 100},
                         {&editdescripcion.label, &editdescripcion, 380},
                         {&cbestado.label, &cbestado, 160}}) {
    l->SetBounds(12, top + 6, 120, 22);
    c->SetBounds(140, top, w, 30);
    top += 40;
  }
  for (auto [e, f] : {std::pair{&editcodigo, "mod_codigo"}, {&editdescripcion, "mod_descripcion"}}) {
    e->SetDataSource(&dtsDatos2);
    e->SetDataField(f);
  }
  cbestado.SetItems({"Activo", "Inactivo"});
  cbestado.StoreFirstLetter = true;
  cbestado.Link.SetDataSource(&dtsDatos2);
  cbestado.Link.SetDataField("mod_estado");
  SetFormPanel(2, &pnlformulario);
}

void Tfmarcasmodelos::NewRecord(int level, db::Query& q) {
  q.FieldByName(level == 1 ? "mar_estado" : "mod_estado").SetAsString("A");
}

}  // namespace balemo::masterdata
