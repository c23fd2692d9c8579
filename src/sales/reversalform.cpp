/*
 * Runs the screen that finds one document and has it reversed. The constructor wires the filter
 * frame's buttons; buscar fills the frame from the query in search_, and its result decides
 * whether the reversal may go on. framefiltrobtnDesactualizarClick leads to the confirmation, and
 * accepting that leads through desactualizar to the derived class's Reverse. The frame's boxes
 * carry the state between these steps: Documento reads them anew each time, and the audit comment
 * is built from their text.
 */
#include "sales/reversalform.h"

#include "platform/ui/messages.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::sales {

using util::IsBlank;

// search is kept by reference, so it must outlive the form. UniFormCreate already reads it.
TReversalForm::TReversalForm(std::string name, const ReversalSearch& search)
    : Form(std::move(name)), search_(search) {
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(framefiltro.Width(), framefiltro.Height());
  framefiltro.SetAlign(ui::Align::Client);
  framefiltro.btnbuscar.OnClick = ui::Bind(this, &TReversalForm::fframefiltrodesactualizar1UniButton3Click);
  framefiltro.UniButton2.OnClick = ui::Bind(this, &TReversalForm::fframefiltrodesactualizar1UniButton2Click);
  framefiltro.btnDesactualizar.OnClick = ui::Bind(this, &TReversalForm::framefiltrobtnDesactualizarClick);
  framefiltro.frameaceptar.btnAceptar.OnClick = ui::Bind(this, &TReversalForm::frameaceptarbtnAceptarClick);
  UniFormCreate();
}

void TReversalForm::UniFormCreate() {
  framefiltro.lModulo = search_.modulo;
  framefiltro.opentdos(search_.modulo);
  framefiltro.frameaceptar.UniLabel1.SetCaption(search_.confirmacion);
  // Nothing has been found yet; buscar enables the button.
  framefiltro.btnDesactualizar.SetEnabled(false);
}

std::string TReversalForm::Cliente(db::Query& row) {
  return row.FieldByName("clt_nombres").AsString() + " " + row.FieldByName("clt_apellidos").AsString();
}

// Fills the blanks in a local value, so the boxes stay blank until buscar writes the resolved
// places back.
Tfframefiltrodesactualizar::Documento TReversalForm::Documento() const {
  const core::TUniMainModule& m = core::UniMainModule();
  Tfframefiltrodesactualizar::Documento d = framefiltro.Value();
  // A place left blank is the session's.
  for (auto [chosen, session] : {std::pair{&d.lugar.cia, &m.gs_cia_codigo},
                                 {&d.lugar.div, &m.gs_div_codigo},
                                 {&d.lugar.loc, &m.gs_loc_codigo}})
    if (IsBlank(*chosen)) *chosen = *session;
  return d;
}

bool TReversalForm::buscar() {
  core::TUniMainModule& m = core::UniMainModule();
  Tfframefiltrodesactualizar& f = framefiltro;
  const Tfframefiltrodesactualizar::Documento d = Documento();
  // The places that stood in for blank ones show.
  f.lugares.compania->SetKeyValue(d.lugar.cia);
  f.lugares.division.SetKeyValue(d.lugar.div);
  f.lugares.localidad.SetKeyValue(d.lugar.loc);

  db::Query& q = f.qrytransaccion;
  q.Close();
  q.SQL.SetText(search_.sql);
  q.ParamByName("cia_codigo").SetAsString(d.lugar.cia);
  q.ParamByName("div_codigo").SetAsString(d.lugar.div);
  q.ParamByName("loc_codigo").SetAsString(d.lugar.loc);
  q.ParamByName("tdo_codigo").SetAsString(d.tipoDocumento);
  q.ParamByName("numero").SetAsInteger(d.numero);
  q.Open();
  if (q.IsEmpty()) {
    ui::ShowMessage(m.mensajesistema("no hay registros"));
    return false;
  }
  // With no session format, 1234.5 shows as 1,234.50.
  f.editmonto.SetText(
      util::FormatFloat(m.gsFormat.empty() ? "#,0.00" : m.gsFormat, q.FieldByName(search_.monto).AsFloat()));
  f.editcliente.SetText(Cliente(q));
  f.editclt_codigo.SetText(q.FieldByName("clt_codigo").AsString());
  if (!q.FieldByName(search_.fecha).IsNull()) {
    const DateTime d = q.FieldByName(search_.fecha).AsDateTime();
    f.dtpfin.SetDate(d.Year(), d.Month(), d.Day());
  }
  // Only state "A" counts as posted. A document in another state is still displayed, but with the
  // button off and a message.
  const bool posted = q.FieldByName(search_.estado).AsString() == "A";
  f.btnDesactualizar.SetEnabled(posted);
  if (!posted) ui::ShowMessage(m.mensajesistema(search_.noActualizada));
  return posted;
}

void TReversalForm::framefiltrobtnDesactualizarClick() {
  if (!buscar()) return;
  // The cause is checked after the search, so a blank one leaves the document displayed and the
  // button enabled for another try.
  if (IsBlank(framefiltro.memcausa.Text())) {
    ui::ShowMessage(core::UniMainModule().mensajesistema("Debe digitar una causa o motivo"));
    return;
  }
  // Stays off until a later buscar finds a posted document, so the button cannot be clicked again
  // behind the confirmation.
  framefiltro.btnDesactualizar.SetEnabled(false);
  framefiltro.frameaceptar.Show();
}

void TReversalForm::frameaceptarbtnAceptarClick() {
  // Hidden first, because desactualizar shows the frame again when the reversal fails.
  framefiltro.frameaceptar.Hide();
  desactualizar();
}

// The audit comment keeps what the user saw and why, one item a paragraph.
void TReversalForm::desactualizar() {
  core::TUniMainModule& m = core::UniMainModule();
  Tfframefiltrodesactualizar& f = framefiltro;
  const Tfframefiltrodesactualizar::Documento d = Documento();
  // The division narrows the search in buscar but is not part of the key.
  const core::DocKey key{d.lugar.cia, d.lugar.loc, d.tipoDocumento, d.numero};
  const std::string cr2 = "\r\r";
  // The amount is taken back from its box and written without thousands separators: 1,234.50 on
  // screen becomes RD$1234.50.
  const std::string comentario = CommentHead(key) + "De fecha: " + f.dtpfin.Text() + cr2 + "Cliente: (" +
                                 f.editclt_codigo.Text() + ") " + f.editcliente.Text() + cr2 + "Monto: RD$" +
                                 util::FormatFloat("#0.00", f.editmonto.Amount()) + cr2 +
                                 "CAUSA: " + f.memcausa.Text() + cr2;
  const core::Outcome o = Reverse(m, key, comentario);
  if (!o.done) f.frameaceptar.Show();
  ui::ShowMessages(o.messages);
}

}  // namespace balemo::sales
