#include "inventory/posting/decision.h"

#include "platform/db/claim.h"
#include "platform/db/transaction.h"

namespace balemo::inventory {

DecisionOutcome DecideDocument(core::TUniMainModule& m, const DocumentKey& key, Decision decision) {
  const bool aprobar = decision == Decision::Aprobar;
  const std::string estado = aprobar ? "A" : "R";
  m.gsMensage.clear();
  try {
    db::Transaction tx(m.dbConnection);
    m.gbContinuar = true;
    const std::vector<db::ColumnValue> keys{{"cia_codigo", key.cia},
                                            {"loc_codigo", key.loc},
                                            {"tdo_codigo", key.tdo},
                                            {"tri_codigo", db::Value(key.tri)}};
    std::vector<db::ColumnValue> also;
    if (aprobar) also = {{"tri_ind_revisada", "S"}, {"tri_ind_autorizada", "S"}};
    // Decided meanwhile by another session: nothing is written.
    if (!db::ClaimState(m.dbConnection, "transacciones_inv", "tri_estado", "P", estado, keys, also))
      return {false, {"revise estado de la trs"}};
    if (aprobar && !PostingEngine(m).Post(key).posted)
      return {false, {"transaccion no autorizada: ", m.gsMensage, "Proceso cancelado", m.gsMensage}};
    db::Query lines(&m.dbConnection);
    lines.SQL.Add("update transacciones_inv_detalle set dti_estado = :estado");
    lines.SQL.Add(
        " where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and tri_codigo = :tri");
    lines.ParamByName("estado").SetAsString(estado);
    lines.ParamByName("cia").SetAsString(key.cia);
    lines.ParamByName("loc").SetAsString(key.loc);
    lines.ParamByName("tdo").SetAsString(key.tdo);
    lines.ParamByName("tri").SetAsInteger(key.tri);
    lines.ExecSQL();
    m.proceso_ejecutado(aprobar ? "autorizacion" : "anulacion", key.tdo, std::to_string(key.tri), "");
    tx.Commit();
    return {true, {"Proceso terminado"}};
  } catch (const std::exception& e) {
    m.gbContinuar = false;
    return {false, {"Proceso cancelado", e.what()}};
  }
}

}  // namespace balemo::inventory
