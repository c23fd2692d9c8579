// Saving physical counts: numbering, the pass a save writes, lines that keep
// their other passes with their article, the status re-read inside the save,
// and sessions saving at once.
#include <atomic>
#include <mutex>
#include <set>

#include "inventory/posting/count_fixture.h"

namespace balemo::counttest {
namespace {

using inventory::CountDraft;
using inventory::CountLine;
using inventory::LoadCount;
using inventory::SaveCount;

// Only the article, quantity and cost vary between the tests. Everything not set here keeps
// CountLine's own default.
CountLine L(const std::string& art, double cantidad, double costo = 2) {
  CountLine l;
  l.artCodigo = art;
  l.descripcion = art + " desc";
  l.unmCodigo = "UND";
  l.cantidad = cantidad;
  l.costo = costo;
  return l;
}

// An empty numero asks SaveCount for a new count. Re-saves in these tests start from a draft that
// LoadCount returned instead, since that one carries the number. The toma picks which of the three
// dco_toma columns receives each line's cantidad.
CountDraft Draft(std::vector<CountLine> lines, int toma = 1, const std::string& numero = "") {
  CountDraft d;
  d.numero = numero;
  d.fecha = DateTime::FromYMD(2026, 3, 1);
  d.almCodigo = "01";
  d.toma = toma;
  d.lines = std::move(lines);
  return d;
}

class CountSaveTest : public CountTest {
 protected:
  // Item, article and the three passes of each stored line of a count.
  std::string Lines(int con) {
    // The filter is the count number alone, without company or location, so a test using this must
    // not store the same number in two locations.
    db::Query q(&conn());
    q.SQL.SetText(
        "select dco_item, art_codigo, dco_toma1, dco_toma2, dco_toma3 from conteo_fisico_detalle "
        "where con_codigo = " +
        std::to_string(con) + " order by dco_item");
    q.Open();
    std::string out;
    for (; !q.Eof(); q.Next())
      out += q.Fields(0).AsString() + ":" + q.Fields(1).AsString() + " " +
             util::FloatToText(q.Fields(2).AsFloat()) + "/" + util::FloatToText(q.Fields(3).AsFloat()) + "/" +
             util::FloatToText(q.Fields(4).AsFloat()) + ";";
    return out;
  }
};

TEST_F(CountSaveTest, NewCountsTakeTheLocationsHighestNumberPlusOne) {
  auto r = SaveCount(m(), Draft({L("A", 5)}));
  EXPECT_TRUE(r.saved);
  EXPECT_EQ(r.numero, 1);
  EXPECT_EQ(r.message, "conteo grabado correctamente");
  // Whatever their status; other locations count apart.
  Exec(conn(), "update conteo_fisico set con_estado = 'A';" + CountRow(7) +
                   "insert into conteo_fisico (cia_codigo, loc_codigo, con_codigo, con_estado) values ('01', "
                   "'02', 30, 'P');");
  // Location 01 now holds 1 and 7, so the next is 8. The 30 of location 02 would have made it 31
  // if numbers were shared.
  r = SaveCount(m(), Draft({L("B", 1)}));
  EXPECT_EQ(r.numero, 8);
  // The columns are joined in select order: user DEMO, status P, type S, sumar existencia N, pass
  // 1.
  EXPECT_EQ(Q("select usr_codigo_add || con_estado || con_tipo || con_sumar_existencia || con_toma from "
              "conteo_fisico "
              "where con_codigo = 8"),
            "DEMOPSN1");
  // One audit row for each SaveCount; the rows inserted directly by SQL leave none.
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'insertando' and tdo_codigo = 'INF'"),
            "2");
}

TEST_F(CountSaveTest, ASaveWritesOnlyItsPassAndRemovedRowsKeepPassesWithTheirArticle) {
  ASSERT_TRUE(SaveCount(m(), Draft({L("A", 5), L("B", 6), L("Q", 7)})).saved);
  auto loaded = LoadCount(m(), "1", 2);
  ASSERT_TRUE(loaded.found);
  EXPECT_EQ(loaded.estado, "P");
  ASSERT_EQ(loaded.draft.lines.size(), 3u);
  EXPECT_DOUBLE_EQ(loaded.draft.lines[0].cantidad, 0);  // pass 2 not counted yet
  // The loaded draft keeps its number and pass 2, so saving it updates count 1 and must leave the
  // pass 1 figures 5, 6 and 7 alone.
  CountDraft d = loaded.draft;
  d.lines[0].cantidad = 8;
  d.lines[1].cantidad = 9;
  d.lines[2].cantidad = 10;
  ASSERT_TRUE(SaveCount(m(), d).saved);
  EXPECT_EQ(Lines(1), "1:A 5/8/0;2:B 6/9/0;3:Q 7/10/0;");
  EXPECT_EQ(Q("select con_toma from conteo_fisico"), "2");
  EXPECT_EQ(
      Q("select usr_codigo_mod || con_estado from conteo_fisico where fecha_mod is not null and hora_mod "
        "is not null"),
      "DEMOP");
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'modificando'"), "1");

  // B goes: Q moves to item 2 with its own passes, item 3 is deleted.
  d = LoadCount(m(), "1", 3).draft;
  d.lines.erase(d.lines.begin() + 1);
  // After the erase, index 1 is Q. A is left at the 0 loaded for pass 3.
  d.lines[1].cantidad = 4;
  ASSERT_TRUE(SaveCount(m(), d).saved);
  // Item 2 must show Q's 7/10 and not B's 6/9, which is what matching stored rows by item number
  // alone would leave there.
  EXPECT_EQ(Lines(1), "1:A 5/8/0;2:Q 7/10/4;");
}

TEST_F(CountSaveTest, StoresWhatTheFormatShowsAndTheStockAtSaveTime) {
  // The average cost is 3.5 while the last and standard costs are 9, so reading the wrong cost
  // column would show.
  Exec(conn(), Stock("A", 11, 3.5, 9, 9));
  ASSERT_TRUE(SaveCount(m(), Draft({L("A", 7.126, 3.333)})).saved);
  EXPECT_DOUBLE_EQ(N("select dco_toma1 from conteo_fisico_detalle"), 7.13);
  EXPECT_DOUBLE_EQ(N("select ara_costo from conteo_fisico_detalle"), 3.33);
  // The total comes from the rounded figures: 7.13 * 3.33 = 23.7429, whereas the typed 7.126 *
  // 3.333 would give 23.750958.
  EXPECT_DOUBLE_EQ(N("select ara_costo_total from conteo_fisico_detalle"), 7.13 * 3.33);
  EXPECT_DOUBLE_EQ(N("select ara_existencia from conteo_fisico_detalle"), 11);
  EXPECT_DOUBLE_EQ(N("select ara_costo_actual from conteo_fisico_detalle"), 3.5);
}

TEST_F(CountSaveTest, ACountDecidedMeanwhileIsNeverSetBackToPending) {
  ASSERT_TRUE(SaveCount(m(), Draft({L("A", 5)})).saved);
  // Loaded while the count is still pending and reused for both statuses, so the draft is stale
  // each time and only a status check at save time can refuse it.
  CountDraft d = LoadCount(m(), "1", 1).draft;
  for (const char* estado : {"A", "R"}) {
    SCOPED_TRACE(estado);
    Exec(conn(), std::string("update conteo_fisico set con_estado = '") + estado + "'");
    d.lines[0].cantidad = 99;
    const auto r = SaveCount(m(), d);
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.message, "stop. verifique status trs");
    EXPECT_EQ(Q("select con_estado from conteo_fisico"), estado);
    EXPECT_EQ(Lines(1), "1:A 5/0/0;");
  }
}

TEST_F(CountSaveTest, LoadingFindsOnlyCountsWithLinesAndRefusesNonNumbers) {
  // Count 3 is a header without lines, and must be answered like 9, which does not exist. Count 4
  // stores line FE, so the empty linCodigo expected below comes from loading a total count, not
  // from missing data.
  Exec(conn(), CountRow(3) + CountRow(4) + CountLineRow(4, 1, "A", 1, 2, 3, 5) +
                   "update conteo_fisico set con_estado = 'A', con_tipo = 'G', lin_codigo = 'FE' where "
                   "con_codigo = 4");
  struct Case {
    const char* numero;
    bool found;
    const char* message;
  } cases[] = {{"3", false, "conteo no encontrado"},
               {"9", false, "conteo no encontrado"},
               {"4' or '1'='1", false, "numero de conteo no valido"},
               {"4", true, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.numero);
    const auto r = LoadCount(m(), c.numero, 3);
    EXPECT_EQ(r.found, c.found);
    EXPECT_EQ(r.message, c.message);
  }
  // An approved count still loads, with its status. Pass 3 is asked for, so the quantity is the
  // third of 1, 2, 3.
  const auto r = LoadCount(m(), "4", 3);
  EXPECT_EQ(r.estado, "A");
  EXPECT_TRUE(r.draft.total);
  EXPECT_EQ(r.draft.linCodigo, "");  // a total count shows no filters
  EXPECT_DOUBLE_EQ(r.draft.lines.at(0).cantidad, 3);
}

TEST_F(CountSaveTest, EightSessionsSavingNewCountsGetEightNumbersAndWholeCounts) {
  std::mutex mu;
  std::set<int64_t> numbers;
  std::atomic<int> saved{0};
  AtOnce(8, [&](core::TUniMainModule& s, int i) {
    // The two quantities differ by 99 in every session (1 and 100, 2 and 101), which lets the join
    // below detect a count holding lines from two sessions.
    const auto r = SaveCount(s, Draft({L("A", i + 1), L("B", 100 + i)}));
    if (!r.saved) return;
    ++saved;
    // The set is shared by all sessions and needs the lock; the counter is atomic.
    std::lock_guard lock(mu);
    numbers.insert(r.numero);
  });
  EXPECT_EQ(saved.load(), 8);
  // Eight successful saves giving exactly 1 to 8 means no number was repeated or skipped.
  EXPECT_EQ(numbers, (std::set<int64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  // Each count holds its own session's two lines.
  EXPECT_EQ(Q("select count(*) from conteo_fisico_detalle"), "16");
  EXPECT_EQ(Q("select count(*) from conteo_fisico_detalle a, conteo_fisico_detalle b where a.con_codigo = "
              "b.con_codigo "
              "and a.art_codigo = 'A' and b.art_codigo = 'B' and b.dco_toma1 = a.dco_toma1 + 99"),
            "8");
}

// Whichever wins, the count ends posted with the quantities it was posted with.
TEST_F(CountSaveTest, ASaveRacingAnApprovalNeverMixesTheTwo) {
  // Which session wins is up to timing, so several rounds give both orders a chance. Each has its
  // own count number and starts again from a stock of 10.
  for (int round = 1; round <= 6; ++round) {
    SCOPED_TRACE(round);
    Exec(conn(), "delete from articulos_almacen;" + Stock("A", 10, 2, 2, 2) + CountRow(round) +
                     CountLineRow(round, 1, "A", 5, 0, 0, 2));
    CountDraft d = LoadCount(m(), std::to_string(round), 1).draft;
    d.lines[0].cantidad = 8;
    std::atomic<bool> savedOk{false}, approved{false};
    AtOnce(2, [&](core::TUniMainModule& s, int i) {
      if (i == 0)
        savedOk = SaveCount(s, d).saved;
      else
        approved = inventory::DecideCount(s, Key(round), inventory::Decision::Aprobar, 1).done;
    });
    const std::string where = " where con_codigo = " + std::to_string(round);
    // The approval must succeed in either order, because a save that gets in first leaves the
    // count pending.
    EXPECT_TRUE(approved.load());
    EXPECT_EQ(Q("select con_estado from conteo_fisico" + where), "A");
    const double stored = N("select dco_toma1 from conteo_fisico_detalle" + where);
    // If the save wins, 8 is stored and posted. If the approval wins, the save finds the count
    // decided and is refused, so 5 stays.
    EXPECT_DOUBLE_EQ(stored, savedOk ? 8 : 5);
    // The approval replaces the old 10 with the counted quantity, so a stock different from the
    // stored pass would mean it posted figures the save then changed.
    EXPECT_DOUBLE_EQ(Stock01("A"), stored);
  }
}

}  // namespace
}  // namespace balemo::counttest
