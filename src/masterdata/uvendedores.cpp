/*
 * Sets up the salespeople grid, whose division column looks its descriptions up in a query owned
 * by the main module. That query is shared, so the form opens it but does not own it.
 */
#include "masterdata/uvendedores.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfvendedores& fvendedores() { return ui::GetFormInstance<Tfvendedores>(); }

Tfvendedores::Tfvendedores()
    : TCatalogueForm(
          "fvendedores", "Vendedores",
          {AgentLevel({.table = "vendedores",
                       .codeField = "ven_codigo",
                       .newCaption = "Nuevo vendedor",
                       .referrers = {{"clientes", "cia_codigo;ven_codigo", "clientes"},
                                     {"usuarios", "ven_codigo", "usuarios"}}},
                      {"ven_comision", "Comisión contado"}, {"ven_comision_credito", "Comisión crédito"},
                      {LookUpColumn("div_codigo", "División", &core::UniMainModule().qrydivisiones,
                                    "div_codigo", "descripcion", 140)})}) {
  Grid(1).SetWidth(900);
}

// The divisions are opened before the base class creates the form, so the lookup column has its
// rows by then.
void Tfvendedores::UniFormCreate() {
  m().Openquery(m().qrydivisiones);
  TCatalogueForm::UniFormCreate();
}

// A new record starts in the main module's current division.
void Tfvendedores::NewRecord(int, db::Query& q) {
  q.FieldByName("div_codigo").SetAsString(m().gs_div_codigo);
}

}  // namespace balemo::masterdata
