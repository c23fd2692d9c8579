#pragma once
// The mailbox: the unread comments the help desk wrote on the user's tickets,
// a ticket's details, a reply to the selected comment, and marking all read.
#include "platform/db/query.h"
#include "platform/ui/captioned.h"
#include "platform/ui/ui.h"

namespace balemo::core {

class TfraBuzon : public ui::Frame {
 public:
  TfraBuzon(ui::Control* parent, std::string instanceName);

  ui::Captioned<ui::DBGrid> grdmsg{this, "grdmsg", "lbltitulo", "Mensajería"};
  ui::Panel pnlTicket{this, "pnlTicket"};
  ui::Captioned<ui::Edit> edittic_numero{&pnlTicket, "edittic_numero", "lblnoticket", "No. Ticket"};
  ui::Captioned<ui::Edit> edittic_fecha{&pnlTicket, "edittic_fecha", "lblfechaapertura", "Fecha de apertura"};
  ui::Captioned<ui::Edit> edittic_fecha_entrega_estimada{&pnlTicket, "edittic_fecha_entrega_estimada", "lblentrega", "Entrega estimada"};
  ui::Captioned<ui::Edit> edittic_descripcion{&pnlTicket, "edittic_descripcion", "lbldescripcion", "Descripción"};
  ui::Captioned<ui::Memo> memotic_descripcion_detallada{&pnlTicket, "memotic_descripcion_detallada", "lbldetalle", "Detalle"};
  ui::Captioned<ui::Edit> editsti_descripcion{&pnlTicket, "editsti_descripcion", "lblstatus", "Status"};
  ui::Captioned<ui::Edit> editusr_nombre{&pnlTicket, "editusr_nombre", "lblabiertopor", "Abierto por"};
  ui::Captioned<ui::Edit> edittic_prioridad{&pnlTicket, "edittic_prioridad", "lblprioridad", "Prioridad"};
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
