#pragma once
// "Usuarios y grupos de usuarios": the option groups of this web program in
// the session company. The options are the items of the live main menu, so a
// group can grant anything the menu has.
#include "core/optiongroupform.h"

namespace balemo::core {

class Tfusuariosygrupos : public TOptionGroupForm {
 public:
  Tfusuariosygrupos();
  void UniFormCreate();

 protected:
  std::vector<Opcion> ListaOpciones() override;
  std::string CodigoPorDefecto(int64_t id) const override;
  // The first group of the company restricts every menu: ask before it is saved.
  void ConfirmarGrupo() override;
};

Tfusuariosygrupos& fusuariosygrupos();

}  // namespace balemo::core
