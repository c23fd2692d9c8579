/*
 * Offers the live main menu as the options a group can grant, and supplies the base form with that
 * list, a default code and a question before the first group is saved. The menu is walked again on
 * each ListaOpciones call, so no copy of it is kept here.
 */
#include "core/uusuariosygrupos.h"

#include <algorithm>

#include "core/markup.h"
#include "core/services_internal.h"
#include "core/umenu.h"
#include "core/uunimainmodule.h"

namespace balemo::core {

using namespace ui;

namespace {

constexpr const char* kModulo = "BMQLUN";

// One row per item, depth first. A level-2 item shows its header's caption
// beside its own only when it is itself a header.
void Walk(const TMenuItem& item, int level, const std::string& parentCaption,
          std::vector<TOptionGroupForm::Opcion>& out) {
  // The level picks the caption column: level 1 fills captions[0], level 3 captions[2], and level
  // 5, capped at 4, captions[3]. A row is added before its children are walked, so a header comes
  // ahead of its items.
  for (const TMenuItem& child : item.Items) {
    const std::string caption = detail::Trim(PlainText(child.Caption));
    TOptionGroupForm::Opcion o{child.Name, {"", "", "", ""}};
    if (level == 1) {
      o.captions[0] = caption;
    } else if (level == 2) {
      o.captions[0] = child.Items.empty() ? "" : parentCaption;
      o.captions[1] = caption;
    } else {
      o.captions[std::min(level, 4) - 1] = caption;
    }
    out.push_back(std::move(o));
    Walk(child, level + 1, caption, out);
  }
}

}  // namespace

Tfusuariosygrupos& fusuariosygrupos() { return GetFormInstance<Tfusuariosygrupos>(); }

Tfusuariosygrupos::Tfusuariosygrupos() : TOptionGroupForm("fusuariosygrupos", kModulo, 4) {
  SetCaption("Usuarios y grupos de usuarios");
  OnCreate = Bind(this, &Tfusuariosygrupos::UniFormCreate);
}

void Tfusuariosygrupos::UniFormCreate() {
  OpenUsuariosCompania();
  OpenGrupos();
}

std::vector<TOptionGroupForm::Opcion> Tfusuariosygrupos::ListaOpciones() {
  std::vector<Opcion> out;
  Walk(fmenu().menu111, 1, "", out);
  return out;
}

// Id 7 gives "BMQLUN-7".
std::string Tfusuariosygrupos::CodigoPorDefecto(int64_t id) const {
  return std::string(kModulo) + "-" + std::to_string(id);
}

void Tfusuariosygrupos::ConfirmarGrupo() {
  // Saving changes to an existing group never asks. The count covers this company and module only,
  // so groups of another module do not silence the question. Any answer but yes aborts.
  if (qrygrupo_opciones.State() != db::DataSetState::Insert) return;
  TUniMainModule& m = UniMainModule();
  db::Query q(&m.dbConnection);
  q.SQL.Add("select count(*) from grupo_opciones");
  q.SQL.Add("where companiaid = :companiaid");
  q.SQL.Add("and modulo = :modulo");
  q.ParamByName("companiaid").SetAsInteger(CompaniaId());
  q.ParamByName("modulo").SetAsString(kModulo);
  q.Open();
  if (q.Fields(0).AsInteger() > 0) return;
  // Once a company has a group, the menu shows each user only what his groups grant.
  const std::string pregunta = m.mensajesistema(
      "Este es el primer grupo de la compañía: al grabarlo, los usuarios que no pertenezcan a ningún grupo "
      "no verán ninguna opción del menú. ¿Desea continuar?");
  if (MessageDlg(pregunta, mtConfirmation, mbYesNo) != mrYes) Abort();
}

}  // namespace balemo::core
