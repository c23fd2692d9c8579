// The fiscal and accounting rules of a cash document, driven as tables: the
// taxpayer and fiscal receipt numbers as typed, the save's fiscal checks by
// location and kind, the sales tax taken off an amount that included it,
// the default distribution and the distribution check.
#include "receivables/cash/cashrules.h"

#include <gtest/gtest.h>

#include <map>

namespace balemo::receivablestest {
namespace {

using receivables::AccountLine;
using receivables::CashDocumentRules;
using receivables::CashHeader;
using receivables::CashKind;
using receivables::CashRefusal;

// An accepted value comes out as the empty string and a refusal as its severity followed by its
// text. The tables can then hold one plain string per case, and a refusal that keeps its words but
// changes from info to error still fails.
std::string Text(const std::optional<CashRefusal>& r) {
  if (!r) return "";
  return (r->error ? "error: " : "info: ") + r->text;
}

// Letter case does not matter, but the whole caption does: "Desembolsos" alone is not taken as a
// disbursement. Other income is the fallback, so a caption nobody recognises, even an empty one,
// lands there without a refusal.
TEST(CashRulesTest, TheCaptionDecidesTheKind) {
  EXPECT_EQ(receivables::KindOfCaption("Desembolsos de caja"), CashKind::Disbursement);
  EXPECT_EQ(receivables::KindOfCaption("DESEMBOLSOS DE CAJA"), CashKind::Disbursement);
  EXPECT_EQ(receivables::KindOfCaption("Otros ingresos"), CashKind::OtherIncome);
  EXPECT_EQ(receivables::KindOfCaption("Desembolsos"), CashKind::OtherIncome);
  EXPECT_EQ(receivables::KindOfCaption(""), CashKind::OtherIncome);
}

// Length is judged after the dashes are gone: "101-00000-1" has eleven characters as typed but
// passes as a nine-character number. Ten and twelve characters fail, so the rule is two exact
// lengths and not a range. An empty number is accepted.
TEST(CashRulesTest, TaxpayerNumberLosesItsDashesAndHasNineOrElevenCharacters) {
  struct Case {
    const char* typed;
    const char* stored;
    const char* refusal;
  } cases[] = {
      {"", "", ""},
      {"101-00000-1", "101000001", ""},
      {"001-0000001-8", "00100000018", ""},
      {"00100000018", "00100000018", ""},
      {"12-345", "12345", "info: STOP!!! Este RNC no es válido"},
      {"1010000012", "1010000012", "info: STOP!!! Este RNC no es válido"},
      {"001000000189", "001000000189", "info: STOP!!! Este RNC no es válido"},
  };
  for (const Case& c : cases) {
    CashDocumentRules r(CashHeader{.rnc = c.typed});
    EXPECT_EQ(Text(r.TaxpayerCheck()), c.refusal) << c.typed;
    // The check rewrites the header as well as judging it, so this must be read after the call.
    // The dashes go even when the number is refused: "12-345" stays behind as "12345".
    EXPECT_EQ(r.Header().rnc, c.stored) << c.typed;
  }
}

// A fiscal receipt number is kept on 19 characters; a longer one is refused,
// never cut, and one without a taxpayer number asks for it.
TEST(CashRulesTest, FiscalReceiptNumberIsKeptOnNineteenCharacters) {
  // An accepted eleven-character number is put in upper case and filled on the left with eight
  // zeros to reach 19; one already 19 long is stored as typed. A refused number keeps its typed
  // form, without padding, as "B01000000X1" shows with a letter among its digits. With both fields
  // empty nothing is asked.
  struct Case {
    const char* rnc;
    const char* typed;
    const char* stored;
    const char* refusal;
  } cases[] = {
      {"101000001", "B0100000001", "00000000B0100000001", ""},
      {"101000001", "b0100000001", "00000000B0100000001", ""},
      {"101000001", "A010010010100000001", "A010010010100000001", ""},
      {"101000001", "A0100100101000000012", "A0100100101000000012", "error: NCF no valido"},
      {"101000001", "B01000000X1", "B01000000X1", "error: NCF no valido"},
      {"", "B0100000001", "B0100000001", "info: digite un rnc"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    // Kind and location are left at the header's defaults. The case without a taxpayer relies on
    // these not being a disbursement at a non-fiscal location, which would answer "NCF no
    // requerido" instead.
    CashDocumentRules r(CashHeader{.rnc = c.rnc, .ncf = c.typed});
    EXPECT_EQ(Text(r.FiscalReceiptCheck()), c.refusal) << c.typed;
    EXPECT_EQ(r.Header().ncf, c.stored) << c.typed;
  }
}

// At a location printing no fiscal documents a disbursement takes no receipt
// number, whether or not a taxpayer was typed; other income keeps the rule of
// a fiscal location.
TEST(CashRulesTest, AnOfficeRefusesADisbursementsReceiptNumberBeforeAskingForATaxpayer) {
  // The first and fifth cases differ only in kind, and so do the second and the last, which
  // isolates the disbursement rule. The third shows that the rule needs a typed number: an empty
  // field is accepted.
  struct Case {
    CashKind kind;
    bool fiscal;
    const char* rnc;
    const char* typed;
    const char* refusal;
  } cases[] = {
      {CashKind::Disbursement, false, "", "B0100000001", "info: NCF no requerido"},
      {CashKind::Disbursement, false, "101000001", "B0100000001", "info: NCF no requerido"},
      {CashKind::Disbursement, false, "", "", ""},
      {CashKind::Disbursement, true, "", "B0100000001", "info: digite un rnc"},
      {CashKind::OtherIncome, false, "", "B0100000001", "info: digite un rnc"},
      {CashKind::OtherIncome, false, "101000001", "B0100000001", ""},
  };
  for (const Case& c : cases) {
    CashDocumentRules r(
        CashHeader{.kind = c.kind, .localidadFiscal = c.fiscal, .rnc = c.rnc, .ncf = c.typed});
    EXPECT_EQ(Text(r.FiscalReceiptCheck()), c.refusal) << c.fiscal << "/" << c.rnc << "/" << c.typed;
  }
}

// At a fiscal location the cost and expense class is asked for as soon as a taxpayer or a receipt
// is present, and before a missing taxpayer is reported. After that each of the two requires the
// other. At a non-fiscal location the taxpayer is refused before the receipt, so a document with
// both reports only the RNC.
TEST(CashRulesTest, TheSaveChecksADisbursementsTaxpayerAndReceiptByLocation) {
  struct Case {
    const char* name;
    CashKind kind;
    bool fiscal;
    const char* rnc;
    const char* ncf;
    const char* ccg;
    // This goes into ncfCodigo. At a fiscal location a filled code stands in for a typed receipt:
    // it satisfies a taxpayer without one, and it demands a taxpayer when none was given. At a
    // non-fiscal location the code alone triggers nothing.
    const char* codigo;
    const char* refusal;
  } cases[] = {
      {"nothing typed", CashKind::Disbursement, true, "", "", "", "", ""},
      {"taxpayer without class", CashKind::Disbursement, true, "101000001", "00000000B0100000001", "", "",
       "error: clase costos y gastos"},
      {"receipt without class", CashKind::Disbursement, true, "", "00000000B0100000001", "", "",
       "error: clase costos y gastos"},
      {"taxpayer without receipt", CashKind::Disbursement, true, "101000001", "", "G1", "",
       "error: digite un ncf"},
      {"taxpayer, type draws the receipt", CashKind::Disbursement, true, "101000001", "", "G1", "B11", ""},
      {"receipt without taxpayer", CashKind::Disbursement, true, "", "00000000B0100000001", "G1", "",
       "error: digite un rnc"},
      {"type draws a receipt, no taxpayer", CashKind::Disbursement, true, "", "", "G1", "B11",
       "error: digite un rnc"},
      {"both, with class", CashKind::Disbursement, true, "101000001", "00000000B0100000001", "G1", "", ""},
      {"adm: taxpayer", CashKind::Disbursement, false, "101000001", "", "", "", "info: RNC no requerido"},
      {"adm: receipt", CashKind::Disbursement, false, "", "00000000B0100000001", "", "",
       "info: NCF no requerido"},
      {"adm: both", CashKind::Disbursement, false, "101000001", "00000000B0100000001", "G1", "",
       "info: RNC no requerido"},
      {"adm: nothing", CashKind::Disbursement, false, "", "", "", "B11", ""},
      {"other income is not checked", CashKind::OtherIncome, false, "101000001", "00000000B0100000001", "",
       "", ""},
      {"other income at a fiscal location", CashKind::OtherIncome, true, "101000001", "", "", "", ""},
  };
  for (const Case& c : cases) {
    CashDocumentRules r(CashHeader{.kind = c.kind,
                                   .localidadFiscal = c.fiscal,
                                   .ncfCodigo = c.codigo,
                                   .rnc = c.rnc,
                                   .ncf = c.ncf,
                                   .ccg = c.ccg});
    EXPECT_EQ(Text(r.FiscalChecks()), c.refusal) << c.name;
  }
}

// With 118.00 typed and 18.00 of tax inside it, the subtotal drops to 100.00 and the total returns
// to 118.00. The deduction needs both amounts: with no tax or no subtotal nothing is taken off,
// the subtotal never turns to -18.00, and the flag stays set for a later call. Other taxes only
// add to the total, as in 118.00 + 18.00 + 2.50 = 138.50.
TEST(CashRulesTest, ItbisIncludedComesOffTheSubtotalOnce) {
  struct Case {
    double subtotal, itbis, otros;
    bool incluido;
    double subtotalAfter, total;
    bool incluidoAfter;
  } cases[] = {
      {118.00, 18.00, 0, true, 100.00, 118.00, false},
      {118.00, 0, 0, true, 118.00, 118.00, true},
      {0, 18.00, 0, true, 0, 18.00, true},
      {118.00, 18.00, 2.50, false, 118.00, 138.50, false},
      {1000.10, 180.02, 0.01, true, 820.08, 1000.11, false},
  };
  for (const Case& c : cases) {
    CashDocumentRules r(CashHeader{
        .subtotal = c.subtotal, .itbis = c.itbis, .otrosImpuestos = c.otros, .itbisIncluido = c.incluido});
    r.ApplyItbisIncluded();
    EXPECT_DOUBLE_EQ(r.Header().subtotal, c.subtotalAfter) << c.subtotal << "/" << c.itbis;
    EXPECT_DOUBLE_EQ(r.Total(), c.total) << c.subtotal << "/" << c.itbis;
    // The flag is cleared only when something was deducted, which marks the subtotal as already
    // net of tax.
    EXPECT_EQ(r.Header().itbisIncluido, c.incluidoAfter) << c.subtotal << "/" << c.itbis;
    // Leaving the field again takes nothing more off.
    r.ApplyItbisIncluded();
    // A second deduction would bring the first case down to 82.00.
    EXPECT_DOUBLE_EQ(r.Header().subtotal, c.subtotalAfter) << c.subtotal << "/" << c.itbis;
  }
}

// A positive amount on one side is not enough: the account and its description must be filled too.
// The -50 case shows that the side must be above zero, not merely different from it.
TEST(CashRulesTest, TheLineEditorStoresAnAmountOnExactlyOneSide) {
  struct Case {
    AccountLine line;
    bool storable;
  } cases[] = {
      {{"5-1-01", "Gastos", 50, 0}, true},   {{"5-1-01", "Gastos", 0, 50}, true},
      {{"5-1-01", "Gastos", 50, 50}, false}, {{"5-1-01", "Gastos", 0, 0}, false},
      {{"5-1-01", "Gastos", -50, 0}, false}, {{"5-1-01", "", 50, 0}, false},
      {{"", "Gastos", 50, 0}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(receivables::LineStorable(c.line), c.storable)
        << c.line.cuenta << "|" << c.line.descripcion << "|" << c.line.debito << "|" << c.line.credito;
}

// Account 9-9-99 must stay out of this map, because the default distribution test uses it as the
// unknown account.
const std::map<std::string, std::string> kAccounts{{"1-1-01", "Efectivo en caja"},
                                                   {"5-1-01", "Gastos varios"}};

// An unknown account gives an empty description, not an error, and the default distribution takes
// that as a reason to propose nothing.
std::string Describe(const std::string& cuenta) {
  auto it = kAccounts.find(cuenta);
  return it == kAccounts.end() ? "" : it->second;
}

// No taxes are set, so the document's total equals the subtotal given here, and 1-1-01 is the
// account the distribution check looks for as the cash line.
CashHeader Header(CashKind kind, double subtotal, const char* cuentaConcepto = "5-1-01") {
  return CashHeader{
      .kind = kind, .subtotal = subtotal, .cuentaCaja = "1-1-01", .cuentaConcepto = cuentaConcepto};
}

// The debit line comes first for either kind, so the cash line is second in a disbursement and
// first in other income. The blank third line is part of the expected result.
TEST(CashRulesTest, TheDefaultDistributionPutsTheCashOnItsSide) {
  struct Case {
    const char* name;
    CashHeader header;
    // No value means that no distribution is proposed, which differs from proposing an empty list.
    std::optional<std::vector<AccountLine>> lines;
  } cases[] = {
      {"DC of a disbursement of 1,500.00",
       Header(CashKind::Disbursement, 1500),
       {{{"5-1-01", "Gastos varios", 1500, 0}, {"1-1-01", "Efectivo en caja", 0, 1500}, {}}}},
      {"other income of 250.75",
       Header(CashKind::OtherIncome, 250.75),
       {{{"1-1-01", "Efectivo en caja", 250.75, 0}, {"5-1-01", "Gastos varios", 0, 250.75}, {}}}},
      {"no total", Header(CashKind::Disbursement, 0), std::nullopt},
      {"a concept account the catalogue lacks", Header(CashKind::Disbursement, 10, "9-9-99"), std::nullopt},
      {"a concept without account", Header(CashKind::Disbursement, 10, ""), std::nullopt},
  };
  for (const Case& c : cases) {
    CashDocumentRules r(c.header);
    EXPECT_EQ(r.DefaultDistribution(Describe), c.lines) << c.name;
    if (c.lines) {
      // Feeding the proposal back proves that it passes the document's own check, trailing blank
      // line included.
      r.SetLines(*c.lines);
      EXPECT_TRUE(r.DistributionValid()) << c.name;
      EXPECT_FALSE(r.DistributionEmpty()) << c.name;
    }
  }
}

// Balance alone does not pass: 90 against 90 fails because the cash line must carry the full 100,
// and 100 against 100 fails when no line uses the cash account or when it stands on the wrong
// side. Blank rows are skipped, so 60.10 + 39.90 still meets the 100 credited. Descriptions are
// not required here, unlike in the line editor.
TEST(CashRulesTest, TheDistributionBalancesAndCarriesTheTotalOnTheCashSide) {
  struct Case {
    const char* name;
    CashKind kind;
    std::vector<AccountLine> lines;
    bool valid;
  } cases[] = {
      {"disbursement, cash credited",
       CashKind::Disbursement,
       {{"5-1-01", "", 100, 0}, {"1-1-01", "", 0, 100}, {}},
       true},
      {"disbursement, cash line on the wrong side",
       CashKind::Disbursement,
       {{"1-1-01", "", 100, 0}, {"5-1-01", "", 0, 100}},
       false},
      {"other income, cash debited",
       CashKind::OtherIncome,
       {{"1-1-01", "", 100, 0}, {"5-1-01", "", 0, 100}},
       true},
      {"other income, cash line on the wrong side",
       CashKind::OtherIncome,
       {{"5-1-01", "", 100, 0}, {"1-1-01", "", 0, 100}},
       false},
      {"split expense, blank row between",
       CashKind::Disbursement,
       {{"5-1-01", "", 60.10, 0}, {}, {"5-1-02", "", 39.90, 0}, {"1-1-01", "", 0, 100}},
       true},
      {"cash line short of the total",
       CashKind::Disbursement,
       {{"5-1-01", "", 90, 0}, {"1-1-01", "", 0, 90}},
       false},
      {"unbalanced", CashKind::Disbursement, {{"5-1-01", "", 90, 0}, {"1-1-01", "", 0, 100}}, false},
      {"no cash line", CashKind::Disbursement, {{"5-1-01", "", 100, 0}, {"2-1-01", "", 0, 100}}, false},
      {"empty", CashKind::Disbursement, {}, false},
      {"the account with a trailing blank",
       CashKind::Disbursement,
       {{"5-1-01", "", 100, 0}, {"1-1-01 ", "", 0, 100}},
       true},
  };
  for (const Case& c : cases) {
    CashDocumentRules r(Header(c.kind, 100), c.lines);
    EXPECT_EQ(r.DistributionValid(), c.valid) << c.name;
  }
}

// Each partial sum is kept on cents, as the screen shows it: three thirds of
// a peso make 0.99, not 1.00.
TEST(CashRulesTest, TotalsAddTheLinesAsShown) {
  // The running debit goes 0.33, then 0.663 kept as 0.66, then 0.993 kept as 0.99. Rounding only
  // at the end would turn 0.999 into 1.00 and break the balance with the 0.99 credited.
  CashDocumentRules r(Header(CashKind::Disbursement, 0.99), {{"5-1-01", "", 0.333, 0},
                                                             {"5-1-01", "", 0.333, 0},
                                                             {"5-1-01", "", 0.333, 0},
                                                             {"1-1-01", "", 0, 0.99}});
  EXPECT_DOUBLE_EQ(r.TotalDebit(), 0.99);
  EXPECT_DOUBLE_EQ(r.TotalCredit(), 0.99);
  EXPECT_TRUE(r.DistributionValid());
  // Emptiness depends on what the rows hold, not on how many there are.
  EXPECT_TRUE(CashDocumentRules(Header(CashKind::Disbursement, 5), {{}, {}}).DistributionEmpty());
}

}  // namespace
}  // namespace balemo::receivablestest
