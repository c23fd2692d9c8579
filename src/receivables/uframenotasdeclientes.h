#pragma once
// A customer's follow-up notes: what was said, to whom, what was promised by
// when and the next step. Hosts set the company and location the notes
// belong to, the customer's code and name, and call OpenNota; new notes are
// written at once, outside any transaction, numbered from the session
// company's "CRM" counter. Notes are never deleted.
#include <string>

#include "core/uframenavegador.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/fieldtable.h"
#include "platform/ui/ui.h"

namespace balemo::receivables {

// What a new note is given wherever it is written: its company and location
// (blank ones become the session's, kept in the caller's fields), customer,
// reference, today's date, status "A" and the user.
void StartNote(db::Query& q, std::string& aCompania, std::string& aLocalidad, const std::string& cliente,
               const std::string& referencia);
// Before a note is saved: its type and next step from the two lists, and a
// new note's number from the session company's "CRM" counter.
void PrepareNotePost(db::Query& q, const ui::DBLookupComboBox& status, const ui::DBLookupComboBox& accion);
// What the user is told once a note is written.
inline constexpr const char* kNotaGrabada = "Nota grabada.";
// The two lists show the current note's type and next step.
void ShowNoteLists(db::Query& q, ui::DBLookupComboBox& status, ui::DBLookupComboBox& accion);

class Tfframenotasdeclientes : public ui::Frame {
 public:
  explicit Tfframenotasdeclientes(ui::Control* parent, std::string instanceName = "framenotas");

  // Company and location of the notes written; blank: the session's.
  std::string aCompania, aLocalidad;

  // The notes come first: the controls over them let go of them when destroyed.
  db::Query qrynota_cliente;
  db::DataSource dtsnota_cliente;

  ui::Captioned<ui::Edit> editcliente{this, "editcliente", "lblcliente", "Cliente"};
  ui::Button btncliente{this, "btncliente", "..."};
  ui::Edit editnombrecliente{this, "editnombrecliente"};
  ui::Captioned<ui::Edit> editreferencia{this, "editreferencia", "lblreferencia", "Referencia"};
  ui::Button btnbuscar{this, "btnbuscar", "Buscar"};
  core::Tframenavegador framenavegador{this, "framenavegador"};

  ui::Captioned<ui::DBLookupComboBox> dblstatus{this, "dblstatus", "lblstatus", "Tipo de nota"};
  // Each box edits its column of the note: the number and date it is registered with,
  // shown only, then what the user writes (the contact is picked with the
  // button beside it).
  ui::FieldTable<ui::Captioned<ui::DBEdit>> registro{
      this,
      {{"dbeditncl_codigo", "ncl_codigo", "Número", 110, "lblnumero"},
       {"dbeditncl_fecha", "ncl_fecha", "Fecha", 110, "lblfecha"}}};
  ui::FieldTable<ui::Captioned<ui::DBEdit>> nota{
      this,
      {{"dbeditncl_referencia", "ncl_referencia", "Referencia", 0, "lblncl_referencia"},
       {"dbeditncl_comentario", "ncl_comentario", "Comentario", 560, "lblcomentario"},
       {"dbeditncl_contacto", "ncl_contacto", "Contacto", 0, "lblcontacto"}}};
  ui::Button btncontacto{this, "btncontacto", "Contacto"};
  ui::Captioned<ui::DBEdit> dbeditncl_fecha_relacion{this, "dbeditncl_fecha_relacion", "lblcompromiso", "Fecha de compromiso"};
  ui::Captioned<ui::DBLookupComboBox> dblaccion{this, "dblaccion", "lblaccion", "Próximo paso"};
  ui::Captioned<ui::DBEdit> dbeditusr_codigo{this, "dbeditusr_codigo", "lblusuario", "Usuario"};
  ui::Button UniBitBtn3{this, "UniBitBtn3", "Imprimir"};
  ui::Button UniBitBtn4{this, "UniBitBtn4", "Cerrar"};

  // The people related to the customer, laid over the note.
  db::Query qrycontactos;
  ui::Panel pnlcontactos{this, "pnlcontactos"};
  ui::DBGrid gridcontactos{&pnlcontactos, "gridcontactos"};
  ui::Button btnaceptarcontacto{&pnlcontactos, "btnaceptarcontacto", "Aceptar"};
  ui::Button btncancelarcontacto{&pnlcontactos, "btncancelarcontacto", "Cancelar"};

  // The customer's notes, newest first; only those of the reference typed
  // when there is one.
  void OpenNota();
  // "Buscar": a blank customer puts the focus on it and stops.
  void btnbuscarClick();
  // "Cerrar" hides the frame; hosts take it over to show their own panel.
  void UniBitBtn4Click();
  // "Contacto": the customer's related people in the contact panel.
  void btncontactoClick();
  // The chosen person becomes the contact of a note being written; the
  // panel goes away either way.
  void btnaceptarcontactoClick();

 private:
  void NewNote(db::Query& q);
  void BeforePost(db::Query& q);
  void Shown(db::Query& q);
};

}  // namespace balemo::receivables
