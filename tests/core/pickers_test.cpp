// The place picker puts its own captioned boxes on the panel and narrows them:
// a company's divisions, a division's locations, only the user's places. The
// party picker puts its code, button and name on the panel and fills the name
// of the code typed or picked.
#include "core/pickers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_fixture.h"
#include "platform/ui/layout.h"
#include "testkit/uidriver.h"

namespace balemo::coretest {
namespace {

using testkit::UiDriver;

// Company 01 gets a second division with two locations, one of them not the
// user's; company 02 (the user's too) has its own division and location, and
// company 03 is not the user's at all.
const char* kPlaces = R"sql(
insert into divisiones (cia_codigo, div_codigo, descripcion) values ('01', '02', 'Norte');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values
 ('01', '02', '02', 'Santiago'), ('01', '03', '02', 'Moca');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('01', 'DEMO', '02');
insert into companias (cia_codigo, cia_descripcion) values ('02', 'Alfa'), ('03', 'Ajena');
insert into usuario_compania (usr_codigo, cia_codigo) values ('DEMO', '02');
insert into divisiones (cia_codigo, div_codigo, descripcion) values ('02', '07', 'Sur'), ('03', '08', 'Este');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values
 ('02', '09', '07', 'Barahona'), ('03', '04', '08', 'Higuey');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('02', 'DEMO', '09');
)sql";

template <core::PlacePicker::CompanyBox company, core::PlaceLevels levels>
class Tfplaces : public ui::Form {
 public:
  ui::Panel pnl{this, "pnl"};
  ui::Label lblantes{&pnl, "lblantes", "Antes"};
  core::PlacePicker lugares;
  ui::CheckBox chkdespues{&pnl, "chkdespues", "Después"};
  Tfplaces()
      : Form("fplaces"), lugares(&pnl, levels, core::ScopePolicy::UserCompaniesDivisionsLocations, company) {
    ui::Layout rows({.labelWidth = 60});
    if (lugares.compania) rows.Row(*lugares.compania);
    rows.Row(lugares.division).Row(lugares.localidad);
    lugares.Open();
  }
};

std::vector<std::string> Codes(db::Query& q, const char* column) {
  std::vector<std::string> codes;
  for (q.First(); !q.Eof(); q.Next()) codes.push_back(q.FieldByName(column).AsString());
  return codes;
}

// A panel with a salesperson picker between two controls of its own, and its
// pick list made after all of them.
class Tfparty : public ui::Form {
 public:
  ui::Panel pnl{this, "pnl"};
  ui::Label lblantes{&pnl, "lblantes", "Antes"};
  core::PartyPicker vendedor{&pnl,
                             core::kVendedores,
                             {"editven_codigo", "lblvendedor", "Vendedor", "btnvendedor", "editvendedor"},
                             {}};
  ui::CheckBox chkdespues{&pnl, "chkdespues", "Después"};
  core::Tfframeconsultageneral fravendedor{this, "fravendedor"};
  Tfparty() : Form("fparty") {
    ui::Layout rows({.labelWidth = 60});
    vendedor.Place(rows, 90, 200).Row(chkdespues);
    vendedor.ListIn(fravendedor);
  }
};

class PartyPickerTest : public CoreTest {
 protected:
  PartyPickerTest() {
    Exec(conn(),
         "insert into vendedores (cia_codigo, ven_codigo, ven_nombre) values ('01', 'V1', 'Luis'), "
         "('01', 'V2', 'Rosa')");
  }
};

TEST_F(PartyPickerTest, PlacesItsOwnBoxesInTabOrderOnOneRow) {
  UiDriver d;
  auto& f = d.Open<Tfparty>();
  std::vector<std::string> names;
  for (const ui::Control* c : f.pnl.Controls()) names.push_back(c->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"lblantes", "lblvendedor", "editven_codigo", "btnvendedor",
                                             "editvendedor", "chkdespues"}));
  const core::PartyPicker& p = f.vendedor;
  EXPECT_EQ(p.code.label.Caption(), "Vendedor");
  EXPECT_TRUE(p.name.ReadOnly());
  // Label, code, button and name left to right on one row; the next row below.
  EXPECT_LT(p.code.label.Left() + p.code.label.Width(), p.code.Left());
  EXPECT_LE(p.code.Left() + p.code.Width(), p.button.Left());
  EXPECT_LE(p.button.Left() + p.button.Width(), p.name.Left());
  EXPECT_EQ(p.code.Width(), 90);
  EXPECT_EQ(p.name.Width(), 200);
  for (const ui::Control* c :
       {static_cast<const ui::Control*>(&p.button), static_cast<const ui::Control*>(&p.name)})
    EXPECT_LT(c->Top(), p.code.Top() + p.code.Height()) << c->Name();
  EXPECT_GE(f.chkdespues.Top(), p.code.Top() + p.code.Height());
  EXPECT_FALSE(f.fravendedor.Visible()) << "the pick list waits for the button";
}

// The name follows the code as the user leaves it: a known code (blanks
// around it trimmed) shows its name, an unknown or blank one none.
TEST_F(PartyPickerTest, FillsTheNameOfTheCodeTyped) {
  UiDriver d;
  auto& f = d.Open<Tfparty>();
  const struct {
    const char* typed;
    const char* name;
    const char* value;
  } cases[] = {{"V2", "Rosa", "V2"}, {"  V1 ", "Luis", "V1"}, {"ZZ", "", "ZZ"}, {"   ", "", ""}};
  for (const auto& c : cases) {
    d.Type(f.vendedor.code, c.typed);
    d.Focus(f.chkdespues);
    EXPECT_EQ(f.vendedor.name.Text(), c.name) << "'" << c.typed << "'";
    EXPECT_EQ(f.vendedor.Name(), c.name) << "'" << c.typed << "'";
    EXPECT_EQ(f.vendedor.Value(), c.value) << "'" << c.typed << "'";
  }
  d.Run([&] { f.vendedor.Clear(); });
  EXPECT_EQ(f.vendedor.code.Text() + f.vendedor.name.Text(), "");
}

// The button opens the catalogue's list; the row chosen fills code and name.
TEST_F(PartyPickerTest, ThePickListFillsCodeAndName) {
  UiDriver d;
  auto& f = d.Open<Tfparty>();
  d.Click(f.vendedor.button);
  ASSERT_TRUE(f.fravendedor.Visible());
  EXPECT_EQ(f.fravendedor.lbltitulo.Caption(), "Vendedores");
  ASSERT_TRUE(f.fravendedor.qryConsulta.Active()) << "a short list is read as it opens";
  ASSERT_TRUE(f.fravendedor.qryConsulta.Locate("codigo", {db::Value("V2")}, false));
  d.Click(f.fravendedor.unibutton2);
  EXPECT_EQ(f.vendedor.code.Text() + "|" + f.vendedor.name.Text(), "V2|Rosa");
  EXPECT_FALSE(f.fravendedor.Visible());
}

class PlacePickerTest : public CoreTest {
 protected:
  PlacePickerTest() { Exec(conn(), kPlaces); }
};

TEST_F(PlacePickerTest, PlacesItsOwnCaptionedBoxesInOrder) {
  UiDriver d;
  auto& f =
      d.Open<Tfplaces<core::PlacePicker::CompanyBox::Yes, core::PlaceLevels::CompanyDivisionLocation>>();
  std::vector<std::string> names;
  for (const ui::Control* c : f.pnl.Controls()) names.push_back(c->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"lblantes", "lblcompania", "dblcompania", "lbldivision",
                                             "dbldivision", "lbllocalidad", "dbllocalidad", "chkdespues"}));
  ASSERT_NE(f.lugares.compania, nullptr);
  EXPECT_EQ(f.lugares.compania->label.Caption(), "Compañía");
  EXPECT_EQ(f.lugares.division.label.Caption(), "División");
  EXPECT_EQ(f.lugares.localidad.label.Caption(), "Localidad");
  // Each label on its box's row, left of it; the rows one under the other.
  for (const core::PlacePicker::Box* b :
       {f.lugares.compania.get(), &f.lugares.division, &f.lugares.localidad}) {
    EXPECT_LT(b->label.Left() + b->label.Width(), b->Left()) << b->Name();
    EXPECT_LT(b->label.Top(), b->Top() + b->Height()) << b->Name();
  }
  EXPECT_LT(f.lugares.compania->Top(), f.lugares.division.Top());
  EXPECT_LT(f.lugares.division.Top(), f.lugares.localidad.Top());

  UiDriver session;
  auto& s =
      session.Open<Tfplaces<core::PlacePicker::CompanyBox::No, core::PlaceLevels::SessionDivisionLocation>>();
  EXPECT_EQ(s.lugares.compania, nullptr);
  EXPECT_EQ(s.pnl.Controls().size(), 6u) << "no company box on a panel of the session company";
}

// The company narrows the divisions, the division the locations: only the
// user's, and the choice further down forgotten when a choice above changes.
TEST_F(PlacePickerTest, NarrowsDivisionsByCompanyAndLocationsByDivision) {
  UiDriver d;
  auto& f =
      d.Open<Tfplaces<core::PlacePicker::CompanyBox::Yes, core::PlaceLevels::CompanyDivisionLocation>>();
  core::PlacePicker& p = f.lugares;
  EXPECT_EQ(Codes(p.qryciasusr, "cia_codigo"), (std::vector<std::string>{"02", "01"})) << "by name, not 03";
  EXPECT_EQ(p.compania->KeyValue(), "01");
  EXPECT_EQ(Codes(p.qrydivsusr, "div_codigo"), (std::vector<std::string>{"01", "02"}));
  EXPECT_EQ(p.division.KeyValue(), "01");
  EXPECT_EQ(Codes(p.qrylocsusr, "loc_codigo"), (std::vector<std::string>{"01"}));

  d.ChooseKey(p.division, "02");
  EXPECT_EQ(Codes(p.qrylocsusr, "loc_codigo"), (std::vector<std::string>{"02"})) << "Moca is not the user's";
  d.ChooseKey(p.localidad, "02");
  EXPECT_EQ(p.Value(), (core::ScopeChoice{.cia = "01", .div = "02", .loc = "02"}));

  d.ChooseKey(*p.compania, "02");
  EXPECT_EQ(Codes(p.qrydivsusr, "div_codigo"), (std::vector<std::string>{"07"}));
  EXPECT_FALSE(p.qrylocsusr.Active()) << "no location offered until a division is chosen";
  EXPECT_EQ(p.Value(), (core::ScopeChoice{.cia = "02", .div = "", .loc = ""}));
  d.ChooseKey(p.division, "07");
  EXPECT_EQ(Codes(p.qrylocsusr, "loc_codigo"), (std::vector<std::string>{"09"}));
}

}  // namespace
}  // namespace balemo::coretest
