#include "masterdata/uvendedores.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfvendedores& fvendedores() { return ui::GetFormInstance<Tfvendedores>(); }

Tfvendedores::Tfvendedores()
    : TCatalogueForm("fvendedores", "Vendedores",
                     {{.table = "vendedores",
                       .keyFields = "cia_codigo;ven_codigo",
                       .codeField = "ven_codigo",
                       .order = "ven_codigo",
                       .newCaption = "Nuevo vendedor",
                       .referrers = {{"clientes", "cia_codigo;ven_codigo", "clientes"},
                                     {"usuarios", "ven_codigo", "usuarios"}}}}) {
  auto& g = Grid(1);
  g.AutoEdit = true;
  g.AddColumn("ven_codigo", "Código", 70);
  g.AddColumn("ven_nombre", "Nombre", 180);
  g.AddColumn("ven_cedula", "Cédula", 100);
  g.AddColumn("ven_telefono", "Teléfono", 100);
  g.AddNumberColumn("ven_comision", "Comisión contado", 80, "#,0.00").Rule = util::kPercentage;
  g.AddNumberColumn("ven_comision_credito", "Comisión crédito", 80, "#,0.00").Rule = util::kPercentage;
  g.AddLookUpColumn("div_codigo", "División", &m().qrydivisiones, "div_codigo", "descripcion", 140);
  g.AddPickColumn("ven_estado", "Estado", {"A", "I"}, 60);
  g.SetWidth(900);
}

void Tfvendedores::UniFormCreate() {
  m().Openquery(m().qrydivisiones);
  TCatalogueForm::UniFormCreate();
}

void Tfvendedores::NewRecord(int, db::Query& q) {
  q.FieldByName("div_codigo").SetAsString(m().gs_div_codigo);
  q.FieldByName("ven_estado").SetAsString("A");
  q.FieldByName("ven_comision").SetAsFloat(0);
  q.FieldByName("ven_comision_credito").SetAsFloat(0);
}

}  // namespace balemo::masterdata
