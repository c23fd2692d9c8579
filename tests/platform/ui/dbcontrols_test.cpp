// Grids and look-up lists over a query, on the test database engine.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "testkit/dbkit.h"
#include "testkit/uidriver.h"

namespace {

using namespace balemo;
using namespace balemo::ui;
using balemo::testkit::UiDriver;
using nlohmann::json;

class Tfconsulta : public Form {
 public:
  db::Query qryConsulta;
  db::Query qrytipos;
  DBGrid UniDBGrid1{this, "UniDBGrid1"};
  DBLookupComboBox dbltipo{this, "dbltipo"};
  Label lbltipo{this, "lbltipo"};
  int scrolls = 0;

  explicit Tfconsulta(db::Connection* c) : Form("fconsulta"), qryConsulta(c), qrytipos(c) {
    qryConsulta.SQL.Add(
        "select art_codigo, art_descripcion, art_existencia from art_prueba order by art_codigo");
    qryConsulta.AfterScroll = [this](db::Query&) { ++scrolls; };
    UniDBGrid1.SetDataSource(&qryConsulta);
    UniDBGrid1.AddColumn("art_codigo", "Código", 80);
    UniDBGrid1.AddColumn("art_descripcion", "Descripción", 200);
    UniDBGrid1.AddColumn("art_existencia", "Existencia", 90);
    UniDBGrid1.SetPageSize(100);
    qrytipos.SQL.Add(
        "select tdo_codigo, tdo_descripcion, tdo_afecta_costo from tipo_prueba order by tdo_codigo");
    dbltipo.SetListSource(&qrytipos);
    dbltipo.SetKeyField("tdo_codigo");
    dbltipo.SetListField("tdo_descripcion");
    dbltipo.OnChange = [this](Control&) {
      lbltipo.SetCaption(qrytipos.FieldByName("tdo_afecta_costo").AsString());
    };
  }
};

class DbControls : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& c = db_.conn();
    c.ExecScript(
        "create table art_prueba (art_codigo varchar(10) primary key, art_descripcion varchar(40), "
        "art_existencia integer);"
        "create table tipo_prueba (tdo_codigo varchar(4) primary key, tdo_descripcion varchar(40), "
        "tdo_afecta_costo varchar(1));"
        "insert into tipo_prueba values ('AJ', 'Ajuste (AJ)', 'S'), ('TR', 'Transferencia (TR)', 'N');");
    std::string rows;
    for (int i = 1; i <= 250; ++i) {
      char code[16];
      std::snprintf(code, sizeof code, "A%03d", i);
      rows += std::string(rows.empty() ? "" : ",") + "('" + code + "','Articulo " + std::to_string(i) + "'," +
              std::to_string(i * 2) + ")";
    }
    c.ExecScript("insert into art_prueba values " + rows + ";");
  }
  testkit::TestDatabase db_{"empty"};
};

json GridProps(UiDriver& d) {
  json props;
  const json update = json::parse(d.LastUpdate());
  for (auto& op : update["ops"]) {
    if (op["op"] == "form")
      for (auto& ch : op["def"]["ch"])
        if (ch["n"] == "UniDBGrid1") props = ch["p"];
    if (op["op"] == "set" && op["c"] == "UniDBGrid1") props = op["p"];
  }
  return props;
}

TEST_F(DbControls, TheGridSendsAPageAndFollowsTheCursor) {
  UiDriver d;
  Tfconsulta* f = nullptr;
  d.Run([&] {
    f = &d.session().CreateForm<Tfconsulta>(&db_.conn());
    f->qryConsulta.Open();
    f->Show();
  });
  json p = GridProps(d);
  ASSERT_EQ(p["rows"].size(), 100u);
  EXPECT_EQ(p["total"], 250);
  EXPECT_EQ(p["rows"][0], json({"A001", "Articulo 1", "2"}));
  EXPECT_EQ(p["ca"], json({"left", "left", "right"}));

  d.ShowPage(f->UniDBGrid1, 2);
  p = GridProps(d);
  EXPECT_EQ(p["first"], 200);
  ASSERT_EQ(p["rows"].size(), 50u);
  EXPECT_EQ(p["rows"][49][0], "A250");

  const int scrolls = f->scrolls;
  d.ChooseRow(f->UniDBGrid1, 120);
  EXPECT_EQ(f->qryConsulta.RecNo(), 121);
  EXPECT_EQ(f->scrolls, scrolls + 1);
  EXPECT_EQ(GridProps(d)["first"], 100);

  d.Run([&] { f->qryConsulta.Last(); });
  p = GridProps(d);
  EXPECT_EQ(p["first"], 200);
  EXPECT_EQ(p["cur"], 249);

  // Reopened on fewer rows: the browser gets the new rows.
  d.Run([&] {
    f->qryConsulta.Close();
    f->qryConsulta.SQL.Clear();
    f->qryConsulta.SQL.Add(
        "select art_codigo, art_descripcion, art_existencia from art_prueba where art_codigo < 'A003'");
    f->qryConsulta.Open();
  });
  p = GridProps(d);
  EXPECT_EQ(p["total"], 2);
  EXPECT_EQ(p["first"], 0);
  EXPECT_EQ(p["rows"].size(), 2u);
}

TEST_F(DbControls, TheLookUpListMovesItsQueryToTheChosenKey) {
  UiDriver d;
  Tfconsulta* f = nullptr;
  d.Run([&] {
    f = &d.session().CreateForm<Tfconsulta>(&db_.conn());
    f->qrytipos.Open();
    f->Show();
  });
  d.ChooseKey(f->dbltipo, "TR");
  EXPECT_EQ(f->dbltipo.KeyValue(), "TR");
  EXPECT_EQ(f->dbltipo.Text(), "Transferencia (TR)");
  EXPECT_EQ(f->lbltipo.Caption(), "N");
  d.Run([&] { f->dbltipo.SetKeyValue("AJ"); });
  EXPECT_EQ(f->qrytipos.FieldByName("tdo_afecta_costo").AsString(), "S");

  Batch b;
  b.values.push_back({f->Id(), "dbltipo", ClientValue::Of(std::string("ZZ"))});
  EXPECT_EQ(d.Send(b), "valor no válido para dbltipo");
  EXPECT_EQ(f->dbltipo.KeyValue(), "AJ");
}

}  // namespace
