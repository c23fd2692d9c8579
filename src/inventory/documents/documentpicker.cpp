/*
 * Finds document headers for a picker by assembling one SQL text whose conditions depend on which
 * filters are filled in. PrepareDocumentSearch closes the query, collects each optional condition
 * together with its value, sets the text and then binds, leaving the query closed. SearchDocuments
 * runs that same preparation for the session company, opens the query and copies the rows into
 * plain structs, so both routes share one set of conditions.
 */
#include "inventory/documents/documentpicker.h"

#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

void PrepareDocumentSearch(db::Query& q, const std::string& cia, const PickerFilter& f) {
  q.Close();
  std::string sql = R"sql(
    select *
      from vwtransacciones_inv
     where tri_fecha between :desde and :hasta)sql";
  // Column names come from this fixed table and go into the text, while the filter values are only
  // bound. A blank value adds neither condition nor parameter.
  const std::pair<const char*, const std::string*> optional[] = {{"div_codigo", &f.divCodigo},
                                                                 {"loc_codigo", &f.locCodigo},
                                                                 {"sup_codigo", &f.supCodigo},
                                                                 {"tdo_codigo", &f.tdoCodigo}};
  std::vector<std::pair<std::string, std::string>> values;
  for (const auto& [column, value] : optional) {
    if (util::IsBlank(*value)) continue;
    sql += std::string("\n       and ") + column + " = :" + column;
    values.emplace_back(column, *value);
  }
  // With NORMAL, a TR row with a null or empty tri_tipo matches, but a row of another tdo_tipo
  // with no tri_tipo does not. That row is found by the blank filter instead.
  if (util::IsBlank(f.triTipo)) {
    sql += "\n       and coalesce(tri_tipo, '') = ''";
  } else if (f.triTipo == "NORMAL") {
    // A transfer stored without a kind is a plain one; adjustments have none either.
    sql += "\n       and (tri_tipo = :tri_tipo or (coalesce(tri_tipo, '') = '' and tdo_tipo = 'TR'))";
    values.emplace_back("tri_tipo", f.triTipo);
  } else {
    sql += "\n       and tri_tipo = :tri_tipo";
    values.emplace_back("tri_tipo", f.triTipo);
  }
  if (!util::IsBlank(f.usrCodigo)) {
    sql += R"sql(
       and loc_codigo in (select u.loc_codigo from viewlocalidad_usuario u
                           where u.cia_codigo = :usr_cia_codigo and u.usr_codigo = :usr_codigo))sql";
    values.emplace_back("usr_cia_codigo", cia);
    values.emplace_back("usr_codigo", f.usrCodigo);
  }
  const core::DocTypesClause tipos = core::WhereDocTypes(f.tipos, cia);
  sql += tipos.sql;
  values.insert(values.end(), tipos.params.begin(), tipos.params.end());
  // The parameter has its own name because :loc_codigo may already carry the chosen location. Both
  // conditions then apply together.
  if (f.soloLocCodigo) {
    sql += "\n       and loc_codigo = :solo_loc_codigo";
    values.emplace_back("solo_loc_codigo", *f.soloLocCodigo);
  }
  sql += R"sql(
       and cia_codigo = :cia_codigo
     order by tri_fecha desc, cia_codigo, div_codigo, loc_codigo, tdo_codigo, tri_codigo)sql";
  // Parameters are bound after the text is complete, because the set of names varies with the
  // filter.
  q.SQL.SetText(sql);
  for (const auto& [name, value] : values) q.ParamByName(name).SetAsString(value);
  q.ParamByName("cia_codigo").SetAsString(cia);
  q.ParamByName("desde").SetAsDateTime(f.desde.DatePart());
  q.ParamByName("hasta").SetAsDateTime(f.hasta.DatePart());
}

std::vector<PickedDocument> SearchDocuments(core::TUniMainModule& m, const PickerFilter& f) {
  db::Query q(&m.dbConnection);
  PrepareDocumentSearch(q, m.gs_cia_codigo, f);
  q.Open();
  std::vector<PickedDocument> out;
  for (; !q.Eof(); q.Next()) {
    PickedDocument p;
    p.locCodigo = q.FieldByName("loc_codigo").AsString();
    p.tdoCodigo = q.FieldByName("tdo_codigo").AsString();
    p.tdoDescripcion = q.FieldByName("tdo_descripcion").AsString();
    p.triCodigo = q.FieldByName("tri_codigo").AsInteger();
    p.fecha = q.FieldByName("tri_fecha").AsDateTime();
    p.estado = q.FieldByName("tri_estado").AsString();
    p.referencia = q.FieldByName("tri_referencia").AsString();
    p.supNombre = q.FieldByName("sup_nombre").AsString();
    p.costoNeto = q.FieldByName("tri_costo_neto").AsFloat();
    out.push_back(p);
  }
  return out;
}

}  // namespace balemo::inventory
