// Opening a cash box through its form: the division's closed boxes listed,
// the box claimed open at the chosen location or at every location of the
// division, one opening row, the box assigned to the user and the audit row;
// the shift kept to one digit; and every way an opening is refused (a user
// of another company, a box opened meanwhile, two sessions at once) writing
// nothing and saying "Caja no abierta", or that the box is open already.
#include <gtest/gtest.h>


#include "core/core_fixture.h"
#include "core/menucommands.h"
#include "platform/db/query.h"
#include "platform/util/format.h"
#include "receivables/cash/cashledger.h"
#include "receivables/cash/uabrircaja.h"
#include "receivables/receivablesforms.h"
#include "testkit/race.h"
#include "testkit/textmatch.h"
#include "testkit/uidriver.h"

namespace balemo::receivablestest {
namespace {

using coretest::Exec;
using receivables::Tfabrircaja;
using testkit::UiDriver;

// Division 01 holds locations 01 and 02, division 02 location 03. Box C1 is
// kept at all three; C2 is open; C3 only at 01.
constexpr const char* kBoxes = R"sql(
insert into divisiones (cia_codigo, div_codigo, descripcion) values ('01', '02', 'Norte');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('01', '02', '01', 'Tienda');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('01', '03', '02', 'Santiago');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('01', 'DEMO', '02');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('01', 'DEMO', '03');
update usuarios set cia_codigo = '01' where usr_codigo = 'DEMO';
insert into usuarios (usr_codigo, usr_nombre, cia_codigo) values ('OTRO', 'Cajero', '01');
insert into usuario_compania (usr_codigo, cia_codigo) values ('OTRO', '01');
insert into companias (cia_codigo, cia_descripcion) values ('02', 'Otra');
insert into usuarios (usr_codigo, usr_nombre, cia_codigo) values ('FUERA', 'De otra', '01');
insert into usuario_compania (usr_codigo, cia_codigo) values ('FUERA', '02');
insert into caja (cia_codigo, loc_codigo, caj_codigo, caj_descripcion, caj_estado, caj_turno) values
  ('01', '01', 'C1', 'Caja uno', 'C', '1'),
  ('01', '02', 'C1', 'Caja uno', 'C', '1'),
  ('01', '03', 'C1', 'Caja norte', 'C', '1'),
  ('01', '01', 'C2', 'Caja dos', 'A', '4'),
  ('01', '01', 'C3', 'Caja tres', 'C', '1');
)sql";

class CashBoxTest : public coretest::CoreTest {
 protected:
  CashBoxTest() {
    Exec(conn(), kBoxes);
    core::SetServerLogSink([this](const std::string& s) {
      std::lock_guard<std::mutex> lock(logMu_);
      log_.push_back(s);
    });
  }
  ~CashBoxTest() override { core::SetServerLogSink(nullptr); }

  static std::string Listed(Tfabrircaja& f) {
    db::Query& q = f.qrycaja;
    if (!q.Active()) return "(closed)";
    std::string out;
    for (q.First(); !q.Eof(); q.Next()) out += q.FieldByName("caj_codigo").AsString() + " ";
    return out;
  }
  std::string Rows(const std::string& sql) {
    db::Query q(&conn());
    q.SQL.SetText(sql);
    q.Open();
    std::string out;
    for (q.First(); !q.Eof(); q.Next()) {
      for (int i = 0; i < q.FieldCount(); ++i) out += (i ? "|" : "") + q.Fields(i).AsString();
      out += "; ";
    }
    return out;
  }
  std::string Boxes() {
    return Rows(
        "select loc_codigo, caj_codigo, caj_estado, caj_turno from caja order by caj_codigo, loc_codigo");
  }
  std::string Openings() {
    return Rows(
        "select cia_codigo, div_codigo, loc_codigo, usr_codigo, caj_codigo, mon_codigo, cca_total_ingreso, "
        "cca_balance_inicial, cca_estado, cca_turno from cuadre_caja_moneda order by cca_id");
  }
  // Everything an opening writes.
  std::string Snapshot() {
    return Boxes() + "\n" + Openings() + "\n" +
           Rows("select usr_codigo, caj_codigo from usuarios order by 1") + "\n" +
           Rows("select count(*) from proceso_ejecutado");
  }
  // Chooses and confirms an opening; the message shown after it.
  static std::string OpenBox(UiDriver& d, Tfabrircaja& f, const char* div, const char* loc, const char* caj,
                             const char* usr = "DEMO", const char* turno = "1") {
    d.ChooseKey(f.lugares.division, div);
    if (*loc) d.ChooseKey(f.lugares.localidad, loc);
    d.ChooseKey(f.dblcaja, caj);
    d.Type(f.editturno, turno);
    d.Type(f.editusr_codigo, usr);
    d.Click(f.UniButton1);
    if (!f.frameaceptar.Visible()) return "(no confirmation)";
    d.ClearMessages();
    d.Click(f.frameaceptar.btnAceptar);
    return d.LastMessage();
  }
  std::string Log() {
    std::lock_guard<std::mutex> lock(logMu_);
    std::string out;
    for (const auto& l : log_) out += l + "\n";
    return out;
  }
  std::mutex logMu_;
  std::vector<std::string> log_;
};

TEST_F(CashBoxTest, TheFormStartsOnTheSessionDivisionWithItsClosedBoxes) {
  UiDriver d;
  auto& f = d.Open<Tfabrircaja>();
  EXPECT_EQ(f.Caption(), "Abrir caja");
  EXPECT_EQ(f.lugares.division.KeyValue(), "01");
  EXPECT_EQ(f.lugares.localidad.KeyValue(), "");
  EXPECT_EQ(f.editusr_codigo.Text(), "DEMO");
  EXPECT_EQ(f.editturno.Text(), "1");
  EXPECT_EQ(f.editcca_fecha_inicio.Text(), util::FormatDateTime("dd/mm/yyyy", m().ServerToday()));
  EXPECT_TRUE(testkit::FullMatch(f.edithora.Text(), R"([0-2][0-9]:[0-5][0-9]:[0-5][0-9])"))
      << f.edithora.Text();
  EXPECT_TRUE(f.editcca_fecha_inicio.ReadOnly());
  EXPECT_TRUE(f.edithora.ReadOnly());
  EXPECT_FALSE(f.frameaceptar.Visible());
  EXPECT_EQ(f.frameaceptar.UniLabel1.Caption(), "Desea abrir esta caja para este usuario?");
  EXPECT_EQ(Listed(f), "C1 C3 ");
  d.ChooseKey(f.lugares.localidad, "02");
  d.ChooseKey(f.dblcaja, "C3");
  d.ChooseKey(f.lugares.division, "02");
  EXPECT_EQ(f.lugares.localidad.KeyValue(), "");
  EXPECT_EQ(f.dblcaja.KeyValue(), "");
  EXPECT_EQ(Listed(f), "C1 ");
}

TEST_F(CashBoxTest, AShiftIsOneDigit) {
  struct Case {
    const char* typed;
    const char* kept;
  } cases[] = {{"12", "9"}, {"9", "9"}, {"5", "5"}, {"1", "1"}, {"0", "1"}, {"-3", "1"}, {"", "1"}};
  UiDriver d;
  auto& f = d.Open<Tfabrircaja>();
  for (const Case& c : cases) {
    d.Type(f.editturno, c.typed);
    d.Leave();
    EXPECT_EQ(f.editturno.Text(), c.kept) << c.typed;
  }
}

// At a chosen location only that location's row of the box opens; with
// none, every row of the box in the division's locations, and the opening
// row takes the session's location.
TEST_F(CashBoxTest, OpeningClaimsTheBoxAtTheLocationOrAcrossTheDivision) {
  struct Case {
    const char* name;
    const char* loc;
    const char* boxes;
    const char* opening;
  } cases[] = {
      {"at location 02", "02", "01|C1|C|1; 02|C1|A|7; 03|C1|C|1; 01|C2|A|4; 01|C3|C|1; ",
       "01|01|02|OTRO|C1|DOP|0|0|A|7; "},
      {"the whole division", "", "01|C1|A|7; 02|C1|A|7; 03|C1|C|1; 01|C2|A|4; 01|C3|C|1; ",
       "01|01|01|OTRO|C1|DOP|0|0|A|7; "},
  };
  for (const Case& c : cases) {
    Exec(conn(),
         "update caja set caj_estado = 'C', caj_turno = '1' where caj_codigo = 'C1';"
         "delete from cuadre_caja_moneda; delete from proceso_ejecutado;"
         "update usuarios set caj_codigo = null");
    m().gs_mon_codigo = "dop";
    UiDriver d;
    auto& f = d.Open<Tfabrircaja>();
    EXPECT_EQ(OpenBox(d, f, "01", c.loc, "C1", "OTRO", "7"), "Caja abierta") << c.name;
    EXPECT_EQ(Boxes(), c.boxes) << c.name;
    EXPECT_EQ(Openings(), c.opening) << c.name;
    EXPECT_EQ(Rows("select cca_fecha_inicio, cca_hora_inicio from cuadre_caja_moneda").substr(0, 10),
              m().ServerToday().ToIsoDate())
        << c.name;
    EXPECT_NE(Rows("select cca_hora_inicio from cuadre_caja_moneda").find(f.edithora.Text()),
              std::string::npos)
        << c.name;
    EXPECT_EQ(Rows("select usr_codigo, coalesce(caj_codigo, '-') from usuarios order by 1"),
              "DEMO|-; FUERA|-; OTRO|C1; ")
        << c.name;
    EXPECT_EQ(Rows("select proceso, tdo_codigo, numero, loc_codigo, cia_codigo from proceso_ejecutado"),
              "aperturacaja|C1|7|01|01; ")
        << c.name;
    EXPECT_FALSE(f.frameaceptar.Visible()) << c.name;
    EXPECT_EQ(f.dblcaja.KeyValue(), "") << c.name;
    EXPECT_EQ(f.lugares.localidad.KeyValue(), "") << c.name;
    d.CloseForm(f);
  }
}

TEST_F(CashBoxTest, AnOpenedBoxLeavesTheListOfClosedOnes) {
  UiDriver d;
  auto& f = d.Open<Tfabrircaja>();
  EXPECT_EQ(OpenBox(d, f, "01", "01", "C3"), "Caja abierta");
  EXPECT_EQ(Listed(f), "C1 ");
}

// Pressing "Abrir" without a user puts the session's back and goes no
// further; without a box it goes no further either. Nothing is said.
TEST_F(CashBoxTest, AMissingUserOrBoxStopsBeforeTheConfirmation) {
  UiDriver d;
  auto& f = d.Open<Tfabrircaja>();
  d.ChooseKey(f.dblcaja, "C3");
  d.Type(f.editusr_codigo, "  ");
  d.Click(f.UniButton1);
  EXPECT_EQ(f.editusr_codigo.Text(), "DEMO");
  EXPECT_EQ(d.Focused(), &f.editusr_codigo);
  EXPECT_FALSE(f.frameaceptar.Visible());
  d.Click(f.UniButton1);
  EXPECT_TRUE(f.frameaceptar.Visible());
  d.Click(f.frameaceptar.btnCancelar);
  EXPECT_FALSE(f.frameaceptar.Visible());
  d.ChooseKey(f.lugares.division, "01");
  d.Click(f.UniButton1);
  EXPECT_FALSE(f.frameaceptar.Visible());
  EXPECT_EQ(d.Focused(), &f.dblcaja);
  EXPECT_TRUE(d.MessageTexts().empty());
  EXPECT_EQ(Openings(), "");
}

// Whatever stops an opening writes nothing, keeps the confirmation up and
// leaves the reason in the log; a box found open already is told as such,
// anything else only as "Caja no abierta".
TEST_F(CashBoxTest, ARefusedOpeningWritesNothing) {
  constexpr const char* kNo = "Caja no abierta";
  constexpr const char* kYa = "La caja ya está abierta";
  struct Case {
    const char* name;
    const char* loc;
    const char* usr;
    const char* meanwhile;
    const char* logged;
    const char* shown;
  } cases[] = {
      {"a user of another company", "01", "FUERA", "", "no es de la compania", kNo},
      {"a user nobody knows", "01", "NADIE", "", "no es de la compania", kNo},
      {"a user typed as a statement", "01", "DEMO' or '1'='1", "", "no es de la compania", kNo},
      {"the box opened meanwhile", "01", "DEMO", "update caja set caj_estado = 'A' where loc_codigo = '01'",
       "ya estaba abierta", kYa},
      {"one of the division's rows opened meanwhile", "", "DEMO",
       "update caja set caj_estado = 'A' where loc_codigo = '02'", "ya estaba abierta", kYa},
      {"the box set aside meanwhile", "01", "DEMO",
       "update caja set caj_estado = 'X' where loc_codigo = '01'", "no estaba cerrada", kNo},
      {"the box taken away meanwhile", "", "DEMO", "delete from caja where caj_codigo = 'C1'", "no existe",
       kNo},
  };
  for (const Case& c : cases) {
    Exec(conn(), "update caja set caj_estado = 'C' where caj_codigo = 'C1'");
    UiDriver d;
    auto& f = d.Open<Tfabrircaja>();
    d.ChooseKey(f.lugares.division, "01");
    if (*c.loc) d.ChooseKey(f.lugares.localidad, c.loc);
    d.ChooseKey(f.dblcaja, "C1");
    d.Type(f.editusr_codigo, c.usr);
    d.Click(f.UniButton1);
    ASSERT_TRUE(f.frameaceptar.Visible()) << c.name;
    if (*c.meanwhile) Exec(conn(), c.meanwhile);
    const std::string before = Snapshot();
    log_.clear();
    d.ClearMessages();
    d.Click(f.frameaceptar.btnAceptar);
    EXPECT_EQ(d.MessageTexts(), std::vector<std::string>{c.shown}) << c.name;
    EXPECT_EQ(Snapshot(), before) << c.name;
    EXPECT_TRUE(f.frameaceptar.Visible()) << c.name;
    EXPECT_NE(Log().find(c.logged), std::string::npos) << c.name << ": " << Log();
    EXPECT_FALSE(m().dbConnection.InTransaction()) << c.name;
    d.CloseForm(f);
    Exec(
        conn(),
        "delete from caja where caj_codigo = 'C1';"
        "insert into caja (cia_codigo, loc_codigo, caj_codigo, caj_descripcion, caj_estado, caj_turno) values"
        " ('01', '01', 'C1', 'Caja uno', 'C', '1'), ('01', '02', 'C1', 'Caja uno', 'C', '1'),"
        " ('01', '03', 'C1', 'Caja norte', 'C', '1')");
  }
}

TEST_F(CashBoxTest, LettersAsTheShiftWriteNothing) {
  UiDriver d;
  auto& f = d.Open<Tfabrircaja>();
  const std::string before = Snapshot();
  d.ChooseKey(f.dblcaja, "C3");
  d.Click(f.UniButton1);
  ASSERT_TRUE(f.frameaceptar.Visible());
  // Typed while the confirmation is up, so that only the accept reads it.
  d.Type(f.editturno, "dos");
  d.Click(f.frameaceptar.btnAceptar);
  EXPECT_EQ(d.LastMessage(), "Número entero no válido para Turno");
  EXPECT_EQ(Snapshot(), before);
  d.Type(f.editturno, "2x");
  d.Leave();
  EXPECT_EQ(d.LastMessage(), "Número entero no válido para Turno");
  EXPECT_EQ(Snapshot(), before);
}

// Sessions opening one box at one moment, some at its location and some
// across the division: one opens it, the others are told it was not, or
// that it is open already.
TEST_F(CashBoxTest, SessionsOpeningOneBoxAtOnceWriteOneOpening) {
  constexpr int kSessions = 6;
  const auto shown = testkit::AtOnce<std::string>(kSessions, [&](int i, const std::function<void()>& start) {
    auto session = coretest::SignedInModule(db_);
    core::MainModuleScope scope(*session);
    UiDriver d;
    auto& f = d.Open<Tfabrircaja>();
    d.ChooseKey(f.lugares.division, "01");
    if (i % 2) d.ChooseKey(f.lugares.localidad, "01");
    d.ChooseKey(f.dblcaja, "C1");
    d.Type(f.editturno, std::to_string(i + 1));
    d.Click(f.UniButton1);
    const bool confirming = f.frameaceptar.Visible();
    start();
    if (confirming) d.Click(f.frameaceptar.btnAceptar);
    return d.LastMessage();
  });
  int winner = -1;
  for (int i = 0; i < kSessions; ++i) {
    if (shown[i] == "Caja abierta") {
      EXPECT_EQ(winner, -1) << "sessions " << winner << " and " << i << " both opened the box";
      winner = i;
    } else {
      EXPECT_TRUE(shown[i] == "Caja no abierta" || shown[i] == "La caja ya está abierta")
          << "session " << i << ": " << shown[i];
    }
  }
  ASSERT_NE(winner, -1);
  EXPECT_EQ(Q("select count(*) from cuadre_caja_moneda"), "1");
  EXPECT_EQ(Q("select cca_turno from cuadre_caja_moneda"), std::to_string(winner + 1));
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado"), "1");
  EXPECT_EQ(Q("select count(*) from caja where caj_codigo = 'C1' and caj_estado = 'A'"),
            winner % 2 ? "1" : "2");
}

// A box is the one of the chosen location: the same code elsewhere is
// another row, and a location without the box finds none.
TEST_F(CashBoxTest, ABoxIsLookedUpAtItsLocation) {
  struct Case {
    const char* loc;
    const char* caj;
    const char* found;
  } cases[] = {
      {"01", "C2", "01|C2|Caja dos|A|4"},   {"01", " C2 ", "01|C2|Caja dos|A|4"},
      {"03", "C1", "03|C1|Caja norte|C|1"}, {"02", "C3", "(none)"},
      {"01", "C2' or '1'='1", "(none)"},
  };
  for (const Case& c : cases) {
    const auto box = receivables::FindCashBox(conn(), "01", c.loc, c.caj);
    const std::string found =
        box ? box->loc + "|" + box->caj + "|" + box->descripcion + "|" + box->estado + "|" + box->turno
            : "(none)";
    EXPECT_EQ(found, c.found) << c.loc << "/" << c.caj;
  }
  Exec(conn(), "update caja set cat_codigo = '1-1-01' where caj_codigo = 'C2'");
  const auto box = receivables::FindCashBox(conn(), "01", "01", "C2");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->cuenta, "1-1-01");
  EXPECT_TRUE(box->Open());
  EXPECT_FALSE(receivables::FindCashBox(conn(), "02", "01", "C2"));
}

// "Apertura de caja" under "Caja" opens this form.
TEST_F(CashBoxTest, TheMenuItemOpensTheForm) {
  receivables::RegisterReceivablesForms();
  const core::MenuCommand* command = core::FindMenuCommand("Abrircaja1");
  ASSERT_NE(command, nullptr);
  EXPECT_STREQ(command->caption, "Apertura de caja");
  ASSERT_TRUE(core::FindMenuTarget(command->target));
  UiDriver d;
  Tfabrircaja* form = nullptr;
  d.Run([&] { form = dynamic_cast<Tfabrircaja*>(&core::FindMenuTarget(command->target)()); });
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "Abrir caja");
}

}  // namespace
}  // namespace balemo::receivablestest
