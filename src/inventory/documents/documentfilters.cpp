/*
 * Fills and drives a filter panel for inventory documents. A derived host calls StartFilter once,
 * which lists the types without narrowing, opens the supplier list and sets the period; ListTypes
 * can run again later with the host's own types. The supplier's code travels in the hint of its
 * box, behind the name shown.
 */
#include "inventory/documents/documentfilters.h"

#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

using core::UniMainModule;

namespace {

void ShowDate(ui::DateEdit& e, const DateTime& d) { e.SetDate(d.Year(), d.Month(), d.Day()); }

}  // namespace

DocumentFilterFrame::DocumentFilterFrame(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)), qrytiposdocumentos(&UniMainModule().dbConnection) {
  pnlfiltro.SetCaption("Filtro");
  editsuplidor.SetReadOnly(true);
  editsuplidor.SetClearButton(true);
  ListOf(dbltipodocmto, qrytiposdocumentos, "tdo_codigo", "tdo_descripcion_codigo");
  ListOf(dbldivision, UniMainModule().qrydivisionesusuario, "div_codigo", "div_descripcion");
  // This handler takes over the frame's accept button, so it has to call the frame's own
  // unibutton2Click itself before reading the chosen row.
  frasuplidor.unibutton2.OnClick = ui::Bind(this, &DocumentFilterFrame::frasuplidorunibutton2Click);
}

void DocumentFilterFrame::StartFilter(int diasAtras) {
  core::TUniMainModule& m = UniMainModule();
  ListTypes({});

  frasuplidor.SetList({"Suplidores", "suplidores", "sup_codigo", "sup_nombre"});
  frasuplidor.unibutton1.SetEnabled(false);
  frasuplidor.Show();

  const DateTime hoy = m.ServerToday();
  ShowDate(dtpfin, hoy);
  // Both ends are counted from one reading of the server's date: with diasAtras 30 and a server
  // date of 31 March, the period starts on 1 March.
  ShowDate(dtpinicio, hoy.AddDays(-diasAtras));
}

void DocumentFilterFrame::ListTypes(const core::DocTypes& handed) {
  core::TUniMainModule& m = UniMainModule();
  qrytiposdocumentos.Close();
  const core::DocTypesClause tipos = core::WhereDocTypes(handed, m.gs_cia_codigo);
  qrytiposdocumentos.SQL.SetText(R"sql(
    select tdo_codigo, tdo_descripcion, concat(tdo_descripcion,' (',tdo_codigo,')') tdo_descripcion_codigo
    from tipos_documentos where cia_codigo = :cia_codigo)sql");
  qrytiposdocumentos.SQL.Add(tipos.sql);
  qrytiposdocumentos.SQL.Add("order by tdo_codigo");
  qrytiposdocumentos.ParamByName("cia_codigo").SetAsString(m.gs_cia_codigo);
  // Values are bound by name once the text is complete, since the clause from WhereDocTypes brings
  // its own parameters.
  for (const auto& [name, value] : tipos.params) qrytiposdocumentos.ParamByName(name).SetAsString(value);
  qrytiposdocumentos.Open();
  // Without this the box could keep a key that the reopened list no longer holds.
  if (!qrytiposdocumentos.Locate("tdo_codigo", {db::Value(dbltipodocmto.KeyValue())}))
    dbltipodocmto.SetKeyValue("");
}

void DocumentFilterFrame::frasuplidorunibutton2Click() {
  frasuplidor.unibutton2Click();
  editsuplidor.SetText(frasuplidor.qryConsulta.FieldByName("descripcion").AsString());
  editsuplidor.SetHint(frasuplidor.qryConsulta.FieldByName("codigo").AsString());
  frasuplidor.Show();
}

DateTime FechaOrRefuse(const ui::DateEdit& e) {
  const auto d = e.AsDateTime();
  // The dereference below relies on Refuse not returning.
  if (!d) ui::Refuse(e, "Seleccione la fecha");
  return *d;
}

void ListOf(ui::DBLookupComboBox& l, db::Query& q, const char* key, const char* shown) {
  l.SetList(&q, key, shown);
}

}  // namespace balemo::inventory
