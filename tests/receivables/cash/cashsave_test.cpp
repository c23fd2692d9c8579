// Saving a cash document: the header, the register line and the distribution
// in one transaction; a fiscal type drawing its receipt number and keeping no
// register line; the authorised document rewriting only its lines; every
// refusal and failure writing nothing; sessions saving at once each getting
// numbers of their own. And the entry form taking its kind from its caption.
#include "receivables/cash/cashsave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "cash_fixture.h"
#include "core/core_fixture.h"
#include "platform/db/query.h"
#include "receivables/cash/udesembolsosotrosingresos.h"
#include "receivables/receivablesforms.h"
#include "testkit/race.h"
#include "testkit/uidriver.h"

namespace balemo::receivablestest {
namespace {

TEST_F(CashSaveTest, ANewDisbursementWritesHeaderRegisterLineDefaultDistributionAndAudit) {
  const CashSaveResult r = SaveCashDocument(m(), Disbursement());
  ASSERT_TRUE(r.saved) << r.message;
  EXPECT_EQ(r.message, "trs grabada");
  EXPECT_EQ(r.numero, "1");
  EXPECT_EQ(Header(), "01|DES|1|C1|3|Juan Perez|||GV|Gastos varios|1500|1500|EF|P; ");
  EXPECT_EQ(Lines(), "1|1|6101|1500|0|P|C1; 1|2|1101|0|1500|P|C1; ");
  EXPECT_EQ(Register(), "01|C1|DES|1|1|DEMO|1500|DOP|EF|A|-|3|Juan Perez; ");
  EXPECT_EQ(Audit(), "insertando|DES|1|CAJA: C1; ");
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_EQ(r.lines[0], (AccountLine{"6101", "Gastos varios", 1500, 0}));
}

// The same document saved again: the header and the register line take the
// new values, the lines are matched by position and the surplus item goes.
TEST_F(CashSaveTest, ASecondSaveRewritesThePendingDocumentAndDropsSurplusLines) {
  CashDraft d = Disbursement();
  d.lines = {
      {"6101", "Gastos varios", 1000, 0}, {"6101", "Gastos varios", 500, 0}, {"1101", "Caja", 0, 1500}, {}};
  ASSERT_TRUE(SaveCashDocument(m(), d).saved);
  EXPECT_EQ(Lines(), "1|1|6101|1000|0|P|C1; 1|2|6101|500|0|P|C1; 1|3|1101|0|1500|P|C1; ");
  d.numero = 1;
  d.estado = 'P';
  d.subtotal = 1200;
  d.beneficiario = "Maria Gomez";
  d.lines = {{"6101", "Gastos varios", 1200, 0}, {"1101", "Caja", 0, 1200}, {}};
  const CashSaveResult r = SaveCashDocument(m(), d);
  ASSERT_TRUE(r.saved) << r.message;
  EXPECT_EQ(r.numero, "1");
  EXPECT_EQ(Header(), "01|DES|1|C1|3|Maria Gomez|||GV|Gastos varios|1200|1200|EF|P; ");
  EXPECT_EQ(Lines(), "1|1|6101|1200|0|P|C1; 1|2|1101|0|1200|P|C1; ");
  EXPECT_EQ(Register(), "01|C1|DES|1|1|DEMO|1200|DOP|EF|A|-|3|Maria Gomez; ");
  EXPECT_EQ(Audit(), "insertando|DES|1|CAJA: C1; modificando|DES|1|CAJA: C1; ");
}

TEST_F(CashSaveTest, OtherIncomeDebitsTheBoxAndCreditsTheConcept) {
  CashDraft d = Disbursement();
  d.kind = CashKind::OtherIncome;
  d.tdo = "OI";
  d.cdc = "VR";
  d.concepto = "Carton";
  d.subtotal = 100;
  d.itbis = 18;
  const CashSaveResult r = SaveCashDocument(m(), d);
  ASSERT_TRUE(r.saved) << r.message;
  EXPECT_EQ(Header(), "01|OI|1|C1|3|Juan Perez|||VR|Carton|100|118|EF|P; ");
  EXPECT_EQ(Lines(), "1|1|1101|118|0|P|C1; 1|2|4101|0|118|P|C1; ");
  EXPECT_EQ(Register(), "01|C1|OI|1|1|DEMO|118|DOP|EF|A|-|3|Juan Perez; ");
}

// A type with fiscal receipts draws its receipt number and its number in the
// save, and keeps no register line. The taxpayer loses its dashes.
TEST_F(CashSaveTest, AFiscalTypeDrawsItsReceiptNumberAndWritesNoRegisterLine) {
  CashDraft d = Disbursement();
  d.tdo = "DGM";
  d.rnc = "1-01-00000-1";
  d.ccg = "G1";
  const CashSaveResult r = SaveCashDocument(m(), d);
  ASSERT_TRUE(r.saved) << r.message;
  EXPECT_EQ(r.ncf, "B130000000000000041");
  EXPECT_EQ(r.rnc, "101000001");
  EXPECT_EQ(Header(),
            "01|DGM|1|C1|3|Juan Perez|101000001|B130000000000000041|GV|Gastos varios|1500|1500|EF|P; ");
  EXPECT_EQ(Register(), "");
  EXPECT_EQ(Audit(), "insertando|DGM|1|CAJA: C1; ");
}

// Every refusal stops the save with its text and writes nothing, counters
// included.
TEST_F(CashSaveTest, RefusalsWriteNothing) {
  Exec(conn(),
       "insert into desembolsos_caja (cia_codigo, loc_codigo, tdo_codigo, dec_codigo, dec_rnc, dec_ncf, "
       "dec_estado)"
       " values ('01', '02', 'DES', 7, '101000001', '00000000B0100000005', 'P')");
  struct Case {
    const char* name;
    std::function<void(CashDraft&)> change;
    const char* message;
  } cases[] = {
      {"no box", [](CashDraft& d) { d.caj = ""; }, "digite una caja"},
      {"no type", [](CashDraft& d) { d.tdo = ""; }, "digite un tipo"},
      {"no beneficiary", [](CashDraft& d) { d.beneficiario = " "; }, "digite un beneficiario"},
      {"a negative subtotal", [](CashDraft& d) { d.subtotal = -1500; },
       "El valor no puede ser negativo para Subtotal"},
      {"a negative ITBIS", [](CashDraft& d) { d.itbis = -50; }, "El valor no puede ser negativo para Itbis"},
      {"negative other taxes", [](CashDraft& d) { d.otrosImpuestos = -50; },
       "El valor no puede ser negativo para Otros impuestos"},
      {"a tax no column holds", [](CashDraft& d) { d.itbis = 1e16; },
       "Valor fuera de rango: debe ser menor que 10,000,000,000,000,000 para Itbis"},
      {"a short taxpayer", [](CashDraft& d) { d.rnc = "12345"; }, "STOP!!! Este RNC no es válido"},
      {"an NCF of 20 characters is not cut",
       [](CashDraft& d) {
         d.rnc = "101000001";
         d.ccg = "G1";
         d.ncf = "000000000B0100000005";
       },
       "NCF no valido"},
      {"a taxpayer without a class", [](CashDraft& d) { d.rnc = "101000001"; }, "clase costos y gastos"},
      {"a taxpayer without an NCF",
       [](CashDraft& d) {
         d.rnc = "101000001";
         d.ccg = "G1";
       },
       "digite un ncf"},
      {"the NCF of another document of the company",
       [](CashDraft& d) {
         d.rnc = "101000001";
         d.ccg = "G1";
         d.ncf = "B0100000005";
       },
       "ncf existe: DES-7"},
      {"a taxpayer at an office",
       [](CashDraft& d) {
         d.loc = "02";
         d.rnc = "101000001";
       },
       "RNC no requerido"},
      {"an NCF without a taxpayer at an office",
       [](CashDraft& d) {
         d.loc = "02";
         d.ncf = "B0100000001";
       },
       "NCF no requerido"},
      {"a taxpayer and an NCF at an office",
       [](CashDraft& d) {
         d.loc = "02";
         d.rnc = "101000001";
         d.ncf = "B0100000001";
       },
       "RNC no requerido"},
      {"a long NCF at an office",
       [](CashDraft& d) {
         d.loc = "02";
         d.ncf = "000000000B0100000005";
       },
       "NCF no requerido"},
      {"no concept", [](CashDraft& d) { d.cdc = ""; }, "digite un concepto "},
      {"a box kept only at another location",
       [](CashDraft& d) {
         d.caj = "C9";
         d.loc = "02";
       },
       "Caja no encontrada"},
      {"a closed box", [](CashDraft& d) { d.caj = "C9"; }, "Caja no abierta"},
      {"the box's line on the wrong side",
       [](CashDraft& d) {
         d.lines = {{"6101", "Gastos", 0, 1500}, {"1101", "Caja", 1500, 0}, {}};
       },
       "detalle no valido"},
      {"debits not equal to credits",
       [](CashDraft& d) {
         d.lines = {{"6101", "Gastos", 1400, 0}, {"1101", "Caja", 0, 1500}, {}};
       },
       "detalle no valido"},
      {"nothing to distribute", [](CashDraft& d) { d.subtotal = 0; }, "detalle no valido"},
      {"a pending document that is gone",
       [](CashDraft& d) {
         d.numero = 99;
         d.estado = 'P';
       },
       "status trs no valido"},
  };
  const std::string before = Snapshot();
  for (const Case& c : cases) {
    CashDraft d = Disbursement();
    c.change(d);
    const CashSaveResult r = SaveCashDocument(m(), d);
    EXPECT_FALSE(r.saved) << c.name;
    EXPECT_EQ(r.message, c.message) << c.name;
    EXPECT_EQ(Snapshot(), before) << c.name;
  }
}

// A type whose fiscal receipt number cannot be drawn (its receipts are off)
// is refused rather than saved without one.
TEST_F(CashSaveTest, AFiscalTypeWithoutAReceiptNumberIsRefused) {
  Exec(conn(), "update tipos_documentos set tdo_ind_ncf = 'N' where tdo_codigo = 'DGM'");
  const std::string before = Snapshot();
  CashDraft d = Disbursement();
  d.tdo = "DGM";
  d.rnc = "101000001";
  d.ccg = "G1";
  const CashSaveResult r = SaveCashDocument(m(), d);
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.message, "No hay NCF disponible para este tipo de documento");
  EXPECT_EQ(r.numero, "");
  EXPECT_EQ(r.ncf, "");
  EXPECT_EQ(Snapshot(), before);
}

// A failure after the register line was written (the lines' table is gone)
// leaves nothing, and the new document keeps no number: the next save draws
// its numbers anew.
TEST_F(CashSaveTest, AFailureAfterTheRegisterLineLeavesNothingAndNoNumber) {
  for (const char* tdo : {"DES", "DGM"}) {
    const std::string before = Snapshot();
    CashDraft d = Disbursement();
    d.tdo = tdo;
    if (d.tdo == "DGM") {
      d.rnc = "101000001";
      d.ccg = "G1";
    }
    Exec(conn(), "alter table desembolsos_caja_dcontable rename to desembolsos_caja_dcontable_x");
    const CashSaveResult r = SaveCashDocument(m(), d);
    Exec(conn(), "alter table desembolsos_caja_dcontable_x rename to desembolsos_caja_dcontable");
    EXPECT_FALSE(r.saved) << tdo;
    EXPECT_EQ(r.message.rfind("proceso cancelado: ", 0), 0u) << r.message;
    EXPECT_GT(r.message.size(), std::string("proceso cancelado: ").size()) << tdo;
    EXPECT_EQ(r.numero, "") << tdo;
    EXPECT_EQ(r.ncf, "") << tdo;
    EXPECT_EQ(Snapshot(), before) << tdo;
    const CashSaveResult again = SaveCashDocument(m(), d);
    ASSERT_TRUE(again.saved) << tdo << again.message;
    EXPECT_EQ(again.numero, "1") << tdo;
  }
  EXPECT_EQ(Rows("select dec_ncf from desembolsos_caja where tdo_codigo = 'DGM'"), "B130000000000000041; ");
}

// An authorised document rewrites only its lines, with status 'P', and its
// audit row has no process word; the header and the register line stay.
// Refused when its header is no longer authorised or a line went to the journal.
TEST_F(CashSaveTest, AnAuthorisedDocumentRewritesOnlyItsLinesWhileStillAuthorised) {
  CashDraft d = Disbursement();
  ASSERT_TRUE(SaveCashDocument(m(), d).saved);
  Exec(conn(),
       "update desembolsos_caja set dec_estado = 'A'; update desembolsos_caja_dcontable set dec_estado = 'A';"
       "update cuadre_caja_detalle set trs_estado = 'A'");
  const std::string header = Header(), reg = Register();
  d.numero = 1;
  d.estado = 'A';
  d.beneficiario = "Otro nombre";
  d.lines = {{"6101", "Gastos", 1000, 0}, {"6101", "Gastos", 500, 0}, {"1101", "Caja", 0, 1500}, {}};
  const CashSaveResult r = SaveCashDocument(m(), d);
  ASSERT_TRUE(r.saved) << r.message;
  EXPECT_EQ(Header(), header);
  EXPECT_EQ(Register(), reg);
  EXPECT_EQ(Lines(), "1|1|6101|1000|0|P|C1; 1|2|6101|500|0|P|C1; 1|3|1101|0|1500|P|C1; ");
  EXPECT_EQ(Audit(), "|DES|1|CAJA: C1; insertando|DES|1|CAJA: C1; ");

  struct Case {
    const char* name;
    const char* state;
  } cases[] = {{"annulled meanwhile", "update desembolsos_caja set dec_estado = 'R'"},
               {"pending again", "update desembolsos_caja set dec_estado = 'P'"},
               {"a line in the journal",
                "update desembolsos_caja set dec_estado = 'A';"
                "update desembolsos_caja_dcontable set dec_estado = 'G' where dcd_item = 2"}};
  for (const Case& c : cases) {
    Exec(conn(), c.state);
    const std::string before = Snapshot();
    const CashSaveResult no = SaveCashDocument(m(), d);
    EXPECT_FALSE(no.saved) << c.name;
    EXPECT_EQ(no.message, "status trs no valido") << c.name;
    EXPECT_EQ(Snapshot(), before) << c.name;
  }
}

// A pending document that another session authorised after it was loaded
// is not changed.
TEST_F(CashSaveTest, APendingDocumentAuthorisedMeanwhileIsNotChanged) {
  CashDraft d = Disbursement();
  ASSERT_TRUE(SaveCashDocument(m(), d).saved);
  Exec(conn(), "update desembolsos_caja set dec_estado = 'A'");
  const std::string before = Snapshot();
  d.numero = 1;
  d.estado = 'P';
  d.subtotal = 10;
  const CashSaveResult r = SaveCashDocument(m(), d);
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.message, "status trs no valido");
  EXPECT_EQ(r.numero, "1");
  EXPECT_EQ(Snapshot(), before);
}

// Eight sessions saving new documents of one location and fiscal type at
// once: eight numbers and eight receipt numbers, none shared.
TEST_F(CashSaveTest, EightSessionsSavingAtOnceGetNumbersOfTheirOwn) {
  constexpr int kSessions = 8;
  CashDraft draft = Disbursement();
  draft.tdo = "DGM";
  draft.rnc = "101000001";
  draft.ccg = "G1";
  const auto out =
      testkit::SessionsAtOnce<CashSaveResult>(db_, kSessions, [&](core::TUniMainModule& session, int i) {
        CashDraft d = draft;
        d.beneficiario = "Sesion " + std::to_string(i);
        return SaveCashDocument(session, d);
      });
  std::set<std::string> numeros, ncfs;
  for (const CashSaveResult& r : out) {
    EXPECT_TRUE(r.saved) << r.message;
    numeros.insert(r.numero);
    ncfs.insert(r.ncf);
  }
  EXPECT_EQ(numeros, (std::set<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
  EXPECT_EQ(ncfs.size(), 8u);
  EXPECT_EQ(Q("select count(distinct dec_ncf) from desembolsos_caja"), "8");
  EXPECT_EQ(Q("select max(dec_ncf) from desembolsos_caja"), "B130000000000000048");
  EXPECT_EQ(Q("select count(*) from desembolsos_caja_dcontable"), "16");
}

// A taxpayer's name comes from the taxpayer register, else from a document
// of one of the user's companies only.
TEST_F(CashSaveTest, ATaxpayerIsNamedFromTheRegisterOrTheUsersCompaniesOnly) {
  testkit::TestDatabase dgii("dgii");
  dgii.conn().ExecScript(
      "insert into identificacion (identificacion, descripcion) values ('101000001', 'FERRETERIA DEMO SRL')");
  dgii.Configure(m().DBConnectionDGII);
  m().DBConnectionDGII.Connect();
  EXPECT_EQ(receivables::BeneficiaryOfTaxpayer(m(), "101000001"), "FERRETERIA DEMO SRL");
  Exec(conn(),
       "insert into companias (cia_codigo, cia_descripcion) values ('02', 'Ajena');"
       "insert into desembolsos_caja (cia_codigo, loc_codigo, tdo_codigo, dec_codigo, dec_rnc, "
       "dec_beneficiario)"
       " values ('02', '01', 'DES', 1, '131000002', 'Nombre ajeno');");
  EXPECT_EQ(receivables::BeneficiaryOfTaxpayer(m(), "131000002"), "");
  Exec(conn(),
       "insert into desembolsos_caja (cia_codigo, loc_codigo, tdo_codigo, dec_codigo, dec_rnc, "
       "dec_beneficiario)"
       " values ('01', '01', 'DES', 1, '131000002', 'Ferreteria Central')");
  EXPECT_EQ(receivables::BeneficiaryOfTaxpayer(m(), "131000002"), "Ferreteria Central");
}

// The menu's two items open one form; its kind follows the caption handed
// over, and a save from it shows the drawn number.
TEST_F(CashSaveTest, TheFormTakesItsKindFromTheCaptionAndSaves) {
  receivables::RegisterReceivablesForms();
  struct Case {
    const char* caption;
    CashKind kind;
    const char* tipo;
  } cases[] = {{"Desembolsos de caja", CashKind::Disbursement, "DES"},
               {"Otros ingresos", CashKind::OtherIncome, "OI"}};
  for (const Case& c : cases) {
    testkit::UiDriver d;
    auto& f = OpenEntry(d, c.caption);
    EXPECT_EQ(f.Caption(), c.caption);
    EXPECT_EQ(f.Kind(), c.kind) << c.caption;
    EXPECT_EQ(f.dbltipo.KeyValue(), c.tipo) << c.caption;
    EXPECT_EQ(f.dbllocalidad.KeyValue(), "01") << c.caption;
    d.Type(f.editcaj_codigo, "C1");
    d.Leave();
    EXPECT_EQ(f.editcaja.Text(), "Caja uno") << c.caption;
    d.Type(f.editdec_beneficiario, "Juan Perez");
    d.ChooseKey(f.dblconcepto, c.kind == CashKind::Disbursement ? "GV" : "VR");
    d.Type(f.editsubtotal, "250");
    d.Leave();
    d.ClearMessages();
    d.Click(f.btngrabar);
    EXPECT_EQ(d.LastMessage(), "trs grabada") << c.caption;
    EXPECT_EQ(f.editdec_codigo.Text(), "1") << c.caption;
    EXPECT_EQ(f.sgDetalle.Cell(0, c.kind == CashKind::Disbursement ? 1 : 0), "1101") << c.caption;
    d.CloseForm(f);
  }
  EXPECT_EQ(Rows("select tdo_codigo, dec_codigo, dec_monto from desembolsos_caja order by 1"),
            "DES|1|250; OI|1|250; ");
}

// A negative tax is refused as the box is left and again at "Grabar" (the
// box keeps what was typed): nothing is saved, no number drawn.
TEST_F(CashSaveTest, TheFormRefusesANegativeAmountAtTheBoxAndAtTheSave) {
  testkit::UiDriver d;
  auto& f = OpenEntry(d, "Desembolsos de caja");
  d.Type(f.editcaj_codigo, "C1");
  d.Leave();
  d.Type(f.editdec_beneficiario, "Juan Perez");
  d.ChooseKey(f.dblconcepto, "GV");
  d.Type(f.editsubtotal, "250");
  d.Leave();
  const std::string before = Snapshot();
  struct Case {
    ui::Edit* box;
    const char *typed, *message;
  } cases[] = {{&f.editItbis, "-50", "El valor no puede ser negativo para Itbis"},
               {&f.editotrosImpuestos, "-50", "El valor no puede ser negativo para Otros impuestos"},
               {&f.editsubtotal, "-0.01", "El valor no puede ser negativo para Subtotal"},
               {&f.editItbis, "cincuenta", "valor no valido para Itbis: cincuenta"},
               {&f.editsubtotal, "15OO", "valor no valido para Subtotal: 15OO"},
               {&f.editotrosImpuestos, "abc", "valor no valido para Otros impuestos: abc"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    d.ClearMessages();
    d.Type(*c.box, c.typed);
    d.Leave();
    EXPECT_EQ(d.MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(d.Focused(), c.box);
    d.ClearMessages();
    d.Answer(ui::mrOk);
    d.Run([&] { f.btngrabarClick(); });
    EXPECT_EQ(d.MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(f.editdec_codigo.Text(), "");
    EXPECT_EQ(Snapshot(), before);
    d.Type(*c.box, c.box == &f.editsubtotal ? "250" : "0");
    d.Leave();
  }
  d.ClearMessages();
  d.Click(f.btngrabar);
  EXPECT_EQ(d.LastMessage(), "trs grabada");
  EXPECT_EQ(Rows("select dec_subtotal, dec_itbis, dec_otros_impuestos, dec_monto from desembolsos_caja"),
            "250|0|0|250; ");
}

// Each kind's form offers its own types, the parameters' other-income code
// bound as a value (a quote in it names that type and nothing else), and
// whatever type condition another form left in the session changes nothing.
// Without cash parameters other income offers the types of its class and
// disbursements the outgoing register types that move no stock, never an
// income type.
TEST_F(CashSaveTest, EachKindOffersItsOwnTypes) {
  Exec(conn(), R"sql(
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_debito_credito,
  tdo_ind_cuadre_caja, tdo_estado, tdo_afecta_existencia)
  values ('01', 'DST', 'Salida de almacén', 'DV', 'C', 'S', 'A', 'S'),
         ('01', 'DIN', 'Desembolso inactivo', 'DV', 'C', 'S', 'I', 'N'),
         ('01', 'O''I', 'Ingreso con comilla', 'OI', 'D', 'S', 'A', 'N');
)sql");
  struct Case {
    const char *caption, *parametros;
    std::vector<std::string> offered;
    const char* chosen;  // the type shown at once; nullptr: not looked at
  } cases[] = {
      {"Desembolsos de caja", "", {"DES", "DGM"}, "DES"},
      {"Otros ingresos", "", {"OI"}, "OI"},
      {"Otros ingresos", "update parametro_caja set tdo_codigo_otroingreso = 'O''I'", {"O'I"}, "O'I"},
      {"Otros ingresos", "update parametro_caja set tdo_codigo_otroingreso = 'O'' or 1=1'", {}, nullptr},
      {"Desembolsos de caja", "delete from parametro_caja", {"DES", "DGM"}, ""},
      {"Otros ingresos", "delete from parametro_caja", {"O'I", "OI"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.caption) + " / " + c.parametros);
    if (*c.parametros) Exec(conn(), c.parametros);
    testkit::UiDriver d;
    auto& f = OpenEntry(d, c.caption);
    std::vector<std::string> offered;
    for (f.qrytipos.First(); !f.qrytipos.Eof(); f.qrytipos.Next())
      offered.push_back(f.qrytipos.FieldByName("tdo_codigo").AsString());
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, c.offered);
    if (c.chosen) {
      EXPECT_EQ(f.dbltipo.KeyValue(), c.chosen);
    }
    d.CloseForm(f);
    Exec(conn(),
         "delete from parametro_caja; insert into parametro_caja (cia_codigo, tdo_codigo_desembolso, "
         "tdo_codigo_otroingreso, fpa_codigo) values ('01', 'DES', 'OI', 'EF')");
  }
}

// A beneficiary longer than its column stops the save in one box that names
// the field and its limit, and nothing is written.
TEST_F(CashSaveTest, ABeneficiaryTooLongIsNamedWithItsLimitInOneBox) {
  testkit::UiDriver d;
  auto& f = OpenEntry(d, "Desembolsos de caja");
  d.Type(f.editcaj_codigo, "C1");
  d.Leave();
  d.Type(f.editdec_beneficiario, std::string(10000, 'x'));
  d.ChooseKey(f.dblconcepto, "GV");
  d.Type(f.editsubtotal, "250");
  d.Leave();
  const std::string before = Snapshot();
  d.ClearMessages();
  d.Click(f.btngrabar);
  EXPECT_EQ(d.MessageTexts(), std::vector<std::string>{"proceso cancelado: El texto es demasiado largo para "
                                                       "el campo Beneficiario (máximo 150 caracteres)"});
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(f.editdec_codigo.Text(), "");
}

// The line editor: an account's line is stored only with an amount on one
// side, letters store nothing, a double click takes a line back into the
// editor and "Ok" writes it into the same row, "Del" removes it.
TEST_F(CashSaveTest, TheLineEditorStoresEditsAndDeletesLines) {
  testkit::UiDriver d;
  auto& f = OpenEntry(d, "Desembolsos de caja");
  auto line = [&](const char* cuenta, const char* debito, const char* credito) {
    d.Type(f.editcuenta, cuenta);
    d.Leave();
    d.Type(f.editdebito, debito);
    d.Type(f.editcredito, credito);
    d.Click(f.btnOk);
  };
  auto grid = [&] {
    std::string out;
    for (int r = 0; r < f.sgDetalle.RowCount(); ++r)
      out += f.sgDetalle.Cell(0, r) + "|" + f.sgDetalle.Cell(2, r) + "|" + f.sgDetalle.Cell(3, r) + "; ";
    return out + f.edittotaldebito.Text() + "/" + f.edittotalcredito.Text();
  };
  struct Case {
    const char* name;
    const char *cuenta, *debito, *credito;
    const char* grid;
  } cases[] = {
      {"both sides", "6101", "50.00", "50.00", "||; 0.00/0.00"},
      {"letters", "6101", "5O", "", "||; 0.00/0.00"},
      {"no account of the catalogue", "9999", "50", "", "||; 0.00/0.00"},
      {"a debit", "6101", "50", "", "6101|50.00|; ||; 50.00/0.00"},
      {"a credit", "1101", "0", "50.00", "6101|50.00|; 1101||50.00; ||; 50.00/50.00"},
  };
  for (const Case& c : cases) {
    line(c.cuenta, c.debito, c.credito);
    EXPECT_EQ(grid(), c.grid) << c.name;
  }
  d.SelectCell(f.sgDetalle, 0, 0);
  d.DblClick(f.sgDetalle);
  EXPECT_EQ(f.editcuenta.Text(), "6101");
  d.Type(f.editdebito, "75");
  d.Click(f.btnOk);
  EXPECT_EQ(grid(), "6101|75.00|; 1101||50.00; ||; 75.00/50.00");
  d.SelectCell(f.sgDetalle, 0, 0);
  d.Click(f.btnCancel);
  EXPECT_EQ(grid(), "1101||50.00; ||; 0.00/50.00");
}

// At the office, a receipt number typed with no taxpayer is refused as not
// wanted there, not by asking for a taxpayer the save would refuse next.
TEST_F(CashSaveTest, TheFormAtAnOfficeRefusesAReceiptNumberBeforeAskingForATaxpayer) {
  Exec(conn(),
       "insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('01', 'DEMO', '02')");
  testkit::UiDriver d;
  auto& f = OpenEntry(d, "Desembolsos de caja");
  d.ChooseKey(f.dbllocalidad, "02");
  d.ClearMessages();
  d.Type(f.editdec_ncf, "B0100000001");
  d.Leave();
  EXPECT_EQ(d.LastMessage(), "NCF no requerido");
  EXPECT_EQ(d.Focused(), &f.editdec_ncf);
  d.ChooseKey(f.dbllocalidad, "01");
  d.ClearMessages();
  d.Type(f.editdec_ncf, "B0100000001");
  d.Leave();
  EXPECT_EQ(d.LastMessage(), "digite un rnc");
  EXPECT_EQ(d.Focused(), &f.editrnc);
}

// "Itbis incluido" takes the tax off the subtotal once, and only when both are above 0;
// the box stays checked.
TEST_F(CashSaveTest, TheTotalTakesTheIncludedTaxOffTheSubtotalOnce) {
  testkit::UiDriver d;
  auto& f = OpenEntry(d, "Desembolsos de caja");
  struct Case {
    const char *subtotal, *itbis;
    const char *shownSubtotal, *total;
    bool stillChecked;
  } cases[] = {{"118.00", "18.00", "100.00", "118.00", true}, {"118.00", "0", "118.00", "118.00", true}};
  for (const Case& c : cases) {
    d.Type(f.editsubtotal, c.subtotal);
    d.Type(f.editItbis, c.itbis);
    d.Check(f.cbItbis, true);
    d.Type(f.editotrosImpuestos, "0");
    d.Leave();
    EXPECT_EQ(f.editsubtotal.Text(), c.shownSubtotal) << c.subtotal << "/" << c.itbis;
    EXPECT_EQ(f.editdec_monto.Text(), c.total) << c.subtotal << "/" << c.itbis;
    EXPECT_EQ(f.cbItbis.Checked(), c.stillChecked) << c.subtotal << "/" << c.itbis;
  }
}

// Checked once the amounts are typed and left, the box takes the tax off at
// once and stays checked; with no tax to take off the keyboard goes to the tax.
TEST_F(CashSaveTest, CheckingItbisIncluidoAfterTheAmountsTakesTheTaxOffAtOnce) {
  struct Case {
    const char *itbis, *shownSubtotal, *total;
    bool stillChecked;
  } cases[] = {{"18.00", "100.00", "118.00", true}, {"0", "118.00", "118.00", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.itbis);
    testkit::UiDriver d;
    auto& f = OpenEntry(d, "Desembolsos de caja");
    d.Type(f.editsubtotal, "118.00");
    d.Leave();
    d.Type(f.editItbis, c.itbis);
    d.Leave();
    d.Check(f.cbItbis, true);
    EXPECT_EQ(f.editsubtotal.Text(), c.shownSubtotal);
    EXPECT_EQ(f.editdec_monto.Text(), c.total);
    EXPECT_EQ(f.cbItbis.Checked(), c.stillChecked);
    if (c.itbis == std::string("0")) {
      EXPECT_EQ(d.Focused(), &f.editItbis);
    }
  }
}

// The tax comes off the subtotal as typed however often the box is clicked,
// unchecking gives the typed subtotal back, and a tax typed after checking
// the box is taken off when it is left.
TEST_F(CashSaveTest, ItbisIncluidoTakesTheTaxOffTheTypedSubtotalOnlyOnce) {
  testkit::UiDriver d;
  auto& f = OpenEntry(d, "Desembolsos de caja");
  d.Type(f.editsubtotal, "1,000.00");
  d.Type(f.editItbis, "180.00");
  d.Leave();
  struct Step {
    bool check;
    const char *subtotal, *total;
  } steps[] = {{true, "820.00", "1,000.00"},
               {true, "820.00", "1,000.00"},
               {false, "1,000.00", "1,180.00"},
               {true, "820.00", "1,000.00"}};
  for (const Step& s : steps) {
    d.Check(f.cbItbis, s.check);
    EXPECT_EQ(f.editsubtotal.Text(), s.subtotal) << s.check;
    EXPECT_EQ(f.editdec_monto.Text(), s.total) << s.check;
    EXPECT_EQ(f.cbItbis.Checked(), s.check);
  }
  // Leaving the amounts again takes nothing more off.
  d.Type(f.editotrosImpuestos, "0");
  d.Leave();
  EXPECT_EQ(f.editsubtotal.Text(), "820.00");

  // Checked before any tax is typed: the tax is taken off once it is left.
  d.Check(f.cbItbis, false);
  d.Type(f.editItbis, "0");
  d.Leave();
  d.Check(f.cbItbis, true);
  EXPECT_EQ(f.editsubtotal.Text(), "1,000.00");
  d.Type(f.editItbis, "180.00");
  d.Leave();
  EXPECT_EQ(f.editsubtotal.Text(), "820.00");
  EXPECT_EQ(f.editdec_monto.Text(), "1,000.00");
  EXPECT_TRUE(f.cbItbis.Checked());
}

}  // namespace
}  // namespace balemo::receivablestest
