/*
 * Shows the help desk comments in a grid, lets the user see the ticket behind the current one,
 * answer it, and mark received comments as read. The comment list is a query of the main module,
 * so the detail view and the reply both act on the record that shared query stands on. The ticket
 * is read through a query of the frame's own; both writes reuse a second one, replacing its SQL
 * inside a new transaction on the help desk connection. A failed write is logged and shown, after
 * which the reply aborts and the marking answers false.
 */
#include "core/ufrabuzon.h"

#include <cstddef>
#include <string_view>

#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/db/transaction.h"
#include "platform/ui/failure.h"

namespace balemo::core {

using namespace ui;
using detail::Trim;

namespace {

// Null is answered before AsDateTime() is called, so a ticket date not filled in shows as an empty
// box.
std::string DateText(const db::Value& v) {
  if (v.IsNull()) return "";
  return detail::FormatFecha(v.AsDateTime());
}

}  // namespace

TfraBuzon::TfraBuzon(Control* parent, std::string instanceName) : Frame(parent, std::move(instanceName)) {
  TUniMainModule& m = UniMainModule();
  qryTicket.SetConnection(&m.dbhelpdesk);
  qryupdate.SetConnection(&m.dbhelpdesk);
  qryTicket.SQL.SetText(R"sql(select * from viewticket where tic_id = :tic_id)sql");

  SetBounds(0, 0, 640, 420);
  SetColor("#ffffff");
  grdmsg.label.SetBounds(10, 6, 300, 24);
  grdmsg.label.SetFontBold(true);
  grdmsg.label.SetFontSize(15);
  grdmsg.SetBounds(10, 36, 620, 300);
  grdmsg.SetDataSource(&m.qryComentariosticketusuarios);
  grdmsg.AddColumn("fecha_envio", "Fecha", 130).Format = [](const db::Value& v) {
    return v.IsNull() ? std::string() : detail::FormatFechaHora(v.AsDateTime());
  };
  grdmsg.AddColumn("comentario", "Mensaje", 330);
  grdmsg.AddColumn("usr_nombre_envia", "Enviado por", 150);

  // Takes the same rectangle as the grid, so only one of the two may be visible; btnmasClick swaps
  // them.
  pnlTicket.SetBounds(10, 36, 620, 300);
  pnlTicket.Hide();
  int top = 8;
  // Places a label beside its control and moves `top` on, captured by reference so that the calls
  // share it: the first row sits at 8, the next at 8 + 24 + 8 = 40, and the memo's height of 64
  // pushes what follows down by 72. The order of the calls is the order on screen.
  auto row = [&top](Label& l, Control& c, int height = 24) {
    l.SetBounds(8, top + 4, 130, 20);
    c.SetBounds(140, top, 460, height);
    top += height + 8;
  };
  auto rows = [&row](FieldTable<Captioned<Edit>>& table) {
    table.ForEach([&row](Captioned<Edit>& e) {
      row(e.label, e);
      e.SetReadOnly(true);
    });
  };
  rows(ticket);
  row(memotic_descripcion_detallada.label, memotic_descripcion_detallada, 64);
  rows(seguimiento);
  memotic_descripcion_detallada.SetReadOnly(true);

  btnmas.SetBounds(10, 344, 90, 28);
  UniButton3.SetBounds(106, 344, 90, 28);
  UniButton4.SetBounds(202, 344, 90, 28);
  editmsg.SetBounds(10, 382, 520, 28);
  editmsg.SetEmptyText("Responder");
  UniButton1.SetBounds(540, 382, 90, 28);

  btnmas.OnClick = Bind(this, &TfraBuzon::btnmasClick);
  UniButton1.OnClick = Bind(this, &TfraBuzon::UniButton1Click);
  UniButton3.OnClick = Bind(this, &TfraBuzon::UniButton3Click);
  // "Cerrar" is taken over by the host form, which also resets its envelope.
  UniFrameCreate();
}

void TfraBuzon::UniFrameCreate() { pnlTicket.SetAlign(Align::None); }

void TfraBuzon::btnmasClick() {
  TUniMainModule& m = UniMainModule();
  // The panel's visibility is the state of the toggle. The ticket is read again each time the
  // panel opens; without a current comment the grid stays.
  if (!pnlTicket.Visible()) {
    Query& c = m.qryComentariosticketusuarios;
    if (!c.Active() || c.IsEmpty()) return;
    qryTicket.Close();
    qryTicket.ParamByName("tic_id").SetAsInteger(c.FieldByName("tic_id").AsInteger());
    qryTicket.Open();
    // A ticket not found gives empty texts, which overwrite what the boxes held from the ticket
    // shown before.
    auto text = [this](const char* f) {
      return qryTicket.IsEmpty() ? "" : qryTicket.FieldByName(f).AsString();
    };
    auto date = [this](const char* f) {
      return qryTicket.IsEmpty() ? std::string() : DateText(qryTicket.FieldByName(f).AsValue());
    };
    // Each box shows its column; the ticket's dates as dates.
    for (FieldTable<Captioned<Edit>>* table : {&ticket, &seguimiento})
      for (std::size_t i = 0; i < table->size(); ++i) {
        // data() is passed on as a C string, so the column names must be null-terminated.
        const std::string_view column = table->field(i).column;
        table->box(i).SetText(column.starts_with("tic_fecha") ? date(column.data()) : text(column.data()));
      }
    memotic_descripcion_detallada.SetText(text("tic_descripcion_detallada"));
    grdmsg.Hide();
    pnlTicket.Show();
    btnmas.SetCaption("Menos");
  } else {
    grdmsg.Show();
    pnlTicket.Hide();
    btnmas.SetCaption("Mas ...");
  }
}

void TfraBuzon::UniButton3Click() {
  TUniMainModule& m = UniMainModule();
  m.buzon(m.gs_usuario_helpdesk);
}

void TfraBuzon::UniButton1Click() {
  TUniMainModule& m = UniMainModule();
  Query& c = m.qryComentariosticketusuarios;
  // Abort() has to leave the handler, since the lines below read the current record.
  if (!c.Active() || c.IsEmpty()) Abort();
  // One's own comment needs no reply.
  if (c.FieldByName("usr_codigo_envia").AsString() == m.gs_usuario_helpdesk) Abort();
  const std::string respuesta = editmsg.Text();
  // Trim only decides whether there is anything to send; the text is stored as typed.
  if (Trim(respuesta).empty()) {
    ShowMessage(m.mensajesistema("Escriba la respuesta antes de enviarla"));
    editmsg.SetFocus();
    Abort();
  }
  const std::string fecha = m.GetFechaHoraActual();
  try {
    // Being local to the try block, the transaction object is gone before the catch block shows
    // its messages.
    db::Transaction tx(m.dbhelpdesk);
    qryupdate.Close();
    // The reply starts as 'N' under the session's company, which is what UniButton4Click looks for
    // when its recipient marks comments as read.
    qryupdate.SQL.SetText(R"sql(
      insert into comentario_ticket_usuario
        (cia_codigo, tic_id, usr_codigo, usr_codigo_envia, indicador_lectura, fecha_envio, comentario)
      values (:cia_codigo, :tic_id, :usr_codigo, :usr_codigo_envia, 'N', :fecha_envio, :comentario))sql");
    qryupdate.ParamByName("cia_codigo").SetAsString(m.gs_cia_codigo);
    qryupdate.ParamByName("tic_id").SetAsInteger(c.FieldByName("tic_id").AsInteger());
    // The reply goes to whoever wrote the comment.
    qryupdate.ParamByName("usr_codigo").SetAsString(c.FieldByName("usr_codigo_envia").AsString());
    qryupdate.ParamByName("usr_codigo_envia").SetAsString(m.gs_usuario_helpdesk);
    qryupdate.ParamByName("fecha_envio").SetAsDateTime(detail::FechaOrThrow(fecha));
    qryupdate.ParamByName("comentario").SetAsString(respuesta);
    qryupdate.ExecSQL();
    tx.Commit();
  } catch (const std::exception& e) {
    ShowMessage(m.mensajesistema("Mensaje no enviado"));
    ServerLog(e.what());
    ShowMessage(FailureText(e));
    Abort();
  }
  // Reached only after the commit, so a failed reply leaves its text in the box.
  editmsg.Clear();
  ShowMessage(m.mensajesistema("Mensaje enviado correctamente"));
}

// Covers every unread comment addressed to the user in the session's company, not just the current
// one. The result tells the caller whether the marking was committed; on false the user has
// already seen the reason.
bool TfraBuzon::UniButton4Click() {
  TUniMainModule& m = UniMainModule();
  try {
    const std::string fecha = m.GetFechaHoraActual();
    db::Transaction tx(m.dbhelpdesk);
    qryupdate.Close();
    // The 'N' condition keeps the reading date of comments marked earlier.
    qryupdate.SQL.SetText(R"sql(
      update comentario_ticket_usuario
         set indicador_lectura = 'S', fecha_lectura = :fecha
       where cia_codigo = :cia_codigo
         and usr_codigo = :usr_codigo
         and indicador_lectura = 'N')sql");
    qryupdate.ParamByName("fecha").SetAsDateTime(detail::FechaOrThrow(fecha));
    qryupdate.ParamByName("cia_codigo").SetAsString(m.gs_cia_codigo);
    qryupdate.ParamByName("usr_codigo").SetAsString(m.gs_usuario_helpdesk);
    qryupdate.ExecSQL();
    tx.Commit();
    return true;
  } catch (const std::exception& e) {
    ShowMessage(m.mensajesistema("Proceso cancelado"));
    ServerLog(e.what());
    ShowMessage(FailureText(e));
    return false;
  }
}

}  // namespace balemo::core
