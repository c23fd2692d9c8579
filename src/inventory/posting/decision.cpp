#include "inventory/posting/decision.h"

#include <optional>

#include "core/decide.h"
#include "core/wording.h"
#include "platform/db/connection.h"

namespace balemo::inventory {

namespace {

// What differs between the pending documents a supervisor decides: their
// kind, the table of their lines, the posting and how a refused posting is
// told.
struct DecisionKind {
  const core::DocKind& header;
  const char* lines;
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

const DecisionKind kInventory{kInventoryDocuments, "transacciones_inv_detalle", &PostingEngine::Post,
                              InventoryRefusal};
const DecisionKind kPurchaseReturn{kPurchaseReturns, "devolucion_compra_detalle",
                                   &PostingEngine::PostPurchaseReturn, ReturnRefusal};

const core::Wording kWording = core::WordingOf({.done = core::AsIs("Proceso terminado"),
                                                .notPending = core::AsIs("revise estado de la trs"),
                                                .cancelled = core::AsIs("Proceso cancelado"),
                                                .passesAborts = true});

// What an approval may hold of the database in memory while it runs and
// commits: enough for the stock rows, articles and lines a document of a
// thousand lines reads and changes in a large catalogue.
constexpr int kPostingCacheKb = 16 * 1024;

core::Outcome Decide(core::TUniMainModule& m, const core::DocKey& key, Decision decision,
                     const DecisionKind& kind) {
  std::optional<db::LargePageCache> pages;
  if (decision == Decision::Aprobar) pages.emplace(m.dbConnection, kPostingCacheKb);
  return core::Decide(m, kind.header, key, ActionName(decision), kWording, [&](core::Decision& d) {
    const char estado = d.action.to;
    if (estado == 'A') {
      PostingEngine engine(m);
      const PostingResult posting = (engine.*kind.post)(key);
      if (!posting.posted) return core::End::Stop(kind.refused(posting.messages));
    }
    db::Query lines(&d.conn);
    lines.SQL.Add(std::string("update ") + kind.lines + " set dti_estado = :estado");
    lines.SQL.Add(
        " where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and tri_codigo = :tri");
    lines.ParamByName("estado").SetAsString(std::string(1, estado));
    lines.ParamByName("cia").SetAsString(key.cia);
    lines.ParamByName("loc").SetAsString(key.loc);
    lines.ParamByName("tdo").SetAsString(key.tdo);
    lines.ParamByName("tri").SetAsInteger(key.numero);
    lines.ExecSQL();
    return core::End::Go();
  });
}

}  // namespace

const char* ActionName(Decision decision) { return decision == Decision::Aprobar ? "Aprobar" : "Anular"; }

core::Outcome DecideDocument(core::TUniMainModule& m, const core::DocKey& key, Decision decision) {
  return Decide(m, key, decision, kInventory);
}

core::Outcome DecidePurchaseReturn(core::TUniMainModule& m, const core::DocKey& key, Decision decision) {
  return Decide(m, key, decision, kPurchaseReturn);
}

}  // namespace balemo::inventory
