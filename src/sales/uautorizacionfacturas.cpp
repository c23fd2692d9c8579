#include "sales/uautorizacionfacturas.h"

#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::sales {

namespace {

core::TUniMainModule& m() { return core::UniMainModule(); }

std::function<std::string(const db::Value&)> Mask(const std::string& mask) {
  return [mask](const db::Value& v) {
    if (v.IsNull()) return std::string();
    return mask.empty() ? util::FloatToText(v.AsFloat()) : util::FormatFloat(mask, v.AsFloat());
  };
}

// The invoice tab's header fields: caption (empty: beside the one before),
// list column, and whether it is an amount shown with the session mask.
struct HeaderField {
  const char *caption, *field;
  bool amount = false;
};
const HeaderField kHeaderFields[] = {
    {"Fecha", "fac_fecha"},
    {"Tipo", "tdo_descripcion"},
    {"Número", "fac_codigo"},
    {"Localidad", "loc_descripcion"},
    {"NCF", "fac_ncf"},
    {"Vendedor", "ven_nombre"},
    {"Condición", "cpa_descripcion"},
    {"Cliente", "clt_codigo"},
    {"", "nombre_completo"},
    {"Subtotal", "fac_subtotal", true},
    {"ITBIS", "fac_impuesto", true},
    {"Total", "fac_neto", true},
};

constexpr const char* kAzul = "#005AB5";  // RGB 0, 90, 181
constexpr const char* kRojo = "#FF0000";

}  // namespace

Tfautorizacionfacturas& fautorizacionfacturas() { return ui::GetFormInstance<Tfautorizacionfacturas>(); }

Tfautorizacionfacturas::Tfautorizacionfacturas() : Form("fautorizacionfacturas") {
  core::TUniMainModule& mm = m();
  qrydetalle.SetConnection(&mm.dbConnection);
  SetClientSize(900, 600);
  upc.SetAlign(ui::Align::Client);
  framefiltro.SetAlign(ui::Align::Client);

  db::Query& facturas = framefiltro.qryfacturas;
  UniDBGrid1.SetAlign(ui::Align::Client);
  UniDBGrid1.SetDataSource(&facturas);
  UniDBGrid1.AddColumn("fac_fecha", "Fecha", 90);
  UniDBGrid1.AddColumn("tdo_codigo", "Tipo FT", 70);
  UniDBGrid1.AddColumn("fac_codigo", "Número", 80);
  UniDBGrid1.AddColumn("nombre_completo", "Cliente", 240);
  UniDBGrid1.AddColumn("fac_neto", "Monto Facturado", 120).Format = Mask(mm.gsFormat);
  UniDBGrid1.AddColumn("loc_descripcion", "Localidad", 160);

  pnlDatos.SetAlign(ui::Align::Top);
  pnlDatos.SetHeight(190);
  ui::Layout datos({.top = 6, .labelWidth = 90, .controlWidth = 200, .rowHeight = 26, .rowGap = 4});
  int row = 0;
  for (const HeaderField& h : kHeaderFields) {
    auto edit = std::make_unique<ui::Edit>(&pnlDatos, std::string("dbedit") + h.field);
    edit->SetReadOnly(true);
    if (*h.caption) {
      if (row++ == 6) datos.NextColumn();
      headerLabels_.push_back(
          std::make_unique<ui::Label>(&pnlDatos, std::string("lbl") + h.field, h.caption));
      datos.Row(*headerLabels_.back(), *edit, 200);
    } else {
      datos.Beside(*edit, 220);
    }
    headerFields_.push_back(std::move(edit));
  }

  UniDBGrid2.SetAlign(ui::Align::Client);
  UniDBGrid2.SetDataSource(&qrydetalle);
  UniDBGrid2.AddColumn("art_codigo", "Artículo", 90);
  UniDBGrid2.AddColumn("art_descripcion", "Descripción", 220);
  UniDBGrid2.AddColumn("art_referencia", "Referencia", 90);
  UniDBGrid2.AddColumn("dfa_cantidad", "Cantidad", 80).Format = Mask(mm.gsFormat);
  UniDBGrid2.AddColumn("dfa_precio_itbis", "Precio", 100).Format = Mask(mm.gsFormat);
  UniDBGrid2.AddColumn("dfa_neto", "Total", 110).Format = Mask(mm.gsFormat);
  UniDBGrid2.AddColumn("dfa_debajo_precio_minimo", "Debajo precio minimo", 90);
  UniDBGrid2.AddColumn("dfa_sin_existencia", "Sin existencia", 90);
  pnlProceso.SetAlign(ui::Align::Bottom);
  pnlProceso.SetHeight(44);
  btnproceso.SetBounds(10, 6, 120, 32);
  frameproceso.SetAlign(ui::Align::Bottom);
  frameproceso.SetHeight(80);
  frameproceso.Hide();

  qrydetalle.SQL.SetText(R"sql(
select *
from vwfacturas_detalle
where cia_codigo = :cia_codigo
and loc_codigo = :loc_codigo
and tdo_codigo = :tdo_codigo
and fac_codigo = :fac_codigo
order by dfa_item)sql");

  // The list holds pending invoices only, whichever the mode.
  framefiltro.cbStatus.SetItemIndex(Tfframefiltrofac::Pendientes);
  framefiltro.cbStatus.SetEnabled(false);

  OnCreate = ui::Bind(this, &Tfautorizacionfacturas::UniFormCreate);
  OnClose = [this](ui::Control&, ui::CloseAction&) { UniFormClose(); };
  framefiltro.UniButton1.OnClick = ui::Bind(this, &Tfautorizacionfacturas::framefiltroUniButton1Click);
  framefiltro.UniButton2.OnClick = ui::Bind(this, &Tfautorizacionfacturas::framefiltroUniButton2Click);
  upc.OnChange = ui::Bind(this, &Tfautorizacionfacturas::upcChange);
  btnproceso.OnClick = ui::Bind(this, &Tfautorizacionfacturas::btnprocesoClick);
  frameproceso.btnAceptar.OnClick = ui::Bind(this, &Tfautorizacionfacturas::frameprocesobtnAceptarClick);
  frameproceso.btnCancelar.OnClick = ui::Bind(this, &Tfautorizacionfacturas::frameprocesobtnCancelarClick);
}

void Tfautorizacionfacturas::UniFormCreate() {
  core::TUniMainModule& mm = m();
  framefiltro.UniFrameCreate();
  SetCaption(mm.gsProceso + " de facturas");
  const bool anulacion = mm.gsProceso == "Anulación";
  gsProceso = anulacion ? "Anular" : "Autorizar";
  // Only an administrator may annul invoices of other days.
  const bool fechas = !anulacion || mm.gbUsradm;
  framefiltro.dtpinicio.SetEnabled(fechas);
  framefiltro.dtpfin.SetEnabled(fechas);
  framefiltro.cbtipo.SetItemIndex(Tfframefiltrofac::TodosLosClientes);
  btnproceso.SetCaption(gsProceso);
  btnproceso.SetIcon(anulacion ? "delete" : "ok");
  upc.SetActivePageIndex(0);
}

void Tfautorizacionfacturas::framefiltroUniButton1Click() {
  core::TUniMainModule& mm = m();
  framefiltro.cbStatus.SetItemIndex(Tfframefiltrofac::Pendientes);
  if (!framefiltro.dtpinicio.Enabled()) {
    // The dates a user may not change are today's, whatever reached the boxes.
    const DateTime hoy = core::detail::FechaOrThrow(mm.GetFechaActual());
    framefiltro.dtpinicio.SetDate(hoy.Year(), hoy.Month(), hoy.Day());
    framefiltro.dtpfin.SetDate(hoy.Year(), hoy.Month(), hoy.Day());
  }
  framefiltro.buscar();
  if (framefiltro.qryfacturas.IsEmpty())
    ui::ShowMessage(mm.mensajesistema("no hay registros"));
  else
    upc.SetActivePageIndex(1);
}

void Tfautorizacionfacturas::framefiltroUniButton2Click() { Close(); }

void Tfautorizacionfacturas::ShowHeader(bool rows) {
  db::Query& f = framefiltro.qryfacturas;
  for (size_t i = 0; i < headerFields_.size(); ++i) {
    const HeaderField& h = kHeaderFields[i];
    headerFields_[i]->SetText(
        rows ? util::FormatValue(f.FieldByName(h.field).AsValue(), h.amount ? m().gsFormat : "") : "");
  }
}

void Tfautorizacionfacturas::upcChange() {
  if (upc.ActivePage() != &tsInformacion) return;
  db::Query& f = framefiltro.qryfacturas;
  const bool rows = f.Active() && !f.IsEmpty();
  ShowHeader(rows);
  if (!rows) return;
  qrydetalle.Close();
  shown_ = InvoiceKey{f.FieldByName("cia_codigo").AsString(), f.FieldByName("loc_codigo").AsString(),
                      f.FieldByName("tdo_codigo").AsString(), f.FieldByName("fac_codigo").AsInteger()};
  qrydetalle.ParamByName("cia_codigo").SetAsString(shown_->cia);
  qrydetalle.ParamByName("loc_codigo").SetAsString(shown_->loc);
  qrydetalle.ParamByName("tdo_codigo").SetAsString(shown_->tdo);
  qrydetalle.ParamByName("fac_codigo").SetAsInteger(shown_->fac);
  qrydetalle.Open();
}

void Tfautorizacionfacturas::btnprocesoClick() {
  if (!shown_) ui::Refuse(m().mensajesistema("seleccione una factura"));
  btnproceso.SetEnabled(false);
  frameproceso.SetColor(util::Lower(gsProceso) == "anular" ? kRojo : kAzul);
  frameproceso.Show();
}

void Tfautorizacionfacturas::frameprocesobtnAceptarClick() {
  if (!shown_) return;
  core::TUniMainModule& mm = m();
  const InvoiceOutcome outcome =
      btnproceso.Caption() == "Anular" ? AnnulInvoice(mm, *shown_) : PostInvoice(mm, *shown_);
  for (const auto& text : outcome.messages) ui::ShowMessage(text);
  // A refusal leaves the confirmation up: the user may try again or cancel.
  if (!outcome.done) return;
  frameproceso.Hide();
  btnproceso.SetEnabled(true);
  qrydetalle.Close();
  shown_.reset();
  framefiltro.buscar();
}

void Tfautorizacionfacturas::frameprocesobtnCancelarClick() {
  frameproceso.Hide();
  btnproceso.SetEnabled(true);
}

void Tfautorizacionfacturas::UniFormClose() {
  qrydetalle.Close();
  framefiltro.qryfacturas.Close();
}

}  // namespace balemo::sales
