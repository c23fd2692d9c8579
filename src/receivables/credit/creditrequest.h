#pragma once
// A credit request ("SCR") and the goods it asks for, as every editor of a
// request keeps them: the header `solicitud_credito` (clt_codigo is the
// request number, the customer is codigo_cliente) and its lines
// `solicitud_credito_articulo`, one editable query each, the rules hung on
// their events.
//
// Only a pending request changes. Every save of the header, save of a line
// and delete of a line runs in one transaction that first takes the stored
// request and checks it is still pending (an approval by another session
// waits for it, or wins and leaves nothing written); a line and the header
// amounts it changes commit together or not at all.
#include <functional>
#include <string>

#include "core/uunimainmodule.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "platform/util/numberrule.h"

namespace balemo::receivables {

// A typed figure of a request and what it may hold, under the caption the
// editor shows it with: the box and the save refuse alike.
struct ScrFigure {
  const char* column;
  const char* caption;
  util::NumberRule rule;
};
// The three parts of the initial payment: none below zero.
inline constexpr ScrFigure kScrInitialParts[] = {
    {"monto_inicial", "Monto inicial", util::NotNegative(util::kAmountColumn)},
    {"monto_completivo_inicial", "Completivo de inicial", util::NotNegative(util::kAmountColumn)},
    {"monto_inicial_nopagado", "Inicial no pagado", util::NotNegative(util::kAmountColumn)}};
// A line asks for some of an article, at a price that is not below zero.
inline constexpr ScrFigure kScrLineFigures[] = {
    {"art_cantidad", "Cantidad", util::Positive(util::kLineQuantityColumn)},
    {"art_precio", "Precio", util::NotNegative(util::kCostColumn)}};
inline constexpr const char* kScrCustomerCaption = "Código de cliente";
inline constexpr const char* kScrNameCaption = "Nombre";

class CreditRequest {
 public:
  explicit CreditRequest(core::TUniMainModule& m);

  // The header reads one (cia_codigo, clt_codigo); the lines follow its current row.
  db::Query qrysolicitud_credito;
  db::Query qrysolicitud_credito_articulo;

  // Opens the request of the company; true when it exists. A database error
  // is shown with its own text and gives false.
  bool openSCR(const std::string& aCia, const std::string& aSCR);

  // The requested amount: the stored lines' totals, written to the header
  // with the amount to finance and the instalment.
  void getSuma();
  // The amount to finance and the instalment of the header being edited; no rounding.
  void getTotal();

  // Saves the header being edited or new.
  void SaveHeader();
  // Starts a new line (a header being edited or new is saved first).
  void NewLine();
  // Saves the line being edited or new, with the header amounts.
  void SaveLine();
  // Deletes the current line, with the header amounts.
  void DeleteLine();
  // The article of the line's code: reference, description, inventory type,
  // price and total; an unknown code is refused, the focus on `codeField`.
  void ArticleEntered(const ui::Control* codeField = nullptr);
  // The line total after its quantity or price changed.
  void LineTotal();
  // A code typed over the line's article whose exit never ran is looked up
  // (ArticleEntered) before anything else reads the line; true when it was.
  bool LookUpChangedArticle(const ui::Control* codeField = nullptr);
  // The customer of `code` in the request's company: its row in `row`, false
  // when there is none.
  bool FindCustomer(const std::string& code, db::Query& row);
  // Copies the customer's data from its row (of clientes) into the request.
  void CopyCustomer(db::Query& row);

  bool HeaderEditing() const { return header_.Editing(); }
  bool LineEditing() const { return lines_.Editing(); }
  // The status of the request shown; blank when none is.
  std::string Status();
  // "status no valido" unless the request shown is pending.
  void GuardStatus();

 private:
  void NewRequest(db::Query& q);
  void BeforeHeaderPost(db::Query& q);
  // Refuses, naming the field, a header without customer or name, a
  // customer that does not exist, or an initial part below zero.
  void CheckHeader(db::Query& q);
  // Refuses, naming the field, a quantity or price the line may not hold,
  // and, naming the product, a description or reference not its code's.
  void CheckLine(db::Query& q);
  void CheckLineArticle(db::Query& q);
  void NewArticle(db::Query& q);
  void OpenLines();
  // The lines of the current header row, read again only when it changed.
  void FollowRow();
  // The instalments of the header being edited; a count below 1 is refused.
  int64_t Cuotas();
  // Runs one write of the editor in a transaction that starts by taking the
  // stored request, still pending; `undo` puts the screen back after a failure.
  void Write(const std::function<void()>& step, const std::function<void()>& undo = {});

  core::TUniMainModule& m_;
  db::DataSource header_, lines_;
  std::string lineArticle_;  // the code whose article the line being edited holds
};

}  // namespace balemo::receivables
