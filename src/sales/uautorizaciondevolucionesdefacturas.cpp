/*
 * Sets up the sales monitor for returns by handing it constant tables and two transaction
 * functions. The tables name the database columns to show, and kReturnMonitor gathers them with
 * PostReturn and AnnulReturn into the one description the base form works from. The constructor
 * then connects the return filter and its query and shows the mode.
 */
#include "sales/uautorizaciondevolucionesdefacturas.h"

#include "sales/returnposting.h"

namespace balemo::sales {

namespace {

// The first string is the query's column, the second its title, the third its width. Amounts carry
// MonitorMask::Format, while codes and dates go without a mask.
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

// Here the caption comes before the column, the reverse of the grid tables. The empty caption lets
// the customer's name follow the code without a label of its own.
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

// The spans refer to the arrays above without copying them, so those arrays must have static
// lifetime, which constexpr at namespace scope gives them. Members are named in declaration order,
// as designated initializers require.
constexpr SalesMonitorDocument kReturnMonitor{.subject = "devoluciones de facturas",
                                              .width = 1000,
                                              .pendingTab = "Devoluciones pendientes",
                                              .documentTab = "Información de la devolución",
                                              .list = kList,
                                              .header = kHeader,
                                              .lines = kLines,
                                              .number = "dev_codigo",
                                              .linesView = "viewdevoluciones_ventas_detalle",
                                              .lineOrder = "dde_item",
                                              .nothingShown = "revise estado de la trs",
                                              .kind = &kSalesReturns,
                                              .post = PostReturn,
                                              .annul = AnnulReturn};

}  // namespace

Tfautorizaciondevolucionesdefacturas& fautorizaciondevolucionesdefacturas() {
  return ui::GetFormInstance<Tfautorizaciondevolucionesdefacturas>();
}

Tfautorizaciondevolucionesdefacturas::Tfautorizaciondevolucionesdefacturas()
    : TSalesMonitorForm("fautorizaciondevolucionesdefacturas", kReturnMonitor) {
  // The frame is a member of this class and is built after the base, so the base constructor
  // cannot attach it itself.
  AttachFilter(framefiltro, framefiltro.qrydevoluciones);
  // Called here directly instead of through OnCreate, and after the filter is attached.
  UniFormCreate();
}

void Tfautorizaciondevolucionesdefacturas::UniFormCreate() { ShowDecision(); }

}  // namespace balemo::sales
