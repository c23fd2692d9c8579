#include "masterdata/ucondicionesdepago.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfcondicionesdepago& fcondicionesdepago() { return ui::GetFormInstance<Tfcondicionesdepago>(); }

Tfcondicionesdepago::Tfcondicionesdepago()
    : TCatalogueForm(
          "fcondicionesdepago", "Condiciones de pago",
          {{.table = "condiciones_pago",
            .keyFields = "cia_codigo;cpa_codigo",
            .codeField = "cpa_codigo",
            .order = "cpa_codigo",
            .newCaption = "Nueva condición de pago",
            .referrers = {{"clientes", "cia_codigo;cpa_codigo", "clientes"},
                          {"transacciones_inv", "cia_codigo;cpa_codigo", "documentos de inventario"}}}}) {
  auto& g = Grid(1);
  g.AutoEdit = true;
  g.AddColumn("cpa_codigo", "Código", 70);
  g.AddColumn("cpa_descripcion", "Descripción", 200);
  g.AddNumberColumn("cpa_dias", "Días", 60, "0").Rule = util::NotNegative(util::kCountColumn);
  g.AddColumn("tdo_codigo", "Tipo documento", 90);
  g.AddColumn("cpa_afecta_cliente", "Afecta Cliente", 80, ui::ColumnKind::CheckBox);
  g.AddColumn("cpa_afecta_suplidor", "Afecta suplidor", 80, ui::ColumnKind::CheckBox);
  g.AddPickColumn("cpa_estado", "Estado", {"A", "I"}, 60);
}

void Tfcondicionesdepago::NewRecord(int, db::Query& q) {
  q.FieldByName("cpa_afecta_cliente").SetAsString("S");
  q.FieldByName("cpa_afecta_suplidor").SetAsString("S");
  q.FieldByName("cpa_estado").SetAsString("A");
  q.FieldByName("cpa_dias").SetAsInteger(0);
}

}  // namespace balemo::masterdata
