#include "masterdata/ucobradores.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfcobradores& fcobradores() { return ui::GetFormInstance<Tfcobradores>(); }

Tfcobradores::Tfcobradores()
    : TCatalogueForm("fcobradores", "Cobradores",
                     {{.table = "cobradores",
                       .keyFields = "cia_codigo;cob_codigo",
                       .codeField = "cob_codigo",
                       .order = "cob_codigo",
                       .newCaption = "Nuevo cobrador",
                       .referrers = {{"clientes", "cia_codigo;cob_codigo", "clientes"}}}}) {
  auto& g = Grid(1);
  g.AutoEdit = true;
  g.AddColumn("cob_codigo", "Código", 70);
  g.AddColumn("cob_nombre", "Nombre", 180);
  g.AddColumn("cob_cedula", "Cédula", 100);
  g.AddColumn("cob_telefono", "Teléfono", 100);
  g.AddNumberColumn("cob_comision", "% Comisión", 80, "#,0.00").Rule = util::kPercentage;
  g.AddNumberColumn("cob_comision_mora", "% Mora", 80, "#,0.00").Rule = util::kPercentage;
  g.AddPickColumn("cob_estado", "Estado", {"A", "I"}, 60);
}

void Tfcobradores::NewRecord(int, db::Query& q) {
  q.FieldByName("cob_estado").SetAsString("A");
  q.FieldByName("cob_comision").SetAsFloat(0);
  q.FieldByName("cob_comision_mora").SetAsFloat(0);
}

}  // namespace balemo::masterdata
