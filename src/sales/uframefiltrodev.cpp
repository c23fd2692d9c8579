#include "sales/uframefiltrodev.h"

#include "core/accesslists.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"
#include "sales/typednumber.h"

namespace balemo::sales {

using core::UniMainModule;
using util::IsBlank;

namespace {

void BindDate(db::Query& q, const char* name, const ui::DateEdit& d) {
  if (const auto v = d.AsDateTime())
    q.ParamByName(name).SetAsDateTime(*v);
  else
    q.ParamByName(name).Clear();
}

}  // namespace

Tfframefiltrodev::Tfframefiltrodev(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)) {
  core::TUniMainModule& m = UniMainModule();
  qrytiposdocumentos.SetConnection(&m.dbConnection);
  qrydevoluciones.SetConnection(&m.dbConnection);
  SetBounds(0, 0, 1000, 480);
  pnlfiltro.SetCaption("Filtro");
  pnlfiltro.SetBounds(0, 0, 1000, 420);
  ui::Layout rows({.labelWidth = 120, .controlWidth = 320});
  rows.Row(lbltipodocmto, dbltipodocmto)
      .Row(lbldivision, dbldivision)
      .Row(lbllocalidad, dbllocalidad)
      .Row(lblcliente, editclt_codigo, 110)
      .Beside(btncliente, 34)
      .Beside(editcliente, 260)
      .Row(lblvendedor, editven_codigo, 110)
      .Beside(UniButton4, 34)
      .Beside(editvendedor, 260)
      .Row(lblinicio, dtpinicio, 140)
      .Row(lblfin, dtpfin, 140)
      .Row(lblstatus, cbStatus, 160)
      .Row(lblnumero, editnumero, 140)
      .Row(lblfactura, editfactura, 140);
  for (ui::Button* b : {&btncliente, &UniButton4}) b->SetIcon("search");
  editcliente.SetReadOnly(true);
  editvendedor.SetReadOnly(true);
  cbStatus.SetItems({"Todos", "Pendientes", "Autorizados", "Nulos"});
  cbStatus.SetItemIndex(Todos);
  UniPanel1.SetBounds(0, 420, 1000, 56);
  UniButton1.SetBounds(10, 10, 110, 32);
  UniButton2.SetBounds(130, 10, 110, 32);
  for (core::Tfframeconsultageneral* f : {&fracliente, &fravendedor}) {
    f->SetAlign(ui::Align::Client);
    f->unibutton2.SetCaption("Seleccionar");
  }

  dbltipodocmto.SetList(&qrytiposdocumentos, "tdo_codigo", "tdo_descripcion_codigo");
  dbldivision.SetList(&m.qrydivisionesusuario, "div_codigo", "div_descripcion");
  dbllocalidad.SetList(&m.qrylocalidadesusuario, "loc_codigo", "loc_descripcion");

  btncliente.OnClick = ui::Bind(this, &Tfframefiltrodev::btnclienteClick);
  UniButton4.OnClick = ui::Bind(this, &Tfframefiltrodev::UniButton4Click);
  fracliente.unibutton2.OnClick = ui::Bind(this, &Tfframefiltrodev::fraclienteunibutton2Click);
  fravendedor.unibutton2.OnClick = ui::Bind(this, &Tfframefiltrodev::fravendedorunibutton2Click);
  editclt_codigo.OnExit = ui::Bind(this, &Tfframefiltrodev::editclt_codigoExit);
  editven_codigo.OnExit = ui::Bind(this, &Tfframefiltrodev::editven_codigoExit);
  UniFrameCreate();
}

void Tfframefiltrodev::UniFrameCreate() {
  core::TUniMainModule& m = UniMainModule();
  qrytiposdocumentos.Close();
  qrytiposdocumentos.SQL.SetText(
      R"sql(select *,concat(tdo_descripcion,' (',tdo_codigo,')') tdo_descripcion_codigo
from tipos_documentos where cia_codigo = :cia_codigo
and tdo_tipo = 'DV'
and tdo_estado = 'A'
order by tdo_descripcion)sql");
  qrytiposdocumentos.ParamByName("cia_codigo").SetAsString(m.gs_cia_codigo);
  qrytiposdocumentos.Open();

  fracliente.lbltitulo.SetCaption("Clientes");
  fracliente.aTabla = "viewcliente";
  fracliente.aCampoCodigo = "clt_codigo";
  fracliente.aCampoDescripcion = "clt_nombre_completo";
  fracliente.aCampoEstado = "clt_estado";
  fravendedor.lbltitulo.SetCaption("Vendedores");
  fravendedor.aTabla = "vendedores";
  fravendedor.aCampoCodigo = "ven_codigo";
  fravendedor.aCampoDescripcion = "ven_nombre";
  fracliente.Hide();
  fravendedor.Hide();

  const DateTime hoy = m.ServerToday();
  for (ui::DateEdit* d : {&dtpinicio, &dtpfin}) d->SetDate(hoy.Year(), hoy.Month(), hoy.Day());
}

void Tfframefiltrodev::UniFrameDestroy() {
  for (db::Query* q : {&qrytiposdocumentos, &fracliente.qryConsulta, &fravendedor.qryConsulta}) q->Close();
}

void Tfframefiltrodev::buscar() {
  core::TUniMainModule& m = UniMainModule();
  // Numbers first: a refused one leaves the list as it was.
  std::optional<long long> devolucion, factura;
  if (!IsBlank(editnumero.Text())) devolucion = TypedNumber(editnumero, "No. devolución");
  if (!IsBlank(editfactura.Text())) factura = TypedNumber(editfactura, "No. de factura");

  db::Query& q = qrydevoluciones;
  q.Close();
  q.SQL.Clear();
  q.ClearParams();
  q.SQL.Add("select * from viewdevoluciones_ventas");
  q.SQL.Add("where cia_codigo = :cia_codigo");
  // Without a choice the list keeps to the user's own divisions and locations.
  if (IsBlank(dbldivision.KeyValue()))
    q.SQL.Add("and div_codigo in " + core::InListOrNothing(m.gsdivsusr));
  else
    q.SQL.Add("and div_codigo = :div_codigo");
  if (IsBlank(dbllocalidad.KeyValue()))
    q.SQL.Add("and loc_codigo in " + core::InListOrNothing(m.gslocsusr));
  else
    q.SQL.Add("and loc_codigo = :loc_codigo");
  if (!IsBlank(dbltipodocmto.KeyValue())) q.SQL.Add("and tdo_codigo = :tdo_codigo");
  if (!IsBlank(editclt_codigo.Text())) q.SQL.Add("and clt_codigo = :clt_codigo");
  if (!IsBlank(editven_codigo.Text())) q.SQL.Add("and ven_codigo = :ven_codigo");
  if (devolucion) q.SQL.Add("and dev_codigo = :dev_codigo");
  if (factura) q.SQL.Add("and fac_codigo_referencia = :fac_codigo_referencia");
  switch (cbStatus.ItemIndex()) {
    case Pendientes:
      q.SQL.Add("and dev_estado = 'P'");
      break;
    case Autorizados:
      q.SQL.Add("and dev_estado = 'A'");
      break;
    case Nulos:
      q.SQL.Add("and dev_estado in ('R','N')");
      break;
    default:
      break;
  }
  q.SQL.Add("and dev_fecha between :dfecha and :hfecha");
  q.SQL.Add("order by dev_fecha,tdo_codigo,dev_codigo");

  q.ParamByName("cia_codigo").SetAsString(m.gs_cia_codigo);
  if (!IsBlank(dbldivision.KeyValue())) q.ParamByName("div_codigo").SetAsString(dbldivision.KeyValue());
  if (!IsBlank(dbllocalidad.KeyValue())) q.ParamByName("loc_codigo").SetAsString(dbllocalidad.KeyValue());
  if (!IsBlank(dbltipodocmto.KeyValue())) q.ParamByName("tdo_codigo").SetAsString(dbltipodocmto.KeyValue());
  if (!IsBlank(editclt_codigo.Text()))
    q.ParamByName("clt_codigo").SetAsString(util::Trim(editclt_codigo.Text()));
  if (!IsBlank(editven_codigo.Text()))
    q.ParamByName("ven_codigo").SetAsString(util::Trim(editven_codigo.Text()));
  if (devolucion) q.ParamByName("dev_codigo").SetAsInteger(*devolucion);
  if (factura) q.ParamByName("fac_codigo_referencia").SetAsInteger(*factura);
  BindDate(q, "dfecha", dtpinicio);
  BindDate(q, "hfecha", dtpfin);
  q.Open();
}

void Tfframefiltrodev::btnclienteClick() {
  fravendedor.Hide();
  fracliente.Show();
}

void Tfframefiltrodev::UniButton4Click() {
  fracliente.Hide();
  fravendedor.Show();
  if (!fravendedor.qryConsulta.Active() || fravendedor.qryConsulta.IsEmpty()) fravendedor.OpenConsulta();
}

void Tfframefiltrodev::fraclienteunibutton2Click() {
  fracliente.Choose(editclt_codigo, editcliente);
}

void Tfframefiltrodev::fravendedorunibutton2Click() {
  fravendedor.Choose(editven_codigo, editvendedor);
}

void Tfframefiltrodev::editclt_codigoExit() {
  editcliente.Clear();
  editcliente.SetText(UniMainModule().buscarSTR("clientes", "clt_codigo", util::Trim(editclt_codigo.Text()),
                                                "clt_nombres", "clt_apellidos"));
}

void Tfframefiltrodev::editven_codigoExit() {
  editvendedor.Clear();
  editvendedor.SetText(
      UniMainModule().buscarSTR("vendedores", "ven_codigo", util::Trim(editven_codigo.Text()), "ven_nombre"));
}

}  // namespace balemo::sales
