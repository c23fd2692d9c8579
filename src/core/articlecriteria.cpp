#include "core/articlecriteria.h"

#include "core/uunimainmodule.h"
#include "platform/util/parse.h"

namespace balemo::core {

void ShowArticleName(const ui::Edit& code, ui::Edit& name, bool clearFirst) {
  TUniMainModule& m = UniMainModule();
  if (clearFirst) name.Clear();
  const std::string codigo = util::Trim(code.Text());
  if (codigo.empty()) return;
  name.SetText(m.buscarSTR("articulos", "art_codigo", codigo, "art_descripcion"));
  if (util::IsBlank(name.Text())) ui::ShowMessage(m.mensajesistema("codigo no encontrado"));
}

void OpenSublines(const ui::DBLookupComboBox& linea, const std::string& cia) {
  TUniMainModule& m = UniMainModule();
  m.gs_lin_codigo = linea.KeyValue();
  m.Openquery(m.qrysublineas, "", cia);
}

}  // namespace balemo::core
