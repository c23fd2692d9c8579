// Stock and cost of the session company's articles per warehouse, and the
// stock movement of sales documents being posted.
#include "core/services_internal.h"
#include "core/uunimainmodule.h"

namespace balemo::core {

using namespace detail;

namespace {

void OpenStockRow(Query& q, const std::string& cia, const std::string& tpi, const std::string& alm,
                  const std::string& art) {
  q.Close();
  q.ParamByName("cia_codigo").SetAsString(cia);
  q.ParamByName("tpi_codigo").SetAsString(tpi);
  q.ParamByName("alm_codigo").SetAsString(alm);
  q.ParamByName("art_codigo").SetAsString(art);
  q.Open();
}

}  // namespace

bool TUniMainModule::hayExistencia(const std::string& almacen, const std::string& articulo, double cantidad) {
  OpenStockRow(qryarticulo_almacen, gs_cia_codigo, gs_tpi_codigo, almacen, articulo);
  const double existencia =
      qryarticulo_almacen.IsEmpty() ? 0 : qryarticulo_almacen.FieldByName("ara_existencia").AsFloat();
  return cantidad <= existencia;
}

double TUniMainModule::getcostoactual(const std::string& almacen, const std::string& articulo) {
  if (gsFieldCosto != "ara_ultimo_costo" && gsFieldCosto != "ara_costo_estandar" &&
      gsFieldCosto != "ara_costo_promedio")
    throw db::DbError("La columna de costo de la sesion no esta definida (\"" + gsFieldCosto + "\")");
  OpenStockRow(qryarticulo_almacen, gs_cia_codigo, gs_tpi_codigo, almacen, articulo);
  return qryarticulo_almacen.IsEmpty() ? 0 : qryarticulo_almacen.FieldByName(gsFieldCosto).AsFloat();
}

void TUniMainModule::actualizar_inventario(const std::string& compania, const std::string& almacen,
                                           const std::string& articulo, const std::string& origen,
                                           double cantidad, bool aAdo) {
  buscar_parametros("FAC");
  const std::string controlPos =
      qryUtility.IsEmpty() ? "" : qryUtility.FieldByName("par_controlar_existencia_pos").AsString();
  gs_ind_backorder = qryUtility.IsEmpty() ? "" : qryUtility.FieldByName("par_ind_backorder").AsString();
  gbCEPOS = controlPos == "S";
  const bool backorder = gs_ind_backorder == "S";

  qryArticulo.Close();
  qryArticulo.ParamByName("cia_codigo").SetAsString(compania);
  qryArticulo.ParamByName("tpi_codigo").SetAsString(gs_tpi_codigo);
  qryArticulo.ParamByName("art_codigo").SetAsString(articulo);
  qryArticulo.Open();
  if (qryArticulo.IsEmpty()) gsMensage = "Producto no encontrado: " + articulo;
  const bool ensamblado =
      !qryArticulo.IsEmpty() && qryArticulo.FieldByName("art_ind_ensamblado").AsString() == "S";

  struct Movimiento {
    std::string articulo;
    double cantidad;
  };
  std::vector<Movimiento> movimientos;
  if (ensamblado) {
    qryArticulo_Ensamblado.Close();
    qryArticulo_Ensamblado.ParamByName("cia_codigo").SetAsString(gs_cia_codigo);
    qryArticulo_Ensamblado.ParamByName("tpi_codigo").SetAsString(gs_tpi_codigo);
    qryArticulo_Ensamblado.ParamByName("art_codigo").SetAsString(articulo);
    qryArticulo_Ensamblado.Open();
    if (qryArticulo_Ensamblado.IsEmpty()) Refuse("producto ensamblado no encontrado: " + articulo);
    for (qryArticulo_Ensamblado.First(); !qryArticulo_Ensamblado.Eof(); qryArticulo_Ensamblado.Next())
      movimientos.push_back({qryArticulo_Ensamblado.FieldByName("art_codigo_componente").AsString(),
                             cantidad * qryArticulo_Ensamblado.FieldByName("art_cantidad").AsFloat()});
  } else {
    movimientos.push_back({articulo, cantidad});
  }

  const double signo = origen == "E" ? 1 : -1;
  for (const auto& mov : movimientos) {
    auto bindKey = [&](Query& q) {
      q.ParamByName("cia_codigo").SetAsString(gs_cia_codigo);
      q.ParamByName("alm_codigo").SetAsString(almacen);
      q.ParamByName("tpi_codigo").SetAsString(gs_tpi_codigo);
      q.ParamByName("art_codigo").SetAsString(mov.articulo);
    };
    const char* kWhere =
        "where cia_codigo = :cia_codigo and alm_codigo = :alm_codigo "
        "and tpi_codigo = :tpi_codigo and art_codigo = :art_codigo";
    // Lock the stock row before reading it, so two postings of the same
    // article and warehouse decide on the stock one after the other.
    Query lock(&dbConnection);
    lock.SQL.Add("update articulos_almacen set ara_existencia = ara_existencia");
    lock.SQL.Add(kWhere);
    bindKey(lock);
    if (lock.ExecSQL() == 0) {
      if (!aAdo) Refuse("articulo no encontrado en almacén: " + mov.articulo);
      if (gbCEPOS) Refuse("producto no encontrado en almacén: " + mov.articulo);
      Query ins(&dbConnection);
      ins.SQL.Add("insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo,");
      ins.SQL.Add("  ara_existencia, ara_costo_promedio, ara_ultimo_costo)");
      ins.SQL.Add("values (:cia_codigo, :alm_codigo, :tpi_codigo, :art_codigo, 0, 0, 0)");
      ins.SQL.Add("on conflict (cia_codigo, alm_codigo, tpi_codigo, art_codigo) do nothing");
      bindKey(ins);
      ins.ExecSQL();
    }
    OpenStockRow(qryarticulo_almacen, gs_cia_codigo, gs_tpi_codigo, almacen, mov.articulo);
    const double antes = qryarticulo_almacen.FieldByName("ara_existencia").AsFloat();
    const double q = mov.cantidad;
    double b = 0;
    if (origen == "S" && antes < q && gbCEPOS) {
      if (gs_ind_backorder != "S") Refuse("cantidad > que existencia: " + mov.articulo);
      b = q - antes;
    }
    if (antes + q * signo < 0 && gbCEPOS && (!aAdo || !backorder))
      Refuse("cantidad > que existencia: " + mov.articulo);

    const double nueva = antes + (q - b) * signo;
    const double backorderAntes = qryarticulo_almacen.FieldByName("ara_backorder").AsFloat();
    Query upd(&dbConnection);
    upd.SQL.Add("update articulos_almacen");
    upd.SQL.Add("set ara_existencia = :existencia, ara_backorder = :backorder");
    if (nueva <= 0) {
      upd.SQL.Add("   , ara_fecha_fin_existencia = :hoy");
      upd.ParamByName("hoy").SetAsDateTime(DateTime::Now().DatePart());
    }
    upd.SQL.Add(kWhere);
    bindKey(upd);
    upd.ParamByName("existencia").SetAsFloat(nueva);
    upd.ParamByName("backorder").SetAsFloat(backorderAntes <= 0 ? b : backorderAntes + b);
    upd.ExecSQL();
    qryarticulo_almacen.Refresh();
  }
}

}  // namespace balemo::core
