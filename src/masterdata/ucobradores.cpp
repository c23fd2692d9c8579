/*
 * Describes the collectors' list as a single agent level on cobradores, with cob_comision and
 * cob_comision_mora as its two percentage columns. Customers refer to a collector by company and
 * code together.
 */
#include "masterdata/ucobradores.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfcobradores& fcobradores() { return ui::GetFormInstance<Tfcobradores>(); }

Tfcobradores::Tfcobradores()
    : TCatalogueForm("fcobradores", "Cobradores",
                     {AgentLevel({.table = "cobradores",
                                  .codeField = "cob_codigo",
                                  .newCaption = "Nuevo cobrador",
                                  .referrers = {{"clientes", "cia_codigo;cob_codigo", "clientes"}}},
                                 {"cob_comision", "% Comisión"}, {"cob_comision_mora", "% Mora"})}) {}

}  // namespace balemo::masterdata
