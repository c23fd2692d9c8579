#include "receivables/reports/uframefiltrocxc.h"

#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"

namespace balemo::receivables {

using core::detail::Reopen;
using util::IsBlank;
using util::Trim;

Tfframefiltrocxc::Tfframefiltrocxc(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)) {
  core::TUniMainModule& mm = m();
  for (db::Query* q : {&qrytiposdocumentos, &qrytipos, &qrygrupos, &qrystatus}) q->SetConnection(&mm.dbConnection);
  SetBounds(0, 0, 860, 250);
  pnlfiltro.SetBounds(0, 0, 860, 250);
  pnlfiltro.SetBorder(true);
  lbltitulo.SetBounds(8, 4, 200, 20);

  ui::Layout rows({.top = 28, .labelWidth = 90, .controlWidth = 300});
  rows.Row(lblcompania, dblcompania)
      .Row(lbldivision, dbldivision)
      .Row(lbllocalidad, dbllocalidad)
      .Row(lbltipodocmto, dbltipodocmto)
      .Row(lblcliente, editclt_codigo, 90)
      .Beside(btncliente, 32)
      .Beside(editcliente, 250)
      .Row(lblcobrador, editcob_codigo, 90)
      .Beside(UniButton4, 32)
      .Beside(editcobrador, 250);
  rows.NextColumn()
      .Row(lbltipo, dbltipo, 280)
      .Row(lblgrupo, dblgrupo, 280)
      .Row(lblstatus, dblstatus, 280)
      .Row(lblentre, editddia, 70)
      .Beside(lbly, 16)
      .Beside(edithdia, 70)
      .Beside(lbldias, 100);
  btncliente.SetIcon("search");
  UniButton4.SetIcon("search");
  editcliente.SetReadOnly(true);
  editcobrador.SetReadOnly(true);
  editddia.SetText("1");
  edithdia.SetEmptyText("N");
  for (ui::DBLookupComboBox* l :
       {&dblcompania, &dbldivision, &dbllocalidad, &dbltipodocmto, &dbltipo, &dblgrupo, &dblstatus})
    l->SetEmptyText("Todas");

  qrytiposdocumentos.SQL.SetText(R"sql(
select *,concat('[',tdo_codigo,'] ',tdo_descripcion) documento
from tipos_documentos
where cia_codigo = :cia_codigo
and tdo_tipo = 'FT'
and tdo_debito_credito = 'D'
and tdo_afecta_cxc = 'S'
order by upper(tdo_descripcion))sql");
  qrytipos.SQL.SetText(R"sql(
select *,concat('[',tcl_codigo,'] ',tcl_descripcion) tipo
from tipos_clientes
where cia_codigo = :cia_codigo
order by upper(tcl_descripcion))sql");
  qrygrupos.SQL.SetText(R"sql(
select *,concat('[',cgr_codigo,'] ',cgr_descripcion) grupo
from clientes_grupos
where cia_codigo = :cia_codigo
order by upper(cgr_descripcion))sql");
  qrystatus.SQL.SetText(R"sql(
select *,concat('[',stc_codigo,'] ',stc_descripcion) status
from status_clientes
where cia_codigo = :cia_codigo
order by upper(stc_descripcion))sql");

  dbltipodocmto.SetList(&qrytiposdocumentos, "tdo_codigo", "documento");
  dbltipo.SetList(&qrytipos, "tcl_codigo", "tipo");
  dblgrupo.SetList(&qrygrupos, "cgr_codigo", "grupo");
  dblstatus.SetList(&qrystatus, "stc_codigo", "status");

  for (core::Tfframeconsultageneral* f : {&fracliente, &fracobrador}) {
    f->SetAlign(ui::Align::Client);
    f->unibutton2.SetCaption("Seleccionar");
    f->Hide();
  }
  fracliente.lbltitulo.SetCaption("Clientes");
  fracobrador.lbltitulo.SetCaption("Cobradores");

  dblcompania.OnChange = ui::Bind(this, &Tfframefiltrocxc::dblcompaniaChange);
  dbldivision.OnChange = ui::Bind(this, &Tfframefiltrocxc::dbldivisionChange);
  btncliente.OnClick = ui::Bind(this, &Tfframefiltrocxc::btnclienteClick);
  UniButton4.OnClick = ui::Bind(this, &Tfframefiltrocxc::UniButton4Click);
  editclt_codigo.OnExit = ui::Bind(this, &Tfframefiltrocxc::editclt_codigoExit);
  editcob_codigo.OnExit = ui::Bind(this, &Tfframefiltrocxc::editcob_codigoExit);
  fracliente.unibutton2.OnClick = ui::Bind(this, &Tfframefiltrocxc::fraclienteunibutton2Click);
  fracobrador.unibutton2.OnClick = ui::Bind(this, &Tfframefiltrocxc::fracobradorunibutton2Click);
}

void Tfframefiltrocxc::UniFrameCreate() {
  lugares.opencias();
  lugares.opendivs();
  lugares.openlocs();
  opentdos();
  opentipos();
  opengrupos();
  openstatus();
  fracliente.aTabla = "clientes";
  fracliente.aCampoCodigo = "clt_codigo";
  fracliente.aCampoDescripcion = "clt_nombres";
  fracliente.aCampo3 = "clt_apellidos Apellidos";
  fracliente.aCampoEstado = "clt_estado";
  fracobrador.aTabla = "cobradores";
  fracobrador.aCampoCodigo = "cob_codigo";
  fracobrador.aCampoDescripcion = "cob_nombre";
}

void Tfframefiltrocxc::UniFrameDestroy() {
  lugares.Close();
  for (db::Query* q : {&qrytiposdocumentos, &qrytipos, &qrygrupos, &qrystatus, &fracliente.qryConsulta,
                       &fracobrador.qryConsulta})
    q->Close();
}

void Tfframefiltrocxc::opentdos() { Reopen(qrytiposdocumentos, {{"cia_codigo", dblcompania.KeyValue()}}); }
void Tfframefiltrocxc::opentipos() { Reopen(qrytipos, {{"cia_codigo", dblcompania.KeyValue()}}); }
void Tfframefiltrocxc::opengrupos() { Reopen(qrygrupos, {{"cia_codigo", dblcompania.KeyValue()}}); }
void Tfframefiltrocxc::openstatus() { Reopen(qrystatus, {{"cia_codigo", dblcompania.KeyValue()}}); }

void Tfframefiltrocxc::dblcompaniaChange() {
  for (ui::Edit* e : {&editcob_codigo, &editcobrador, &editclt_codigo, &editcliente}) e->Clear();
  opentipos();
  opengrupos();
  openstatus();
  lugares.opendivs();
  lugares.qrylocsusr.Close();
  dbllocalidad.SetKeyValue("");
  opentdos();
}

void Tfframefiltrocxc::dbldivisionChange() { lugares.openlocs(); }

void Tfframefiltrocxc::btnclienteClick() {
  fracliente.acompania = dblcompania.KeyValue();
  fracliente.aCampo3 = "clt_apellidos";
  fracliente.Show();
}

void Tfframefiltrocxc::UniButton4Click() {
  fracobrador.acompania = dblcompania.KeyValue();
  fracobrador.Show();
  if (!fracobrador.qryConsulta.Active() || fracobrador.qryConsulta.IsEmpty()) fracobrador.OpenConsulta();
}

void Tfframefiltrocxc::fraclienteunibutton2Click() {
  fracliente.Choose(editclt_codigo, editcliente);
}

void Tfframefiltrocxc::fracobradorunibutton2Click() {
  fracobrador.Choose(editcob_codigo, editcobrador);
}

void Tfframefiltrocxc::editclt_codigoExit() {
  editcliente.Clear();
  if (IsBlank(editclt_codigo.Text())) return;
  editcliente.SetText(
      m().buscarSTR("clientes", "clt_codigo", Trim(editclt_codigo.Text()), "clt_nombres", "clt_apellidos"));
}

void Tfframefiltrocxc::editcob_codigoExit() {
  editcobrador.Clear();
  if (IsBlank(editcob_codigo.Text())) return;
  editcobrador.SetText(m().buscarSTR("cobradores", "cob_codigo", Trim(editcob_codigo.Text()), "cob_nombre"));
}

std::optional<int64_t> Tfframefiltrocxc::Dias(ui::Edit& e) const {
  std::string text;
  for (char c : e.Text())
    if (c != ',') text.push_back(c);
  if (IsBlank(text)) return std::nullopt;
  const auto dias = util::ParseInteger(text);
  if (!dias) ui::Refuse(e, "Los días vencidos deben ser un número entero");
  return dias;
}

}  // namespace balemo::receivables
