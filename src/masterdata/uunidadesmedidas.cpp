/*
 * Sets up a one-level catalogue form and, after a record is posted, looks up that unit's
 * conversions through qryConversion, adding one if there are none. The query stays open afterwards
 * on the rows of the unit last saved.
 */
#include "masterdata/uunidadesmedidas.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfunidadesmedidas& funidadesmedidas() { return ui::GetFormInstance<Tfunidadesmedidas>(); }

Tfunidadesmedidas::Tfunidadesmedidas()
    : TCatalogueForm("funidadesmedidas", "Unidades de medidas",
                     {CodedLevel({.table = "unidades_medidas",
                                  .codeField = "unm_codigo",
                                  .newCaption = "Nueva Unidad",
                                  .perCompany = false,
                                  .referrers = {{"articulos", "unm_codigo", "artículos"}},
                                  .autoEdit = true},
                                 90, 260, {StatusColumn("unm_estado")})}),
      qryConversion(&m().dbConnection) {
  qryConversion.SQL.SetText(
      "select *\nfrom unidades_medidas_conversion\nwhere unm_codigo = :unm_codigo\norder by unm_codigo");
  // Post() needs the table to write to, and both codes to tell apart the conversions of one unit.
  qryConversion.UpdateTable = "unidades_medidas_conversion";
  qryConversion.KeyFields = "unm_codigo;unm_codigo_base";
}

void Tfunidadesmedidas::AfterPost(int, db::Query& q) {
  const db::Value unidad = q.FieldByName("unm_codigo").AsValue();
  qryConversion.Close();
  qryConversion.ParamByName("unm_codigo") = unidad;
  qryConversion.Open();
  // A single row to some other base is enough to stop here, so saving a unit again adds nothing.
  if (!qryConversion.IsEmpty()) return;
  qryConversion.Insert();
  // For a unit "KG" the row reads KG to KG, quantity 1, factor 1, state "A".
  qryConversion.FieldByName("unm_codigo").SetValue(unidad);
  qryConversion.FieldByName("unm_codigo_base").SetValue(unidad);
  qryConversion.FieldByName("unm_cantidad").SetAsFloat(1);
  qryConversion.FieldByName("unm_factor").SetAsFloat(1);
  qryConversion.FieldByName("unm_estado").SetAsString("A");
  qryConversion.Post();
}

}  // namespace balemo::masterdata
