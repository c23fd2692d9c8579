#include "receivables/reports/uframefiltrocxc.h"

#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"

namespace balemo::receivables {

using core::detail::Reopen;
using util::IsBlank;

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

  lugares.OnCompanyChange = [this] {
    cliente.Clear();
    cobrador.Clear();
    OpenCompanyLists();
  };
}

void Tfframefiltrocxc::UniFrameCreate() {
  lugares.Open();
  OpenCompanyLists();
}

void Tfframefiltrocxc::UniFrameDestroy() {
  lugares.Close();
  cliente.Close();
  cobrador.Close();
  for (db::Query* q : {&qrytiposdocumentos, &qrytipos, &qrygrupos, &qrystatus}) q->Close();
}

void Tfframefiltrocxc::OpenCompanyLists() {
  for (db::Query* q : {&qrytiposdocumentos, &qrytipos, &qrygrupos, &qrystatus})
    Reopen(*q, {{"cia_codigo", dblcompania.KeyValue()}});
}

namespace {

std::optional<int64_t> Dias(const ui::Edit& e) {
  std::string text;
  for (char c : e.Text())
    if (c != ',') text.push_back(c);
  if (IsBlank(text)) return std::nullopt;
  const auto dias = util::ParseInteger(text);
  if (!dias) ui::Refuse(e, "Los días vencidos deben ser un número entero");
  return dias;
}

}  // namespace

CxcFiltro Tfframefiltrocxc::Value() const {
  CxcFiltro f{.lugar = lugares.Value(),
              .politica = lugares.policy(),
              .tipoDocumento = dbltipodocmto.KeyValue(),
              .cliente = cliente.Value(),
              .cobrador = cobrador.Value(),
              .tipoCliente = dbltipo.KeyValue(),
              .grupo = dblgrupo.KeyValue(),
              .status = dblstatus.KeyValue()};
  f.desdeDias = Dias(editddia);
  f.hastaDias = Dias(edithdia);
  return f;
}

}  // namespace balemo::receivables
