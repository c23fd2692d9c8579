#pragma once
// The mailbox: the unread comments the help desk wrote on the user's tickets,
// a ticket's details, a reply to the selected comment, and marking all read.
#include "platform/db/query.h"
#include "platform/ui/captioned.h"
#include "platform/ui/fieldtable.h"
#include "platform/ui/ui.h"

namespace balemo::core {

class TfraBuzon : public ui::Frame {
 public:
  TfraBuzon(ui::Control* parent, std::string instanceName);

  ui::Captioned<ui::DBGrid> grdmsg{this, "grdmsg", "lbltitulo", "Mensajería"};
  ui::Panel pnlTicket{this, "pnlTicket"};
  // The ticket's details, each box showing its column of the ticket (the
  // detail between the two tables).
  ui::FieldTable<ui::Captioned<ui::Edit>> ticket{
      &pnlTicket,
      {{"edittic_numero", "tic_numero", "No. Ticket", 0, "lblnoticket"},
       {"edittic_fecha", "tic_fecha", "Fecha de apertura", 0, "lblfechaapertura"},
       {"edittic_fecha_entrega_estimada", "tic_fecha_entrega_estimada", "Entrega estimada", 0, "lblentrega"},
       {"edittic_descripcion", "tic_descripcion", "Descripción", 0, "lbldescripcion"}}};
  ui::Captioned<ui::Memo> memotic_descripcion_detallada{&pnlTicket, "memotic_descripcion_detallada", "lbldetalle", "Detalle"};
  ui::FieldTable<ui::Captioned<ui::Edit>> seguimiento{
      &pnlTicket,
      {{"editsti_descripcion", "sti_descripcion", "Status", 0, "lblstatus"},
       {"editusr_nombre", "usr_nombre", "Abierto por", 0, "lblabiertopor"},
       {"edittic_prioridad", "tic_prioridad", "Prioridad", 0, "lblprioridad"}}};
  ui::Button btnmas{this, "btnmas", "Mas ..."};
  ui::Button UniButton3{this, "UniButton3", "Refrescar"};
  ui::Button UniButton4{this, "UniButton4", "Cerrar"};
  ui::Edit editmsg{this, "editmsg"};
  ui::Button UniButton1{this, "UniButton1", "Enviar"};

  db::Query qryTicket;
  db::Query qryupdate;

  void UniFrameCreate();
  void btnmasClick();
  void UniButton1Click();  // "Enviar"
  void UniButton3Click();  // "Refrescar"
  // "Cerrar": marks every unread comment of the user read; false when that
  // failed (the comments stay unread).
  bool UniButton4Click();
};

}  // namespace balemo::core
