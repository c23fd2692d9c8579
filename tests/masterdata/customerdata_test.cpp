// The customer data panel on any row with the columns of `clientes`: the
// defaults of a new row, the province and sector pickers, the stored texts of
// the choices and the descriptions of a stored row.
#include "masterdata/customerdata.h"

#include "customer_fixture.h"

namespace balemo::coretest {
namespace {

using namespace balemo::masterdata;
using testkit::UiDriver;

// The smallest host: a customer row of the session company and the panel on it.
class PanelHost : public ui::Form {
 public:
  // Wires the query the way the panel needs it: select, update table and key fields first, then
  // the new-row handler, then Bind, and OpenLists last. The handler sets the fixed key 01/K1
  // before it asks the panel for its defaults, so a test that posts more than one new row must
  // remove the earlier K1.
  PanelHost() : Form("fpanelhost"), q(&core::UniMainModule().dbConnection) {
    q.SQL.SetText("select * from clientes where cia_codigo = :cia_codigo and clt_codigo = :clt_codigo");
    q.UpdateTable = "clientes";
    q.KeyFields = "cia_codigo;clt_codigo";
    q.OnNewRecord = [this](db::Query& r) {
      r.FieldByName("cia_codigo").SetAsString("01");
      r.FieldByName("clt_codigo").SetAsString("K1");
      panel.NewDefaults();
    };
    panel.Bind(q);
    panel.OpenLists();
  }
  // Reopens the query on another code of company 01. A code that matches no row, such as "none",
  // leaves an open, empty dataset ready for Insert. ShowPlace comes after Open because the
  // province and sector texts depend on the row just read.
  void Load(const std::string& code) {
    q.Close();
    q.ParamByName("cia_codigo").SetAsString("01");
    q.ParamByName("clt_codigo").SetAsString(code);
    q.Open();
    panel.ShowPlace();
  }
  db::Query q;
  // Declared after q on purpose of lifetime: members are destroyed in reverse order, so the panel
  // goes before the query it is bound to.
  CustomerDataPanel panel{this};
};

class CustomerDataTest : public CustomerCatalogueTest {
 protected:
  // Load("none") opens the query without a row, and Insert then fires OnNewRecord, which fills the
  // key and the defaults.
  PanelHost& NewRow() {
    auto& h = d_.Open<PanelHost>();
    d_.Run([&] {
      h.Load("none");
      h.q.Insert();
    });
    return h;
  }
  // A null field reads as an empty string here, so a test that must tell null from empty has to
  // ask IsNull as well.
  std::string Field(PanelHost& h, const char* f) { return h.q.FieldByName(f).AsString(); }
  UiDriver d_;
};

TEST_F(CustomerDataTest, ANewRowTakesTheFirstSectorInCodeOrderAndTheFirstEntryOfEachList) {
  auto& h = NewRow();
  // CEN is a sector code in both DN and STI, so the default is a pair: the province must come from
  // the same sector row. The last three fields have no default and stay without a choice.
  const std::pair<const char*, const char*> expected[] = {
      {"pro_codigo", "DN"}, {"sec_codigo", "CEN"}, {"cob_codigo", "C2"},    {"ven_codigo", "V2"},
      {"tcl_codigo", "T2"}, {"cgr_codigo", "G2"},  {"stc_codigo", "S2"},    {"cpa_codigo", "P2"},
      {"ncf_codigo", ""},   {"clt_sexo", ""},      {"clt_estado_civil", ""}};
  for (auto [field, value] : expected) EXPECT_EQ(value, Field(h, field)) << field;
  EXPECT_TRUE(h.q.FieldByName("clt_sexo").IsNull());
  EXPECT_EQ("Distrito Nacional", h.panel.editprovincia.Text());
  EXPECT_EQ("Ciudad Colonial", h.panel.editsector.Text());
  EXPECT_EQ(-1, h.panel.cbsexo.ItemIndex());
  EXPECT_EQ(-1, h.panel.cbestadocivil.ItemIndex());
}

TEST_F(CustomerDataTest, ACompanyWithoutSectorsLeavesProvinceAndSectorEmpty) {
  // Only the sectors are removed. The province goes empty too because its default is taken
  // together with the sector, while the collector still gets its own first entry, C2.
  Exec(conn(), "delete from sectores where cia_codigo = '01';");
  auto& h = NewRow();
  EXPECT_EQ("", Field(h, "pro_codigo"));
  EXPECT_EQ("", Field(h, "sec_codigo"));
  EXPECT_EQ("", h.panel.editprovincia.Text());
  EXPECT_EQ("C2", Field(h, "cob_codigo"));
}

// A pick in either list has to leave the row with a matching pair or with a province alone. Each
// case gives the starting province, the pick, the number of rows offered and the resulting codes
// and texts.
TEST_F(CustomerDataTest, ThePickersKeepProvinceAndSectorTogether) {
  struct Case {
    const char* name;
    const char* start;      // province the row holds before the pick ("" none)
    bool sector;            // picks a sector (else a province)
    const char* pick;       // code accepted in the list
    int listed;             // rows the list offers
    const char *pro, *sec;  // the row after the pick
    const char *proText, *secText;
  };
  // In the second case the sector is cleared although STI has a CEN of its own, since the same
  // code names a different place there. In the last one the row has no province, so the list
  // offers 4 sectors instead of the 3 of DN, and taking CEN of STI sets both codes.
  const Case cases[] = {
      {"same province keeps the sector", "DN", false, "DN", 2, "DN", "CEN", "Distrito Nacional",
       "Ciudad Colonial"},
      {"another province clears the sector", "DN", false, "STI", 2, "STI", "", "Santiago", ""},
      {"sectors of the row's province only", "DN", true, "NAC", 3, "DN", "NAC", "Distrito Nacional",
       "Naco DN"},
      {"a sector sets its province", "", true, "CEN", 4, "STI", "CEN", "Santiago", "Centro de la ciudad STI"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UiDriver d;
    auto& h = d.Open<PanelHost>();
    d.Run([&] {
      h.Load("none");
      h.q.Insert();
      // The defaults have already put DN and CEN in the new row, so a case without a starting
      // province has to null both fields again.
      if (!*c.start) {
        h.q.FieldByName("pro_codigo").SetValue(db::Value());
        h.q.FieldByName("sec_codigo").SetValue(db::Value());
      }
    });
    d.Click(h.panel.btnmas);
    auto& list = c.sector ? h.panel.framesectores : h.panel.frameprovincias;
    d.Click(c.sector ? h.panel.btnsector : h.panel.btnprovincia);
    ASSERT_TRUE(list.Visible());
    // Opening one list must not leave the other open beside it.
    EXPECT_FALSE((c.sector ? h.panel.frameprovincias : h.panel.framesectores).Visible());
    EXPECT_EQ(c.listed, list.qryConsulta.RecordCount());
    if (c.sector && *c.start) {
      // Pairs of the other province are not offered even when the code repeats.
      for (list.qryConsulta.First(); !list.qryConsulta.Eof(); list.qryConsulta.Next())
        EXPECT_EQ(c.start, list.qryConsulta.FieldByName("pro_codigo").AsString());
    }
    // For a sector the province is passed along, because with the whole list on offer CEN appears
    // under both DN and STI and the code alone would not say which row to accept.
    Pick(d, list, c.pick, c.sector ? c.pro : "");
    EXPECT_FALSE(list.Visible());
    EXPECT_EQ(c.pro, Field(h, "pro_codigo"));
    EXPECT_EQ(c.sec, Field(h, "sec_codigo"));
    EXPECT_EQ(c.proText, h.panel.editprovincia.Text());
    EXPECT_EQ(c.secText, h.panel.editsector.Text());
  }
}

// Follows the row from rest to edit and back to see that the picker buttons, and a list left open,
// depend on the dataset's state.
TEST_F(CustomerDataTest, PickersAreClosedWhileTheRowIsAtRest) {
  Exec(conn(),
       "insert into clientes (cia_codigo, clt_codigo, pro_codigo, sec_codigo) values ('01', 'K9', 'DN', "
       "'NAC');");
  auto& h = d_.Open<PanelHost>();
  d_.Run([&] { h.Load("K9"); });
  EXPECT_FALSE(h.panel.btnprovincia.Enabled());
  EXPECT_FALSE(h.panel.btnsector.Enabled());
  d_.Run([&] { h.q.Edit(); });
  EXPECT_TRUE(h.panel.btnprovincia.Enabled());
  d_.Click(h.panel.btnmas);
  d_.Click(h.panel.btnsector);
  EXPECT_TRUE(h.panel.framesectores.Visible());
  // Cancel is called on the query itself and not through a button, so the panel must notice the
  // state change by itself and close the open list.
  d_.Run([&] { h.q.Cancel(); });
  EXPECT_FALSE(h.panel.framesectores.Visible());
  EXPECT_FALSE(h.panel.btnsector.Enabled());
}

TEST_F(CustomerDataTest, ChoicesStoreTheirTextsAndTheHomeItsFirstLetter) {
  struct Case {
    ui::Captioned<ui::DBComboBox> CustomerDataPanel::*combo;
    int index;
    const char* column;
    const char* stored;
  };
  // Indexes count from 0. Two combos can write the same column with lists of their own: entry 3 of
  // cbestadocivil stores "Unión libre" with its accent, entry 2 of cbestadocivil2 stores "Union
  // libre" without it. For cbcasa only one letter, P or A, reaches the column.
  const Case cases[] = {
      {&CustomerDataPanel::cbestadocivil, 3, "clt_estado_civil", "Unión libre"},
      {&CustomerDataPanel::cbestadocivil, 5, "clt_estado_civil", "No aplica"},
      {&CustomerDataPanel::cbestadocivil2, 2, "clt_estado_civil", "Union libre"},
      {&CustomerDataPanel::cbsexo, 2, "clt_sexo", "No aplica"},
      {&CustomerDataPanel::cbsexo2, 1, "clt_sexo", "Femenino"},
      {&CustomerDataPanel::cbcasa, 1, "clt_casa_propia_alquilada", "A"},
      {&CustomerDataPanel::cbcasa, 0, "clt_casa_propia_alquilada", "P"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Each case posts the same key, 01/K1, so the row of the case before must be gone or the
    // insert would meet a duplicate.
    Exec(conn(), "delete from clientes;");
    UiDriver d;
    auto& h = d.Open<PanelHost>();
    d.Run([&] {
      h.Load("none");
      h.q.Insert();
    });
    d.Click(h.panel.btnmas);
    d.Choose(h.panel.*c.combo, c.index);
    d.Run([&] { h.q.Post(); });
    EXPECT_EQ(c.stored, Q(std::string("select ") + c.column + " from clientes where clt_codigo = 'K1'"));
  }
}

TEST_F(CustomerDataTest, AStoredRowShowsTheSectorOfItsOwnProvince) {
  // K1 and K2 share the sector code CEN and differ in the province, so a lookup by sector code
  // alone would show the same name for both.
  Exec(conn(),
       "insert into clientes (cia_codigo, clt_codigo, pro_codigo, sec_codigo) values "
       "('01', 'K1', 'STI', 'CEN'), ('01', 'K2', 'DN', 'CEN'), ('01', 'K3', null, null);");
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"K1", "Santiago", "Centro de la ciudad"},
      {"K2", "Distrito Nacional", "Ciudad Colonial"},
      {"K3", "", ""},
  };
  // One panel shows the three rows in turn. K3, with no place at all, comes last, so texts left
  // over from K2 would be caught.
  auto& h = d_.Open<PanelHost>();
  for (auto [code, pro, sec] : cases) {
    d_.Run([&] { h.Load(code); });
    EXPECT_EQ(pro, h.panel.editprovincia.Text()) << code;
    EXPECT_EQ(sec, h.panel.editsector.Text()) << code;
  }
}

// The views other subsystems read: full names, and everyone related to a customer once.
TEST_F(CustomerDataTest, TheViewsNameTheCustomerAndThePeopleRelatedToIt) {
  // Customer K1 of company 01 gets one row in each of the four related tables. Company 02 has a K1
  // with a reference too, which must not turn up among them.
  Exec(conn(),
       "insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos, clt_estado) values "
       "('01', 'K1', 'Ana', 'Pérez', 'A'), ('01', 'K2', 'Luis', null, 'A'), ('02', 'K1', 'Otra', 'Gente', "
       "'A');"
       "insert into clientes_conyuge (cia_codigo, clt_codigo, clc_tipo, clc_nombres, clc_apellidos) "
       "values ('01', 'K1', 'Esposa', 'Juan', 'Gómez');"
       "insert into fiadores_clientes (cia_codigo, clt_codigo, fcl_nombre, fcl_parentesco) "
       "values ('01', 'K1', 'Pedro Ruiz', 'Tío');"
       "insert into referencias_clientes (cia_codigo, clt_codigo, rcl_codigo, rcl_nombre, rcl_parentesco) "
       "values ('01', 'K1', 0, 'Rosa Díaz', 'Vecina'), ('02', 'K1', 0, 'De otra compañía', null);"
       "insert into referencia_comercial_cliente (cia_codigo, clt_codigo, rcl_codigo, rcl_nombre) "
       "values ('01', 'K1', 0, 'Tienda La Fe');");
  EXPECT_EQ("Ana Pérez",
            Q("select clt_nombre_completo from viewcliente where cia_codigo = '01' and clt_codigo = 'K1'"));
  // With a null surname the full name is the first name alone: not null, and without a trailing
  // blank.
  EXPECT_EQ("Luis",
            Q("select clt_nombre_completo from viewcliente where cia_codigo = '01' and clt_codigo = 'K2'"));
  const std::pair<const char*, const char*> related[] = {
      {"Juan Gómez", "Esposa"}, {"Pedro Ruiz", "Tío"}, {"Rosa Díaz", "Vecina"}, {"Tienda La Fe", ""}};
  // The count of 4 is needed besides the lookups below, which would not notice an extra person in
  // the view.
  EXPECT_EQ("4", Q("select count(*) from viewcontacto_relacionado_cliente where cia_codigo = '01' and "
                   "clt_codigo = 'K1'"));
  // The spouse's kind is shown as the relationship, while the commercial reference has none;
  // coalesce turns its null into the empty string expected here.
  for (auto [nombre, parentesco] : related)
    EXPECT_EQ(parentesco,
              Q(std::string("select coalesce(parentesco, '') from viewcontacto_relacionado_cliente "
                            "where cia_codigo = '01' and clt_codigo = 'K1' and nombre = ") +
                db::QuotedStr(nombre)))
        << nombre;
}

}  // namespace
}  // namespace balemo::coretest
