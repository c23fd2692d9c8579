#pragma once
// "Notas de clientes": pick a customer of the session company, browse and
// write its follow-up notes (oldest first) through the maintenance bar, and
// look at its receivables in the receivables frame, from which "Notas" leads
// back. A new note gets what the notes frame gives one.
#include <string>

#include "core/uframeclientes.h"
#include "core/uframemantenimiento.h"
#include "platform/db/query.h"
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
  ui::Captioned<ui::DBEdit> dbeditncl_fecha{&pnlnota, "dbeditncl_fecha", "lblfecha", "Fecha"};
  ui::Captioned<ui::DBEdit> dbeditncl_comentario{&pnlnota, "dbeditncl_comentario", "lblcomentario", "Descripción de la nota"};
  ui::Captioned<ui::DBLookupComboBox> dblaccion{&pnlnota, "dblaccion", "lblaccion", "Siguiente paso"};
  ui::Captioned<ui::DBEdit> dbeditncl_fecha_relacion{&pnlnota, "dbeditncl_fecha_relacion", "lblcompromiso", "Fecha de compromiso"};
  ui::Captioned<ui::DBEdit> dbeditusr_codigo{&pnlnota, "dbeditusr_codigo", "lblusuario", "Usuario"};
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
