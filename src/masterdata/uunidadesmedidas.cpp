#include "masterdata/uunidadesmedidas.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfunidadesmedidas& funidadesmedidas() { return ui::GetFormInstance<Tfunidadesmedidas>(); }

Tfunidadesmedidas::Tfunidadesmedidas()
    : TCatalogueForm("funidadesmedidas", "Unidades de medidas",
                     {{.table = "unidades_medidas",
                       .keyFields = "unm_codigo",
                       .codeField = "unm_codigo",
                       .order = "unm_codigo",
                       .newCaption = "Nueva Unidad",
                       .perCompany = false,
                       .referrers = {{"articulos", "unm_codigo", "artículos"}}}}),
      qryConversion(&m().dbConnection) {
  auto& g = Grid(1);
  g.AutoEdit = true;
  g.AddColumn("unm_codigo", "Código", 90);
  g.AddColumn("unm_descripcion", "Descripción", 260);
  g.AddPickColumn("unm_estado", "Estado", {"A", "I"}, 60);
  qryConversion.SQL.SetText(
      "select *\nfrom unidades_medidas_conversion\nwhere unm_codigo = :unm_codigo\norder by unm_codigo");
  qryConversion.UpdateTable = "unidades_medidas_conversion";
  qryConversion.KeyFields = "unm_codigo;unm_codigo_base";
}

void Tfunidadesmedidas::NewRecord(int, db::Query& q) { q.FieldByName("unm_estado").SetAsString("A"); }

void Tfunidadesmedidas::AfterPost(int, db::Query& q) {
  const db::Value unidad = q.FieldByName("unm_codigo").AsValue();
  qryConversion.Close();
  qryConversion.ParamByName("unm_codigo") = unidad;
  qryConversion.Open();
  if (!qryConversion.IsEmpty()) return;
  qryConversion.Insert();
  qryConversion.FieldByName("unm_codigo").SetValue(unidad);
  qryConversion.FieldByName("unm_codigo_base").SetValue(unidad);
  qryConversion.FieldByName("unm_cantidad").SetAsFloat(1);
  qryConversion.FieldByName("unm_factor").SetAsFloat(1);
  qryConversion.FieldByName("unm_estado").SetAsString("A");
  qryConversion.Post();
}

}  // namespace balemo::masterdata
