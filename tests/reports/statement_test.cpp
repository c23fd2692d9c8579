// The report statement: every filter value bound, typed text matched
// literally, an empty access list selecting nothing, dates as parameters, and
// each scope policy with nothing chosen, a value, a value with a quote, an
// empty list and a company other than the session's.
#include <gtest/gtest.h>

#include "core/abort.h"
#include "core/accesslists.h"
#include "core/core_fixture.h"
#include "reports/common/statement.h"
#include "reports/common/unitcost.h"
#include "platform/db/schema.h"
#include "testkit/dbkit.h"

namespace balemo::reportstest {
namespace {

using coretest::Exec;
using reports::ScopeChoice;
using reports::ScopePolicy;
using reports::Statement;

// Each row of alcance is named by one letter, so a selection reads as a short string: "cd" means
// rows c and d came back and nothing else did.
class StatementTest : public coretest::CoreTest {
 protected:
  // Rows c and d split company 02 in two: the user is given location 20 (row c) but not 21 (row
  // d). Row e belongs to a company outside the user's list, and row q carries a quote in every
  // code.
  StatementTest() {
    // Company 02 of the user: division 20, location 20 with warehouse 20.
    Exec(conn(), R"sql(
insert into companias (cia_codigo, cia_descripcion, mon_codigo) values ('02', 'Segunda', 'DOP');
insert into divisiones (cia_codigo, div_codigo, descripcion) values ('02', '20', 'Norte');
insert into almacenes (cia_codigo, alm_codigo, alm_descripcion, alm_ind_facturable, alm_ind_principal, alm_estado)
  values ('02', '20', 'Norte', 'S', 'S', 'A');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion, loc_ind_ncf, alm_default)
  values ('02', '20', '20', 'Norte', 'N', '20');
insert into usuario_compania (usr_codigo, cia_codigo) values ('DEMO', '02');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('02', 'DEMO', '20');
create table alcance (fila varchar(4), cia_codigo varchar(10), div_codigo varchar(10), loc_codigo varchar(10),
                      alm_codigo varchar(10), texto varchar(20), fecha date);
insert into alcance values ('a', '01', '01', '01', '01', '50% menos', '2026-03-01');
insert into alcance values ('b', '01', '02', '02', '02', '50 menos', '2026-03-02');
insert into alcance values ('c', '02', '20', '20', '20', 'x_y', '2026-03-03');
insert into alcance values ('d', '02', '21', '21', '21', 'xzy', '2026-03-04');
insert into alcance values ('e', '03', '30', '30', '30', 'O''Neil', '2026-03-05');
insert into alcance values ('q', 'Q''1', 'D''1', 'L''1', 'A''1', '', '2026-03-06');
)sql");
    // Two companies but only code 01 of division, location and warehouse, so row b (company 01,
    // code 02) shows whether the narrower lists were applied: UserCompanies returns it, the
    // policies with divisions or warehouses do not.
    m().gsciasusr = "('01','02')";
    m().gsdivsusr = "('01')";
    m().gslocsusr = "('01')";
    m().gsalmsusr = "('01')";
  }

  // The rows the statement selects, in order.
  std::string Rows(const std::function<void(Statement&)>& add) {
    // The "where 1=1" lets every condition that `add` appends start with "and", and a condition
    // that is skipped still leaves valid SQL. The final "order by" makes the letters comparable as
    // one string.
    db::Query q(&conn());
    Statement s(q);
    s.Line("select fila from alcance").Line("where 1=1");
    add(s);
    s.Line("order by fila");
    s.Open();
    std::string rows;
    for (; !q.Eof(); q.Next()) rows += q.FieldByName("fila").AsString();
    return rows;
  }
  // An exception thrown by Scope passes through here to the caller, which the test of the required
  // company relies on.
  std::string Scoped(ScopePolicy p, const ScopeChoice& c) {
    return Rows([&](Statement& s) { s.Scope(p, c); });
  }
};

TEST_F(StatementTest, EachScopePolicyStandsInForWhatIsNotChosen) {
  using P = ScopePolicy;
  // An empty field of `chosen` means "not chosen". A chosen value takes the place of the session's
  // list for that field, while the other fields keep what the policy prescribes: {.div = "21"}
  // under UserCompanies still applies the company list and leaves d. The SessionCompany policies
  // stay in company 01, so {.cia = "02"} there still gives "a". ChosenOnly adds nothing by itself
  // and returns all six rows.
  struct Case {
    P policy;
    ScopeChoice chosen;
    const char* rows;
  } cases[] = {
      {P::UserCompanies, {}, "abcd"},
      {P::UserCompanies, {.cia = "02"}, "cd"},
      {P::UserCompanies, {.cia = "Q'1"}, "q"},
      {P::UserCompanies, {.div = "21"}, "d"},
      {P::UserCompaniesDivisionsLocations, {}, "a"},
      // Another company: its own divisions and locations, not the session's.
      {P::UserCompaniesDivisionsLocations, {.cia = "02"}, "c"},
      {P::UserCompaniesDivisionsLocations, {.cia = "02", .div = "21", .loc = "21"}, "d"},
      {P::UserCompaniesDivisionsLocations, {.cia = "Q'1", .div = "D'1", .loc = "L'1"}, "q"},
      {P::SessionCompanyUserDivisionsLocations, {}, "a"},
      {P::SessionCompanyUserDivisionsLocations, {.div = "02", .loc = "02"}, "b"},
      {P::SessionCompanyUserDivisionsLocations, {.cia = "02"}, "a"},
      {P::SessionCompanyUserWarehouses, {}, "a"},
      {P::SessionCompanyUserWarehouses, {.alm = "02"}, "b"},
      {P::SessionCompany, {}, "ab"},
      {P::SessionCompany, {.loc = "02"}, "b"},
      {P::ChosenOnly, {}, "abcdeq"},
      {P::ChosenOnly, {.cia = "03"}, "e"},
      {P::ChosenOnly, {.alm = "A'1"}, "q"},
      {P::ChosenCompany, {.cia = "02"}, "cd"},
  };
  for (const auto& c : cases) {
    // The policy is printed as its number, followed by the chosen values, because several cases
    // share a policy and differ only in those.
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.policy) << " cia=" << c.chosen.cia
                                    << " div=" << c.chosen.div << " loc=" << c.chosen.loc
                                    << " alm=" << c.chosen.alm);
    EXPECT_EQ(Scoped(c.policy, c.chosen), c.rows);
  }
}

TEST_F(StatementTest, AnEmptyAccessListSelectsNoRow) {
  using P = ScopePolicy;
  // An empty list has two spellings, no text at all and kEmptyInList. Both have to select nothing;
  // if the blank one merely dropped its condition, every row would come back.
  for (const char* empty : {"", core::TUniMainModule::kEmptyInList}) {
    m().gsciasusr = m().gsdivsusr = m().gslocsusr = m().gsalmsusr = empty;
    SCOPED_TRACE(empty);
    // Only the policies that read an access list are here; SessionCompany, ChosenOnly and
    // ChosenCompany do not depend on one.
    for (P p : {P::UserCompanies, P::UserCompaniesDivisionsLocations, P::SessionCompanyUserDivisionsLocations,
                P::SessionCompanyUserWarehouses})
      EXPECT_EQ(Scoped(p, {}), "") << static_cast<int>(p);
    // A chosen value still selects by itself.
    EXPECT_EQ(Scoped(P::UserCompanies, {.cia = "02"}), "cd");
  }
  // Another company where the user has no location: none of its rows.
  Exec(conn(), "delete from usuarios_localidades where cia_codigo = '02'");
  // The loop left all four lists empty, so the companies are put back. The same choice gave "c" in
  // the policy test; with the user's location row for company 02 deleted it gives nothing.
  m().gsciasusr = "('01','02')";
  EXPECT_EQ(Scoped(P::UserCompaniesDivisionsLocations, {.cia = "02"}), "");
}

TEST_F(StatementTest, AChosenCompanyIsRequiredWhereThePolicySaysSo) {
  // Spaces alone count as nothing chosen.
  for (const char* blank : {"", "  "}) {
    // ADD_FAILURE is reached only when Scope returns normally. An exception of another type is not
    // caught here and fails the test by itself.
    try {
      Scoped(ScopePolicy::ChosenCompany, {.cia = blank});
      ADD_FAILURE() << "no refusal for '" << blank << "'";
    } catch (const core::ERefusal& r) {
      EXPECT_EQ(r.text, "Seleccione la compañía");
    }
  }
}

TEST_F(StatementTest, ValuesAreBoundAndTypedTextIsMatchedLiterally) {
  // As wildcards these would match more: "50%" would also find "50 menos", "_" would find every
  // text that is not empty, and "x%y" would find both x_y and xzy. Taken literally they give a, c
  // and nothing. An empty text adds no condition.
  struct Case {
    const char* typed;
    const char* rows;
  } cases[] = {{"50%", "a"}, {"50", "ab"}, {"_", "c"}, {"'N", "e"}, {"", "abcdeq"}, {"x%y", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Rows([&](Statement& s) { s.Contains("texto", c.typed); }), c.rows);
  }
  // Blank input means opposite things to the two methods: Equals with a blank value drops the
  // condition and keeps all six rows, while In with an empty list keeps none.
  EXPECT_EQ(Rows([](Statement& s) { s.Equals("texto", "O'Neil"); }), "e");
  EXPECT_EQ(Rows([](Statement& s) { s.Equals("texto", " "); }), "abcdeq");
  EXPECT_EQ(Rows([](Statement& s) { s.In("cia_codigo", {"Q'1", "03"}); }), "eq");
  EXPECT_EQ(Rows([](Statement& s) { s.In("cia_codigo", {}); }), "");
  // No value ever reaches the text.
  db::Query q(&conn());
  // The query is never opened here; only the SQL left in q after the temporary Statement is gone
  // gets inspected.
  Statement(q).Line("select fila from alcance where 1=1").Equals("texto", "O'Neil").In("fila", {"a'b"});
  EXPECT_EQ(q.SQL.Text().find("Neil"), std::string::npos);
  EXPECT_EQ(q.SQL.Text().find("a'b"), std::string::npos);
}

TEST_F(StatementTest, DatesTravelAsParametersAndBothEndsCount) {
  // The placeholders are named in the line and filled by Date under the same names, in one chain.
  // The first call takes 2 to 4 March and gets b, c and d, so both end days are included; a range
  // of one day, the 6th, still finds q.
  const auto between = [&](DateTime d, DateTime h) {
    return Rows([&](Statement& s) {
      s.Line("and fecha between :dfecha and :hfecha").Date("dfecha", d).Date("hfecha", h);
    });
  };
  EXPECT_EQ(between(DateTime::FromYMD(2026, 3, 2), DateTime::FromYMD(2026, 3, 4)), "bcd");
  EXPECT_EQ(between(DateTime::FromYMD(2026, 3, 6), DateTime::FromYMD(2026, 3, 6)), "q");
  EXPECT_EQ(between(DateTime::FromYMD(2026, 3, 7), DateTime::FromYMD(2026, 3, 9)), "");
}

TEST_F(StatementTest, TheStatementStartsAfreshOnEveryRun) {
  db::Query q(&conn());
  Statement(q).Line("select fila from alcance where 1=1").Equals("cia_codigo", "02").Open();
  EXPECT_EQ(q.RecordCount(), 2);
  Statement s(q);
  // Constructing a Statement on a query that is open is enough to close it, before any line is
  // added.
  EXPECT_FALSE(q.Active());
  // Row e is in company 03, so a leftover condition on company 02 from the first run would make
  // this count 0 instead of 1.
  s.Line("select fila from alcance where 1=1").Equals("div_codigo", "30").Open();
  EXPECT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("fila").AsString(), "e");
}

TEST(AccessListValues, ReadsTheSessionsInListText) {
  // "('')" is a list holding one empty value, which differs from a list with no values; the last
  // two cases are the latter. A doubled quote inside a value comes back as a single one.
  struct Case {
    const char* list;
    std::vector<std::string> values;
  } cases[] = {{"('01','02')", {"01", "02"}},
               {"('O''1')", {"O'1"}},
               {"('')", {""}},
               {"", {}},
               {core::TUniMainModule::kEmptyInList, {}}};
  for (const auto& c : cases) EXPECT_EQ(core::InListValues(c.list), c.values) << c.list;
  EXPECT_EQ(core::InListOrNothing(""), core::TUniMainModule::kEmptyInList);
  EXPECT_EQ(core::InListOrNothing("('01')"), "('01')");
}

// The database computes the raised cost in the order the report names the
// percentages; an empty percentage empties the cost.
TEST_F(StatementTest, AUnitCostIsRaisedByEachPercentageAndEmptiedByANullOne) {
  using reports::CostFactor;
  // Row b has a percentage of 0 and row c has nulls, which must not be treated alike: 0 leaves the
  // cost as it is, null empties it.
  db::ApplySchemaText(conn(), R"sql(
create table costos (fila varchar(4), ara_costo_promedio numeric(18,4), art_porciento_itbis numeric(9,2),
                     art_markup_costo numeric(9,2), art_markup_vendedor numeric(9,2));
insert into costos values ('a', 100, 18, 10, 20);
insert into costos values ('b', 100, 18, 10, 0);
insert into costos values ('c', 100, null, 10, null);
)sql");
  // The table is aliased "art" since UnitCost is given that prefix for the percentages as well as
  // for the cost column. An empty scalar is reported as "vacío", and rounding to two decimals
  // hides how many digits the database returns.
  auto cost = [&](const std::string& fila, std::initializer_list<CostFactor> factors) {
    const std::string v = testkit::Scalar(conn(), "select " + reports::UnitCost("art.ara_costo_promedio", "art", factors) +
                                                      " from costos art where fila = '" + fila + "'");
    if (v.empty()) return std::string("vacío");
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", std::stod(v));
    return std::string(buf);
  };
  // 100 raised by 10% is 110, and that raised by 20% is 132; adding the percentages first would
  // give 130.
  EXPECT_EQ(cost("a", {CostFactor::CostMarkup, CostFactor::SalespeopleMarkup}), "132.00");
  EXPECT_EQ(cost("b", {CostFactor::CostMarkup, CostFactor::SalespeopleMarkup}), "110.00");
  EXPECT_EQ(cost("a", {CostFactor::SalesTax}), "118.00");
  // 100 x 1.20 = 120, then 120 x 1.18 = 141.60.
  EXPECT_EQ(cost("a", {CostFactor::SalespeopleMarkup, CostFactor::SalesTax}), "141.60");
  EXPECT_EQ(cost("a", {}), "100.00");
  EXPECT_EQ(cost("c", {CostFactor::SalesTax}), "vacío");
  // Only the percentages asked for can empty the cost: row c has no tax rate and no salespeople's
  // markup, yet its cost markup of 10 gives 110.
  EXPECT_EQ(cost("c", {CostFactor::CostMarkup}), "110.00");
  EXPECT_EQ(cost("c", {CostFactor::CostMarkup, CostFactor::SalespeopleMarkup}), "vacío");
}

// The statement written out with its values reads the rows the bound one
// reads: quotes doubled, dates as dates, a colon inside a literal left alone.
TEST_F(StatementTest, TheTextWithValuesSelectsWhatTheBoundStatementSelects) {
  const DateTime d = DateTime::FromYMD(2026, 3, 2), h = DateTime::FromYMD(2026, 3, 5);
  // Each entry appends its own conditions to the same select, so the bound and the written form
  // differ only in how values are carried.
  const std::function<void(Statement&)> cases[] = {
      [](Statement& s) { s.Equals("texto", "O'Neil"); },
      [](Statement& s) { s.Contains("texto", "50%"); },
      [&](Statement& s) { s.Line("and fecha between :dfecha and :hfecha").Date("dfecha", d).Date("hfecha", h); },
      [](Statement& s) { s.Line("and texto <> 'a:p1'").In("cia_codigo", {"02", "Q'1"}); },
      [](Statement& s) { s.Scope(ScopePolicy::SessionCompanyUserWarehouses, {}); },
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    db::Query q(&conn());
    Statement s(q);
    s.Line("select fila from alcance").Line("where 1=1");
    cases[i](s);
    s.Line("order by fila");
    // The text is taken once the statement is complete but before it is opened, so it holds every
    // condition and value.
    const std::string text = reports::TextWithValues(q);
    s.Open();
    std::string bound, written;
    for (; !q.Eof(); q.Next()) bound += q.FieldByName("fila").AsString();
    db::Query w(&conn());
    // The second query gets the text alone and no parameters; a placeholder left unreplaced would
    // have no value to read.
    w.SQL.SetText(text);
    w.Open();
    for (; !w.Eof(); w.Next()) written += w.FieldByName("fila").AsString();
    // Two empty results would be equal and prove nothing, so each case must select at least one
    // row.
    EXPECT_FALSE(bound.empty());
    EXPECT_EQ(written, bound) << text;
  }
}

}  // namespace
}  // namespace balemo::reportstest
