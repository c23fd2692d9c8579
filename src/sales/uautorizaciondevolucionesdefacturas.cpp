#include "sales/uautorizaciondevolucionesdefacturas.h"

#include "core/uunimainmodule.h"
#include "sales/returnposting.h"

namespace balemo::sales {

using core::MonitorColumn;
using core::MonitorField;
using core::MonitorMask;

namespace {

constexpr MonitorColumn kList[] = {
    {"dev_fecha", "Fecha", 90},
    {"tdo_codigo", "Tipo DV", 70},
    {"dev_codigo", "No. DV", 80},
    {"tdo_codigo_referencia", "TDO FT", 70},
    {"fac_codigo_referencia", "No. FT", 80},
    {"nombre_completo", "Cliente", 240},
    {"dev_neto", "Monto", 110, MonitorMask::Format},
    {"loc_descripcion", "Localidad", 160},
};

constexpr MonitorField kHeader[] = {
    {"Fecha", "dev_fecha"},
    {"NCF", "dev_ncf"},
    {"Tipo", "tdo_descripcion"},
    {"Número", "dev_codigo"},
    {"Vendedor", "ven_nombre"},
    {"Condición", "cpa_descripcion"},
    {"Localidad", "loc_descripcion"},
    {"Cliente", "clt_codigo"},
    {"", "nombre_completo"},
    {"Subtotal", "dev_subtotal", MonitorMask::Format},
    {"ITBIS", "dev_impuesto", MonitorMask::Format},
    {"Total", "dev_neto", MonitorMask::Format},
};

constexpr MonitorColumn kLines[] = {
    {"art_codigo", "Artículo", 100},
    {"art_descripcion", "Descripción", 260},
    {"art_referencia", "Referencia", 110},
    {"dde_cantidad", "Cantidad", 90, MonitorMask::Format},
    {"dde_precio_itbis", "Precio", 110, MonitorMask::Format},
    {"dde_neto", "Total", 110, MonitorMask::Format},
};

}  // namespace

Tfautorizaciondevolucionesdefacturas& fautorizaciondevolucionesdefacturas() {
  return ui::GetFormInstance<Tfautorizaciondevolucionesdefacturas>();
}

Tfautorizaciondevolucionesdefacturas::Tfautorizaciondevolucionesdefacturas()
    : TSalesMonitorForm("fautorizaciondevolucionesdefacturas",
                        {.number = "dev_codigo",
                         .linesView = "viewdevoluciones_ventas_detalle",
                         .lineOrder = "dde_item",
                         .nothingShown = "revise estado de la trs"}) {
  SetClientSize(1000, 600);
  tspendientes.SetCaption("Devoluciones pendientes");
  tsDatos.SetCaption("Información de la devolución");
  framefiltro.SetAlign(ui::Align::Client);
  AttachFilter({framefiltro.dtpinicio, framefiltro.dtpfin, framefiltro.cbStatus, Tfframefiltrodev::Pendientes,
                framefiltro.UniButton1, framefiltro.UniButton2, framefiltro.qrydevoluciones,
                [this] { framefiltro.buscar(); }},
               kList);
  DescribeDocument(kHeader, kLines, 260);
  UniFormCreate();
}

void Tfautorizaciondevolucionesdefacturas::UniFormCreate() { SetMode("devoluciones de facturas"); }

core::Outcome Tfautorizaciondevolucionesdefacturas::Process(const core::DocKey& key, bool anular) {
  core::TUniMainModule& m = core::UniMainModule();
  return anular ? AnnulReturn(m, key) : PostReturn(m, key);
}

}  // namespace balemo::sales
