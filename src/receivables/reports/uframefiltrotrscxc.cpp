#include "receivables/reports/uframefiltrotrscxc.h"

#include "core/daterange.h"
#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"
#include "reports/common/reportform.h"

namespace balemo::receivables {

using util::IsBlank;

Tfframefiltrotrscxc::Tfframefiltrotrscxc(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)) {
  core::TUniMainModule& mm = core::UniMainModule();
  qrytiposdocumentos.SetConnection(&mm.dbConnection);
  SetBounds(0, 0, 520, 340);
  pnlfiltro.SetCaption("Filtro");
  pnlfiltro.SetAlign(ui::Align::Client);
  pnlbotones.SetAlign(ui::Align::Bottom);
  pnlbotones.SetBounds(0, 290, 520, 50);
  ui::Layout rows({.top = 24, .labelWidth = 100, .controlWidth = 300});
  rows.Row(lbltipodocmto, dbltipodocmto)
      .Row(lbldivision, dbldivision)
      .Row(lbllocalidad, dbllocalidad)
      .Row(lblcliente, editclt_codigo, 110)
      .Beside(btncliente, 32)
      .Beside(editcliente, 240)
      .Row(lblinicio, dtpinicio, 140)
      .Row(lblfin, dtpfin, 140)
      .Row(lblcobrador, editcob_codigo, 110)
      .Beside(UniButton4, 32)
      .Beside(editcobrador, 240)
      .Row(lblstatus, cbStatus, 160);
  UniButton1.SetBounds(8, 8, 110, 34);
  UniButton2.SetBounds(126, 8, 110, 34);
  UniButton1.SetIcon("search");
  UniButton2.SetIcon("close");
  cbStatus.SetItems({"Todos", "Pendientes", "Autorizados", "Nulos"});
  cbStatus.SetItemIndex(Todos);
  for (ui::DBLookupComboBox* l : {&dbltipodocmto, &dbldivision, &dbllocalidad}) l->SetEmptyText("Todas");

  dbltipodocmto.SetList(&qrytiposdocumentos, "TDO_CODIGO", "tdo_descripcion_codigo");
  UniFrameCreate();
}

void Tfframefiltrotrscxc::UniFrameCreate() {
  core::TUniMainModule& mm = core::UniMainModule();
  qrytiposdocumentos.Close();
  qrytiposdocumentos.SQL.Clear();
  qrytiposdocumentos.SQL.Add(
      "select *,concat(tdo_descripcion,' (',tdo_codigo,')') tdo_descripcion_codigo from tipos_documentos");
  // The company's types whatever another form left in the session.
  qrytiposdocumentos.SQL.Add("where cia_codigo = :cia_codigo");
  qrytiposdocumentos.ParamByName("cia_codigo").SetAsString(mm.gs_cia_codigo);
  qrytiposdocumentos.Open();

  lugares.Open();
  const DateTime hoy = mm.ServerToday();
  reports::ShowDate(dtpfin, hoy);
  reports::ShowDate(dtpinicio, hoy.AddDays(-7));
}

void Tfframefiltrotrscxc::UniFrameDestroy() {
  lugares.Close();
  cliente.Close();
  cobrador.Close();
  qrytiposdocumentos.Close();
}

Tfframefiltrotrscxc::Filtro Tfframefiltrotrscxc::Value() const {
  core::CheckDateRange(dtpinicio, dtpfin);
  const DateTime hoy = core::UniMainModule().ServerToday();
  const int estado = cbStatus.ItemIndex();
  return {.lugar = lugares.Value(),
          .politica = lugares.policy(),
          .cliente = cliente.Value(),
          .cobrador = cobrador.Value(),
          .desde = dtpinicio.AsDateTime().value_or(hoy).DatePart(),
          .hasta = dtpfin.AsDateTime().value_or(hoy).DatePart(),
          .estado = estado >= Todos && estado <= Nulos ? static_cast<Status>(estado) : Todos};
}

}  // namespace balemo::receivables
