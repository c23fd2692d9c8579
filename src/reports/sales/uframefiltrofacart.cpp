#include "reports/sales/uframefiltrofacart.h"

#include "core/daterange.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"
#include "reports/common/reportform.h"
#include "reports/common/statement.h"

namespace balemo::reports {

using core::detail::Reopen;
using util::IsBlank;
using util::Trim;

Tfframefiltrofacart::Tfframefiltrofacart(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)) {
  core::TUniMainModule& mm = m();
  for (db::Query* q : {&qrytiposdocumentos, &qryfacturas}) q->SetConnection(&mm.dbConnection);
  SetBounds(0, 0, 860, 380);
  pnlfiltro.SetCaption("Filtro");
  pnlfiltro.SetBorder(true);
  pnlfiltro.SetBounds(0, 0, 860, 330);

  ui::Layout rows({.top = 28, .labelWidth = 90, .controlWidth = 300});
  rows.Row(lblcompania, dblcompania)
      .Row(lbldivision, dbldivision)
      .Row(lbllocalidad, dbllocalidad)
      .Row(lbltipodocmto, dbltipodocmto)
      .Row(lblinicio, dtpinicio, 140)
      .Row(lblfin, dtpfin, 140)
      .Row(cbtipo, 260)
      .Row(lblmoneda, cbmoneda, 140)
      .Row(cbFormato, 260);
  rows.NextColumn()
      .Row(lblcliente, editclt_codigo, 100)
      .Beside(btncliente, 32)
      .Beside(editcliente, 230)
      .Row(lblvendedor, editven_codigo, 100)
      .Beside(btnvendedor, 32)
      .Beside(editvendedor, 230)
      .Row(lblproducto, editart_codigo, 100)
      .Beside(btnproducto, 32)
      .Beside(editarticulo, 230)
      .Row(lbllinea, editlin_codigo, 100)
      .Beside(btnlinea, 32)
      .Beside(editlinea, 230)
      .Row(lblsublinea, editsbl_codigo, 100)
      .Beside(btnsublinea, 32)
      .Beside(editsublinea, 230)
      .Gap()
      .Row(UniButton1, 110)
      .Beside(UniButton2, 110);
  UniButton1.SetIcon("search");
  UniButton2.SetIcon("close");
  for (ui::Button* b : {&btncliente, &btnvendedor, &btnproducto, &btnlinea, &btnsublinea})
    b->SetIcon("search");
  for (ui::Edit* e : {&editcliente, &editvendedor, &editarticulo, &editlinea, &editsublinea})
    e->SetReadOnly(true);
  // The currency is the session's, and stays hidden.
  lblmoneda.Hide();
  cbmoneda.Hide();
  cbtipo.SetItems({"Clientes no relacionados", "Clientes relacionados", "Todos los clientes"});
  cbtipo.SetItemIndex(NoRelacionados);
  cbFormato.SetItems({"Resumido por producto", "Resumido por localidad", "Detallado"});
  cbFormato.SetItemIndex(ResumidoProducto);
  for (ui::DBLookupComboBox* l : {&dblcompania, &dbldivision, &dbllocalidad, &dbltipodocmto})
    l->SetEmptyText("Todas");

  qrytiposdocumentos.SQL.SetText(R"sql(
select *,concat('[',tdo_codigo,'] ',tdo_descripcion) tdo_descripcion_codigo
from tipos_documentos
where cia_codigo = :cia_codigo
and tdo_tipo = 'FT'
and tdo_debito_credito = 'D'
and tdo_estado = 'A'
order by tdo_descripcion)sql");
  dbltipodocmto.SetList(&qrytiposdocumentos, "tdo_codigo", "tdo_descripcion_codigo");
  cbmoneda.SetList(&mm.qrymonedas, "mon_codigo", "mon_simbolo");

  const struct {
    core::Tfframeconsultageneral* frame;
    const char *titulo, *tabla, *codigo, *descripcion, *estado;
    ui::Button* boton;
    ui::Edit *code, *name;
  } picks[] = {
      {&fracliente, "Clientes", "viewcliente", "clt_codigo", "clt_nombre_completo", "clt_estado", &btncliente,
       &editclt_codigo, &editcliente},
      {&fravendedor, "Vendedores", "vendedores", "ven_codigo", "ven_nombre", "", &btnvendedor,
       &editven_codigo, &editvendedor},
      {&fraart, "Productos", "articulos", "art_codigo", "art_descripcion", "art_estado", &btnproducto,
       &editart_codigo, &editarticulo},
      {&fralineas, "Lineas", "lineas", "lin_codigo", "lin_descripcion", "lin_estado", &btnlinea,
       &editlin_codigo, &editlinea},
      {&frasublinea, "Sublineas", "sublineas", "sbl_codigo", "sbl_descripcion", "sbl_estado", &btnsublinea,
       &editsbl_codigo, &editsublinea},
  };
  for (const auto& p : picks) {
    core::Tfframeconsultageneral* f = p.frame;
    f->SetAlign(ui::Align::Client);
    f->unibutton2.SetCaption("Seleccionar");
    f->lbltitulo.SetCaption(p.titulo);
    f->aTabla = p.tabla;
    f->aCampoCodigo = p.codigo;
    f->aCampoDescripcion = p.descripcion;
    f->aCampoEstado = p.estado;
    f->Hide();
    ui::Edit *code = p.code, *name = p.name;
    f->unibutton2.OnClick = [f, code, name](ui::Control&) { f->Choose(*code, *name); };
    p.boton->OnClick = [this, f](ui::Control&) {
      f->acompania = dblcompania.KeyValue();
      f->Show();
      // The salespeople once, while the list is empty; lines and sub-lines
      // every time (the sub-lines of the line typed).
      if (f == &fravendedor) {
        if (!f->qryConsulta.Active() || f->qryConsulta.IsEmpty()) f->OpenConsulta();
      } else if (f == &fralineas) {
        f->OpenConsulta();
      } else if (f == &frasublinea) {
        f->aCondicion = "and lin_codigo = " + db::QuotedStr(editlin_codigo.Text());
        f->OpenConsulta();
      }
    };
  }

  dblcompania.OnChange = ui::Bind(this, &Tfframefiltrofacart::dblcompaniaChange);
  dbldivision.OnChange = ui::Bind(this, &Tfframefiltrofacart::dbldivisionChange);
  editclt_codigo.OnExit = ui::Bind(this, &Tfframefiltrofacart::editclt_codigoExit);
  editven_codigo.OnExit = ui::Bind(this, &Tfframefiltrofacart::editven_codigoExit);
  editart_codigo.OnExit = ui::Bind(this, &Tfframefiltrofacart::editart_codigoExit);
  editlin_codigo.OnExit = ui::Bind(this, &Tfframefiltrofacart::editlin_codigoExit);
  editsbl_codigo.OnExit = ui::Bind(this, &Tfframefiltrofacart::editsbl_codigoExit);
  UniButton2.OnClick = ui::Bind(this, &Tfframefiltrofacart::UniButton2Click);
}

void Tfframefiltrofacart::UniFrameCreate() {
  core::TUniMainModule& mm = m();
  lugares.opencias();
  opendivs();
  lugares.openlocs();
  dbllocalidad.SetKeyValue("");
  opentdos();
  if (!mm.qrymonedas.Active()) mm.qrymonedas.Open();
  cbmoneda.SetKeyValue(mm.gs_mon_codigo);
  const DateTime hoy = mm.ServerToday();
  ShowDate(dtpinicio, hoy);
  ShowDate(dtpfin, hoy);
}

void Tfframefiltrofacart::UniFrameDestroy() {
  lugares.Close();
  for (db::Query* q : {&qrytiposdocumentos, &qryfacturas, &fracliente.qryConsulta, &fravendedor.qryConsulta})
    q->Close();
}

void Tfframefiltrofacart::UniButton2Click() {
  UniFrameDestroy();
  Hide();
}

void Tfframefiltrofacart::opendivs() {
  lugares.opendivs();
  // The session division only where the chosen company has it.
  if (!lugares.qrydivsusr.Locate("div_codigo", {db::Value(m().gs_div_codigo)}, false))
    dbldivision.SetKeyValue("");
}

void Tfframefiltrofacart::opentdos() { Reopen(qrytiposdocumentos, {{"cia_codigo", dblcompania.KeyValue()}}); }

void Tfframefiltrofacart::dblcompaniaChange() {
  for (ui::Edit* e : {&editven_codigo, &editvendedor, &editclt_codigo, &editcliente}) e->Clear();
  opendivs();
  lugares.qrylocsusr.Close();
  dbllocalidad.SetKeyValue("");
  opentdos();
}

void Tfframefiltrofacart::dbldivisionChange() {
  lugares.openlocs();
  dbllocalidad.SetKeyValue("");
}

void Tfframefiltrofacart::editclt_codigoExit() {
  editcliente.Clear();
  if (IsBlank(editclt_codigo.Text())) return;
  editcliente.SetText(
      m().buscarSTR("clientes", "clt_codigo", Trim(editclt_codigo.Text()), "clt_nombres", "clt_apellidos"));
}

void Tfframefiltrofacart::editven_codigoExit() {
  editvendedor.Clear();
  if (IsBlank(editven_codigo.Text())) return;
  editvendedor.SetText(m().buscarSTR("vendedores", "ven_codigo", Trim(editven_codigo.Text()), "ven_nombre"));
}

void Tfframefiltrofacart::editart_codigoExit() {
  editarticulo.Clear();
  if (IsBlank(editart_codigo.Text())) return;
  editarticulo.SetText(
      m().buscarSTR("articulos", "art_codigo", Trim(editart_codigo.Text()), "art_descripcion"));
}

void Tfframefiltrofacart::editlin_codigoExit() {
  editlinea.Clear();
  if (IsBlank(editlin_codigo.Text())) return;
  editlinea.SetText(m().buscarSTR("lineas", "lin_codigo", Trim(editlin_codigo.Text()), "lin_descripcion"));
}

void Tfframefiltrofacart::editsbl_codigoExit() {
  editsublinea.Clear();
  if (IsBlank(editsbl_codigo.Text())) return;
  // The sub-line's name by its code alone; the typed line only narrows its pick list.
  frasublinea.aCondicion = "and lin_codigo = " + db::QuotedStr(editlin_codigo.Text());
  editsublinea.SetText(
      m().buscarSTR("sublineas", "sbl_codigo", Trim(editsbl_codigo.Text()), "sbl_descripcion"));
}

void Tfframefiltrofacart::buscar() {
  const auto desde = dtpinicio.AsDateTime(), hasta = dtpfin.AsDateTime();
  if (!desde) ui::Refuse(dtpinicio, "Indique la fecha desde");
  if (!hasta) ui::Refuse(dtpfin, "Indique la fecha hasta");
  core::CheckDateRange(dtpinicio, dtpfin);
  Statement s(qryfacturas);
  s.Line("select * from vwfacturas_detalle");
  s.Line("where fac_fecha between :dfecha and :hfecha");
  s.Scope(ScopePolicy::UserCompaniesDivisionsLocations,
          {.cia = dblcompania.KeyValue(), .div = dbldivision.KeyValue(), .loc = dbllocalidad.KeyValue()});
  s.Equals("tdo_codigo", dbltipodocmto.KeyValue());
  // Codes go as typed; only the test for a value trims.
  s.Equals("clt_codigo", editclt_codigo.Text());
  s.Equals("ven_codigo", editven_codigo.Text());
  if (cbtipo.ItemIndex() == NoRelacionados) s.Line("and coalesce(cgr_indicador_relacionado,'N') = 'N'");
  if (cbtipo.ItemIndex() == Relacionados) s.Line("and coalesce(cgr_indicador_relacionado,'N') = 'S'");
  s.Equals("mon_codigo", cbmoneda.KeyValue());
  s.Equals("lin_codigo", editlin_codigo.Text());
  s.Equals("sbl_codigo", editsbl_codigo.Text());
  s.Equals("art_codigo", editart_codigo.Text());
  s.Line("and fac_estado not in ('R','N')");
  s.Line("order by cia_codigo,art_codigo,loc_codigo,tdo_codigo,fac_fecha,fac_codigo");
  s.Date("dfecha", desde->DatePart());
  s.Date("hfecha", hasta->DatePart());
  s.Open();
}

}  // namespace balemo::reports
