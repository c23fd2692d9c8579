#pragma once
// "Registro de solicitudes de créditos": the credit request editor over the
// whole window; it starts empty, and the user begins a request with
// "Nueva SCR" or finds one with the request search.
#include "platform/ui/ui.h"
#include "receivables/credit/uframesolicituddecredito.h"

namespace balemo::receivables {

class Tfsolicituddecredito : public ui::Form {
 public:
  Tfsolicituddecredito();

  Tframesolicituddecredito framesolicituddecredito{this, "framesolicituddecredito"};

  void UniFormCreate();
  void UniFormActivate();
};

Tfsolicituddecredito& fsolicituddecredito();

}  // namespace balemo::receivables
