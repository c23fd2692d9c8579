/*
 * Ties names of menu targets to the master data forms, so the menu code can open a form without
 * knowing its class. Registration stores a callable under each name. The lambdas call a form's
 * accessor only when they run, which keeps start-up from asking for the forms. When a target is
 * opened, its callable hands back the form as a plain ui::Form reference. The names are ordinary
 * strings, so the compiler does not notice one that differs from the name the menu asks for.
 */
#include "masterdata/masterdataforms.h"

#include "core/menucommands.h"
#include "masterdata/ualmacenes.h"
#include "masterdata/uarticulos.h"
#include "masterdata/ucajas.h"
#include "masterdata/uclasesdedocumentos.h"
#include "masterdata/uclasificacionclientes.h"
#include "masterdata/uclientes.h"
#include "masterdata/ucobradores.h"
#include "masterdata/ucomprobantesfiscales.h"
#include "masterdata/uconceptosdeanulacion.h"
#include "masterdata/uconceptosdebitoscreditos.h"
#include "masterdata/uconceptosdesembolsos.h"
#include "masterdata/ucondicionesdepago.h"
#include "masterdata/uformasdepago.h"
#include "masterdata/ugruposclientes.h"
#include "masterdata/ulineassublineas.h"
#include "masterdata/umarcasmodelos.h"
#include "masterdata/uofertas.h"
#include "masterdata/uprovinciaspueblos.h"
#include "masterdata/usolicitudcambiodatosclientes.h"
#include "masterdata/ustatusclientes.h"
#include "masterdata/usuplidores.h"
#include "masterdata/utiposclientes.h"
#include "masterdata/utipossuplidores.h"
#include "masterdata/uunidadesmedidas.h"
#include "masterdata/uvendedores.h"

namespace balemo::masterdata {

// To add a form, include its header above and register its accessor here. The order of the entries
// carries no meaning for the code in this function.
void RegisterMasterDataForms() {
  using core::RegisterMenuTarget;
  // The return type is written out because a lambda without it would deduce the class by value and
  // try to return a copy of the form instead of the form itself.
  RegisterMenuTarget("fvendedores", []() -> ui::Form& { return fvendedores(); });
  RegisterMenuTarget("fcobradores", []() -> ui::Form& { return fcobradores(); });
  RegisterMenuTarget("ftipossuplidores", []() -> ui::Form& { return ftipossuplidores(); });
  RegisterMenuTarget("fformasdepago", []() -> ui::Form& { return fformasdepago(); });
  RegisterMenuTarget("fcondicionesdepago", []() -> ui::Form& { return fcondicionesdepago(); });
  RegisterMenuTarget("fconceptosdebitoscreditos", []() -> ui::Form& { return fconceptosdebitoscreditos(); });
  RegisterMenuTarget("fconceptosdeanulacion", []() -> ui::Form& { return fconceptosdeanulacion(); });
  RegisterMenuTarget("fcajas", []() -> ui::Form& { return fcajas(); });
  RegisterMenuTarget("fconceptosdesembolsos", []() -> ui::Form& { return fconceptosdesembolsos(); });
  RegisterMenuTarget("fgruposclientes", []() -> ui::Form& { return fgruposclientes(); });
  RegisterMenuTarget("ftiposclientes", []() -> ui::Form& { return ftiposclientes(); });
  RegisterMenuTarget("fstatusclientes", []() -> ui::Form& { return fstatusclientes(); });
  RegisterMenuTarget("fclasificacionclientes", []() -> ui::Form& { return fclasificacionclientes(); });
  RegisterMenuTarget("fprovinciaspueblos", []() -> ui::Form& { return fprovinciaspueblos(); });
  RegisterMenuTarget("fcomprobantesfiscales", []() -> ui::Form& { return fcomprobantesfiscales(); });
  RegisterMenuTarget("fclasesdedocumentos", []() -> ui::Form& { return fclasesdedocumentos(); });
  RegisterMenuTarget("falmacenes", []() -> ui::Form& { return falmacenes(); });
  RegisterMenuTarget("funidadesmedidas", []() -> ui::Form& { return funidadesmedidas(); });
  RegisterMenuTarget("flineassublineas", []() -> ui::Form& { return flineassublineas(); });
  RegisterMenuTarget("fmarcasmodelos", []() -> ui::Form& { return fmarcasmodelos(); });
  RegisterMenuTarget("fsuplidores", []() -> ui::Form& { return fsuplidores(); });
  RegisterMenuTarget("farticulos", []() -> ui::Form& { return farticulos(); });
  RegisterMenuTarget("fclientes", []() -> ui::Form& { return fclientes(); });
  // Sales price offers and customer data-change requests.
  RegisterMenuTarget("fofertas", []() -> ui::Form& { return fofertas(); });
  // The one target that is not a plain lambda: OpenInMode is given the address of the accessor and
  // builds the callable, so the accessor is not called on this line.
  RegisterMenuTarget("fsolicitudcambiodatosclientes", core::OpenInMode(&fsolicitudcambiodatosclientes));
}

}  // namespace balemo::masterdata
