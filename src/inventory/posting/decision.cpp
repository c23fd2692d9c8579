#include "inventory/posting/decision.h"

#include <functional>

#include "platform/db/transaction.h"
#include "platform/ui/failure.h"

namespace balemo::inventory {

namespace {

// What differs between the pending documents a supervisor decides: their
// tables, the flags an approval sets, the posting and how a refused posting
// is told.
struct DecisionKind {
  const core::DocKind& header;
  const char* lines;
  bool setsFlags;
  PostingResult (PostingEngine::*post)(const core::DocKey&);
  std::vector<std::string> (*refused)(const std::string& mensaje);
};

std::vector<std::string> InventoryRefusal(const std::string& mensaje) {
  return {"transaccion no autorizada: ", mensaje, "Proceso cancelado", mensaje};
}

// The posting's own texts first (" |a |b"), then the refusal.
std::vector<std::string> ReturnRefusal(const std::string& mensaje) {
  std::vector<std::string> out;
  for (size_t at = mensaje.find(" |"); at != std::string::npos;) {
    const size_t next = mensaje.find(" |", at + 2);
    out.push_back(mensaje.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2));
    at = next;
  }
  out.push_back("transaccion no autorizada");
  out.push_back("Proceso cancelado");
  return out;
}

const DecisionKind kInventory{kInventoryDocuments, "transacciones_inv_detalle", true, &PostingEngine::Post,
                              InventoryRefusal};
const DecisionKind kPurchaseReturn{kPurchaseReturns, "devolucion_compra_detalle", false,
                                   &PostingEngine::PostPurchaseReturn, ReturnRefusal};

core::Outcome Decide(core::TUniMainModule& m, const core::DocKey& key, Decision decision,
                     const DecisionKind& kind) {
  const bool aprobar = decision == Decision::Aprobar;
  const char estado = aprobar ? 'A' : 'R';
  m.gsMensage.clear();
  try {
    db::Transaction tx(m.dbConnection);
    m.gbContinuar = true;
    std::vector<db::ColumnValue> also;
    if (aprobar && kind.setsFlags) also = {{"tri_ind_revisada", "S"}, {"tri_ind_autorizada", "S"}};
    // Decided meanwhile by another session: nothing is written.
    if (!core::Transition(m.dbConnection, kind.header, key, 'P', estado, also))
      return {false, {"revise estado de la trs"}};
    if (aprobar) {
      PostingEngine engine(m);
      if (!(engine.*kind.post)(key).posted) return {false, kind.refused(m.gsMensage)};
    }
    db::Query lines(&m.dbConnection);
    lines.SQL.Add(std::string("update ") + kind.lines + " set dti_estado = :estado");
    lines.SQL.Add(
        " where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and tri_codigo = :tri");
    lines.ParamByName("estado").SetAsString(std::string(1, estado));
    lines.ParamByName("cia").SetAsString(key.cia);
    lines.ParamByName("loc").SetAsString(key.loc);
    lines.ParamByName("tdo").SetAsString(key.tdo);
    lines.ParamByName("tri").SetAsInteger(key.numero);
    lines.ExecSQL();
    m.proceso_ejecutado(aprobar ? "autorizacion" : "anulacion", key.tdo, std::to_string(key.numero), "");
    tx.Commit();
    return {true, {"Proceso terminado"}};
  } catch (const std::exception& e) {
    m.gbContinuar = false;
    return {false, {"Proceso cancelado", ui::FailureText(e)}};
  }
}

}  // namespace

core::Outcome DecideDocument(core::TUniMainModule& m, const core::DocKey& key, Decision decision) {
  return Decide(m, key, decision, kInventory);
}

core::Outcome DecidePurchaseReturn(core::TUniMainModule& m, const core::DocKey& key, Decision decision) {
  return Decide(m, key, decision, kPurchaseReturn);
}

}  // namespace balemo::inventory
