// Session start: the token's databases, the upkeep of the company schema at
// the token step, and the user's access lists in a company.
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

#include "core/accesslists.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/db/params.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "platform/ui/session.h"
#include "platform/util/folderlock.h"

namespace balemo::core {

using namespace detail;

namespace {

// Shown to the user when a session is running, else only logged.
void Tell(const std::string& text) {
  if (ui::CurrentSessionOrNull())
    ui::ShowMessage(text);
  else
    ServerLog(text);
}

// A token row that leads into a data folder another running server holds.
struct ForeignDataFolder : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Points a connection at the database one token row describes and connects.
// The help-desk rows keep every value scrambled; the password is stored the
// same way in every row. An embedded database must already exist: a typing
// mistake in a row would otherwise leave an empty file behind and "connect".
void ConnectFromRow(const TUniMainModule& m, Query& row, Connection& c, bool scrambled) {
  auto col = [&](const char* name) {
    const std::string v = row.FieldByName(name).AsString();
    return scrambled ? m.Encrypt(v) : v;
  };
  c.Disconnect();
  c.OnConnectSql.clear();
  const std::string port = Trim(col("port_number"));
  c.Port = port.empty() ? 0 : static_cast<int>(IntegerOrThrow(port));
  c.Server = col("database_server");
  c.SetProviderName(col("provider_name"));
  std::string database = col("database_name");
  if (c.DatabaseIsFile(database)) {
    database = util::IniPath(database);
    if (!database.empty() && database[0] != '/') database = m.StartPath() + database;
    if (!std::filesystem::exists(database))
      throw db::DbError("the database file " + database + " does not exist");
    // A row that names, as older rows do, a database of another data folder
    // that a running server holds would have two servers writing one file.
    if (const std::string otra = util::ForeignServedFolder(database, m.StartPath()); !otra.empty())
      throw ForeignDataFolder("La base de datos " + database + " está en la carpeta de datos " + otra +
                              ", que usa otro servidor en marcha; este servidor no la abre. Corrija el "
                              "token para que apunte a una base de datos de su propia carpeta de datos.");
  }
  c.Database = database;
  c.Username = col("user_name");
  m.ApplyFixedLogin(c, row.FieldByName("password").AsString());
  c.Connect();
}

void ReopenToken(Query& q, const std::string& id) {
  q.Close();
  q.ParamByName("id").SetAsString(id);
  q.Open();
}

// The tables the token step looks after, in the portable DDL of schema/.
const std::map<std::string, const char*>& KnownTables() {
  static const std::map<std::string, const char*> tables = {
      {"mensaje_interno",
       "create table MENSAJE_INTERNO (\n"
       "  IDMENSAJE AUTOID,\n"
       "  MENSAJE VARCHAR(250) NOT NULL,\n"
       "  INDEFINIDO VARCHAR(1) NOT NULL,\n"
       "  FECHA_INICIO DATETIME NOT NULL,\n"
       "  FECHA_FIN DATETIME NOT NULL,\n"
       "  PRIORIDAD VARCHAR(10) NOT NULL,\n"
       "  ALCANCE VARCHAR(10) NOT NULL,\n"
       "  ESTADO VARCHAR(10) NOT NULL\n"
       ")"},
      {"mensaje_interno_detalle",
       "create table MENSAJE_INTERNO_DETALLE (\n"
       "  IDMENSAJE INTEGER NOT NULL,\n"
       "  USUARIOID INTEGER NOT NULL,\n"
       "  CONSTRAINT PK_MENSAJE_INTERNO_DETALLE PRIMARY KEY (IDMENSAJE, USUARIOID)\n"
       ")"},
      {"clasificacion_cliente",
       "create table CLASIFICACION_CLIENTE (\n"
       "  CIA_CODIGO VARCHAR(10) NOT NULL,\n"
       "  CCL_CODIGO VARCHAR(4) NOT NULL,\n"
       "  CCL_DESCRIPCION VARCHAR(20) NOT NULL,\n"
       "  CCL_DESDE_DIA INTEGER NOT NULL,\n"
       "  CCL_HASTA_DIA INTEGER NULL,\n"
       "  CCL_IND_DEFAULT VARCHAR(1) NOT NULL,\n"
       "  CCL_ESTADO VARCHAR(1) NOT NULL,\n"
       "  CONSTRAINT PK_CLASIFICACION_CLIENTE PRIMARY KEY (CIA_CODIGO, CCL_CODIGO)\n"
       ")"},
      {"precio_articulo_division",
       "create table PRECIO_ARTICULO_DIVISION (\n"
       "  ID_ARTICULO INTEGER NOT NULL,\n"
       "  CIA_CODIGO VARCHAR(10) NOT NULL,\n"
       "  TPI_CODIGO VARCHAR(10) NOT NULL,\n"
       "  ART_CODIGO VARCHAR(20) NOT NULL,\n"
       "  DIV_CODIGO VARCHAR(10) NOT NULL,\n"
       "  ART_PRECIO NUMERIC(18,2) NOT NULL,\n"
       "  CONSTRAINT PK_PRECIO_ARTICULO_DIVISION PRIMARY KEY (ID_ARTICULO, DIV_CODIGO)\n"
       ")"},
  };
  return tables;
}

// The classes every company starts with, by average days of late payment.
struct Clase {
  const char *codigo, *descripcion;
  int desde, hasta;
  const char* porDefecto;
};
constexpr Clase kClases[] = {
    {"N", "Nuevo", 0, 0, "S"},          {"A", "Cliente A", -9999, 5, "N"}, {"B", "Cliente B", 6, 30, "N"},
    {"C", "Cliente C", 31, 60, "N"},    {"D", "Cliente D", 61, 90, "N"},   {"E", "Cliente E", 91, 120, "N"},
    {"F", "Cliente F", 121, 9999, "N"},
};

}  // namespace

namespace {

TUniMainModule::TokenLinks::Link SaveLink(const Connection& c) {
  return {c.ProviderName(), c.Server,       c.Database, c.Username,
          c.Password,       c.OnConnectSql, c.Port,     c.Connected()};
}

void RestoreLink(Connection& c, const TUniMainModule::TokenLinks::Link& l, const char* what) {
  c.Disconnect();
  c.SetProviderName(l.provider);
  c.Server = l.server;
  c.Database = l.database;
  c.Username = l.username;
  c.Password = l.password;
  c.OnConnectSql = l.onConnectSql;
  c.Port = l.port;
  if (!l.connected) return;
  try {
    c.Connect();
  } catch (const std::exception& e) {
    c.Disconnect();
    ServerLog(std::string("The ") + what + " database of the session cannot be reached again: " + e.what());
  }
}

// What every company database holds and the session reads before anything
// else (sign-in, messages, the company choice).
void CheckCompanyTables(Connection& c) {
  const std::set<std::string> found = db::ExistingTables(c, {"companias", "usuarios", "mensaje_sistema"});
  for (const char* table : {"companias", "usuarios", "mensaje_sistema"})
    if (!found.count(table)) throw db::DbError(std::string("it has no table ") + table);
}

// The token directory is opened for a token step and closed after it, so
// that idle sessions hold no link to it.
struct TokenDirectoryOpen {
  Connection& c;
  ~TokenDirectoryOpen() { c.Disconnect(); }
};

// Indexes added to the company schema after databases were made without
// them: a database that lacks one gets it at the token step.
struct LaterIndex {
  const char* name;
  const char* definition;
};
constexpr LaterIndex kLaterIndexes[] = {
    {"ix_transacciones_cxc_cliente_fecha",
     "create index ix_transacciones_cxc_cliente_fecha on transacciones_cxc (cia_codigo, clt_codigo, cxc_fecha)"},
    {"ix_transacciones_cxc_fecha",
     "create index ix_transacciones_cxc_fecha on transacciones_cxc (cia_codigo, cxc_fecha)"},
};

void CreateMissingIndexes(Connection& c) {
  std::vector<std::string> names;
  for (const LaterIndex& index : kLaterIndexes) names.push_back(index.name);
  const std::set<std::string> found = db::ExistingIndexes(c, names);
  for (const LaterIndex& index : kLaterIndexes)
    if (!found.count(index.name)) c.ExecScript(index.definition);
}

// The tables and columns the token step adds when missing, in that order.
constexpr const char* kTokenTables[] = {"mensaje_interno", "mensaje_interno_detalle",
                                        "clasificacion_cliente"};
struct LaterColumn {
  const char *table, *column, *type;
};
constexpr LaterColumn kLaterColumns[] = {
    {"caja", "caj_ind_cajachica", "varchar(1)"},
    {"devolucion_compra", "tri_ncf_afectado", "varchar(19)"},
    {"devolucion_compra", "tri_ncf", "varchar(19)"},
    {"clasificacion_cliente", "ccl_ind_default", "varchar(1)"},
    {"clientes", "ccl_codigo", "varchar(4)"},
};

// Company databases whose schema this process has brought up to date, by
// provider, server, port and database: every later sign-in on one skips the
// check and the lock that makes sign-ins take turns. An in-memory database
// is a new one on every connection and is never remembered.
std::string SchemaKey(const Connection& c) { return c.Identity(); }
std::mutex checkedSchemasMu;
std::set<std::string> checkedSchemas;

bool SchemaChecked(const std::string& key) {
  std::lock_guard<std::mutex> lock(checkedSchemasMu);
  return !key.empty() && checkedSchemas.count(key);
}
void RememberSchemaChecked(const std::string& key) {
  std::lock_guard<std::mutex> lock(checkedSchemasMu);
  if (!key.empty()) checkedSchemas.insert(key);
}

// The codes in `column` of the places the user may work in, read by q for the
// company and user given, as an "in" list (one that matches nothing for none).
std::string UserPlaces(Query& q, const std::string& cia, const std::string& usr, const std::string& column) {
  q.Close();
  db::SetParams(q, {{"cia_codigo", cia}, {"usr_codigo", usr}});
  q.Open();
  return InListOrNothing(TUniMainModule::InList(q, column));
}

}  // namespace

void ForgetCheckedSchemas() {
  std::lock_guard<std::mutex> lock(checkedSchemasMu);
  checkedSchemas.clear();
}

TUniMainModule::TokenLinks TUniMainModule::SaveTokenLinks() const {
  return {SaveLink(dbConnection),
          SaveLink(dbDocumentos),
          SaveLink(dbhelpdesk),
          SaveLink(dbhelpdesk_documento),
          gbAdjunto,
          gbHelpDesk};
}

void TUniMainModule::RestoreTokenLinks(const TokenLinks& links) {
  RestoreLink(dbConnection, links.company, "company");
  RestoreLink(dbDocumentos, links.documents, "attachments");
  RestoreLink(dbhelpdesk, links.helpdesk, "help-desk");
  RestoreLink(dbhelpdesk_documento, links.helpdeskDocuments, "help-desk documents");
  // A link closed while idle opens again on use; one that was open must
  // open again now.
  gbAdjunto = links.gbAdjunto && (!links.documents.connected || dbDocumentos.Connected());
  gbHelpDesk = links.gbHelpDesk && (!links.helpdesk.connected || dbhelpdesk.Connected());
}

bool TUniMainModule::GetConnection(const std::string& aToken) {
  const std::string id = Upper(aToken);
  if (Trim(dbToken.Database).empty()) {
    ServerLog("Token " + id + ": no token directory is configured (see the configuration file)");
    return false;
  }
  TokenDirectoryOpen directory{dbToken};
  try {
    dbToken.Connect();
  } catch (const std::exception& e) {
    ServerLog("Token " + id + ": the token directory cannot be reached: " + e.what());
    return false;
  }
  ReopenToken(qryToken, id);
  if (qryToken.IsEmpty()) {
    std::string text = "token no existe";
    if (dbConnection.Connected()) {
      try {
        text = mensajesistema(text);
      } catch (const std::exception& e) {
        ServerLog(std::string("System message \"token no existe\" not read: ") + e.what());
      }
    }
    Tell(text);
    Abort();
  }

  // Only the company database decides whether the token step goes on; one
  // that fails leaves the session on the links it had.
  const TokenLinks before = SaveTokenLinks();
  try {
    ConnectFromRow(*this, qryToken, dbConnection, false);
    // A database this process has already brought up to date was a
    // company's then, and is not asked again at every sign-in.
    if (!SchemaChecked(SchemaKey(dbConnection))) CheckCompanyTables(dbConnection);
  } catch (const ForeignDataFolder& e) {
    ServerLog("Token " + id + ": " + e.what());
    RestoreTokenLinks(before);
    if (ui::CurrentSessionOrNull()) ui::Refuse(e.what());
    return false;
  } catch (const std::exception& e) {
    ServerLog("Token " + id + ": the company database cannot be reached: " + e.what());
    RestoreTokenLinks(before);
    return false;
  }
  const bool result = dbConnection.Connected();

  // Attachments: a row that does not connect turns them off. Read apart, so
  // that qryToken stays on the token's row for the caller.
  gbAdjunto = false;
  dbDocumentos.Disconnect();
  Query documentos(&dbToken);
  documentos.SQL.SetText(qryToken.SQL.Text());
  ReopenToken(documentos, id + "_DOCUMENTO");
  if (!documentos.IsEmpty()) {
    try {
      ConnectFromRow(*this, documentos, dbDocumentos, false);
      gbAdjunto = dbDocumentos.Connected();
    } catch (const std::exception& e) {
      dbDocumentos.Disconnect();
      ServerLog("Token " + id + ": attachments are off, their database cannot be reached: " + e.what());
    }
  }

  // Help desk: both rows must be there and connect, else mailbox and
  // notifications stay off. The keys are matched exactly as stored: the
  // scrambled words hold letters that upper-casing would change.
  gbHelpDesk = false;
  dbhelpdesk.Disconnect();
  dbhelpdesk_documento.Disconnect();
  try {
    Query row(&dbToken);
    row.SQL.SetText(R"sql(select * from token where id = :id)sql");
    ReopenToken(row, Encrypt("helpdesk"));
    if (!row.IsEmpty()) {
      ConnectFromRow(*this, row, dbhelpdesk, true);
      // A help-desk database kept as a schema of a PostgreSQL database sees
      // that schema alone: a help-desk table that is missing is an error,
      // never the company table of the same name. Kept for every later
      // reconnect of the link (the mailbox reconnects).
      dbhelpdesk.KeepToSchema("helpdesk");
      ReopenToken(row, Encrypt("helpdesk_documento"));
      if (row.IsEmpty()) throw db::DbError("the help-desk documents row is missing");
      // Nothing reads the help-desk documents: their row only has to lead
      // to a database that opens, and the session holds no link to it.
      ConnectFromRow(*this, row, dbhelpdesk_documento, true);
      dbhelpdesk_documento.Disconnect();
      gbHelpDesk = true;
    }
  } catch (const std::exception& e) {
    gbHelpDesk = false;
    dbhelpdesk.Disconnect();
    dbhelpdesk_documento.Disconnect();
    ServerLog("Token " + id + ": the help desk is off: " + e.what());
  }

  // The company connection reaches the help desk's tables as helpdesk.<table>,
  // again on every reconnect.
  if (result && gbHelpDesk) {
    try {
      dbConnection.Reach(dbhelpdesk, "helpdesk");
    } catch (const std::exception& e) {
      dbConnection.OnConnectSql.clear();
      ServerLog("Token " + id + ": the help desk is not reachable from the company database: " + e.what());
    }
  }

  return result;
}

void TUniMainModule::TableExist(const std::string& aTabla) {
  const auto it = KnownTables().find(Lower(aTabla));
  if (it == KnownTables().end()) throw db::DbError("No definition for the table " + aTabla);
  if (!db::TableExists(dbConnection, aTabla)) CreateKnownTable(it->first);
}

void TUniMainModule::CreateKnownTable(const std::string& tabla) {
  dbConnection.ExecScript(db::TranslateDdl(KnownTables().at(tabla), dbConnection.provider()));
  if (tabla != "clasificacion_cliente") return;

  qryUtility.Close();
  qryUtility.SQL.SetText(R"sql(select * from companias order by cia_codigo)sql");
  qryUtility.Open();
  Query ins(&dbConnection);
  ins.SQL.SetText(R"sql(
    insert into clasificacion_cliente
      (cia_codigo, ccl_codigo, ccl_descripcion, ccl_desde_dia, ccl_hasta_dia, ccl_ind_default, ccl_estado)
    values (:cia, :codigo, :descripcion, :desde, :hasta, :defecto, 'A'))sql");
  for (qryUtility.First(); !qryUtility.Eof(); qryUtility.Next()) {
    for (const Clase& c : kClases) {
      db::SetParams(ins, {{"cia", qryUtility.FieldByName("cia_codigo").AsString()}, {"codigo", c.codigo},
                         {"descripcion", c.descripcion}, {"desde", c.desde}, {"hasta", c.hasta},
                         {"defecto", c.porDefecto}});
      ins.ExecSQL();
    }
  }
}

void TUniMainModule::FieldExist(const std::string& aTabla, const std::string& aCampo,
                                const std::string& aTipo) {
  CheckIdentifier(aTabla);
  CheckIdentifier(aCampo);
  const bool table = db::TableExists(dbConnection, aTabla);
  AddMissingField(aTabla, aCampo, aTipo, table, table && db::ColumnExists(dbConnection, aTabla, aCampo));
}

void TUniMainModule::AddMissingField(const std::string& aTabla, const std::string& aCampo,
                                     const std::string& aTipo, bool tableThere, bool fieldThere) {
  // A database without the table (an installation that never had the module)
  // gets no column; the ALTER would only stop the token step.
  if (!tableThere) {
    ServerLog("The table " + aTabla + " does not exist; the column " + aCampo + " is not added");
    return;
  }
  if (fieldThere) return;
  dbConnection.ExecScript(db::TranslateDdl("alter table " + aTabla + " add " + Upper(aCampo) + " " + aTipo,
                                           dbConnection.provider()));
  const std::string campo = Lower(aCampo);
  if (campo == "div_porciento_mora")
    dbConnection.ExecScript(
        R"sql(update divisiones set div_porciento_mora = (select max(par_cargos) from parametros_cxc))sql");
  else if (campo == "div_diasgracia_mora")
    dbConnection.ExecScript(
        R"sql(update divisiones set div_diasgracia_mora = (select max(par_cargos_gracia) from parametros_cxc))sql");
}

void TUniMainModule::createfields() {
  for (const LaterColumn& c : kLaterColumns) FieldExist(c.table, c.column, c.type);
}

void TUniMainModule::UpdateCompanySchema() {
  const std::string key = SchemaKey(dbConnection);
  if (SchemaChecked(key)) return;
  // Sessions of one installation may reach this together: the transaction
  // makes them take turns (BEGIN IMMEDIATE on SQLite, an advisory lock on
  // PostgreSQL), so the second one finds the first one's tables.
  db::Transaction tx(dbConnection);
  dbConnection.TakeTurns(740610201);
  // The catalogue is read once for the tables and once for their columns,
  // not once for every table and column.
  std::vector<std::string> names(std::begin(kTokenTables), std::end(kTokenTables));
  for (const LaterColumn& c : kLaterColumns) names.push_back(c.table);
  std::set<std::string> tables = db::ExistingTables(dbConnection, names);
  for (const char* tabla : kTokenTables)
    if (tables.insert(tabla).second) CreateKnownTable(tabla);
  const std::set<std::string> fields = db::ExistingColumns(dbConnection, names);
  for (const LaterColumn& c : kLaterColumns)
    AddMissingField(c.table, c.column, c.type, tables.count(c.table) > 0,
                    fields.count(std::string(c.table) + "." + c.column) > 0);
  CreateMissingIndexes(dbConnection);
  tx.Commit();
  RememberSchemaChecked(key);
}

std::string TUniMainModule::InList(Query& q, const std::string& campo) {
  std::vector<std::string> values;
  for (q.First(); !q.Eof(); q.Next()) values.push_back(q.FieldByName(campo).AsString());
  q.First();
  return db::InListText(values);
}

void TUniMainModule::GetDivisionesUsuario(const std::string& aCompania) {
  gsdivsusr.clear();
  gsdivsusr = UserPlaces(qrydivisionesusuario, aCompania, gs_usuario, "div_codigo");
}

void TUniMainModule::GetLocalidadesUsuario(const std::string& aCompania) {
  gslocsusr.clear();
  gslocsusr = UserPlaces(qrylocalidadesusuario, aCompania, gs_usuario, "loc_codigo");
}

void TUniMainModule::getalmacenesUsuario(const std::string& /*aCompania*/) {
  // Always the session's company, whatever the caller passes: callers rely on it.
  gsalmsusr.clear();
  gsalmsusr = UserPlaces(qryalmacenesusuarios, gs_cia_codigo, gs_usuario, "alm_codigo");
}

std::string TUniMainModule::getAlmacenDefault(const std::string& aCia, const std::string& aLoc) {
  qryUtility.Close();
  qryUtility.SQL.SetText(
      R"sql(select * from localidades where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo)sql");
  qryUtility.ParamByName("cia_codigo").SetAsString(Company(aCia));
  qryUtility.ParamByName("loc_codigo").SetAsString(Location(aLoc));
  qryUtility.Open();
  return qryUtility.IsEmpty() ? std::string() : qryUtility.FieldByName("alm_default").AsString();
}

void TUniMainModule::ForgetUser() {
  signedIn_ = false;
  companyChangeLocked_ = false;
  // The sign-in's fields.
  for (std::string* f :
       {&gs_usuario, &gs_nombre_usuario, &gs_identificacion, &gsFormatCosto, &gs_usuario_helpdesk})
    f->clear();
  gbUsradm = false;
  // The company choice's fields and the user's access lists.
  for (std::string* f : {&gs_cia_codigo, &gs_loc_codigo, &gs_div_codigo, &gs_compania, &gs_localidad,
                         &gs_division, &gs_mon_codigo, &gsciasusr, &gsdivsusr, &gslocsusr, &gsalmsusr})
    f->clear();
  gb_ind_ncf = gbCEPOS = gbncfcia = gRefresh = false;
  gbLocalidadFiscal = true;
  // What the menu reads from the company, and the hand-overs between forms.
  for (std::string* f :
       {&gs_tpi_codigo, &gsFieldCosto, &gs_tipo_costo, &gsAlmDefault,  &gsRefArtUs,    &gsTdoES,
        &gsMensage,     &gsBeforeEdit, &gsAfterPost,   &gs_clt_codigo, &gs_tdo_codigo, &gs_lin_codigo,
        &gsdivtrs,      &gsloctrs,     &gsCiaExterna,  &gsLocExterna,  &gsCltExterno,  &gs_ind_backorder,
        &pfi_codigo,    &pfi_ano,      &dpf_codigo,    &gsReportname})
    f->clear();
  gr_itbis = 0;
  gi_trs_numero = 0;
  giCountSCR = giCountRecibos = 0;
  gbcompraavanzado = gbCltRelacionado = gbFinanciamientoExterno = false;
  gbMonitoreoSCR = gbMonitoreoRecibos = gbContinuar = gbStop = false;
  for (Query* q : {&qryusuario, &qrycompaniasusuario, &qrylocalidadesusuario, &qrydivisionesusuario,
                   &qryalmacenesusuarios, &qryopciones_usuario})
    q->Close();
}

bool TUniMainModule::NcfPorCompania(Query& companias) const {
  if (companias.IsEmpty()) return false;
  // Only the row of the company already chosen can say that it numbers
  // fiscal receipts by company; codes compare as the database compares them.
  const std::string cia = companias.FieldByName("cia_codigo").AsString();
  return !IsBlank(cia) && Upper(cia) == Upper(gs_cia_codigo) &&
         Lower(companias.FieldByName("cia_ncf_cialoc").AsString()) == "c";
}

void TUniMainModule::qrycompaniasusuarioAfterScroll(Query& DataSet) {
  const std::string cia = DataSet.IsEmpty() ? std::string() : DataSet.FieldByName("cia_codigo").AsString();
  gbncfcia = NcfPorCompania(DataSet);
  for (Query* q : {&qrydivisionesusuario, &qrylocalidadesusuario}) {
    q->Close();
    q->ParamByName("usr_codigo").SetAsString(gs_usuario);
    q->ParamByName("cia_codigo").SetAsString(cia);
    q->Open();
  }
}

}  // namespace balemo::core
