#pragma once
// The data-change request editor: one request of the session company, a full
// copy of the chosen customer's data changed where needed. A new request
// takes its number from the counter "CDC" when first saved; only a pending
// request may be changed. The request list finds requests to open.
#include <string>

#include "core/uframeclientes.h"
#include "core/uframenavegador.h"
#include "masterdata/customerdata.h"
#include "masterdata/uframeshowcambiodatos.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

namespace balemo::masterdata {

// The customer columns a request carries, in the order an authorisation
// writes them back; the balance is kept last and never written back.
extern const char* const kColumnasSolicitud[47];
constexpr int kColumnasAutorizadas = 46;

class Tframecambiodatoscliente : public ui::Frame {
 public:
  explicit Tframecambiodatoscliente(ui::Control* parent,
                                    std::string instanceName = "framecambiodatoscliente");

  core::Tframenavegador framenavegador{this};
  db::Query qrycliente;
  db::DataSource dtscliente;
  ui::Captioned<ui::DBEdit> editcodigo_cliente{this, "editcodigo_cliente", "lblcliente", "Cliente"};
  ui::Button btnbuscarcliente{this, "btnbuscarcliente", "..."};
  ui::Captioned<ui::DBEdit> editclt_fecha_ingreso{this, "editclt_fecha_ingreso", "lblfecha", "Fecha"};
  ui::Captioned<ui::DBEdit> editclt_codigo{this, "editclt_codigo", "lblsolicitud", "No. Solicitud"};
  ui::Button btnbuscarsolicitud{this, "btnbuscarsolicitud", "..."};
  CustomerDataPanel framedatos{this};
  core::Tfframeclientes frameclientes{this};
  Tframeshowcambiodatos frameshow{this};

  void UniFrameCreate();
  // Opens the request; true when it exists. A database error is shown and gives false.
  bool openCLT(const std::string& cia, const std::string& codigo);
  // The request's audit text: 23 "LABEL: value|" pairs.
  std::string AuditText();
  void NuevaSolicitud(db::Query& q);
  void btneditarClick();
  void btnguardarClick();
  void btnbuscarclienteClick();
  void frameclientesbtnaceptarClick();
  void btnbuscarsolicitudClick();
  void frameshowbtnaceptarClick();
  // The hint of "No. Solicitud" names the request's state.
  void ShowEstado();

 private:
  void FollowState();
};

}  // namespace balemo::masterdata
