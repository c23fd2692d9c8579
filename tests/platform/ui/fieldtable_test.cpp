// An editor's fields stated as a table: each box edits its column of the row.
#include "platform/ui/fieldtable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "testkit/dbkit.h"
#include "testkit/uidriver.h"

namespace {

using namespace balemo;
using namespace balemo::ui;
using balemo::testkit::UiDriver;

// Two tables are bound to the data source and two hold boxes of no column, so the bound and
// unbound cases stand on one form. Members are built in the order they are declared, so the query
// comes before its data source and the panel before the table that sits on it.
class Tfmarcas : public Form {
 public:
  db::Query qry;
  db::DataSource dts;
  Panel pnl{this, "pnl"};
  FieldTable<DBCheckBox> marcas{&pnl,
                                {{"chkpesado", "art_pesado", "Pesado", 260},
                                 {"chkconduce", "art_conduce", "Requiere conduce por factura", 180}}};
  FieldTable<Captioned<DBEdit>> textos{this, {{"editcodigo", "art_codigo", "Código", 120}}};
  // Boxes of no column whose labels keep names of their own.
  FieldTable<Captioned<Edit>> ticket{this,
                                     {{"edittic_numero", "", "No. Ticket", 90, "lblnoticket"},
                                      {"editusr_nombre", "", "Abierto por", 0, "lblabiertopor"},
                                      {"editprioridad", "", "Prioridad", 0}}};
  FieldTable<Captioned<Edit>> totales{this, {{"editbruto", "", "Monto bruto", 130}, {"editneto", "", "Monto neto", 90}}};
  DBNavigator nav{this, "nav"};

  explicit Tfmarcas(db::Connection* c) : Form("fmarcas"), qry(c) {
    // The order puts A1 first, so the form opens on A1 and one step of the navigator reaches A2.
    qry.SQL.Add("select art_codigo, art_pesado, art_conduce from art_marcas order by art_codigo");
    // The table and key say where an edit is written and which row it belongs to; posting A1 has
    // to leave A2 untouched.
    qry.UpdateTable = "art_marcas";
    qry.KeyFields = "art_codigo";
    dts.SetDataSet(&qry);
    // Only the tables that name columns are bound; ticket and totales have empty column names and
    // get no data source.
    marcas.Bind(&dts);
    textos.Bind(&dts);
    nav.SetDataSource(&dts);
    // One layout takes the four tables in turn, so the order of these calls is the order down the
    // form: the totals end up under the last ticket box.
    Layout rows;
    marcas.Place(rows);
    textos.Place(rows);
    ticket.Place(rows);
    totales.PlaceAcross(rows);
  }
};

class FieldTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The two rows carry opposite marks, S/N and N/S, so a box tied to the wrong column would show
    // or save the wrong letter.
    db_.conn().ExecScript(
        "create table art_marcas (art_codigo varchar(10) primary key, art_pesado varchar(1), "
        "art_conduce varchar(1));"
        "insert into art_marcas values ('A1', 'S', 'N'), ('A2', 'N', 'S');");
  }
  // Each test gets a fixture, and so a database object, of its own. It outlives the locals of the
  // test body, so the driver and its forms are gone before the connection is.
  testkit::TestDatabase db_{"empty"};
};

TEST_F(FieldTableTest, EachBoxShowsAndSavesItsOwnColumn) {
  UiDriver d;
  Tfmarcas* f = nullptr;
  d.Run([&] {
    f = &d.session().CreateForm<Tfmarcas>(&db_.conn());
    f->qry.Open();
    f->Show();
  });
  DBCheckBox& pesado = f->marcas["chkpesado"];
  DBCheckBox& conduce = f->marcas["chkconduce"];
  EXPECT_TRUE(pesado.Checked());
  EXPECT_FALSE(conduce.Checked());

  // The row is put in edit before the boxes change, and nothing is compared with the database
  // until the post.
  d.Click(f->nav.btnEdit);
  d.Check(pesado, false);
  d.Check(conduce, true);
  d.Click(f->nav.btnPost);
  // A1 starts as S and N and both boxes are flipped, giving NS. Had the two columns been crossed,
  // the same clicks would have written SN again.
  EXPECT_EQ(
      testkit::Scalar(db_.conn(), "select art_pesado || art_conduce from art_marcas where art_codigo = 'A1'"),
      "NS");
  // The other row is left as it was, and the boxes follow the cursor to it.
  EXPECT_EQ(
      testkit::Scalar(db_.conn(), "select art_pesado || art_conduce from art_marcas where art_codigo = 'A2'"),
      "NS");
  // Both rows now hold N and S, so it is the code box reading A2 that shows the cursor has moved.
  d.Click(f->nav.btnNext);
  EXPECT_EQ(f->textos["editcodigo"].Text(), "A2");
  EXPECT_FALSE(pesado.Checked());
  EXPECT_TRUE(conduce.Checked());
}

TEST_F(FieldTableTest, BoxesCarryTheirNameCaptionAndWidthInTableOrder) {
  UiDriver d;
  Tfmarcas* f = nullptr;
  // The query stays closed here: names, captions and widths come from the table, not from the
  // data.
  d.Run([&] { f = &d.session().CreateForm<Tfmarcas>(&db_.conn()); });
  ASSERT_EQ(f->marcas.size(), 2u);
  struct Case {
    const char* name;
    const char* caption;
    int width;
  };
  const Case cases[] = {{"chkpesado", "Pesado", 260}, {"chkconduce", "Requiere conduce por factura", 180}};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(cases[i].name);
    // Boxes are counted from zero in the order their rows are written in the table.
    DBCheckBox& b = f->marcas.box(i);
    EXPECT_EQ(b.Name(), cases[i].name);
    EXPECT_EQ(b.Caption(), cases[i].caption);
    EXPECT_EQ(b.Width(), cases[i].width);
    EXPECT_EQ(b.Parent(), &f->pnl);
  }
  // The second row stands below the first.
  EXPECT_GT(f->marcas.box(1).Top(), f->marcas.box(0).Top());
  // A captioned box brings its label, named after the box.
  Captioned<DBEdit>& codigo = f->textos.box(0);
  // The label's name swaps the edit prefix for lbl: editcodigo gives lblcodigo.
  EXPECT_EQ(codigo.label.Name(), "lblcodigo");
  EXPECT_EQ(codigo.label.Caption(), "Código");
  EXPECT_EQ(codigo.Width(), 120);
  EXPECT_LT(codigo.label.Left(), codigo.Left());
  // An unknown name throws instead of giving back a box, so a misspelt one shows at once.
  EXPECT_THROW(f->marcas["chkfacturable"], std::out_of_range);
  // A label named in the table keeps that name; one not named follows its box.
  const char* labels[][2] = {
      {"edittic_numero", "lblnoticket"}, {"editusr_nombre", "lblabiertopor"}, {"editprioridad", "lblprioridad"}};
  std::vector<std::string> seen;
  f->ticket.ForEach([&](Captioned<Edit>& b) { seen.push_back(b.Name()); });
  // This one stops the test on failure, since the loop below indexes the names collected.
  ASSERT_EQ(seen.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(labels[i][0]);
    EXPECT_EQ(seen[i], labels[i][0]);
    EXPECT_EQ(f->ticket[labels[i][0]].label.Name(), labels[i][1]);
    EXPECT_EQ(f->ticket.box(i).label.Parent(), f);
  }
  // A const reference picks the const lookup, which must find and refuse names in the same way.
  const FieldTable<Captioned<Edit>>& leido = f->ticket;
  EXPECT_EQ(leido["edittic_numero"].label.Caption(), "No. Ticket");
  EXPECT_THROW(leido["editnumero"], std::out_of_range);
  EXPECT_EQ(f->ticket["edittic_numero"].Width(), 90);
  // Placed across: one row below the others, each label above its box.
  Captioned<Edit>& bruto = f->totales["editbruto"];
  Captioned<Edit>& neto = f->totales["editneto"];
  EXPECT_GT(bruto.label.Top(), f->ticket.box(2).Top());
  EXPECT_EQ(bruto.Top(), neto.Top());
  EXPECT_EQ(bruto.label.Top(), neto.label.Top());
  EXPECT_LT(bruto.label.Top(), bruto.Top());
  EXPECT_EQ(bruto.label.Left(), bruto.Left());
  // The second box starts past the right edge of the first, which is its left plus 130.
  EXPECT_GT(neto.Left(), bruto.Left() + bruto.Width());
  EXPECT_EQ(bruto.Width(), 130);
  EXPECT_EQ(neto.Width(), 90);
}

}  // namespace
