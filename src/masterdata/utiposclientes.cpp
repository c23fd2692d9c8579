/*
 * Describes tipos_clientes to the catalogue form that also handles an account. The account column
 * is read-only in the grid, so its code comes from the search, limited to class "1", and not from
 * typing. A new type starts as not related, with "N" in tcl_ind_corporativo.
 */
#include "masterdata/utiposclientes.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tftiposclientes& ftiposclientes() { return ui::GetFormInstance<Tftiposclientes>(); }

Tftiposclientes::Tftiposclientes()
    : TAccountCatalogueForm("ftiposclientes", "Tipos de clientes",
                            CodedLevel({.table = "tipos_clientes",
                                        .codeField = "tcl_codigo",
                                        .newCaption = "Nuevo tipo",
                                        .referrers = {{"clientes", "cia_codigo;tcl_codigo", "clientes"}},
                                        .defaults = {{"tcl_ind_corporativo", "N"}}},
                                       70, 220,
                                       {PickColumn("tcl_ind_corporativo", "Relacionado", {"S", "N"}, 90),
                                        ReadOnly(TextColumn("cat_codigo", "Cuenta", 120))}),
                            {.clase = "1"}) {}

}  // namespace balemo::masterdata
