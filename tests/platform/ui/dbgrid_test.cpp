// The editable grid and the bound controls, on the test database engine.
#include "platform/ui/dbgrid.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/ui/protocol.h"
#include "platform/ui/ui.h"
#include "testkit/dbkit.h"
#include "testkit/uidriver.h"

namespace {

using namespace balemo;
using namespace balemo::ui;
using balemo::testkit::Scalar;
using balemo::testkit::UiDriver;

// Checks an editable grid and bound controls end to end: a form ties two queries, a grid, a
// navigator and five field controls to one data source, and a driver plays the browser's part. A
// test opens the form inside a driver session, types, clicks or chooses, then compares what the
// screen shows with what the table holds. Changes reach the current row while its query is in
// edit, started by the navigator's button or by the grid's AutoEdit, and are stored on post or on
// moving to another row. Two last tests need no form: they cover number parsing and the wire form
// of a cell.
class Tfvendedor : public Form {
 public:
  // Members are destroyed in reverse order, so the controls go before the data source and the
  // queries they point to; keep the queries and dtsdatos declared first.
  db::Query qrydatos, qrydivisiones;
  db::DataSource dtsdatos;
  DBEditGrid UniDBGrid1{this, "UniDBGrid1"};
  DBNavigator nav{this, "nav"};
  DBCheckBox chkactivo{this, "chkactivo", "Activo"};
  DBComboBox cbestado{this, "cbestado"};
  DBLookupCombo dbldivision{this, "dbldivision"};
  DBDateEdit dtpingreso{this, "dtpingreso"};
  DBNumberEdit editcomision{this, "editcomision"};

  // The constructor wires everything but opens no query. UpdateTable and KeyFields name the table
  // and key that edits are written back to.
  explicit Tfvendedor(db::Connection* c) : Form("fvendedor"), qrydatos(c), qrydivisiones(c) {
    qrydatos.SQL.Add("select * from ven_prueba order by ven_codigo");
    qrydatos.UpdateTable = "ven_prueba";
    qrydatos.KeyFields = "ven_codigo";
    qrydivisiones.SQL.Add("select div_codigo, descripcion from div_prueba order by div_codigo");
    dtsdatos.SetDataSet(&qrydatos);
    nav.SetDataSource(&dtsdatos);
    UniDBGrid1.SetDataSource(&dtsdatos);
    // UpperCase changes the value itself and not just its display: "v9" typed here is stored as
    // "V9".
    UniDBGrid1.AddColumn("ven_codigo", "Código", 60).UpperCase = true;
    UniDBGrid1.AddColumn("ven_nombre", "Nombre", 200);
    UniDBGrid1.AddNumberColumn("ven_comision", "Comisión", 80, "#,0.00");
    // The cell holds the key and shows the description found for it in qrydivisiones: "02" is
    // stored, "Sur" is shown.
    UniDBGrid1.AddLookUpColumn("div_codigo", "División", &qrydivisiones, "div_codigo", "descripcion");
    // FirstLetter stores the initial of the chosen item and maps it back for display, so
    // "Inactivo" is kept as "I". The items therefore need different first letters.
    UniDBGrid1.AddPickColumn("ven_estado", "Estado", {"Activo", "Inactivo"}, 90, ColumnKind::FirstLetter);
    UniDBGrid1.AddColumn("ven_ind_comision", "Comisiona", 60, ColumnKind::CheckBox);
    // With no kind given the item is stored as it stands, so "PM" fits the two-character column.
    UniDBGrid1.AddPickColumn("ven_turno", "Turno", {"AM", "PM"});
    UniDBGrid1.AddColumn("ven_cedula", "Cédula", 100).ReadOnly = true;
    for (FieldLink* l :
         {&chkactivo.Link, &cbestado.Link, &dbldivision.Link, &dtpingreso.Link, &editcomision.Link})
      l->SetDataSource(&dtsdatos);
    chkactivo.Link.SetDataField("ven_ind_comision");
    cbestado.SetItems({"Activo", "Inactivo"});
    // Must agree with the grid's FirstLetter column, since both write ven_estado, which is one
    // character wide.
    cbestado.StoreFirstLetter = true;
    cbestado.Link.SetDataField("ven_estado");
    dbldivision.SetListSource(&qrydivisiones);
    dbldivision.SetKeyField("div_codigo");
    dbldivision.SetListField("descripcion");
    dbldivision.Link.SetDataField("div_codigo");
    dtpingreso.Link.SetDataField("ven_ingreso");
    editcomision.Link.SetDataField("ven_comision");
    editcomision.Mask = "#,0.00";
    editcomision.Caption = "Comisión";
  }
};

class DbEditGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // V1 has a value in each column; V2 has a zero commission and a null date. The commission
    // keeps four decimals while its mask shows two, so stored and shown values can differ.
    db_.conn().ExecScript(
        "create table ven_prueba (ven_codigo varchar(10) primary key, ven_nombre varchar(40), ven_comision "
        "numeric(9,4), div_codigo varchar(4), ven_estado varchar(1), ven_ind_comision varchar(1), ven_turno "
        "varchar(2), ven_cedula varchar(15), ven_ingreso date);"
        "create table div_prueba (div_codigo varchar(4) primary key, descripcion varchar(40));"
        "insert into div_prueba values ('01', 'Norte'), ('02', 'Sur');"
        "insert into ven_prueba values ('V1', 'Ana', 1234.5, '01', 'A', 'S', 'AM', '001', '2024-02-29'),"
        " ('V2', 'Luis', 0, '02', 'I', 'N', 'PM', '002', null);");
  }
  // Builds and shows the form within one driver step. The look-up query is opened before the main
  // one, so descriptions are there when rows are first drawn. The form belongs to the driver's
  // session: use the reference only while d lives.
  Tfvendedor& Open(UiDriver& d, bool autoEdit) {
    Tfvendedor* f = nullptr;
    d.Run([&] {
      f = &d.session().CreateForm<Tfvendedor>(&db_.conn());
      f->UniDBGrid1.AutoEdit = autoEdit;
      f->qrydivisiones.Open();
      f->qrydatos.Open();
      f->Show();
    });
    return *f;
  }
  // Reads the table by its own select and not through the form's query, so an edit that has not
  // been posted does not show. A null comes back as "<null>", which keeps it apart from an empty
  // text.
  std::string Stored(const std::string& column, const std::string& code = "V1") {
    return Scalar(db_.conn(), "select coalesce(cast(" + column +
                                  " as varchar(40)), '<null>') from ven_prueba "
                                  "where ven_codigo = '" +
                                  code + "'");
  }
  // The test framework builds a new fixture for each test, so rows changed in one test are not
  // seen by the next.
  testkit::TestDatabase db_{"empty"};
};

TEST_F(DbEditGridTest, CellsShowTheirColumnsKind) {
  UiDriver d;
  auto& f = Open(d, false);
  const std::vector<std::string> first = {"V1", "Ana", "1,234.50", "Norte", "Activo", "S", "AM", "001"};
  const std::vector<std::string> second = {"V2", "Luis", "0.00", "Sur", "Inactivo", "N", "PM", "002"};
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(first[c], f.UniDBGrid1.CellText(0, c)) << c;
    EXPECT_EQ(second[c], f.UniDBGrid1.CellText(1, c)) << c;
  }
  // The browser gets the look-up's descriptions with their keys, and the current row.
  const auto update = nlohmann::json::parse(d.LastUpdate());
  // The path follows the order of the form's members: the grid is the first control declared,
  // hence child 0. Declaring another control before it would break this lookup.
  const auto& grid = update["ops"][0]["def"]["ch"][0]["p"];
  EXPECT_EQ("lookup", grid["cols"][3]["k"]);
  EXPECT_EQ(nlohmann::json::parse(R"([["01","Norte"],["02","Sur"]])"), grid["cols"][3]["items"]);
  EXPECT_EQ(0, grid["cur"]);
  // -1 means that no row is being edited; row numbers in the grid start at 0.
  EXPECT_EQ(-1, grid["edit"]);
}

// What a typed cell stores, column by column, and what the grid then shows.
TEST_F(DbEditGridTest, TypedCellsGoIntoTheFieldAsTheirColumnStoresThem) {
  struct Case {
    int col;
    const char* typed;
    const char* column;
    const char* saved;  // the column after "post"; the cases run in turn over one row, V1
    const char* shown;
    bool message;
  };
  // Order matters, because the database outlives each pass: the refused "12abc" expects the
  // 2500.755 saved by the case before it, and renaming V1 earlier would leave later cases without
  // their row.
  const Case cases[] = {
      {2, "2,500.755", "ven_comision", "2500.755", "2,500.76", false},  // a number, shown with its mask
      {2, "12abc", "ven_comision", "2500.755", "2,500.76", true},       // no number: refused, field kept
      {3, "02", "div_codigo", "02", "Sur", false},                      // the key, shown by its description
      {4, "Inactivo", "ven_estado", "I", "Inactivo", false},            // the first letter
      {5, "N", "ven_ind_comision", "N", "N", false},                    // check box
      {6, "PM", "ven_turno", "PM", "PM", false},                        // pick list as it stands
      {7, "999", "ven_cedula", "001", "001", false},                    // read-only column
      {0, "v9", "ven_codigo", "V9", "V9", false},                       // upper case (last: renames V1)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " <- " + c.typed);
    // A new driver for each case starts with no messages, so the count below belongs to this case
    // alone.
    UiDriver d;
    auto& f = Open(d, false);
    d.Click(f.nav.btnEdit);
    d.TypeCell(f.UniDBGrid1, 0, c.col, c.typed);
    EXPECT_EQ(c.shown, f.UniDBGrid1.CellText(0, c.col));
    EXPECT_EQ(c.message ? 1u : 0u, d.Messages().size());
    d.Click(f.nav.btnPost);
    // After the key column is posted the row is found under its new code, V9; the other cases
    // still look for V1.
    const std::string saved = Stored(c.column, c.col == 0 ? c.saved : "V1");
    // Stops here on a null, since std::stod would throw on the text "<null>".
    ASSERT_NE("<null>", saved);
    // The column has four decimals, so its text may carry trailing zeros, as in 2500.7550;
    // comparing as numbers ignores them.
    if (c.col == 2)
      EXPECT_NEAR(std::stod(c.saved), std::stod(saved), 1e-9);
    else
      EXPECT_EQ(c.saved, saved);
  }
}

TEST_F(DbEditGridTest, TypingStartsTheEditOnlyWhereTheGridAsksIt) {
  {
    UiDriver d;
    auto& f = Open(d, false);
    d.TypeCell(f.UniDBGrid1, 1, 1, "Pedro");
    EXPECT_EQ(db::DataSetState::Browse, f.qrydatos.State());
    EXPECT_EQ("Luis", f.UniDBGrid1.CellText(1, 1));
    // RecNo counts from 1 and grid rows from 0, so grid row 1 is record 2.
    EXPECT_EQ(2, f.qrydatos.RecNo());  // the row typed into became current
  }
  UiDriver d;
  auto& f = Open(d, true);
  d.TypeCell(f.UniDBGrid1, 1, 1, "Pedro");
  EXPECT_EQ(db::DataSetState::Edit, f.qrydatos.State());
  EXPECT_TRUE(f.nav.btnPost.Enabled());
  // Moving to another row saves the edited one.
  d.ChooseRow(f.UniDBGrid1, 0);
  EXPECT_EQ(db::DataSetState::Browse, f.qrydatos.State());
  EXPECT_EQ("Pedro", Stored("ven_nombre", "V2"));
  EXPECT_EQ(1, f.qrydatos.RecNo());
}

TEST_F(DbEditGridTest, ANewRowIsTypedIntoTheExtraLastRow) {
  UiDriver d;
  auto& f = Open(d, false);
  // Set before the insert, because the handler fills the new row as it is created. The "A" it
  // writes shows as "Activo" and is saved with the row.
  f.qrydatos.OnNewRecord = [](db::Query& q) { q.FieldByName("ven_estado").SetAsString("A"); };
  d.Click(f.nav.btnInsert);
  // The two stored rows are 0 and 1, so the new one is edited as row 2.
  EXPECT_EQ(2, f.UniDBGrid1.EditingRow());
  EXPECT_EQ("Activo", f.UniDBGrid1.CellText(2, 4));
  d.TypeCell(f.UniDBGrid1, 2, 0, "V3");
  d.TypeCell(f.UniDBGrid1, 2, 1, "Rosa");
  d.TypeCell(f.UniDBGrid1, 2, 3, "01");
  EXPECT_EQ("Norte", f.UniDBGrid1.CellText(2, 3));
  d.Click(f.nav.btnPost);
  EXPECT_EQ("Rosa|01|A", Scalar(db_.conn(),
                                "select ven_nombre || '|' || div_codigo || '|' || ven_estado "
                                "from ven_prueba where ven_codigo = 'V3'"));
  EXPECT_EQ(-1, f.UniDBGrid1.EditingRow());
}

TEST_F(DbEditGridTest, BoundControlsShowTheRowAndWriteOnlyWhileItIsEdited) {
  UiDriver d;
  auto& f = Open(d, false);
  EXPECT_TRUE(f.chkactivo.Checked());
  EXPECT_EQ("Activo", f.cbestado.Text());
  EXPECT_EQ("01", f.dbldivision.KeyValue());
  EXPECT_EQ("29/02/2024", f.dtpingreso.Text());
  EXPECT_EQ("1,234.50", f.editcomision.Text());

  // At rest, nothing the user does reaches the row.
  d.Check(f.chkactivo, false);
  d.Choose(f.cbestado, 1);
  // The query is in browse state, so neither the check box nor the combo may mark the row as
  // changed.
  EXPECT_FALSE(f.qrydatos.Modified());
  EXPECT_TRUE(f.chkactivo.Checked());
  // ... and the browser is told to show the row's values again.
  EXPECT_NE(std::string::npos, d.LastUpdate().find("\"cbestado\""));

  d.Click(f.nav.btnEdit);
  d.Check(f.chkactivo, false);
  d.Choose(f.cbestado, 1);
  d.ChooseKey(f.dbldivision, "02");
  d.Type(f.dtpingreso, "15/03/2025");
  d.Type(f.editcomision, "7.5");
  d.Leave();
  d.Click(f.nav.btnPost);
  EXPECT_EQ("N|I|02|2025-03-15", Scalar(db_.conn(),
                                        "select ven_ind_comision || '|' || ven_estado || '|' || "
                                        "div_codigo || '|' || cast(ven_ingreso as varchar(10)) "
                                        "from ven_prueba where ven_codigo = 'V1'"));
  EXPECT_DOUBLE_EQ(7.5, std::stod(Stored("ven_comision")));
  EXPECT_EQ("7.50", f.editcomision.Text());

  // A typed number that is none is refused with a message, the field kept.
  d.Click(f.nav.btnEdit);
  d.Type(f.editcomision, "siete");
  d.Click(f.nav.btnPost);
  // Messages add up over the driver's life, so a count of one also proves that the earlier valid
  // post raised none.
  ASSERT_EQ(1u, d.Messages().size());
  EXPECT_NE(std::string::npos, d.LastMessage().find("siete"));
  EXPECT_DOUBLE_EQ(7.5, std::stod(Stored("ven_comision")));
  EXPECT_EQ("7.50", f.editcomision.Text());
}

// A refused text is quoted back by its first characters: a pasted page does
// not fill the message.
TEST_F(DbEditGridTest, ARefusedTextIsQuotedByItsFirstCharacters) {
  const std::string pegado(100000, 'x');
  // The quotation keeps 30 of the 100,000 characters and marks the cut with an ellipsis.
  const std::string quoted = "\"" + std::string(30, 'x') + "…\"";
  UiDriver d;
  auto& f = Open(d, false);
  d.Click(f.nav.btnEdit);
  d.TypeCell(f.UniDBGrid1, 0, 2, pegado);
  EXPECT_EQ(d.LastMessage(), quoted + " no es un valor válido para Comisión");
  // Without this, the next check could read the grid's message in place of the control's. The grid
  // names the column by its title, the control by its Caption, and their wording differs.
  d.ClearMessages();
  d.Type(f.editcomision, pegado);
  d.Click(f.nav.btnPost);
  EXPECT_EQ(d.LastMessage(), quoted + " no es un número válido para Comisión");
}

// A row number past the 32-bit range is no row: choosing it or typing into
// it changes nothing, where it wrapped round to the first rows before.
TEST_F(DbEditGridTest, ARowBeyondTheIntRangeIsRefused) {
  UiDriver d;
  auto& f = Open(d, true);
  // 2^32 cut to 32 bits is 0 and 2^32 + 1 is 1, both real rows here, so a narrowing before the
  // range check would hit V1 or V2. -1 covers the other end.
  const int64_t wraps = int64_t{1} << 32;
  for (int64_t row : {wraps, wraps + 1, int64_t{-1}}) {
    SCOPED_TRACE(row);
    // The first value chooses a row, the second types into column 1 of it; both must be refused
    // alike.
    for (const ClientValue& v : {ClientValue::Of(row), ClientValue::OfCell(row, 1, "Pedro")}) {
      Batch b;
      b.values.push_back(ValueChange{f.Id(), f.UniDBGrid1.Path(), v});
      EXPECT_EQ(d.Send(b), "valor no válido para UniDBGrid1");
      // AutoEdit is on, so an accepted cell would have put the query in edit.
      EXPECT_EQ(db::DataSetState::Browse, f.qrydatos.State());
      EXPECT_EQ(1, f.qrydatos.RecNo());
    }
  }
  // The same session still takes valid input after the refusals, and moving to row 0 posts the
  // edit to V2.
  d.TypeCell(f.UniDBGrid1, 1, 1, "Pedro");
  d.ChooseRow(f.UniDBGrid1, 0);
  EXPECT_EQ("Ana", Stored("ven_nombre", "V1"));
  EXPECT_EQ("Pedro", Stored("ven_nombre", "V2"));
}

TEST(TypedNumbers, ReadAsTheScreensWriteThem) {
  // Blank text reads as zero, while text that is no number gives no value. "0x10" and "nan" are
  // here because the standard library's own conversion accepts them; "2,5" is refused and not
  // taken for 2.5 or 25.
  const std::pair<const char*, std::optional<double>> cases[] = {{"1,234.50", 1234.5},
                                                                 {"", 0.0},
                                                                 {"  ", 0.0},
                                                                 {"-3", -3.0},
                                                                 {".5", 0.5},
                                                                 {"12abc", std::nullopt},
                                                                 {"0x10", std::nullopt},
                                                                 {"nan", std::nullopt},
                                                                 {"1.2.3", std::nullopt},
                                                                 {"2,5", std::nullopt}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(expected, ParseTypedNumber(text)) << text;
}

TEST(GridProtocol, ACellTravelsAsRowColumnAndText) {
  Batch b;
  std::string error;
  ASSERT_TRUE(ParseBatch(R"({"values":[{"f":1,"c":"UniDBGrid1","v":[2,3,"Sur"]}]})", b, error)) << error;
  ASSERT_EQ(1u, b.values.size());
  EXPECT_EQ(ClientValue::Kind::Cell, b.values[0].value.kind);
  // For a cell, a is the row and b the column, in the order of the JSON array.
  EXPECT_EQ(2, b.values[0].value.a);
  EXPECT_EQ(3, b.values[0].value.b);
  EXPECT_EQ("Sur", b.values[0].value.text);
  // A column that is not a number makes the whole batch fail to parse.
  EXPECT_FALSE(ParseBatch(R"({"values":[{"f":1,"c":"g","v":[2,"x","Sur"]}]})", b, error));
}

}  // namespace
