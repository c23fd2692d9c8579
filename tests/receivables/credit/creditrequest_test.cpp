// The credit request editor on the registration form: numbering at the first
// save, the requested amount, the amount to finance and the instalment, the
// status guard (also against a request approved after it was opened), the
// instalment count, the article look-up, the customer pick, the province and
// sector pickers and the customer's side records.
#include <cmath>

#include "credit_fixture.h"

namespace balemo::coretest {
namespace {

using receivables::Tframesolicituddecredito;

// Covers the whole path of a new request: the header lives in the editor alone until the first
// line is saved, and that save takes the number, writes the header and then hangs the line on it.
TEST_F(CreditRequestTest, ANewRequestHasNoNumberNorLinesUntilItsFirstLineSavesItUnderTheSessionCounter) {
  // Another company's counter is not the one a request of company 01 takes.
  Exec(conn(), "insert into secuencias (cia_codigo, sec_codigo, sec_ultimo) values ('02', 'SCR', 40)");
  Open();
  auto& e = Editor();
  EXPECT_TRUE(e.qrysolicitud_credito.Active());
  EXPECT_TRUE(e.qrysolicitud_credito.IsEmpty());
  d_.Click(e.framenavegador1.btnnuevo);
  EXPECT_TRUE(e.qrysolicitud_credito.FieldByName("clt_codigo").IsNull());
  EXPECT_TRUE(e.qrysolicitud_credito_articulo.IsEmpty());
  EXPECT_TRUE(e.btncliente.Enabled());
  // The request search is shut while a request is being entered, and the customer pick is open. In
  // an editor at rest it is the other way round.
  EXPECT_FALSE(e.btnscr.Enabled());
  d_.Type(e.editcodigo_cliente, "7");
  d_.Type(e.datos.identidad["editclt_nombres"], "Ana O'Neil");
  // Typing the customer and the name has written nothing yet.
  EXPECT_EQ("0", Q("select count(*) from solicitud_credito"));

  // The line needs the request's number as its key, so saving it has to save the header first.
  AddLine("CR-1", "2");
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  // Company 01 starts its own count at 1. Taking the counter of company 02 would have given 41.
  EXPECT_EQ("1", Q("select sec_ultimo from secuencias where cia_codigo = '01' and sec_codigo = 'SCR'"));
  // The stored header is pending, carries N in both flags, and has the session's location and
  // user, none of which the test typed.
  EXPECT_EQ("1|Ana O'Neil|P|N|N|01|DEMO",
            Q("select clt_codigo || '|' || clt_nombres || '|' || clt_estado || '|' || clt_iniciada || '|' || "
              "clt_ind_facturada || '|' || loc_codigo || '|' || usr_codigo_add from solicitud_credito"));
  EXPECT_EQ("1",
            Q("select count(*) from solicitud_credito where hora_add is not null and fecha_add is not null"));
  // The description, reference and article type were not typed either: they come from the article
  // named by the code.
  EXPECT_EQ("01|1|CR-1|Nevera|NV-10|01",
            Q("select cia_codigo || '|' || clt_codigo || '|' || art_codigo || '|' || descripcion_articulo || "
              "'|' || "
              "referencia_articulo || '|' || tpi_codigo from solicitud_credito_articulo"));
  // Two units at 250 make 500, and the header's requested amount takes the same figure.
  EXPECT_DOUBLE_EQ(500, Number("select art_total from solicitud_credito_articulo"));
  EXPECT_DOUBLE_EQ(500, Number("select clt_limite_credito from solicitud_credito"));
  // The editor itself must show the number it was given, not just the table, since later lines are
  // saved under it.
  EXPECT_EQ("1", e.qrysolicitud_credito.FieldByName("clt_codigo").AsString());
  EXPECT_EQ(1, e.qrysolicitud_credito_articulo.RecordCount());
  EXPECT_EQ(db::DataSetState::Browse, e.qrysolicitud_credito.State());
}

// Saving the header alone is allowed. It takes number 1, an instalment count of 1 that nobody
// typed, and a requested amount of zero rather than none.
TEST_F(CreditRequestTest, ARequestSavedWithoutLinesAsksForNothing) {
  Open();
  auto& e = Editor();
  d_.Click(e.framenavegador1.btnnuevo);
  d_.Type(e.editcodigo_cliente, "7");
  d_.Type(e.datos.identidad["editclt_nombres"], "Ana");
  d_.Click(e.framenavegador1.btnguardar);
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"Solicitud de crédito grabada."});
  EXPECT_EQ("1|1", Q("select clt_codigo || '|' || cuotas from solicitud_credito"));
  EXPECT_DOUBLE_EQ(0, Number("select clt_limite_credito from solicitud_credito"));
}

TEST_F(CreditRequestTest, EveryLineOfTheRequestCountsAndNoneOfAnotherCompanyAndDeletingTheLastLeavesZero) {
  Stored("5", "P");
  // The same request number in company 02, with a line of 999. A sum that looked at the number
  // alone would give 1999 instead of 1000.
  Stored("5", "P", "7", "02");
  Exec(
      conn(),
      "update solicitud_credito set monto_completivo_inicial = 5, monto_inicial_nopagado = 2.5;"
      "insert into solicitud_credito_articulo (cia_codigo, clt_codigo, art_codigo, art_cantidad, art_precio, "
      "art_total) values ('02', '5', 'X', 1, 999, 999)");
  Show("5");
  auto& e = Editor();
  // The same article twice must stay two lines: 1 x 250 and 3 x 250.
  AddLine("CR-1");
  AddLine("CR-1", "3");
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  const std::string of5 = " from solicitud_credito where cia_codigo = '01' and clt_codigo = '5'";
  EXPECT_EQ(
      "2",
      Q("select count(*) from solicitud_credito_articulo where cia_codigo = '01' and art_codigo = 'CR-1'"));
  EXPECT_DOUBLE_EQ(1000, Number("select clt_limite_credito" + of5));
  // The amount to finance is the goods less the three initial parts: 1000 - 10 - 5 - 2.5 = 982.5.
  // Over two instalments that gives 491.25.
  EXPECT_DOUBLE_EQ(1000 - 10 - 5 - 2.5, Number("select monto_pendiente" + of5));
  EXPECT_DOUBLE_EQ((1000 - 17.5) / 2, Number("select monto_cuota" + of5));

  d_.Click(e.btndelart);  // the line last added is the current one
  // Deleting the line of 750 leaves the one of 250, and the header is worked out again within the
  // delete.
  EXPECT_DOUBLE_EQ(250, Number("select clt_limite_credito" + of5));
  d_.Click(e.btndelart);
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_TRUE(e.qrysolicitud_credito_articulo.IsEmpty());
  // With no lines left the sum must come out as zero, not keep the last amount.
  EXPECT_DOUBLE_EQ(0, Number("select clt_limite_credito" + of5));
  // The amount to finance is not cut off at zero: 0 - 17.5 stays -17.5.
  EXPECT_DOUBLE_EQ(-17.5, Number("select monto_pendiente" + of5));
  // Stored() leaves this column unset, so the user's code here comes from the changes made to the
  // lines.
  EXPECT_EQ("DEMO", Q("select usr_codigo_mod" + of5));
  EXPECT_DOUBLE_EQ(999, Number("select art_total from solicitud_credito_articulo where cia_codigo = '02'"));
}

// The goods are one article of 100 throughout. For three instalments with 10 paid at the start,
// (100 - 10) / 3 = 30.
TEST_F(CreditRequestTest, TheInstalmentIsTheAmountToFinanceOverTheCountUnrounded) {
  struct Case {
    const char* cuotas;
    double inicial, cuota;
  };
  const Case cases[] = {{"3", 0, 100.0 / 3}, {"4", 0, 25}, {"3", 10, 30}, {"1", 0.01, 99.99}};
  Stored("5", "P");
  Show("5");
  auto& e = Editor();
  AddLine("CR'2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cuotas);
    // Each case overwrites both the initial payment and the count left by the one before, so the
    // cases do not depend on their order.
    d_.Click(e.framenavegador1.btneditar);
    d_.Type(e.importes["editmonto_inicial"], std::to_string(c.inicial));
    d_.Type(e.cuotas["editcuotas"], c.cuotas);
    d_.Click(e.framenavegador1.btnguardar);
    ASSERT_EQ(d_.MessageTexts(), std::vector<std::string>{"Solicitud de crédito grabada."});
    d_.ClearMessages();
    const double stored = Number("select monto_cuota from solicitud_credito where clt_codigo = '5'");
    // The tolerance is far below a cent: an instalment rounded to 33.33 would miss 100 / 3 by
    // about 0.0033 and fail.
    EXPECT_NEAR(c.cuota, stored, 1e-6);
    EXPECT_DOUBLE_EQ(100 - c.inicial,
                     Number("select monto_pendiente from solicitud_credito where clt_codigo = '5'"));
  }
  // Kept to six decimals, not to cents.
  EXPECT_GT(std::fabs(Number("select monto_cuota from solicitud_credito where clt_codigo = '5'") - 99.99) +
                std::fabs(100.0 / 3 - 33.33),
            0.003);
}

// The requested amount is what the goods add up to, and the amount to
// finance and the instalment follow from it: none of the three boxes takes
// a figure while the request is edited, so no typed amount is saved only to
// be replaced by the goods' at the next line.
TEST_F(CreditRequestTest, TheRequestedAmountAndWhatFollowsFromItAreNotTyped) {
  // The stored request brings an initial payment of 10 and 2 instalments, which the figures below
  // rest on.
  Stored("5", "P");
  Show("5");
  auto& e = Editor();
  AddLine("CR-1", "2");
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  d_.Click(e.framenavegador1.btneditar);
  // Checked first to show that the editing is really open, so the three boxes are read-only by
  // their own rule and not because the whole form is locked.
  EXPECT_FALSE(e.importes["editmonto_inicial"].ReadOnly()) << "the initial payment still is typed";
  for (ui::DBNumberEdit* box : {&e.importes["editclt_limite_credito"], &e.cuotas["editmonto_pendiente"], &e.cuotas["editmonto_cuota"]}) {
    SCOPED_TRACE(box->Name());
    EXPECT_TRUE(box->ReadOnly());
    // Typing is tried as well as the flag read, since a value sent by the browser must not be
    // taken either.
    d_.Type(*box, "25000");
  }
  d_.Leave();
  d_.Click(e.framenavegador1.btnguardar);
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"Solicitud de crédito grabada."});
  const std::string of5 = " from solicitud_credito where clt_codigo = '5'";
  EXPECT_DOUBLE_EQ(500, Number("select clt_limite_credito" + of5));
  // 500 - 10 = 490, and 490 / 2 = 245. Had 25000 been taken in one of the boxes, these figures or
  // the requested amount would differ.
  EXPECT_DOUBLE_EQ(490, Number("select monto_pendiente" + of5));
  EXPECT_DOUBLE_EQ(245, Number("select monto_cuota" + of5));
  EXPECT_EQ("500.00", e.importes["editclt_limite_credito"].Text());
}

TEST_F(CreditRequestTest, AnInstalmentCountBelowOneOrNoNumberIsRefusedAndNothingIsWritten) {
  Stored("5", "P");
  // Zero and below break the minimum, while the word and the stray quote are no numbers at all.
  // The four must be refused alike.
  for (const char* typed : {"0", "-1", "dos", "1'"}) {
    SCOPED_TRACE(typed);
    // Opens the request anew for each text, so that each one starts from the stored count of 2.
    Show("5");
    auto& e = Editor();
    // A picture of all requests and lines, compared after the refusal to show that no column
    // changed.
    const std::string before = Stored();
    d_.Click(e.framenavegador1.btneditar);
    d_.Type(e.cuotas["editcuotas"], typed);
    d_.Click(e.framenavegador1.btnguardar);
    ASSERT_FALSE(d_.Messages().empty());
    // Looks just for the field's label, because the wording may differ between a count too low and
    // a text that is no number.
    EXPECT_NE(std::string::npos, d_.LastMessage().find("Cantidad cuotas")) << d_.LastMessage();
    EXPECT_EQ(before, Stored());
    // A refused save keeps the request in editing so that the user can correct it. That is why the
    // cancel below is needed before the next round.
    EXPECT_EQ(db::DataSetState::Edit, e.qrysolicitud_credito.State());
    d_.Click(e.framenavegador1.btncancelar);
    d_.ClearMessages();
  }
}

TEST_F(CreditRequestTest, TheRecordRefusesACountSetByCodeBelowOne) {
  Stored("5", "P");
  Show("5");
  auto& e = Editor();
  // The last value is null: a missing count is refused like zero and -1.
  for (db::Value v : {db::Value(0LL), db::Value(-1LL), db::Value()}) {
    const std::string before = Stored();
    // Writes straight to the field, so the box's own check of typed text never runs and what
    // remains is the check made on saving.
    d_.Run([&] {
      e.qrysolicitud_credito.Edit();
      e.qrysolicitud_credito.FieldByName("cuotas").SetValue(v);
    });
    // The record's own rule, whatever the screen lets through.
    d_.Run([&] { e.scr.SaveHeader(); });
    EXPECT_EQ("La cantidad de cuotas debe ser un número entero mayor que cero", d_.LastMessage());
    EXPECT_EQ(before, Stored());
    // The refused record is still in editing, so it is cancelled before the next value.
    d_.Click(e.framenavegador1.btncancelar);
    d_.ClearMessages();
  }
}

// A request names an existing customer and a name; "Nueva SCR" saved as it
// comes is refused, and nothing (not even a number) is used up.
TEST_F(CreditRequestTest, ARequestWithoutCustomerNameOrWithAnUnknownCustomerIsNotSaved) {
  Open();
  auto& e = Editor();
  struct Case {
    // The first case lacks both fields and expects one message, about the customer: the code is
    // checked before the name. In the last case a name made of a blank counts as missing.
    const char *code, *name, *message;
  } cases[] = {{"", "", "Debe indicar el campo Código de cliente"},
               {"", "Ana", "Debe indicar el campo Código de cliente"},
               {"' or 1=1 --", "Ana", "El valor del campo Código de cliente no existe"},
               {"7", " ", "Debe indicar el campo Nombre"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + "/" + c.name);
    d_.Click(e.framenavegador1.btnnuevo);
    // Set in the record and not typed, so the check made on leaving the code box does not answer
    // before the save does.
    d_.Run([&] {
      e.qrysolicitud_credito.FieldByName("codigo_cliente").SetAsString(c.code);
      e.qrysolicitud_credito.FieldByName("clt_nombres").SetAsString(c.name);
    });
    d_.ClearMessages();
    d_.Click(e.framenavegador1.btnguardar);
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ("0", Q("select count(*) from solicitud_credito"));
    // Counts the counter rows, not their value: a refused save must not even create the counter.
    EXPECT_EQ("0", Q("select count(*) from secuencias where sec_codigo = 'SCR'"));
    d_.Click(e.framenavegador1.btncancelar);
  }
}

// A typed code is looked up as it is left: an unknown one is refused there,
// a known one brings the customer's data as the pick does.
TEST_F(CreditRequestTest, ATypedCustomerCodeIsCheckedAndFillsTheCustomer) {
  Open();
  auto& e = Editor();
  d_.Click(e.framenavegador1.btnnuevo);
  // Read as part of a statement this text would match any customer. Taken as a value it is simply
  // a code that does not exist.
  d_.Type(e.editcodigo_cliente, "' or 1=1 --");
  d_.Leave();
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"El valor del campo Código de cliente no existe"});
  // The focus goes back to the box so that the code can be corrected, and no customer data has
  // been copied.
  EXPECT_EQ(d_.Focused(), &e.editcodigo_cliente);
  EXPECT_EQ("", e.datos.identidad["editclt_nombres"].Text());
  d_.ClearMessages();
  d_.Type(e.editcodigo_cliente, "7");
  d_.Leave();
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  // The province shows as its name, Santiago, while the customer's record holds the code STI.
  EXPECT_EQ("Marta|Pérez|001-1|Santiago",
            e.datos.identidad["editclt_nombres"].Text() + "|" + e.datos.identidad["editclt_apellidos"].Text() + "|" +
                e.datos.identidad["editclt_cedula"].Text() + "|" + e.datos.editprovincia.Text());
  // What the user types afterwards stays; leaving the same code again copies nothing.
  d_.Type(e.datos.identidad["editclt_nombres"], "Marta Luisa");
  d_.Type(e.editcodigo_cliente, "7");
  d_.Leave();
  d_.Click(e.framenavegador1.btnguardar);
  ASSERT_EQ(d_.MessageTexts(), std::vector<std::string>{"Solicitud de crédito grabada."});
  d_.ClearMessages();
  // The name typed by the user wins over the customer's, and the surname that was not touched is
  // the one copied.
  EXPECT_EQ("7|Marta Luisa|Pérez", Q("select codigo_cliente || '|' || clt_nombres || '|' || clt_apellidos "
                                     "from solicitud_credito"));
}

// Initial parts below zero, and a quantity not above zero or a negative
// price, are refused as the box is left and again at the save, naming the
// field; a value set without the box is refused by the save.
TEST_F(CreditRequestTest, NegativeInitialPartsAndLineFiguresAreRefusedAtTheBoxAndAtTheSave) {
  Stored("5", "P");
  Show("5");
  auto& e = Editor();
  const std::string before = Stored();
  struct Case {
    // The box also tells which column to set by code, through its data link, so both ways test the
    // same field.
    ui::DBNumberEdit* box;
    const char *typed, *message;
    double byCode;  // the same fault, set without the box
  } header[] = {{&e.importes["editmonto_inicial"], "-50", "El valor no puede ser negativo para Monto inicial", -50},
                {&e.importes["editmonto_completivo_inicial"], "-50",
                 "El valor no puede ser negativo para Completivo de inicial", -50},
                {&e.editmonto_inicial_nopagado, "-0.01",
                 "El valor no puede ser negativo para Inicial no pagado", -0.01}};
  for (const Case& c : header) {
    SCOPED_TRACE(c.message);
    d_.Click(e.framenavegador1.btneditar);
    d_.ClearMessages();
    d_.Type(*c.box, c.typed);
    // Leaving the box already refuses the figure. The messages are then cleared to tell this
    // refusal from the one at the save.
    d_.Leave();
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.message});
    d_.ClearMessages();
    // The wrong figure is still in the editor after the first refusal, so saving must refuse it
    // again with the same words.
    d_.Click(e.framenavegador1.btnguardar);
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(before, Stored());
    d_.Click(e.framenavegador1.btncancelar);
    // Set by code, past the box: the record refuses it.
    d_.ClearMessages();
    // Starts from a cancelled record, so the value set here is the only thing wrong with it.
    d_.Run([&] {
      e.qrysolicitud_credito.Edit();
      e.qrysolicitud_credito.FieldByName(c.box->Link.DataField()).SetAsFloat(c.byCode);
    });
    d_.Run([&] { e.scr.SaveHeader(); });
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(before, Stored());
    d_.Click(e.framenavegador1.btncancelar);
  }
  auto* cantidad = &e.cifrasarticulo["editart_cantidad"];
  auto* precio = &e.cifrasarticulo["editart_precio"];
  // The quantity must be above zero and the price merely not below it. Minus zero compares equal
  // to zero, so as a quantity it is refused like a plain 0.
  const Case lines[] = {{cantidad, "-50", "El valor debe ser mayor que cero para Cantidad", -50},
                        {cantidad, "-0", "El valor debe ser mayor que cero para Cantidad", -0.0},
                        {cantidad, "0", "El valor debe ser mayor que cero para Cantidad", 0},
                        {precio, "-1", "El valor no puede ser negativo para Precio", -1}};
  for (const Case& c : lines) {
    SCOPED_TRACE(std::string(c.typed) + " " + c.message);
    d_.Click(e.btnaddart);
    // The code goes in first so that the line has its article, and the figure under test is its
    // one fault.
    d_.Type(e.editart_codigo, "CR-1");
    d_.ClearMessages();
    d_.Type(*c.box, c.typed);
    d_.Leave();
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.message});
    d_.ClearMessages();
    d_.Click(e.btnmodart);
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(before, Stored());
    d_.Click(e.btndelart);  // cancels the line
    d_.ClearMessages();
    d_.Click(e.btnaddart);
    d_.Type(e.editart_codigo, "CR-1");
    // Leaving the code looks the article up and fills in its data. Without that, SaveLine() could
    // refuse the line for another reason than the figure.
    d_.Leave();
    d_.Run(
        [&] { e.qrysolicitud_credito_articulo.FieldByName(c.box->Link.DataField()).SetAsFloat(c.byCode); });
    d_.ClearMessages();
    // Called directly, past the button and the boxes, to reach the check on the line itself.
    d_.Run([&] { e.scr.SaveLine(); });
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(before, Stored());
    d_.Click(e.btndelart);
  }
  EXPECT_EQ("0", Q("select count(*) from solicitud_credito_articulo"));
}

// What a user may try on a request that left the pending status.
struct Change {
  // Goes into the trace, so that a failure tells which of the attempts it was.
  const char* name;
  // Drives the attempt through to its save or delete, without stopping at a refusal on the way.
  // Each test does its own checking afterwards.
  std::function<void(testkit::UiDriver&, Tframesolicituddecredito&)> act;
};

// The four ways to change a request from the screen, shared by the next two tests: one for a
// request opened when it was no longer pending, the other for one that changed while it was open.
std::vector<Change> Changes() {
  return {{"header",
           [](testkit::UiDriver& d, Tframesolicituddecredito& e) {
             d.Click(e.framenavegador1.btneditar);
             d.Type(e.importes["editmonto_inicial"], "99");
             d.Click(e.framenavegador1.btnguardar);
           }},
          {"new line",
           [](testkit::UiDriver& d, Tframesolicituddecredito& e) {
             d.Click(e.btnaddart);
             d.Type(e.editart_codigo, "CR-1");
             d.Click(e.btnmodart);
           }},
          {"line edit",
           [](testkit::UiDriver& d, Tframesolicituddecredito& e) {
             // The button has two uses: the first click starts editing the current line and the
             // second saves it.
             d.Click(e.btnmodart);
             d.Type(e.cifrasarticulo["editart_cantidad"], "7");
             d.Click(e.btnmodart);
           }},
          {"line delete", [](testkit::UiDriver& d, Tframesolicituddecredito& e) { d.Click(e.btndelart); }}};
}

TEST_F(CreditRequestTest, ARequestApprovedOrDeclinedIsNotChanged) {
  for (const char* estado : {"A", "N"}) {
    // The same number 5 is stored again for each status, so the earlier rows must go first.
    Exec(conn(), std::string("delete from solicitud_credito_articulo; delete from solicitud_credito;"));
    Stored("5", estado);
    // The request needs a line of its own, or the attempts to edit and delete one would have
    // nothing to work on.
    Exec(conn(),
         "insert into solicitud_credito_articulo (cia_codigo, clt_codigo, art_codigo, art_cantidad, "
         "art_precio, art_total) values ('01', '5', 'CR-1', 1, 250, 250)");
    for (const Change& c : Changes()) {
      SCOPED_TRACE(std::string(estado) + " " + c.name);
      Show("5");
      const std::string before = Stored();
      c.act(d_, Editor());
      // Every step the user tries is refused alike.
      ASSERT_FALSE(d_.Messages().empty());
      // An attempt may be refused at more than one click, so the number of messages is left open,
      // but each of them must be this one.
      for (const std::string& m : d_.MessageTexts()) EXPECT_EQ("status no valido", m);
      EXPECT_EQ(before, Stored());
      d_.ClearMessages();
    }
  }
}

TEST_F(CreditRequestTest, ARequestApprovedElsewhereAfterItWasOpenedIsNotChanged) {
  for (const Change& c : Changes()) {
    SCOPED_TRACE(c.name);
    Exec(conn(), "delete from solicitud_credito_articulo; delete from solicitud_credito;");
    Stored("5", "P");
    Exec(conn(),
         "insert into solicitud_credito_articulo (cia_codigo, clt_codigo, art_codigo, art_cantidad, "
         "art_precio, art_total) values ('01', '5', 'CR-1', 1, 250, 250)");
    // Opened while still pending. The order is the point of the test: the status changes behind an
    // editor that has already read it.
    Show("5");
    // The editor still reads it pending; the approval is stored.
    Exec(conn(), "update solicitud_credito set clt_estado = 'A' where clt_codigo = '5'");
    // Taken after the approval, so the picture holds status A and any later difference comes from
    // the attempt.
    const std::string before = Stored();
    c.act(d_, Editor());
    // One refusal for the whole attempt, unlike the test above, where each click may be refused. A
    // guard that trusted the status read at opening would let the change through.
    EXPECT_EQ(std::vector<std::string>{"status no valido"}, d_.MessageTexts());
    EXPECT_EQ(before, Stored());
    // The editor shows the request as it is now.
    EXPECT_EQ("A", Editor().qrysolicitud_credito.FieldByName("clt_estado").AsString());
    // The refused change is dropped and the record left at rest, so the user does not go on
    // editing an approved request.
    EXPECT_EQ(db::DataSetState::Browse, Editor().qrysolicitud_credito.State());
    d_.ClearMessages();
  }
}

// A line and the header figures that follow from it are one change: if the second write fails, the
// first must be undone too.
TEST_F(CreditRequestTest, AFailedHeaderUpdateAfterALineSaveLeavesNeitherAndTheLineInEditing) {
  Stored("5", "P");
  Show("5");
  auto& e = Editor();
  const std::string before = Stored();
  auto written = e.qrysolicitud_credito.AfterWrite;
  // Runs the original handler and then fails, so the error comes when the header has already been
  // written. The handler is captured by value: the wrapper keeps the old one and does not end up
  // calling itself.
  e.qrysolicitud_credito.AfterWrite = [written](db::Query& q) {
    if (written) written(q);
    throw db::DbError("el disco se llenó");
  };
  AddLine("CR-1", "2");
  EXPECT_EQ(1u, d_.Messages().size());
  EXPECT_EQ(before, Stored());
  // The header returns to rest with its old amount of 0, not the 500 that was undone.
  EXPECT_EQ(db::DataSetState::Browse, e.qrysolicitud_credito.State());
  EXPECT_DOUBLE_EQ(0, e.qrysolicitud_credito.FieldByName("clt_limite_credito").AsFloat());
  // The line stays in entry with its code, so the user can save again without typing it anew.
  EXPECT_EQ(db::DataSetState::Insert, e.qrysolicitud_credito_articulo.State());
  EXPECT_EQ("CR-1", e.qrysolicitud_credito_articulo.FieldByName("art_codigo").AsString());

  // Once the header writes again, the same line saves with its amounts.
  e.qrysolicitud_credito.AfterWrite = written;
  d_.ClearMessages();
  // Nothing is typed again: the line left open above is saved as it stands, giving 2 x 250 = 500.
  d_.Click(e.btnmodart);
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_EQ("1", Q("select count(*) from solicitud_credito_articulo"));
  EXPECT_DOUBLE_EQ(500, Number("select clt_limite_credito from solicitud_credito where clt_codigo = '5'"));

  // A delete whose header update fails leaves the line stored and listed.
  e.qrysolicitud_credito.AfterWrite = [](db::Query&) { throw db::DbError("el disco se llenó"); };
  const std::string withLine = Stored();
  d_.Click(e.btndelart);
  EXPECT_EQ(withLine, Stored());
  // The line must still be in the grid as well as in the table, or the screen would show a delete
  // that did not happen.
  EXPECT_EQ(1, e.qrysolicitud_credito_articulo.RecordCount());
  EXPECT_EQ(db::DataSetState::Browse, e.qrysolicitud_credito.State());
}

TEST_F(CreditRequestTest, AnUnknownArticleIsRefusedAndAQuoteInACodeIsJustACharacter) {
  Stored("5", "P");
  Show("5");
  auto& e = Editor();
  d_.Click(e.btnaddart);
  d_.Type(e.editart_codigo, "NO'EXISTE");
  d_.Leave();
  EXPECT_EQ(std::vector<std::string>{"producto no encontrado"}, d_.MessageTexts());
  // The user is sent back to the code, and the line is still open for another try.
  EXPECT_EQ(&e.editart_codigo, d_.Focused());
  EXPECT_EQ(db::DataSetState::Insert, e.qrysolicitud_credito_articulo.State());
  // The failed look-up left no price or description behind on the line.
  EXPECT_DOUBLE_EQ(0, e.qrysolicitud_credito_articulo.FieldByName("art_precio").AsFloat());
  EXPECT_EQ("", e.qrysolicitud_credito_articulo.FieldByName("descripcion_articulo").AsString());
  d_.ClearMessages();
  // Typed over the refused code in the same line. The quote is stored as part of the code, and the
  // reference ES'4 brings one of its own.
  d_.Type(e.editart_codigo, "CR'2");
  d_.Type(e.cifrasarticulo["editart_cantidad"], "2");
  d_.Click(e.btnmodart);
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_EQ("CR'2|Estufa|ES'4",
            Q("select art_codigo || '|' || descripcion_articulo || '|' || referencia_articulo "
              "from solicitud_credito_articulo"));
  // Two units at 100, the price of the article found the second time.
  EXPECT_DOUBLE_EQ(200, Number("select art_total from solicitud_credito_articulo"));
}

TEST_F(CreditRequestTest, TheLineButtonsFollowTheLineState) {
  Stored("5", "P");
  Show("5");
  auto& e = Editor();
  // The line's entry panel and the grid take turns in view: the grid at rest, the panel while a
  // line is entered.
  EXPECT_FALSE(e.pnlproductos.Visible());
  EXPECT_TRUE(e.gridproductos.Visible());
  d_.Click(e.btnaddart);
  EXPECT_TRUE(e.pnlproductos.Visible());
  EXPECT_FALSE(e.gridproductos.Visible());
  EXPECT_FALSE(e.btnaddart.Enabled());
  // While a line is open the edit and delete buttons become save and cancel, so the same control
  // does something else depending on the line's state.
  EXPECT_EQ("Guardar Prod.|Cancelar Prod.", e.btnmodart.Caption() + "|" + e.btndelart.Caption());
  d_.Click(e.btndelart);  // cancels
  EXPECT_EQ("Editar Prod.|Borrar Prod.", e.btnmodart.Caption() + "|" + e.btndelart.Caption());
  EXPECT_EQ("0", Q("select count(*) from solicitud_credito_articulo"));
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
}

// The home is stored as the word the approval form reads.
TEST_F(CreditRequestTest, TheHomeIsStoredAsItsWord) {
  Stored("5", "P");
  Show("5");
  auto& e = Editor();
  d_.Click(e.framenavegador1.btneditar);
  d_.Click(e.datos.btnmas);
  // The choice is made by position, but the column must receive the word shown there and not the
  // index 1.
  d_.Choose(e.datos.cbcasa, 1);
  d_.Click(e.framenavegador1.btnguardar);
  EXPECT_EQ(Q("select clt_casa_propia_alquilada from solicitud_credito where clt_codigo = '5'"), "Alquilada");
  EXPECT_EQ(e.datos.cbcasa.Text(), "Alquilada");
}

TEST_F(CreditRequestTest, TheCustomerPickCopiesTheCustomerAndShowsItsPlace) {
  Open();
  auto& e = Editor();
  d_.Click(e.framenavegador1.btnnuevo);
  d_.Click(e.btncliente);
  ASSERT_TRUE(e.framecliente.Visible());
  d_.Type(e.framecliente.editbuscar, "Marta");
  // Enter runs the search, and the accept button then takes the customer found.
  d_.PressKey(e.framecliente.editbuscar, ui::VK_RETURN);
  d_.Click(e.framecliente.btnaceptar);
  d_.Click(e.framenavegador1.btnguardar);
  ASSERT_EQ(d_.MessageTexts(), std::vector<std::string>{"Solicitud de crédito grabada."});
  d_.ClearMessages();
  // In SQL, joining a null with || gives null, so a single column that was not copied spoils the
  // whole text and fails the test.
  EXPECT_EQ(
      "7|Marta|Pérez|001-1|809-1|829-1|Calle 1|Frente al "
      "parque|Tata|C2|V2|STI|CEN|P2|G2|S2|T2|N|Femenino|Casado",
      Q("select codigo_cliente || '|' || clt_nombres || '|' || clt_apellidos || '|' || clt_cedula || '|' || "
        "clt_telefono || '|' || clt_celular || '|' || clt_direccion || '|' || clt_descripcion || '|' || "
        "clt_apodo || '|' || cob_codigo || '|' || ven_codigo || '|' || pro_codigo || '|' || sec_codigo || "
        "'|' || cpa_codigo || '|' || cgr_codigo || '|' || stc_codigo || '|' || tcl_codigo || '|' || "
        "clt_paga_itbis || '|' || clt_sexo || '|' || clt_estado_civil from solicitud_credito"));
  // The boxes show the names behind the codes STI and CEN.
  EXPECT_EQ("Santiago", e.datos.editprovincia.Text());
  EXPECT_EQ("Centro de la ciudad", e.datos.editsector.Text());
}

TEST_F(CreditRequestTest, AnotherProvinceClearsTheSectorTheSameKeepsItAndASectorSetsItsProvince) {
  Stored("5", "P");
  // The request starts with a sector that belongs to its province, so keeping it or clearing it
  // can be told apart.
  Exec(conn(), "update solicitud_credito set pro_codigo = 'DN', sec_codigo = 'NAC'");
  Show("5");
  auto& e = Editor();
  auto& datos = e.datos;
  d_.Click(e.framenavegador1.btneditar);
  d_.Click(datos.btnmas);
  d_.Click(datos.btnprovincia);
  // Picking the province the request already has is no change, and the sector must survive it.
  Pick(d_, datos.frameprovincias, "DN");
  EXPECT_EQ("NAC", e.qrysolicitud_credito.FieldByName("sec_codigo").AsString());
  d_.Click(datos.btnprovincia);
  // NAC is not a sector of STI, so the code and the name shown must both go.
  Pick(d_, datos.frameprovincias, "STI");
  EXPECT_TRUE(e.qrysolicitud_credito.FieldByName("sec_codigo").AsString().empty());
  EXPECT_EQ("", datos.editsector.Text());
  // A sector of another province takes its province along.
  d_.Run([&] { datos.framesectores.aNarrowing.clear(); });
  // The list is opened here directly, with its narrowing emptied, because the editor now stands on
  // STI and the sector wanted belongs to DN.
  d_.Run([&] {
    datos.framesectores.OpenConsulta();
    datos.framesectores.Show();
  });
  Pick(d_, datos.framesectores, "GAZ", "DN");
  d_.Click(e.framenavegador1.btnguardar);
  ASSERT_EQ(d_.MessageTexts(), std::vector<std::string>{"Solicitud de crédito grabada."});
  d_.ClearMessages();
  // The province moved from STI to DN by the pick of the sector alone.
  EXPECT_EQ("DN|GAZ", Q("select pro_codigo || '|' || sec_codigo from solicitud_credito"));
  EXPECT_EQ("Distrito Nacional", datos.editprovincia.Text());
}

TEST_F(CreditRequestTest, TheSidePanelsAreTheCustomersRowsNumberedFromZero) {
  Stored("5", "P");
  Show("5");
  auto& e = Editor();
  // A side panel takes the place of the buttons that open it, so it has to be closed before
  // another can be opened.
  d_.Click(e.UniButton4);
  auto& p = e.pnlreferencias;
  ASSERT_TRUE(p.Visible());
  EXPECT_FALSE(e.pnlbotones.Visible());
  // Two rows in a row show the numbering: the first gets 0 and the second 1, counted within the
  // customer.
  for (const char* name : {"Primera", "Segunda"}) {
    d_.Click(p.navegador.btnnuevo);
    d_.TypeCell(p.grid, p.grid.EditingRow(), 1, name);
    d_.Click(p.navegador.btnguardar);
  }
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_EQ(
      "0",
      Q("select rcl_codigo from referencias_clientes where clt_codigo = '7' and rcl_nombre = 'Primera'"));
  EXPECT_EQ(
      "1",
      Q("select rcl_codigo from referencias_clientes where clt_codigo = '7' and rcl_nombre = 'Segunda'"));
  // Brings the panel buttons back, which the next click needs.
  d_.Click(p.btncerrar);
  EXPECT_TRUE(e.pnlbotones.Visible());
  d_.Click(e.UniButton5);
  d_.Click(e.pnlfiador.navegador.btnnuevo);
  d_.TypeCell(e.pnlfiador.grid, e.pnlfiador.grid.EditingRow(), 0, "Fiador");
  d_.Click(e.pnlfiador.navegador.btnguardar);
  // The row is tied to customer 7 and not to request 5. Its type Persona was not typed: a new
  // guarantor starts with it.
  EXPECT_EQ("01|7|Persona",
            Q("select cia_codigo || '|' || clt_codigo || '|' || fcl_tipo from fiadores_clientes"));
}

TEST_F(CreditRequestTest, ASidePanelOfARequestWithoutCustomerSaysSoAndShowsNoRows) {
  Stored("5", "P", "");
  Exec(conn(),
       "update solicitud_credito set codigo_cliente = null;"
       "insert into fiadores_clientes (cia_codigo, clt_codigo, fcl_nombre) values ('01', '', 'Nadie')");
  Show("5");
  auto& e = Editor();
  // The click must end in a message and leave the buttons where they were, since without a
  // customer there is nothing to tie the rows to.
  d_.Click(e.UniButton5);
  ASSERT_EQ(1u, d_.Messages().size());
  EXPECT_NE(std::string::npos, d_.LastMessage().find("no tiene código de cliente"));
  EXPECT_FALSE(e.pnlfiador.Visible());
  // The query may stay closed or be open without rows; both mean that nobody's guarantors are
  // shown.
  EXPECT_FALSE(e.qryfiador.Active() && !e.qryfiador.IsEmpty());
  EXPECT_TRUE(e.pnlbotones.Visible());
}

TEST_F(CreditRequestTest, ARequestBeingEditedIsSavedBeforeASideRowIsStarted) {
  Stored("5", "P");
  Show("5");
  auto& e = Editor();
  // The panel is opened first and the header edited afterwards, so the unsaved change is there
  // when the new row is asked for.
  d_.Click(e.UniButton6);
  d_.Click(e.framenavegador1.btneditar);
  d_.Type(e.datos.identidad["editclt_apodo"], "Nueva");
  // This one click does two things in order: it saves the header, then starts the row. Nobody
  // presses the save button of the request.
  d_.Click(e.pnlconyugue.navegador.btnnuevo);
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_EQ(db::DataSetState::Browse, e.qrysolicitud_credito.State());
  EXPECT_EQ(db::DataSetState::Insert, e.qryconyugue.State());
  // The nickname is already in the table while the spouse's row is still being entered.
  EXPECT_EQ("Nueva", Q("select clt_apodo from solicitud_credito where clt_codigo = '5'"));
}

TEST_F(CreditRequestTest, TheMenuOpensAnEmptyEditor) {
  auto& f = Open();
  EXPECT_EQ("Registro de solicitudes de créditos", f.Caption());
  EXPECT_TRUE(Editor().qrysolicitud_credito.Active());
  EXPECT_TRUE(Editor().qrysolicitud_credito.IsEmpty());
  EXPECT_TRUE(Editor().qrysolicitud_credito_articulo.IsEmpty());
  // No request is being edited, so a customer cannot be picked, while the search for a request is
  // open.
  EXPECT_FALSE(Editor().btncliente.Enabled());
  EXPECT_TRUE(Editor().btnscr.Enabled());
  // The goods' figures read as amounts.
  for (const char* f : {"art_cantidad", "art_precio", "art_total"})
    EXPECT_EQ(Editor().gridproductos.Column(f)->Format(db::Value(18000.0)), "18,000.00") << f;
  // Borrar removes nothing and says why: a request is not deleted, and one
  // no longer pending is not even changed.
  struct Case {
    // The status is checked before the general refusal: an approved request gets the message about
    // its status and a pending one the message that requests are not deleted.
    const char *estado, *shown;
  } cases[] = {{"P", "Las solicitudes de crédito no se borran"}, {"A", "status no valido"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.estado);
    // Empties the table so that number 5 can be stored again and a count of 1 afterwards means
    // that this very request is still there.
    Exec(conn(), "delete from solicitud_credito");
    Stored("5", c.estado);
    d_.Run([&] { Editor().openSCR("01", "5"); });
    d_.ClearMessages();
    d_.Click(Editor().framenavegador1.btnborrar);
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.shown});
    EXPECT_EQ("1", Q("select count(*) from solicitud_credito"));
  }
}

// The request search lists, by default, the pending requests not yet
// started of the last seven days; a double click opens one, "Cerrar" goes
// back to the lines.
TEST_F(CreditRequestTest, TheRequestSearchFindsAndOpensARequest) {
  // Of the four requests just number 5 meets the default search: 6 is already started, 7 is
  // approved and 8 is too old.
  Stored("5", "P");
  Stored("6", "P");
  Stored("7", "A");
  Stored("8", "P");
  Exec(conn(), "update solicitud_credito set clt_iniciada = 'S' where clt_codigo = '6'");
  // Stored() sets neither location nor date, so both are filled in for the search.
  Exec(conn(), "update solicitud_credito set loc_codigo = '01'");
  Exec(conn(), "update solicitud_credito set clt_fecha_ingreso = " + std::string("'") +
                   m().ServerToday().ToIsoDate() + "'");
  // Must come after the update above, which dates all the requests today and would undo it.
  Exec(conn(), "update solicitud_credito set clt_fecha_ingreso = '2020-01-01' where clt_codigo = '8'");
  m().gsciasusr = "('01')";
  Open();
  auto& e = Editor();
  EXPECT_FALSE(e.framefiltro.Visible());
  // The search's timer stays off while the search is hidden.
  EXPECT_FALSE(e.framefiltro.aTimer);
  d_.Click(e.btnscr);
  ASSERT_TRUE(e.framefiltro.Visible());
  EXPECT_FALSE(e.gridproductos.Visible());
  EXPECT_TRUE(e.framefiltro.chkfecha.Checked());
  std::string listed;
  db::Query& q = e.framefiltro.qryscr;
  for (q.First(); !q.Eof(); q.Next()) listed += q.FieldByName("clt_codigo").AsString() + " ";
  EXPECT_EQ(listed, "5 ");
  // The loop above ran the query past its last row. The double click opens the current one, so it
  // goes back to the first.
  q.First();
  d_.DblClick(e.framefiltro.UniDBGrid1);
  EXPECT_FALSE(e.framefiltro.Visible());
  EXPECT_TRUE(e.gridproductos.Visible());
  EXPECT_EQ(e.qrysolicitud_credito.FieldByName("clt_codigo").AsString(), "5");
  d_.Click(e.btnscr);
  d_.Click(e.framefiltro.UniButton2);
  EXPECT_FALSE(e.framefiltro.Visible());
  // Closing the search also closes its query, not just hides the frame.
  EXPECT_FALSE(e.framefiltro.qryscr.Active());
  EXPECT_TRUE(e.gridproductos.Visible());
}

}  // namespace
}  // namespace balemo::coretest

namespace balemo::coretest {
namespace {

// A code typed over a line whose exit never reached the server (the browser
// dropped it behind a message box): leaving the quantity looks it up first,
// and a save before that refuses the line, naming the product; the
// quantity typed stays.
TEST_F(CreditRequestTest, ALineIsTheArticleItsCodeNames) {
  Stored("5", "P");
  Show("5");
  auto& e = Editor();
  // Sends the new code together with the given events but without an exit of the code box. That is
  // the state the test is about: the server has the new code and has not been told to look it up.
  auto typeOver = [&](std::initializer_list<ui::EventRequest> events) {
    ui::Batch b;
    b.values.emplace_back(form_->Id(), e.editart_codigo.Path(), ui::ClientValue::Of(std::string("CR'2")));
    b.events = events;
    ASSERT_EQ(d_.Send(std::move(b)), "");
  };
  // Reads the line in the editor, which may not be stored yet.
  auto line = [&](const char* column) {
    return e.qrysolicitud_credito_articulo.FieldByName(column).AsString();
  };

  d_.Click(e.btnaddart);
  d_.Type(e.editart_codigo, "CR-1");
  d_.Type(e.cifrasarticulo["editart_cantidad"], "2");
  d_.ClearMessages();
  // Leaving the quantity must notice that the code has changed and look it up before working out
  // the total.
  typeOver({ui::EventRequest(form_->Id(), e.cifrasarticulo["editart_cantidad"].Path(), ui::EventKind::Exit)});
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(line("descripcion_articulo") + "|" + line("referencia_articulo"), "Estufa|ES'4");
  // 2 x 100, the price of the new article. With the old article's price it would be 500.
  EXPECT_DOUBLE_EQ(200, e.qrysolicitud_credito_articulo.FieldByName("art_total").AsFloat());
  d_.Click(e.btnmodart);
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_EQ("CR'2|Estufa|ES'4", Q("select art_codigo || '|' || descripcion_articulo || '|' || "
                                  "referencia_articulo from solicitud_credito_articulo"));
  EXPECT_DOUBLE_EQ(2, Number("select art_cantidad from solicitud_credito_articulo"));

  const std::string before = Stored();
  d_.Click(e.btnaddart);
  d_.Type(e.editart_codigo, "CR-1");
  d_.Type(e.cifrasarticulo["editart_cantidad"], "3");
  d_.ClearMessages();
  // Here the save comes with no exit at all, so the line would pair the code CR'2 with the
  // description of CR-1. It is refused instead of stored.
  typeOver({ui::EventRequest(form_->Id(), e.btnmodart.Path(), ui::EventKind::Click)});
  EXPECT_EQ(d_.MessageTexts(),
            std::vector<std::string>{"Producto CR'2: los datos del artículo (descripción, referencia) no "
                                     "corresponden a su código; digite el código de nuevo"});
  EXPECT_EQ(before, Stored());
  // The refusal keeps the line open with its quantity, so the user has just the code to type
  // again.
  EXPECT_EQ(line("art_cantidad"), "3");
}

}  // namespace
}  // namespace balemo::coretest
