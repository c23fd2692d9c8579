#include "inventory/documents/documentpicker.h"

#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

std::vector<PickedDocument> SearchDocuments(core::TUniMainModule& m, const PickerFilter& f) {
  db::Query q(&m.dbConnection);
  std::string sql = R"sql(
    select loc_codigo, tdo_codigo, tdo_descripcion, tri_codigo, tri_fecha, tri_estado, tri_referencia,
           sup_nombre, tri_costo_neto
      from vwtransacciones_inv
     where cia_codigo = :cia_codigo
       and tri_fecha between :desde and :hasta)sql";
  const std::pair<const char*, const std::string*> optional[] = {{"div_codigo", &f.divCodigo},
                                                                 {"loc_codigo", &f.locCodigo},
                                                                 {"sup_codigo", &f.supCodigo},
                                                                 {"tdo_codigo", &f.tdoCodigo}};
  for (const auto& [column, value] : optional) {
    if (util::IsBlank(*value)) continue;
    sql += std::string("\n       and ") + column + " = :" + column;
    q.ParamByName(column).SetAsString(*value);
  }
  if (util::IsBlank(f.triTipo)) {
    sql += "\n       and coalesce(tri_tipo, '') = ''";
  } else {
    sql += "\n       and tri_tipo = :tri_tipo";
    q.ParamByName("tri_tipo").SetAsString(f.triTipo);
  }
  if (!util::IsBlank(f.condicion)) sql += "\n       " + f.condicion;
  sql += "\n     order by tri_fecha desc, tri_codigo desc";
  q.SQL.SetText(sql);
  q.ParamByName("cia_codigo").SetAsString(m.gs_cia_codigo);
  q.ParamByName("desde").SetAsDateTime(f.desde.DatePart());
  q.ParamByName("hasta").SetAsDateTime(f.hasta.DatePart());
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
