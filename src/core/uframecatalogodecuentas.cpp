/*
 * Searches the session company's chart of accounts from one line of text and lists the matches by
 * code. The key handling set up in the constructor calls buscar, which rewrites and reopens the
 * query that feeds the grid.
 */
#include "core/uframecatalogodecuentas.h"

#include "core/framepieces.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"

namespace balemo::core {

using namespace detail;

Tfframecatalogodecuentas::Tfframecatalogodecuentas(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)), qryCuentas(&UniMainModule().dbConnection) {
  SetBounds(0, 0, 520, 400);
  SetColor("#ffffff");
  editbuscar.SetBounds(8, 8, 504, 30);
  editbuscar.SetEmptyText("Buscar cuenta");
  editbuscar.SetClearButton(true);
  // Up to the account's description (150), the widest column it searches.
  editbuscar.SetMaxLength(150);
  UniDBGrid1.SetBounds(8, 46, 504, 346);
  UniDBGrid1.SetDataSource(&qryCuentas);
  UniDBGrid1.SetHint("Doble click para seleccionar");
  UniDBGrid1.SetShowHint(true);
  UniDBGrid1.SetPageSize(100);
  UniDBGrid1.AddColumn("CAT_CODIGO", "Código", 130);
  UniDBGrid1.AddColumn("CAT_DESCRIPCION", "Descripción", 340);
  SearchKeys(*this, editbuscar, SearchOnLeave::Yes, [this] { buscar(); });
}

void Tfframecatalogodecuentas::buscar() {
  const std::string t = editbuscar.Text();
  qryCuentas.Close();
  qryCuentas.SQL.Clear();
  qryCuentas.SQL.Add("select * from catalogo_cuentas where cia_codigo = :cia_codigo");
  qryCuentas.ParamByName("cia_codigo").SetAsString(UniMainModule().gs_cia_codigo);
  // Blank text adds no condition, so the whole chart is listed.
  if (!IsBlank(t)) {
    // The parenthesis opened here closes after the description; without it the "or" would let in
    // accounts of other companies. Typing 11 finds code 1101, but code 2011 only if its
    // description holds 11.
    qryCuentas.SQL.Add(std::string("and (cat_codigo like :inicio") + db::kLikeEscape);
    qryCuentas.SQL.Add(std::string("or cat_descripcion like :contiene") + db::kLikeEscape + ")");
    qryCuentas.ParamByName("inicio").SetAsString(db::LikeStartsWith(t));
    qryCuentas.ParamByName("contiene").SetAsString(db::LikeContains(t));
  }
  qryCuentas.SQL.Add("order by cat_codigo");
  qryCuentas.Open();
}

}  // namespace balemo::core
