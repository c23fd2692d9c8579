/*
 * Describes three levels to the catalogue form: groups, warehouses and the localities admitted by
 * a warehouse. The base class opens, edits and saves the rows from these descriptions; the code
 * here adds the warehouse grid's columns and the controls of its form panel. Level 1 is qrydatos
 * and level 2 qrydatos2, and the third level hangs on the second. The group rows double as the
 * list for choosing a warehouse's group, so both the grid and the panel read qrydatos.
 */
#include "masterdata/ualmacenes.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfalmacenes& falmacenes() { return ui::GetFormInstance<Tfalmacenes>(); }

// The third level shows loc_codigo twice: once as the code to type, once as a read-only look-up
// that turns the same code into its description.
Tfalmacenes::Tfalmacenes()
    : TPanelCatalogueForm(
          "falmacenes", "Almacenes",
          {CodedLevel({.table = "grupo_almacen",
                       .codeField = "gal_codigo",
                       .newCaption = "Nuevo grupo",
                       .tab = "Grupos de almacenes",
                       .referrers = {{"almacenes", "cia_codigo;gal_codigo", "almacenes"}}},
                      80, 280, {StatusColumn("gal_estado")}),
           {.table = "almacenes",
            .codeField = "alm_codigo",
            .newCaption = "Nuevo almacén",
            .tab = "Almacenes",
            .referrers = {{"almacen_localidad", "cia_codigo;alm_codigo", "localidades admitidas"},
                          {"articulos_almacen", "cia_codigo;alm_codigo", "existencias de artículos"},
                          {"transacciones_inv", "cia_codigo;alm_codigo", "documentos de inventario"}},
            .defaults = {{"alm_estado", "A"}, {"alm_ind_facturable", "S"}, {"alm_ind_principal", "N"}}},
           {.table = "almacen_localidad",
            .codeField = "loc_codigo",
            .newCaption = "Nueva localidad",
            .tab = "Localidades admitidas",
            .parentLevel = 2,
            .columns = {TextColumn("loc_codigo", "Código", 90),
                        ReadOnly(LookUpColumn("loc_codigo", "Descripción de la localidad",
                                              &core::UniMainModule().qryLocalidades, "loc_codigo",
                                              "loc_descripcion", 300))}}},
          2, PanelRows(120, 140)) {
  // The group column lists the first tab's rows: it is added once they exist.
  auto& g2 = Grid(2);
  g2.AddColumn("alm_codigo", "Código", 70);
  g2.AddColumn("alm_descripcion", "Descripción", 220);
  g2.AddLookUpColumn("gal_codigo", "Grupo", &qrydatos, "gal_codigo", "gal_descripcion", 140);
  g2.AddColumn("alm_ind_facturable", "Facturable", 70, ui::ColumnKind::CheckBox);
  g2.AddColumn("alm_ind_principal", "Principal", 70, ui::ColumnKind::CheckBox);
  g2.AddColumn("alm_estado", "Estado", 50);
  Grid(3).SetBounds(0, 32, 556, 438);
  lblalmacen.SetBounds(4, 4, 540, 24);
  lblalmacen.SetFontBold(true);

  panelRows.Row(dblgrupo, 240).Row(cbestado, 160);
  // Both check boxes share the line below the two rows just placed, at 140 and 310, so they are
  // positioned by hand.
  chkfacturable.SetBounds(140, panelRows.Top(), 160, 26);
  chkprincipal.SetBounds(310, panelRows.Top(), 160, 26);
  chkfacturable.Link.SetDataSource(&dtsDatos2);
  chkfacturable.Link.SetDataField("alm_ind_facturable");
  chkprincipal.Link.SetDataSource(&dtsDatos2);
  chkprincipal.Link.SetDataField("alm_ind_principal");
  dblgrupo.SetList(&qrydatos, "GAL_CODIGO", "GAL_DESCRIPCION");
  dblgrupo.Link.SetDataSource(&dtsDatos2);
  dblgrupo.Link.SetDataField("gal_codigo");
  BindStatus(2, cbestado, "alm_estado");
}

// The localities are opened before the base opens the levels, as the third grid takes its
// descriptions from them. Page index 1 is the second tab, the warehouses; UPCChange is then called
// to run the tab's own handling.
void Tfalmacenes::UniFormCreate() {
  m().Openquery(m().qryLocalidades);
  TCatalogueForm::UniFormCreate();
  UPC.SetActivePageIndex(1);
  UPCChange();
}

// The third tab lists rows of one warehouse, so its name is put above them each time the tab is
// shown; without a warehouse the label is blank.
void Tfalmacenes::TabShown(int level) {
  if (level == 3)
    lblalmacen.SetCaption(qrydatos2.IsEmpty() ? "" : qrydatos2.FieldByName("alm_descripcion").AsString());
}

}  // namespace balemo::masterdata
