// The stock ledger: relative moves, rows locked in key order, missing rows,
// cost columns and the three readings of the costing letter.
#include "core/stockledger.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <thread>

#include "core_fixture.h"
#include "platform/db/statements.h"
#include "platform/db/transaction.h"

namespace balemo::coretest {
namespace {

using core::CostColumn;
using core::CostReading;
using core::StockKey;
using core::StockLedger;

class StockLedgerTest : public CoreTest {
 protected:
  StockLedgerTest() {
    Exec(conn(),
         "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia,"
         "  ara_costo_promedio, ara_ultimo_costo, ara_costo_estandar) values "
         "('01','01','01','A',10,1.5,1.75,2);"
         "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia)"
         "  values ('01','01','01','B',4);"
         "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia)"
         "  values ('02','01','01','A',99);");
  }
  double Stock(const std::string& cia, const std::string& art) {
    return std::stod(Q("select ara_existencia from articulos_almacen where cia_codigo = '" + cia +
                       "' and alm_codigo = '01' and art_codigo = '" + art + "'"));
  }
};

TEST_F(StockLedgerTest, MovesAddToWhatIsStoredInTheLedgersCompanyOnly) {
  StockLedger ledger(conn(), "01");
  db::Transaction tx(conn());
  EXPECT_EQ(ledger.LockRows({{"01", "01", "A"}}).size(), 0u);
  const auto before = ledger.Read({"01", "01", "A"});
  ASSERT_TRUE(before);
  EXPECT_DOUBLE_EQ(before->existencia, 10);
  // A change written after the read is kept: the move is relative.
  Exec(conn(),
       "update articulos_almacen set ara_existencia = 20 where cia_codigo = '01' and art_codigo = 'A'");
  ledger.Move({"01", "01", "a"}, -2.5);
  tx.Commit();
  EXPECT_DOUBLE_EQ(Stock("01", "A"), 17.5);
  EXPECT_DOUBLE_EQ(Stock("02", "A"), 99);
}

TEST_F(StockLedgerTest, MissingRowsAreReportedAndInsertedOnce) {
  StockLedger ledger(conn(), "01");
  const auto missing = ledger.LockRows({{"01", "01", "N"}, {"01", "01", "A"}, {"01", "01", "n"}});
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing.begin()->art, "N");
  EXPECT_FALSE(ledger.Read({"01", "01", "N"}));
  EXPECT_THROW(ledger.Move({"01", "01", "N"}, 1), db::DbError);
  EXPECT_TRUE(ledger.InsertIfAbsent({"01", "01", "N"}));
  EXPECT_FALSE(ledger.InsertIfAbsent({"01", "01", "N"}));
  ledger.Move({"01", "01", "N"}, 3);
  const auto row = ledger.Read({"01", "01", "N"});
  ASSERT_TRUE(row);
  EXPECT_DOUBLE_EQ(row->existencia, 3);
  EXPECT_DOUBLE_EQ(row->costoPromedio, 0);
}

TEST_F(StockLedgerTest, CostsKeepEveryDecimal) {
  StockLedger ledger(conn(), "01");
  const double average = (24.0 * 9 + 120 * 10) / 144;
  ledger.SetCosts({"01", "01", "B"}, {{CostColumn::Promedio, average}, {CostColumn::Ultimo, 10}});
  const auto row = ledger.Read({"01", "01", "B"});
  ASSERT_TRUE(row);
  EXPECT_DOUBLE_EQ(row->costoPromedio, average);
  EXPECT_DOUBLE_EQ(row->ultimoCosto, 10);
  EXPECT_DOUBLE_EQ(row->costoEstandar, 0);
}

TEST(CostingLetter, EachProcessReadsItsOwnWay) {
  struct Case {
    const char* letter;
    CostColumn session, costChange, count, stockList;
  } cases[] = {
      {"U", CostColumn::Ultimo, CostColumn::Ultimo, CostColumn::Ultimo, CostColumn::Ultimo},
      {"E", CostColumn::Estandar, CostColumn::Ultimo, CostColumn::Estandar, CostColumn::Ultimo},
      {"P", CostColumn::Promedio, CostColumn::Promedio, CostColumn::Promedio, CostColumn::Promedio},
      {"p", CostColumn::Promedio, CostColumn::Promedio, CostColumn::Estandar, CostColumn::Ultimo},
      {"", CostColumn::Promedio, CostColumn::Ultimo, CostColumn::Estandar, CostColumn::Ultimo},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letter);
    EXPECT_EQ(core::CostColumnFor(CostReading::Session, c.letter), c.session);
    EXPECT_EQ(core::CostColumnFor(CostReading::CostChange, c.letter), c.costChange);
    EXPECT_EQ(core::CostColumnFor(CostReading::PhysicalCount, c.letter), c.count);
    EXPECT_EQ(core::CostColumnFor(CostReading::StockList, c.letter), c.stockList);
  }
  EXPECT_STREQ(core::CostColumnName(CostColumn::Estandar), "ara_costo_estandar");
}

// Posting under the refusing rule answers the moves short of stock, by
// place and quantity, and keeps costs as the policy says: an entry weighs
// the average over the stock before it (bonus aside), a row the posting
// made takes the entry's cost in its three columns.
TEST_F(StockLedgerTest, PostAnswersShortagesAndKeepsTheCostsItsPolicyNames) {
  using Cost = core::StockPolicy::Cost;
  using Row = std::vector<double>;  // stock, average, last and standard cost; -1s without a row
  const StockKey a{"01", "01", "A"}, nueva{"01", "01", "N"};
  struct Case {
    const char* name;
    core::LedgerMove move;
    Cost cost;
    bool createMissing;
    std::vector<double> shortages;
    Row row;
  } cases[] = {
      {"exit within stock",
       {.key = a, .cantidad = 4, .signo = -1},
       Cost::Average,
       true,
       {},
       {6, 1.5, 1.75, 2}},
      {"exit beyond stock, bonus aside",
       {.key = a, .cantidad = 12, .signo = -1, .bonificada = 3},
       Cost::Keep,
       true,
       {2},
       {-5, 1.5, 1.75, 2}},
      {"entry weighs the average",
       {.key = a, .cantidad = 30, .bonificada = 5, .costo = 2.5},
       Cost::Average,
       true,
       {},
       {45, (10 * 1.5 + 30 * 2.5 * 2) / 40, 5, 2}},
      {"entry keeping costs",
       {.key = a, .cantidad = 30, .costo = 2.5},
       Cost::Start,
       true,
       {},
       {40, 1.5, 1.75, 2}},
      {"new row starts at the entry's cost",
       {.key = nueva, .cantidad = 3, .costo = 2.5},
       Cost::Start,
       true,
       {},
       {3, 5, 5, 5}},
      {"exit from a new row is short of all of it",
       {.key = nueva, .cantidad = 3, .signo = -1},
       Cost::Keep,
       true,
       {3},
       {-3, 0, 0, 0}},
      {"missing row is not made",
       {.key = nueva, .cantidad = 3, .signo = -1},
       Cost::Keep,
       false,
       {3},
       {-1, -1, -1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db::Transaction tx(conn());
    StockLedger ledger(conn(), "01");
    core::StockPolicy policy;
    policy.cost = c.cost;
    policy.createMissing = c.createMissing;
    policy.rate = 2;
    std::vector<double> shortages;
    for (const auto& s : ledger.Post({{.key = {"01", "01", "B"}, .cantidad = 1}, c.move}, policy)) {
      EXPECT_EQ(s.move, 1u);
      shortages.push_back(s.cantidad);
    }
    EXPECT_EQ(shortages, c.shortages);
    const auto row = ledger.Read(c.move.key);
    const Row got = row ? Row{row->existencia, row->costoPromedio, row->ultimoCosto, row->costoEstandar}
                        : Row{-1, -1, -1, -1};
    EXPECT_EQ(got, c.row);
    EXPECT_DOUBLE_EQ(Stock("01", "B"), 5);
  }
}

// A count overwrites the stock: the caller's exit takes out the stock it
// read under the lock, whatever its sign, and the counted lines come in, each
// setting the costing method's column to its cost, also one counted 0. An
// uncounted row leaves whole and keeps its costs; a row the count makes is
// marked not counted, one that existed keeps its mark.
TEST_F(StockLedgerTest, CountOverwritesTheStockAndTheCostingMethodsColumn) {
  using Row = std::vector<double>;  // stock, average, last and standard cost
  struct Case {
    const char* name;
    std::optional<double> stored;                    // none: no row before the count
    std::vector<std::pair<double, double>> counted;  // quantity and cost of each line
    CostColumn column;
    Row row;
    const char* mark;
  } cases[] = {
      {"counted more than stored", 10, {{15, 3}}, CostColumn::Promedio, {15, 3, 1.75, 2}, "S"},
      {"counted less than stored", 10, {{4, 3}}, CostColumn::Ultimo, {4, 1.5, 3, 2}, "S"},
      {"counted zero", 10, {{0, 3}}, CostColumn::Estandar, {0, 1.5, 1.75, 3}, "S"},
      {"negative stock", -3, {{5, 3}}, CostColumn::Promedio, {5, 3, 1.75, 2}, "S"},
      {"two lines add up, the last cost stays",
       10,
       {{3, 7}, {2, 8}},
       CostColumn::Ultimo,
       {5, 1.5, 8, 2},
       "S"},
      {"three lines and one counted zero, in their order",
       10,
       {{3, 7}, {0, 9}, {2, 8}},
       CostColumn::Ultimo,
       {5, 1.5, 8, 2},
       "S"},
      {"a line counted zero last sets the cost", 10, {{3, 7}, {2, 8}, {0, 9}}, CostColumn::Ultimo, {5, 1.5, 9, 2}, "S"},
      // 1.1 + (0.3 - 1.1) is not 0.3: the old stock leaves before the count comes in.
      {"the old stock leaves before the count comes in", 1.1, {{0.3, 3}}, CostColumn::Promedio, {0.3, 3, 1.75, 2}, "S"},
      {"uncounted row leaves whole", 10, {}, CostColumn::Promedio, {0, 1.5, 1.75, 2}, "S"},
      {"missing row is made", std::nullopt, {{6, 3}}, CostColumn::Estandar, {6, 0, 0, 3}, "N"},
      {"missing row counted zero", std::nullopt, {{0, 3}}, CostColumn::Promedio, {0, 3, 0, 0}, "N"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db::Transaction tx(conn());
    const StockKey key{"01", "01", c.stored ? "A" : "N"};
    if (c.stored)
      Exec(conn(), "update articulos_almacen set ara_existencia = " + std::to_string(*c.stored) +
                       ", ara_ind_toma_fisica = 'S' where cia_codigo = '01' and art_codigo = 'A'");
    StockLedger ledger(conn(), "01");
    ledger.LockRows({key});
    std::vector<core::LedgerMove> moves;
    if (const auto row = ledger.Read(key))
      moves.push_back({.key = key, .cantidad = row->existencia, .signo = -1});
    for (const auto& [cantidad, costo] : c.counted)
      moves.push_back({.key = key, .cantidad = cantidad, .costo = costo});
    EXPECT_TRUE(ledger.Post(moves, {.rule = core::StockPolicy::Rule::Count, .column = c.column}).empty());
    const auto row = ledger.Read(key);
    ASSERT_TRUE(row);
    EXPECT_EQ((Row{row->existencia, row->costoPromedio, row->ultimoCosto, row->costoEstandar}), c.row);
    EXPECT_EQ(
        Q("select ara_ind_toma_fisica from articulos_almacen where cia_codigo = '01' and art_codigo = '" +
          key.art + "'"),
        c.mark);
    EXPECT_DOUBLE_EQ(Stock("01", "B"), 4);
    EXPECT_DOUBLE_EQ(Stock("02", "A"), 99);
  }
}

// Moves of one row in one posting apply in their order, each seeing the
// stock and average the one before it left: an entry weighs the average,
// an exit beyond the stock is short of the difference, and a later entry
// weighs the negative stock by its size.
TEST_F(StockLedgerTest, MovesOfOneRowInOnePostingApplyInTheirOrder) {
  db::Transaction tx(conn());
  StockLedger ledger(conn(), "01");
  const StockKey a{"01", "01", "A"};
  core::StockPolicy policy;
  policy.cost = core::StockPolicy::Cost::Average;
  policy.rate = 2;
  const auto shortages = ledger.Post({{.key = a, .cantidad = 30, .costo = 2.5},
                                      {.key = {"01", "01", "B"}, .cantidad = 1, .signo = -1},
                                      {.key = {"01", "01", "a"}, .cantidad = 50, .signo = -1},
                                      {.key = a, .cantidad = 10, .costo = 1}},
                                     policy);
  ASSERT_EQ(shortages.size(), 1u);
  EXPECT_EQ(shortages[0].move, 2u);
  EXPECT_DOUBLE_EQ(shortages[0].cantidad, 10);
  const auto row = ledger.Read(a);
  ASSERT_TRUE(row);
  // 10 at 1.5 and 30 at 5 average 4.125 over 40; 50 leave (-10); 10 at 2
  // weigh against those 10: (10 * 4.125 + 10 * 2) / 20.
  EXPECT_DOUBLE_EQ(row->existencia, 0);
  EXPECT_DOUBLE_EQ(row->costoPromedio, (10 * 4.125 + 10 * 2.0) / 20);
  EXPECT_DOUBLE_EQ(row->ultimoCosto, 2);
  EXPECT_DOUBLE_EQ(Stock("01", "B"), 3);
}

// Under point-of-sale control a sale weighs the stock the sales before it in
// the same posting left, also those of the same row spelled otherwise: what
// it lacks goes to the back order, or, without leave, refuses the posting.
TEST_F(StockLedgerTest, ASaleWeighsTheStockTheSalesBeforeItLeft) {
  const StockKey a{"01", "01", "A"}, b{"01", "01", "B"};
  const std::vector<core::LedgerMove> moves{{.key = a, .cantidad = 6, .signo = -1},
                                            {.key = b, .cantidad = 1, .signo = -1},
                                            {.key = {"01", "01", "a"}, .cantidad = 7, .signo = -1},
                                            {.key = a, .cantidad = 2, .signo = -1}};
  {
    db::Transaction tx(conn());
    StockLedger ledger(conn(), "01");
    const auto shortages = ledger.Post(moves, core::StockPolicy::Sales("S", true, true, true));
    tx.Commit();
    ASSERT_EQ(shortages.size(), 2u);
    EXPECT_EQ(shortages[0].move, 2u);
    EXPECT_DOUBLE_EQ(shortages[0].cantidad, 3);  // 4 left of 10
    EXPECT_EQ(shortages[1].move, 3u);
    EXPECT_DOUBLE_EQ(shortages[1].cantidad, 2);  // none left
  }
  EXPECT_DOUBLE_EQ(Stock("01", "A"), 0);
  EXPECT_DOUBLE_EQ(Stock("01", "B"), 3);
  EXPECT_EQ(Q("select ara_backorder from articulos_almacen where cia_codigo = '01' and art_codigo = 'A'"), "5");
  EXPECT_EQ(Q("select count(*) from articulos_almacen where cia_codigo = '01' and art_codigo = 'A'"
              " and ara_fecha_fin_existencia is not null"),
            "1");

  db::Transaction tx(conn());
  StockLedger ledger(conn(), "01");
  try {
    ledger.Post({{.key = b, .cantidad = 2, .signo = -1}, {.key = b, .cantidad = 2, .signo = -1}},
                core::StockPolicy::Sales("S", true, false, false));
    ADD_FAILURE() << "the second sale of B found more stock than the first left";
  } catch (const core::StockRefusal& e) {
    EXPECT_STREQ(e.what(), "cantidad > que existencia: B");
  }
}

// The rows the lock read answer the reads that follow it; once the ledger
// writes a row, by any of its writes, a read answers what is stored.
TEST_F(StockLedgerTest, ARowTheLedgerWroteIsReadAsStored) {
  core::StockPolicy average;
  average.cost = core::StockPolicy::Cost::Average;
  struct Case {
    const char* write;
    std::function<void(StockLedger&)> run;
    double existencia, promedio;
  };
  const std::vector<Case> cases{
      {"move", [](StockLedger& l) { l.Move({"01", "01", "a"}, -2.5); }, 7.5, 1.5},
      {"costs", [](StockLedger& l) { l.SetCosts({"01", "01", "A"}, {{CostColumn::Promedio, 3}}); }, 10, 3},
      // 10 at 1.5 and 10 at 3.5 average 2.5.
      {"post", [&](StockLedger& l) { l.Post({{.key = {"01", "01", "A"}, .cantidad = 10, .costo = 3.5}}, average); },
       20, 2.5},
  };
  for (const auto& c : cases) {
    db::Transaction tx(conn());
    StockLedger ledger(conn(), "01");
    ASSERT_TRUE(ledger.LockRows({{"01", "01", "A"}}).empty()) << c.write;
    ASSERT_DOUBLE_EQ(ledger.ReadRows({{"01", "01", "A"}}).at({"01", "01", "A"}).existencia, 10) << c.write;
    c.run(ledger);
    const auto row = ledger.Read({"01", "01", "A"});
    ASSERT_TRUE(row) << c.write;
    EXPECT_DOUBLE_EQ(row->existencia, c.existencia) << c.write;
    EXPECT_DOUBLE_EQ(row->costoPromedio, c.promedio) << c.write;
    const auto rows = ledger.ReadRows({{"01", "01", "A"}, {"01", "01", "B"}});
    ASSERT_EQ(rows.size(), 2u) << c.write;
    EXPECT_DOUBLE_EQ(rows.at({"01", "01", "A"}).existencia, c.existencia) << c.write;
    EXPECT_DOUBLE_EQ(rows.at({"01", "01", "B"}).existencia, 4) << c.write;
  }
}

// A row deleted and stored again after the ledger read it, while on SQLite
// another row takes the row number it had: the write finds the row by its
// key and leaves the other alone.
TEST_F(StockLedgerTest, ARowStoredAgainAfterTheReadIsWrittenByItsKey) {
  db::Transaction tx(conn());
  StockLedger ledger(conn(), "01");
  ASSERT_TRUE(ledger.LockRows({{"01", "01", "B"}}).empty());
  const std::string where = " where cia_codigo = '01' and alm_codigo = '01' and art_codigo = 'B'";
  const bool sqlite = conn().provider() == db::Provider::SQLite;
  const std::string number = sqlite ? Q("select rowid from articulos_almacen" + where) : "";
  Exec(conn(), "delete from articulos_almacen" + where);
  if (sqlite)
    Exec(conn(),
         "insert into articulos_almacen (rowid, cia_codigo, alm_codigo, tpi_codigo, art_codigo,"
         " ara_existencia) values (" + number + ", '01', '01', '01', 'C', 7)");
  Exec(conn(),
       "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia)"
       " values ('01', '01', '01', 'B', 4)");
  EXPECT_TRUE(ledger.Post({{.key = {"01", "01", "b"}, .cantidad = 2}}, {}).empty());
  tx.Commit();
  EXPECT_DOUBLE_EQ(Stock("01", "B"), 6);
  if (sqlite) {
    EXPECT_DOUBLE_EQ(Stock("01", "C"), 7);
  }
}

// More rows than one statement carries, and more than the server looks up
// one by one, some stored and some missing, with exits short of stock on
// both sides of the boundary: every row moves once, with its own stock and
// costs, and each shortage names its own move.
TEST_F(StockLedgerTest, APostingOfMoreRowsThanOneSetMovesEachRowOnce) {
  ASSERT_GE(db::RowsPerStatement(3), db::RowsPerStatement(7));
  const struct {
    const char* prefix;
    size_t boundary;
  } cases[] = {{"K", db::RowsPerStatement(3)}, {"L", StockLedger::kKeysLookedUpOneByOne}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefix);
    const size_t n = c.boundary + 1;
    auto code = [&](size_t i) { return c.prefix + std::to_string(10000 + i); };
    {
      db::Transaction tx(conn());
      std::string sql;
      for (size_t i = 0; i < n; i += 2)
        sql += "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia,"
               " ara_costo_promedio, ara_ultimo_costo, ara_costo_estandar) values ('01', '01', '01', '" +
               code(i) + "', " + std::to_string(i) + ", 1, 1, 1);";
      Exec(conn(), sql);
      tx.Commit();
    }
    std::vector<core::LedgerMove> moves;
    std::vector<size_t> expectedShort;
    for (size_t i = 0; i < n; ++i) {
      // Around the boundary the moves are exits of more than the stock.
      const bool exit = i + 3 >= c.boundary && i <= c.boundary + 1;
      if (exit) expectedShort.push_back(i);
      moves.push_back({.key = {"01", "01", code(i)},
                       .cantidad = static_cast<double>(i + 1),
                       .signo = exit ? -1 : 1,
                       .costo = 3});
    }
    db::Transaction tx(conn());
    StockLedger ledger(conn(), "01");
    core::StockPolicy policy;
    policy.cost = core::StockPolicy::Cost::Average;
    std::vector<size_t> gotShort;
    for (const auto& s : ledger.Post(moves, policy)) {
      gotShort.push_back(s.move);
      // A stored row lacks one unit more than it holds; a new one all it takes.
      EXPECT_DOUBLE_EQ(s.cantidad, s.move % 2 == 0 ? 1 : static_cast<double>(s.move + 1)) << s.move;
    }
    EXPECT_EQ(gotShort, expectedShort);
    tx.Commit();
    db::Query q(&conn());
    q.SQL.Add("select art_codigo, ara_existencia, ara_costo_promedio, ara_ultimo_costo from articulos_almacen");
    q.SQL.Add(" where cia_codigo = '01' and art_codigo like :prefix order by art_codigo");
    q.ParamByName("prefix").SetAsString(std::string(c.prefix) + "%");
    q.Open();
    size_t i = 0;
    for (q.First(); !q.Eof(); q.Next(), ++i) {
      SCOPED_TRACE(code(i));
      ASSERT_EQ(q.Fields(0).AsString(), code(i));
      const bool stored = i % 2 == 0;
      const bool exit = std::count(expectedShort.begin(), expectedShort.end(), i) > 0;
      const double before = stored ? static_cast<double>(i) : 0;
      EXPECT_DOUBLE_EQ(q.Fields(1).AsFloat(), before + (exit ? -1.0 : 1.0) * static_cast<double>(i + 1));
      // An entry into a stored row weighs the average; a new row starts at its
      // cost, also when an exit makes it; an exit from a stored row keeps it.
      const double average = !stored ? 3 : exit ? 1 : (before * 1 + (i + 1) * 3.0) / (before + i + 1);
      EXPECT_DOUBLE_EQ(q.Fields(2).AsFloat(), average);
      EXPECT_DOUBLE_EQ(q.Fields(3).AsFloat(), stored && exit ? 1 : 3);
    }
    EXPECT_EQ(i, n);
  }
}

// Sessions moving the same rows, each naming them in its own order, all get
// through and the stock is the sum of their moves.
TEST_F(StockLedgerTest, SessionsSharingRowsInAnyOrderAddUp) {
  constexpr int kSessions = 8;
  std::vector<std::thread> threads;
  std::vector<std::string> errors(kSessions);
  for (int s = 0; s < kSessions; ++s) {
    threads.emplace_back([&, s] {
      try {
        auto c = db_.OpenConnection();
        StockLedger ledger(*c, "01");
        std::vector<StockKey> keys{{"01", "01", "A"}, {"01", "01", "B"}, {"01", "01", "C"}};
        std::mt19937 rng(s);
        std::shuffle(keys.begin(), keys.end(), rng);
        db::Transaction tx(*c);
        for (const auto& k : ledger.LockRows(keys)) ledger.InsertIfAbsent(k);
        for (const auto& k : keys) ledger.Move(k, 1);
        tx.Commit();
      } catch (const std::exception& e) {
        errors[s] = e.what();
      }
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& e : errors) EXPECT_EQ(e, "");
  EXPECT_DOUBLE_EQ(Stock("01", "A"), 10 + kSessions);
  EXPECT_DOUBLE_EQ(Stock("01", "B"), 4 + kSessions);
  EXPECT_DOUBLE_EQ(Stock("01", "C"), kSessions);
}

}  // namespace
}  // namespace balemo::coretest
