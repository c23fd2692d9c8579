#pragma once
// "Facturación": the window that holds the invoice entry frame.
#include "platform/ui/ui.h"
#include "sales/uframefacturacion.h"

namespace balemo::sales {

class Tffacturacion : public ui::Form {
 public:
  Tffacturacion();

  Tframefacturacion fraft{this, "fraft"};
};

Tffacturacion& ffacturacion();

}  // namespace balemo::sales
