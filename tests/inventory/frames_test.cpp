// The document picker as the entry forms host it (a small form that limits
// the list to its pending documents and loads the row the user accepts) and
// the report filter panel as the inventory reports host it.
#include <gtest/gtest.h>

#include <map>

#include "core/menucommands.h"
#include "inventory/documents/uframefiltrotransaccionesinventario.h"
#include "inventory/documents/uframetransaccionesinv.h"
#include "inventory_fixture.h"
#include "testkit/uidriver.h"

namespace balemo::inventorytest {
namespace {

using coretest::CoreTest;
using coretest::Exec;
using V = std::vector<std::string>;

// A document form reopening its documents: the key of the accepted row goes
// into its own fields.
class Tfhostpicker : public ui::Form {
 public:
  // Public so that a test can reach the frame's controls and queries directly, and so set its
  // restrictions or press its buttons as the host would.
  inventory::Tfframetransaccionesinv frametransacciones{this};
  ui::Edit editloc_codigo{this, "editloc_codigo"};
  ui::Edit edittdo_codigo{this, "edittdo_codigo"};
  ui::Edit edittri_codigo{this, "edittri_codigo"};

  Tfhostpicker() : Form("fhostpicker") {
    // The host takes over the accept button, so it has to call the frame's own handler itself.
    // That call comes first. The key is then read from the row the query still stands on, which is
    // why the query must outlive the hiding of the frame.
    frametransacciones.UniButton2.OnClick = [this](ui::Control&) {
      frametransacciones.UniButton2Click();
      auto& q = frametransacciones.qrytransacciones;
      // Accepting before a search leaves the query closed, and accepting after a fruitless one
      // leaves it empty. In both cases there is no current row, so the host's three fields keep
      // what they had.
      if (!q.Active() || q.IsEmpty()) return;
      editloc_codigo.SetText(q.FieldByName("loc_codigo").AsString());
      edittdo_codigo.SetText(q.FieldByName("tdo_codigo").AsString());
      edittri_codigo.SetText(q.FieldByName("tri_codigo").AsString());
    };
  }
};

// Today by the database's clock, not the test machine's, with the time of day cut off so that
// whole days can be added to it and compared.
DateTime ServerDate() {
  db::Query q(&core::UniMainModule().dbConnection);
  q.SQL.SetText("select getdate() ahora");
  q.Open();
  return q.FieldByName("ahora").AsDateTime().DatePart();
}

// Day, month and year with leading zeros, the form in which the date boxes show and accept text: 5
// March 2024 becomes 05/03/2024. The ten characters and the terminator fit the buffer.
std::string Ddmmyyyy(const DateTime& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.Day(), d.Month(), d.Year());
  return buf;
}

class PickerFrameTest : public CoreTest {
 protected:
  PickerFrameTest() {
    // Each row is code, description, class and side. AS, AX and TS are all on side S, but TS is of
    // class TR, so a filter on class and one on side give different lists.
    AddTypes(conn(), {{"AE", "Entrada", "AJ", "E"},
                      {"AS", "Salida", "AJ", "S"},
                      {"AX", "Salida por avería", "AJ", "S"},
                      {"TS", "Transferencia", "TR", "S"}});
    Exec(conn(), R"sql(
insert into divisiones (cia_codigo, div_codigo, descripcion) values ('01', '02', 'Norte');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('01', '02', '02', 'Santiago');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('01', 'DEMO', '02');
insert into suplidores (cia_codigo, sup_codigo, sup_nombre) values ('01', 'S1', 'Ferretería Ochoa');
insert into suplidores (cia_codigo, sup_codigo, sup_nombre) values ('01', 'S2', 'Cementos del Cibao');
)sql");
    // Documents around the server's today, which sets the default range.
    hoy_ = ServerDate();
    // The offsets probe both edges of the default range: 0 and -7 fall inside it, 1 and -8 just
    // outside. The one document in state A, at location 02, is still expected in the lists, so the
    // state does not narrow them here.
    struct Doc {
      const char *loc, *tdo;
      int numero, dias;  // days from today
      const char *estado, *sup;
    } docs[] = {
        {"01", "AE", 1, 0, "P", "S1"},  {"01", "AS", 1, -7, "P", ""}, {"02", "AE", 1, -3, "A", "S2"},
        {"01", "AE", 2, -8, "P", "S1"}, {"01", "AE", 3, 1, "P", ""},  {"01", "AX", 1, -1, "P", ""},
        {"01", "TS", 1, -2, "P", ""},
    };
    for (const auto& d : docs) {
      db::Query q(&conn());
      q.SQL.SetText(
          "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, "
          "tri_estado,"
          " sup_codigo, tri_costo_neto) values ('01', :loc, :tdo, :num, :fecha, :estado, :sup, 1234.5)");
      q.ParamByName("loc").SetAsString(d.loc);
      q.ParamByName("tdo").SetAsString(d.tdo);
      q.ParamByName("num").SetAsInteger(d.numero);
      q.ParamByName("fecha").SetAsDateTime(hoy_.AddDays(d.dias));
      q.ParamByName("estado").SetAsString(d.estado);
      // A document without a supplier stores NULL, not a blank code.
      if (*d.sup)
        q.ParamByName("sup").SetAsString(d.sup);
      else
        q.ParamByName("sup").Clear();
      q.ExecSQL();
    }
    // The transfer is of its own kind: only a host of that kind lists it.
    Exec(conn(), "update transacciones_inv set tri_tipo = 'NORMAL' where tdo_codigo = 'TS'");
    // As the sign-in leaves them: the user's divisions and locations.
    m().GetDivisionesUsuario("01");
    // Both loads come after the inserts above, because they read the links just given to the user.
    m().GetLocalidadesUsuario("01");
  }

  // Has to run before Buscar, Listed or PickSupplier, which go through pointers that are null
  // until the form is open.
  void OpenHost() {
    f_ = &d_.Open<Tfhostpicker>();
    fr_ = &f_->frametransacciones;
  }
  void Buscar() { d_.Click(fr_->btnbuscar); }
  // The listed documents as location, type and number, in the grid's order.
  V Listed() {
    // A query that was never opened gives an empty list, the same as a search without rows. A test
    // that must tell them apart checks Active itself. An entry such as 01AE2 reads as location 01,
    // type AE, number 2.
    V out;
    auto& q = fr_->qrytransacciones;
    if (!q.Active()) return out;
    for (q.First(); !q.Eof(); q.Next())
      out.push_back(q.FieldByName("loc_codigo").AsString() + q.FieldByName("tdo_codigo").AsString() +
                    q.FieldByName("tri_codigo").AsString());
    // Back to the first row, since reading the list moved the cursor that the accept button relies
    // on.
    q.First();
    return out;
  }
  // Static and given its query, so it also serves tests that open their own host instead of the
  // fixture's. It expects an open query and leaves the cursor past the last row.
  static V Keys(db::Query& q, const std::string& field) {
    V out;
    for (q.First(); !q.Eof(); q.Next()) out.push_back(q.FieldByName(field).AsString());
    return out;
  }
  // The text may be any part of the name: "Cibao" finds Cementos del Cibao, code S2. The search
  // box is left before the button is pressed, so the list has settled on the match when it is
  // accepted.
  void PickSupplier(const std::string& text) {
    d_.Type(fr_->frasuplidor.editbuscar, text);
    d_.Leave();
    d_.Click(fr_->frasuplidor.unibutton2);
  }

  // Read once in the constructor and used both for the inserted dates and for the expected ones,
  // so the two agree.
  DateTime hoy_;
  testkit::UiDriver d_;
  // Borrowed pointers into the form opened through the driver; the fixture does not delete them.
  Tfhostpicker* f_ = nullptr;
  inventory::Tfframetransaccionesinv* fr_ = nullptr;
};

// The transfer dated two days back lies inside the range but is missing from the expected list,
// because its kind differs from that of a host that sets none.
TEST_F(PickerFrameTest, DefaultsToTheLastSevenDaysWithBothEndDaysIncluded) {
  OpenHost();
  EXPECT_EQ(fr_->dtpfin.Text(), Ddmmyyyy(hoy_));
  EXPECT_EQ(fr_->dtpinicio.Text(), Ddmmyyyy(hoy_.AddDays(-7)));
  EXPECT_TRUE(fr_->frasuplidor.Visible());
  EXPECT_FALSE(fr_->frasuplidor.unibutton1.Enabled());
  Buscar();
  // Tomorrow's and the eighth day back's are out; newest first.
  EXPECT_EQ(Listed(), (V{"01AE1", "01AX1", "02AE1", "01AS1"}));
  EXPECT_TRUE(fr_->pnlfiltro.Collapsed());
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  // "Cancelar" only hides: the host loads nothing.
  d_.Click(fr_->UniButton3);
  EXPECT_FALSE(fr_->Visible());
  EXPECT_EQ(f_->edittri_codigo.Text(), "");
}

// All cases share one host and run in order. The loop resets the three lists and the kind but not
// the supplier, so the supplier cases stand last, and "supplier cleared" depends on the supplier
// picked by the case before it.
TEST_F(PickerFrameTest, EachFilterNarrowsTheList) {
  OpenHost();
  struct Case {
    const char* what;
    std::function<void()> set;
    V want;
  } cases[] = {
      {"type", [&] { d_.ChooseKey(fr_->dbltipodocmto, "AE"); }, V{"01AE1", "02AE1"}},
      {"division", [&] { d_.ChooseKey(fr_->dbldivision, "02"); }, V{"02AE1"}},
      {"location", [&] { d_.ChooseKey(fr_->dbllocalidad, "01"); }, V{"01AE1", "01AX1", "01AS1"}},
      {"host's kind", [&] { fr_->aTriTipo = "NORMAL"; }, V{"01TS1"}},
      {"supplier", [&] { PickSupplier("Cibao"); }, V{"02AE1"}},
      {"supplier cleared", [&] { d_.Type(fr_->editsuplidor, ""); }, V{"01AE1", "01AX1", "02AE1", "01AS1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each filter alone: the lists cleared again.
    for (auto* l : {&fr_->dbltipodocmto, &fr_->dbldivision, &fr_->dbllocalidad}) d_.ChooseKey(*l, "");
    // An empty kind is the default, under which the NORMAL transfer stays hidden. Left at NORMAL,
    // it would hide all the other documents from the following cases.
    fr_->aTriTipo = "";
    c.set();
    Buscar();
    EXPECT_EQ(Listed(), c.want);
  }
  // The cleared field still holds the last code in its hint, which no longer filters.
  EXPECT_EQ(fr_->editsuplidor.Hint(), "S2");
  EXPECT_TRUE(fr_->frasuplidor.Visible());
}

TEST_F(PickerFrameTest, PickingASupplierShowsItsNameAndKeepsItsCode) {
  OpenHost();
  PickSupplier("Ochoa");
  EXPECT_EQ(fr_->editsuplidor.Text(), "Ferretería Ochoa");
  EXPECT_EQ(fr_->editsuplidor.Hint(), "S1");
  EXPECT_TRUE(fr_->frasuplidor.Visible());
  // Supplier S1 has documents from today and from eight days ago. The default start would drop the
  // second, so the range is widened to show that the supplier alone decides: AX 1 and AS 1 have
  // none and stay out.
  d_.Type(fr_->dtpinicio, Ddmmyyyy(hoy_.AddDays(-30)));
  Buscar();
  EXPECT_EQ(Listed(), (V{"01AE1", "01AE2"}));
}

// These restrictions come from the host's code and not from the filter controls. The location is
// optional: without a value it does not restrict, while an empty string is a real value that
// matches no document.
TEST_F(PickerFrameTest, TheHostsTypesAndLocationNarrowEverySearch) {
  OpenHost();
  struct Case {
    const char* what;
    core::DocTypes tipos;
    std::optional<std::string> localidad;
    V want;
  } cases[] = {
      {"exit adjustments", {.tipo = "AJ", .entradaSalida = "S"}, std::nullopt, V{"01AX1", "01AS1"}},
      {"entries of one location", {.entradaSalida = "E"}, "02", V{"02AE1"}},
      {"a blank location has no documents", {}, "", V{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both are assigned for every case, so nothing carries over from the one before.
    fr_->aTipos = c.tipos;
    fr_->aLocalidad = c.localidad;
    Buscar();
    EXPECT_EQ(Listed(), c.want);
  }
}

TEST_F(PickerFrameTest, TheTypeListOffersWhatTheMenuHandedOver) {
  struct Case {
    const char* command;
    V tipos;
  } cases[] = {{"Salidasdeproductos1", V{"AS", "AX"}}, {"Entradasdeinventario1", V{"AE"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // A driver of its own for each command, so each host starts fresh. Reusing one host for two
    // commands is tested separately.
    testkit::UiDriver d;
    const core::DocTypes& tipos = core::FindMenuCommand(c.command)->argument.tiposDocumentos;
    // The types are handed over in the callback given to Open, the way a menu command prepares the
    // form it opens.
    auto& f = d.Open<Tfhostpicker>([&](auto& h) { h.frametransacciones.ListTypes(tipos); });
    EXPECT_EQ(Keys(f.frametransacciones.qrytiposdocumentos, "tdo_codigo"), c.tipos);
  }
}

// Every item that hands types over, against one type of each class and side:
// the list its form offers.
TEST_F(PickerFrameTest, EachMenuItemHandsItsFormItsDocumentTypes) {
  // With the fixture's four types this makes nine. TE gives transfers an entry side, so a command
  // for all transfers (TE, TS) can be told from one for incoming ones (TE).
  AddTypes(conn(), {{"TE", "Transferencia de entrada", "TR", "E"},
                    {"IN", "Incautes", "AJ", "E"},
                    {"EV", "Entregas voluntarias", "AJ", "E"},
                    {"CO", "Compra", "CO", "E"},
                    {"OC", "Orden de compra", "OC", ""}});
  // AE, IN and EV share class AJ and side E. These two parameters are what lets Entradaporincaute1
  // offer EV and IN without AE.
  Exec(conn(),
       "update parametros_inv set tdo_incaute = 'IN', tdo_entrega_voluntaria = 'EV' where cia_codigo = '01'");
  // Keyed by the menu item's name. The lists are compared in order, so they are written sorted by
  // type code. A new menu item that reaches the lookup below needs a row here.
  const std::map<std::string, V> cases = {
      {"ransferencias1", V{"TE", "TS"}},
      {"ransferenciaporreevaluacin1", V{"TE", "TS"}},
      {"Divisindeproductos1", V{"TE"}},
      {"Entradaporincaute1", V{"EV", "IN"}},
      {"Entradasdeinventario1", V{"AE", "EV", "IN"}},
      {"Salidasdeproductos1", V{"AS", "AX"}},
      {"Entradasysalidasdeproductos2", V{"AE", "AS", "AX", "EV", "IN"}},
      {"ransferencias3", V{"TE", "TS"}},
      {"Compras1", V{"CO"}},
      {"Devolucionesdecompras1", V{"CO"}},
      {"Requisiciones2", V{"OC"}},
      {"Compras5", V{"CO"}},
  };
  size_t handing = 0;
  for (const core::MenuCommand& c : core::MenuCommands()) {
    if (c.argument.tiposDocumentos.Any()) continue;
    ++handing;
    SCOPED_TRACE(c.name);
    auto it = cases.find(c.name);
    // Must be an assertion that ends the test, since the iterator is dereferenced further down.
    ASSERT_NE(it, cases.end()) << "an item hands types the table does not know";
    testkit::UiDriver d;
    auto& f =
        d.Open<Tfhostpicker>([&](auto& h) { h.frametransacciones.ListTypes(c.argument.tiposDocumentos); });
    EXPECT_EQ(Keys(f.frametransacciones.qrytiposdocumentos, "tdo_codigo"), it->second);
  }
  // The other direction: a row in the table whose item the loop did not meet, for example after a
  // rename, makes the counts differ.
  EXPECT_EQ(handing, cases.size());
}

TEST_F(PickerFrameTest, AHostReusedByAnotherCommandReloadsItsTypes) {
  OpenHost();
  d_.Run([&] { fr_->ListTypes(core::FindMenuCommand("Salidasdeproductos1")->argument.tiposDocumentos); });
  // AX is an exit type and will not be in the next command's list. If the key survived the reload,
  // the search would filter by a type the user can no longer see.
  d_.ChooseKey(fr_->dbltipodocmto, "AX");
  d_.Run([&] { fr_->ListTypes(core::FindMenuCommand("Entradasdeinventario1")->argument.tiposDocumentos); });
  EXPECT_EQ(Keys(fr_->qrytiposdocumentos, "tdo_codigo"), V{"AE"});
  // The exit type chosen before is no filter of the entry form.
  EXPECT_EQ(fr_->dbltipodocmto.KeyValue(), "");
}

TEST_F(PickerFrameTest, NoRowsKeepsTheFilterOpenAndAcceptLoadsNothing) {
  OpenHost();
  // The oldest document is eight days old, so a range from 60 to 30 days back is sure to be empty.
  d_.Type(fr_->dtpinicio, Ddmmyyyy(hoy_.AddDays(-60)));
  d_.Type(fr_->dtpfin, Ddmmyyyy(hoy_.AddDays(-30)));
  Buscar();
  EXPECT_EQ(d_.LastMessage(), "no hay registros");
  EXPECT_FALSE(fr_->pnlfiltro.Collapsed());
  // The query is open but has no rows, so this goes through the emptiness check in the host's
  // handler and not the one for a closed query.
  d_.Click(fr_->UniButton2);
  EXPECT_FALSE(fr_->Visible());
  EXPECT_EQ(f_->edittri_codigo.Text(), "");
}

TEST_F(PickerFrameTest, AcceptGivesTheHostTheChosenRow) {
  OpenHost();
  Buscar();
  // Rows count from zero. The list is 01AE1, 01AX1, 02AE1, 01AS1, so row 2 is 02AE1. A row other
  // than the first shows that the host follows the grid's selection.
  d_.ChooseRow(fr_->UniDBGrid1, 2);
  d_.Click(fr_->UniButton2);
  EXPECT_FALSE(fr_->Visible());
  EXPECT_EQ(f_->editloc_codigo.Text() + f_->edittdo_codigo.Text() + f_->edittri_codigo.Text(), "02AE1");
}

TEST_F(PickerFrameTest, ABlankDateIsRefusedBeforeSearching) {
  OpenHost();
  d_.Type(fr_->dtpinicio, "");
  Buscar();
  EXPECT_EQ(d_.LastMessage(), "Seleccione la fecha");
  // Still closed, which shows that the check came before the query was opened and not merely that
  // nothing was found.
  EXPECT_FALSE(fr_->qrytransacciones.Active());
}

// A report form: it reads the filter's controls when it prints.
class Tfhostfiltro : public ui::Form {
 public:
  inventory::Tfframefiltrotransaccionesinventario framefiltro{this};
  Tfhostfiltro() : Form("fhostfiltro") {}
};

class FilterFrameTest : public CoreTest {
 protected:
  FilterFrameTest() {
    // One type of class AJ and one of class TR, both entries, so the report commands can be told
    // apart by class alone.
    AddTypes(conn(), {{"AE", "Entrada", "AJ", "E"}, {"TE", "Transferencia", "TR", "E"}});
    // Moca (04) is not linked to the user, and warehouse 02 belongs to no location yet. The tests
    // below rely on both gaps to tell the company's lists from the user's and to notice a reload.
    Exec(conn(), R"sql(
insert into divisiones (cia_codigo, div_codigo, descripcion) values ('01', '02', 'Norte');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('01', '02', '02', 'Santiago');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('01', '03', '02', 'La Vega');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('01', '04', '02', 'Moca');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('01', 'DEMO', '02');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('01', 'DEMO', '03');
insert into almacenes (cia_codigo, alm_codigo, alm_descripcion) values ('01', '02', 'Almacén Norte');
insert into almacenes (cia_codigo, alm_codigo, alm_descripcion) values ('01', '03', 'Almacén Vega');
insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) values ('01', '03', '03');
insert into suplidores (cia_codigo, sup_codigo, sup_nombre) values ('01', 'S1', 'Ferretería Ochoa');
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, art_estado)
 values ('01', '01', 'A001', 'Cemento gris', 'CEM-42', 'A');
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, art_estado)
 values ('01', '01', 'A002', 'Varilla 3/8', 'VAR-38', 'A');
)sql");
    m().GetDivisionesUsuario("01");
    m().GetLocalidadesUsuario("01");
  }
  void OpenHost() {
    f_ = &d_.Open<Tfhostfiltro>();
    fr_ = &f_->framefiltro;
  }
  // Unlike the picker's version, this one accepts a closed query and rewinds afterwards, because
  // it reads lists that the open form goes on using. An empty result can therefore mean closed or
  // without rows.
  static V Keys(db::Query& q, const std::string& field) {
    V out;
    if (!q.Active()) return out;
    for (q.First(); !q.Eof(); q.Next()) out.push_back(q.FieldByName(field).AsString());
    q.First();
    return out;
  }
  // The order is set to description before typing, so the text is looked up among descriptions and
  // not codes or references. Leaving the box ends the entry, and accepting a row is left to the
  // caller.
  void SearchArticles(const std::string& text) {
    d_.Click(fr_->UniButton1);
    d_.Choose(fr_->framearticulos.rgOrden, core::Tfframearticulos::Descripcion);
    d_.Type(fr_->framearticulos.editbuscar, text);
    d_.Leave();
  }

  testkit::UiDriver d_;
  Tfhostfiltro* f_ = nullptr;
  inventory::Tfframefiltrotransaccionesinventario* fr_ = nullptr;
};

TEST_F(FilterFrameTest, StartsOnTodayWithTheFirstChoicesAndTheCompanysLists) {
  OpenHost();
  const std::string hoy = Ddmmyyyy(ServerDate());
  EXPECT_EQ(fr_->dtpinicio.Text(), hoy);
  EXPECT_EQ(fr_->dtpfin.Text(), hoy);
  EXPECT_EQ(fr_->cbFormato.Text(), "Resumido");
  EXPECT_EQ(fr_->cbestado.Text(), "Todas");
  EXPECT_EQ(fr_->cbestado.Items(), (V{"Todas", "Pendientes", "Actualizadas", "Nulas"}));
  EXPECT_TRUE(fr_->frasuplidor.Visible());
  EXPECT_EQ(fr_->frasuplidor.unibutton2.Caption(), "Seleccionar");
  EXPECT_FALSE(fr_->frasuplidor.unibutton1.Visible());
  EXPECT_FALSE(fr_->frasuplidor.unibutton1.Enabled());
  EXPECT_FALSE(fr_->framearticulos.Visible());
  // Destination lists: every location and warehouse of the company, linked to the user or not.
  EXPECT_EQ(Keys(m().qryLocalidades, "loc_codigo").size(), 4u);
  EXPECT_EQ(Keys(m().qryalmacenes, "alm_codigo").size(), 3u);
  // Picking a supplier: its name shown, its code kept.
  d_.Type(fr_->frasuplidor.editbuscar, "Ochoa");
  // The same steps as in the picker: leave the search box first, then accept the match.
  d_.Leave();
  d_.Click(fr_->frasuplidor.unibutton2);
  EXPECT_EQ(fr_->editsuplidor.Text(), "Ferretería Ochoa");
  EXPECT_EQ(fr_->editsuplidor.Hint(), "S1");
}

// Each command is expected to offer the single fixture type of its class: AE for adjustments, TE
// for transfers.
TEST_F(FilterFrameTest, TheTypeListFollowsTheReportCommand) {
  struct Case {
    const char* command;
    V tipos;
  } cases[] = {{"Entradasysalidasdeproductos2", V{"AE"}}, {"ransferencias3", V{"TE"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    testkit::UiDriver d;
    const core::DocTypes& tipos = core::FindMenuCommand(c.command)->argument.tiposDocumentos;
    auto& f = d.Open<Tfhostfiltro>([&](auto& h) { h.framefiltro.ListTypes(tipos); });
    EXPECT_EQ(Keys(f.framefiltro.qrytiposdocumentos, "tdo_codigo"), c.tipos);
  }
}

TEST_F(FilterFrameTest, ADivisionReloadsTheLocationsAndKeepsTheChosenOne) {
  OpenHost();
  d_.ChooseKey(fr_->dbldivision, "01");
  EXPECT_EQ(Keys(m().qryLocalidadesdivisionesusuario, "loc_codigo"), V{"01"});
  d_.ChooseKey(fr_->dbllocalidad, "01");
  // The chosen location 01 belongs to division 01 and is absent from the new list, yet its key
  // must stay. The new list runs by description, La Vega before Santiago, hence 03 before 02.
  d_.ChooseKey(fr_->dbldivision, "02");
  // The user's locations of the division only (not Moca).
  EXPECT_EQ(Keys(m().qryLocalidadesdivisionesusuario, "loc_codigo"), (V{"03", "02"}));
  EXPECT_EQ(fr_->dbllocalidad.KeyValue(), "01");
}

TEST_F(FilterFrameTest, TheDestinationLocationReloadsTheOriginsWarehouses) {
  OpenHost();
  d_.ChooseKey(fr_->dbldivision, "02");
  d_.ChooseKey(fr_->dbllocalidad, "02");
  // Santiago is the origin and has no warehouse so far. The link is inserted after this first
  // load, so it can show up only if the list is read again.
  EXPECT_EQ(Keys(m().qryalmaceneslocalidadesusuario, "alm_codigo"), V{});
  Exec(conn(),
       "insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) values ('01', '02', '02')");
  // Choosing the destination is what triggers the reread, but the origin decides the content:
  // warehouse 02 is expected, not La Vega's 03.
  d_.ChooseKey(fr_->dbllocalidaddestino, "03");
  // Santiago's warehouses, read again; La Vega's are not the origin's.
  EXPECT_EQ(Keys(m().qryalmaceneslocalidadesusuario, "alm_codigo"), V{"02"});
  EXPECT_EQ(Keys(m().qryalmacenes, "alm_codigo").size(), 3u);
}

// The article panel and the supplier list take turns in the same place, so each step checks that
// one is hidden while the other shows.
TEST_F(FilterFrameTest, TheArticleSearchFillsTheProductAndAnEmptyListChangesNothing) {
  OpenHost();
  SearchArticles("varilla");
  EXPECT_FALSE(fr_->frasuplidor.Visible());
  EXPECT_TRUE(fr_->framearticulos.Visible());
  d_.Click(fr_->framearticulos.UniButton2);
  // The box shows description and reference joined by a space, while the hint carries the article
  // code, as with the supplier.
  EXPECT_EQ(fr_->editproducto.Text(), "Varilla 3/8 VAR-38");
  EXPECT_EQ(fr_->editproducto.Hint(), "A002");
  EXPECT_FALSE(fr_->framearticulos.Visible());
  EXPECT_TRUE(fr_->frasuplidor.Visible());

  // With no match, accepting keeps the earlier product and leaves the panel open without a
  // message, so the user can search again.
  SearchArticles("no existe");
  d_.Click(fr_->framearticulos.UniButton2);
  EXPECT_EQ(fr_->editproducto.Text(), "Varilla 3/8 VAR-38");
  EXPECT_EQ(fr_->editproducto.Hint(), "A002");
  EXPECT_TRUE(fr_->framearticulos.Visible());
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  // "Cerrar" gives the place back to the supplier list.
  d_.Click(fr_->framearticulos.UniButton1);
  EXPECT_FALSE(fr_->framearticulos.Visible());
  EXPECT_TRUE(fr_->frasuplidor.Visible());
}

}  // namespace
}  // namespace balemo::inventorytest
