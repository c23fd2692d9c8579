#pragma once
// The fiscal and accounting rules of a cash document (a disbursement paid out
// of a cash box, or other income taken into one), over its header values and
// its distribution lines, without a screen: the form, its grid editor and the
// save ask the same questions here.
//
// A refusal comes back as a value: its text, as the message table keys it,
// and whether it is shown as an error or as information.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace balemo::receivables {

enum class CashKind { Disbursement, OtherIncome };

// The form takes its kind from its caption: "Desembolsos de caja" in any
// letter case is a disbursement, any other caption other income.
CashKind KindOfCaption(std::string_view caption);

struct CashRefusal {
  std::string text;
  bool error = true;  // false: an information box
  bool operator==(const CashRefusal&) const = default;
};

// Shown as it stands, never through the message table.
inline constexpr const char* kRncNoValido = "STOP!!! Este RNC no es válido";

// The header's typed amounts, as the form labels them and the refusals name them.
inline constexpr const char* kSubtotalCaption = "Subtotal";
inline constexpr const char* kItbisCaption = "Itbis";
inline constexpr const char* kOtrosImpuestosCaption = "Otros impuestos";

// The header values the rules read. Amounts are already numbers.
struct CashHeader {
  CashKind kind = CashKind::Disbursement;
  bool localidadFiscal = true;      // the location prints fiscal documents
  std::string ncfCodigo{};          // the type's fiscal receipt code; blank: none
  std::string rnc{}, ncf{}, ccg{};  // taxpayer, fiscal receipt, cost and expense class
  double subtotal = 0, itbis = 0, otrosImpuestos = 0;
  bool itbisIncluido = false;    // the typed subtotal carries the sales tax
  std::string cuentaCaja{};      // the box's account
  std::string cuentaConcepto{};  // the concept's account
};

// One row of the distribution grid; a blank account is an empty row, which
// keeps its place (the items are the rows' positions).
struct AccountLine {
  std::string cuenta{}, descripcion{};
  double debito = 0, credito = 0;
  bool operator==(const AccountLine&) const = default;
};

// Amounts in cents, as the screen shows them with two decimals.
double Cents(double v);

// Whether the grid editor may store a line: an account with its
// description and an amount on exactly one side.
bool LineStorable(const AccountLine& l);

class CashDocumentRules {
 public:
  CashDocumentRules(CashHeader header, std::vector<AccountLine> lines = {});

  const CashHeader& Header() const { return h_; }
  const std::vector<AccountLine>& Lines() const { return lines_; }

  // Leaving the taxpayer number: its dashes go; a number that is then not
  // of 9 or 11 characters is refused. Blank is no number.
  std::optional<CashRefusal> TaxpayerCheck();
  // Leaving the fiscal receipt number: it needs a taxpayer number, and is
  // kept on 19 characters (a shorter one padded with '0'); one that is no
  // fiscal receipt number, a longer one among them, is refused. Blank is none.
  // A disbursement at a location printing no fiscal documents takes none.
  std::optional<CashRefusal> FiscalReceiptCheck();
  // What the save asks of a disbursement's taxpayer and fiscal receipt at
  // its location, in order; the first that holds stops it. Other income is
  // not checked.
  std::optional<CashRefusal> FiscalChecks() const;

  // "Itbis incluido": a subtotal and sales tax both above 0 take the tax off
  // the subtotal, once (the check is cleared). Then the total.
  void ApplyItbisIncluded();
  double Total() const;

  double TotalDebit() const;
  double TotalCredit() const;
  // The save builds the default distribution when the grid carries nothing.
  bool DistributionEmpty() const;
  // Two lines and the trailing empty row: the concept's account against the
  // box's, the cash side crediting a disbursement and debiting other income,
  // each for the total. Nothing when the total is not above 0 or an account
  // has no description (`describe` gives it; blank: no such account).
  std::optional<std::vector<AccountLine>> DefaultDistribution(
      const std::function<std::string(const std::string&)>& describe) const;
  void SetLines(std::vector<AccountLine> lines) { lines_ = std::move(lines); }
  // Debits equal credits and a line of the box's account carries the total
  // on the cash side.
  bool DistributionValid() const;

 private:
  CashHeader h_;
  std::vector<AccountLine> lines_;
};

}  // namespace balemo::receivables
