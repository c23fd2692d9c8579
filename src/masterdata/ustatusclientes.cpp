/*
 * Describes status_clientes to the catalogue form and adds no behaviour of its own. A new status
 * starts with stc_condicion 'A', the letter that stands for "Activo". Since a condition is kept as
 * its first letter, the words offered need different initials: here A, I, C and L.
 */
#include "masterdata/ustatusclientes.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfstatusclientes& fstatusclientes() { return ui::GetFormInstance<Tfstatusclientes>(); }

Tfstatusclientes::Tfstatusclientes()
    : TCatalogueForm("fstatusclientes", "Status de clientes",
                     {CodedLevel({.table = "status_clientes",
                                  .codeField = "stc_codigo",
                                  .newCaption = "Nuevo status",
                                  .referrers = {{"clientes", "cia_codigo;stc_codigo", "clientes"}},
                                  .defaults = {{"stc_condicion", "A"}}},
                                 70, 220,
                                 {PickColumn("stc_condicion", "Condición",
                                             {"Activo", "Inactivo", "Crédito suspendido", "Legal"}, 140,
                                             ui::ColumnKind::FirstLetter),
                                  StatusColumn("stc_estado")})}) {
  SetEnterMovesFocus(true);
}

}  // namespace balemo::masterdata
