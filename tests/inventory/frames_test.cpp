// The document picker as the entry forms host it: a small form that limits
// the list to its pending documents and loads the row the user accepts.
#include <gtest/gtest.h>

#include "core/menucommands.h"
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
  inventory::Tfframetransaccionesinv frametransacciones{this};
  ui::Edit editloc_codigo{this, "editloc_codigo"};
  ui::Edit edittdo_codigo{this, "edittdo_codigo"};
  ui::Edit edittri_codigo{this, "edittri_codigo"};

  Tfhostpicker() : Form("fhostpicker") {
    frametransacciones.UniButton2.OnClick = [this](ui::Control&) {
      frametransacciones.UniButton2Click();
      auto& q = frametransacciones.qrytransacciones;
      if (!q.Active() || q.IsEmpty()) return;
      editloc_codigo.SetText(q.FieldByName("loc_codigo").AsString());
      edittdo_codigo.SetText(q.FieldByName("tdo_codigo").AsString());
      edittri_codigo.SetText(q.FieldByName("tri_codigo").AsString());
    };
  }
};

std::string Ddmmyyyy(const DateTime& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.Day(), d.Month(), d.Year());
  return buf;
}

class PickerFrameTest : public CoreTest {
 protected:
  PickerFrameTest() {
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
    {
      db::Query q(&conn());
      q.SQL.SetText("select getdate() ahora");
      q.Open();
      hoy_ = q.FieldByName("ahora").AsDateTime().DatePart();
    }
    struct Doc {
      const char *loc, *tdo;
      int numero, dias;  // days from today
      const char *estado, *sup;
    } docs[] = {
        {"01", "AE", 1, 0, "P", "S1"},  {"01", "AS", 1, -7, "P", ""}, {"02", "AE", 1, -3, "A", "S2"},
        {"01", "AE", 2, -8, "P", "S1"}, {"01", "AE", 3, 1, "P", ""},  {"01", "AX", 1, -1, "P", ""},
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
      if (*d.sup)
        q.ParamByName("sup").SetAsString(d.sup);
      else
        q.ParamByName("sup").Clear();
      q.ExecSQL();
    }
    // As the sign-in leaves them: the user's divisions and locations.
    m().GetDivisionesUsuario("01");
    m().GetLocalidadesUsuario("01");
  }

  void OpenHost() {
    f_ = &d_.Open<Tfhostpicker>();
    fr_ = &f_->frametransacciones;
  }
  void Buscar() { d_.Click(fr_->btnbuscar); }
  // The listed documents as location, type and number, in the grid's order.
  V Listed() {
    V out;
    auto& q = fr_->qrytransacciones;
    if (!q.Active()) return out;
    for (q.First(); !q.Eof(); q.Next())
      out.push_back(q.FieldByName("loc_codigo").AsString() + q.FieldByName("tdo_codigo").AsString() +
                    q.FieldByName("tri_codigo").AsString());
    q.First();
    return out;
  }
  static V Keys(db::Query& q, const std::string& field) {
    V out;
    for (q.First(); !q.Eof(); q.Next()) out.push_back(q.FieldByName(field).AsString());
    return out;
  }
  void PickSupplier(const std::string& text) {
    d_.Type(fr_->frasuplidor.editbuscar, text);
    d_.Leave();
    d_.Click(fr_->frasuplidor.unibutton2);
  }

  DateTime hoy_;
  testkit::UiDriver d_;
  Tfhostpicker* f_ = nullptr;
  inventory::Tfframetransaccionesinv* fr_ = nullptr;
};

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
      {"supplier", [&] { PickSupplier("Cibao"); }, V{"02AE1"}},
      {"supplier cleared", [&] { d_.Type(fr_->editsuplidor, ""); }, V{"01AE1", "01AX1", "02AE1", "01AS1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each filter alone: the lists cleared again.
    for (auto* l : {&fr_->dbltipodocmto, &fr_->dbldivision, &fr_->dbllocalidad}) d_.ChooseKey(*l, "");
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
  d_.Type(fr_->dtpinicio, Ddmmyyyy(hoy_.AddDays(-30)));
  Buscar();
  EXPECT_EQ(Listed(), (V{"01AE1", "01AE2"}));
}

TEST_F(PickerFrameTest, TheHostsConditionIsAppended) {
  OpenHost();
  fr_->aCondicion = "and tri_estado = 'P' and tdo_entrada_salida = 'S'";
  Buscar();
  EXPECT_EQ(Listed(), (V{"01AX1", "01AS1"}));
}

TEST_F(PickerFrameTest, TheTypeListOffersWhatTheMenuHandedOver) {
  struct Case {
    const char* command;
    V tipos;
  } cases[] = {{"Salidasdeproductos1", V{"AS", "AX"}}, {"Entradasdeinventario1", V{"AE"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    testkit::UiDriver d;
    core::ApplyHandOver(core::FindMenuCommand(c.command)->handover, m());
    auto& f = d.Open<Tfhostpicker>();
    EXPECT_EQ(Keys(f.frametransacciones.qrytiposdocumentos, "tdo_codigo"), c.tipos);
  }
}

TEST_F(PickerFrameTest, NoRowsKeepsTheFilterOpenAndAcceptLoadsNothing) {
  OpenHost();
  d_.Type(fr_->dtpinicio, Ddmmyyyy(hoy_.AddDays(-60)));
  d_.Type(fr_->dtpfin, Ddmmyyyy(hoy_.AddDays(-30)));
  Buscar();
  EXPECT_EQ(d_.LastMessage(), "no hay registros");
  EXPECT_FALSE(fr_->pnlfiltro.Collapsed());
  d_.Click(fr_->UniButton2);
  EXPECT_FALSE(fr_->Visible());
  EXPECT_EQ(f_->edittri_codigo.Text(), "");
}

TEST_F(PickerFrameTest, AcceptGivesTheHostTheChosenRow) {
  OpenHost();
  Buscar();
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
  EXPECT_FALSE(fr_->qrytransacciones.Active());
}

}  // namespace
}  // namespace balemo::inventorytest
