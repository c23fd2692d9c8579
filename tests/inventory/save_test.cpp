// Saving inventory documents: numbering, header and lines as typed, the
// accounting split in the same transaction, refusals that write nothing and
// sessions saving at the same time.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "core/core_fixture.h"
#include "inventory/documents/documentsave.h"

namespace balemo::inventorytest {
namespace {

using coretest::CoreTest;
using coretest::Exec;
using coretest::SignedInModule;
using inventory::DocumentDraft;
using inventory::DocumentLine;
using inventory::DocumentRules;
using inventory::DocumentSaver;
using inventory::SaveResult;

// The document's concept supplies the counter account in both directions. The flag decides the
// side: with true the inventory accounts are debited and the concept credited, with false the
// reverse.
DocumentRules Adjustment(bool entry) {
  return DocumentRules{entry, inventory::CounterAccount::Concept, "", true};
}

// Accounts are reached indirectly. Article A belongs to subline X with account X, B to subline Y
// with account Y, and N to a subline without an account; concept C1 leads to account C and C0 to
// none. AE and AS carry the flag that asks for a split, while AN leaves it unset. The expected
// splits and the missing-account refusals below rest on these paths.
class SaveTest : public CoreTest {
 protected:
  SaveTest() {
    Exec(conn(), R"sql(
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida,
  tdo_ediario_banco, tdo_requiere_revision, tdo_autorizar_imprimir)
 values ('01', 'AE', 'Entrada por ajuste', 'AJ', 'E', 'E', 'S', 'N');
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida,
  tdo_ediario_banco, tdo_requiere_revision, tdo_autorizar_imprimir)
 values ('01', 'AS', 'Salida por ajuste', 'AJ', 'S', 'E', 'N', 'S');
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida)
 values ('01', 'AN', 'Entrada sin desglose', 'AJ', 'E');
insert into conceptos_debitos_creditos (cia_codigo, cdc_codigo, cdc_descripcion, cat_codigo)
 values ('01', 'C1', 'Sobrante', 'C');
insert into conceptos_debitos_creditos (cia_codigo, cdc_codigo, cdc_descripcion) values ('01', 'C0', 'Sin cuenta');
insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, cat_inventario) values ('01', 'L', 'X', 'X');
insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, cat_inventario) values ('01', 'L', 'Y', 'Y');
insert into sublineas (cia_codigo, lin_codigo, sbl_codigo) values ('01', 'L', 'N');
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, lin_codigo, sbl_codigo)
 values ('01', '01', 'A', 'Tornillo', 'L', 'X');
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, lin_codigo, sbl_codigo)
 values ('01', '01', 'B', 'Tuerca', 'L', 'Y');
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, lin_codigo, sbl_codigo)
 values ('01', '01', 'N', 'Arandela', 'L', 'N');
)sql");
  }

  static DocumentLine Line(const std::string& art, double cantidad, double costo) {
    return DocumentLine{art, art + " desc", "", cantidad, costo, {}};
  }
  // Builds a draft that saves as it stands, provided the type exists and there are lines; the
  // tests then spoil or change single fields. With number and version untouched, it counts as a
  // new document.
  static DocumentDraft Draft(const std::string& tdo, std::vector<DocumentLine> lines) {
    DocumentDraft d;
    d.tdoCodigo = tdo;
    d.fecha = DateTime::FromYMD(2026, 3, 2);
    d.referencia = "R1";
    d.cdcCodigo = "C1";
    d.concepto = "Conteo";
    d.almCodigo = "01";
    // Extra header columns travel as pairs of column name and value. The reload test puts S9 here
    // and gets it back as the supplier code.
    d.extraHeader = {{"sup_codigo", db::Value(std::string())}};
    d.lines = std::move(lines);
    return d;
  }
  // Counts the whole table across types and numbers, so an expected figure must include every
  // document the test has saved so far.
  int Count(const std::string& table) { return std::stoi(Q("select count(*) from " + table)); }
  // The split as "item:account:debit:credit" lines, in item order.
  std::string Split(const std::string& tdo, int64_t n) {
    // Filters by type and number only, which is enough while the tests keep to one company and
    // location. The entry's reference follows the credit, so the text also shows how type and
    // number are joined, as in AE-1.
    db::Query q(&conn());
    q.SQL.SetText(
        "select tdc_item, cat_codigo, tdc_debito, tdc_credito, tdc_referencia from transacciones_inv_contable"
        " where tdo_codigo = :t and tri_codigo = :n order by tdc_item");
    q.ParamByName("t").SetAsString(tdo);
    q.ParamByName("n").SetAsInteger(n);
    q.Open();
    std::string s;
    for (; !q.Eof(); q.Next()) {
      char buf[128];
      // Amounts are printed to the cent, so a difference smaller than that would not show here;
      // unrounded values are checked directly on the detail lines instead.
      std::snprintf(buf, sizeof buf, "%lld:%s:%.2f:%.2f:%s;",
                    static_cast<long long>(q.FieldByName("tdc_item").AsInteger()),
                    q.FieldByName("cat_codigo").AsString().c_str(), q.FieldByName("tdc_debito").AsFloat(),
                    q.FieldByName("tdc_credito").AsFloat(),
                    q.FieldByName("tdc_referencia").AsString().c_str());
      s += buf;
    }
    return s;
  }
};

TEST_F(SaveTest, EntryAndExitSplitBalanceInventoryAccountsAgainstTheConcept) {
  // The lines are worth 1 x 100 on account X and 2 x 25 on account Y. An entry debits X 100 and Y
  // 50 against a single credit of 150. An exit debits the concept once per inventory account, 100
  // and 50, and then credits X and Y. Debits come before credits in both, and each side adds up to
  // 150.
  struct Case {
    const char* tdo;
    bool entry;
    const char* split;
  } cases[] = {
      {"AE", true, "1:X:100.00:0.00:AE-1;2:Y:50.00:0.00:AE-1;3:C:0.00:150.00:AE-1;"},
      {"AS", false, "1:C:100.00:0.00:AS-1;2:C:50.00:0.00:AS-1;3:X:0.00:100.00:AS-1;4:Y:0.00:50.00:AS-1;"},
  };
  for (const auto& c : cases) {
    DocumentSaver saver(m(), Adjustment(c.entry));
    const SaveResult r = saver.Save(Draft(c.tdo, {Line("A", 1, 100), Line("B", 2, 25)}));
    ASSERT_TRUE(r.saved) << r.message;
    // Both types start at 1, since the counter belongs to the type.
    EXPECT_EQ(r.numero, 1);
    EXPECT_EQ(r.message, "transaccion grabada correctamente");
    EXPECT_EQ(Split(c.tdo, 1), c.split) << c.tdo;
  }
  // Review and print authorisation follow the type's flags.
  EXPECT_EQ(Q("select tri_ind_revisada || tri_ind_autorizada || tri_estado from transacciones_inv"
              " where tdo_codigo = 'AE'"),
            "NSP");
  EXPECT_EQ(Q("select tri_ind_revisada || tri_ind_autorizada from transacciones_inv where tdo_codigo = 'AS'"),
            "SN");
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'insertando' and tdo_codigo = 'AE'"),
            "1");
}

TEST_F(SaveTest, AmountsAreKeptAsTypedAndTheLineTotalIsRoundedOnce) {
  DocumentSaver saver(m(), Adjustment(true));
  // Both lines have more decimals than money needs: 3 x 12.3456 = 37.0368 and 0.5 x 1.005 =
  // 0.5025. The total keeps those figures and only the net amount is rounded, to 37.04 and 0.50.
  DocumentDraft d = Draft("AN", {Line("A", 3, 12.3456), Line("B", 0.5, 1.005)});
  const SaveResult first = saver.Save(d);
  ASSERT_TRUE(first.saved) << first.message;
  // Reads the first line's amounts afresh on each call and joins them as text. Comparing text
  // before and after the resave catches even a change in the last digit.
  auto amounts = [&] {
    return Q("select " +
             std::string("dti_cantidad || '|' || dti_costo_unitario || '|' || dti_costo_total || '|' || "
                         "dti_costo_neto from transacciones_inv_detalle where dti_item = 1"));
  };
  // No filter is needed with one document stored; ordering by item puts the 12.3456 line first.
  db::Query q(&conn());
  q.SQL.SetText(
      "select dti_costo_unitario, dti_costo_total, dti_costo_neto from transacciones_inv_detalle"
      " order by dti_item");
  q.Open();
  EXPECT_NEAR(q.FieldByName("dti_costo_unitario").AsFloat(), 12.3456, 1e-12);
  EXPECT_NEAR(q.FieldByName("dti_costo_total").AsFloat(), 37.0368, 1e-12);
  EXPECT_NEAR(q.FieldByName("dti_costo_neto").AsFloat(), 37.04, 1e-12);
  q.Next();
  EXPECT_NEAR(q.FieldByName("dti_costo_total").AsFloat(), 0.5025, 1e-12);
  EXPECT_NEAR(q.FieldByName("dti_costo_neto").AsFloat(), 0.50, 1e-12);
  q.Close();
  // The header's net is the sum of the rounded lines, 37.04 + 0.50 = 37.54, while its gross is the
  // sum of the unrounded totals, 37.0368 + 0.5025 = 37.5393.
  EXPECT_NEAR(std::stod(Q("select tri_costo_neto from transacciones_inv")), 37.54, 1e-9);
  EXPECT_NEAR(std::stod(Q("select tri_costo_bruto from transacciones_inv")), 37.5393, 1e-9);
  const std::string before = amounts();
  d.numero = std::to_string(first.numero);
  d.version = first.version;
  const SaveResult again = saver.Save(d);
  ASSERT_TRUE(again.saved) << again.message;
  // Had the resave started from the rounded 37.04, or rounded the unit cost, the stored text would
  // now differ.
  EXPECT_EQ(amounts(), before);
  EXPECT_EQ(again.version, first.version + 1);
}

TEST_F(SaveTest, ResavingWithALineFewerDropsTheLastItemAndTheSurplusSplitEntries) {
  DocumentSaver saver(m(), Adjustment(false));
  // Two lines share account X, 10 + 20 = 30, and the third puts 5 on Y. Grouped by account, that
  // gives two concept debits and two inventory credits, the four entries counted below.
  DocumentDraft d = Draft("AS", {Line("A", 1, 10), Line("A", 1, 20), Line("B", 1, 5)});
  const SaveResult first = saver.Save(d);
  ASSERT_TRUE(first.saved) << first.message;
  EXPECT_EQ(Count("transacciones_inv_contable"), 4);
  // Without the B line only account X remains, so the split shrinks from four entries to two and
  // the old items 3 and 4 must go.
  d.lines.pop_back();
  d.numero = "00" + std::to_string(first.numero);  // leading zeros stay out of the references
  d.version = first.version;
  const SaveResult second = saver.Save(d);
  ASSERT_TRUE(second.saved) << second.message;
  // The highest item is read along with the count, to show that the last item was the one dropped
  // and no gap was left.
  EXPECT_EQ(Q("select count(*) || ':' || max(dti_item) from transacciones_inv_detalle"), "2:2");
  EXPECT_EQ(Split("AS", 1), "1:C:30.00:0.00:AS-1;2:X:0.00:30.00:AS-1;");
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'modificando'"), "1");
  // A document saved with every line gone would pass approval moving
  // nothing: it is refused, with or without a split, and keeps what it had.
  d.lines.clear();
  // The version is brought up to date so that the refusal can be caused only by the missing lines.
  d.version = second.version;
  const SaveResult empty = saver.Save(d);
  EXPECT_FALSE(empty.saved);
  EXPECT_EQ(empty.message, inventory::kNoLinesMessage);
  // The two lines of the previous save are still there: the refusal comes without deleting
  // anything.
  EXPECT_EQ(Count("transacciones_inv_detalle"), 2);
  // AN asks for no split, so here the refusal cannot come from failing to build one.
  DocumentSaver plain(m(), Adjustment(true));
  DocumentDraft nosplit = Draft("AN", {Line("A", 1, 4)});
  const SaveResult ns = plain.Save(nosplit);
  ASSERT_TRUE(ns.saved);
  nosplit.lines.clear();
  nosplit.numero = std::to_string(ns.numero);
  nosplit.version = ns.version;
  const SaveResult bare = plain.Save(nosplit);
  EXPECT_FALSE(bare.saved);
  EXPECT_EQ(bare.message, inventory::kNoLinesMessage);
  EXPECT_EQ(Q("select count(*) from transacciones_inv_detalle where tdo_codigo = 'AN'"), "1");
  // Still the single modification logged for the AS document; neither refused resave left an
  // entry.
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'modificando'"), "1");
}

// A resave writes over each stored line that differs from the draft's: a
// code retyped in small letters, a quantity changed in its eighth decimal, a
// unit given; a blank row keeps its item free, a new line goes in after.
TEST_F(SaveTest, AResaveWritesEveryLineThatDiffersFromTheStoredOne) {
  DocumentSaver saver(m(), Adjustment(true));
  DocumentDraft d = Draft("AE", {Line("A", 1, 10), Line("B", 2, 5), Line("A", 3, 1), Line("B", 1, 1)});
  const SaveResult first = saver.Save(d);
  ASSERT_TRUE(first.saved) << first.message;
  d.numero = std::to_string(first.numero);
  d.version = first.version;
  // The code is stored as retyped, yet the line still finds article A's account: the split below
  // includes its 10 under X.
  d.lines[0].artCodigo = "a";
  d.lines[1].cantidad = 2.00000001;
  d.lines[2].unmCodigo = "CJ";
  // A blank description alone makes the row count as blank, even though its article and quantity
  // are still filled in.
  d.lines[3].descripcion = " ";
  // The new line is fifth in the draft and takes item 5; it does not move into the blank row's
  // place.
  d.lines.push_back(Line("B", 4, 2));
  const SaveResult second = saver.Save(d);
  ASSERT_TRUE(second.saved) << second.message;
  // The quantity is scaled by a hundred million and rounded to a whole number, so 2.00000001 reads
  // as 200000001 and its eighth decimal can be compared exactly. The coalesce is needed because a
  // null unit would make the whole joined text null.
  const std::string line =
      "select art_codigo || ':' || cast(round(dti_cantidad * 100000000) as integer) || ':' || "
      "coalesce(unm_codigo, '') || ':' || dti_estado from transacciones_inv_detalle where dti_item = ";
  EXPECT_EQ(Q(line + "1"), "a:100000000::P");
  EXPECT_EQ(Q(line + "2"), "B:200000001::P");
  EXPECT_EQ(Q(line + "3"), "A:300000000:CJ:P");
  // The blank row's item keeps the line stored under it, as the update of
  // each typed line always did.
  EXPECT_EQ(Q(line + "4"), "B:100000000::P");
  EXPECT_EQ(Q(line + "5"), "B:400000000::P");
  EXPECT_EQ(Count("transacciones_inv_detalle"), 5);
  // X gets 1 x 10 + 3 x 1 = 13. Y gets 10 from item 2, 8 from item 5 and 1 from the stored line
  // under the blank row, 19 in all. The split therefore follows the lines in the table and not
  // only those typed in the draft.
  EXPECT_EQ(Split("AE", first.numero), "1:X:13.00:0.00:AE-1;2:Y:19.00:0.00:AE-1;3:C:0.00:32.00:AE-1;");
}

TEST_F(SaveTest, BadInputAndAMissingAccountWriteNothing) {
  // Each change is applied to a draft that would otherwise save, so the message belongs to the one
  // thing spoiled. Text made only of spaces counts as missing, as the warehouse case shows.
  struct Case {
    const char* what;
    void (*change)(DocumentDraft&);
    const char* message;
  } cases[] = {
      {"no type", [](DocumentDraft& d) { d.tdoCodigo.clear(); }, "tipo no valido"},
      {"unknown type", [](DocumentDraft& d) { d.tdoCodigo = "ZZ"; }, "tipo no valido"},
      {"no concept", [](DocumentDraft& d) { d.cdcCodigo.clear(); }, "concepto no valido"},
      {"no warehouse", [](DocumentDraft& d) { d.almCodigo = "  "; }, "almacen no valido"},
      {"number 12a", [](DocumentDraft& d) { d.numero = "12a"; }, "numero de transaccion no valido"},
      {"article without account",
       [](DocumentDraft& d) {
         // The added line comes after a good one, so the refusal must also hold back the line,
         // header and account that were in order.
         d.lines.push_back(DocumentLine{"N", "Arandela", "", 1, 1, {}});
       },
       "No se puede generar el desglose contable."},
      {"concept without account", [](DocumentDraft& d) { d.cdcCodigo = "C0"; },
       "No se puede generar el desglose contable."},
      {"no lines", [](DocumentDraft& d) { d.lines.clear(); }, inventory::kNoLinesMessage},
      {"only blank rows",
       [](DocumentDraft& d) {
         // A row with neither code nor description is no line, so a draft made only of such rows
         // is refused like an empty one.
         d.lines = {DocumentLine{"", " ", "", 0, 0, {}}};
       },
       inventory::kNoLinesMessage},
  };
  for (const auto& c : cases) {
    DocumentDraft d = Draft("AE", {Line("A", 1, 10)});
    c.change(d);
    const SaveResult r = DocumentSaver(m(), Adjustment(true)).Save(d);
    EXPECT_FALSE(r.saved) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what;
    // Counts cannot be negative, so a sum of zero proves that all three tables are empty.
    EXPECT_EQ(
        Count("transacciones_inv") + Count("transacciones_inv_detalle") + Count("transacciones_inv_contable"),
        0)
        << c.what;
  }
  // The refused new documents used no number.
  const SaveResult ok = DocumentSaver(m(), Adjustment(true)).Save(Draft("AE", {Line("A", 1, 10)}));
  // Number 1 is still free after every refusal, so a failed save must not leave the type's counter
  // advanced.
  EXPECT_EQ(ok.numero, 1);
}

TEST_F(SaveTest, APostedOrAnnulledDocumentOrOneSavedElsewhereIsNotOverwritten) {
  DocumentSaver saver(m(), Adjustment(true));
  DocumentDraft d = Draft("AE", {Line("A", 1, 10), Line("B", 1, 5)});
  const SaveResult first = saver.Save(d);
  ASSERT_TRUE(first.saved);
  d.numero = std::to_string(first.numero);
  d.version = first.version;
  // From here on the draft keeps the version of the first save while the stored one moves ahead,
  // the position of a session that loaded the document earlier.
  d.lines.pop_back();
  d.referencia = "cambiada";
  // Another session saves the same loaded version first.
  ASSERT_TRUE(saver.Save(d).saved);
  // The extra line makes an unwanted write easy to see: if the stale save got through, two lines
  // would be stored instead of one.
  d.lines.push_back(Line("B", 7, 7));
  const SaveResult stale = saver.Save(d);
  EXPECT_FALSE(stale.saved);
  // Only a fragment of the message is looked for, which leaves its wording free to change around
  // it.
  EXPECT_NE(stale.message.find("otro usuario"), std::string::npos) << stale.message;
  EXPECT_EQ(Count("transacciones_inv_detalle"), 1);

  for (const char* estado : {"A", "R"}) {
    Exec(conn(), std::string("update transacciones_inv set tri_estado = '") + estado + "'");
    const std::string before =
        Q("select tri_referencia || tri_costo_neto || tri_version from transacciones_inv");
    // The version is the current one, so the version guard is satisfied and only the status can
    // refuse the save.
    d.version = first.version + 1;
    const SaveResult r = saver.Save(d);
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.message, "stop. verifique status trs");
    EXPECT_EQ(Q("select tri_referencia || tri_costo_neto || tri_version from transacciones_inv"), before);
    EXPECT_EQ(Count("transacciones_inv_detalle"), 1);
    // The split is still that of the one-line save, 10 on X against 10 on C.
    EXPECT_EQ(Split("AE", first.numero), "1:X:10.00:0.00:AE-1;2:C:0.00:10.00:AE-1;");
  }
}

TEST_F(SaveTest, ANewDocumentDoesNotInheritRowsLeftUnderItsNumber) {
  // These rows have no header and sit under the number the next document will take. Items 5 and 9
  // lie beyond what a one-line document writes, so overwriting matching items would not remove
  // them; the save has to clear the number first.
  Exec(conn(), R"sql(
insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, art_codigo)
 values ('01', '01', 'AE', 1, 5, 'B');
insert into transacciones_inv_contable (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tdc_item, cat_codigo)
 values ('01', '01', 'AE', 1, 9, 'Z');
)sql");
  const SaveResult r = DocumentSaver(m(), Adjustment(true)).Save(Draft("AE", {Line("A", 2, 3)}));
  ASSERT_TRUE(r.saved) << r.message;
  ASSERT_EQ(r.numero, 1);
  EXPECT_EQ(Q("select count(*) || art_codigo from transacciones_inv_detalle group by art_codigo"), "1A");
  // The line is worth 2 x 3 = 6. A leftover entry 9 on account Z would appear at the end of this
  // text.
  EXPECT_EQ(Split("AE", 1), "1:X:6.00:0.00:AE-1;2:C:0.00:6.00:AE-1;");
}

// What is saved reads back unchanged and saves again without changing an
// amount; a document of another type, number or without lines is not found.
TEST_F(SaveTest, AReloadedDocumentSavesBackUnchanged) {
  DocumentSaver saver(m(), Adjustment(true));
  // These figures need rounding in the net amount: 37.0368 becomes 37.04 and 0.125 x 7.5 = 0.9375
  // becomes 0.94. Saving a rounded value back would therefore show.
  DocumentDraft d = Draft("AE", {Line("A", 3, 12.3456), Line("B", 0.125, 7.5)});
  d.lines[1].unmCodigo = "CJ";
  d.extraHeader = {{"sup_codigo", db::Value(std::string("S9"))}};
  const SaveResult first = saver.Save(d);
  ASSERT_TRUE(first.saved) << first.message;
  // Leading zeros are accepted when loading, as they are when saving.
  const inventory::LoadedDocument loaded = inventory::LoadDocument(m(), "AE", "0001");
  ASSERT_TRUE(loaded.found) << loaded.message;
  EXPECT_EQ(loaded.estado, "P");
  EXPECT_EQ(loaded.draft.version, first.version);
  EXPECT_EQ(loaded.draft.fecha, d.fecha);
  EXPECT_EQ(loaded.supCodigo, "S9");
  ASSERT_EQ(loaded.draft.lines.size(), 2u);
  // The text comes from the article, not from the typed A desc. The article has no reference, so
  // the joining space is left at the end.
  EXPECT_EQ(loaded.draft.lines[0].descripcion, "Tornillo ");
  EXPECT_EQ(loaded.draft.lines[1].unmCodigo, "CJ");
  EXPECT_NEAR(loaded.draft.lines[0].costo, 12.3456, 1e-12);
  EXPECT_NEAR(loaded.draft.lines[1].cantidad, 0.125, 1e-12);
  // Quantity and unit cost are given different weights before adding, so a change in one is
  // unlikely to be hidden by a change in another.
  const std::string amounts =
      "select sum(dti_cantidad * 1000000 + dti_costo_unitario * 1000 + dti_costo_neto)"
      " from transacciones_inv_detalle";
  const std::string before = Q(amounts) + Q("select tri_costo_neto from transacciones_inv");
  // The loaded draft goes back untouched, because it already carries the number and version that a
  // resave needs.
  ASSERT_TRUE(saver.Save(loaded.draft).saved);
  EXPECT_EQ(Q(amounts) + Q("select tri_costo_neto from transacciones_inv"), before);
  EXPECT_EQ(Split("AE", 1), "1:X:37.04:0.00:AE-1;2:Y:0.94:0.00:AE-1;3:C:0.00:37.98:AE-1;");

  // The cases are the same number under another type, a number not used, text that is no number,
  // and no number at all.
  const std::pair<const char*, const char*> missing[] = {{"AS", "1"}, {"AE", "2"}, {"AE", "1a"}, {"AE", ""}};
  for (const auto& [tdo, numero] : missing) {
    const auto r = inventory::LoadDocument(m(), tdo, numero);
    EXPECT_FALSE(r.found) << tdo << numero;
    EXPECT_FALSE(r.message.empty());
  }
  Exec(conn(), "delete from transacciones_inv_detalle");
  // A header left without lines counts as not found here, whereas a requisition in that state
  // still loads.
  EXPECT_EQ(inventory::LoadDocument(m(), "AE", "1").message, "transaccion no encontrada");
}

// Eight sessions at once: new documents of one type get eight numbers and
// eight whole documents; the same reloaded document saved by all lands once.
TEST_F(SaveTest, ConcurrentSessionsNumberApartAndOnlyOneSaveOfALoadedVersionLands) {
  constexpr int kSessions = 8;
  // Runs the body once per session, each in its own thread, and returns the results after all have
  // ended. They arrive in order of completion, so a result's position says nothing about which
  // session produced it.
  auto run = [&](auto body) {
    std::mutex mu;
    std::vector<SaveResult> results;
    std::vector<std::thread> threads;
    for (int s = 0; s < kSessions; ++s)
      threads.emplace_back([&, s] {
        // Each thread signs in its own module on the shared database and does not reuse the
        // fixture's. The scope is declared after the module and so ends before it.
        auto mod = SignedInModule(db_);
        core::MainModuleScope scope(*mod);
        SaveResult r = body(*mod, s);
        // The lock covers only the shared results. Taken any earlier, it would make the saves run
        // one after another and the test would prove nothing about overlap.
        std::lock_guard<std::mutex> lock(mu);
        results.push_back(r);
      });
    // The threads hold references to the locals above, so they must all finish before this
    // function returns.
    for (auto& t : threads) t.join();
    return results;
  };
  auto fresh = run([&](core::TUniMainModule& mod, int s) {
    return DocumentSaver(mod, Adjustment(true)).Save(Draft("AE", {Line("A", 1, s + 1), Line("B", 1, 1)}));
  });
  std::vector<int64_t> numbers;
  for (const auto& r : fresh) {
    ASSERT_TRUE(r.saved) << r.message;
    numbers.push_back(r.numero);
  }
  // Sorting comes first because completion order is arbitrary; after it, a repeated or skipped
  // number breaks the run from 1 to 8.
  std::sort(numbers.begin(), numbers.end());
  for (int i = 0; i < kSessions; ++i) EXPECT_EQ(numbers[i], i + 1);
  EXPECT_EQ(Count("transacciones_inv_detalle"), 2 * kSessions);
  // Each document has three entries: accounts X and Y on one side and the concept on the other.
  EXPECT_EQ(Count("transacciones_inv_contable"), 3 * kSessions);

  auto same = run([&](core::TUniMainModule& mod, int s) {
    // All sessions claim version 1 of document 1. The first to save moves it to version 2, and the
    // other seven no longer match. The unit cost differs per session, so the drafts are not
    // identical.
    DocumentDraft d = Draft("AE", {Line("A", 1, 100 + s)});
    d.numero = "1";
    d.version = 1;
    return DocumentSaver(mod, Adjustment(true)).Save(d);
  });
  const auto landed = std::count_if(same.begin(), same.end(), [](const SaveResult& r) { return r.saved; });
  EXPECT_EQ(landed, 1);
  // The original document had two lines; the one line left belongs to the save that landed.
  EXPECT_EQ(Q("select count(*) from transacciones_inv_detalle where tri_codigo = 1"), "1");
  EXPECT_EQ(Q("select tri_version from transacciones_inv where tdo_codigo = 'AE' and tri_codigo = 1"), "2");
}

}  // namespace
}  // namespace balemo::inventorytest
