#include "sales/uframefiltrofac.h"

#include "core/accesslists.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"

namespace balemo::sales {

using core::detail::Reopen;
using util::IsBlank;
using util::Trim;

namespace {

void ShowDate(ui::DateEdit& e, const DateTime& d) { e.SetDate(d.Year(), d.Month(), d.Day()); }

}  // namespace

Tfframefiltrofac::Tfframefiltrofac(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)) {
  core::TUniMainModule& mm = m();
  for (db::Query* q : {&qrytiposdocumentos, &qrytipos, &qrygrupos, &qryfacturas, &qrydevoluciones})
    q->SetConnection(&mm.dbConnection);
  SetBounds(0, 0, 860, 420);

  ui::Layout rows({.top = 8, .labelWidth = 110, .controlWidth = 300});
  rows.Row(lblcompania, dblcompania)
      .Row(lbldivision, dbldivision)
      .Row(lbllocalidad, dbllocalidad)
      .Row(lbltipodocmto, dbltipodocmto)
      .Row(lblcliente, editclt_codigo, 110)
      .Beside(btncliente, 32)
      .Beside(editcliente, 260)
      .Row(lblvendedor, editven_codigo, 110)
      .Beside(UniButton4, 32)
      .Beside(editvendedor, 260)
      .Row(lblnumero, editnumero, 140);
  rows.NextColumn()
      .Row(lblinicio, dtpinicio, 140)
      .Row(lblfin, dtpfin, 140)
      .Row(lbltipo, dbltipo, 260)
      .Row(lblgrupo, dblgrupo, 260)
      .Row(cbtipo, 260)
      .Row(lblmoneda, cbmoneda, 140)
      .Row(lblstatus, cbStatus, 160)
      .Row(cbItbis, 160)
      .Gap()
      .Row(UniButton1, 110)
      .Beside(UniButton2, 110);
  UniButton1.SetIcon("search");
  UniButton2.SetIcon("close");
  btncliente.SetIcon("search");
  UniButton4.SetIcon("search");
  editcliente.SetReadOnly(true);
  editvendedor.SetReadOnly(true);
  editnumero.SetNumeric(true);
  cbtipo.SetItems({"Clientes no relacionados", "Clientes relacionados", "Todos los clientes"});
  cbtipo.SetItemIndex(NoRelacionados);
  cbStatus.SetItems({"Todas", "Pendientes", "Autorizadas", "Nulas"});
  cbItbis.Hide();
  for (ui::DBLookupComboBox* l :
       {&dblcompania, &dbldivision, &dbllocalidad, &dbltipodocmto, &dbltipo, &dblgrupo})
    l->SetEmptyText("Todas");

  qrytiposdocumentos.SQL.SetText(R"sql(
select *,concat('[',tdo_codigo,'] ',tdo_descripcion) tdo_descripcion_codigo
from tipos_documentos
where cia_codigo = :cia_codigo
and tdo_tipo = 'FT'
and tdo_debito_credito = 'D'
and tdo_estado = 'A'
order by tdo_descripcion)sql");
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

  dbltipodocmto.SetList(&qrytiposdocumentos, "tdo_codigo", "tdo_descripcion_codigo");
  dbltipo.SetList(&qrytipos, "tcl_codigo", "tipo");
  dblgrupo.SetList(&qrygrupos, "cgr_codigo", "grupo");
  cbmoneda.SetList(&mm.qrymonedas, "mon_codigo", "mon_simbolo");

  for (core::Tfframeconsultageneral* f : {&fracliente, &fravendedor}) {
    f->SetAlign(ui::Align::Client);
    f->unibutton2.SetCaption("Seleccionar");
    f->Hide();
  }
  fracliente.lbltitulo.SetCaption("Clientes");
  fravendedor.lbltitulo.SetCaption("Vendedores");

  dblcompania.OnChange = ui::Bind(this, &Tfframefiltrofac::dblcompaniaChange);
  dbldivision.OnChange = ui::Bind(this, &Tfframefiltrofac::dbldivisionChange);
  btncliente.OnClick = ui::Bind(this, &Tfframefiltrofac::btnclienteClick);
  UniButton4.OnClick = ui::Bind(this, &Tfframefiltrofac::UniButton4Click);
  editclt_codigo.OnExit = ui::Bind(this, &Tfframefiltrofac::editclt_codigoExit);
  editven_codigo.OnExit = ui::Bind(this, &Tfframefiltrofac::editven_codigoExit);
  fracliente.unibutton2.OnClick = ui::Bind(this, &Tfframefiltrofac::fraclienteunibutton2Click);
  fravendedor.unibutton2.OnClick = ui::Bind(this, &Tfframefiltrofac::fravendedorunibutton2Click);
  UniButton2.OnClick = ui::Bind(this, &Tfframefiltrofac::UniButton2Click);
}

void Tfframefiltrofac::UniFrameCreate() {
  core::TUniMainModule& mm = m();
  aCondicion.clear();
  aReporte = "ventas";
  lugares.opencias();
  lugares.opendivs();
  lugares.openlocs();
  opentdos();
  opentipos();
  opengrupos();
  if (!mm.qrymonedas.Active()) mm.qrymonedas.Open();
  cbmoneda.SetKeyValue(mm.gs_mon_codigo);

  fracliente.aTabla = "viewcliente";
  fracliente.aCampoCodigo = "clt_codigo";
  fracliente.aCampoDescripcion = "clt_nombre_completo";
  fracliente.aCampoEstado = "clt_estado";
  fravendedor.aTabla = "vendedores";
  fravendedor.aCampoCodigo = "ven_codigo";
  fravendedor.aCampoDescripcion = "ven_nombre";

  const DateTime hoy = mm.ServerToday();
  ShowDate(dtpfin, hoy);
  ShowDate(dtpinicio, hoy);
}

void Tfframefiltrofac::UniFrameDestroy() {
  lugares.Close();
  for (db::Query* q : {&qrytiposdocumentos, &qrytipos, &qrygrupos, &qryfacturas, &qrydevoluciones,
                       &fracliente.qryConsulta, &fravendedor.qryConsulta})
    q->Close();
}

void Tfframefiltrofac::UniButton2Click() {
  UniFrameDestroy();
  Hide();
}

void Tfframefiltrofac::opentdos() { Reopen(qrytiposdocumentos, {{"cia_codigo", dblcompania.KeyValue()}}); }
void Tfframefiltrofac::opentipos() { Reopen(qrytipos, {{"cia_codigo", dblcompania.KeyValue()}}); }
void Tfframefiltrofac::opengrupos() { Reopen(qrygrupos, {{"cia_codigo", dblcompania.KeyValue()}}); }

void Tfframefiltrofac::dblcompaniaChange() {
  for (ui::Edit* e : {&editven_codigo, &editvendedor, &editclt_codigo, &editcliente}) e->Clear();
  opentipos();
  opengrupos();
  lugares.opendivs();
  lugares.qrylocsusr.Close();
  dbllocalidad.SetKeyValue("");
  opentdos();
}

void Tfframefiltrofac::dbldivisionChange() { lugares.openlocs(); }

void Tfframefiltrofac::btnclienteClick() {
  fracliente.acompania = dblcompania.KeyValue();
  fracliente.Show();
}

void Tfframefiltrofac::UniButton4Click() {
  fravendedor.acompania = dblcompania.KeyValue();
  fravendedor.Show();
  if (!fravendedor.qryConsulta.Active() || fravendedor.qryConsulta.IsEmpty()) fravendedor.OpenConsulta();
}

void Tfframefiltrofac::fraclienteunibutton2Click() {
  fracliente.Choose(editclt_codigo, editcliente);
}

void Tfframefiltrofac::fravendedorunibutton2Click() {
  fravendedor.Choose(editven_codigo, editvendedor);
}

void Tfframefiltrofac::editclt_codigoExit() {
  editcliente.Clear();
  if (IsBlank(editclt_codigo.Text())) return;
  editcliente.SetText(
      m().buscarSTR("clientes", "clt_codigo", Trim(editclt_codigo.Text()), "clt_nombres", "clt_apellidos"));
}

void Tfframefiltrofac::editven_codigoExit() {
  editvendedor.Clear();
  if (IsBlank(editven_codigo.Text())) return;
  editvendedor.SetText(m().buscarSTR("vendedores", "ven_codigo", Trim(editven_codigo.Text()), "ven_nombre"));
}

void Tfframefiltrofac::CheckChoices() {
  if (!IsBlank(editnumero.Text())) {
    if (Trim(editnumero.Text()).find_first_not_of("0123456789") != std::string::npos)
      ui::Refuse(editnumero, "El número de factura solo admite dígitos");
    if (!util::ParseDocumentNumber(editnumero.Text()))
      ui::Refuse(editnumero, "No hay facturas con un número tan grande");
  }
  if (!dtpinicio.AsDateTime()) ui::Refuse(dtpinicio, "Indique la fecha desde");
  if (!dtpfin.AsDateTime()) ui::Refuse(dtpfin, "Indique la fecha hasta");
}

void Tfframefiltrofac::AddChoices(db::Query& q, Documentos documentos, const Grupo& grupo) {
  core::TUniMainModule& mm = m();
  const bool devoluciones = documentos == Documentos::Devoluciones;
  const bool notas = documentos == Documentos::NotasCredito;
  // A printed group's company stands for the company chosen (or the user's).
  const std::string cia = IsBlank(grupo.cia) ? dblcompania.KeyValue() : grupo.cia;
  const std::string div = dbldivision.KeyValue(), loc = dbllocalidad.KeyValue();
  std::vector<std::pair<const char*, std::string>> texts;
  q.SQL.Add(IsBlank(cia) ? "and cia_codigo in " + core::InListOrNothing(mm.gsciasusr) : "and cia_codigo = :cia_codigo");
  q.SQL.Add(IsBlank(div) ? "and div_codigo in " + core::InListOrNothing(mm.gsdivsusr) : "and div_codigo = :div_codigo");
  q.SQL.Add(IsBlank(loc) ? "and loc_codigo in " + core::InListOrNothing(mm.gslocsusr) : "and loc_codigo = :loc_codigo");
  if (!IsBlank(cia)) texts.emplace_back("cia_codigo", cia);
  if (!IsBlank(div)) texts.emplace_back("div_codigo", div);
  if (!IsBlank(loc)) texts.emplace_back("loc_codigo", loc);
  // Codes typed or chosen are bound, never spliced into the statement.
  auto choice = [&](const std::string& value, const char* column, const char* param) {
    if (IsBlank(value)) return;
    q.SQL.Add(std::string("and ") + column + " = :" + param);
    texts.emplace_back(param, Trim(value));
  };
  bool numero = false;
  if (notas) {
    // A credit note counts for its own salesperson whoever its customer is:
    // no customer, type, number, relation or currency choice applies.
    choice(IsBlank(grupo.ven) ? editven_codigo.Text() : grupo.ven, "ven_codigo_cxc", "ven_codigo");
  } else {
    choice(dbltipodocmto.KeyValue(), devoluciones ? "tdo_codigo_referencia" : "tdo_codigo", "tdo_codigo");
    choice(editclt_codigo.Text(), "clt_codigo", "clt_codigo");
    choice(IsBlank(editven_codigo.Text()) ? grupo.ven : editven_codigo.Text(), "ven_codigo", "ven_codigo");
    numero = !IsBlank(editnumero.Text());
    if (numero)
      q.SQL.Add(devoluciones ? "and fac_codigo_referencia = :fac_codigo" : "and fac_codigo = :fac_codigo");
    choice(dbltipo.KeyValue(), "tcl_codigo", "tcl_codigo");
    choice(dblgrupo.KeyValue(), "cgr_codigo", "cgr_codigo");
    if (cbtipo.ItemIndex() == NoRelacionados) q.SQL.Add("and coalesce(cgr_indicador_relacionado,'N') = 'N'");
    if (cbtipo.ItemIndex() == Relacionados) q.SQL.Add("and coalesce(cgr_indicador_relacionado,'N') = 'S'");
    choice(cbmoneda.KeyValue(), "mon_codigo", "mon_codigo");
    if (!IsBlank(aCondicion)) q.SQL.Add(aCondicion);
  }

  for (const auto& [param, value] : texts) q.ParamByName(param).SetAsString(value);
  if (numero) q.ParamByName("fac_codigo").SetAsInteger(*util::ParseDocumentNumber(editnumero.Text()));
  q.ParamByName("dfecha").SetAsDateTime(*dtpinicio.AsDateTime());
  q.ParamByName("hfecha").SetAsDateTime(*dtpfin.AsDateTime());
}

std::string Tfframefiltrofac::EstadoLine(const std::string& column) const {
  switch (cbStatus.ItemIndex()) {
    case Pendientes:
      return "and " + column + " = 'P'";
    case Autorizadas:
      return "and " + column + " = 'A'";
    case Nulas:
      return "and " + column + " in ('R','N')";
    default:
      return "and " + column + " not in ('R','N')";
  }
}

void Tfframefiltrofac::buscar() {
  // What the user typed is checked before the lists shown are replaced.
  CheckChoices();
  const int estado = cbStatus.ItemIndex();
  qryfacturas.Close();
  qryfacturas.SQL.Clear();
  qryfacturas.ClearParams();
  qryfacturas.SQL.Add("select * from viewfacturas");
  qryfacturas.SQL.Add("where fac_fecha between :dfecha and :hfecha");
  AddChoices(qryfacturas, Documentos::Facturas);
  // Annulled and null invoices show only when asked for.
  qryfacturas.SQL.Add(EstadoLine("fac_estado"));
  qryfacturas.SQL.Add("order by cia_codigo,");
  if (aReporte == "ventas") qryfacturas.SQL.Add("loc_codigo,");
  if (aReporte == "por vendedores") qryfacturas.SQL.Add("ven_codigo,");
  qryfacturas.SQL.Add("tdo_codigo,fac_fecha,fac_codigo");
  qryfacturas.Open();

  if (aReporte != "ventas") return;
  qrydevoluciones.Close();
  qrydevoluciones.SQL.Clear();
  qrydevoluciones.ClearParams();
  qrydevoluciones.SQL.Add("select * from viewdevoluciones_ventas");
  qrydevoluciones.SQL.Add("where dev_fecha between :dfecha and :hfecha");
  AddChoices(qrydevoluciones, Documentos::Devoluciones);
  if (estado == Pendientes)
    qrydevoluciones.SQL.Add("and dev_estado = 'P'");
  else if (estado == Autorizadas)
    qrydevoluciones.SQL.Add("and dev_estado = 'A'");
  else if (estado == Nulas)
    qrydevoluciones.SQL.Add("and dev_estado in ('R','N')");
  qrydevoluciones.SQL.Add("order by cia_codigo,loc_codigo,tdo_codigo,dev_fecha,dev_codigo");
  qrydevoluciones.Open();
}

}  // namespace balemo::sales
