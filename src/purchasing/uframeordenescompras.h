#pragma once
// The purchase order search the order form (and the receipt) embed, and its
// twin over purchase returns: one frame in two configurations. The host
// hooks "Aceptar", calls UniButton2Click and reads the current row's key
// (cia_codigo, loc_codigo, tdo_codigo, tri_codigo).
#include <string>

#include "inventory/documents/documentsearchframe.h"

namespace balemo::purchasing {

class Tfframeordenescompras : public inventory::DocumentSearchFrame {
 public:
  enum class Documentos { Ordenes, Devoluciones };
  explicit Tfframeordenescompras(ui::Control* parent, std::string instanceName = "frameordenes",
                                 Documentos documentos = Documentos::Ordenes);

  // The headers found (vieworden_compra or viewdevolucion_compra).
  db::Query& qryordenes = results_;
  db::Query& qrydevoluciones = results_;
};

// Purchase returns: the same frame over viewdevolucion_compra.
class Tfframedevolucionescompras : public Tfframeordenescompras {
 public:
  explicit Tfframedevolucionescompras(ui::Control* parent, std::string instanceName = "framedevoluciones")
      : Tfframeordenescompras(parent, std::move(instanceName), Documentos::Devoluciones) {}
};

}  // namespace balemo::purchasing
