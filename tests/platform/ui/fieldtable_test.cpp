// An editor's fields stated as a table: each box edits its column of the row.
#include "platform/ui/fieldtable.h"

#include <gtest/gtest.h>

#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "testkit/dbkit.h"
#include "testkit/uidriver.h"

namespace {

using namespace balemo;
using namespace balemo::ui;
using balemo::testkit::UiDriver;

class Tfmarcas : public Form {
 public:
  db::Query qry;
  db::DataSource dts;
  Panel pnl{this, "pnl"};
  FieldTable<DBCheckBox> marcas{&pnl,
                                {{"chkpesado", "art_pesado", "Pesado", 260},
                                 {"chkconduce", "art_conduce", "Requiere conduce por factura", 180}}};
  FieldTable<Captioned<DBEdit>> textos{this, {{"editcodigo", "art_codigo", "Código", 120}}};
  DBNavigator nav{this, "nav"};

  explicit Tfmarcas(db::Connection* c) : Form("fmarcas"), qry(c) {
    qry.SQL.Add("select art_codigo, art_pesado, art_conduce from art_marcas order by art_codigo");
    qry.UpdateTable = "art_marcas";
    qry.KeyFields = "art_codigo";
    dts.SetDataSet(&qry);
    marcas.Bind(&dts);
    textos.Bind(&dts);
    nav.SetDataSource(&dts);
    Layout rows;
    marcas.Place(rows);
    textos.Place(rows);
  }
};

class FieldTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.conn().ExecScript(
        "create table art_marcas (art_codigo varchar(10) primary key, art_pesado varchar(1), "
        "art_conduce varchar(1));"
        "insert into art_marcas values ('A1', 'S', 'N'), ('A2', 'N', 'S');");
  }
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

  d.Click(f->nav.btnEdit);
  d.Check(pesado, false);
  d.Check(conduce, true);
  d.Click(f->nav.btnPost);
  EXPECT_EQ(
      testkit::Scalar(db_.conn(), "select art_pesado || art_conduce from art_marcas where art_codigo = 'A1'"),
      "NS");
  // The other row is left as it was, and the boxes follow the cursor to it.
  EXPECT_EQ(
      testkit::Scalar(db_.conn(), "select art_pesado || art_conduce from art_marcas where art_codigo = 'A2'"),
      "NS");
  d.Click(f->nav.btnNext);
  EXPECT_EQ(f->textos["editcodigo"].Text(), "A2");
  EXPECT_FALSE(pesado.Checked());
  EXPECT_TRUE(conduce.Checked());
}

TEST_F(FieldTableTest, BoxesCarryTheirNameCaptionAndWidthInTableOrder) {
  UiDriver d;
  Tfmarcas* f = nullptr;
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
  EXPECT_EQ(codigo.label.Name(), "lblcodigo");
  EXPECT_EQ(codigo.label.Caption(), "Código");
  EXPECT_EQ(codigo.Width(), 120);
  EXPECT_LT(codigo.label.Left(), codigo.Left());
  EXPECT_THROW(f->marcas["chkfacturable"], std::out_of_range);
}

}  // namespace
