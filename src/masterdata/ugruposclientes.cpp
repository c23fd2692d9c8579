/*
 * Sets up a one-level catalogue form over clientes_grupos, described by the data its constructor
 * passes to the base class.
 */
#include "masterdata/ugruposclientes.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfgruposclientes& fgruposclientes() { return ui::GetFormInstance<Tfgruposclientes>(); }

// The two defaults, N and S, are codes that the pick columns below also offer; keep the two places
// in step when a code changes.
Tfgruposclientes::Tfgruposclientes()
    : TCatalogueForm(
          "fgruposclientes", "Grupos de clientes",
          {CodedLevel({.table = "clientes_grupos",
                       .codeField = "cgr_codigo",
                       .newCaption = "Nuevo grupo",
                       .referrers = {{"clientes", "cia_codigo;cgr_codigo", "clientes"}},
                       .defaults = {{"cgr_indicador_relacionado", "N"}, {"cgr_generar_factura", "S"}}},
                      70, 240,
                      {PickColumn("cgr_indicador_relacionado", "Relacionado", {"S", "N"}, 90),
                       PickColumn("cgr_generar_factura", "Facturar", {"S", "N"}, 80)})}) {
  SetEnterMovesFocus(true);
}

}  // namespace balemo::masterdata
