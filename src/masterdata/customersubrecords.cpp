#include "masterdata/customersubrecords.h"

#include "core/uunimainmodule.h"
#include "platform/db/transaction.h"

namespace balemo::masterdata {

SubRecordPanel::SubRecordPanel(ui::Control* parent, std::string name, SubRecordKind kind)
    : Frame(parent, std::move(name)), qry(&core::UniMainModule().dbConnection), kind_(std::move(kind)) {
  SetColor("#ffffff");
  SetVisible(false);
  lbltitulo.SetCaption(kind_.title);
  lbltitulo.SetFontBold(true);
  lbltitulo.SetBounds(10, 8, 400, 24);
  btncerrar.SetBounds(760, 4, 90, 32);
  btncerrar.SetIcon("close");
  navegador.SetLeft(10);
  navegador.SetTop(40);
  grid.SetBounds(10, 80, 840, 360);

  qry.SQL.Add("select *");
  qry.SQL.Add("from " + kind_.table);
  qry.SQL.Add("where cia_codigo = :cia_codigo");
  qry.SQL.Add("and clt_codigo = :clt_codigo");
  qry.UpdateTable = kind_.table;
  qry.KeyFields = kind_.keyFields;
  dts.SetDataSet(&qry);
  grid.SetDataSource(&dts);
  navegador.dtsnavegador.SetDataSet(&qry);

  qry.BeforeInsert = [this](db::Query&) {
    if (BeforeNewRow) BeforeNewRow();
  };
  qry.OnNewRecord = [this](db::Query& q) {
    q.FieldByName("cia_codigo").SetAsString(cia_);
    q.FieldByName("clt_codigo").SetAsString(clt_);
    for (const auto& [column, value] : kind_.defaults) q.FieldByName(column).SetAsString(value);
  };
  qry.BeforePost = [this](db::Query& q) {
    if (q.State() == db::DataSetState::Insert && !kind_.itemField.empty()) TakeItem(q);
  };
  navegador.btnguardar.OnClick = [this](ui::Control&) { Save(); };
  btncerrar.OnClick = [this](ui::Control&) {
    if (dts.Editing()) qry.Cancel();
    Hide();
    if (OnClose) OnClose();
  };
}

void SubRecordPanel::OpenFor(const std::string& cia, const std::string& clt) {
  Reopen(cia, clt);
  Show();
}

void SubRecordPanel::Reopen(const std::string& cia, const std::string& clt) {
  cia_ = cia;
  clt_ = clt;
  qry.Close();
  qry.ParamByName("cia_codigo").SetAsString(cia);
  qry.ParamByName("clt_codigo").SetAsString(clt);
  qry.Open();
}

void SubRecordPanel::Save() {
  if (!dts.Editing()) return;
  db::Transaction tx(*qry.connection());
  qry.Post();
  tx.Commit();
}

// The customer's row is taken first: a second session adding a row to the
// same customer waits here until this save commits, then sees its item.
void SubRecordPanel::TakeItem(db::Query& q) {
  db::Connection& conn = *qry.connection();
  db::Query lock(&conn);
  lock.SQL.Add("update clientes set clt_codigo = clt_codigo");
  lock.SQL.Add("where cia_codigo = :cia_codigo and clt_codigo = :clt_codigo");
  lock.ParamByName("cia_codigo").SetAsString(cia_);
  lock.ParamByName("clt_codigo").SetAsString(clt_);
  lock.ExecSQL();
  db::Query item(&conn);
  item.SQL.Add("select max(" + kind_.itemField + ") + 1 item");
  item.SQL.Add("from " + kind_.table);
  item.SQL.Add("where cia_codigo = :cia_codigo and clt_codigo = :clt_codigo");
  item.ParamByName("cia_codigo").SetAsString(cia_);
  item.ParamByName("clt_codigo").SetAsString(clt_);
  item.Open();
  // A customer without rows gives no value: the first row is item 0.
  q.FieldByName(kind_.itemField)
      .SetAsInteger(item.FieldByName("item").IsNull() ? 0 : item.FieldByName("item").AsInteger());
}

}  // namespace balemo::masterdata
