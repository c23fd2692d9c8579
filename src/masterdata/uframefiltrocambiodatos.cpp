#include "masterdata/uframefiltrocambiodatos.h"

#include "core/accesslists.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"

namespace balemo::masterdata {

namespace {

using core::detail::IsBlank;

}  // namespace

Tframefiltrocambiodatos::Tframefiltrocambiodatos(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)) {
  SetBounds(0, 0, 460, 330);
  ui::Layout rows({.top = 8, .labelWidth = 110, .controlWidth = 300});
  rows.Line(lbltitulo, 420, 24);
  rows.Row(dblcompania).Row(dbldivision).Row(dbllocalidad);
  rows.Row(editdesde, 140).Row(edithasta, 140).Row(cbestado, 160);
  rows.Gap().Row(btnbuscar, 100).Beside(btnocultar, 100);
  lbltitulo.SetFontBold(true);
  cbestado.SetItems({"Todas", "Pendientes", "Actualizadas", "Nulas"});
  cbestado.SetItemIndex(Todas);

  for (db::Query* q : {&qrydivisiones, &qrylocalidades}) q->SetConnection(&m().dbConnection);
  qrydivisiones.SQL.SetText(core::kUserDivisions);
  qrylocalidades.SQL.SetText(core::kUserLocationsOfDivision);
  dbldivision.SetList(&qrydivisiones, "div_codigo", "div_descripcion");
  dbllocalidad.SetList(&qrylocalidades, "loc_codigo", "loc_descripcion_codigo");
  btnbuscar.OnClick = ui::Bind(this, &Tframefiltrocambiodatos::btnbuscarClick);
  btnocultar.OnClick = ui::Bind(this, &Tframefiltrocambiodatos::btnocultarClick);
}

void Tframefiltrocambiodatos::UniFrameCreate() {
  core::TUniMainModule& mm = m();
  const DateTime hoy = mm.ServerToday();
  for (ui::DateEdit* e : {&editdesde, &edithasta}) e->SetDate(hoy.Year(), hoy.Month(), hoy.Day());
  companias.Open(mm.gs_cia_codigo);
  core::detail::Reopen(qrydivisiones, {{"cia_codigo", mm.gs_cia_codigo}, {"usr_codigo", mm.gs_usuario}});
  dbldivision.SetKeyValue("");
  core::detail::Reopen(qrylocalidades, {{"usr_codigo", mm.gs_usuario},
                                        {"cia_codigo", mm.gs_cia_codigo},
                                        {"div_codigo", mm.gs_div_codigo}});
}

std::string Tframefiltrocambiodatos::Statement() const {
  core::TUniMainModule& mm = m();
  const std::string cia = dblcompania.KeyValue(), div = dbldivision.KeyValue(), loc = dbllocalidad.KeyValue();
  std::string s = "select * from viewsolicitud_cambio_datos_cliente";
  s += " where clt_fecha_ingreso between :dfecha and :hfecha";
  s += IsBlank(cia) ? " and cia_codigo in " + core::InListOrNothing(mm.gsciasusr) : " and cia_codigo = " + db::QuotedStr(cia);
  // With no company chosen the locations of the user's companies are the ones to look in.
  s += " and loc_codigo in (select loc.loc_codigo from localidades loc";
  s += IsBlank(cia) ? " where loc.cia_codigo in " + core::InListOrNothing(mm.gsciasusr)
                    : " where loc.cia_codigo = " + db::QuotedStr(cia);
  s += IsBlank(div) ? " and loc.div_codigo in " + core::InListOrNothing(mm.gsdivsusr) + ")"
                    : " and loc.div_codigo = " + db::QuotedStr(div) + ")";
  s += IsBlank(loc) ? " and loc_codigo in " + core::InListOrNothing(mm.gslocsusr) : " and loc_codigo = " + db::QuotedStr(loc);
  static const char* const kLetras[] = {"", "P", "A", "N"};
  const int estado = cbestado.ItemIndex();
  if (estado > Todas && estado <= Nulas) s += std::string(" and clt_estado = '") + kLetras[estado] + "'";
  return s;
}

void Tframefiltrocambiodatos::btnbuscarClick() {
  m().gsCondicion = Statement();
  Hide();
}

}  // namespace balemo::masterdata
