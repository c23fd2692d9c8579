/*
 * Builds the monitor where pending purchase orders are approved or declined. The constructor lays
 * out the form, writes the SQL for the order's lines and for other pending orders of a product,
 * and wires the events. Two side tools, the stock viewer and the pending orders panel, read the
 * current row of qrydetalle when their button is clicked, share the right side of the page and are
 * shown one at a time. A decision goes through Decide, which hands the current key to DecideOrder.
 */
#include "purchasing/uautorizacionordenesdecompras.h"

#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"

namespace balemo::purchasing {

using util::Trim;

namespace {

using core::MonitorColumn;
using core::MonitorField;
using core::MonitorMask;

// Costs show to every user here.
const MonitorColumn kLineColumns[] = {
    {"art_codigo", "Producto", 90},
    {"art_descripcion", "Descripción", 220},
    {"unm_codigo", "UNM", 50},
    {"dti_cantidad", "Cantidad", 100, MonitorMask::Format},
    {"dti_costo_digitado", "Costo Unitario", 100, MonitorMask::Format},
    {"dti_costo_neto", "Costo Neto", 100, MonitorMask::Format},
    {"ara_existencia", "Existencia actual", 100, MonitorMask::Format},
    {"ara_ultimo_costo_masitbis", "Ultimo costo", 100, MonitorMask::Format},
    {"cantidad_ordenada", "Cantidad ordenada", 100, MonitorMask::Format},
};

}  // namespace

Tfautorizacionordenesdecompras& fautorizacionordenesdecompras() {
  return ui::GetFormInstance<Tfautorizacionordenesdecompras>();
}

Tfautorizacionordenesdecompras::Tfautorizacionordenesdecompras()
    : TDocumentMonitorForm("fautorizacionordenesdecompras") {
  // This query is declared by this class, so it gets its connection here, before a click can open
  // it.
  qryordenespendientes.SetConnection(&core::UniMainModule().dbConnection);
  SetClientSize(980, 600);
  tspendientes.SetCaption("Ordenes pendientes autorización");
  tsDatos.SetCaption("Datos de la orden");
  DescribeList(qrytransaccion, inventory::DocumentListColumns(), inventory::DocumentListKey());
  DescribeDocument(inventory::PurchaseHeaderFields("Tipo Orden", "No. Orden", "Monto de la orden"),
                   kLineColumns, 200);

  frameexistencia1.SetAlign(ui::Align::Right);
  frameexistencia1.SetWidth(420);
  // Both tools start hidden, as they have nothing to show until a button names a line.
  frameexistencia1.Hide();
  pnlpendientes.SetAlign(ui::Align::Right);
  pnlpendientes.SetWidth(460);
  ui::Layout pend;
  producto.Place(pend);
  // The boxes mirror the line and are no place to change it.
  producto.ForEach([](ui::Edit& e) { e.SetReadOnly(true); });
  gridpendientes.SetBounds(0, 110, 456, 260);
  gridpendientes.SetDataSource(&qryordenespendientes);
  gridpendientes.AddColumn("loc_descripcion", "Localidad", 120);
  gridpendientes.AddColumn("alm_codigo", "Almacén", 60);
  gridpendientes.AddColumn("alm_descripcion", "Descripción del almacén", 140);
  gridpendientes.AddColumn("dti_cantidad_pendiente", "Cantidad ordenda", 100).Format =
      Mask(MonitorMask::Format);
  btncerrar.SetBounds(356, 376, 100, 32);
  pnlpendientes.Hide();
  btnaprobar.SetBounds(8, 6, 110, 32);
  btndeclinar.SetBounds(124, 6, 110, 32);
  UniSpeedButton2.SetBounds(260, 6, 140, 32);
  UniSpeedButton3.SetBounds(406, 6, 150, 32);

  // cantidad_ordenada adds up what orders of other numbers still have open for the product: a line
  // of 100 with 60 received and 10 cancelled adds 30. The test for more than 0 keeps an
  // over-received line from lowering the sum, and coalesce turns the null of an empty sum into 0.
  qrydetalle.SQL.SetText(R"sql(
    select ord.*,
           coalesce((select sum(op.dti_cantidad - (op.dti_cantidad_recibida + op.dti_cantidad_cancelada))
                       from orden_compra_detalle op
                      where op.cia_codigo = ord.cia_codigo
                        and op.art_codigo = ord.art_codigo
                        and op.dti_estado in ('A', 'P')
                        and op.tri_codigo <> ord.tri_codigo
                        and op.dti_cantidad - (op.dti_cantidad_recibida + op.dti_cantidad_cancelada) > 0), 0)
             cantidad_ordenada
      from vieworden_compra_detalle ord
     where ord.cia_codigo = :cia_codigo
       and ord.loc_codigo = :loc_codigo
       and ord.tdo_codigo = :tdo_codigo
       and ord.tri_codigo = :tri_codigo
     order by ord.dti_item)sql");
  // Gives one row per warehouse. The descriptive columns are not in the group by, so max() picks
  // one value for each. The parameters are filled by UniSpeedButton3Click from the current line.
  qryordenespendientes.SQL.SetText(R"sql(
    select cia_codigo, art_codigo, alm_codigo, max(art_descripcion) art_descripcion,
           max(art_referencia) art_referencia,
           max(loc_descripcion) loc_descripcion, max(alm_descripcion) alm_descripcion,
           sum(dti_cantidad_pendiente) dti_cantidad_pendiente
      from vieworden_compra_detalle
     where cia_codigo = :cia_codigo
       and art_codigo = :art_codigo
       and tri_estado in ('A', 'P')
       and tri_codigo <> :tri_codigo
       and dti_cantidad_pendiente > 0
     group by cia_codigo, art_codigo, alm_codigo
     order by cia_codigo, art_codigo, alm_codigo)sql");
  // Moving in the lines closes the tools: they speak of the line they opened on.
  qrydetalle.AfterScroll = [this](db::Query&) {
    frameexistencia1.Hide();
    pnlpendientes.Hide();
  };

  OnCreate = ui::Bind(this, &Tfautorizacionordenesdecompras::UniFormCreate);
  // The names given in these two calls are the ones Decide compares, so they have to change
  // together.
  Offer(btnaprobar, "Aprobar", kCarryOnTint);
  Offer(btndeclinar, "Declinar", kStopTint);
  UniSpeedButton2.OnClick = ui::Bind(this, &Tfautorizacionordenesdecompras::UniSpeedButton2Click);
  UniSpeedButton3.OnClick = ui::Bind(this, &Tfautorizacionordenesdecompras::UniSpeedButton3Click);
  btncerrar.OnClick = ui::Bind(this, &Tfautorizacionordenesdecompras::btncerrarClick);
}

// One instance serves both menu entries: each opening takes its mode.
void Tfautorizacionordenesdecompras::ShowDecision() {
  SetCaption(ModeWord() + " de ordenes de compras");
  // Visibility is set both ways, not just hidden, so that Aprobar comes back after an opening as
  // annulment. Declinar serves both modes.
  btnaprobar.SetVisible(Mode() != core::DecisionMode::Annul);
  btndeclinar.Show();
}

std::string Tfautorizacionordenesdecompras::Notice(const std::string& code) {
  return core::UniMainModule().mensajesistema(code);
}

// Both dates are required: an order list without a period would list them all.
void Tfautorizacionordenesdecompras::OpenList() {
  // The refusal has to come before the base form opens the list; the start date is checked first,
  // so with both missing the user is sent there.
  if (!dtpinicio.AsDateTime()) ui::Refuse(dtpinicio, "Seleccione la fecha");
  if (!dtpfin.AsDateTime()) ui::Refuse(dtpfin, "Seleccione la fecha");
  TDocumentMonitorForm::OpenList();
}

core::Outcome Tfautorizacionordenesdecompras::Decide(const core::DocAction& action) {
  const core::DocKey k = CurrentKey();
  // Every action name other than "Aprobar" declines the order.
  return DecideOrder(core::UniMainModule(), {Trim(k.cia), Trim(k.loc), Trim(k.tdo), k.numero},
                     action.name == "Aprobar" ? OrderDecision::Aprobar : OrderDecision::Declinar);
}

void Tfautorizacionordenesdecompras::UniSpeedButton2Click() {
  // Without a current line there is no product to look up, so the click does nothing.
  if (!qrydetalle.Active() || qrydetalle.IsEmpty()) return;
  // The warehouses are emptied before buscar, so that none left from an earlier use narrows this
  // search.
  frameexistencia1.lsAlmacen.clear();
  frameexistencia1.lsArticulo = Trim(qrydetalle.FieldByName("art_codigo").AsString());
  frameexistencia1.buscar();
  pnlpendientes.Hide();
  frameexistencia1.Show();
}

void Tfautorizacionordenesdecompras::UniSpeedButton3Click() {
  if (!qrydetalle.Active() || qrydetalle.IsEmpty()) return;
  // Closed before the parameters change, so that the Open below reads again for the line now
  // selected.
  qryordenespendientes.Close();
  qryordenespendientes.ParamByName("cia_codigo")
      .SetAsString(Trim(qrydetalle.FieldByName("cia_codigo").AsString()));
  qryordenespendientes.ParamByName("art_codigo")
      .SetAsString(Trim(qrydetalle.FieldByName("art_codigo").AsString()));
  qryordenespendientes.ParamByName("tri_codigo")
      .SetAsInteger(qrydetalle.FieldByName("tri_codigo").AsInteger());
  qryordenespendientes.Open();
  // The boxes are filled from the order's line and not from the pending query, so the product is
  // named even when no other order is open.
  for (std::size_t i = 0; i < producto.size(); ++i)
    producto.box(i).SetText(qrydetalle.FieldByName(producto.field(i).column).AsString());
  frameexistencia1.Hide();
  pnlpendientes.Show();
}

}  // namespace balemo::purchasing
