#pragma once
// "Notas de créditos y débitos a clientes": the pending credit and debit
// notes the collection programs wrote, narrowed to a type picked or typed
// in "Tipo Docmto". "Aprobar" posts the note shown to the instalments its
// lines adjust; "Declinar" annuls it with its lines, payment means and cash
// register lines. Opened from the annulments menu ("Anulación"), only
// "Declinar" is offered.
#include "core/uframeconsultageneral.h"
#include "receivables/receivablesmonitor.h"

namespace balemo::receivables {

class Tfautorizacionncndclientes : public TReceivablesMonitorForm {
 public:
  Tfautorizacionncndclientes();

  ui::Captioned<ui::Edit> edittdo_codigo{&tsFiltro, "edittdo_codigo", "lbltipodocmto", "Tipo Docmto"};
  ui::Edit editdocumento{&tsFiltro, "editdocumento"};
  core::Tfframeconsultageneral frametipos{&tsFiltro, "frametipos"};

  ui::Button btnaprobar{&pnlProceso, "btnaprobar", "Aprobar"};
  ui::Button btndeclinar{&pnlProceso, "btndeclinar", "Declinar"};

  // The monitor's defaults, the mode of the menu item that opened it, and
  // the note types listed for the session company.
  void UniFormCreate();
  void frametiposunibutton2Click();
  void edittdo_codigoExit();

 protected:
  void ShowDecision() override;
  void ListConditions(db::Query& list) override;
  core::Outcome Decide(const core::DocAction& action) override;
};

Tfautorizacionncndclientes& fautorizacionncndclientes();

}  // namespace balemo::receivables
