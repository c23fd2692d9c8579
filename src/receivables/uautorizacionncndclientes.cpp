#include "receivables/uautorizacionncndclientes.h"

#include <string_view>
#include <vector>

#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/ui/messages.h"
#include "platform/util/parse.h"
#include "receivables/ledger/notesposting.h"
#include "receivables/uautorizacionrecibosdeingresos.h"

namespace balemo::receivables {

using core::MonitorColumn;
using core::MonitorField;
using core::MonitorMask;

namespace {

// Waiting notes are those "Autorizar nota" takes: pending and not yet decided.
constexpr const char* kPendingNotes[] = {"and tdo_tipo in ('NC','ND')"};

// A note's list shows a receipt's columns but its discount and late charge.
std::vector<MonitorColumn> NoteList() {
  std::vector<MonitorColumn> out;
  for (const MonitorColumn& c : PendingReceipts().list) {
    const std::string_view field = c.field;
    if (field != "cxc_descuento" && field != "cxc_mora_cobrada") out.push_back(c);
  }
  return out;
}

// The customer's code has no caption of its own: "Nombres" heads code and name.
constexpr MonitorField kNoteHeader[] = {
    {"Fecha", "cxc_fecha"},
    {"Tipo de TRS", "tdo_codigo"},
    {"No. de TRS", "cxc_codigo"},
    {"Nombres", "clt_codigo"},
    {"", "clt_nombre_completo"},
    {"Concepto", "cxc_concepto"},
    {"Localidad", "loc_codigo"},
    {"", "loc_descripcion"},
    {"Vendedor", "ven_codigo_cxc"},
    {"", "ven_nombre_cxc"},
    {"Cobrador", "cob_codigo_cxc"},
    {"", "cob_nombre_cxc"},
    {"Solicitado por", "usr_codigo_add"},
    {"Monto de la TRS", "cxc_monto_original", MonitorMask::Format},
};

// A note's lines show what a receipt's show up to the amount: notes grant
// no discount and collect no late charge.
const ReceivablesScreen& PendingNotes() {
  static const std::vector<MonitorColumn> kNoteList = NoteList();
  static const ReceivablesScreen screen{
      kPendingNotes, "Transacciones pendientes de autorización", "Datos de la transacción", kNoteList,
      kNoteHeader,   PendingReceipts().lines.first(5),           &kLedgerDocuments,         "Autorizar nota"};
  return screen;
}

}  // namespace

Tfautorizacionncndclientes& fautorizacionncndclientes() {
  return ui::GetFormInstance<Tfautorizacionncndclientes>();
}

Tfautorizacionncndclientes::Tfautorizacionncndclientes()
    : TReceivablesMonitorForm("fautorizacionncndclientes", PendingNotes()) {
  // The type and its pick list stand right of the base's filter column.
  SetClientSize(980, 560);
  ui::Layout tipo({.left = 450, .top = 8, .labelWidth = 90, .controlWidth = 90});
  tipo.Row(edittdo_codigo).Beside(editdocumento, 250).Gap().Line(frametipos, 520, 420);
  editdocumento.SetReadOnly(true);
  frametipos.lbltitulo.SetCaption("Tipos de documentos");
  frametipos.unibutton1.SetEnabled(false);

  OfferAt(btnaprobar, 0, "ok", "Autorizar nota", kCarryOnColour);
  OfferAt(btndeclinar, 1, "delete", "Declinar nota", kStopColour);
  PlaceAt(btnhistorico, 2);

  OnCreate = ui::Bind(this, &Tfautorizacionncndclientes::UniFormCreate);
  frametipos.unibutton2.OnClick = ui::Bind(this, &Tfautorizacionncndclientes::frametiposunibutton2Click);
  edittdo_codigo.OnExit = ui::Bind(this, &Tfautorizacionncndclientes::edittdo_codigoExit);
}

void Tfautorizacionncndclientes::UniFormCreate() {
  TReceivablesMonitorForm::UniFormCreate();
  ShowDecision();
  frametipos.aTabla = "tipos_documentos";
  frametipos.aCampoCodigo = "tdo_codigo";
  frametipos.aCampoDescripcion = "tdo_descripcion";
  frametipos.aCampoEstado.clear();
  frametipos.aNarrowing = {{.column = "tdo_tipo", .values = {"ND", "NC"}},
                           {.column = "tdo_afecta_cxc", .values = {"S"}}};
  frametipos.acompania.clear();
  frametipos.Show();
  frametipos.OpenConsulta();
}

// The annulment offers only declining.
void Tfautorizacionncndclientes::ShowDecision() {
  btnaprobar.SetVisible(Mode() != core::DecisionMode::Annul);
  SetCaption(ModeWord() + " de notas de créditos y débitos a clientes");
}

// The pick list stays open with its condition: it is the filter's own list.
void Tfautorizacionncndclientes::frametiposunibutton2Click() {
  db::Query& tipos = frametipos.qryConsulta;
  if (!tipos.Active() || tipos.IsEmpty()) {
    edittdo_codigo.Clear();
    editdocumento.Clear();
    ui::Abort();
  }
  edittdo_codigo.SetText(tipos.FieldByName("codigo").AsString());
  editdocumento.SetText(tipos.FieldByName("descripcion").AsString());
}

// Any type of the company is taken here; the list shows only notes anyway.
void Tfautorizacionncndclientes::edittdo_codigoExit() {
  editdocumento.Clear();
  if (util::IsBlank(edittdo_codigo.Text())) return;
  core::TUniMainModule& mm = m();
  editdocumento.SetText(
      mm.buscarSTR("tipos_documentos", "tdo_codigo", edittdo_codigo.Text(), "tdo_descripcion"));
  // Only said: the click that left the field still runs.
  if (util::IsBlank(editdocumento.Text())) ui::ShowMessage(mm.mensajesistema("codigo no encontrado"));
}

void Tfautorizacionncndclientes::ListConditions(db::Query& list) {
  if (util::IsBlank(edittdo_codigo.Text())) return;
  list.SQL.Add("and tdo_codigo = :tdo_codigo");
  list.ParamByName("tdo_codigo").SetAsString(edittdo_codigo.Text());
}

core::Outcome Tfautorizacionncndclientes::Decide(const core::DocAction& action) {
  if (!HasRow()) return {};
  return action.name == "Autorizar nota" ? PostNote(m(), Current()) : DeclineNote(m(), Current());
}

}  // namespace balemo::receivables
