// The document search frame as hosts use it: the requisition search (today by
// default, "Pendientes" chosen and applied, the selection's key and lines
// handed over) and a purchase-style member with a supplier filter and a
// week-long default period over a view of its own.
#include <gtest/gtest.h>

#include <functional>

#include "inventory/documents/uframefiltrorequisiciones.h"
#include "inventory_fixture.h"
#include "testkit/uidriver.h"

namespace balemo::inventorytest {
namespace {

using coretest::CoreTest;
using coretest::Exec;
using inventory::DocumentSearchFrame;
using inventory::SearchColumn;
using inventory::Tfframefiltrorequisiciones;
using V = std::vector<std::string>;

// Each pair is a field of the view and its caption. The field names must exist in the view, which
// passes on the columns of vwtransacciones_inv.
constexpr SearchColumn kSupplierColumns[] = {{"tri_fecha", "Fecha"}, {"tri_codigo", "Número"}};

// A member the way purchasing's frames are: supplier filter, a week back, no status choice.
class Tfframeprueba : public DocumentSearchFrame {
 public:
  // Supplier filter and period are switched on here by name. The status choice is simply not
  // mentioned, and the supplier test checks that its box then stays hidden.
  explicit Tfframeprueba(ui::Control* parent)
      : DocumentSearchFrame(parent, "frameprueba",
                            {.view = "vprueba_documentos",
                             .dateColumn = "tri_fecha",
                             .numberColumn = "tri_codigo",
                             .supplier = true,
                             .diasAtras = 7,
                             .columns = kSupplierColumns}) {}
  // Gives the inherited result query a public name, as the requisition frame does with
  // qryrequisiciones. It refers to the same query, so opening or closing one is seen through the
  // other.
  db::Query& qryprueba = results_;
};

// A host form: its search button shows the frames; "Seleccionar" is hooked
// and the host reads what the frame handed over.
class Tfhostbusqueda : public ui::Form {
 public:
  Tfframefiltrorequisiciones framerequisiciones{this};
  Tfframeprueba frameprueba{this};
  ui::Button btnbuscar{this, "btnbuscar"};
  int selecciones = 0;

  Tfhostbusqueda() : Form("fhostbusqueda") {
    // Both frames appear at one click, which lets one host serve the tests of either.
    btnbuscar.OnClick = [this](ui::Control&) {
      framerequisiciones.Show();
      frameprueba.Show();
    };
    // The host puts its own handler on the frame's button and calls the frame's click method
    // first. By the time the host continues, the key is set and the lines are open; without that
    // call nothing would be handed over.
    framerequisiciones.UniButton2.OnClick = [this](ui::Control&) {
      framerequisiciones.UniButton2Click();
      ++selecciones;
    };
  }
};

// Today is asked of the database and not of the machine running the test, whose clock may stand on
// another day. The time is cut off because the tests compare and add whole days.
DateTime ServerDate() {
  db::Query q(&core::UniMainModule().dbConnection);
  q.SQL.SetText("select getdate() ahora");
  q.Open();
  return q.FieldByName("ahora").AsDateTime().DatePart();
}

class SearchFrameTest : public CoreTest {
 protected:
  SearchFrameTest() {
    AddTypes(conn(), {{"RQ", "Requisición", "RM", ""}, {"RX", "Requisición externa", "RM", ""}});
    // The user is linked to company 02 but not to 03, which exists only to show that its
    // requisitions stay out of the list.
    Exec(conn(), R"sql(
insert into companias (cia_codigo, cia_descripcion) values ('02', 'Segunda');
insert into companias (cia_codigo, cia_descripcion) values ('03', 'Ajena');
insert into usuario_compania (usr_codigo, cia_codigo) values ('DEMO', '02');
insert into divisiones (cia_codigo, div_codigo, descripcion) values ('01', '02', 'Norte');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('01', '02', '02', 'Santiago');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('02', '01', '01', 'Segunda');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('01', 'DEMO', '02');
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion) values ('01', '01', 'A', 'Tornillo');
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion) values ('01', '01', 'B', 'Tuerca');
insert into suplidores (cia_codigo, sup_codigo, sup_nombre) values ('01', 'S1', 'Ferretería Ochoa');
insert into suplidores (cia_codigo, sup_codigo, sup_nombre) values ('01', 'S2', 'Cementos del Cibao');
create view vprueba_documentos as select * from vwtransacciones_inv;
)sql");
    hoy_ = ServerDate();
    // Nearly every row differs from requisition 1 of company 01, location 01, in one respect that
    // a filter looks at: status, location, company or day. Number 1 is repeated across types,
    // locations and companies, so only the full key identifies a row.
    struct Req {
      const char *cia, *loc, *tdo;
      int numero, dias;  // days from today
      const char* estado;
    } reqs[] = {
        {"01", "01", "RQ", 1, 0, "P"},  {"01", "01", "RQ", 2, 0, "A"}, {"01", "01", "RX", 1, 0, "R"},
        {"01", "02", "RQ", 1, 0, "P"},  {"02", "01", "RQ", 1, 0, "P"}, {"03", "01", "RQ", 1, 0, "P"},
        {"01", "01", "RQ", 3, -2, "P"}, {"01", "01", "RQ", 4, 1, "P"},
    };
    for (const auto& r : reqs) {
      db::Query q(&conn());
      q.SQL.SetText(
          "insert into requisicion_mercancia (cia_codigo, loc_codigo, tdo_codigo, rem_codigo, rem_fecha, "
          "rem_estado, alm_codigo) values (:cia, :loc, :tdo, :num, :fecha, :estado, '01')");
      q.ParamByName("cia").SetAsString(r.cia);
      q.ParamByName("loc").SetAsString(r.loc);
      q.ParamByName("tdo").SetAsString(r.tdo);
      q.ParamByName("num").SetAsInteger(r.numero);
      // Dates are counted from the server's today, so the expected lists hold on whatever day the
      // tests run.
      q.ParamByName("fecha").SetAsDateTime(hoy_.AddDays(r.dias));
      q.ParamByName("estado").SetAsString(r.estado);
      q.ExecSQL();
    }
    // Lines of requisition 01/02/RQ/1 (another location), out of item order.
    Exec(conn(), R"sql(
insert into requisicion_mercancia_detalle (cia_codigo, loc_codigo, tdo_codigo, rem_codigo, rmd_item, tpi_codigo,
  art_codigo, rmd_cantidad) values ('01', '02', 'RQ', 1, 2, '01', 'B', 5);
insert into requisicion_mercancia_detalle (cia_codigo, loc_codigo, tdo_codigo, rem_codigo, rmd_item, tpi_codigo,
  art_codigo, rmd_cantidad) values ('01', '02', 'RQ', 1, 1, '01', 'A', 2.5);
)sql");
    m().GetDivisionesUsuario("01");
    m().GetLocalidadesUsuario("01");
    // The driver hands out a reference to the form it opened; the fixture keeps only plain
    // pointers into it and deletes nothing.
    f_ = &d_.Open<Tfhostbusqueda>();
    fr_ = &f_->framerequisiciones;
    // The frames are shown here, so each test begins with both visible and nothing searched yet.
    d_.Click(f_->btnbuscar);
  }

  // A closed query and an open one without rows both give an empty list, so tests that care about
  // the difference check Active as well.
  static V Rows(db::Query& q, std::initializer_list<const char*> fields) {
    V out;
    if (!q.Active()) return out;
    for (q.First(); !q.Eof(); q.Next()) {
      std::string s;
      // The slash is left out while the text is still empty, so an empty first field would leave
      // no mark of its own.
      for (const char* f : fields) s += (s.empty() ? "" : "/") + q.FieldByName(f).AsString();
      out.push_back(s);
    }
    // Reading leaves the cursor past the last row; it is put back on the first so that a later
    // selection finds a current row.
    q.First();
    return out;
  }
  V Listed() { return Rows(fr_->qryrequisiciones, {"cia_codigo", "loc_codigo", "tdo_codigo", "rem_codigo"}); }
  void Buscar() { d_.Click(fr_->UniButton1); }
  static void SetDate(ui::DateEdit& e, const DateTime& d) { e.SetDate(d.Year(), d.Month(), d.Day()); }

  DateTime hoy_;
  testkit::UiDriver d_;
  Tfhostbusqueda* f_ = nullptr;
  Tfframefiltrorequisiciones* fr_ = nullptr;
};

TEST_F(SearchFrameTest, RequisitionsOfTodayPendingAndOfTheUsersCompaniesByDefault) {
  EXPECT_EQ(fr_->dtpinicio.AsDateTime()->DatePart(), hoy_);
  EXPECT_EQ(fr_->dtpfin.AsDateTime()->DatePart(), hoy_);
  // The order matters to the next test, which picks by position: 0 is all, 1 pending, 2 posted and
  // 3 annulled.
  EXPECT_EQ(fr_->cbStatus.Items(), (V{"Todas", "Pendientes", "Actualizadas", "Anuladas"}));
  EXPECT_EQ(fr_->cbStatus.Text(), "Pendientes");
  EXPECT_FALSE(fr_->editsuplidor.Visible());
  EXPECT_FALSE(fr_->qryrequisiciones.Active());  // nothing is searched before "Buscar"
  Buscar();
  // Company 03 is not the user's; yesterday's and tomorrow's are out of the period.
  EXPECT_EQ(Listed(), (V{"01/01/RQ/1", "01/02/RQ/1", "02/01/RQ/1"}));
  // A search that finds something stays silent; a message appears only when the list is empty.
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
}

TEST_F(SearchFrameTest, EachFilterNarrowsTheListIndependently) {
  // The setters reach the fixture's widgets and so capture it, which a plain function pointer
  // could not do.
  struct Case {
    const char* what;
    std::function<void()> set;
    V want;
  } cases[] = {
      {"all statuses", [&] { d_.Choose(fr_->cbStatus, 0); },
       V{"01/01/RQ/1", "01/01/RQ/2", "01/01/RX/1", "01/02/RQ/1", "02/01/RQ/1"}},
      {"posted", [&] { d_.Choose(fr_->cbStatus, 2); }, V{"01/01/RQ/2"}},
      {"annulled", [&] { d_.Choose(fr_->cbStatus, 3); }, V{"01/01/RX/1"}},
      {"company", [&] { d_.ChooseKey(fr_->dblcompania, "02"); }, V{"02/01/RQ/1"}},
      {"division", [&] { d_.ChooseKey(fr_->dbldivision, "02"); }, V{"01/02/RQ/1"}},
      // Location 01 of both companies: the location does not pick the company.
      {"location", [&] { d_.ChooseKey(fr_->dbllocalidad, "01"); }, V{"01/01/RQ/1", "02/01/RQ/1"}},
      {"longer period, newest first",
       [&] {
         // Five days either way take in number 3, from two days ago, and number 4, dated tomorrow.
         // The list runs from the newest day back, and within today by company and location.
         SetDate(fr_->dtpinicio, hoy_.AddDays(-5));
         SetDate(fr_->dtpfin, hoy_.AddDays(5));
       },
       V{"01/01/RQ/4", "01/01/RQ/1", "01/02/RQ/1", "02/01/RQ/1", "01/01/RQ/3"}},
  };
  for (const auto& c : cases) {
    // Every filter goes back to its default before each case, pending and today only, with an
    // empty key meaning no choice. Otherwise one case's filter would narrow the next.
    d_.Choose(fr_->cbStatus, 1);
    d_.ChooseKey(fr_->dblcompania, "");
    d_.ChooseKey(fr_->dbldivision, "");
    d_.ChooseKey(fr_->dbllocalidad, "");
    SetDate(fr_->dtpinicio, hoy_);
    SetDate(fr_->dtpfin, hoy_);
    c.set();
    Buscar();
    EXPECT_EQ(Listed(), c.want) << c.what;
  }
}

TEST_F(SearchFrameTest, NothingFoundSaysSoAndKeepsTheFiltersOpen) {
  // An inverted period is not refused as bad input; it just matches no date and ends in the usual
  // message.
  SetDate(fr_->dtpinicio, hoy_.AddDays(1));
  SetDate(fr_->dtpfin, hoy_);  // start after the end
  Buscar();
  EXPECT_EQ(d_.LastMessage(), "no hay registros");
  EXPECT_TRUE(Listed().empty());
  EXPECT_FALSE(fr_->pnlfiltro.Collapsed());
  // "Seleccionar" on the empty list clears the key, closes the lines and the frame stays.
  fr_->aCompania = fr_->aLocalidad = fr_->aTipoDocmto = fr_->aRequisicion = "x";
  // The key was filled with x beforehand, so the blanks checked next were put there by the click
  // and are not merely initial values.
  d_.Click(fr_->UniButton2);
  EXPECT_EQ(fr_->aCompania + fr_->aLocalidad + fr_->aTipoDocmto + fr_->aRequisicion, "");
  EXPECT_FALSE(fr_->qryRequisicionDetalle.Active());
  EXPECT_TRUE(fr_->Visible());
  // The host's handler runs even when nothing was chosen. A host has to look at the key to know
  // whether it received a requisition.
  EXPECT_EQ(f_->selecciones, 1);
}

TEST_F(SearchFrameTest, SeleccionarHandsOverTheChosenRowsKeyAndLines) {
  Buscar();
  // Stops here if the list is not as expected, because the next step picks a row by position,
  // counted from zero.
  ASSERT_EQ(Listed().size(), 3u);
  d_.ChooseRow(fr_->UniDBGrid1, 1);  // the requisition of location 02
  d_.Click(fr_->UniButton2);
  EXPECT_EQ(fr_->aCompania + "|" + fr_->aLocalidad + "|" + fr_->aTipoDocmto + "|" + fr_->aRequisicion,
            "01|02|RQ|1");
  EXPECT_FALSE(fr_->Visible());
  // The lines were inserted with item 2 first, so this order comes from the query and not from
  // storage.
  EXPECT_EQ(Rows(fr_->qryRequisicionDetalle, {"rmd_item", "art_codigo", "rmd_cantidad"}),
            (V{"1/A/2.5", "2/B/5"}));
  // The back arrow hides and closes the list; what was handed over stays.
  d_.Click(f_->btnbuscar);
  d_.Click(fr_->UniButton3);
  EXPECT_FALSE(fr_->Visible());
  // Going back closes the list but leaves the lines query alone, so a host can go on reading the
  // earlier selection.
  EXPECT_FALSE(fr_->qryrequisiciones.Active());
  EXPECT_EQ(fr_->aLocalidad, "02");
  EXPECT_TRUE(fr_->qryRequisicionDetalle.Active());
}

TEST_F(SearchFrameTest, AHostMayNameTheRequisitionItselfWithoutShowingTheFrame) {
  // The first case finds lines and the later ones do not, so an empty result also shows that rows
  // of the previous key were dropped. A number that is not numeric gives no lines and does not
  // fail.
  struct Case {
    const char *cia, *loc, *tdo, *numero;
    V want;
  } cases[] = {
      {"01", "02", "RQ", "1", V{"A", "B"}},
      {"01", "01", "RQ", "1", V{}},  // a header without lines
      {"01", "02", "RX", "1", V{}},
      {"01", "02", "RQ", "uno", V{}},
  };
  for (const auto& c : cases) {
    fr_->aCompania = c.cia;
    fr_->aLocalidad = c.loc;
    fr_->aTipoDocmto = c.tdo;
    fr_->aRequisicion = c.numero;
    // The four fields are the whole input: they must be set before this call, and each call reads
    // the lines again for the current key.
    fr_->OpenDetalle();
    EXPECT_EQ(Rows(fr_->qryRequisicionDetalle, {"art_codigo"}), c.want) << c.tdo << c.numero;
  }
}

TEST_F(SearchFrameTest, ASupplierMemberFiltersTheWeekByTheChosenSupplierWithTheCodeBound) {
  AddTypes(conn(), {{"OC", "Orden", "OC", ""}});
  // Order 1 is from today, 2 from yesterday and 3 from eight days back, one day outside the
  // default period. Order 3 shares supplier S1 with order 1, so the period and the supplier can be
  // checked separately.
  struct Orden {
    int numero, dias;
    const char *estado, *sup;
  } ordenes[] = {{1, 0, "A", "S1"}, {2, -1, "P", "S2"}, {3, -8, "P", "S1"}};
  for (const auto& o : ordenes) {
    db::Query q(&conn());
    q.SQL.SetText(
        "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, "
        "tri_estado,"
        " sup_codigo) values ('01', '01', 'OC', :n, :d, :e, :s)");
    q.ParamByName("n").SetAsInteger(o.numero);
    q.ParamByName("d").SetAsDateTime(hoy_.AddDays(o.dias));
    q.ParamByName("e").SetAsString(o.estado);
    q.ParamByName("s").SetAsString(o.sup);
    q.ExecSQL();
  }
  Tfframeprueba& p = f_->frameprueba;
  // The period starts seven days back, and that day itself is included.
  EXPECT_EQ(p.dtpinicio.AsDateTime()->DatePart(), hoy_.AddDays(-7));
  EXPECT_FALSE(p.cbStatus.Visible());
  EXPECT_TRUE(p.editsuplidor.Visible());
  d_.Click(p.UniButton1);
  // Every status is listed; the eighth day back is out.
  EXPECT_EQ(Rows(p.qryprueba, {"tri_codigo"}), (V{"1", "2"}));
  // Part of the name is enough to find the supplier; the button then takes it over into the
  // filter.
  d_.Type(p.frasuplidor.editbuscar, "Cibao");
  d_.Leave();
  d_.Click(p.frasuplidor.unibutton2);
  // The box shows the supplier's name, while the code used for filtering is kept in its hint.
  EXPECT_EQ(p.editsuplidor.Text(), "Cementos del Cibao");
  d_.Click(p.UniButton1);
  EXPECT_EQ(Rows(p.qryprueba, {"tri_codigo"}), (V{"2"}));
  // A code is bound, never spliced into the statement.
  p.editsuplidor.SetHint("S1' or '1'='1");
  d_.Click(p.UniButton1);
  // The whole text is compared as one supplier code, which no order has, so the list is empty
  // instead of complete.
  EXPECT_TRUE(Rows(p.qryprueba, {"tri_codigo"}).empty());
  EXPECT_EQ(d_.LastMessage(), "no hay registros");
  // Clearing the name turns the supplier filter off although the hint keeps the code.
  p.editsuplidor.SetText("");
  d_.Click(p.UniButton1);
  // The visible name decides whether the filter applies at all, so both orders of the week are
  // back.
  EXPECT_EQ(Rows(p.qryprueba, {"tri_codigo"}), (V{"1", "2"}));
  // "Aceptar" and "Cancelar" only hide.
  d_.Click(p.UniButton2);
  EXPECT_FALSE(p.Visible());
  // The result stays open after the frame hides, unlike the requisition list after its back arrow,
  // so a host can still read the chosen row.
  EXPECT_TRUE(p.qryprueba.Active());
}

}  // namespace
}  // namespace balemo::inventorytest
