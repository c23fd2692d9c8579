/*
 * Sets up the shared document search for purchasing: the Documentos argument picks the view, and
 * the base searches it and holds the rows found.
 */
#include "purchasing/uframeordenescompras.h"

namespace balemo::purchasing {

namespace {

// Both views have to supply these names, as one list serves orders and returns.
constexpr inventory::SearchColumn kColumns[] = {
    {"tri_fecha", "Fecha", 100},      {"tri_codigo", "Número", 90},
    {"sup_codigo", "Suplidor", 100},  {"sup_nombre", "Nombre del suplidor", 250},
    {"tri_costo_neto", "Monto", 120}, {"loc_descripcion", "Localidad", 180}};

}  // namespace

// Any value other than Ordenes selects the returns view.
Tfframeordenescompras::Tfframeordenescompras(ui::Control* parent, std::string instanceName,
                                             Documentos documentos)
    : DocumentSearchFrame(
          parent, std::move(instanceName),
          {.view = documentos == Documentos::Ordenes ? "vieworden_compra" : "viewdevolucion_compra",
           .dateColumn = "tri_fecha",
           .numberColumn = "tri_codigo",
           .supplier = true,
           .diasAtras = 7,
           .columns = kColumns}) {}

}  // namespace balemo::purchasing
