// Requisitions kept in their own tables: numbering per location and type,
// header and lines as typed, lines matched by position, the still-pending
// and version guards, reload by key and the print's checks.
#include <gtest/gtest.h>

#include "core/core_fixture.h"
#include "inventory/documents/requisitionstore.h"
#include "inventory_fixture.h"
#include "platform/util/format.h"

namespace balemo::inventorytest {
namespace {

using coretest::CoreTest;
using coretest::Exec;
using inventory::DocumentDraft;
using inventory::DocumentLine;
using inventory::LoadedDocument;
using inventory::PrintPlan;
using inventory::RequisitionStore;
using inventory::SaveResult;

// Two types and a second location give the numbering tests separate counters to compare. The
// articles carry a reference as well as a description because a reload shows both. Only RX is
// given print format C; RQ keeps the table's default, and the print test tells them apart by paper
// height.
class RequisitionStoreTest : public CoreTest {
 protected:
  RequisitionStoreTest() {
    AddTypes(conn(), {{"RQ", "Requisición", "RM", ""}, {"RX", "Requisición externa", "RM", ""}});
    Exec(conn(), R"sql(
update tipos_documentos set tdo_formato_impresion = 'C' where cia_codigo = '01' and tdo_codigo = 'RX';
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('01', '02', '01', 'Norte');
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia)
 values ('01', '01', 'A', 'Tornillo', 'T-1');
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia)
 values ('01', '01', 'B', 'Tuerca', 'T-2');
)sql");
  }

  // The description is made from the code, so the text the reload test finds, such as Tornillo
  // T-1, can only have come from articulos and not from what was typed.
  static DocumentLine Line(const std::string& art, double cantidad) {
    return DocumentLine{art, art + " desc", "", cantidad, 0, {}};
  }
  // Number, version and location are left untouched, which makes the store treat the draft as new
  // and file it under the session's location 01. A test that wants another location or an edit
  // sets those fields afterwards.
  static DocumentDraft Draft(const std::string& tdo, std::vector<DocumentLine> lines) {
    DocumentDraft d;
    d.tdoCodigo = tdo;
    d.fecha = DateTime::FromYMD(2026, 5, 4);
    d.concepto = "Reposición";
    d.almCodigo = "01";
    d.lines = std::move(lines);
    return d;
  }
  // Lines as "item:article:quantity:status:type;" in item order.
  std::string Lines(int64_t n, const std::string& loc = "01") {
    // The query filters by location and number but not by type, so RQ 1 and RX 1 of one location
    // would come back mixed. Callers read it while only one type holds that number there.
    db::Query q(&conn());
    q.SQL.SetText(
        "select rmd_item, art_codigo, rmd_cantidad, rmd_estado, tpi_codigo, alm_codigo, rmd_fecha"
        " from requisicion_mercancia_detalle where loc_codigo = :l and rem_codigo = :n order by rmd_item");
    q.ParamByName("l").SetAsString(loc);
    q.ParamByName("n").SetAsInteger(n);
    q.Open();
    std::string s;
    for (; !q.Eof(); q.Next()) {
      char buf[160];
      // Four decimals are printed so that rounding done by the store stays visible: 1.256 must
      // come back as 1.2600, not 1.2560. Warehouse and date follow the type, because each line
      // stores its own copy of them.
      std::snprintf(buf, sizeof buf, "%lld:%s:%.4f:%s:%s:%s:%s;",
                    static_cast<long long>(q.FieldByName("rmd_item").AsInteger()),
                    q.FieldByName("art_codigo").AsString().c_str(), q.FieldByName("rmd_cantidad").AsFloat(),
                    q.FieldByName("rmd_estado").AsString().c_str(),
                    q.FieldByName("tpi_codigo").AsString().c_str(),
                    q.FieldByName("alm_codigo").AsString().c_str(),
                    util::FormatDateTime("yyyy-mm-dd", q.FieldByName("rmd_fecha").AsDateTime()).c_str());
      s += buf;
    }
    return s;
  }
  // Turns the caller's draft into an edit by giving it the number and version of an earlier save.
  // The draft is changed in place, and the result passed must be the latest one, since every
  // successful save raises the version.
  SaveResult Resave(RequisitionStore& s, DocumentDraft& d, const SaveResult& before) {
    d.numero = std::to_string(before.numero);
    d.version = before.version;
    return s.Save(d);
  }
};

TEST_F(RequisitionStoreTest, ANewRequisitionTakesItsLocationsNumberAndKeepsQuantitiesAsShown) {
  RequisitionStore store(m());
  // Zero and negative quantities are requests too; a quantity keeps two decimals, as the grid shows it.
  const SaveResult r = store.Save(Draft("RQ", {Line("A", 1.256), Line("B", 0), Line("A", -3)}));
  ASSERT_TRUE(r.saved) << r.message;
  EXPECT_EQ(r.message, "transaccion grabada correctamente");
  EXPECT_EQ(r.numero, 1);
  EXPECT_EQ(Lines(1),
            "1:A:1.2600:P:01:01:2026-05-04;2:B:0.0000:P:01:01:2026-05-04;3:A:-3.0000:P:01:01:2026-05-04;");
  // Reads as company 01, location 01, type RQ, status P, the concept, warehouse 01, user DEMO and
  // version 1. It needs no filter because the table holds a single header at this point.
  EXPECT_EQ(Q("select cia_codigo || loc_codigo || tdo_codigo || rem_estado || rem_concepto || alm_codigo ||"
              " usr_codigo_add || rem_version from requisicion_mercancia"),
            "0101RQPReposición01DEMO1");
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'insertando' and tdo_codigo = 'RQ'"
              " and numero = '1'"),
            "1");
  // Each type and each location counts on its own; nothing touches the inventory documents.
  EXPECT_EQ(store.Save(Draft("RQ", {Line("A", 1)})).numero, 2);
  // RQ has already reached 2 in this location, so a counter shared between types would give 3
  // here.
  EXPECT_EQ(store.Save(Draft("RX", {Line("A", 1)})).numero, 1);
  DocumentDraft norte = Draft("RQ", {Line("B", 2)});
  // A location set in the draft takes precedence over the session's own.
  norte.locCodigo = "02";
  EXPECT_EQ(store.Save(norte).numero, 1);
  EXPECT_EQ(Lines(1, "02"), "1:B:2.0000:P:01:01:2026-05-04;");
  EXPECT_EQ(CountRows(conn(), "transacciones_inv"), 0);
}

TEST_F(RequisitionStoreTest, ResavingMatchesLinesByPositionAndDropsTheSurplus) {
  RequisitionStore store(m());
  DocumentDraft d = Draft("RQ", {Line("A", 1), Line("B", 2), Line("A", 3)});
  const SaveResult first = store.Save(d);
  ASSERT_TRUE(first.saved) << first.message;
  // The stored items are 1:A, 2:B, 3:A and the draft now holds B, A. Matching by position rewrites
  // items 1 and 2 and leaves item 3 as surplus to delete.
  d.lines.erase(d.lines.begin());  // the first row removed: the others move up one item
  d.concepto = "Cambio";
  const SaveResult second = Resave(store, d, first);
  ASSERT_TRUE(second.saved) << second.message;
  // The version rises by exactly one per save, which is what lets a second editor's older copy be
  // recognised.
  EXPECT_EQ(second.version, first.version + 1);
  EXPECT_EQ(Lines(1), "1:B:2.0000:P:01:01:2026-05-04;2:A:3.0000:P:01:01:2026-05-04;");
  // The user who modified is kept apart from the user who added, and is filled in by a resave.
  EXPECT_EQ(Q("select rem_concepto || usr_codigo_mod from requisicion_mercancia"), "CambioDEMO");
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'modificando'"), "1");
  // An empty grid keeps the header and deletes every line; the header still reloads.
  d.lines.clear();
  // The second result is passed here, not the first: the version has moved on and the older one
  // would be refused as stale.
  ASSERT_TRUE(Resave(store, d, second).saved);
  EXPECT_EQ(Lines(1), "");
  // An empty location stands for the session's own, here 01.
  const LoadedDocument empty = store.Load("RQ", "1", "");
  ASSERT_TRUE(empty.found) << empty.message;
  EXPECT_TRUE(empty.draft.lines.empty());
  EXPECT_EQ(empty.draft.concepto, "Cambio");
}

TEST_F(RequisitionStoreTest, ReloadReadsTheSessionsCompanyAndLocationByTypeAndNumber) {
  RequisitionStore store(m());
  ASSERT_TRUE(store.Save(Draft("RQ", {Line("A", 2.5), Line("B", 1)})).saved);
  // Both requisitions get number 1, one per location, so number and type alone cannot tell them
  // apart; the differing concept shows which one was read.
  DocumentDraft norte = Draft("RQ", {Line("B", 9)});
  norte.locCodigo = "02";
  norte.concepto = "Norte";
  ASSERT_TRUE(store.Save(norte).saved);

  // The number is parsed before the lookup, so 001 finds requisition 1 and the draft carries it
  // back as plain 1.
  const LoadedDocument doc = store.Load("RQ", "001", "");
  ASSERT_TRUE(doc.found) << doc.message;
  EXPECT_EQ(doc.estado, "P");
  EXPECT_EQ(doc.draft.numero, "1");
  // The loaded version has to match the stored one, because a later save of this draft is checked
  // against it.
  EXPECT_EQ(doc.draft.version, 1);
  EXPECT_EQ(doc.draft.concepto, "Reposición");
  EXPECT_EQ(doc.draft.almCodigo, "01");
  EXPECT_EQ(util::FormatDateTime("yyyy-mm-dd", doc.draft.fecha), "2026-05-04");
  ASSERT_EQ(doc.draft.lines.size(), 2u);
  // The article's description and reference are joined with a space, replacing the typed text A
  // desc.
  EXPECT_EQ(doc.draft.lines[0].descripcion, "Tornillo T-1");
  EXPECT_DOUBLE_EQ(doc.draft.lines[0].cantidad, 2.5);
  EXPECT_EQ(doc.draft.lines[1].artCodigo, "B");
  EXPECT_EQ(store.Load("RQ", "1", "02").draft.concepto, "Norte");

  // Two kinds of miss are kept apart: a well-formed number that finds nothing, and text that is no
  // valid number. A negative number belongs to the second kind and is not reported as merely
  // missing.
  struct Case {
    const char *tdo, *numero, *message;
  } misses[] = {
      {"RX", "1", "transaccion no encontrada"},  // the same number under another type
      {"RQ", "2", "transaccion no encontrada"},
      {"RQ", "1x", "numero de transaccion no valido"},
      {"RQ", "-1", "numero de transaccion no valido"},
  };
  for (const auto& c : misses) {
    const LoadedDocument miss = store.Load(c.tdo, c.numero, "");
    EXPECT_FALSE(miss.found) << c.tdo << c.numero;
    EXPECT_EQ(miss.message, c.message) << c.tdo << c.numero;
  }
}

TEST_F(RequisitionStoreTest, RefusedSavesWriteNothing) {
  RequisitionStore store(m());
  const SaveResult first = store.Save(Draft("RQ", {Line("A", 1)}));
  ASSERT_TRUE(first.saved) << first.message;
  // Lines, concept and version are joined into one string, so a partial write changes it. The
  // header's status is left out because the loop below sets it itself.
  const std::string before = Lines(1) + Q("select rem_concepto || rem_version from requisicion_mercancia");
  // Each case spoils one thing in an otherwise acceptable edit, so its message can come only from
  // the check it names.
  struct Case {
    const char* what;
    const char* estado;  // the header's status when the save runs
    void (*change)(DocumentDraft&);
    const char* message;
  } cases[] = {
      {"no type", "P", [](DocumentDraft& d) { d.tdoCodigo.clear(); }, "tipo no valido"},
      {"no warehouse", "P", [](DocumentDraft& d) { d.almCodigo = " "; }, "almacen no valido"},
      {"bad number", "P", [](DocumentDraft& d) { d.numero = "1.5"; }, "numero de transaccion no valido"},
      {"stale version", "P", [](DocumentDraft& d) { d.version = 7; },
       "La transacción fue grabada por otro usuario mientras la editaba; vuelva a cargarla."},
      {"posted meanwhile", "A", [](DocumentDraft&) {}, "stop. verifique status trs"},
      {"annulled meanwhile", "R", [](DocumentDraft&) {}, "stop. verifique status trs"},
      {"unknown number", "P", [](DocumentDraft& d) { d.numero = "5"; }, "transaccion no encontrada"},
  };
  for (const auto& c : cases) {
    Exec(conn(), std::string("update requisicion_mercancia set rem_estado = '") + c.estado + "'");
    // The draft differs from the stored requisition in line count, article, quantity and concept;
    // whatever part of it got written would show in the comparison.
    DocumentDraft d = Draft("RQ", {Line("B", 4), Line("B", 5)});
    d.concepto = "Otro";
    d.numero = "1";
    // The version is the current one, so the posted and annulled cases are stopped by the status
    // and not by the version guard.
    d.version = first.version;
    // Runs last so that a case can override the number and version just set.
    c.change(d);
    const SaveResult r = store.Save(d);
    EXPECT_FALSE(r.saved) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what;
    EXPECT_EQ(Lines(1) + Q("select rem_concepto || rem_version from requisicion_mercancia"), before)
        << c.what;
  }
  EXPECT_EQ(CountRows(conn(), "requisicion_mercancia"), 1);
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'modificando'"), "0");
  // The counter moved only for the saved requisition: the next one is number 2.
  Exec(conn(), "update requisicion_mercancia set rem_estado = 'P'");
  // A new requisition without lines still takes a number, unlike an inventory document, which is
  // refused when it has none.
  EXPECT_EQ(store.Save(Draft("RQ", {})).numero, 2);
}

TEST_F(RequisitionStoreTest, PrintPlanRefusesAnnulledAndMissingRequisitionsAndFollowsTheTypesPaper) {
  RequisitionStore store(m());
  ASSERT_TRUE(store.Save(Draft("RQ", {Line("A", 1)})).saved);
  ASSERT_TRUE(store.Save(Draft("RX", {Line("A", 1)})).saved);
  // The height is compared only for plans that print, so the zero in the refused rows is never
  // checked. A posted requisition prints like a pending one; only the annulled status stops it.
  struct Case {
    const char *tdo, *numero, *estado;
    bool print;
    const char* message;
    double height;
  } cases[] = {
      {"RQ", "1", "P", true, "", 5.5},
      {"RX", "1", "P", true, "", 11.0},
      {"RQ", "1", "A", true, "", 5.5},
      {"RQ", "1", "R", false, "transaccion anulada", 0},
      {"RQ", "3", "P", false, "transaccion no encontrada", 0},
      {"", "1", "P", false, "", 0},  // nothing chosen: silently nothing
  };
  for (const auto& c : cases) {
    // The update reaches both the RQ and the RX header, so the status in a row holds for whichever
    // of them the plan looks up.
    Exec(conn(), std::string("update requisicion_mercancia set rem_estado = '") + c.estado + "'");
    const PrintPlan p = store.Plan(c.tdo, c.numero, "");
    EXPECT_EQ(p.print, c.print) << c.tdo << c.numero << c.estado;
    EXPECT_EQ(p.message, c.message) << c.tdo << c.numero << c.estado;
    if (c.print) {
      EXPECT_DOUBLE_EQ(p.heightInches, c.height) << c.tdo;
    }
  }
}

}  // namespace
}  // namespace balemo::inventorytest
