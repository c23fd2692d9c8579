#pragma once
// The credit requests in process: found by date, status, processing state,
// user, place and the applicant's names, card and telephone; one shown in
// the request editor with its history; "Iniciar" starts processing a
// pending request, "Aprobar" approves a started one, "Declinar" declines a
// pending one. The menu opens it in three modes: "Autorización" offers the
// three actions, "Anulación" only "Declinar", "Consulta" none.
#include "receivables/credit/creditdecision.h"
#include "receivables/credit/uframesolicituddecredito.h"
#include "receivables/receivablesmonitor.h"

namespace balemo::receivables {

class Tfautorizacionsolicitudesdecreditos : public TReceivablesMonitorForm {
 public:
  Tfautorizacionsolicitudesdecreditos();

  ui::Captioned<ui::ComboBox> cbEstado{&tsFiltro, "cbEstado", "lblstatus", "Estado"};
  ui::Captioned<ui::ComboBox> cbProceso{&tsFiltro, "cbProceso", "lblproceso", "En proceso"};
  ui::Captioned<ui::Edit> editusuario{&tsFiltro, "editusuario", "lblusuario", "Usuario"};
  ui::CheckBox chkusuario{&tsFiltro, "chkusuario"};

  ui::CheckBox chkcasapropia{&pnlDatos, "chkcasapropia", "Casa propia"};
  // The request of the list's row, in the one editor of requests.
  Tframesolicituddecredito framescr{&tsDatos, "framescr"};
  ui::Button btniniciar{&pnlProceso, "btniniciar", "Iniciar"};
  ui::Button btnaprobar{&pnlProceso, "btnaprobar", "Aprobar"};
  ui::Button btndeclinar{&pnlProceso, "btndeclinar", "Declinar"};

  // The monitor's defaults and the session user, then the caption and
  // buttons of the menu's mode.
  void UniFormCreate();

 protected:
  void ShowDecision() override;
  void OpenList() override;
  void ListConditions(db::Query& list) override;
  void OpenLines(db::Query& row) override;
  // The claim inside the decision checks the stored request.
  bool Pending(db::Query&, const core::DocAction&) override { return true; }
  void DocumentShown(bool rows) override;
  core::Outcome Decide(const core::DocAction& action) override;
  // Done or refused, the buttons follow the request as stored now.
  void AfterDecision(const core::Outcome& outcome) override;
  // The list stays as it was read.
  void SearchAfterDecision() override {}

 private:
  // The buttons a request in this status and processing state allows.
  void FollowState(const std::string& estado, const std::string& iniciada);
  void FollowRow();
};

Tfautorizacionsolicitudesdecreditos& fautorizacionsolicitudesdecreditos();

}  // namespace balemo::receivables
