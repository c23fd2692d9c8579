/*
 * Fills the fields that go with a typed or chosen code, working on the session's main module for
 * lookups and queries.
 */
#include "core/articlecriteria.h"

#include "core/uunimainmodule.h"
#include "platform/db/errors.h"
#include "platform/ui/failure.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"

namespace balemo::core {

CodeAndName::CodeAndName(ui::Control* parent, const std::string& code, const std::string& label,
                         const std::string& caption, const std::string& name, const std::string& button)
    : codigo(parent, code, label, caption), nombre(parent, name), boton(parent, button) {
  boton.SetIcon("search");
}

void CodeAndName::PlaceRow(ui::Layout& rows, int codeWidth, int nameWidth) {
  rows.Row(codigo, codeWidth).Beside(nombre, nameWidth).Beside(boton, 30);
}

void ShowArticleName(const ui::Edit& code, ui::Edit& name, bool clearFirst) {
  TUniMainModule& m = UniMainModule();
  // Without clearFirst a blank code leaves the earlier name on the screen, because the return
  // below comes before the lookup.
  if (clearFirst) name.Clear();
  const std::string codigo = util::Trim(code.Text());
  if (codigo.empty()) return;
  name.SetText(m.buscarSTR("articulos", "art_codigo", codigo, "art_descripcion"));
  // The name box itself tells whether the code was found, so a blank description counts as not
  // found.
  if (util::IsBlank(name.Text())) ui::ShowMessage(m.mensajesistema("codigo no encontrado"));
}

void OpenSublines(const ui::DBLookupComboBox& linea, const std::string& cia) {
  TUniMainModule& m = UniMainModule();
  // The line travels through the session and stays there after the call; only the company is
  // passed on.
  m.gs_lin_codigo = linea.KeyValue();
  m.Openquery(m.qrysublineas, "", cia);
}

}  // namespace balemo::core
