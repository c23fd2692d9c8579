/*
 * Decides whether a cash document's taxpayer number, fiscal receipt and accounting distribution
 * can be accepted, from values alone and without touching the database. The two field checks
 * rewrite the header they hold, so a caller reads the cleaned values back from it afterwards.
 * Amounts are brought to cents at each step, which lets totals be compared for exact equality.
 * Included tax has to be taken off the subtotal before a total is asked for, since both the
 * default distribution and the validity test rest on that total.
 */
#include "receivables/cash/cashrules.h"

#include <algorithm>
#include <cmath>

#include "core/ncfform.h"
#include "platform/ui/session.h"
#include "platform/util/parse.h"

namespace balemo::receivables {

using util::IsBlank;

// Only letter case is ignored; a caption with a space before or after it counts as other income.
CashKind KindOfCaption(std::string_view caption) {
  return util::Lower(std::string(caption)) == "desembolsos de caja" ? CashKind::Disbursement
                                                                    : CashKind::OtherIncome;
}

// Halves go away from zero, for negative amounts too. 10.126 becomes 1012.6, rounds to 1013 and
// gives 10.13.
double Cents(double v) { return std::round(v * 100.0) / 100.0; }

// The two tests must differ: 100 against 0 passes, while 100 against 100 and 0 against 0 do not.
bool LineStorable(const AccountLine& l) {
  if (IsBlank(l.cuenta) || IsBlank(l.descripcion)) return false;
  return (l.debito > 0) != (l.credito > 0);
}

CashDocumentRules::CashDocumentRules(CashHeader header, std::vector<AccountLine> lines)
    : h_(std::move(header)), lines_(std::move(lines)) {}

// The dashes are removed from the held header: "1-01-12345-6" becomes "101123456", 9 characters,
// and passes. Spaces count towards the length, so the number should come in trimmed.
std::optional<CashRefusal> CashDocumentRules::TaxpayerCheck() {
  if (IsBlank(h_.rnc)) return std::nullopt;
  std::erase(h_.rnc, '-');
  if (h_.rnc.size() != 9 && h_.rnc.size() != 11) return CashRefusal{kRncNoValido, false};
  return std::nullopt;
}

// The held receipt number is replaced only when it is accepted; after a refusal it is still as
// typed.
std::optional<CashRefusal> CashDocumentRules::FiscalReceiptCheck() {
  if (IsBlank(h_.ncf)) return std::nullopt;
  // A location that prints no fiscal documents takes no disbursement receipt
  // at all: asking for its taxpayer first would only lead to another refusal.
  if (h_.kind == CashKind::Disbursement && !h_.localidadFiscal) return CashRefusal{"NCF no requerido", false};
  if (IsBlank(h_.rnc)) return CashRefusal{"digite un rnc", false};
  try {
    h_.ncf = core::NormalisedNcf(h_.ncf);
  } catch (const ui::ERefusal& r) {
    return CashRefusal{r.text, true};
  }
  return std::nullopt;
}

// With a fiscal location, a taxpayer number and a type that has a receipt code, a blank receipt
// passes, because the save draws one. Such a type without a taxpayer number is refused.
std::optional<CashRefusal> CashDocumentRules::FiscalChecks() const {
  if (h_.kind != CashKind::Disbursement) return std::nullopt;
  const bool rnc = !IsBlank(h_.rnc), ncf = !IsBlank(h_.ncf), codigo = !IsBlank(h_.ncfCodigo);
  if (h_.localidadFiscal) {
    if (IsBlank(h_.ccg) && (rnc || ncf)) return CashRefusal{"clase costos y gastos", true};
    if (rnc && !ncf && !codigo) return CashRefusal{"digite un ncf", true};
    if (!rnc && (ncf || codigo)) return CashRefusal{"digite un rnc", true};
    return std::nullopt;
  }
  if (rnc) return CashRefusal{"RNC no requerido", false};
  if (ncf) return CashRefusal{"NCF no requerido", false};
  return std::nullopt;
}

// A subtotal of 118 with 18 of tax becomes 100, so the total is 118 again and not 136. Clearing
// the flag keeps a second call from taking off another 18.
void CashDocumentRules::ApplyItbisIncluded() {
  if (h_.itbisIncluido && h_.subtotal > 0 && h_.itbis > 0) {
    h_.subtotal = Cents(h_.subtotal - h_.itbis);
    h_.itbisIncluido = false;
  }
}

double CashDocumentRules::Total() const { return Cents(h_.subtotal + h_.itbis + h_.otrosImpuestos); }

// Each partial sum is kept as shown, on cents, before the next line is added.
double CashDocumentRules::TotalDebit() const {
  // Rounding at each step drops binary residue: 0.1 + 0.2 is kept as 0.3, so equal sides compare
  // equal in DistributionValid.
  double t = 0;
  for (const AccountLine& l : lines_) t = Cents(t + l.debito);
  return t;
}

double CashDocumentRules::TotalCredit() const {
  double t = 0;
  for (const AccountLine& l : lines_) t = Cents(t + l.credito);
  return t;
}

// Only amounts count: rows with accounts but no amounts still make an empty distribution.
bool CashDocumentRules::DistributionEmpty() const { return TotalDebit() == 0 && TotalCredit() == 0; }

std::optional<std::vector<AccountLine>> CashDocumentRules::DefaultDistribution(
    const std::function<std::string(const std::string&)>& describe) const {
  const double total = Total();
  // Written as a negation so that a total that is not a number is turned away too.
  if (!(total > 0)) return std::nullopt;
  const bool desembolso = h_.kind == CashKind::Disbursement;
  const std::string& debe = desembolso ? h_.cuentaConcepto : h_.cuentaCaja;
  const std::string& haber = desembolso ? h_.cuentaCaja : h_.cuentaConcepto;
  AccountLine d{debe, IsBlank(debe) ? "" : describe(debe), total, 0};
  AccountLine c{haber, IsBlank(haber) ? "" : describe(haber), 0, total};
  if (IsBlank(d.descripcion) || IsBlank(c.descripcion)) return std::nullopt;
  return std::vector<AccountLine>{d, c, AccountLine{}};
}

// One single line must carry the whole total: for 100, box lines of 60 and 40 do not pass even
// when both sides balance. Account codes are compared trimmed and in upper case, and a blank
// account matches nothing, not even a blank box account.
bool CashDocumentRules::DistributionValid() const {
  const double total = Total();
  const bool desembolso = h_.kind == CashKind::Disbursement;
  const bool caja = std::any_of(lines_.begin(), lines_.end(), [&](const AccountLine& l) {
    return !IsBlank(l.cuenta) &&
           util::Upper(util::Trim(l.cuenta)) == util::Upper(util::Trim(h_.cuentaCaja)) &&
           Cents(desembolso ? l.credito : l.debito) == total;
  });
  return caja && TotalDebit() == TotalCredit();
}

}  // namespace balemo::receivables
