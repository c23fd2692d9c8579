#pragma once
// "Notas de clientes": pick a customer of the session company, browse and
// write its follow-up notes (oldest first) through the maintenance bar, and
// look at its receivables in the receivables frame, from which "Notas" leads
// back. A new note gets what the notes frame gives one.
#include <string>

#include "core/uframeclientes.h"
#include "core/uframemantenimiento.h"
#include "platform/db/query.h"
#include "platform/ui/fieldtable.h"
#include "platform/ui/ui.h"
#include "receivables/credit/uframecuentasporcobrar.h"

namespace balemo::receivables {

class Tfnotasdeclientes : public ui::Form {
 public:
  Tfnotasdeclientes();

  // The notes come first: the controls over them let go of them when destroyed.
  db::Query qrynotas;

  ui::Panel pnlcliente{this, "pnlcliente"};
  ui::Captioned<ui::Edit> editcodigo{&pnlcliente, "editcodigo", "lblcliente", "Cliente"};
  ui::Button btncliente{&pnlcliente, "btncliente", "..."};
  ui::Edit editnombre{&pnlcliente, "editnombre"};
  ui::Button btncuentasporcobrar{&pnlcliente, "btncuentasporcobrar", "Cuentas por cobrar"};
  ui::Button btnnotas{&pnlcliente, "btnnotas", "Notas"};

  ui::Panel pnlnota{this, "pnlnota"};
  core::Tfframemantenimiento fframemantenimiento1{&pnlnota, "fframemantenimiento1"};
  ui::Captioned<ui::DBLookupComboBox> dblstatus{&pnlnota, "dblstatus", "lblstatus", "Tipo"};
  // The note, and after the next step the date promised and who wrote it;
  // each box edits its column of the note.
  ui::FieldTable<ui::Captioned<ui::DBEdit>> nota{
      &pnlnota,
      {{"dbeditncl_fecha", "ncl_fecha", "Fecha", 110, "lblfecha"},
       {"dbeditncl_comentario", "ncl_comentario", "Descripción de la nota", 600, "lblcomentario"}}};
  ui::Captioned<ui::DBLookupComboBox> dblaccion{&pnlnota, "dblaccion", "lblaccion", "Siguiente paso"};
  ui::FieldTable<ui::Captioned<ui::DBEdit>> compromiso{
      &pnlnota,
      {{"dbeditncl_fecha_relacion", "ncl_fecha_relacion", "Fecha de compromiso", 110, "lblcompromiso"},
       {"dbeditusr_codigo", "usr_codigo", "Usuario", 110, "lblusuario"}}};
  ui::DBGrid gridnotas{&pnlnota, "gridnotas"};

  ui::Panel pnlpie{this, "pnlpie"};
  ui::Button btncerrar{&pnlpie, "btncerrar", "Cerrar"};

  core::Tfframeclientes frameclientes{this, "frameclientes"};
  Tfframecuentasporcobrar framecuentasporcobrar{this, "framecuentasporcobrar"};

  void UniFormCreate();
  // A known customer's name and notes; an unknown one is refused.
  void editcodigoExit();
  void btnclienteClick();
  void frameclientesUniDBGrid1DblClick();
  void btncuentasporcobrarClick();
  // Back from the receivables to the notes.
  void btnnotasClick();
  void OpenNotas();

 private:
  void ShowNotes(bool v);
  std::string aCompania_, aLocalidad_;
};

Tfnotasdeclientes& fnotasdeclientes();

}  // namespace balemo::receivables
