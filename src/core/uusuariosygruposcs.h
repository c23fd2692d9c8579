#pragma once
// "Usuarios y grupos de usuarios [Escritorio]": the option groups of the
// maker's desktop program in the session company, one group at a time, found
// by its code. This program never applies them; it only keeps them. The
// desktop options offered are those of the desktop groups the template user
// BALEMO belongs to.
#include "core/optiongroupform.h"
#include "core/uframeconsultageneral.h"

namespace balemo::core {

class TfusuariosygruposCS : public TOptionGroupForm {
 public:
  TfusuariosygruposCS();

  ui::Button btnGrupo{&tabgrupos, "btnGrupo"};
  Tfframeconsultageneral framegrupos{&tabgrupos, "framegrupos"};
  db::Query qrymenu;

  void UniFormCreate();
  void openGrupoOpciones(const std::string& aCodigo);
  void btnGrupoClick();
  void framegruposunibutton2Click();
  void UniDBEdit1Exit();
  void qrygrupo_opcionesAfterScroll() override;

 protected:
  std::vector<Opcion> ListaOpciones() override { return opciones_; }
  std::string CodigoPorDefecto(int64_t id) const override { return std::to_string(id); }

 private:
  std::vector<Opcion> opciones_;  // read once, at creation
};

TfusuariosygruposCS& fusuariosygruposCS();

}  // namespace balemo::core
