/*
 * Collects the search criteria for data-change requests and turns them into a query with bound
 * values. The frame only gathers choices: UniFrameCreate fills its lists and dates for the session
 * user, and Elegido hands the choices over as plain values. AbrirSolicitudes then builds the SQL
 * on whatever query it is given, independently of the frame's controls. A level left blank is
 * narrowed to the user's own list for it.
 */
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
  // The order must match the Estado enum and the letters in AbrirSolicitudes, as the item index
  // links all three.
  cbestado.SetItems({"Todas", "Pendientes", "Actualizadas", "Nulas"});
  cbestado.SetItemIndex(Todas);

  for (db::Query* q : {&qrydivisiones, &qrylocalidades}) q->SetConnection(&m().dbConnection);
  qrydivisiones.SQL.SetText(core::kUserDivisions);
  qrylocalidades.SQL.SetText(core::kUserLocationsOfDivision);
  dbldivision.SetList(&qrydivisiones, "div_codigo", "div_descripcion");
  dbllocalidad.SetList(&qrylocalidades, "loc_codigo", "loc_descripcion_codigo");
  // A host may replace these handlers with its own, and then has to call the frame's method itself
  // to hide it.
  btnbuscar.OnClick = ui::Bind(this, &Tframefiltrocambiodatos::btnbuscarClick);
  btnocultar.OnClick = ui::Bind(this, &Tframefiltrocambiodatos::btnocultarClick);
}

void Tframefiltrocambiodatos::UniFrameCreate() {
  core::TUniMainModule& mm = m();
  const DateTime hoy = mm.ServerToday();
  for (ui::DateEdit* e : {&editdesde, &edithasta}) e->SetDate(hoy.Year(), hoy.Month(), hoy.Day());
  companias.Open(mm.gs_cia_codigo);
  core::detail::Reopen(qrydivisiones, {{"cia_codigo", mm.gs_cia_codigo}, {"usr_codigo", mm.gs_usuario}});
  // Left blank, so the search starts with all of the user's divisions.
  dbldivision.SetKeyValue("");
  core::detail::Reopen(qrylocalidades, {{"usr_codigo", mm.gs_usuario},
                                        {"cia_codigo", mm.gs_cia_codigo},
                                        {"div_codigo", mm.gs_div_codigo}});
}

FiltroCambioDatos Tframefiltrocambiodatos::Elegido() const {
  return {dblcompania.KeyValue(), dbldivision.KeyValue(), dbllocalidad.KeyValue(), cbestado.ItemIndex()};
}

void AbrirSolicitudes(db::Query& q, core::TUniMainModule& mm, const FiltroCambioDatos& f,
                      const DateTime& desde, const DateTime& hasta) {
  // The number of parameters varies from one search to the next, so the old text and parameters
  // are both dropped first.
  q.Close();
  q.SQL.Clear();
  q.ClearParams();
  // Counts across all keepTo calls, so a value used twice gets separate names. With a company
  // chosen, no division, and two divisions in the user's list, the result is "cia_codigo = :p1",
  // "loc.cia_codigo = :p2" and "loc.div_codigo in (:p3,:p4)".
  int n = 0;
  // "<column> = :p" for a chosen value, "<column> in (...)" over the user's
  // list otherwise; a user with no list sees nothing.
  const auto keepTo = [&](const std::string& column, const std::string& chosen, const std::string& list) {
    std::vector<std::string> values = IsBlank(chosen) ? core::InListValues(list) : std::vector{chosen};
    if (values.empty()) return column + " in " + core::TUniMainModule::kEmptyInList;
    std::string names;
    for (const std::string& v : values) {
      const std::string p = "p" + std::to_string(++n);
      names += (names.empty() ? ":" : ",:") + p;
      q.ParamByName(p).SetAsString(v);
    }
    return IsBlank(chosen) ? column + " in (" + names + ")" : column + " = " + names;
  };
  q.SQL.Add("select * from viewsolicitud_cambio_datos_cliente");
  q.SQL.Add("where clt_fecha_ingreso between :dfecha and :hfecha");
  q.SQL.Add("and " + keepTo("cia_codigo", f.cia, mm.gsciasusr));
  // With no company chosen the locations of the user's companies are the ones to look in.
  q.SQL.Add("and loc_codigo in (select loc.loc_codigo from localidades loc");
  q.SQL.Add("where " + keepTo("loc.cia_codigo", f.cia, mm.gsciasusr));
  q.SQL.Add("and " + keepTo("loc.div_codigo", f.div, mm.gsdivsusr) + ")");
  q.SQL.Add("and " + keepTo("loc_codigo", f.loc, mm.gslocsusr));
  static const char* const kLetras[] = {"", "P", "A", "N"};
  // Index 2, "Actualizadas", binds "A"; "Todas" or an index outside the list adds no condition and
  // never reaches the array.
  if (f.estado > Tframefiltrocambiodatos::Todas && f.estado <= Tframefiltrocambiodatos::Nulas) {
    q.SQL.Add("and clt_estado = :estado");
    q.ParamByName("estado").SetAsString(kLetras[f.estado]);
  }
  // The time of day is dropped from both bounds, so 14:30 on a day counts as the start of that
  // day.
  q.ParamByName("dfecha").SetAsDateTime(desde.DatePart());
  q.ParamByName("hfecha").SetAsDateTime(hasta.DatePart());
  q.Open();
}

void Tframefiltrocambiodatos::btnbuscarClick() { Hide(); }

}  // namespace balemo::masterdata
