#include "purchasing/uautorizaciondevolucionescompras.h"

#include "platform/util/parse.h"

namespace balemo::purchasing {

namespace {

using core::MonitorColumn;
using core::MonitorField;
using core::MonitorMask;

const MonitorField kHeaderFields[] = {
    {"Fecha", "tri_fecha"},
    {"Tipo Trs.", "tdo_codigo"},
    {"No. Trs", "tri_codigo"},
    {"Suplidor", "sup_codigo"},
    {"", "sup_nombre"},
    {"Localidad", "loc_codigo"},
    {"", "loc_descripcion"},
    {"Solicitado por", "usr_codigo_add"},
    {"Monto de la Trs.", "tri_costo_neto"},
    {"Concepto", "tri_concepto"},
    {"Almacén", "alm_codigo"},
    {"", "alm_descripcion"},
    {"Referencia", "tri_referencia"},
    {"NCF", "tri_ncf"},
};

const MonitorColumn kLineColumns[] = {
    {"art_codigo", "Producto", 90},
    {"art_descripcion", "Descripción", 220},
    {"unm_codigo", "UNM", 60},
    {"dti_cantidad", "Cantidad", 80, MonitorMask::Format},
    {"dti_costo_unitario", "Costo Unitario", 100, MonitorMask::Format},
    {"dti_subtotal", "Subtotal", 100, MonitorMask::Format},
    {"dti_monto_itbis", "ITBIS", 90, MonitorMask::Format},
    {"dti_costo_neto", "Total", 100, MonitorMask::Format},
};

}  // namespace

Tfautorizaciondevolucionescompras& fautorizaciondevolucionescompras() {
  return ui::GetFormInstance<Tfautorizaciondevolucionescompras>();
}

Tfautorizaciondevolucionescompras::Tfautorizaciondevolucionescompras()
    : TDocumentMonitorForm("fautorizaciondevolucionescompras") {
  SetCaption("Autorización de devoluciones de compras");
  // Costs of returns are shown to everyone, under the general mask.
  DescribeList(qrytransaccion, inventory::DocumentListColumns());
  DescribeDocument(kHeaderFields, kLineColumns, 210);
  qrydetalle.SQL.SetText(R"sql(select *
from viewdevolucion_compra_detalle
where cia_codigo = :cia_codigo
and loc_codigo = :loc_codigo
and tdo_codigo = :tdo_codigo
and tri_codigo = :tri_codigo
order by dti_item)sql");
  // "Anular" stands where "Aprobar" is; the menu entry decides which shows.
  btnaprobar.SetBounds(10, 6, 120, 32);
  btnaprobar.SetIcon("ok");
  btndeclinar.SetBounds(10, 6, 120, 32);
  btndeclinar.SetIcon("delete");
  OnCreate = ui::Bind(this, &Tfautorizaciondevolucionescompras::UniFormCreate);
  btnaprobar.OnClick = ui::Bind(this, &Tfautorizaciondevolucionescompras::btnaprobarClick);
  btndeclinar.OnClick = ui::Bind(this, &Tfautorizaciondevolucionescompras::btndeclinarClick);
}

void Tfautorizaciondevolucionescompras::UniFormCreate() {
  core::TUniMainModule& m = core::UniMainModule();
  const bool anulacion = m.gsProceso == "Anulación";
  btnaprobar.SetVisible(util::Lower(m.gsProceso) != "anulación");
  btndeclinar.SetVisible(anulacion);
  SetCaption(m.gsProceso + " de devoluciones de compras");
  m.gsCondicion.clear();
  PresetFilter();
}

core::Outcome Tfautorizaciondevolucionescompras::Decide(int tag) {
  return inventory::DecidePurchaseReturn(
      core::UniMainModule(), CurrentKey(),
      tag == 1 ? inventory::Decision::Aprobar : inventory::Decision::Anular);
}

}  // namespace balemo::purchasing
