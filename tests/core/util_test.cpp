// Date services from the database server and the text helpers.

#include "core/keyedrows.h"
#include "core/services_internal.h"
#include "core_fixture.h"
#include "testkit/textmatch.h"

namespace balemo::coretest {
namespace {

// Checks the main module's text, number and date helpers against tables of expected results, and
// the reading and editing of rows by a key. The plain TEST cases each build a TUniMainModule of
// their own, while the TEST_F cases go through m() and conn() of the core fixture. The row test
// makes its own table, posts edits through one query and reads the outcome back with separate
// selects.
class UtilTest : public CoreTest {};

// DE goes before PESOS only when the amount ends on whole millions: 1000000 takes it, 1001001 does
// not. The cents come rounded: 0.285 is held in binary slightly below that value, yet 29 is
// expected. An amount such as 1e12 gives a fixed text instead of words.
TEST(EnLetrasTest, AmountsInSpanishWords) {
  TUniMainModule m;
  const std::pair<double, const char*> cases[] = {
      {0, "CERO PESOS CON 00/100"},
      {0.5, "CERO PESOS CON 50/100"},
      {0.285, "CERO PESOS CON 29/100"},
      {1, "UN PESOS CON 00/100"},
      {16, "DIECISEIS PESOS CON 00/100"},
      {20, "VEINTE PESOS CON 00/100"},
      {21, "VEINTIUN PESOS CON 00/100"},
      {22, "VEINTIDOS PESOS CON 00/100"},
      {31, "TREINTA Y UN PESOS CON 00/100"},
      {45.1, "CUARENTA Y CINCO PESOS CON 10/100"},
      {100, "CIEN PESOS CON 00/100"},
      {101, "CIENTO UN PESOS CON 00/100"},
      {115, "CIENTO QUINCE PESOS CON 00/100"},
      {500, "QUINIENTOS PESOS CON 00/100"},
      {1000, "MIL PESOS CON 00/100"},
      {1234.56, "MIL DOSCIENTOS TREINTA Y CUATRO PESOS CON 56/100"},
      {21000, "VEINTIUN MIL PESOS CON 00/100"},
      {100000, "CIEN MIL PESOS CON 00/100"},
      {1000000, "UN MILLON DE PESOS CON 00/100"},
      {1000000.5, "UN MILLON DE PESOS CON 50/100"},
      {1001001, "UN MILLON MIL UN PESOS CON 00/100"},
      {2000000, "DOS MILLONES DE PESOS CON 00/100"},
      {-3000000, "MENOS TRES MILLONES DE PESOS CON 00/100"},
      {999999999.99,
       "NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE "
       "PESOS CON "
       "99/100"},
      {1500000000, "MIL QUINIENTOS MILLONES DE PESOS CON 00/100"},
      {-15.25, "MENOS QUINCE PESOS CON 25/100"},
      {1e12, "MONTO FUERA DE RANGO"},
  };
  for (const auto& [monto, texto] : cases) EXPECT_EQ(m.enLetras(monto), texto) << monto;
}

// Commas are dropped and outer blanks ignored, so " 1,000,000 " is 1e6, and blank text counts as
// zero. Exponents and "inf", which the C library's own parser would take, must throw, as must a
// number followed by other characters.
TEST(ConvertStringTest, TypedNumbersWithThousandsSeparators) {
  TUniMainModule m;
  const std::pair<const char*, double> good[] = {{"1,234.50", 1234.5}, {"", 0},   {"  ", 0},
                                                 {"-12.5", -12.5},     {"+7", 7}, {" 1,000,000 ", 1e6},
                                                 {".5", 0.5}};
  for (const auto& [text, value] : good) EXPECT_DOUBLE_EQ(m.ConvertString(text), value) << text;
  for (const char* bad : {"abc", "12abc", "1.2.3", "--1", "+-1", "inf", "1 2", "1e3", "1e308"})
    EXPECT_THROW(m.ConvertString(bad), db::ConversionError) << bad;
}

// Each row is amount, step, result. 12.5 / 5 = 2.5 goes to the even 2, giving 10, while 17.5 / 5 =
// 3.5 goes to 4, giving 20. A step of 0 returns the amount as it came, so there is no division by
// zero.
TEST(AproximarTest, RoundsToTheStepWithHalvesToEven) {
  TUniMainModule m;
  const double cases[][3] = {{12.5, 5, 10}, {17.5, 5, 20}, {13, 5, 15},     {12, 0, 12},
                             {2.5, 1, 2},   {3.5, 1, 4},   {-12.5, 5, -10}, {123.4, 0.5, 123.5}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(m.aproximar(c[0], c[1]), c[2]) << c[0] << " / " << c[1];
}

// The third argument picks the mode. 1 fills on the left and cuts on the right, and 2 fills on the
// right. 0, 5 and 6 use half of the free space: "ab" in 7 leaves 5, and 5 / 2 = 2 fill characters
// go on both sides, the left or the right. Mode 3 gives empty text.
TEST(JustificarTest, PadsOrCuts) {
  TUniMainModule m;
  EXPECT_EQ(m.justificar('0', "42", 1, 8), "00000042");
  EXPECT_EQ(m.justificar('0', "123456789", 1, 8), "12345678");
  EXPECT_EQ(m.justificar('*', "ab", 0, 7), "**ab**");
  EXPECT_EQ(m.justificar('*', "ab", 2, 7), "ab*****");
  EXPECT_EQ(m.justificar('*', "ab", 5, 7), "**ab");
  EXPECT_EQ(m.justificar('*', "ab", 6, 7), "ab**");
  EXPECT_EQ(m.justificar('*', "ab", 3, 7), "");
  // The width counts characters and not bytes: in UTF-8 "año" takes four bytes, but two zeros are
  // still added to reach 5.
  EXPECT_EQ(m.justificar('0', "año", 1, 5), "00año");
}

TEST_F(UtilTest, ServerDateAndTimeAsText) {
  const std::string fecha = m().GetFechaActual();
  ASSERT_TRUE(testkit::FullMatch(fecha, "[0-3][0-9]/[01][0-9]/[0-9]{4}")) << fecha;
  // One day of difference is allowed because the two clocks may stand on different sides of
  // midnight.
  EXPECT_LE(std::llabs(core::detail::FechaOrThrow(fecha).DayNumber() - DateTime::Now().DayNumber()), 1);
  EXPECT_TRUE(testkit::FullMatch(m().GetHoraActual(), "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]"));
  EXPECT_TRUE(testkit::FullMatch(m().GetFechaHoraActual(),
                                 "[0-3][0-9]/[01][0-9]/[0-9]{4} [0-2][0-9]:[0-5][0-9]:[0-5][0-9]"));
}

// Months and years count calendar boundaries crossed, not time elapsed: 31/01 to 01/03 is 2
// months, and 31/12 to 01/01 is already 1 year. Adding months or years falls back to the last day
// of a shorter month.
TEST_F(UtilTest, DateArithmeticOnTheServer) {
  EXPECT_EQ(m().getdatedif("dias", "01/01/2024", "01/03/2024"), 60);
  EXPECT_EQ(m().getdatedif("meses", "31/01/2024", "01/03/2024"), 2);
  EXPECT_EQ(m().getdatedif("anos", "31/12/2023", "01/01/2024"), 1);
  EXPECT_EQ(m().getdatedif("horas", "01/01/2024", "02/01/2024"), 24);
  // "semanas" is not counted in weeks: the one day comes back in seconds, 24 * 3600 = 86400.
  EXPECT_EQ(m().getdatedif("semanas", "01/01/2024", "02/01/2024"), 86400);
  EXPECT_EQ(m().getdateadd("year", -1, "29/02/2024"), "28/02/2023");
  EXPECT_EQ(m().getdateadd("month", 1, "31/01/2024"), "29/02/2024");
  EXPECT_THROW(m().getdateadd("month", 1, "31/02/2024"), db::ConversionError);
  EXPECT_THROW(m().getdateadd("month); drop table usuarios; --", 1, "01/01/2024"), db::DbError);
  EXPECT_EQ(m().getfindemes("15/02/2024", 0), "29/02/2024");
  EXPECT_EQ(m().getfindemes("15/02/2024", -1), "31/01/2024");
  EXPECT_EQ(m().getfindemes("10/12/2024", 1), "31/01/2025");
  EXPECT_EQ(m().getiniciomes(DateTime::FromYMD(2024, 3, 15)), "01/03/2024");
  EXPECT_EQ(m().getmesenletra("1"), "Enero");
  EXPECT_EQ(m().getmesenletra("12"), "Diciembre");
  EXPECT_EQ(m().getmesenletra("13"), "");
  EXPECT_EQ(m().getmesenletra("x"), "");
}

TEST_F(UtilTest, CompanyChangeLock) {
  std::vector<bool> link;
  // The callback receives whether the link is enabled, the opposite of the lock, so locking must
  // report false and unlocking true, once each.
  m().OnCompanyChangeLink = [&](bool enabled) { link.push_back(enabled); };
  m().disablecialoc();
  EXPECT_TRUE(m().CompanyChangeLocked());
  m().enablecialoc();
  EXPECT_FALSE(m().CompanyChangeLocked());
  EXPECT_EQ(link, (std::vector<bool>{false, true}));
}

// Rows read by a key: only the rows under the whole key, in the order asked;
// an edit goes back to its own row by the rows' key, not by the key read on.
TEST_F(UtilTest, RowsByKeyReadAndEditTheirOwnRows) {
  Exec(conn(), "create table filas_prueba (a varchar(5), b integer, v varchar(5))");
  Exec(conn(), "insert into filas_prueba values ('A', 1, 'x'), ('A', 2, 'y'), ('B', 1, 'z')");
  db::Query q(&conn());
  // Rebinds and reopens the query, then joins the v of its rows, so a single string shows both
  // which rows came back and in what order. The query stays open, which the edits below rely on.
  auto values = [&](std::initializer_list<db::ColumnValue> params) {
    q.Close();
    for (const auto& [name, value] : params) q.ParamByName(name) = value;
    q.Open();
    std::string out;
    for (; !q.Eof(); q.Next()) out += q.FieldByName("v").AsString();
    return out;
  };
  core::SelectByKey(q, "filas_prueba", "a;b");
  EXPECT_EQ(values({{"a", "A"}, {"b", 2}}), "y");
  EXPECT_EQ(values({{"a", "B"}, {"b", 2}}), "");
  core::SelectByKey(q, "filas_prueba", "a", "b desc");
  EXPECT_EQ(values({{"a", "A"}}), "yx");

  core::EditByKey(q, "filas_prueba", "a", "b", "a;b");
  EXPECT_EQ(values({{"a", "A"}}), "xy");
  // The last row by b is b = 2. Both 'A' rows share the key read on, so an update by "a" alone
  // would also change the row with b = 1.
  q.Last();
  q.Edit();
  q.FieldByName("v").SetAsString("w");
  q.Post();
  EXPECT_EQ(Q("select v from filas_prueba where a = 'A' and b = 1"), "x");
  EXPECT_EQ(Q("select v from filas_prueba where a = 'A' and b = 2"), "w");

  // Without a key of their own the rows post by the key read on.
  core::EditByKey(q, "filas_prueba", "a;b");
  EXPECT_EQ(values({{"a", "B"}, {"b", 1}}), "z");
  q.Edit();
  q.FieldByName("v").SetAsString("v");
  q.Post();
  EXPECT_EQ(Q("select v from filas_prueba where a = 'B'"), "v");
  // Still three rows, each with its expected value, so posting updated rows and inserted none.
  EXPECT_EQ(Q("select count(*) from filas_prueba where v in ('x', 'w', 'v')"), "3");
}

}  // namespace
}  // namespace balemo::coretest
