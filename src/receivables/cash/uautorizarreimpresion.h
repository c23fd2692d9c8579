#pragma once
// "Autorización de reimpresión de transacciones": the open reprint requests of
// the session company (both indicators 'N'), narrowed by location and
// document number; "Autorizar" consents to the reprint, "Cancelar" declines
// it. The reprint itself and the requests are the point-of-sale programs'.
#include <string>

#include "core/dockind.h"
#include "core/outcome.h"
#include "core/pickers.h"
#include "core/uframeaceptarcancelar.h"
#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/ui/captioned.h"
#include "platform/ui/ui.h"

namespace balemo::receivables {

class Tfautorizarreimpresion : public ui::Form {
 public:
  Tfautorizarreimpresion();

  ui::Panel pnlfiltro{this, "pnlfiltro"};
  // The user's divisions of the session company and the locations of the
  // chosen one; the division only narrows the location list.
  core::PlacePicker lugares{&pnlfiltro, core::PlaceLevels::CompanyDivisionLocation,
                            core::ScopePolicy::SessionCompany};
  ui::Captioned<ui::Edit> editnumero{&pnlfiltro, "editnumero", "lblnumero", "No. trs"};
  ui::Button btnbuscar{&pnlfiltro, "btnbuscar", "Buscar"};

  db::Query qryAutorizacionReImpresion{&core::UniMainModule().dbConnection};
  ui::DBGrid UniDBGrid1{this, "UniDBGrid1"};
  ui::Memo memcausa{this, "memcausa"};
  ui::Button btnautorizar{this, "btnautorizar", "Autorizar"};
  ui::Button btncancelar{this, "btncancelar", "Cancelar"};
  core::Tfframeaceptarcancelar frameproceso{this, "frameproceso"};

  void UniFormCreate();
  void btnbuscarClick();
  void btnautorizarClick();
  void btncancelarClick();
  // Records the decision the frame was opened for on the current request.
  void frameprocesobtnAceptarClick();

 private:
  // The frame, tinted, with the action it will record.
  void Confirmar(const core::DocAction& action, const std::string& color);
  // Records the action on the current request; not done when it was no
  // longer open (decided meanwhile by another session) or the write failed.
  core::Outcome Decidir(const core::DocAction& action);
  // The current request's reason, below the list.
  void MostrarCausa();

  const core::DocAction* chosen_ = nullptr;  // while the frame is up
};

// The requests: open while both indicators are 'N'; authorised ('S') or
// declined ('X', and marked printed 'X') once, stamped with who and when.
extern const core::DocKind kReprintRequests;

Tfautorizarreimpresion& fautorizarreimpresion();

}  // namespace balemo::receivables
