/*
 * Closes a warehouse's inventory at a date in two steps. btncerrarClick checks the input and
 * whether that closing already exists, then reveals the hidden frameaceptar; its accept button
 * runs CloseInventory and shows the messages that come back. The warehouse list is read for the
 * session's company each time UniFormCreate runs.
 */
#include "inventory/posting/ucierredeinventario.h"

#include "core/uunimainmodule.h"
#include "inventory/posting/inventoryclosing.h"
#include "platform/ui/layout.h"
#include "platform/ui/messages.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

Tfcierredeinventario& fcierredeinventario() { return ui::GetFormInstance<Tfcierredeinventario>(); }

Tfcierredeinventario::Tfcierredeinventario() : Form("fcierredeinventario") {
  qryalmacenes.SetConnection(&core::UniMainModule().dbConnection);
  SetCaption("Cierre de inventario");
  SetClientSize(460, 220);
  ui::Layout rows({.labelWidth = 70, .controlWidth = 340});
  rows.Row(dblalmacen).Row(dtpfecha, 140).Row(btncerrar, 120);
  frameaceptar.SetAlign(ui::Align::Bottom);
  frameaceptar.SetHeight(80);
  frameaceptar.Hide();
  qryalmacenes.SQL.Add("select alm_codigo, concat('[', alm_codigo, '] ', alm_descripcion) alm_descripcion");
  qryalmacenes.SQL.Add("  from almacenes where cia_codigo = :cia order by alm_codigo");
  dblalmacen.SetList(&qryalmacenes, "alm_codigo", "alm_descripcion");
  OnCreate = ui::Bind(this, &Tfcierredeinventario::UniFormCreate);
  btncerrar.OnClick = ui::Bind(this, &Tfcierredeinventario::btncerrarClick);
  frameaceptar.btnAceptar.OnClick = ui::Bind(this, &Tfcierredeinventario::frameaceptarbtnAceptarClick);
}

void Tfcierredeinventario::UniFormCreate() {
  core::TUniMainModule& m = core::UniMainModule();
  const DateTime hoy = DateTime::Now();
  dtpfecha.SetDate(hoy.Year(), hoy.Month(), hoy.Day());
  // Closed before the parameter is set, so that Open reads the rows of the current company.
  qryalmacenes.Close();
  qryalmacenes.ParamByName("cia").SetAsString(m.gs_cia_codigo);
  qryalmacenes.Open();
}

void Tfcierredeinventario::btncerrarClick() {
  const std::string alm = dblalmacen.KeyValue();
  const auto fecha = dtpfecha.AsDateTime();
  if (util::IsBlank(alm) || !fecha) return;
  core::TUniMainModule& m = core::UniMainModule();
  // This relies on ui::Refuse not returning; otherwise the confirmation would open for a closed
  // warehouse too.
  if (InventoryClosed(m, alm, *fecha))
    ui::Refuse(dblalmacen, m.mensajesistema("este almacen ya fue cerrado"));
  frameaceptar.Show();
}

void Tfcierredeinventario::frameaceptarbtnAceptarClick() {
  // Both fields are read again because nothing here locks them while the confirmation is showing.
  const auto fecha = dtpfecha.AsDateTime();
  if (util::IsBlank(dblalmacen.KeyValue()) || !fecha) return;
  const ClosingOutcome outcome = CloseInventory(core::UniMainModule(), dblalmacen.KeyValue(), *fecha);
  // When the closing is not done the frame stays up, so the user can accept again after reading
  // the messages.
  if (outcome.done) frameaceptar.Hide();
  ui::ShowMessages(outcome.messages);
}

}  // namespace balemo::inventory
