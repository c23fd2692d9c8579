// Fiscal receipt numbers: which counter advances for each numbering scheme,
// what is written back, and the refusals.
#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "core/ncfform.h"
#include "core_fixture.h"
#include "platform/ui/session.h"

namespace balemo::coretest {
namespace {

// The code forms the first 11 characters of every number expected for it; the counter follows as
// eight digits, so counter 42 gives B0200000000 plus 00000042, 19 characters in all.
const char* kConsumo = "B0200000000";  // consumer receipts
// The fixture stores this code with ncf_ind_credito_fiscal 'S' and kConsumo with 'N'. The two part
// ways at an administrative location and in the uniqueness check of a non-fiscal one, so the tests
// there need both.
const char* kCredito = "B0100000000";  // tax-credit receipts

// Prepares company 01 so that ncf can issue: its locations and both document types have the NCF
// indicator on, and both receipt codes exist. No counter is planted here, so a test that expects a
// number has to choose a scheme and insert the counter row which that scheme reads.
class NcfTest : public CoreTest {
 protected:
  // The update reaches the locations that exist at this moment. A location added later by a test
  // has to bring its own loc_ind_ncf and loc_tipo_impresion, as location 02 does further down.
  NcfTest() {
    Exec(conn(),
         "update localidades set loc_ind_ncf = 'S', loc_tipo_impresion = 'FISCAL' where cia_codigo = '01';"
         "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_ind_ncf, "
         "tdo_estado)"
         "  values ('01','FAC','Factura','FT','S','A');"
         "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_ind_ncf, "
         "tdo_estado)"
         "  values ('01','DEV','Devolucion','DV','S','A');"
         "insert into comprobantes_fiscales (cia_codigo, ncf_codigo, ncf_descripcion, ncf_ind_credito_fiscal)"
         "  values ('01','B0200000000','Consumidor final','N');"
         "insert into comprobantes_fiscales (cia_codigo, ncf_codigo, ncf_descripcion, ncf_ind_credito_fiscal)"
         "  values ('01','B0100000000','Credito fiscal','S');");
  }
  // The two settings together choose the counter table. With 'FISCAL' printing, L/D uses
  // secuencia_documentos_loc, C/D tipos_documentos, C/X clases_documentos and L/X
  // clases_documentos_localidad. The module must follow a change made between two calls, because
  // one test switches schemes in a loop on the same module.
  void Scheme(const std::string& cialoc, const std::string& tiposecuencia) {
    Exec(conn(), "update companias set cia_ncf_cialoc = '" + cialoc + "', cia_ncf_tiposecuencia = '" +
                     tiposecuencia + "' where cia_codigo = '01'");
  }
};

TEST_F(NcfTest, PerLocationAndTypeAdvancesTheLocationCounterAndMarksIt) {
  Scheme("L", "D");
  Exec(conn(),
       "insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo, ncf_codigo, ncf_secuencia, "
       "sdl_estado)"
       " values ('01','01','FAC','B0200000000','00000041','A')");
  // The stored counter is the last number used, so 00000041 yields 42.
  EXPECT_EQ(m().ncf("01", "FAC", kConsumo, "", "", ""), "B020000000000000042");
  // Sequence and state are joined into one string, so a single comparison covers both: the counter
  // keeps its eight-digit zero padding and its state goes from 'A' to 'I'.
  EXPECT_EQ(Q("select ncf_secuencia || sdl_estado from secuencia_documentos_loc where tdo_codigo = 'FAC'"),
            "00000042I");
  // The receipt type's own row is written too, with the same sequence and mark, although the
  // number was drawn from the location's counter.
  EXPECT_EQ(
      Q("select ncf_secuencia || ncf_estado from comprobantes_fiscales where ncf_codigo = 'B0200000000'"),
      "00000042I");
  // Callers read gbContinuar to learn whether the number was issued; a refused call leaves it
  // false.
  EXPECT_TRUE(m().gbContinuar);
}

// Each scheme advances exactly its own counter table.
TEST_F(NcfTest, EachSchemeAdvancesItsOwnCounter) {
  // The first five fields are the input of a case; expectTable and expectWhere name the one
  // counter row that has to advance.
  struct Case {
    const char *cialoc, *tiposecuencia, *impresion, *tipoNcf, *tdo, *expectTable, *expectWhere;
  } cases[] = {
      {"C", "D", "FISCAL", kConsumo, "FAC", "tipos_documentos", "tdo_codigo = 'FAC'"},
      {"C", "X", "FISCAL", kConsumo, "FAC", "clases_documentos", "cld_codigo = 'FT'"},
      // A sales return numbers as a credit note.
      {"C", "X", "FISCAL", kConsumo, "DEV", "clases_documentos", "cld_codigo = 'NC'"},
      {"L", "X", "FISCAL", kConsumo, "FAC", "clases_documentos_localidad", "cld_codigo = 'FT'"},
      // An administrative location numbers consumer receipts itself ...
      {"C", "X", "ADM", kConsumo, "FAC", "clases_documentos_localidad", "cld_codigo = 'FT'"},
      // ... but tax-credit receipts from the company's counter.
      {"C", "X", "adm", kCredito, "FAC", "clases_documentos", "cld_codigo = 'FT'"},
  };
  // The cases share one database and one module, so each pass has to rebuild the counters before
  // it issues.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cialoc) + "/" + c.tiposecuencia + "/" + c.impresion + "/" + c.tdo);
    // Without this reset the 00000006 left by the previous pass would be counted again below. The
    // document types are kept and only their counter columns cleared, since ncf still needs the
    // rows of FAC and DEV.
    Exec(conn(),
         "delete from clases_documentos; delete from clases_documentos_localidad;"
         "update tipos_documentos set ncf_codigo = null, ncf_secuencia = null;");
    const std::string n = c.tipoNcf;
    // The fixture gives DEV the kind DV, but its class counter is looked up under NC, so the class
    // rows must be planted under that code.
    const std::string clase = c.tdo == std::string("DEV") ? "NC" : "FT";
    // All three candidate tables start at 00000005 for the same receipt code. A wrong choice of
    // table would therefore find a usable counter and return a plausible number instead of
    // failing, which is why the tables are inspected afterwards.
    Exec(conn(), "update tipos_documentos set ncf_codigo = '" + n +
                     "', ncf_secuencia = '00000005' where tdo_codigo = 'FAC';"
                     "insert into clases_documentos (cia_codigo, cld_codigo, ncf_codigo, ncf_secuencia) "
                     "values ('01','" +
                     clase + "','" + n +
                     "','00000005');"
                     "insert into clases_documentos_localidad (cia_codigo, loc_codigo, cld_codigo, "
                     "ncf_codigo, ncf_secuencia)"
                     " values ('01','01','" +
                     clase + "','" + n + "','00000005');");
    Scheme(c.cialoc, c.tiposecuencia);
    // The printing type is part of the choice of counter. The lower-case "adm" case shows that its
    // letter case must not matter.
    Exec(conn(), std::string("update localidades set loc_tipo_impresion = '") + c.impresion + "'");
    // The result is the same for whichever table was used, so this line proves the increment and
    // the format but not the scheme.
    EXPECT_EQ(m().ncf("01", c.tdo, c.tipoNcf, "", "", ""), std::string(c.tipoNcf) + "00000006");
    // Finds the advanced counter in the expected table; a result of 0 means that another one moved
    // or that the sequence was not written back.
    EXPECT_EQ(Q(std::string("select count(*) from ") + c.expectTable + " where " + c.expectWhere +
                " and ncf_codigo = '" + c.tipoNcf + "' and ncf_secuencia = '00000006'"),
              "1");
    // Nothing else moved.
    EXPECT_EQ(Q("select (select count(*) from clases_documentos where ncf_secuencia = '00000006') +"
                " (select count(*) from clases_documentos_localidad where ncf_secuencia = '00000006') +"
                " (select count(*) from tipos_documentos where ncf_secuencia = '00000006')"),
              "1");
  }
}

// With C/D the counter sits in the document type's own row. The 'I' mark that a location's counter
// receives must not be put there, because tdo_estado is the state of the document type itself.
TEST_F(NcfTest, TheDocumentTypeStaysActiveAfterIssuingFromItsOwnCounter) {
  Scheme("C", "D");
  Exec(conn(),
       "update tipos_documentos set ncf_codigo = 'B0200000000', ncf_secuencia = '00000001' where tdo_codigo "
       "= 'FAC'");
  EXPECT_EQ(m().ncf("01", "FAC", kConsumo, "", "", ""), "B020000000000000002");
  EXPECT_EQ(Q("select tdo_estado from tipos_documentos where tdo_codigo = 'FAC'"), "A");
  // Reopens the module's own list after the issue, so the check covers what a later user of that
  // list finds and not just the column.
  m().OpenTiposDocumentos();
  EXPECT_TRUE(m().qryTiposDocumentos.Locate("tdo_codigo", {db::Value("FAC")}));
}

TEST_F(NcfTest, NoNumberWhenTheLocationOrTheTypeIssuesNone) {
  Scheme("L", "D");
  // A valid counter is in place, so an empty result must come from the indicators; a missing
  // counter would raise an error instead.
  Exec(conn(),
       "insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo, ncf_codigo, ncf_secuencia)"
       " values ('01','01','FAC','B0200000000','00000041')");
  // The document type still has its indicator on, so the location alone stops the number.
  Exec(conn(), "update localidades set loc_ind_ncf = 'N'");
  EXPECT_EQ(m().ncf("01", "FAC", kConsumo, "", "", ""), "");
  // The location is switched back on first, which leaves the document type as the sole reason for
  // the second empty result.
  Exec(conn(), "update localidades set loc_ind_ncf = 'S'; update tipos_documentos set tdo_ind_ncf = 'N'");
  EXPECT_EQ(m().ncf("01", "FAC", kConsumo, "", "", ""), "");
  // Neither call may use up a number, so the counter is still at 41.
  EXPECT_EQ(Q("select ncf_secuencia from secuencia_documentos_loc where tdo_codigo = 'FAC'"), "00000041");
}

TEST_F(NcfTest, MissingCounterAndExhaustedSequenceAreRefusedClearly) {
  Scheme("L", "D");
  // A missing counter is an error and not an empty string, which would mean that no number is due.
  // FAIL is reached only if ncf returns normally, and it ends the test there.
  try {
    m().ncf("01", "FAC", kConsumo, "", "", "");
    FAIL() << "a missing counter must be refused";
  } catch (const db::DbError& e) {
    // The message has to name the receipt code, so that the user can tell which counter must be
    // set up.
    EXPECT_NE(std::string(e.what()).find("No existe secuencia de comprobante fiscal B0200000000"),
              std::string::npos)
        << e.what();
  }
  EXPECT_FALSE(m().gbContinuar);

  // 99999999 is the largest sequence that fits eight digits; the next, 100000000, would make the
  // number 20 characters long.
  Exec(conn(),
       "insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo, ncf_codigo, ncf_secuencia)"
       " values ('01','01','FAC','B0200000000','99999999')");
  try {
    m().ncf("01", "FAC", kConsumo, "", "", "");
    FAIL() << "a ninth digit must be refused";
  } catch (const db::DbError& e) {
    EXPECT_NE(std::string(e.what()).find("agotada"), std::string::npos) << e.what();
  }
  // The refusal must leave the counter as it was, neither wrapped to zero nor widened.
  EXPECT_EQ(Q("select ncf_secuencia from secuencia_documentos_loc where tdo_codigo = 'FAC'"), "99999999");
}

TEST_F(NcfTest, NcfexisteSkipsNumbersAlreadyStored) {
  Scheme("L", "X");
  // The counter stands at 10 while 11 and 12 are already stored. The table exists just for this
  // test, since ncfexiste takes the table and column to search as arguments.
  Exec(
      conn(),
      "insert into clases_documentos_localidad (cia_codigo, loc_codigo, cld_codigo, ncf_codigo, "
      "ncf_secuencia)"
      " values ('01','01','GM','B0200000000','00000010');"
      "create table desembolsos_prueba (cia_codigo varchar(10), loc_codigo varchar(10), dec_ncf varchar(19));"
      "insert into desembolsos_prueba values ('01','01','B020000000000000011');"
      "insert into desembolsos_prueba values ('01','01','B020000000000000012');");
  // Tries 11, then 12, and settles on 13. The last argument, GM, selects the class counter,
  // although the document type passed is FAC, whose class is FT.
  EXPECT_EQ(m().ncfexiste("desembolsos_prueba", "dec_ncf", "01", "FAC", kConsumo, "GM"),
            "B020000000000000013");
  // The counter ends at the number handed out, so the next call does not go through 11 and 12
  // again.
  EXPECT_EQ(Q("select ncf_secuencia from clases_documentos_localidad where cld_codigo = 'GM'"), "00000013");
}

TEST_F(NcfTest, ConsumerNumbersOfANonFiscalLocationAreUniqueWithinTheLocationOnly) {
  Scheme("L", "X");
  // The flag is set on the module in memory; no location row is changed for it.
  m().gbLocalidadFiscal = false;
  // The stored numbers are placed to tell the two scopes apart: 11 is at location 02 and 12 at
  // location 01. A search of location 01 alone finds 11 free, while a search of both would have to
  // go on to 13.
  Exec(
      conn(),
      "insert into localidades (cia_codigo, loc_codigo, loc_tipo_impresion, loc_ind_ncf) values "
      "('01','02','FISCAL','S');"
      "insert into clases_documentos_localidad (cia_codigo, loc_codigo, cld_codigo, ncf_codigo, "
      "ncf_secuencia)"
      " values ('01','01','GM','B0200000000','00000010');"
      "create table desembolsos_prueba (cia_codigo varchar(10), loc_codigo varchar(10), dec_ncf varchar(19));"
      "insert into desembolsos_prueba values ('01','02','B020000000000000011');"
      "insert into desembolsos_prueba values ('01','01','B020000000000000012');");
  // 11 exists only at location 02, which does not count here.
  EXPECT_EQ(m().ncfexiste("desembolsos_prueba", "dec_ncf", "01", "FAC", kConsumo, "GM"),
            "B020000000000000011");
  // A tax-credit number must be unique across the company's printing locations.
  Exec(conn(),
       "insert into clases_documentos_localidad (cia_codigo, loc_codigo, cld_codigo, ncf_codigo, "
       "ncf_secuencia)"
       " values ('01','01','GM','B0100000000','00000010');"
       "insert into desembolsos_prueba values ('01','02','B010000000000000011');");
  // This counter also starts at 10, but the 11 stored at location 02 now counts, so 12 is the
  // first free number. The consumer numbers stored earlier cannot clash, as they begin with
  // another code.
  EXPECT_EQ(m().ncfexiste("desembolsos_prueba", "dec_ncf", "01", "FAC", kCredito, "GM"),
            "B010000000000000012");
}

TEST_F(NcfTest, BNcfLooksTheTypeUp) {
  // For a known code the result is its description.
  EXPECT_EQ(m().b_ncf(kCredito, 1), "Credito fiscal");
  EXPECT_TRUE(m().gbContinuar);
  // The row that was found stays in qryUtility for the caller to read further columns; it is read
  // here before another lookup runs.
  EXPECT_EQ(m().qryUtility.FieldByName("ncf_ind_credito_fiscal").AsString(), "S");
  // An unknown code comes back unchanged and the failure shows in gbContinuar, so the returned
  // text alone does not tell a caller that the type exists.
  EXPECT_EQ(m().b_ncf("B9900000000", 0), "B9900000000");
  EXPECT_FALSE(m().gbContinuar);
  EXPECT_EQ(m().b_ncf("  ", 1), "");
}

// The counter is advanced inside the caller's transaction, so an abandoned save leaves no gap in
// the fiscal numbers. A change that commits the counter on its own would make the second call
// return 43.
TEST_F(NcfTest, ARolledBackSaveGivesTheNumberBack) {
  Scheme("L", "D");
  Exec(conn(),
       "insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo, ncf_codigo, ncf_secuencia)"
       " values ('01','01','FAC','B0200000000','00000041')");
  m().dbConnection.StartTransaction();
  EXPECT_EQ(m().ncf("01", "FAC", kConsumo, "", "", ""), "B020000000000000042");
  m().dbConnection.Rollback();
  EXPECT_EQ(m().ncf("01", "FAC", kConsumo, "", "", ""), "B020000000000000042");
}

// Eight sessions issuing receipts of the same type at once, half of them in
// save transactions and half without, get distinct consecutive sequences.
TEST_F(NcfTest, ConcurrentSessionsGetDistinctConsecutiveNumbers) {
  Scheme("L", "D");
  Exec(conn(),
       "insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo, ncf_codigo, ncf_secuencia)"
       " values ('01','01','FAC','B0200000000','00000000')");
  // 8 sessions times 20 calls make 160 numbers, expected to run from 1 to 160 because the counter
  // starts at 00000000.
  constexpr int kSessions = 8, kEach = 20;
  std::mutex mu;
  std::vector<std::string> numeros, errors;
  std::vector<std::thread> threads;
  for (int s = 0; s < kSessions; ++s) {
    // The session number is captured by value, because the loop variable changes while the threads
    // run.
    threads.emplace_back([&, s] {
      try {
        // Every thread has its own module, so one session's transaction cannot cover the numbers
        // of another.
        auto mod = SignedInModule(db_);
        for (int i = 0; i < kEach; ++i) {
          // Even sessions hold the counter until their commit and odd ones have no surrounding
          // transaction, so both ways of calling compete for the same row.
          const bool tx = s % 2 == 0;
          if (tx) mod->dbConnection.StartTransaction();
          std::string n = mod->ncf("01", "FAC", kConsumo, "", "", "");
          if (tx) mod->dbConnection.Commit();
          // The lock is taken after the number has been issued and committed. Taken earlier, it
          // would make the sessions wait for one another and hide a race in the numbering.
          std::lock_guard<std::mutex> lock(mu);
          numeros.push_back(n);
        }
      } catch (const std::exception& e) {
        // An exception that left the thread function would terminate the whole test program, so
        // its text is kept for the main thread.
        std::lock_guard<std::mutex> lock(mu);
        errors.push_back(e.what());
      }
    });
  }
  // After the joins no thread writes to the vectors, so they are read without the lock.
  for (auto& t : threads) t.join();
  ASSERT_TRUE(errors.empty()) << errors.front();
  // The numbers share a prefix and a fixed width, so sorting them as text also sorts them by
  // value.
  std::sort(numeros.begin(), numeros.end());
  ASSERT_EQ(numeros.size(), size_t(kSessions * kEach));
  for (int i = 0; i < kSessions * kEach; ++i) {
    char expected[32];
    // Comparing position by position catches duplicates as well as gaps: position 0 must hold
    // 00000001 and position 159 must hold 00000160.
    std::snprintf(expected, sizeof expected, "B0200000000%08d", i + 1);
    EXPECT_EQ(numeros[i], expected);
  }
}

// The form of a typed NCF, the check every form that takes one runs: what is
// stored, or the refusal.
TEST(TypedNcf, OnlyAFiscalReceiptNumberIsStoredPaddedToNineteen) {
  // Short numbers get leading zeros up to 19 characters: B0100000001 has 11 and receives eight,
  // E310000000001 has 13 and receives six. Outer blanks are dropped from a number, but an entry of
  // blanks alone is kept as typed.
  struct Case {
    const char *typed, *stored;  // nullptr: refused with "NCF no valido"
  } cases[] = {
      {"B0100000001", "00000000B0100000001"},
      {" b0200000123 ", "00000000B0200000123"},
      {"00000000B0100000001", "00000000B0100000001"},  // as stored, saved again
      {"E310000000001", "000000E310000000001"},
      {"000000E310000000001", "000000E310000000001"},
      {"A010010010100000001", "A010010010100000001"},  // the older series
      {"", ""},
      {"   ", "   "},
      {"X", nullptr},
      {"B01", nullptr},
      {"B01' or 1=1", nullptr},
      {"B010000001", nullptr},            // one digit short
      {"B01000000012", nullptr},          // one digit too many
      {"E3100000001", nullptr},           // an electronic one with 8 digits
      {"B01 0000001", nullptr},           // a blank inside
      {"C0100000001", nullptr},           // no such short series
      {"0A0100000001", nullptr},          // the older series is never padded
      {"B0100000000000000123", nullptr},  // 20 characters
      {"1234567890123456789", nullptr},   // no letter
  };
  for (const auto& c : cases) {
    // The brackets make leading and trailing blanks visible in a failure message.
    SCOPED_TRACE(std::string("[") + c.typed + "]");
    std::string stored, refusal;
    try {
      // Returns the form to store or throws a refusal, so exactly one outcome is examined below.
      stored = core::NormalisedNcf(c.typed);
    } catch (const ui::ERefusal& r) {
      refusal = r.text;
    }
    if (c.stored) {
      EXPECT_EQ(refusal, "");
      EXPECT_EQ(stored, c.stored);
    } else {
      EXPECT_EQ(refusal, "NCF no valido");
    }
    // An empty or blank entry may be stored but is not a well-formed number. The null test must
    // come first, because a refused case has no stored text to look into.
    EXPECT_EQ(core::NcfWellFormed(c.typed), c.stored && *c.stored && c.stored[0] != ' ');
  }
}

}  // namespace
}  // namespace balemo::coretest
