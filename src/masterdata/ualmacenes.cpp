#include "masterdata/ualmacenes.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfalmacenes& falmacenes() { return ui::GetFormInstance<Tfalmacenes>(); }

Tfalmacenes::Tfalmacenes()
    : TCatalogueForm(
          "falmacenes", "Almacenes",
          {{.table = "grupo_almacen",
            .keyFields = "cia_codigo;gal_codigo",
            .codeField = "gal_codigo",
            .order = "gal_codigo",
            .newCaption = "Nuevo grupo",
            .tab = "Grupos de almacenes",
            .referrers = {{"almacenes", "cia_codigo;gal_codigo", "almacenes"}}},
           {.table = "almacenes",
            .keyFields = "cia_codigo;alm_codigo",
            .codeField = "alm_codigo",
            .order = "alm_codigo",
            .newCaption = "Nuevo almacén",
            .tab = "Almacenes",
            .referrers = {{"almacen_localidad", "cia_codigo;alm_codigo", "localidades admitidas"},
                          {"articulos_almacen", "cia_codigo;alm_codigo", "existencias de artículos"},
                          {"transacciones_inv", "cia_codigo;alm_codigo", "documentos de inventario"}}},
           {.table = "almacen_localidad",
            .keyFields = "cia_codigo;alm_codigo;loc_codigo",
            .codeField = "loc_codigo",
            .order = "loc_codigo",
            .newCaption = "Nueva localidad",
            .tab = "Localidades admitidas",
            .parentLevel = 2,
            .parentField = "alm_codigo"}}) {
  auto& g1 = Grid(1);
  g1.AddColumn("gal_codigo", "Código", 80);
  g1.AddColumn("gal_descripcion", "Descripción", 280);
  g1.AddPickColumn("gal_estado", "Estado", {"A", "I"}, 60);
  auto& g2 = Grid(2);
  g2.SetReadOnly(true);
  g2.AddColumn("alm_codigo", "Código", 70);
  g2.AddColumn("alm_descripcion", "Descripción", 220);
  g2.AddLookUpColumn("gal_codigo", "Grupo", &qrydatos, "gal_codigo", "gal_descripcion", 140);
  g2.AddColumn("alm_ind_facturable", "Facturable", 70, ui::ColumnKind::CheckBox);
  g2.AddColumn("alm_ind_principal", "Principal", 70, ui::ColumnKind::CheckBox);
  g2.AddColumn("alm_estado", "Estado", 50);
  auto& g3 = Grid(3);
  g3.SetBounds(0, 32, 556, 438);
  g3.AddColumn("loc_codigo", "Código", 90);
  g3.AddLookUpColumn("loc_codigo", "Descripción de la localidad", &m().qryLocalidades, "loc_codigo",
                     "loc_descripcion", 300)
      .ReadOnly = true;
  lblalmacen.SetBounds(4, 4, 540, 24);
  lblalmacen.SetFontBold(true);

  pnlformulario.SetBounds(0, 0, 556, 470);
  int top = 12;
  for (auto [l, c, w] : {std::tuple<ui::Label*, ui::Control*, int>{&editcodigo.label, &editcodigo, 100},
                         {&editdescripcion.label, &editdescripcion, 380},
                         {&dblgrupo.label, &dblgrupo, 240},
                         {&cbestado.label, &cbestado, 160}}) {
    l->SetBounds(12, top + 6, 120, 22);
    c->SetBounds(140, top, w, 30);
    top += 40;
  }
  chkfacturable.SetBounds(140, top, 160, 26);
  chkprincipal.SetBounds(310, top, 160, 26);
  for (auto [e, f] : {std::pair{&editcodigo, "alm_codigo"}, {&editdescripcion, "alm_descripcion"}}) {
    e->SetDataSource(&dtsDatos2);
    e->SetDataField(f);
  }
  chkfacturable.Link.SetDataSource(&dtsDatos2);
  chkfacturable.Link.SetDataField("alm_ind_facturable");
  chkprincipal.Link.SetDataSource(&dtsDatos2);
  chkprincipal.Link.SetDataField("alm_ind_principal");
  dblgrupo.SetList(&qrydatos, "GAL_CODIGO", "GAL_DESCRIPCION");
  dblgrupo.Link.SetDataSource(&dtsDatos2);
  dblgrupo.Link.SetDataField("gal_codigo");
  cbestado.SetItems({"Activo", "Inactivo"});
  cbestado.StoreFirstLetter = true;
  cbestado.Link.SetDataSource(&dtsDatos2);
  cbestado.Link.SetDataField("alm_estado");
  SetFormPanel(2, &pnlformulario);
}

void Tfalmacenes::UniFormCreate() {
  m().Openquery(m().qryLocalidades);
  TCatalogueForm::UniFormCreate();
  UPC.SetActivePageIndex(1);
  UPCChange();
}

void Tfalmacenes::NewRecord(int level, db::Query& q) {
  if (level == 1) q.FieldByName("gal_estado").SetAsString("A");
  if (level == 2) {
    q.FieldByName("alm_estado").SetAsString("A");
    q.FieldByName("alm_ind_facturable").SetAsString("S");
    q.FieldByName("alm_ind_principal").SetAsString("N");
  }
}

void Tfalmacenes::TabShown(int level) {
  if (level == 3)
    lblalmacen.SetCaption(qrydatos2.IsEmpty() ? "" : qrydatos2.FieldByName("alm_descripcion").AsString());
}

}  // namespace balemo::masterdata
