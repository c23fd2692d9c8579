#include "receivables/reports/uframefiltrotrscxc.h"

#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"
#include "reports/common/reportform.h"

namespace balemo::receivables {

using util::IsBlank;
using util::Trim;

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
  btncliente.SetIcon("search");
  UniButton4.SetIcon("search");
  editcliente.SetReadOnly(true);
  editcobrador.SetReadOnly(true);
  cbStatus.SetItems({"Todos", "Pendientes", "Autorizados", "Nulos"});
  cbStatus.SetItemIndex(Todos);
  for (ui::DBLookupComboBox* l : {&dbltipodocmto, &dbldivision, &dbllocalidad}) l->SetEmptyText("Todas");

  dbltipodocmto.SetList(&qrytiposdocumentos, "TDO_CODIGO", "tdo_descripcion_codigo");
  dbldivision.SetList(&mm.qrydivisionesusuario, "div_codigo", "div_descripcion");
  dbllocalidad.SetList(&mm.qrylocalidadesusuario, "loc_codigo", "loc_descripcion");

  for (core::Tfframeconsultageneral* f : {&fracliente, &fracobrador}) {
    f->SetAlign(ui::Align::Client);
    f->unibutton2.SetCaption("Seleccionar");
    f->Hide();
  }
  fracliente.lbltitulo.SetCaption("Clientes");
  fracobrador.lbltitulo.SetCaption("Cobradores");

  btncliente.OnClick = ui::Bind(this, &Tfframefiltrotrscxc::btnclienteClick);
  UniButton4.OnClick = ui::Bind(this, &Tfframefiltrotrscxc::UniButton4Click);
  editclt_codigo.OnExit = ui::Bind(this, &Tfframefiltrotrscxc::editclt_codigoExit);
  editcob_codigo.OnExit = ui::Bind(this, &Tfframefiltrotrscxc::editcob_codigoExit);
  fracliente.unibutton2.OnClick = ui::Bind(this, &Tfframefiltrotrscxc::fraclienteunibutton2Click);
  fracobrador.unibutton2.OnClick = ui::Bind(this, &Tfframefiltrotrscxc::fracobradorunibutton2Click);
  UniFrameCreate();
}

void Tfframefiltrotrscxc::UniFrameCreate() {
  core::TUniMainModule& mm = core::UniMainModule();
  qrytiposdocumentos.Close();
  qrytiposdocumentos.SQL.Clear();
  qrytiposdocumentos.SQL.Add(
      "select *,concat(tdo_descripcion,' (',tdo_codigo,')') tdo_descripcion_codigo from tipos_documentos");
  qrytiposdocumentos.SQL.Add("where cia_codigo = :cia_codigo");
  // The session's own condition on the types, set by the menu, never typed.
  if (!IsBlank(mm.gsCondicionTiposDocumentos)) qrytiposdocumentos.SQL.Add(mm.gsCondicionTiposDocumentos);
  qrytiposdocumentos.ParamByName("cia_codigo").SetAsString(mm.gs_cia_codigo);
  qrytiposdocumentos.Open();

  fracliente.aTabla = "clientes";
  fracliente.aCampoCodigo = "clt_codigo";
  fracliente.aCampoDescripcion = "clt_nombres";
  fracliente.aCampo3 = "clt_apellidos Apellidos";
  fracliente.aCampoEstado = "clt_estado";
  fracobrador.aTabla = "cobradores";
  fracobrador.aCampoCodigo = "cob_codigo";
  fracobrador.aCampoDescripcion = "cob_nombre";

  const DateTime hoy = mm.ServerToday();
  reports::ShowDate(dtpfin, hoy);
  reports::ShowDate(dtpinicio, hoy.AddDays(-7));
}

void Tfframefiltrotrscxc::UniFrameDestroy() {
  for (db::Query* q : {&qrytiposdocumentos, &fracliente.qryConsulta, &fracobrador.qryConsulta}) q->Close();
}

void Tfframefiltrotrscxc::btnclienteClick() {
  fracliente.aCampo3 = "clt_apellidos";
  fracliente.acompania = core::UniMainModule().gs_cia_codigo;
  fracliente.Show();
}

void Tfframefiltrotrscxc::UniButton4Click() {
  fracobrador.acompania = core::UniMainModule().gs_cia_codigo;
  fracobrador.Show();
  if (!fracobrador.qryConsulta.Active() || fracobrador.qryConsulta.IsEmpty()) fracobrador.OpenConsulta();
}

void Tfframefiltrotrscxc::fraclienteunibutton2Click() {
  fracliente.Choose(editclt_codigo, editcliente);
}

void Tfframefiltrotrscxc::fracobradorunibutton2Click() {
  fracobrador.Choose(editcob_codigo, editcobrador);
}

void Tfframefiltrotrscxc::editclt_codigoExit() {
  editcliente.Clear();
  if (IsBlank(editclt_codigo.Text())) return;
  editcliente.SetText(core::UniMainModule().buscarSTR("clientes", "clt_codigo", Trim(editclt_codigo.Text()),
                                                      "clt_nombres", "clt_apellidos"));
}

void Tfframefiltrotrscxc::editcob_codigoExit() {
  editcobrador.Clear();
  if (IsBlank(editcob_codigo.Text())) return;
  editcobrador.SetText(
      core::UniMainModule().buscarSTR("cobradores", "cob_codigo", Trim(editcob_codigo.Text()), "cob_nombre"));
}

}  // namespace balemo::receivables
