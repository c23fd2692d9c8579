// The authorisation and annulment monitors driven as a user would: the
// mode's list, approving, a refused posting, a document decided elsewhere,
// annulling and cancelling.
#include <algorithm>

#include "inventory/posting/posting_fixture.h"
#include "inventory/posting/uanulaciontransaccionesinventario.h"
#include "inventory/posting/uautorizaciontransaccionesinventario.h"
#include "testkit/uidriver.h"

namespace balemo::postingtest {
namespace {

using inventory::Tfanulaciontransaccionesinventario;
using inventory::Tfautorizaciontransaccionesinventario;
using testkit::UiDriver;

// Gives each test the same documents and the same ten units of article A, and opens either monitor
// on them. The constructor writes the rows through conn(); OpenIn then opens a form in one mode,
// types the period, searches, and hands the form back with its first list loaded. From there the
// tests act through the UiDriver and compare messages, the state of the form and the tables.
// Listed reads the form's own query while StockA runs its own select, so what is shown and what
// was written are checked apart.
class MonitorTest : public PostingTest {
 protected:
  // The quantities turn on the ten units in stock: AS3 takes 4 and can post, leaving 6, while AS6
  // takes 50 and cannot. Two documents are there to be left out of the default lists: AS6 is moved
  // to 1 February, before the period OpenIn types, and AE7 is already in state A. Each update has
  // to follow the Doc that inserts its row, so the order of the pieces matters.
  MonitorTest() {
    Exec(conn(),
         StockRow("01", "A", 10, 9, 9) + Doc("CN", 1) + Line("CN", 1, 1, "A", "UND", 1, 9) + Doc("AE", 2) +
             Line("AE", 2, 1, "A", "UND", 1, 9) + Doc("AS", 3) + Line("AS", 3, 1, "A", "UND", 4, 9) +
             Doc("CC", 4, "tri_ind_cambiocosto", "'S'") + Line("CC", 4, 1, "A", "UND", 0, 11) +
             Doc("TR", 5, "loc_destino, alm_destino, tdo_codigo_entrada", "'02', '05', 'TE'") +
             Line("TR", 5, 1, "A", "UND", 1, 9) + Doc("AS", 6) + Line("AS", 6, 1, "A", "UND", 50, 9) +
             "update transacciones_inv set tri_fecha = '2026-02-01' where tdo_codigo = 'AS' and tri_codigo = "
             "6;" +
             Doc("AE", 7) +
             "update transacciones_inv set tri_estado = 'A' where tdo_codigo = 'AE' and tri_codigo = 7;");
  }
  // Messages are looked at before the search, so opening a form must be silent, while a notice
  // raised by the search itself stays in the driver for the test to compare. The kind is set
  // before Show, so the form comes up already in its mode.
  template <class F>
  F& OpenIn(UiDriver& d, const std::string& word, const char* desde = "01/03/2026") {
    F* opened = nullptr;
    d.Run([&] {
      opened = &ui::GetFormInstance<F>();
      opened->SetKind(word);
      opened->Show();
    });
    F& f = *opened;
    for (auto& t : d.MessageTexts()) ADD_FAILURE() << t;
    d.Type(f.dtpinicio, desde);
    d.Type(f.dtpfin, "31/03/2026");
    d.Click(f.UniSpeedButton1);
    return f;
  }
  // Joins type and number with a blank after each, as in "AS6 AS3 ", in the order the query holds
  // them. The walk leaves the query past its last row, so a check on the current document has to
  // come before this call.
  static std::string Listed(db::Query& q) {
    std::string out;
    for (q.First(); !q.Eof(); q.Next())
      out += q.FieldByName("tdo_codigo").AsString() + q.FieldByName("tri_codigo").AsString() + " ";
    return out;
  }
  // A has a stock row in warehouse 01 alone here, so the select needs no warehouse to give one
  // value.
  double StockA() { return N("select ara_existencia from articulos_almacen where art_codigo = 'A'"); }
};

// The empty word is the mode without a kind: it finds nothing, stays on page 0 and gives one
// notice, where a search that finds documents moves to page 1 and says nothing.
TEST_F(MonitorTest, EachModeListsItsPendingDocumentsWithinTheDates) {
  struct Case {
    const char *word, *caption, *listed;
  } cases[] = {
      {"compra", "Autorización de compras", "CN1 "},
      {"transferencia", "Autorización de transferencias de inventario", "TR5 "},
      {"ajusteentrada", "Autorización de entradas de inventario", "AE2 "},
      {"ajustesalida", "Autorización de salidas de inventario", "AS3 "},
      {"ajustecosto", "Autorización de cambio costos", "CC4 "},
      {"", "Autorización", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    // A driver for each mode keeps the notice of one search out of the messages of the next.
    UiDriver d;
    auto& f = OpenIn<Tfautorizaciontransaccionesinventario>(d, c.word);
    EXPECT_EQ(f.Caption(), c.caption);
    EXPECT_EQ(Listed(f.qrytransaccion), c.listed);
    EXPECT_EQ(f.aCambioCosto, std::string(c.word) == "ajustecosto");
    // The first character of listed is zero for an empty string, so the same column decides the
    // expected page here and the expected notice below.
    EXPECT_EQ(f.UniPageControl1.ActivePageIndex(), *c.listed ? 1 : 0);
    EXPECT_EQ(d.MessageTexts(),
              *c.listed ? std::vector<std::string>{} : std::vector<std::string>{"no hay registros"});
  }
  // The older exit shows once the dates reach it; a supplier typed narrows the list.
  UiDriver d;
  auto& f = OpenIn<Tfautorizaciontransaccionesinventario>(d, "ajustesalida", "01/02/2026");
  // AS6 comes first although its number is higher, because its date, 1 February, is the earlier
  // one.
  EXPECT_EQ(Listed(f.qrytransaccion), "AS6 AS3 ");
  // The search that found documents left page 1 on show, so the test goes back to page 0 before
  // typing.
  d.Choose(f.UniPageControl1, 0);
  // The quotes belong to the typed text. Pasted between quotes in a condition it would read 'S2'
  // or ''='' and match every row; the empty list shows that it is compared as one value, which no
  // supplier has.
  d.Type(f.editsup_codigo, "S2' or ''='");
  d.Click(f.UniSpeedButton1);
  EXPECT_EQ(Listed(f.qrytransaccion), "");
}

// A month of exits longer than a window: the list counts them all, holds a
// window in date and number order, reaches the last one, and a refresh keeps
// the document the user stands on far down the list.
TEST_F(MonitorTest, AListLongerThanAWindowIsReadAWindowAtATime) {
  // More than two windows, so the middle and the last row both lie outside the first one.
  const int muchos = db::RowWindow::kRows * 2 + 50;
  std::vector<std::pair<int, int>> esperado{{1, 3}};  // (day, number): AS3 of the fixture
  std::string filas;
  for (int i = 0; i < muchos; ++i) {
    // The days repeat 1, 8, 15, 22 while the numbers keep rising, so the order of insertion is not
    // the order of the list. Many documents share a day, which makes the number decide between
    // them: 100 and 104 both fall on day 1.
    const int dia = 1 + (i * 7) % 28, numero = 100 + i;
    esperado.emplace_back(dia, numero);
    char fecha[16];
    std::snprintf(fecha, sizeof fecha, "2026-03-%02d", dia);
    filas += std::string(filas.empty() ? "" : ",") + "('01','01','AS'," + std::to_string(numero) + ",'" +
             fecha + "','01','DOP',1,'P','S1')";
  }
  Exec(
      conn(),
      "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, "
      "mon_codigo, mon_tasa, tri_estado, sup_codigo) values " +
          filas + ";");
  // Pairs sort by day and then by number, the order the list must have. AS3, on day 1 with number
  // 3, becomes row 0, followed by 100 and 104.
  std::sort(esperado.begin(), esperado.end());
  const int total = static_cast<int>(esperado.size());
  UiDriver d;
  auto& f = OpenIn<Tfautorizaciontransaccionesinventario>(d, "ajustesalida");
  // The count covers every document found, though the query behind the grid holds a window at
  // most.
  EXPECT_EQ(f.Rows().Count(), total);
  ASSERT_LE(f.qrytransaccion.RecordCount(), db::RowWindow::kRows);
  int r = 0;
  for (f.qrytransaccion.First(); !f.qrytransaccion.Eof(); f.qrytransaccion.Next(), ++r)
    ASSERT_EQ(f.qrytransaccion.FieldByName("tri_codigo").AsInteger(), esperado[r].second) << "row " << r;
  EXPECT_EQ(r, f.qrytransaccion.RecordCount());
  // The last row, then the middle, then row 1: after the first jump the window has to move
  // backwards as well, and each time the query must stand on the chosen document.
  for (int row : {total - 1, total / 2, 1}) {
    SCOPED_TRACE(row);
    d.ChooseRow(f.gridtransacciones, row);
    EXPECT_EQ(f.qrytransaccion.FieldByName("tri_codigo").AsInteger(), esperado[row].second);
    EXPECT_LE(f.qrytransaccion.RecordCount(), db::RowWindow::kRows);
  }
  // Next to last rather than last, so that a refresh which simply jumped to either end of the list
  // would be noticed.
  d.ChooseRow(f.gridtransacciones, total - 2);
  f.Refrescar();
  EXPECT_EQ(f.Rows().Current(), total - 2);
  EXPECT_EQ(f.qrytransaccion.FieldByName("tri_codigo").AsInteger(), esperado[total - 2].second);
  // The document tab shows the row chosen far down the list.
  d.Choose(f.UniPageControl1, 2);
  // The cast gives null both when the control is missing and when it is not an Edit, so the
  // assertion below covers the two cases before the pointer is used.
  auto* numero = dynamic_cast<ui::Edit*>(f.FindControl("dbedittri_codigo"));
  ASSERT_NE(numero, nullptr);
  EXPECT_EQ(numero->Text(), std::to_string(esperado[total - 2].second));
}

// The document tab shows the amount and the instalment in the session's mask,
// as the list does.
TEST_F(MonitorTest, TheDocumentTabShowsItsAmountsInTheSessionMask) {
  Exec(conn(),
       "update transacciones_inv set tri_costo_neto = 21240, tri_monto_cuota = 1770.5 where tdo_codigo = "
       "'CN'");
  // The mask is set before the form opens, so it is in place whenever the form reads it.
  m().gsFormat = "#,0.00";
  UiDriver d;
  auto& f = OpenIn<Tfautorizaciontransaccionesinventario>(d, "compra");
  d.Choose(f.UniPageControl1, 2);
  for (auto [field, shown] : {std::pair{"tri_costo_neto", "21,240.00"}, {"tri_monto_cuota", "1,770.50"}}) {
    auto* edit = dynamic_cast<ui::Edit*>(f.FindControl(std::string("dbedit") + field));
    ASSERT_NE(edit, nullptr) << field;
    EXPECT_EQ(edit->Text(), shown) << field;
  }
}

// A period whose end comes before its start is refused with the reason, the
// keyboard on the end date, and the list is not searched.
TEST_F(MonitorTest, AReversedPeriodIsRefusedWithItsReason) {
  UiDriver d;
  auto& f = OpenIn<Tfautorizaciontransaccionesinventario>(d, "ajustesalida");
  d.Choose(f.UniPageControl1, 0);
  // Drops anything said so far, so that the comparison below sees the refusal alone.
  d.ClearMessages();
  d.Type(f.dtpinicio, "31/03/2026");
  d.Type(f.dtpfin, "01/03/2026");
  d.Click(f.UniSpeedButton1);
  EXPECT_EQ(d.MessageTexts(), std::vector<std::string>{
                                  "La fecha fin es anterior a la fecha inicio; corrija el rango de fechas."});
  EXPECT_EQ(d.Focused(), &f.dtpfin);
  // AS3 is still there from the search OpenIn made with the right dates. Had the reversed period
  // been searched, no date could fall in it and the list would be empty.
  EXPECT_EQ(Listed(f.qrytransaccion), "AS3 ");
}

TEST_F(MonitorTest, ApprovingPostsTheDocumentAndTakesItOffTheList) {
  UiDriver d;
  auto& f = OpenIn<Tfautorizaciontransaccionesinventario>(d, "ajustesalida");
  d.Choose(f.UniPageControl1, 2);
  EXPECT_EQ(f.qrydetalle.RecordCount(), 1);
  EXPECT_FALSE(f.btnmas.Visible());
  // The button only opens the confirmation with its process chosen; the posting waits for Aceptar.
  d.Click(f.btnaprobar);
  EXPECT_TRUE(f.frameproceso.Visible());
  ASSERT_NE(f.Chosen(), nullptr);
  EXPECT_EQ(f.Chosen()->name, "Aprobar");
  d.Click(f.frameproceso.btnAceptar);
  // Searched again without a notice, the emptied list on show.
  EXPECT_EQ(d.MessageTexts(), (std::vector<std::string>{"Proceso terminado"}));
  EXPECT_EQ(f.UniPageControl1.ActivePageIndex(), 1);
  EXPECT_EQ(Listed(f.qrytransaccion), "");
  EXPECT_FALSE(f.frameproceso.Visible());
  EXPECT_EQ(f.Chosen(), nullptr);
  EXPECT_DOUBLE_EQ(StockA(), 6);
  // Joining with a null gives null, so "ASS" needs both indicators set as well as the state.
  EXPECT_EQ(Q("select tri_estado || tri_ind_revisada || tri_ind_autorizada from transacciones_inv where "
              "tdo_codigo = 'AS' and tri_codigo = 3"),
            "ASS");
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'autorizacion' and numero = 3"), "1");
}

TEST_F(MonitorTest, ARefusedPostingIsShownOnceInOneBoxAndKeepsTheDocumentPending) {
  UiDriver d;
  auto& f = OpenIn<Tfautorizaciontransaccionesinventario>(d, "ajustesalida", "01/02/2026");
  // The wider period puts AS6 on the first row, which makes it the document the tab shows.
  d.Choose(f.UniPageControl1, 2);  // AS6: 50 out of 10
  d.Click(f.btnaprobar);
  d.Click(f.frameproceso.btnAceptar);
  // DecideDocument reports a refusal as four texts with the problem in two of them, each time
  // behind " |". The user must get a single box with the problem once and without that mark.
  EXPECT_EQ(d.MessageTexts(),
            (std::vector<std::string>{"transaccion no autorizada:\n"
                                      "No hay existencia para el o los siguientes articulos:A\n"
                                      "Proceso cancelado"}));
  EXPECT_DOUBLE_EQ(StockA(), 10);
  EXPECT_EQ(Q("select tri_estado from transacciones_inv where tdo_codigo = 'AS' and tri_codigo = 6"), "P");
  EXPECT_TRUE(f.pnlProceso.Visible());
}

// Another session keeps what the approval needs: on PostgreSQL a trigger
// reports the deadlock the server would (the first `times` runs only, a
// sequence counting them across rollbacks); on SQLite another connection
// holds the database while the session waits for no one.
class ConflictTest : public MonitorTest {
 protected:
  bool Pg() { return conn().provider() == db::Provider::PostgreSQL; }
  // On PostgreSQL the trigger is created after the fixture's own updates, so they draw no number
  // from the sequence. With times = 2 the first two runs fail on 1 and 2 and the third passes with
  // 3. On SQLite times plays no part: the lock is taken once the confirmation is on show and lasts
  // until the attempt is over.
  Tfautorizaciontransaccionesinventario& Approve(UiDriver& d, int times) {
    if (Pg())
      Exec(conn(),
           "create sequence corridas;"
           "create function bloqueo() returns trigger language plpgsql as $$ begin "
           "if nextval('corridas') <= " +
               std::to_string(times) +
               " then raise exception 'deadlock detected' using errcode = '40P01'; end if; "
               "return new; end $$;"
               "create trigger bloqueo before update on transacciones_inv for each row "
               "execute function bloqueo();");
    auto& f = OpenIn<Tfautorizaciontransaccionesinventario>(d, "ajustesalida");
    d.Choose(f.UniPageControl1, 2);  // AS3: 4 out of 10
    d.Click(f.btnaprobar);
    if (!Pg()) {
      // With no waiting time the locked database is reported at once instead of after a pause.
      m().dbConnection.ExecScript("pragma busy_timeout = 0");
      conn().StartTransaction();
    }
    d.Click(f.frameproceso.btnAceptar);
    // Ends the transaction that held the database before the tests read the tables. Nothing was
    // written in it, and on PostgreSQL none was begun.
    if (conn().InTransaction()) conn().Rollback();
    return f;
  }
};

TEST_F(ConflictTest, ADecisionUndoneByAConflictRunsAgain) {
  if (!Pg()) GTEST_SKIP() << "SQLite offers no conflict that clears by itself between runs";
  UiDriver d;
  // Two failed runs and one that holds: stock goes from 10 to 6 once and one process row remains,
  // so the failed runs must leave nothing behind.
  Approve(d, 2);
  EXPECT_EQ(d.MessageTexts(), (std::vector<std::string>{"Proceso terminado"}));
  EXPECT_DOUBLE_EQ(StockA(), 6);
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'autorizacion' and numero = 3"), "1");
}

TEST_F(ConflictTest, ADecisionThatKeepsMeetingConflictsEndsWithOneMessage) {
  UiDriver d;
  // A hundred conflicts outlast the repeated attempts, so the user is told once and the document
  // stays pending.
  auto& f = Approve(d, 100);
  EXPECT_EQ(
      d.MessageTexts(),
      std::vector<std::string>{
          "proceso cancelado: otros usuarios están actualizando los mismos registros; intente de nuevo."});
  EXPECT_TRUE(f.pnlProceso.Visible());
  EXPECT_DOUBLE_EQ(StockA(), 10);
  EXPECT_EQ(Q("select tri_estado from transacciones_inv where tdo_codigo = 'AS' and tri_codigo = 3"), "P");
}

TEST_F(MonitorTest, ADocumentDecidedElsewhereIsNotDecidedAgain) {
  UiDriver d;
  auto& f = OpenIn<Tfautorizaciontransaccionesinventario>(d, "ajusteentrada");
  d.Choose(f.UniPageControl1, 2);
  // The form has already loaded AE2 as pending; the change behind its back must be noticed when
  // the button is pressed, before a confirmation appears.
  Exec(conn(), "update transacciones_inv set tri_estado = 'R' where tdo_codigo = 'AE' and tri_codigo = 2");
  d.Click(f.btnaprobar);
  EXPECT_EQ(d.MessageTexts(), std::vector<std::string>{"revise estado de la trs"});
  EXPECT_FALSE(f.frameproceso.Visible());
  // Annulled after the confirmation was shown: the claim stops it.
  Exec(conn(), "update transacciones_inv set tri_estado = 'P' where tdo_codigo = 'AE' and tri_codigo = 2");
  // The same text is expected a second time, so the first one has to go.
  d.ClearMessages();
  d.Click(f.btnaprobar);
  Exec(conn(), "update transacciones_inv set tri_estado = 'R' where tdo_codigo = 'AE' and tri_codigo = 2");
  d.Click(f.frameproceso.btnAceptar);
  EXPECT_EQ(d.MessageTexts(), std::vector<std::string>{"revise estado de la trs"});
  // AE2 would have raised the stock to 11.
  EXPECT_DOUBLE_EQ(StockA(), 10);
}

TEST_F(MonitorTest, AnnulmentMarksTheDocumentAndCancelWritesNothing) {
  UiDriver d;
  auto& f = OpenIn<Tfanulaciontransaccionesinventario>(d, "compra");
  EXPECT_EQ(f.Caption(), "Anulación de compras");
  d.Choose(f.UniPageControl1, 2);
  d.Click(f.btndeclinar);
  ASSERT_NE(f.Chosen(), nullptr);
  EXPECT_EQ(f.Chosen()->name, "Anular");
  // Cancelling comes first, so the single process row counted at the end can only be from the
  // accepted annulment.
  d.Click(f.frameproceso.btnCancelar);
  EXPECT_EQ(Q("select tri_estado from transacciones_inv where tdo_codigo = 'CN'"), "P");
  d.Click(f.btndeclinar);
  d.Click(f.frameproceso.btnAceptar);
  EXPECT_EQ(d.MessageTexts(), (std::vector<std::string>{"Proceso terminado"}));
  // An annulled document has state R and no authorisation; coalesce turns that null into "-",
  // without which the whole text would be null.
  EXPECT_EQ(Q("select tri_estado || coalesce(tri_ind_autorizada, '-') from transacciones_inv where "
              "tdo_codigo = 'CN'"),
            "R-");
  EXPECT_EQ(Q("select dti_estado from transacciones_inv_detalle where tdo_codigo = 'CN'"), "R");
  EXPECT_DOUBLE_EQ(StockA(), 10);
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'anulacion'"), "1");
}

TEST_F(MonitorTest, MoreShowsTheNewCostsOfARevaluationOnly) {
  // TR5 starts as a plain transfer; the type is changed before the form loads it, since the button
  // shows for a revaluation.
  Exec(conn(), "update transacciones_inv set tri_tipo = 'REEVALUACION' where tdo_codigo = 'TR'");
  UiDriver d;
  auto& f = OpenIn<Tfautorizaciontransaccionesinventario>(d, "transferencia");
  d.Choose(f.UniPageControl1, 2);
  ASSERT_TRUE(f.btnmas.Visible());
  d.Click(f.btnmas);
  EXPECT_TRUE(f.gridmas.Visible());
  EXPECT_EQ(f.btnmas.Caption(), "Menos...");
  d.Click(f.btnmas);
  EXPECT_FALSE(f.gridmas.Visible());
  EXPECT_EQ(f.btnmas.Caption(), "Mas...");
}

// The refresh from outside lists what came meanwhile, keeps the document
// the user is on and says nothing.
TEST_F(MonitorTest, RefreshKeepsTheCurrentDocumentAndListsNewOnes) {
  Exec(conn(), Doc("CN", 8) + Line("CN", 8, 1, "A", "UND", 1, 9));
  UiDriver d;
  auto& f = OpenIn<Tfautorizaciontransaccionesinventario>(d, "compra");
  ASSERT_EQ(Listed(f.qrytransaccion), "CN1 CN8 ");
  d.ChooseRow(f.gridtransacciones, 1);
  // CN1 leaves the list and CN9 joins it, so CN8 moves from row 1 to row 0. The refresh therefore
  // has to find the document again by its key; keeping the row number would land on CN9.
  Exec(conn(),
       Doc("CN", 9) +
           "update transacciones_inv set tri_estado = 'A' where tdo_codigo = 'CN' and tri_codigo = 1;");
  d.ClearMessages();
  d.Run([&] { f.Refrescar(); });
  // Read before Listed, which moves the query off the current row.
  EXPECT_EQ(f.qrytransaccion.FieldByName("tri_codigo").AsInteger(), 8);
  EXPECT_EQ(Listed(f.qrytransaccion), "CN8 CN9 ");
  EXPECT_TRUE(d.MessageTexts().empty());
}

}  // namespace
}  // namespace balemo::postingtest
