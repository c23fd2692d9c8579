/*
 * Describes an editable list of customer classes as data and hands it whole to TCatalogueForm. The
 * single coded level reads clasificacion_cliente in the order of ccl_desde_dia, gives new rows "N"
 * in ccl_ind_default, and names clientes as referring to a class by company and code together.
 */
#include "masterdata/uclasificacionclientes.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfclasificacionclientes& fclasificacionclientes() { return ui::GetFormInstance<Tfclasificacionclientes>(); }

Tfclasificacionclientes::Tfclasificacionclientes()
    : TCatalogueForm(
          "fclasificacionclientes", "Clasificación de clientes",
          {CodedLevel(
              {.table = "clasificacion_cliente",
               .codeField = "ccl_codigo",
               .order = "ccl_desde_dia",
               .newCaption = "Nueva",
               .referrers = {{"clientes", "cia_codigo;ccl_codigo", "clientes"}},
               .defaults = {{"ccl_ind_default", "N"}}},
              70, 180,
              {NumberColumn("ccl_desde_dia", "Desde", 70, "0", util::NotNegative(util::kCountColumn)),
               NumberColumn("ccl_hasta_dia", "Hasta", 70, "0", util::NotNegative(util::kCountColumn)),
               PickColumn("ccl_ind_default", "Por defecto", {"N", "S"}, 90), StatusColumn("ccl_estado")})}) {
  SetEnterMovesFocus(true);
}

}  // namespace balemo::masterdata
