/*
 * Ties the names used by the main menu to the functions that produce the receivables forms.
 * Registration only stores these functions and calls none of the form accessors itself. Some
 * targets need no argument, others read the mode, kind or decision from a FormArgument, and two
 * monitors also register a refresh function under their form's name. The names are looked up
 * elsewhere too: "Histórico" in the receivables monitors finds the inquiry this way, so
 * RegisterReceivablesForms has to run before that button can work.
 */
#include "receivables/receivablesforms.h"

#include "core/menucommands.h"
#include "core/monitorbase.h"
#include "receivables/cash/uabrircaja.h"
#include "receivables/cash/uautorizardesembolsos.h"
#include "receivables/cash/uautorizarreimpresion.h"
#include "receivables/cash/udesembolsosotrosingresos.h"
#include "receivables/cash/ureportedesembolsos.h"
#include "receivables/credit/uautorizacionsolicitudesdecreditos.h"
#include "receivables/credit/uconsultacuentasporcobrar.h"
#include "receivables/credit/umonitoreoscr.h"
#include "receivables/credit/unotasdeclientes.h"
#include "receivables/credit/usolicituddecredito.h"
#include "receivables/ledger/ucierredecuentasporcobrar.h"
#include "receivables/reports/uestadisticadecartera.h"
#include "receivables/reports/ufr_antiguedadsaldoscxc.h"
#include "receivables/reports/ur_recibosdecobradores.h"
#include "receivables/uanulacionrecibosdeingresos.h"
#include "receivables/uautorizacionacuerdosdepago.h"
#include "receivables/uautorizacionncndclientes.h"
#include "receivables/uautorizacionrecibosdeingresos.h"
#include "receivables/udesactualizaciontrscxc.h"
#include "receivables/umonitoreorecibosingresos.h"

namespace balemo::receivables {

void RegisterReceivablesForms() {
  // The return type is written out because a lambda's deduced type would drop the reference and
  // try to return the form by value.
  core::RegisterMenuTarget("fautorizacionrecibosdeingresos",
                           []() -> ui::Form& { return fautorizacionrecibosdeingresos(); });
  core::RegisterMenuTarget("fanulacionrecibosdeingresos",
                           []() -> ui::Form& { return fanulacionrecibosdeingresos(); });
  // OpenInMode receives the accessor's address and makes the target from it, so the form is not
  // requested here either.
  core::RegisterMenuTarget("fautorizacionncndclientes", core::OpenInMode(&fautorizacionncndclientes));
  core::RegisterMenuTarget("fautorizacionacuerdosdepago", core::OpenInMode(&fautorizacionacuerdosdepago));
  core::RegisterMenuTarget("fdesactualizaciontrscxc",
                           []() -> ui::Form& { return fdesactualizaciontrscxc(); });
  core::RegisterMenuTarget("fmonitoreorecibosingresos",
                           []() -> ui::Form& { return fmonitoreorecibosingresos(); });
  // The refresh goes under the same name as the menu target above; a rename has to touch both
  // lines to keep them matched.
  core::RegisterMonitorRefresh("fmonitoreorecibosingresos", RefreshOpenReceiptsMonitor);
  core::RegisterMenuTarget("fautorizacionsolicitudesdecreditos", core::OpenInMode(&fautorizacionsolicitudesdecreditos));
  core::RegisterMenuTarget("fautorizarreimpresion", []() -> ui::Form& { return fautorizarreimpresion(); });
  core::RegisterMenuTarget("fsolicituddecredito", []() -> ui::Form& { return fsolicituddecredito(); });
  // The mode is set on each opening, before the form is handed back, so an instance kept from an
  // earlier opening takes the mode of the current argument.
  core::RegisterMenuTarget("fmonitoreoscr", [](const core::FormArgument& a) -> ui::Form& {
    Tfmonitoreoscr& f = fmonitoreoscr();
    f.SetMonitoring(a.monitoring);
    return f;
  });
  core::RegisterMonitorRefresh("fmonitoreoscr", RefreshOpenCreditRequestMonitor);
  core::RegisterMenuTarget("fabrircaja", []() -> ui::Form& { return fabrircaja(); });
  // btnhistoricoClick looks up this exact name; if it were spelled differently here, that button
  // would refuse with a message instead of opening the inquiry.
  core::RegisterMenuTarget("fconsultacuentasporcobrar",
                           []() -> ui::Form& { return fconsultacuentasporcobrar(); });
  core::RegisterMenuTarget("fnotasdeclientes", []() -> ui::Form& { return fnotasdeclientes(); });
  // One name serves several kinds of cash entry: the argument's kind is passed on, and
  // OpenCashEntry returns the form to show.
  core::RegisterMenuTarget("fdesembolsosotrosingresos",
                           [](const core::FormArgument& a) -> ui::Form& { return OpenCashEntry(a.kind); });
  // As with the cash entries, the argument chooses: its decision goes to OpenCashDecisions, which
  // returns the form.
  core::RegisterMenuTarget("fautorizardesembolsos", [](const core::FormArgument& a) -> ui::Form& {
    return OpenCashDecisions(a.decision);
  });
  core::RegisterMenuTarget("freportedesembolsos", []() -> ui::Form& { return freportedesembolsos(); });
  core::RegisterMenuTarget("fr_recibosdecobradores", []() -> ui::Form& { return fr_recibosdecobradores(); });
  core::RegisterMenuTarget("fr_antiguedadsaldoscxc", []() -> ui::Form& { return fr_antiguedadsaldoscxc(); });
  core::RegisterMenuTarget("fcierredecuentasporcobrar",
                           []() -> ui::Form& { return fcierredecuentasporcobrar(); });
  core::RegisterMenuTarget("festadisticadecartera", []() -> ui::Form& { return festadisticadecartera(); });
}

}  // namespace balemo::receivables
