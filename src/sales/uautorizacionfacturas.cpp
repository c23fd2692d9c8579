/*
 * Sets up the sales monitor for invoices: constant tables choose the columns, and kInvoiceMonitor
 * ties them to PostInvoice and AnnulInvoice. The base form does the searching, showing and
 * processing from that description. The constructor attaches the invoice filter and leaves the
 * rest of the setup to OnCreate, where the filter frame is prepared before the mode is shown.
 */
#include "sales/uautorizacionfacturas.h"

#include "sales/invoiceposting.h"

namespace balemo::sales {

namespace {

constexpr MonitorColumn kInvoiceList[] = {
    {"fac_fecha", "Fecha", 90},
    {"tdo_codigo", "Tipo FT", 70},
    {"fac_codigo", "Número", 80},
    {"nombre_completo", "Cliente", 240},
    {"fac_neto", "Monto Facturado", 120, MonitorMask::Format},
    {"loc_descripcion", "Localidad", 160},
};

// Each entry is a caption followed by its column. The blank caption belongs to the customer's
// name, which continues the "Cliente" code before it.
constexpr MonitorField kInvoiceHeader[] = {
    {"Fecha", "fac_fecha"},
    {"Tipo", "tdo_descripcion"},
    {"Número", "fac_codigo"},
    {"Localidad", "loc_descripcion"},
    {"NCF", "fac_ncf"},
    {"Vendedor", "ven_nombre"},
    {"Condición", "cpa_descripcion"},
    {"Cliente", "clt_codigo"},
    {"", "nombre_completo"},
    {"Subtotal", "fac_subtotal", MonitorMask::Format},
    {"ITBIS", "fac_impuesto", MonitorMask::Format},
    {"Total", "fac_neto", MonitorMask::Format},
};

// Besides the amounts, the lines show two flags, for a price below the minimum and for missing
// stock, so they can be seen before the invoice is authorized.
constexpr MonitorColumn kInvoiceLines[] = {
    {"art_codigo", "Artículo", 90},
    {"art_descripcion", "Descripción", 220},
    {"art_referencia", "Referencia", 90},
    {"dfa_cantidad", "Cantidad", 80, MonitorMask::Format},
    {"dfa_precio_itbis", "Precio", 100, MonitorMask::Format},
    {"dfa_neto", "Total", 110, MonitorMask::Format},
    {"dfa_debajo_precio_minimo", "Debajo precio minimo", 90},
    {"dfa_sin_existencia", "Sin existencia", 90},
};

// Only pointers and spans are stored, so the tables must outlive the form; as namespace constants
// they do. The number, view and order columns must match the invoice tables, since they are plain
// strings the compiler cannot check.
constexpr SalesMonitorDocument kInvoiceMonitor{.subject = "facturas",
                                               .width = 900,
                                               .pendingTab = "Facturas pendientes",
                                               .documentTab = "Información de la factura",
                                               .list = kInvoiceList,
                                               .header = kInvoiceHeader,
                                               .lines = kInvoiceLines,
                                               .number = "fac_codigo",
                                               .linesView = "vwfacturas_detalle",
                                               .lineOrder = "dfa_item",
                                               .nothingShown = "seleccione una factura",
                                               .kind = &kInvoices,
                                               .post = PostInvoice,
                                               .annul = AnnulInvoice};

}  // namespace

Tfautorizacionfacturas& fautorizacionfacturas() { return ui::GetFormInstance<Tfautorizacionfacturas>(); }

// These names match the reference members in the header, which are aliases of the base's own pages
// and grids and not second controls.
Tfautorizacionfacturas::Tfautorizacionfacturas()
    : TSalesMonitorForm("fautorizacionfacturas", kInvoiceMonitor,
                        {.pages = "upc",
                         .filter = "UniTabSheet1",
                         .document = "tsInformacion",
                         .list = "UniDBGrid1",
                         .lines = "UniDBGrid2"}) {
  // Done in this body because framefiltro does not exist yet while the base constructor runs.
  AttachFilter(framefiltro, framefiltro.qryfacturas);
  OnCreate = ui::Bind(this, &Tfautorizacionfacturas::UniFormCreate);
}

void Tfautorizacionfacturas::UniFormCreate() {
  // The frame prepares its own controls first, so that ShowDecision and the customer choice below
  // act on a frame already set up.
  framefiltro.UniFrameCreate();
  ShowDecision();
  framefiltro.cbtipo.SetItemIndex(Tfframefiltrofac::TodosLosClientes);
}

}  // namespace balemo::sales
