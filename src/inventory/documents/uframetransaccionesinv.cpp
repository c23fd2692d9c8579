/*
 * Embeddable search over inventory documents, made of a collapsible filter panel, a result grid
 * and an accept/cancel pair. The constructor lays out the controls and ties the grid to
 * qrytransacciones. buscar then gathers the user's choices and the host's limits into one
 * PickerFilter, has PrepareDocumentSearch set up the query and opens it. The host must set its
 * limit members before the search runs, because they are read at that moment and not when the
 * frame is built.
 */
#include "inventory/documents/uframetransaccionesinv.h"

#include "core/framepieces.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "inventory/documents/documentpicker.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

using core::UniMainModule;

Tfframetransaccionesinv::Tfframetransaccionesinv(ui::Control* parent, std::string instanceName)
    : DocumentFilterFrame(parent, std::move(instanceName)), qrytransacciones(&UniMainModule().dbConnection) {
  SetBounds(0, 0, 980, 620);
  SetColor("#ffffff");
  pnlfiltro.SetCollapsible(true);
  pnlfiltro.SetBounds(0, 0, 980, 300);
  ui::Layout rows({.labelWidth = 100, .controlWidth = 300});
  rows.Row(dbltipodocmto)
      .Row(dbldivision)
      .Row(dbllocalidad)
      .Row(editsuplidor)
      .Row(dtpinicio, 140)
      .Row(dtpfin, 140)
      .Gap()
      .Row(btnbuscar, 120, 32);
  frasuplidor.SetBounds(rows.Right() + 20, 0, 500, 270);
  btnbuscar.SetIcon("search");
  ListOf(dbllocalidad, UniMainModule().qrylocalidadesusuario, "loc_codigo", "loc_descripcion");

  UniDBGrid1.SetBounds(0, 306, 980, 260);
  UniDBGrid1.SetDataSource(&qrytransacciones);
  UniDBGrid1.AddColumn("tri_fecha", "Fecha", 100);
  UniDBGrid1.AddColumn("tri_codigo", "Número", 90);
  UniDBGrid1.AddColumn("tdo_descripcion", "Tipo Documento", 220);
  UniDBGrid1.AddColumn("sup_nombre", "Nombre del suplidor", 250);
  UniDBGrid1.AddColumn("tri_costo_neto", "Monto", 120);
  UniDBGrid1.AddColumn("loc_descripcion", "Localidad", 180);
  core::OkCloseButtons(UniButton2, UniButton3, {.left = 770, .top = 576, .width = 100, .gap = 6},
                       ui::Bind(this, &Tfframetransaccionesinv::UniButton2Click),
                       ui::Bind(this, &Tfframetransaccionesinv::UniButton3Click));

  btnbuscar.OnClick = ui::Bind(this, &Tfframetransaccionesinv::buscar);
  StartFilter(7);
}

void Tfframetransaccionesinv::buscar() {
  core::TUniMainModule& m = UniMainModule();
  PickerFilter f;
  // Both dates are read before the query is touched, so a refused date leaves the previous result
  // in the grid.
  f.desde = FechaOrRefuse(dtpinicio);
  f.hasta = FechaOrRefuse(dtpfin);
  f.tdoCodigo = dbltipodocmto.KeyValue();
  f.divCodigo = dbldivision.KeyValue();
  f.locCodigo = dbllocalidad.KeyValue();
  // Clearing the field leaves the last code in the hint: the text decides.
  if (!util::IsBlank(editsuplidor.Text())) f.supCodigo = editsuplidor.Hint();
  f.tipos = aTipos;
  // The host's location travels beside the user's choice in locCodigo and does not replace it.
  f.soloLocCodigo = aLocalidad;
  f.triTipo = aTriTipo;
  f.usrCodigo = aUsuario;
  PrepareDocumentSearch(qrytransacciones, m.gs_cia_codigo, f);
  qrytransacciones.Open();
  UniDBGrid1.SetColumnFormat("tri_costo_neto", core::detail::MaskFormatter(m.gsFormat));
  if (qrytransacciones.IsEmpty()) {
    // Returning here leaves the panel open, so the user can change the criteria and search again.
    ui::ShowMessage(m.mensajesistema("no hay registros"));
    return;
  }
  pnlfiltro.SetCollapsed(true);
}

// Hiding does not close the query, so its current row can still be read afterwards.
void Tfframetransaccionesinv::UniButton2Click() { Hide(); }

void Tfframetransaccionesinv::UniButton3Click() { Hide(); }

}  // namespace balemo::inventory
