// Document numbers and master-record codes.
#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "core_fixture.h"

namespace balemo::coretest {
namespace {

// Keeps documents and counters apart: a test can store a document without moving its counter,
// which is how numbers already in use arise ahead of it.
class NumberingTest : public CoreTest {
 protected:
  // Inserts at company 01, location 01, with type AJE, the key under which the tests look for used
  // numbers.
  void InsertDocument(int numero) {
    Exec(conn(),
         "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo) values "
         "('01','01','AJE'," +
             std::to_string(numero) + ")");
  }
};

TEST_F(NumberingTest, FirstDocumentOfATypeCreatesTheCounterWithOne) {
  // The blank location is replaced by the session's, as the row found under location 01 shows. The
  // row did not exist and is created holding the number just returned.
  EXPECT_EQ(m().GetSecuenciaLocalidad("", "AJE", false, "", "", ""), 1);
  EXPECT_EQ(Q("select tdo_secuencia from secuencia_documentos_loc where cia_codigo='01' and loc_codigo='01' "
              "and tdo_codigo='AJE'"),
            "1");
  // The counter row stays open in the module's query after the call, with the new value in it.
  EXPECT_EQ(m().qrysecuencia_documentos_loc.FieldByName("tdo_secuencia").AsInteger(), 1);
  EXPECT_EQ(m().GetSecuenciaLocalidad("", "AJE", false, "", "", ""), 2);
}

TEST_F(NumberingTest, CheckSkipsNumbersAlreadyInTheDocumentTable) {
  // The counter is at 10, and the two documents below occupy the next two numbers.
  Exec(conn(),
       "insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo, tdo_secuencia) values "
       "('01','01','AJE',10)");
  InsertDocument(11);
  InsertDocument(12);
  // The search passes over 11 and 12 and returns 13, the first number without a document.
  EXPECT_EQ(m().GetSecuenciaLocalidad("01", "AJE", true, "transacciones_inv", "tri_codigo", "01"), 13);
  // The counter is saved at 13 and not at 11, so the skipped numbers are not tried again.
  EXPECT_EQ(Q("select tdo_secuencia from secuencia_documentos_loc where tdo_codigo='AJE'"), "13");
  EXPECT_TRUE(m().qryUtility.IsEmpty());  // left on the last, free, check
}

TEST_F(NumberingTest, WithoutTheCheckTheNextCounterValueIsReturned) {
  Exec(conn(),
       "insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo, tdo_secuencia) values "
       "('01','01','AJE',10)");
  InsertDocument(11);
  // The result is 11 even though document 11 exists: with the check off, the table and column
  // arguments have no effect.
  EXPECT_EQ(m().GetSecuenciaLocalidad("", "AJE", false, "transacciones_inv", "tri_codigo", ""), 11);
}

TEST_F(NumberingTest, CodesWithQuotesAreValuesNotSqlAndTableNamesMustBeIdentifiers) {
  // The quotes have to reach the database as part of the values; spliced into the statement text
  // they would end the literal early.
  EXPECT_EQ(m().GetSecuenciaLocalidad("O'Lo", "A'J", true, "transacciones_inv", "tri_codigo", "0'1"), 1);
  EXPECT_EQ(
      Q("select tdo_secuencia from secuencia_documentos_loc where loc_codigo='O''Lo' and tdo_codigo='A''J'"),
      "1");
  // SQL cannot bind a table name as a parameter, so it has to become part of the statement, and
  // anything that is not an identifier is refused before that.
  EXPECT_THROW(
      m().GetSecuenciaLocalidad("", "AJE", true, "transacciones_inv; delete from usuarios", "tri_codigo", ""),
      db::DbError);
}

TEST_F(NumberingTest, RolledBackSaveGivesItsNumberBack) {
  m().dbConnection.StartTransaction();
  EXPECT_EQ(m().GetSecuenciaLocalidad("", "AJE", false, "", "", ""), 1);
  m().dbConnection.Rollback();
  // The rollback also undoes the creation of the counter row, so numbering starts at 1 again.
  EXPECT_EQ(m().GetSecuenciaLocalidad("", "AJE", false, "", "", ""), 1);
}

TEST_F(NumberingTest, EntityCodeWithoutRowStartsAtOneInTheSessionCompany) {
  EXPECT_EQ(m().b_siguiente("SUP", true), 1);
  EXPECT_EQ(m().b_siguiente("SUP", true), 2);
  // False here means that the number came from the company's own row and not from the one shared
  // under company '0'.
  EXPECT_FALSE(m().gbSecuenciaME);
  EXPECT_EQ(Q("select sec_ultimo from secuencias where cia_codigo='01' and sec_codigo='SUP'"), "2");
}

TEST_F(NumberingTest, SharedArticleCounterAtZeroContinuesAfterTheHighestCompanyCounter) {
  // The shared ARTFER- row stands at zero while the companies' ART counters are at 150 and 220.
  Exec(conn(),
       "insert into secuencias (cia_codigo, sec_codigo, sec_ultimo) values ('0','ARTFER-',0);"
       "insert into secuencias (cia_codigo, sec_codigo, sec_ultimo) values ('01','ART',150);"
       "insert into secuencias (cia_codigo, sec_codigo, sec_ultimo) values ('02','ART',220);");
  // The first shared number is one above the highest company counter, 220 + 1, so it cannot repeat
  // a code given out by either company.
  EXPECT_EQ(m().b_siguiente("ARTFER-", true), 221);
  EXPECT_TRUE(m().gbSecuenciaME);
  EXPECT_EQ(Q("select sec_ultimo from secuencias where cia_codigo='0' and sec_codigo='ARTFER-'"), "221");
  // Once the shared row is above zero it counts on by itself.
  EXPECT_EQ(m().b_siguiente("ARTFER-", true), 222);
}

TEST_F(NumberingTest, ArticleCounterWithoutSharedRowUsesTheCompanyRow) {
  Exec(conn(), "insert into secuencias (cia_codigo, sec_codigo, sec_ultimo) values ('01','ARTFER-',7)");
  EXPECT_EQ(m().b_siguiente("ARTFER-", true), 8);
  EXPECT_FALSE(m().gbSecuenciaME);
  // Falling back to the company's row must not create a shared one, since that would change the
  // source of later codes.
  EXPECT_EQ(Q("select count(*) from secuencias where cia_codigo='0'"), "0");
}

TEST_F(NumberingTest, BankCounterPerKindAndClearErrors) {
  Exec(conn(),
       "insert into bancos_cuentas (cia_codigo, ban_codigo, cta_numero, cta_chk_numero) values "
       "('01','B1','100-1',41)");
  // Each kind has its own counter on the account: the check counter moves from 41 to 42, while the
  // deposit counter, not set above, starts at 1.
  EXPECT_EQ(m().getSecuenciaTrsBanco("B1", "100-1", "CHK"), 42);
  EXPECT_EQ(m().getSecuenciaTrsBanco("B1", "100-1", "DPT"), 1);
  // An unknown kind or account is an error. Unlike the document counters, nothing is created for
  // it.
  EXPECT_THROW(m().getSecuenciaTrsBanco("B1", "100-1", "XYZ"), db::DbError);
  EXPECT_THROW(m().getSecuenciaTrsBanco("B1", "999", "CHK"), db::DbError);
}

// Eight sessions numbering the same company, location and type at once, each
// in its own save transactions, get distinct consecutive numbers.
TEST_F(NumberingTest, ConcurrentSessionsGetDistinctConsecutiveNumbers) {
  // 8 sessions times 25 rounds give 200 numbers per counter. Neither counter is set up beforehand,
  // so the first calls also compete to create the rows.
  constexpr int kSessions = 8, kEach = 25;
  std::mutex mu;
  std::vector<int> documentos, codigos;
  std::vector<std::thread> threads;
  std::vector<std::string> errors;
  for (int s = 0; s < kSessions; ++s) {
    threads.emplace_back([&] {
      try {
        auto mod = SignedInModule(db_);
        for (int i = 0; i < kEach; ++i) {
          mod->dbConnection.StartTransaction();
          // The used-number check is on, but no AJE document is stored, so it has nothing to skip
          // and the sequence stays without gaps.
          const int n = mod->GetSecuenciaLocalidad("", "AJE", true, "transacciones_inv", "tri_codigo", "");
          mod->dbConnection.Commit();
          const int c = mod->b_siguiente("CLT", true);  // no transaction: committed at once
          // Guards the shared vectors alone; both numbers are already committed, so the lock does
          // not order the sessions' access to the counters.
          std::lock_guard<std::mutex> lock(mu);
          documentos.push_back(n);
          codigos.push_back(c);
        }
      } catch (const std::exception& e) {
        std::lock_guard<std::mutex> lock(mu);
        errors.push_back(e.what());
      }
    });
  }
  for (auto& t : threads) t.join();
  ASSERT_TRUE(errors.empty()) << errors.front();
  for (auto* v : {&documentos, &codigos}) {
    std::sort(v->begin(), v->end());
    ASSERT_EQ(v->size(), size_t(kSessions * kEach));
    // Both counters must have handed out 1 to 200 exactly once, so after sorting, position i holds
    // i + 1.
    for (int i = 0; i < kSessions * kEach; ++i) EXPECT_EQ((*v)[i], i + 1);
  }
}

}  // namespace
}  // namespace balemo::coretest
