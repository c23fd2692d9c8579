#include "sales/udesactualizacionfacturas.h"

#include "core/uunimainmodule.h"
#include "platform/ui/messages.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"
#include "sales/invoicereversal.h"
#include "sales/typednumber.h"

namespace balemo::sales {

using util::IsBlank;

Tfdesactualizacionfacturas& fdesactualizacionfacturas() {
  return ui::GetFormInstance<Tfdesactualizacionfacturas>();
}

Tfdesactualizacionfacturas::Tfdesactualizacionfacturas() : Form("fdesactualizacionfacturas") {
  SetCaption("DesActualización de Facturas");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(framefiltro.Width(), framefiltro.Height());
  framefiltro.SetAlign(ui::Align::Client);
  framefiltro.btnbuscar.OnClick =
      ui::Bind(this, &Tfdesactualizacionfacturas::fframefiltrodesactualizar1UniButton3Click);
  framefiltro.UniButton2.OnClick =
      ui::Bind(this, &Tfdesactualizacionfacturas::fframefiltrodesactualizar1UniButton2Click);
  framefiltro.btnDesactualizar.OnClick =
      ui::Bind(this, &Tfdesactualizacionfacturas::framefiltrobtnDesactualizarClick);
  framefiltro.frameaceptar.btnAceptar.OnClick =
      ui::Bind(this, &Tfdesactualizacionfacturas::frameaceptarbtnAceptarClick);
  UniFormCreate();
}

void Tfdesactualizacionfacturas::UniFormCreate() {
  framefiltro.lModulo = "FAC";
  framefiltro.opentdos("FAC");
  framefiltro.frameaceptar.UniLabel1.SetCaption("Desea DESACTUALIZAR esta Factura?");
  framefiltro.btnDesactualizar.SetEnabled(false);
}

bool Tfdesactualizacionfacturas::buscar() {
  core::TUniMainModule& m = core::UniMainModule();
  Tfframefiltrodesactualizar& f = framefiltro;
  if (IsBlank(f.dblcompania.KeyValue())) f.dblcompania.SetKeyValue(m.gs_cia_codigo);
  if (IsBlank(f.dbldivision.KeyValue())) f.dbldivision.SetKeyValue(m.gs_div_codigo);
  if (IsBlank(f.dbllocalidad.KeyValue())) f.dbllocalidad.SetKeyValue(m.gs_loc_codigo);
  if (IsBlank(f.dbltipodocmto.KeyValue())) ui::Refuse(f.dbltipodocmto, m.mensajesistema("tipo no valido"));
  if (IsBlank(f.editnumero.Text())) ui::Refuse(f.editnumero, m.mensajesistema("numero no valido"));
  const long long numero = TypedNumber(f.editnumero, "Número trs");

  db::Query& q = f.qrytransaccion;
  q.Close();
  q.SQL.SetText(R"sql(select ft.*,coalesce(fco.clt_nombres,'') clt_nombre_factura
from viewfacturas ft left join facturas_clientes_contado fco on
fco.cia_codigo = ft.cia_codigo and fco.loc_codigo = ft.loc_codigo and
fco.tdo_codigo = ft.tdo_codigo and fco.fac_codigo = ft.fac_codigo
where ft.cia_codigo = :cia_codigo
and ft.div_codigo = :div_codigo
and ft.loc_codigo = :loc_codigo
and ft.tdo_codigo = :tdo_codigo
and ft.fac_codigo = :fac_codigo)sql");
  q.ParamByName("cia_codigo").SetAsString(f.dblcompania.KeyValue());
  q.ParamByName("div_codigo").SetAsString(f.dbldivision.KeyValue());
  q.ParamByName("loc_codigo").SetAsString(f.dbllocalidad.KeyValue());
  q.ParamByName("tdo_codigo").SetAsString(f.dbltipodocmto.KeyValue());
  q.ParamByName("fac_codigo").SetAsInteger(numero);
  q.Open();
  if (q.IsEmpty()) {
    ui::ShowMessage(m.mensajesistema("no hay registros"));
    return false;
  }
  f.editmonto.SetText(
      util::FormatFloat(m.gsFormat.empty() ? "#,0.00" : m.gsFormat, q.FieldByName("fac_neto").AsFloat()));
  const std::string contado = q.FieldByName("clt_nombre_factura").AsString();
  f.editcliente.SetText(!IsBlank(contado) ? contado
                                          : q.FieldByName("clt_nombres").AsString() + " " +
                                                q.FieldByName("clt_apellidos").AsString());
  f.editclt_codigo.SetText(q.FieldByName("clt_codigo").AsString());
  if (!q.FieldByName("fac_fecha").IsNull()) {
    const DateTime d = q.FieldByName("fac_fecha").AsDateTime();
    f.dtpfin.SetDate(d.Year(), d.Month(), d.Day());
  }
  const bool posted = q.FieldByName("fac_estado").AsString() == "A";
  f.btnDesactualizar.SetEnabled(posted);
  if (!posted) ui::ShowMessage(m.mensajesistema("Esta factura no está actualizada."));
  return posted;
}

void Tfdesactualizacionfacturas::fframefiltrodesactualizar1UniButton3Click() { buscar(); }

void Tfdesactualizacionfacturas::fframefiltrodesactualizar1UniButton2Click() { Close(); }

void Tfdesactualizacionfacturas::framefiltrobtnDesactualizarClick() {
  if (!buscar()) return;
  if (IsBlank(framefiltro.memcausa.Text())) {
    ui::ShowMessage(core::UniMainModule().mensajesistema("Debe digitar una causa o motivo"));
    return;
  }
  framefiltro.btnDesactualizar.SetEnabled(false);
  framefiltro.frameaceptar.Show();
}

void Tfdesactualizacionfacturas::frameaceptarbtnAceptarClick() {
  framefiltro.frameaceptar.Hide();
  desactualizar();
}

// The audit comment keeps what the user saw and why, one item a paragraph.
void Tfdesactualizacionfacturas::desactualizar() {
  core::TUniMainModule& m = core::UniMainModule();
  Tfframefiltrodesactualizar& f = framefiltro;
  const core::DocKey key{f.dblcompania.KeyValue(), f.dbllocalidad.KeyValue(), f.dbltipodocmto.KeyValue(),
                         TypedNumber(f.editnumero, "Número trs")};
  const std::string cr2 = "\r\r";
  const std::string comentario = "CIA: " + key.cia + " | LOC: " + key.loc + " | " + cr2 +
                                 "De fecha: " + f.dtpfin.Text() + cr2 + "Cliente: (" +
                                 f.editclt_codigo.Text() + ") " + f.editcliente.Text() + cr2 + "Monto: RD$" +
                                 util::FormatFloat("#0.00", m.ConvertString(f.editmonto.Text())) + cr2 +
                                 "CAUSA: " + f.memcausa.Text() + cr2;
  const core::Outcome o = ReverseInvoice(m, key, comentario);
  if (!o.done) f.frameaceptar.Show();
  ui::ShowMessages(o.messages);
}

}  // namespace balemo::sales
