/*
 * Lets the user edit the records that hang from a customer, such as references, co-debtors or
 * jobs, in one grid panel that serves every kind. The functions at the top return plain
 * descriptions (table, key, defaults, columns), and the panel builds its query and grid from the
 * one it receives. OpenFor or Reopen must set the customer before a row is added, because new rows
 * copy that customer's codes. Saving runs inside a transaction, in which posting a new row of a
 * numbered kind first takes its item number.
 */
#include "masterdata/customersubrecords.h"

#include "core/uunimainmodule.h"
#include "platform/db/transaction.h"

namespace balemo::masterdata {

namespace {

// Columns appear in the order they are added, which is why the kinds below split their text
// columns into several calls around a number or pick column.
void TextColumns(ui::DBEditGrid& g, std::initializer_list<std::pair<const char*, const char*>> columns) {
  for (auto [field, title] : columns) g.AddColumn(field, title, 130);
}

}  // namespace

// Personal references are numbered per customer, the item being the last part of the key. Its
// column is read-only because TakeItem sets the number when the row is posted.
SubRecordKind Referencias() {
  return {.table = "referencias_clientes",
          .title = "Referencias personales",
          .keyFields = "cia_codigo;clt_codigo;rcl_codigo",
          .itemField = "rcl_codigo",
          .columns = [](ui::DBEditGrid& g) {
            g.AddColumn("rcl_codigo", "Item", 50).ReadOnly = true;
            TextColumns(g, {{"rcl_nombre", "Nombre completo"},
                            {"rcl_apodo", "Apodo"},
                            {"rcl_parentesco", "Parentesco"},
                            {"rcl_telefono", "Teléfono"},
                            {"rcl_direccion", "Dirección"},
                            {"rcl_casa_propia", "Casa propia"},
                            {"rcl_cedula", "Cédula"},
                            {"rcl_lugar_trabajo", "Lugar de trabajo"},
                            {"rcl_telefono_trabajo", "Tel. del trabajo"}});
          }};
}

// There is no itemField, so posting skips the numbering, and the key fcl_id is not set by this
// panel either. New rows start with fcl_tipo as Persona, a column the grid does not show.
SubRecordKind Codeudor() {
  return {.table = "fiadores_clientes",
          .title = "Codeudor, garante o Fiador",
          .keyFields = "fcl_id",
          .defaults = {{"fcl_tipo", "Persona"}},
          .columns = [](ui::DBEditGrid& g) {
            TextColumns(g, {{"fcl_nombre", "Nombre completo"},
                            {"fcl_apodo", "Apodo"},
                            {"fcl_cedula", "Cédula"},
                            {"fcl_direccion", "Dirección"},
                            {"fcl_descripcion_direccion", "Referencia"},
                            {"fcl_telefono", "Teléfono"}});
            // The two choices begin with different letters, P and A; as this column is of the
            // first-letter kind, a further choice should not share an initial with them.
            g.AddPickColumn("fcl_casa_propia_alquilada", "Casa P/A", {"Propia", "Alquilada"}, 90,
                            ui::ColumnKind::FirstLetter);
            TextColumns(g, {{"fcl_tiempo_viviendo", "Tiempo"},
                            {"fcl_lugar_trabajo", "Lugar de trabajo"},
                            {"fcl_direccion_trabajo", "Dirección del trabajo"},
                            {"fcl_telefono_trabajo", "Tel. del trabajo"},
                            {"fcl_puesto", "Posición"}});
            // The mask groups thousands and keeps two decimals, so 15000 reads 15,000.00.
            g.AddNumberColumn("fcl_sueldo", "Sueldo actual", 100, "#,0.00");
            TextColumns(g, {{"fcl_parentesco", "Parentesco"}});
            g.AddNumberColumn("fcl_tiempo_empresa", "Tiempo en el trabajo", 100, "#,0.00");
          }};
}

// Like the co-debtor, this kind has a key of its own and no item number. All its columns are plain
// text, the number of children and the years together included.
SubRecordKind Conyuge() {
  return {.table = "clientes_conyuge",
          .title = "Esposo(a)",
          .keyFields = "clc_id",
          .defaults = {{"clc_tipo", "Esposa"}},
          .columns = [](ui::DBEditGrid& g) {
            TextColumns(g, {{"clc_nombres", "Nombres"},
                            {"clc_apellidos", "Apellidos"},
                            {"clc_apodo", "Apodo"},
                            {"clc_cedula", "Cédula"},
                            {"clc_direccion", "Dirección"},
                            {"clc_telefono", "Teléfono"},
                            {"clc_tiempo_casados", "Tiempo Juntos"},
                            {"clc_lugar_trabajo", "Lugar de trabajo"},
                            {"clc_direccion_trabajo", "Dirección del trabajo"},
                            {"clc_telefono_trabajo", "Tel. del trabajo"},
                            {"clc_hijos", "Cuantos hijos"}});
          }};
}

// Jobs are numbered like the references, but the grid leaves tra_codigo out, so the user never
// sees the number that TakeItem gives.
SubRecordKind Trabajo() {
  return {.table = "clientes_trabajos",
          .title = "Lugar de trabajo",
          .keyFields = "cia_codigo;clt_codigo;tra_codigo",
          .itemField = "tra_codigo",
          .columns = [](ui::DBEditGrid& g) {
            TextColumns(g, {{"tra_descripcion", "Nombre de la empresa"}, {"tra_puesto", "Posición"}});
            g.AddNumberColumn("tra_sueldo", "Sueldo", 100, "#,0.00");
            TextColumns(g, {{"tra_tiempo", "Tiempo"},
                            {"tra_supervisor_inmediato", "Jefe inmediato"},
                            {"tra_telefono1", "Teléfono"},
                            {"tra_direccion", "Dirección"}});
          }};
}

// Shares the rcl_ column names with the personal references but lives in another table. TakeItem
// counts within the kind's table, so both lists number their items independently, each starting at
// 0 for a customer.
SubRecordKind RefComerciales() {
  return {.table = "referencia_comercial_cliente",
          .title = "Referencias comerciales",
          .keyFields = "cia_codigo;clt_codigo;rcl_codigo",
          .itemField = "rcl_codigo",
          .columns = [](ui::DBEditGrid& g) {
            g.AddColumn("rcl_codigo", "Item", 50).ReadOnly = true;
            TextColumns(g, {{"rcl_nombre", "Empresa o entidad comercial"},
                            {"rcl_telefono", "Teléfono"},
                            {"rcl_direccion", "Dirección"}});
            g.AddNumberColumn("rcl_limite_credito", "Monto financiado", 120, "#,0.00");
          }};
}

// The description is moved into kind_, so the body has to read kind_ and not the emptied
// parameter. The query is only prepared here; it opens once Reopen supplies the customer.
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

  // Table and column names cannot be bound as parameters, so the table comes from the description
  // as text, while the customer's codes are bound.
  qry.SQL.Add("select *");
  qry.SQL.Add("from " + kind_.table);
  qry.SQL.Add("where cia_codigo = :cia_codigo");
  qry.SQL.Add("and clt_codigo = :clt_codigo");
  qry.UpdateTable = kind_.table;
  qry.KeyFields = kind_.keyFields;
  dts.SetDataSet(&qry);
  grid.SetDataSource(&dts);
  if (kind_.columns) kind_.columns(grid);
  navegador.dtsnavegador.SetDataSet(&qry);

  // Gives the host a chance to act before the new row exists, ahead of the codes and defaults
  // filled in below.
  qry.BeforeInsert = [this](db::Query&) {
    if (BeforeNewRow) BeforeNewRow();
  };
  // The customer's codes are read when the row is created, not when the panel is built, so they
  // are those of the latest Reopen. Defaults come after them and would win if a kind listed the
  // same column.
  qry.OnNewRecord = [this](db::Query& q) {
    q.FieldByName("cia_codigo").SetAsString(cia_);
    q.FieldByName("clt_codigo").SetAsString(clt_);
    for (const auto& [column, value] : kind_.defaults) q.FieldByName(column).SetAsString(value);
  };
  // Only a new row takes a number; an edited one keeps the item that is part of its key. Taking it
  // at posting time, not when the row is started, means the customer's row is not locked while the
  // user types.
  qry.BeforePost = [this](db::Query& q) {
    if (q.State() == db::DataSetState::Insert && !kind_.itemField.empty()) TakeItem(q);
  };
  // The navigator's save button goes through Save, so that the number and the row are written in
  // one transaction.
  navegador.btnguardar.OnClick = [this](ui::Control&) { Save(); };
  // Closing drops a row still being edited without asking. The panel is already hidden when
  // OnClose runs, so the host can show something else there.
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

// The codes are kept twice, in the members for new rows and in the parameters for the rows listed.
// Both must change together, or a row added under one customer would be stored for another.
void SubRecordPanel::Reopen(const std::string& cia, const std::string& clt) {
  cia_ = cia;
  clt_ = clt;
  qry.Close();
  qry.ParamByName("cia_codigo").SetAsString(cia);
  qry.ParamByName("clt_codigo").SetAsString(clt);
  qry.Open();
}

// Does nothing unless a row is being edited. Post triggers BeforePost and with it TakeItem, so the
// transaction must begin before it; if Post throws, Commit is not reached.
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
  // The update leaves the value as it was and serves only to lock the row. It runs on the
  // connection that posts, so the lock belongs to Save's transaction and lasts until it ends.
  lock.SQL.Add("update clientes set clt_codigo = clt_codigo");
  lock.SQL.Add("where cia_codigo = :cia_codigo and clt_codigo = :clt_codigo");
  lock.ParamByName("cia_codigo").SetAsString(cia_);
  lock.ParamByName("clt_codigo").SetAsString(clt_);
  lock.ExecSQL();
  db::Query item(&conn);
  // Takes the highest item plus one: items 0, 1 and 2 give 3. A gap in the middle is not refilled,
  // but once the highest row is deleted its number is given out again.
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
