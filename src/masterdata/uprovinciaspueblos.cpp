/*
 * Describes a two-level catalogue to the base form: provinces on level 1 and, through parentLevel,
 * their sectors on level 2. The referrers name the tables that point at a row, with the columns
 * that match it. The two overrides add what the descriptions leave out, a company code on new rows
 * and a heading above the sectors.
 */
#include "masterdata/uprovinciaspueblos.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfprovinciaspueblos& fprovinciaspueblos() { return ui::GetFormInstance<Tfprovinciaspueblos>(); }

Tfprovinciaspueblos::Tfprovinciaspueblos()
    : TCatalogueForm(
          "fprovinciaspueblos", "Provincias-pueblos",
          {CodedLevel({.table = "provincias_pueblos",
                       .codeField = "pro_codigo",
                       .newCaption = "Nueva provincia",
                       .tab = "Provincias",
                       .referrers = {{"sectores", "cia_codigo;pro_codigo", "sectores"},
                                     {"clientes", "cia_codigo;pro_codigo", "clientes"}}},
                      80, 260, {StatusColumn("pro_estado")}),
           CodedLevel({.table = "sectores",
                       .codeField = "sec_codigo",
                       .newCaption = "Nuevo sector",
                       .tab = "Sectores",
                       .parentLevel = 1,
                       .referrers = {{"clientes", "cia_codigo;pro_codigo;sec_codigo", "clientes"}}},
                      80, 260, {StatusColumn("sec_estado")})}) {
  lblprovincia.SetBounds(4, 4, 540, 24);
  lblprovincia.SetFontBold(true);
  Grid(2).SetBounds(0, 32, 556, 438);
  SetEnterMovesFocus(true);
}

// The level is ignored because new provinces and new sectors take the same session company.
void Tfprovinciaspueblos::NewRecord(int, db::Query& q) {
  q.FieldByName("loc_codigo").SetAsString(m().gs_cia_codigo);
}

// The heading is read again at each showing of tab 2, and is blank when there is no province.
void Tfprovinciaspueblos::TabShown(int level) {
  if (level == 2)
    lblprovincia.SetCaption(qrydatos.IsEmpty() ? "" : qrydatos.FieldByName("pro_descripcion").AsString());
}

}  // namespace balemo::masterdata
