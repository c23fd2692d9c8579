/*
 * Sets up the account-catalogue form for one coded table through constructor settings alone, then
 * fills one more field of each new record from the main module.
 */
#include "masterdata/utipossuplidores.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tftipossuplidores& ftipossuplidores() { return ui::GetFormInstance<Tftipossuplidores>(); }

// The default "N" has to stay one of the two values that the pick column offers.
Tftipossuplidores::Tftipossuplidores()
    : TAccountCatalogueForm("ftipossuplidores", "Tipos de suplidores",
                            CodedLevel({.table = "tipos_suplidores",
                                        .codeField = "tsu_codigo",
                                        .newCaption = "Nuevo tipo",
                                        .referrers = {{"suplidores", "cia_codigo;tsu_codigo", "suplidores"}},
                                        .defaults = {{"tsu_ind_relacionado", "N"}}},
                                       70, 220,
                                       {PickColumn("tsu_ind_relacionado", "Relacionado", {"S", "N"}, 90),
                                        TextColumn("cat_codigo", "Cuenta", 120)}),
                            {.clase = "2"}) {}

// mon_codigo is not among the columns set up above, so its starting value comes from here.
void Tftipossuplidores::NewRecord(int, db::Query& q) {
  q.FieldByName("mon_codigo").SetAsString(m().gs_mon_codigo);
}

}  // namespace balemo::masterdata
