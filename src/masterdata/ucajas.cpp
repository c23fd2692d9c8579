#include "masterdata/ucajas.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

namespace {
const AccountRule kCashAccount{.clase = "1"};
}

Tfcajas& fcajas() { return ui::GetFormInstance<Tfcajas>(); }

Tfcajas::Tfcajas()
    : TCatalogueForm(
          "fcajas", "Cajas",
          {{.table = "caja",
            .keyFields = "cia_codigo;loc_codigo;caj_codigo",
            .codeField = "caj_codigo",
            .order = "caj_codigo,loc_codigo",
            .newCaption = "Nueva caja",
            .referrers = {{"cuadre_caja_detalle", "cia_codigo;loc_codigo;caj_codigo", "cuadres de caja"},
                          {"usuarios", "caj_codigo", "usuarios"}}}}) {
  auto& g = Grid(1);
  g.AutoEdit = true;
  g.AddLookUpColumn("loc_codigo", "Localidad", &m().qryLocalidades, "loc_codigo", "loc_descripcion", 150);
  g.AddColumn("caj_codigo", "Caja", 60);
  g.AddColumn("caj_descripcion", "Descripción", 160);
  g.AddColumn("caj_turno", "Turno", 50);
  g.AddColumn("cat_codigo", "Cuenta contable", 110).ReadOnly = true;
  g.AddColumn("caj_ind_cajachica", "Caja Chica", 70, ui::ColumnKind::CheckBox);
  g.AddPickColumn("caj_estado", "Estado", {"Abierta", "Cerrada"}, 90, ui::ColumnKind::FirstLetter);
  framecuentas.SetBounds(580, 48, 352, 500);
  framecuentas.unibutton2.OnClick = ui::Bind(this, &Tfcajas::framecuentasunibutton2Click);
}

void Tfcajas::UniFormCreate() {
  m().Openquery(m().qryLocalidades);
  framecuentas.aTabla = "catalogo_cuentas";
  framecuentas.aCampoCodigo = "cat_codigo";
  framecuentas.aCampoDescripcion = "cat_descripcion";
  framecuentas.aCampoEstado.clear();
  framecuentas.aNarrowing = {{.column = "cat_tipo", .values = {"D"}},
                             {.column = "cat_clase", .values = {"1"}}};
  framecuentas.unibutton1.Hide();
  framecuentas.Show();
  framecuentas.OpenConsulta();
  TCatalogueForm::UniFormCreate();
}

// The list stays open beside the grid: its choice goes into the row being edited.
void Tfcajas::framecuentasunibutton2Click() {
  db::Query& c = framecuentas.qryConsulta;
  if (!dtsdatos.Editing() || !c.Active() || c.IsEmpty()) return;
  qrydatos.FieldByName("cat_codigo").SetAsString(c.FieldByName("codigo").AsString());
}

void Tfcajas::NewRecord(int, db::Query& q) {
  q.FieldByName("loc_codigo").SetAsString(m().gs_loc_codigo);
  q.FieldByName("caj_estado").SetAsString("C");
  q.FieldByName("caj_ind_cajachica").SetAsString("N");
  q.FieldByName("caj_ultimo_desembolso").SetAsInteger(0);
}

void Tfcajas::BeforePost(int, db::Query& q) { CheckTypedAccount(q, "cat_codigo", kCashAccount); }

}  // namespace balemo::masterdata
