#pragma once
// "Solicitud de cambio de datos a cliente": entry of data-change requests, or,
// opened from the authorisations or annulments menu, the authorisation or
// annulment of pending ones. Authorising rewrites the customer with the
// requested data in the same transaction that moves the request out of 'P'.
#include <string>

#include "core/dockind.h"
#include "core/menucommands.h"
#include "core/uframeaceptarcancelar.h"
#include "masterdata/uframecambiodatoscliente.h"
#include "platform/ui/ui.h"

namespace balemo::masterdata {

// Data-change requests, numbered within the company: a pending request is
// authorised or annulled, each stamping who and when.
inline const core::DocKind kDataChangeRequests{.table = "solicitud_cambio_datos_cliente",
                                               .status = "clt_estado",
                                               .number = "clt_codigo",
                                               .type = "",
                                               .actions = {{.name = "Autorizar",
                                                            .from = 'P',
                                                            .to = 'A',
                                                            .userCol = "usr_codigo_aprueba",
                                                            .dateCol = "fecha_aprobacion",
                                                            .timeCol = "hora_aprobacion",
                                                            .audit = "autorizacioncambio"},
                                                           {.name = "Anular",
                                                            .from = 'P',
                                                            .to = 'N',
                                                            .userCol = "usr_codigo_anula",
                                                            .dateCol = "fecha_anulacion",
                                                            .timeCol = "hora_anulacion",
                                                            .audit = "anulacioncambio"}},
                                               .location = ""};
core::Key DataChangeRequestKey(const std::string& cia, const std::string& numero);

class Tfsolicitudcambiodatosclientes : public ui::Form {
 public:
  Tfsolicitudcambiodatosclientes();

  enum class Modo { Entrada, Autorizar, Anular };

  Tframecambiodatoscliente framecambiodatoscliente{this};
  ui::Panel pnlbotones{this, "pnlbotones"};
  ui::Button btnprocesar{&pnlbotones, "btnprocesar", "Autorizar solicitud"};
  ui::Button btncerrar{&pnlbotones, "btncerrar", "Cerrar"};
  core::Tfframeaceptarcancelar frameaceptarcancelar{this};

  Modo modo() const { return modo_; }

  void UniFormCreate();
  // Entry of requests (None), or their authorisation or annulment: the
  // caption, the buttons and a filter kept to pending requests.
  void SetDecision(core::DecisionMode decision);
  void UniFormActivate();
  void frameaceptarcancelarbtnAceptarClick();
  // Authorises the request shown: the customer takes the requested data.
  void autorizar();
  // Annuls the request shown.
  void anular();

 private:
  // Takes the action of that name on the request shown, rewriting the
  // customer first when authorising; the audit row commits with it.
  void Procesar(const std::string& accion);
  Modo modo_ = Modo::Entrada;
};

Tfsolicitudcambiodatosclientes& fsolicitudcambiodatosclientes();

}  // namespace balemo::masterdata
