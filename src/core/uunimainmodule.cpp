/*
 * Holds what one session shares: its database connections, the queries the forms use and the
 * settings of configuration.ini. The constructor prepares providers and query texts;
 * UniGUIMainModuleCreate then resets the session values, reads the configuration and sets up the
 * token directory and the maker's database from it. Other code reaches the module through
 * UniMainModule(), which prefers the module bound to the thread and falls back on that of the UI
 * session. Connections made at start are tried and dropped again, so that an idle session holds
 * none of them. A bad setting is logged and the start goes on.
 */
#include "core/uunimainmodule.h"

#include <cmath>
#include <iostream>
#include <mutex>

#include "core/keyedrows.h"
#include "core/pickers.h"
#include "core/services_internal.h"
#include "platform/util/utf8.h"

namespace balemo::core {

using namespace detail;

namespace {

// The module bound to this thread by a MainModuleScope, null outside one. It is kept per thread so
// that sessions served at the same time do not see each other's module.
thread_local TUniMainModule* tCurrent = nullptr;

// Guards the sink and also the writing itself, so that lines from several sessions do not mix and
// the sink is not replaced while it runs.
std::mutex gLogMutex;
std::function<void(const std::string&)> gLogSink;

// Replaces the whole text of a query. Lines such as "select *" and "from token" end without a
// blank, so the text relies on Add to keep them apart.
void SetSql(Query& q, std::initializer_list<const char*> lines) {
  q.SQL.Clear();
  for (const char* l : lines) q.SQL.Add(l);
}

// UTF-8 to UTF-16 code units and back; invalid bytes pass as U+FFFD.
// The constant every stored password and token directory value was scrambled with.
constexpr char16_t kScramble = 0xA5;

}  // namespace

// ---- Accessor and log ----

namespace {
TUniMainModule* CurrentModule() {
  // A scope wins over the UI session. The cast gives null when the session's main module is of
  // another type, so callers must be ready for null.
  if (tCurrent) return tCurrent;
  if (ui::UiSession* s = ui::CurrentSessionOrNull()) return dynamic_cast<TUniMainModule*>(s->MainModule());
  return nullptr;
}
}  // namespace

// Throws instead of handing out a null reference. Code that may run outside a session asks
// HasUniMainModule first.
TUniMainModule& UniMainModule() {
  TUniMainModule* m = CurrentModule();
  if (!m) throw std::logic_error("No session data module is current on this thread");
  return *m;
}

bool HasUniMainModule() { return CurrentModule() != nullptr; }

// Remembers the module that was current and puts it back at the end, so scopes can be nested: with
// A current, a scope for B makes B current and its end restores A. Scopes must end in reverse
// order and on the thread that made them, as local variables do.
MainModuleScope::MainModuleScope(TUniMainModule& m) : previous_(tCurrent) { tCurrent = &m; }
MainModuleScope::~MainModuleScope() { tCurrent = previous_; }

// The sink runs while the lock is held and the mutex is not recursive, so a sink must not call
// ServerLog or SetServerLogSink itself. Without a sink the text goes to the standard error stream.
void ServerLog(const std::string& text) {
  std::lock_guard<std::mutex> lock(gLogMutex);
  if (gLogSink)
    gLogSink(text);
  else
    std::cerr << "[balemo] " << text << std::endl;
}

void TUniMainModule::LogFailure(const std::string& text) { ServerLog(text); }

// Waits for a log call in progress before changing the sink; an empty function brings back the
// standard error stream.
void SetServerLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(gLogMutex);
  gLogSink = std::move(sink);
}

// ---- Module ----

TUniMainModule::TUniMainModule(std::string startPath) : startPath_(std::move(startPath)) {
  // Later paths are made by plain joining, as in gsPathApp + "files/configuration.ini", so the
  // path must end in a slash: "/srv/app" becomes "/srv/app/". An empty path stays empty and leaves
  // those names relative to the working directory; adding a slash would turn them into paths from
  // the root.
  startPath_ = util::IniPath(startPath_);
  if (!startPath_.empty() && startPath_.back() != '/') startPath_.push_back('/');
  // Until a token is applied the company connection points nowhere; its
  // provider is the default of the token directory's settings.
  dbConnection.SetProviderName("SQLite");
  dbToken.SetProviderName("SQLite");
  // Between its events a session holds no link to an embedded database.
  for (Connection* c : Connections()) c->LendLinks = true;
  SetDesignTimeSql();
}

// The one list of the session's connections. A new connection must be added here, and the array
// size raised, or it will neither lend its links nor release them when an event ends.
std::array<Connection*, 7> TUniMainModule::Connections() {
  return {&dbConnection, &dbToken,    &dbhelpdesk, &dbhelpdesk_documento, &DBConnectionDGII,
          &dbDocumentos, &dbBALEMO};
}

// The counterpart of LendLinks, set in the constructor: each connection gives its link back
// between events.
void TUniMainModule::EventEnded() {
  for (Connection* c : Connections()) c->ReleaseLink();
}

// The session ends (sign-out, time-out, closed login form) by freeing its module.
TUniMainModule::~TUniMainModule() {
  // The thread would otherwise keep a pointer to a destroyed module, and CurrentModule would hand
  // it out.
  if (tCurrent == this) tCurrent = nullptr;
  // An exception that leaves a destructor ends the whole process, and with it the other sessions,
  // so a failure while closing is dropped here.
  try {
    UniGUIMainModuleDestroy();
  } catch (...) {
  }
}

// Gives the queries their texts and scroll handlers without opening any; whoever opens a query
// must first set its parameters. The key lists of SelectByKey and EditByKey join column names with
// semicolons, and the optional last argument of SelectByKey is the sort order.
void TUniMainModule::SetDesignTimeSql() {
  // Only the stored id is raised to upper case, so the caller must pass the parameter in upper
  // case already: a stored "abc" is found by "ABC", not by "abc".
  SetSql(qryToken, {"select *", "from token", "where upper(id) = :id"});
  SelectByKey(qrymensaje_sistema, "mensaje_sistema", "codigo");
  SelectByKey(qryusuario, "usuarios", "usr_codigo");
  SelectByKey(qrycompaniasusuario, "viewcompania_usuario", "usr_codigo", "upper(cia_descripcion)");
  qrycompaniasusuario.AfterScroll = [this](Query& q) { qrycompaniasusuarioAfterScroll(q); };
  SelectByKey(qrylocalidadesusuario, "viewlocalidad_usuario", "usr_codigo;cia_codigo",
              "div_codigo, upper(loc_descripcion)");
  qrydivisionesusuario.SQL.SetText(kUserDivisions);
  // Grouping gives one row per warehouse even when the user reaches it through several locations;
  // max() is needed because the description is not a grouping column. The coalesce keeps the label
  // when a description is null, since joining with null gives null: code 01 then reads "01 | ".
  // The next query is for a single location and is not grouped.
  SetSql(qryalmacenesusuarios,
         {"select cia_codigo, alm_codigo, max(alm_descripcion) alm_descripcion,",
          "       alm_codigo || ' | ' || coalesce(max(alm_descripcion), '') alm_descripcion_codigo",
          "from viewalmacen_localidad_usuario", "where cia_codigo = :cia_codigo",
          "and usr_codigo = :usr_codigo", "group by cia_codigo, alm_codigo", "order by alm_codigo"});
  SetSql(qryalmaceneslocalidadesusuario,
         {"select v.*, '[' || v.alm_codigo || '] ' || coalesce(v.alm_descripcion, '') codigo_descripcion",
          "from viewalmacen_localidad_usuario v", "where v.cia_codigo = :cia_codigo",
          "and v.loc_codigo = :loc_codigo", "and v.usr_codigo = :usr_codigo", "order by v.alm_codigo"});
  qryLocalidadesdivisionesusuario.SQL.SetText(kUserLocationsOfDivision);
  // Lists the company's locations without filtering by user. The menu looks up alm_default by
  // loc_codigo in this list, so it must go on selecting both columns.
  SetSql(qryLocalidades,
         {"select l.*, '[' || l.loc_codigo || '] ' || coalesce(l.loc_descripcion, '') codigo_descripcion",
          "from localidades l", "where l.cia_codigo = :cia_codigo",
          "order by l.div_codigo, upper(l.loc_descripcion)"});
  SelectByKey(qrylocalidad, "localidades", "cia_codigo;loc_codigo");
  SetSql(qrydivisiones,
         {"select d.*, '[' || d.div_codigo || '] ' || coalesce(d.descripcion, '') codigo_descripcion",
          "from divisiones d", "where d.cia_codigo = :cia_codigo", "order by upper(d.descripcion)"});
  SetSql(qrycompanias,
         {"select c.*, '[' || c.cia_codigo || '] ' || coalesce(c.cia_descripcion, '') codigo_descripcion",
          "from companias c", "order by c.cia_codigo"});
  SetSql(qryalmacenes,
         {"select a.*, '[' || a.alm_codigo || '] ' || coalesce(a.alm_descripcion, '') descripcion",
          "from almacenes a", "where a.cia_codigo = :cia_codigo", "order by upper(a.alm_descripcion)"});
  SetSql(qryTiposDocumentos, {"select t.*, concat(t.tdo_descripcion, ' (', t.tdo_codigo, ')') descripcion",
                              "from tipos_documentos t", "where t.cia_codigo = :cia_codigo",
                              "and t.tdo_estado = 'A'", "order by t.tdo_descripcion"});
  // Reads one type by its code whatever its state, so a type that is no longer active is still
  // found here although qryTiposDocumentos leaves it out.
  SetSql(qrytipos_documentos, {"select * ", "from tipos_documentos", "where cia_codigo = :cia_codigo",
                               "and tdo_codigo = :tdo_codigo"});
  SetSql(qrycondicionespago, {"select *", "from condiciones_pago", "where cia_codigo = :cia_codigo",
                              "and cpa_estado = 'A'", "order by cpa_descripcion"});
  // Likewise finds a payment condition by code even when it is not active, which the list in
  // qrycondicionespago does not.
  SetSql(qryCondiciones_pago, {"select * from condiciones_pago", "where cia_codigo = :cia_codigo",
                               "and cpa_codigo = :cpa_codigo"});
  SetSql(qryClasesCostosGastos,
         {"select c.*, '[' || c.ccg_codigo || '] ' || coalesce(c.ccg_descripcion, '') descripcion",
          "from clasificacion_costos_gastos c", "where c.cia_codigo = :cia_codigo", "and c.ccg_estado = 'A'",
          "order by c.ccg_codigo"});
  SelectByKey(qrycobradores, "cobradores", "cia_codigo", "upper(cob_nombre)");
  SelectByKey(qryvendedores, "vendedores", "cia_codigo", "upper(ven_nombre)");
  SelectByKey(qrygruposclientes, "clientes_grupos", "cia_codigo", "upper(cgr_descripcion)");
  SelectByKey(qrytiposclientes, "tipos_clientes", "cia_codigo", "upper(tcl_descripcion)");
  SelectByKey(qrystatusclientes, "status_clientes", "cia_codigo", "upper(stc_descripcion)");
  SelectByKey(qryvendedoresdivision, "vendedores", "cia_codigo;div_codigo", "upper(ven_nombre)");
  SetSql(qrystatusnota, {"select *", "from status_nota", "where cia_codigo = :cia_codigo", "and estado = 'A'",
                         "order by descripcion"});
  SetSql(qryacciones, {"select *", "from accion", "where cia_codigo = :cia_codigo", "and estado = 'A'",
                       "order by descripcion_accion"});
  SetSql(qrylineas,
         {"select l.*, coalesce(l.lin_descripcion, '') || ' [' || l.lin_codigo || ']' lin_descripcion_codigo",
          "from lineas l", "where l.cia_codigo = :cia_codigo", "order by l.lin_descripcion"});
  SetSql(qrymarcas,
         {"select m.*, coalesce(m.mar_descripcion, '') || ' [' || m.mar_codigo || ']' mar_descripcion_codigo",
          "from marcas m", "where m.cia_codigo = :cia_codigo", "order by m.mar_descripcion"});
  SetSql(qrysublineas,
         {"select s.*, coalesce(s.sbl_descripcion, '') || ' [' || s.sbl_codigo || ']' sbl_descripcion_codigo",
          "from sublineas s", "where s.cia_codigo = :cia_codigo", "and s.lin_codigo = :lin_codigo",
          "order by s.sbl_descripcion"});
  SetSql(qryTransportes,
         {"select m.*, '[' || m.mtr_codigo || '] ' || coalesce(m.mtr_descripcion, '') mtr_descripcion_codigo",
          "from medios_transporte m", "where m.cia_codigo = :cia_codigo", "order by m.mtr_descripcion"});
  SelectByKey(qrychoferes, "choferes", "cia_codigo", "cho_nombres");
  SetSql(qryconceptosdesembolsos,
         {"select d.*, '[' || d.cdc_codigo || '] ' || coalesce(d.cdc_descripcion, '') descripcion_codigo",
          "from desembolsos_conceptos d", "where d.cia_codigo = :cia_codigo", "order by d.cdc_descripcion"});
  SelectByKey(qrycomprobantesfiscales, "comprobantes_fiscales", "cia_codigo", "ncf_codigo");
  SetSql(qrymonedas, {"select *", "from monedas", "order by mon_descripcion"});
  SetSql(qryunidades_medidas, {"select *", "from unidades_medidas", "order by unm_descripcion"});
  SelectByKey(qrytiposinventarios, "tipos_inventario", "cia_codigo");
  SelectByKey(qryarticulos, "articulos", "cia_codigo");
  SelectByKey(qryparametros_con, "parametros_con", "cia_codigo");
  SelectByKey(qrycodigosdiario, "codigos_diario", "cia_codigo");
  SelectByKey(qrycajas_localidad, "caja", "cia_codigo;loc_codigo");
  SelectByKey(qrybancos, "bancos", "cia_codigo", "ban_descripcion");
  // The accounts list follows the bank the user is on.
  qrybancos.AfterScroll = [this](Query& bancos) {
    // Runs each time the bank list moves to another row. The accounts must be closed first so that
    // opening them reads again with the new bank.
    qrycuentas_banco.Close();
    qrycuentas_banco.ParamByName("cia_codigo").SetAsString(gs_cia_codigo);
    // An empty bank list has no row to take a code from, so an empty code is sent in its place.
    qrycuentas_banco.ParamByName("ban_codigo")
        .SetAsString(bancos.IsEmpty() ? std::string() : bancos.FieldByName("ban_codigo").AsString());
    qrycuentas_banco.Open();
  };
  // The names are exchanged on purpose of display: cta_codigo carries the bare account number,
  // while cta_numero is the label, such as "[ 123 ]  Nómina". Code that needs the number itself
  // must read cta_codigo. The sort names c.cta_numero, the table's column, and so follows the
  // number and not the label.
  SetSql(
      qrycuentas_banco,
      {"select c.cia_codigo, c.ban_codigo, c.cta_numero cta_codigo, c.cta_descripcion,",
       "       '[ ' || c.cta_numero || ' ]  ' || coalesce(c.cta_descripcion, '') cta_numero,",
       "       c.cta_chk_numero, c.cta_dpt_numero, c.cta_deb_numero, c.cta_cre_numero, c.cta_tra_numero,",
       "       c.cta_chk_automaticos, c.cta_dpt_automaticos, c.cta_deb_automaticos, c.cta_cre_automaticos,",
       "       c.cat_codigo, c.mon_codigo", "from bancos_cuentas c", "where c.cia_codigo = :cia_codigo",
       "and c.ban_codigo = :ban_codigo", "order by c.cta_numero"});
  SelectByKey(qryCuenta, "catalogo_cuentas", "cia_codigo;cat_codigo");
  SelectByKey(qrycodigodiario, "codigos_diario", "cia_codigo;cdi_codigo");
  EditByKey(qrysecuencia_documentos_loc, "secuencia_documentos_loc", "cia_codigo;loc_codigo;tdo_codigo");
  EditByKey(qryarticulo_almacen, "articulos_almacen", "cia_codigo;alm_codigo;tpi_codigo;art_codigo");
  SelectByKey(qryArticulo, "articulos", "cia_codigo;tpi_codigo;art_codigo");
  SelectByKey(qryArticulo_Ensamblado, "articulos_ensamblados", "cia_codigo;tpi_codigo;art_codigo",
              "art_codigo_componente");
  SetSql(qrycliente, {"select *", "  from clientes", " where cia_codigo = :cia_codigo",
                      "   and clt_codigo = :clt_codigo"});
  EditByKey(qrytransaccion_inv, "transacciones_inv", "cia_codigo;loc_codigo;tdo_codigo;tri_codigo");
  EditByKey(qrytransaccion_inv_detalle, "transacciones_inv_detalle",
            "cia_codigo;loc_codigo;tdo_codigo;tri_codigo;dti_item");
  EditByKey(qrytransaccion_cxc, "transacciones_cxc", "cia_codigo;loc_codigo;tdo_codigo;cxc_codigo;cxc_item");
  EditByKey(qrytransaccion_cxc_detalle, "transacciones_cxc_detalle",
            "cia_codigo;loc_codigo;tdo_codigo;cxc_codigo;dcc_item");
  // Gives one row per line of a return whose state is 'P', with the header, payment condition,
  // document type, receivables parameters and article repeated on each. These are inner joins: a
  // line whose article is not found drops out, and a missing condition, type or parameter row
  // leaves the result empty. Several of the tables share column names, so the line's warehouse
  // gets an alias of its own, alm_codigo_detalle.
  SetSql(qryActualizaDevoluciones,
         {"select dev.*, cpa.*, tdo.*, par.*, dde.*, dde.alm_codigo alm_codigo_detalle, art.*",
          "  from devoluciones_ventas dev, condiciones_pago cpa, tipos_documentos tdo,",
          "       parametros_cxc par, devoluciones_ventas_detalle dde, articulos art",
          " where dev.cia_codigo = :cia_codigo", "   and dev.loc_codigo = :loc_codigo",
          "   and dev.tdo_codigo = :tdo_codigo", "   and dev.dev_codigo = :dev_codigo",
          "   and dev.dev_estado = 'P'",
          "   and cpa.cia_codigo = dev.cia_codigo and cpa.cpa_codigo = dev.cpa_codigo",
          "   and tdo.cia_codigo = dev.cia_codigo and tdo.tdo_codigo = dev.tdo_codigo",
          "   and par.cia_codigo = dev.cia_codigo",
          "   and dde.cia_codigo = dev.cia_codigo and dde.loc_codigo = dev.loc_codigo",
          "   and dde.tdo_codigo = dev.tdo_codigo and dde.dev_codigo = dev.dev_codigo",
          "   and art.cia_codigo = dde.cia_codigo and art.tpi_codigo = dde.tpi_codigo and art.art_codigo = "
          "dde.art_codigo",
          " order by dde.dde_item"});
  // The pair has a direction: looking up the same two units the other way round asks for a
  // different row.
  SetSql(qryunidades_medidas_conversion,
         {"select *", "  from unidades_medidas_conversion", " where unm_codigo      = :unm_codigo",
          "   and unm_codigo_base = :unm_codigo_base"});
  SelectByKey(qryactualizacxp, "viewtransacciones_cxp_detalle", "cia_codigo;loc_codigo;tdo_codigo;cxp_codigo",
              "dcp_item");
  SetSql(qryComentariosticketusuarios,
         {"select *", "from viewcomentario_ticket_usuario", "where cia_codigo = :cia_codigo",
          "and usr_codigo = :usr_codigo", "and indicador_lectura = 'N'", "order by fecha_envio desc"});
  SelectByKey(qryrncdgii, "identificacion", "identificacion");
}

// Besides logging, keeps the text in startupWarnings_. A message that need not be kept there goes
// to ServerLog directly.
void TUniMainModule::Warn(const std::string& text) {
  startupWarnings_.push_back(text);
  ServerLog(text);
}

// Defaults are set before the file is read, because a key that is missing keeps the value its
// field already has. The token directory and the maker's database come after the load since both
// read config_.
void TUniMainModule::UniGUIMainModuleCreate() {
  startupWarnings_.clear();
  gbLocalidadFiscal = true;
  gsdivtrs.clear();
  gsloctrs.clear();
  gbSecuenciaME = false;
  gsPathApp = startPath_;
  giIntervalo = 600000;
  // Counted in ticks of the menu's timer while the monitor is open: with 300, the refresh comes on
  // the 300th tick and the counter returns to 0. Zero or less turns the refresh off. The menu
  // compares counter and limit for equality, so the counters must start below the limit.
  giTimeSCR = 300;
  giCountSCR = 0;
  giTimeRecibos = 300;
  giCountRecibos = 0;
  giDiasGraciaSeguimiento = 15;
  gsciasusr.clear();
  gbMonitoreoSCR = false;
  gbMonitoreoRecibos = false;

  const std::string iniPath = gsPathApp + "files/configuration.ini";
  // A missing file does not stop the session; it is logged but not kept among the startup
  // warnings.
  config_ = util::IniFile::Load(iniPath);
  if (!config_.Loaded()) ServerLog("No configuration file at " + iniPath + "; defaults are used");

  ConfigureTokenDirectory();

  // Each field is passed as its own default, so an absent key leaves it unchanged.
  gs_token = config_.ReadString("DEFAULT", "token", gs_token);
  gs_usrdefault = config_.ReadString("DEFAULT", "userdefault", gs_usrdefault);
  gs_passworddefault = config_.ReadString("DEFAULT", "Passworddefault", gs_passworddefault);
  gs_ciadefault = config_.ReadString("DEFAULT", "companiadefault", gs_ciadefault);
  gs_locdefault = config_.ReadString("DEFAULT", "localidaddefault", gs_locdefault);

  // A key that is not a whole number keeps its default and is reported;
  // the session still starts.
  const std::pair<const char*, int*> integers[] = {{"intervalo", &giIntervalo},
                                                   {"graciaseguimiento", &giDiasGraciaSeguimiento},
                                                   {"intervaloscr", &giTimeSCR},
                                                   {"intervalori", &giTimeRecibos}};
  for (const auto& [key, field] : integers) {
    const std::string text = Trim(config_.ReadString("DEFAULT", key));
    // A blank value counts as an absent key: the default stays and no warning is given.
    if (text.empty()) continue;
    auto v = ParseInteger(text);
    // The range is checked before the cast to int. A value such as 3000000000 lies beyond
    // INT32_MAX and would be changed by the cast, so it is reported and the default kept.
    if (v && *v >= INT32_MIN && *v <= INT32_MAX)
      *field = static_cast<int>(*v);
    else
      Warn("configuration.ini: [DEFAULT] " + std::string(key) + " = \"" + text +
           "\" is not a whole number; the default " + std::to_string(*field) + " is used");
  }

  // Stays 0 both when the key is absent and when it cannot be read as a number; only the second
  // case gives a warning.
  grVersion = 0;
  const std::string version = Trim(config_.ReadString("VERSION", "version"));
  if (!version.empty()) {
    // '.' is the decimal point; "2,5" is not read as 25.
    if (auto v = util::ParseAmount(version))
      grVersion = *v;
    else
      Warn("configuration.ini: [VERSION] version = \"" + version + "\" is not a number; 0 is used");
  }
  gsFormat = "#,0.00";

  ConnectMaker();
}

// Fills dbToken from [DBCONNECTION], with the values of dbConnection standing in for absent keys,
// and then tries it once. A provider that is refused or an empty database name ends the set-up
// early with a warning; the session still starts, but without tokens.
void TUniMainModule::ConfigureTokenDirectory() {
  dbToken.Disconnect();
  const std::string portText = Trim(config_.ReadString("DBCONNECTION", "port"));
  int port = dbConnection.Port;
  if (!portText.empty()) {
    auto v = ParseInteger(portText);
    // Ports run from 0 to 65535; 70000 is a whole number but is reported, and the port of
    // dbConnection is used.
    if (v && *v >= 0 && *v <= 65535)
      port = static_cast<int>(*v);
    else
      Warn("configuration.ini: [DBCONNECTION] port = \"" + portText + "\" is not a port number; " +
           std::to_string(port) + " is used");
  }
  dbToken.Port = port;
  dbToken.Server = config_.ReadString("DBCONNECTION", "server", dbConnection.Server);
  try {
    dbToken.SetProviderName(config_.ReadString("DBCONNECTION", "ProviderName", dbConnection.ProviderName()));
  } catch (const db::DbError& e) {
    Warn(std::string("configuration.ini: [DBCONNECTION] ProviderName: ") + e.what() +
         "; the token directory is off");
    // The database, user name and password settings are left unread, as there is no provider to
    // use them with.
    return;
  }
  std::string database = util::IniPath(config_.ReadString("DBCONNECTION", "Database", dbConnection.Database));
  // An embedded token directory named by a relative path lies under the application folder.
  dbToken.Database = dbToken.DatabaseUnder(gsPathApp, database);
  dbToken.Username = config_.ReadString("DBCONNECTION", "Username", dbConnection.Username);

  // Must follow the assignment of Username, which it examines to choose the password and may
  // replace.
  ApplyFixedLogin(dbToken);

  if (dbToken.Database.empty()) {
    Warn("configuration.ini: [DBCONNECTION] names no token directory database; tokens cannot be looked up");
    return;
  }
  // Only tried here, so that the login form can tell at once; the token
  // step opens it again when it needs it.
  try {
    dbToken.Connect();
  } catch (const std::exception& e) {
    Warn(std::string("The token directory cannot be reached: ") + e.what());
  }
  // Outside the try block, so the link is dropped whether the trial succeeded or failed.
  dbToken.Disconnect();
}

// Tries the optional database once and records the outcome in gConnectBMQ. The flag remains true
// after the disconnection at the end, so it tells that the database answered at start, not that it
// is connected now.
void TUniMainModule::ConnectMaker() {
  gConnectBMQ = false;
  dbBALEMO.Disconnect();
  // The maker's message database is optional: without its section the banner
  // simply leaves the maker's messages out.
  if (!config_.SectionExists("BALEMO")) return;
  try {
    dbBALEMO.SetProviderName(config_.ReadString("BALEMO", "ProviderName", "SQLite"));
    dbBALEMO.Server = config_.ReadString("BALEMO", "server");
    const std::string port = Trim(config_.ReadString("BALEMO", "port"));
    // A blank port becomes 0. Text that is no integer throws, and the handler below logs it like a
    // failed connection.
    dbBALEMO.Port = port.empty() ? 0 : static_cast<int>(IntegerOrThrow(port));
    std::string database = util::IniPath(config_.ReadString("BALEMO", "Database"));
    dbBALEMO.Database = dbBALEMO.DatabaseUnder(gsPathApp, database);
    dbBALEMO.Username = config_.ReadString("BALEMO", "Username");
    dbBALEMO.Password = config_.ReadString("BALEMO", "Password");
    // Leaves gConnectBMQ false, as set at the top, without trying to connect.
    if (dbBALEMO.Database.empty()) return;
    dbBALEMO.Connect();
    // Must be read before the disconnection below.
    gConnectBMQ = dbBALEMO.Connected();
  } catch (const std::exception& e) {
    // Goes to the log alone and not through Warn, so the absence of this optional database is not
    // among the startup warnings.
    ServerLog(std::string("The maker's message database cannot be reached: ") + e.what());
  }
  // A page that is only opened holds no database: the menu's banner opens
  // this one again when it reads it.
  dbBALEMO.Disconnect();
}

void TUniMainModule::UniGUIMainModuleDestroy() {
  dbConnection.Close();
  DBConnectionDGII.Close();
  dbhelpdesk.Close();
  dbToken.Close();
}

// Chooses the password of a connection whose Username is already set. A stored password comes
// first; next, for the user "sa" in any case of letters, the SaUsername and SaPassword pair, when
// SaUsername is configured; last, the general Password key. Only the second case changes the user
// name too.
void TUniMainModule::ApplyFixedLogin(db::Connection& c, const std::string& storedPassword) const {
  if (!Trim(storedPassword).empty()) {
    // Encrypt also undoes itself, so this turns the stored text back into the password. Trim
    // serves only for the test above; the text is converted whole, since a blank may be part of
    // the scrambled form.
    c.Password = Encrypt(storedPassword);
  } else if (Lower(c.Username) == "sa" && config_.ValueExists("DBCONNECTION", "SaUsername")) {
    c.Username = config_.ReadString("DBCONNECTION", "SaUsername");
    c.Password = config_.ReadString("DBCONNECTION", "SaPassword");
  } else {
    c.Password = config_.ReadString("DBCONNECTION", "Password");
  }
}

// Applies an exclusive or to each UTF-16 unit, so a second call gives the first text back: "A" is
// 0x41, becomes 0xE4, and returns to 0x41. Working on units instead of bytes keeps the result
// valid UTF-8. Only the low byte of a unit changes, so the two halves of a surrogate pair remain a
// pair.
std::string TUniMainModule::Encrypt(const std::string& cadena) const {
  std::u16string units = util::Utf8ToUtf16(cadena);
  for (auto& u : units) u = static_cast<char16_t>(u ^ kScramble);
  return util::Utf16ToUtf8(units);
}

// Lets a caller leave the company blank to mean the session's own. The session value is read at
// each call, so a change of company counts from the next one; a value that is not blank is
// returned as given.
std::string TUniMainModule::Company(const std::string& aCia) const {
  return IsBlank(aCia) ? gs_cia_codigo : aCia;
}
// The same rule for the location.
std::string TUniMainModule::Location(const std::string& aLoc) const {
  return IsBlank(aLoc) ? gs_loc_codigo : aLoc;
}

// Stores the message before stopping, because Abort does not return: callers need no return of
// their own after a refusal, and whoever handles the abort finds the reason in gsMensage.
void TUniMainModule::Refuse(const std::string& text) {
  gsMensage = text;
  Abort();
}

}  // namespace balemo::core
