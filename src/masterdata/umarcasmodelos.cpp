/*
 * Describes brands and their models as two catalogue levels, leaving the editing to the base class
 * and adding a status box for the models.
 */
#include "masterdata/umarcasmodelos.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfmarcasmodelos& fmarcasmodelos() { return ui::GetFormInstance<Tfmarcasmodelos>(); }

// Levels are numbered from 1, so parentLevel 1 means the brands. The referrer key of a model
// includes mar_codigo, because a model is identified within its brand.
Tfmarcasmodelos::Tfmarcasmodelos()
    : TPanelCatalogueForm(
          "fmarcasmodelos", "Marcas y modelos de productos",
          {CodedLevel({.table = "marcas",
                       .codeField = "mar_codigo",
                       .newCaption = "Nueva Marca",
                       .tab = "Marcas",
                       .referrers = {{"modelos", "cia_codigo;mar_codigo", "modelos"},
                                     {"articulos", "cia_codigo;mar_codigo", "artículos"}}},
                      80, 280, {StatusColumn("mar_estado")}),
           CodedLevel({.table = "modelos",
                       .codeField = "mod_codigo",
                       .newCaption = "Nuevo Modelo",
                       .tab = "Modelos",
                       .parentLevel = 1,
                       .referrers = {{"articulos", "cia_codigo;mar_codigo;mod_codigo", "artículos"}}},
                      80, 280, {TextColumn("mod_estado", "Estado", 60)})},
          2, PanelRows(120, 140)) {
  panelRows.Row(cbestado, 160);
  // Level 2 is the models; brands have their status in the grid column instead.
  BindStatus(2, cbestado, "mod_estado");
}

}  // namespace balemo::masterdata
