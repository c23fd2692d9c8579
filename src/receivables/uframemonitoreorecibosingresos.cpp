#include "receivables/uframemonitoreorecibosingresos.h"

#include "core/monitorbase.h"
#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "receivables/receivablesmonitor.h"
#include "receivables/uautorizacionrecibosdeingresos.h"

namespace balemo::receivables {

Tframemonitoreorecibosingresos::Tframemonitoreorecibosingresos(ui::Control* parent, std::string instanceName)
    : ui::Frame(parent, std::move(instanceName)), qryrecibos(&core::UniMainModule().dbConnection) {
  pnltitulo.SetAlign(ui::Align::Top);
  pnltitulo.SetHeight(44);
  pnltitulo.SetCaption("Monitoreo de recibos de ingresos");
  btnrefresh.SetBounds(10, 6, 100, 32);
  btnrefresh.SetIcon("refresh");
  btnfiltro.SetBounds(116, 6, 100, 32);
  btnfiltro.SetIcon("filter");
  UniButton2.SetAlign(ui::Align::Right);
  UniButton2.SetWidth(100);
  UniButton2.SetIcon("close");

  pnlfiltro.SetAlign(ui::Align::Top);
  pnlfiltro.SetHeight(230);
  ui::Layout rows({.top = 8, .labelWidth = 110, .controlWidth = 300});
  rows.Row(lblcompania, dblcompania)
      .Row(lbldivision, dbldivision)
      .Row(lbllocalidad, dbllocalidad)
      .Row(lblinicio, dtpinicio, 140)
      .Row(lblfin, dtpfin, 140)
      .Row(chkfecha, 200);
  ListUserPlaces(dblcompania, dbldivision, dbllocalidad);
  ShowServerToday(dtpinicio, dtpfin);

  // The same columns as the receipt authorisation's list.
  UniDBGrid1.SetAlign(ui::Align::Client);
  UniDBGrid1.SetDataSource(&qryrecibos);
  for (const auto& c : PendingReceipts().list)
    UniDBGrid1.AddColumn(c.field, c.caption, c.width).Format = core::TMonitorForm::Mask(c.mask);

  btnrefresh.OnClick = ui::Bind(this, &Tframemonitoreorecibosingresos::btnrefreshClick);
  btnfiltro.OnClick = ui::Bind(this, &Tframemonitoreorecibosingresos::btnfiltroClick);
  UniButton2.OnClick = ui::Bind(this, &Tframemonitoreorecibosingresos::UniButton2Click);
}

void Tframemonitoreorecibosingresos::buscar() {
  core::TUniMainModule& m = core::UniMainModule();
  // No automatic refresh while this one runs, nor after it fails.
  m.gbMonitoreoRecibos = false;
  db::Query& q = qryrecibos;
  q.Close();
  q.SQL.SetText("select * from vwtransacciones_cxc");
  q.SQL.Add("where 1=1");
  if (chkfecha.Checked()) {
    q.SQL.Add("and cxc_fecha between :dfecha and :hfecha");
    BindPeriod(q, dtpinicio, dtpfin);
  }
  q.SQL.Add("and tdo_tipo = 'RI'");
  q.SQL.Add("and cxc_estado = 'P'");
  q.SQL.Add("and cxc_autorizada = 'N'");
  AddPlaceConditions(q, dblcompania.KeyValue(), dbldivision.KeyValue(), dbllocalidad.KeyValue());
  q.SQL.Add("order by cxc_fecha,cia_codigo,div_codigo,loc_codigo,tdo_codigo,cxc_codigo");
  q.Open();
  m.gbMonitoreoRecibos = true;
}

void Tframemonitoreorecibosingresos::btnfiltroClick() {
  pnlfiltro.SetVisible(!pnlfiltro.Visible());
  core::UniMainModule().gbMonitoreoRecibos = !pnlfiltro.Visible();
}

}  // namespace balemo::receivables
