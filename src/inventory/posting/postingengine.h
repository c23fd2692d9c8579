#pragma once
// The inventory posting engine: gives effect to one pending inventory
// document (purchase, adjustment in or out, cost change, transfer exit or
// entry, revaluation, product division) inside the caller's transaction.
//
// The kind is told from the document itself: its type's class and side, its
// tri_tipo and its cost-change flag. Every problem found is collected as
// " |" + text and the posting goes on to the end, so one attempt reports all
// of them; the caller then rolls back. The engine never commits.
#include <string>

#include "core/dockey.h"
#include "core/uunimainmodule.h"

namespace balemo::inventory {

struct PostingResult {
  bool posted = false;
  std::string messages{};  // " |text" per problem; empty when posted
};

class PostingEngine {
 public:
  explicit PostingEngine(core::TUniMainModule& m) : m_(m) {}

  // Posts the document's stock, costs, prices, payables, order receipt and
  // generated documents. An error raised inside refuses the posting with
  // its own text. The session's fields are left alone.
  PostingResult Post(const core::DocKey& key);

  // A purchase return (kept in devolucion_compra) sent back to its supplier:
  // copied into the ledger as a posted exit, its goods taken out of stock
  // (an article's lines together, never below what is stored), and, when its
  // type affects payables, a supplier credit applied to the purchase's open
  // instalments. Results as Post().
  PostingResult PostPurchaseReturn(const core::DocKey& key);

 private:
  core::TUniMainModule& m_;
};

}  // namespace balemo::inventory
