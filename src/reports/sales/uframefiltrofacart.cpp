/*
 * Filter panel for invoice lines by article, with the query it feeds. The constructor places and
 * wires the controls, UniFrameCreate opens the lists and sets the starting values, and
 * UniFrameDestroy closes them again. Value checks the dates and gathers the choices into a Filtro;
 * buscar turns that into a statement on qryfacturas and leaves it open for reading. The format
 * chosen in cbFormato plays no part in that statement.
 */
#include "reports/sales/uframefiltrofacart.h"

#include "core/daterange.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"
#include "reports/common/reportform.h"
#include "reports/common/statement.h"

namespace balemo::reports {

using util::IsBlank;

Tfframefiltrofacart::Tfframefiltrofacart(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)) {
  core::TUniMainModule& mm = m();
  qryfacturas.SetConnection(&mm.dbConnection);
  SetBounds(0, 0, 860, 380);
  pnlfiltro.SetCaption("Filtro");
  pnlfiltro.SetBorder(true);
  pnlfiltro.SetBounds(0, 0, 860, 330);

  ui::Layout rows({.top = 28, .labelWidth = 90, .controlWidth = 300});
  rows.Row(*lugares.compania)
      .Row(lugares.division)
      .Row(lugares.localidad)
      .Row(dbltipodocmto)
      .Row(dtpinicio, 140)
      .Row(dtpfin, 140)
      .Row(cbtipo, 260)
      .Row(cbmoneda, 140)
      .Row(cbFormato, 260);
  rows.NextColumn();
  for (core::PartyPicker* p : {&cliente, &vendedor, &articulo, &linea, &sublinea}) p->Place(rows, 100, 230);
  rows.Gap().Row(UniButton1, 110).Beside(UniButton2, 110);
  UniButton1.SetIcon("search");
  UniButton2.SetIcon("close");
  // The currency is the session's, and stays hidden.
  cbmoneda.label.Hide();
  cbmoneda.Hide();
  cbtipo.SetItems({"Clientes no relacionados", "Clientes relacionados", "Todos los clientes"});
  // Value casts the item index back to Relacion, so the order of these items and the enumerators'
  // values must change together.
  cbtipo.SetItemIndex(NoRelacionados);
  cbFormato.SetItems({"Resumido por producto", "Resumido por localidad", "Detallado"});
  cbFormato.SetItemIndex(ResumidoProducto);
  lugares.SetEmptyText("Todas");
  cbmoneda.SetList(&mm.qrymonedas, "mon_codigo", "mon_simbolo");

  // The sub-lines of the line typed, bound.
  sublinea.BeforeShow = [this](core::Tfframeconsultageneral& f) {
    // Read each time the list is about to show, so it follows the line code as it stands then, not
    // as it was when the frame was built.
    f.aIgualCampo = "lin_codigo";
    f.aIgualValor = linea.code.Text();
  };
  cliente.ListIn(fracliente);
  vendedor.ListIn(fravendedor);
  articulo.ListIn(fraart);
  linea.ListIn(fralineas);
  sublinea.ListIn(frasublinea);
  lugares.Follow({&cliente, &vendedor}, &listas);
  // UniButton1 gets no handler here. FilterReportForm::Fill sets OnClick on both buttons, so on a
  // frame passed to it this handler is replaced.
  UniButton2.OnClick = ui::Bind(this, &Tfframefiltrofacart::UniButton2Click);
}

void Tfframefiltrofacart::UniFrameCreate() {
  core::TUniMainModule& mm = m();
  lugares.Open();
  lugares.localidad.SetKeyValue("");
  // The currency query belongs to the main module and may already be open; UniFrameDestroy leaves
  // it open too.
  if (!mm.qrymonedas.Active()) mm.qrymonedas.Open();
  cbmoneda.SetKeyValue(mm.gs_mon_codigo);
  const DateTime hoy = mm.ServerToday();
  ShowDate(dtpinicio, hoy);
  ShowDate(dtpfin, hoy);
}

void Tfframefiltrofacart::UniFrameDestroy() {
  lugares.Close();
  for (core::PartyPicker* p : {&articulo, &linea, &sublinea}) p->Close();
  qryfacturas.Close();
}

void Tfframefiltrofacart::UniButton2Click() {
  UniFrameDestroy();
  Hide();
}

Tfframefiltrofacart::Filtro Tfframefiltrofacart::Value() const {
  const auto desde = dtpinicio.AsDateTime(), hasta = dtpfin.AsDateTime();
  // Both dates are dereferenced further down, so a refusal has to leave the method here.
  if (!desde) ui::Refuse(dtpinicio, "Indique la fecha desde");
  if (!hasta) ui::Refuse(dtpfin, "Indique la fecha hasta");
  core::CheckDateRange(dtpinicio, dtpfin);
  const int relacion = cbtipo.ItemIndex();
  // The parties trimmed as every panel has them; the catalogue codes go as
  // typed, only the test for a value trims.
  return {.lugar = lugares.Value(),
          .politica = lugares.policy(),
          .tipoDocumento = dbltipodocmto.KeyValue(),
          .cliente = cliente.Value(),
          .vendedor = vendedor.Value(),
          .articulo = articulo.AsTyped(),
          .linea = linea.AsTyped(),
          .sublinea = sublinea.AsTyped(),
          .moneda = cbmoneda.KeyValue(),
          .desde = desde->DatePart(),
          .hasta = hasta->DatePart(),
          .relacion = relacion == NoRelacionados || relacion == Relacionados ? static_cast<Relacion>(relacion)
                                                                             : TodosLosClientes};
}

void Tfframefiltrofacart::buscar() {
  // Taken before the statement is begun, so a refused date leaves qryfacturas as it was.
  const Filtro f = Value();
  Statement s(qryfacturas);
  s.Line("select * from vwfacturas_detalle");
  s.Line("where fac_fecha between :dfecha and :hfecha");
  s.Scope(f.politica, f.lugar);
  s.Equals("tdo_codigo", f.tipoDocumento);
  s.Equals("clt_codigo", f.cliente);
  s.Equals("ven_codigo", f.vendedor);
  // A null indicator counts as 'N': such a customer is listed among the unrelated and left out of
  // the related.
  if (f.relacion == NoRelacionados) s.Line("and coalesce(cgr_indicador_relacionado,'N') = 'N'");
  if (f.relacion == Relacionados) s.Line("and coalesce(cgr_indicador_relacionado,'N') = 'S'");
  s.Equals("mon_codigo", f.moneda);
  s.Equals("lin_codigo", f.linea);
  s.Equals("sbl_codigo", f.sublinea);
  s.Equals("art_codigo", f.articulo);
  // In SQL a null state fails this test as well, so those rows drop out along with 'R' and 'N'.
  s.Line("and fac_estado not in ('R','N')");
  s.Line("order by cia_codigo,art_codigo,loc_codigo,tdo_codigo,fac_fecha,fac_codigo");
  // Fills the :dfecha and :hfecha named in the text above; between takes in both ends, so equal
  // dates select a single day.
  s.Date("dfecha", f.desde);
  s.Date("hfecha", f.hasta);
  s.Open();
}

}  // namespace balemo::reports
