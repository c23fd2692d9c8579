/*
 * Keeps three look-up lists in step: the user's companies, that user's divisions of the chosen
 * company, and the locations of the chosen division. Each list is filtered by the key chosen in
 * the one before it, so the calls must run in the order opencias, opendivs, openlocs, and again
 * from the changed level down when the user picks another value. The combo boxes belong to the
 * caller and are held by reference, so they must outlive this object.
 */
#include "core/userplaces.h"

#include "core/services_internal.h"
#include "core/uunimainmodule.h"

namespace balemo::core {

using detail::Reopen;

UserPlaceLists::UserPlaceLists(ui::DBLookupComboBox& compania, ui::DBLookupComboBox& division,
                               ui::DBLookupComboBox& localidad)
    : compania_(compania), division_(division), localidad_(localidad) {
  for (db::Query* q : {&qryciasusr, &qrydivsusr, &qrylocsusr}) q->SetConnection(&UniMainModule().dbConnection);
  qryciasusr.SQL.SetText(R"sql(
select *,concat('[',cia_codigo,'] ',cia_descripcion) compania
from viewcompania_usuario
where usr_codigo = :usr_codigo
order by upper(cia_descripcion))sql");
  // The view is grouped down to one row per division, however many locations the user has in it.
  qrydivsusr.SQL.SetText(R"sql(
select cia_codigo,max(cia_descripcion) cia_descripcion,usr_codigo,max(usr_nombre) usr_nombre,
div_codigo,max(div_descripcion) div_descripcion,
concat('[',max(div_codigo),'] ',max(div_descripcion)) division
from viewlocalidad_usuario
where cia_codigo = :cia_codigo
and usr_codigo = :usr_codigo
group by cia_codigo,usr_codigo,div_codigo)sql");
  qrylocsusr.SQL.SetText(R"sql(
select *,concat('[',loc_codigo,'] ',loc_descripcion) localidad
from viewlocalidad_usuario
where usr_codigo = :usr_codigo
and cia_codigo = :cia_codigo
and div_codigo = :div_codigo
order by div_codigo,upper(loc_descripcion))sql");
  compania_.SetList(&qryciasusr, "cia_codigo", "compania");
  division_.SetList(&qrydivsusr, "div_codigo", "division");
  localidad_.SetList(&qrylocsusr, "loc_codigo", "localidad");
}

void UserPlaceLists::opencias() {
  Reopen(qryciasusr, {{"usr_codigo", UniMainModule().gs_usuario}});
  compania_.SetKeyValue(UniMainModule().gs_cia_codigo);
}

void UserPlaceLists::opendivs() {
  // Reads the company from the combo box, not from the session, so a company the user has just
  // picked is the one that counts.
  Reopen(qrydivsusr, {{"cia_codigo", compania_.KeyValue()}, {"usr_codigo", UniMainModule().gs_usuario}});
  division_.SetKeyValue(UniMainModule().gs_div_codigo);
}

void UserPlaceLists::openlocs() {
  // No location is chosen here, unlike the two methods above: the caller decides.
  Reopen(qrylocsusr, {{"usr_codigo", UniMainModule().gs_usuario},
                      {"cia_codigo", compania_.KeyValue()},
                      {"div_codigo", division_.KeyValue()}});
}

void UserPlaceLists::Close() {
  for (db::Query* q : {&qryciasusr, &qrydivsusr, &qrylocsusr}) q->Close();
}

}  // namespace balemo::core
