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
  ui::Label lblcliente{&pnlcliente, "lblcliente", "Cliente"};
  ui::Edit editcodigo{&pnlcliente, "editcodigo"};
  ui::Button btncliente{&pnlcliente, "btncliente", "..."};
  ui::Edit editnombre{&pnlcliente, "editnombre"};
  ui::Button btncuentasporcobrar{&pnlcliente, "btncuentasporcobrar", "Cuentas por cobrar"};
  ui::Button btnnotas{&pnlcliente, "btnnotas", "Notas"};

  ui::Panel pnlnota{this, "pnlnota"};
  core::Tfframemantenimiento fframemantenimiento1{&pnlnota, "fframemantenimiento1"};
  ui::Label lblstatus{&pnlnota, "lblstatus", "Tipo"};
  ui::DBLookupComboBox dblstatus{&pnlnota, "dblstatus"};
  ui::Label lblfecha{&pnlnota, "lblfecha", "Fecha"};
  ui::DBEdit dbeditncl_fecha{&pnlnota, "dbeditncl_fecha"};
  ui::Label lblcomentario{&pnlnota, "lblcomentario", "Descripción de la nota"};
  ui::DBEdit dbeditncl_comentario{&pnlnota, "dbeditncl_comentario"};
  ui::Label lblaccion{&pnlnota, "lblaccion", "Siguiente paso"};
  ui::DBLookupComboBox dblaccion{&pnlnota, "dblaccion"};
  ui::Label lblcompromiso{&pnlnota, "lblcompromiso", "Fecha de compromiso"};
  ui::DBEdit dbeditncl_fecha_relacion{&pnlnota, "dbeditncl_fecha_relacion"};
  ui::Label lblusuario{&pnlnota, "lblusuario", "Usuario"};
  ui::DBEdit dbeditusr_codigo{&pnlnota, "dbeditusr_codigo"};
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
