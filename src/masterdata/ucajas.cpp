/*
 * Edits the cash boxes of the company in a single-level catalogue grid, with a list of accounts
 * kept open beside it. The account column is read-only in the grid, so its value arrives through
 * the list's button, which writes into the row being edited. Before a row is posted, that account
 * is checked again against the rule for cash accounts.
 */
#include "masterdata/ucajas.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

namespace {
// The list filled in UniFormCreate filters on the same class "1"; change both together, or the
// list will offer accounts that the check on posting is not meant to accept.
const AccountRule kCashAccount{.clase = "1"};
}

Tfcajas& fcajas() { return ui::GetFormInstance<Tfcajas>(); }

// The location is part of the key, so the same box code can exist in two locations. A new box
// starts with state "C", the first letter of "Cerrada".
Tfcajas::Tfcajas()
    : TCatalogueForm(
          "fcajas", "Cajas",
          {{.table = "caja",
            .keyFields = "cia_codigo;loc_codigo;caj_codigo",
            .codeField = "caj_codigo",
            .order = "caj_codigo,loc_codigo",
            .newCaption = "Nueva caja",
            .referrers = {{"cuadre_caja_detalle", "cia_codigo;loc_codigo;caj_codigo", "cuadres de caja"},
                          {"usuarios", "caj_codigo", "usuarios"}},
            .columns = {LookUpColumn("loc_codigo", "Localidad", &core::UniMainModule().qryLocalidades,
                                     "loc_codigo", "loc_descripcion", 150),
                        TextColumn("caj_codigo", "Caja", 60),
                        TextColumn("caj_descripcion", "Descripción", 160),
                        TextColumn("caj_turno", "Turno", 50),
                        ReadOnly(TextColumn("cat_codigo", "Cuenta contable", 110)),
                        TextColumn("caj_ind_cajachica", "Caja Chica", 70, ui::ColumnKind::CheckBox),
                        PickColumn("caj_estado", "Estado", {"Abierta", "Cerrada"}, 90,
                                   ui::ColumnKind::FirstLetter)},
            .defaults = {{"caj_estado", "C"}, {"caj_ind_cajachica", "N"}, {"caj_ultimo_desembolso", 0}},
            .autoEdit = true}}) {
  framecuentas.SetBounds(580, 48, 352, 500);
  framecuentas.unibutton2.OnClick = ui::Bind(this, &Tfcajas::framecuentasunibutton2Click);
}

void Tfcajas::UniFormCreate() {
  // The location column looks its descriptions up in this query.
  m().Openquery(m().qryLocalidades);
  framecuentas.unibutton1.Hide();
  framecuentas.Show();
  ListAccounts(framecuentas,
               {{.column = "cat_tipo", .values = {"D"}}, {.column = "cat_clase", .values = {"1"}}});
  TCatalogueForm::UniFormCreate();
}

// The list stays open beside the grid: its choice goes into the row being edited.
void Tfcajas::framecuentasunibutton2Click() { TakeAccount(framecuentas, 1, "cat_codigo"); }

void Tfcajas::NewRecord(int, db::Query& q) { q.FieldByName("loc_codigo").SetAsString(m().gs_loc_codigo); }

void Tfcajas::BeforePost(int, db::Query& q) { CheckTypedAccount(q, "cat_codigo", kCashAccount); }

}  // namespace balemo::masterdata
