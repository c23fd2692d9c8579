#pragma once
// The session data module: one per browser session. It owns the session's
// database connections, the shared queries that forms bind to or read after a
// service call, the session fields (company, location, user, access lists,
// hand-over values between forms) and the business services every subsystem
// calls. Forms reach the running session's module through UniMainModule().
//
// Services that leave a query on a row do so on purpose: callers read further
// columns from it right after the call, before the next service replaces it.
// No service starts, commits or rolls back a transaction on dbConnection
// that its caller opened; what a service writes belongs to the caller's
// transaction (the audit row commits by itself only when there is none).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/abort.h"
#include "core/doctypes.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/util/datetime.h"
#include "platform/util/ini.h"

namespace balemo::ui {
class Form;
class StringGrid;
}  // namespace balemo::ui
namespace balemo::report {
class Report;
}  // namespace balemo::report

namespace balemo::core {

struct TMenuItem;
struct StockMoveOptions;
struct StockMoveResult;
struct StockPolicy;
using db::Connection;
using db::Query;

class TUniMainModule : public ui::MainModuleBase {
 public:
  // startPath: the application folder (ends with '/'); the configuration is
  // read from startPath + "files/configuration.ini" by the create handler.
  explicit TUniMainModule(std::string startPath = "");
  ~TUniMainModule() override;
  // Failures shown to the user in plain words keep their raw text in the server log.
  void LogFailure(const std::string& text) override;
  // Gives the embedded databases' links back to the process's pool.
  void EventEnded() override;
  TUniMainModule(const TUniMainModule&) = delete;
  TUniMainModule& operator=(const TUniMainModule&) = delete;

  // ---- Connections ----
  Connection dbConnection;          // the company database of the session
  Connection dbToken;               // token directory (table token)
  Connection dbhelpdesk;            // help-desk database (mailbox, tickets)
  Connection dbhelpdesk_documento;  // help-desk documents (connected, never queried)
  Connection DBConnectionDGII;      // taxpayer register copy (identificacion)
  Connection dbDocumentos;          // attachments (documento_adjunto)
  Connection dbBALEMO;              // the maker's broadcast messages (mensaje_global)

  // ---- Scratch queries (SQL written before each use) ----
  Query qryUtility{&dbConnection};
  Query qryUtility1{&dbConnection};
  Query qryutility2{&dbConnection};
  Query adoqryutility{&dbConnection};
  Query qryncf{&dbConnection};
  Query qryBalancecxp{&dbConnection};
  Query qryBalanceCliente{&dbConnection};
  Query qryopciones_usuario{&dbConnection};
  Query qryanticipoaplicado{&dbConnection};
  Query qryutilityHD{&dbhelpdesk};
  Query qrybalemo{&dbBALEMO};

  // ---- Queries with fixed SQL (":name" parameters) ----
  Query qryToken{&dbToken};
  Query qrymensaje_sistema{&dbConnection};
  Query qryusuario{&dbConnection};
  Query qrycompaniasusuario{&dbConnection};
  Query qrylocalidadesusuario{&dbConnection};
  Query qrydivisionesusuario{&dbConnection};
  Query qryalmacenesusuarios{&dbConnection};
  Query qryalmaceneslocalidadesusuario{&dbConnection};
  Query qryLocalidadesdivisionesusuario{&dbConnection};
  Query qryLocalidades{&dbConnection};
  Query qrylocalidad{&dbConnection};
  Query qrydivisiones{&dbConnection};
  Query qrycompanias{&dbConnection};
  Query qryalmacenes{&dbConnection};
  Query qryTiposDocumentos{&dbConnection};
  Query qrytipos_documentos{&dbConnection};
  Query qrycondicionespago{&dbConnection};
  Query qryCondiciones_pago{&dbConnection};
  Query qryClasesCostosGastos{&dbConnection};
  Query qrycobradores{&dbConnection};
  Query qryvendedores{&dbConnection};
  Query qrygruposclientes{&dbConnection};
  Query qrytiposclientes{&dbConnection};
  Query qrystatusclientes{&dbConnection};
  Query qryvendedoresdivision{&dbConnection};
  Query qrystatusnota{&dbConnection};
  Query qryacciones{&dbConnection};
  Query qrylineas{&dbConnection};
  Query qrymarcas{&dbConnection};
  Query qrysublineas{&dbConnection};
  Query qryTransportes{&dbConnection};
  Query qrychoferes{&dbConnection};
  Query qryconceptosdesembolsos{&dbConnection};
  Query qrycomprobantesfiscales{&dbConnection};
  Query qrymonedas{&dbConnection};
  Query qryunidades_medidas{&dbConnection};
  Query qrytiposinventarios{&dbConnection};
  Query qryarticulos{&dbConnection};
  Query qryparametros_con{&dbConnection};
  Query qrycodigosdiario{&dbConnection};
  Query qrycajas_localidad{&dbConnection};
  Query qrybancos{&dbConnection};
  Query qrycuentas_banco{&dbConnection};
  Query qryCuenta{&dbConnection};
  Query qrycodigodiario{&dbConnection};
  Query qrysecuencia_documentos_loc{&dbConnection};
  Query qryarticulo_almacen{&dbConnection};
  Query qryArticulo{&dbConnection};
  Query qryArticulo_Ensamblado{&dbConnection};
  Query qrycliente{&dbConnection};
  Query qrytransaccion_inv{&dbConnection};
  Query qrytransaccion_inv_detalle{&dbConnection};
  Query qrytransaccion_cxc{&dbConnection};
  Query qrytransaccion_cxc_detalle{&dbConnection};
  Query qryActualizaDevoluciones{&dbConnection};
  Query qryunidades_medidas_conversion{&dbConnection};
  Query qryactualizacxp{&dbConnection};
  Query qryComentariosticketusuarios{&dbhelpdesk};
  Query qryrncdgii{&DBConnectionDGII};

  // ---- Session fields ----
  std::string gs_cia_codigo, gs_loc_codigo, gs_div_codigo, gs_usuario;
  std::string gsPathApp, gsReportname;
  std::string gs_compania, gs_localidad, gs_division, gs_nombre_usuario;
  std::string pfi_codigo, pfi_ano, gsTdoES, dpf_codigo;
  std::string gs_token, gs_usrdefault, gs_passworddefault, gs_ciadefault, gs_locdefault;
  std::string gs_mon_codigo;
  std::string gsFormat, gsMensage, gs_clt_codigo, gs_tdo_codigo, gs_ban_codigo, gs_cta_numero;
  std::string gs_usuario_helpdesk, gs_identificacion, gsFormatCosto, gs_tpi_codigo;
  std::string gsBeforeEdit, gsAfterPost;
  std::string gsciasusr, gsdivsusr, gslocsusr;
  std::string gsAlmDefault, gs_tipo_costo, gsFieldCosto, gs_lin_codigo, gsalmsusr, gsRefArtUs;
  std::string gsdivtrs, gsloctrs;
  std::string gsCiaExterna, gsLocExterna, gsCltExterno;
  std::string gs_ind_backorder;
  bool gRefresh = false;
  bool gbPagoEfectivoSuplidor = false;
  bool gbHelpDesk = false;
  bool gbCltRelacionado = false;
  bool gbMonitoreoSCR = false, gbMonitoreoRecibos = false;
  bool gb_ind_ncf = false;
  bool gbContinuar = false;
  bool gbcompraavanzado = false;
  bool gbStop = false;
  bool gbUsradm = false;
  bool gbSecuenciaME = false;
  bool gbAdjunto = false;
  bool gbFinanciamientoExterno = false;
  bool gbCEPOS = false;
  bool gbLocalidadFiscal = true;
  bool gbncfcia = false;
  bool gConnectBMQ = false;
  double grVersion = 0;
  double gr_itbis = 0;
  int gi_trs_numero = 0;
  int gitipousuariohelpdesk = 0;
  int giIntervalo = 600000;
  int giTimeSCR = 300, giTimeRecibos = 300;
  int giCountSCR = 0, giCountRecibos = 0;
  int giDiasGraciaSeguimiento = 15;

  // ---- Life cycle ----
  // Defaults, the configuration file, the token directory and the maker's
  // message database. Never throws: what could not be read or reached is
  // reported in StartupWarnings() and the server log, and its defaults stay.
  void UniGUIMainModuleCreate();
  void UniGUIMainModuleDestroy();
  const std::vector<std::string>& StartupWarnings() const { return startupWarnings_; }
  // The configuration file as read by the create handler (later steps read
  // keys of their own from it).
  const util::IniFile& Configuration() const { return config_; }
  const std::string& StartPath() const { return startPath_; }

  // ---- Password transform (user passwords, token directory values) ----
  std::string Encrypt(const std::string& cadena) const;
  // The login rule of the installations' database servers: a stored password
  // (scrambled) is used as it is; without one, the administrator login "sa"
  // is swapped for [DBCONNECTION] SaUsername/SaPassword when the installation
  // names them, and any other login takes [DBCONNECTION] Password. No
  // credentials live in the code: a missing key means no password.
  void ApplyFixedLogin(db::Connection& c, const std::string& storedPassword = "") const;

  // ---- Numbering ----
  int GetSecuenciaLocalidad(const std::string& aLoc, const std::string& aTdo, bool aValidar,
                            const std::string& aTabla, const std::string& aCampo, const std::string& aCia);
  int b_siguiente(const std::string& codigo, bool aCrear = true);
  int getSecuenciaTrsBanco(const std::string& banco, const std::string& cuenta, const std::string& tipo);

  // ---- Fiscal receipt numbers ----
  std::string ncf(const std::string& loc_codigo, const std::string& tdo_codigo, const std::string& ncf_codigo,
                  const std::string& modulo, const std::string& ncf_afectado, const std::string& aClase);
  std::string ncfexiste(const std::string& aTabla, const std::string& aCampo, const std::string& aLoc,
                        const std::string& aTdo, const std::string& aTiponcf, const std::string& aClase);
  std::string b_ncf(const std::string& ncf_codigo, int flag);

  // ---- Audit log ----
  void proceso_ejecutado(const std::string& proceso, const std::string& tdo_codigo, const std::string& numero,
                         const std::string& sComentario, bool aNotificar = false,
                         const std::string& loc_codigo = "", const std::string& cia_codigo = "");

  // ---- Messages and parameters ----
  std::string mensajesistema(const std::string& aCodigo);
  void buscar_parametros(const std::string& Modulo, const std::string& aCia = "");

  // ---- Look-ups ----
  // aIguales: further (column, value) pairs the row must hold, values bound.
  std::string buscarSTR(const std::string& aTabla, const std::string& aCampo, const std::string& avalor,
                        const std::string& aCampoResultado, const std::string& aResultado2 = "",
                        const std::vector<std::pair<std::string, std::string>>& aIguales = {});
  void Openquery(Query& aQry, const std::string& aLocalidad = "", const std::string& aCompania = "");
  void OpenTiposDocumentos(const DocTypes& tipos = {});
  std::string b_articulo(const std::string& aCodigo);
  std::string b_cliente(const std::string& codigo);
  std::string b_condicionpago(const std::string& codigo, const std::string& aCia = "");
  std::string b_Documento_s(const std::string& codigo, const std::string& aCia = "");
  std::string b_localidad(const std::string& codigo, bool aStop = false);
  std::string bCuentaContable(const std::string& aCuenta);
  std::string getDivision(const std::string& aCodigo);
  std::string b_codigo_diario(const std::string& codigo, bool aStop = false);
  double b_moneda_tasa(const std::string& mon_codigo, const std::string& mon_codigo_base,
                       const std::string& mon_fecha);
  bool GetRNCDGII(const std::string& aRnc);
  // Tells the user when the taxpayer GetRNCDGII found is not active in the
  // register (suspended, ceased...): the name is still filled in.
  void WarnTaxpayerStatus();
  void GetDatosExternos(const std::string& aCia, const std::string& aLoc);
  int getDiasPromedioPago(const std::string& aCliente);
  std::string getClaseCliente(const std::string& aCliente);
  double getBalanceCliente(const std::string& aCliente, const std::string& aCompania,
                           const std::string& aLocalidad, const std::string& aTipo,
                           const std::string& aNumero, const std::string& aPagare);
  double getBalanceCXP(const std::string& aSuplidor, const std::string& aLocalidad, const std::string& aTipo,
                       const std::string& aNumero, const std::string& aPagare);
  bool FTSupExiste(const std::string& aSup, const std::string& aTdo, const std::string& aFactura, int aNumero,
                   const std::string& aNCF);

  // ---- Stock and cost ----
  bool hayExistencia(const std::string& almacen, const std::string& articulo, double cantidad);
  double getcostoactual(const std::string& almacen, const std::string& articulo);
  // Moves the stock of a sold or returned article (its components when it is
  // assembled) in warehouse `almacen` of company `compania` (blank: the
  // session's), for inventory type `tpi` (blank: the session's), under the
  // company's point-of-sale stock control and back-order parameters, which
  // it leaves in gbCEPOS and gs_ind_backorder; `aAdo` creates a missing
  // stock row rather than refusing it. See StockMoveOptions for sharing a
  // posting's parameters and ledger.
  void actualizar_inventario(const std::string& compania, const std::string& almacen,
                             const std::string& articulo, const std::string& origen, double cantidad,
                             bool aAdo, const std::string& tpi = "");
  void actualizar_inventario(const std::string& compania, const std::string& almacen,
                             const std::string& articulo, const std::string& origen, double cantidad,
                             bool aAdo, const std::string& tpi, const StockMoveOptions& opciones);
  // The session service leaves what it found in gsMensage, and a refusal
  // aborts silently after it.
  //
  // The same move under the policy the caller chose (StockPosting::SalesPolicy),
  // leaving the session's fields alone: what it found is returned. Unlike the
  // move above it leaves qryarticulo_almacen as it was when a posting is given.
  StockMoveResult actualizar_inventario(const StockPolicy& politica, const std::string& compania,
                             const std::string& almacen, const std::string& articulo,
                             const std::string& origen, double cantidad, const std::string& tpi,
                             const StockMoveOptions& opciones);

  // ---- Server date and time, text utilities ----
  // The server's date, at midnight.
  DateTime ServerToday();
  // The same as the forms write it (dd/mm/yyyy).
  std::string GetFechaActual();
  std::string GetHoraActual();
  std::string GetFechaHoraActual();
  std::string getdateadd(const std::string& aIntervalo, int aIncremento, const std::string& aFecha);
  int getdatedif(const std::string& aRango, const std::string& afechainicio, const std::string& afechafin);
  std::string getiniciomes(const DateTime& aFecha);
  std::string getfindemes(const std::string& aFecha, int aInc);
  std::string getmesenletra(const std::string& aMes);
  std::string justificar(char Caracter, const std::string& Texto, unsigned char Lado,
                         unsigned short Longitud);
  std::string enLetras(double monto);
  double ConvertString(const std::string& cadena);
  double aproximar(double aValue, double aConstante);
  // ---- Grid and form helpers ----
  void LimpiarGrid(ui::StringGrid& Grid, int fc, int fr);
  void DeleteRow(ui::StringGrid& Grid, int Fila, int Columna, bool Orden);
  void LimpiarForma(ui::Form& aForma);

  // The company-change lock of the main menu while a document form is open.
  void disablecialoc();
  void enablecialoc();
  bool CompanyChangeLocked() const { return companyChangeLocked_; }
  // Set by the main menu: enables or disables its "Cambiar compañía" link.
  std::function<void(bool enabled)> OnCompanyChangeLink;

  // ---- Fiscal period, journal number, payables posting ----
  bool getperiodofiscal(const std::string& pficodigo, const std::string& dpfcodigo);
  bool FechaValidaContabilidad(const std::string& aLoc, const std::string& aFecha);
  int GetNumeroEntradaDiario(const std::string& aLoc, const std::string& aCdi, bool aValidar);
  bool actualizar_cxp(const std::string& aLoc, const std::string& aTdo, const std::string& aCxp);

  // ---- Session start: token step, schema upkeep, company choice ----
  // Connects dbConnection from the token's row, and the attachments and
  // help-desk databases from theirs; true when the company database is
  // connected (only it decides). A token without a row shows "token no
  // existe" and ends the handler silently. A company database that cannot be
  // reached or holds no company tables gives false and leaves every link as
  // it was. The help-desk database is also reachable from dbConnection as
  // "helpdesk" (attached file on SQLite, the schema helpdesk of the company
  // database on PostgreSQL), and its own link sees only the help desk's
  // tables. The token directory is open only while this runs.
  bool GetConnection(const std::string& aToken);
  // The links a token step changes and their flags, to put back when a step
  // fails half-way.
  struct TokenLinks {
    struct Link {
      std::string provider, server, database, username, password, onConnectSql;
      int port = 0;
      bool connected = false;
    };
    Link company, documents, helpdesk, helpdeskDocuments;
    bool gbAdjunto = false, gbHelpDesk = false;
  };
  TokenLinks SaveTokenLinks() const;
  // Reconnects what was connected; a link that cannot be reached again stays
  // closed and its service off. A link the session had closed while idle
  // keeps its service on: it opens again on use.
  void RestoreTokenLinks(const TokenLinks& links);
  // Creates one of the tables the token step looks after when it is missing
  // (mensaje_interno, mensaje_interno_detalle, clasificacion_cliente with its
  // classes per company, precio_articulo_division).
  void TableExist(const std::string& aTabla);
  // Adds the column when the table exists without it.
  void FieldExist(const std::string& aTabla, const std::string& aCampo, const std::string& aTipo);
  void createfields();
  // Both above, in one transaction that concurrent sessions take in turn.
  void UpdateCompanySchema();
  // Access lists of the user in a company, as SQL IN-lists ('01','02').
  // A user with none gets kEmptyInList, which matches nothing, so forms that
  // append "and cia_codigo in " + the list stay valid SQL.
  void GetDivisionesUsuario(const std::string& aCompania);
  void GetLocalidadesUsuario(const std::string& aCompania);
  void getalmacenesUsuario(const std::string& aCompania);
  std::string getAlmacenDefault(const std::string& aCia = "", const std::string& aLoc = "");
  void qrycompaniasusuarioAfterScroll(Query& DataSet);
  // Whether the current row of the user's company list (read with the
  // company's columns) is the session's company and numbers fiscal receipts
  // by company.
  bool NcfPorCompania(Query& companias) const;
  // Builds an IN-list of the column's values over all rows of the query,
  // leaving it on its first row; empty text when the query has no rows.
  static std::string InList(Query& q, const std::string& campo);
  static constexpr const char* kEmptyInList = "(NULL)";

  // ---- Who is signed in ----
  // True from a successful sign-in until ForgetUser.
  bool SignedIn() const { return signedIn_; }
  void MarkSignedIn() { signedIn_ = true; }
  // Takes the session back to where a new session stands after its token
  // step: the user's fields, his company and location, his access lists, the
  // company's settings from the menu and every hand-over between forms go
  // back to their start values. The connections stay.
  void ForgetUser();

  // ---- Main menu: permissions, banner, mailbox ----
  // Hides the items of `menu` the user is not granted in the session company
  // for the program module aModulo ("BMQLUN"); a company without groups of the
  // module shows the whole menu. An item is granted when any of the user's
  // groups lists it with opcion_visible exactly 'S'.
  void activa_menu(const std::string& aModulo, const std::string& usuario, TMenuItem& menu);
  // The banner's HTML (empty when there is nothing to show); texts escaped.
  std::string buscamensaje();
  // True when aUsuario has unread help-desk comments in the session company;
  // leaves qryComentariosticketusuarios on them.
  bool buzon(const std::string& aUsuario);

  // ---- Report output and preview ----
  // Renders the report (its data already open) into the session cache as PDF,
  // or XLSX when aXLSX, keeps the file's URL in gsReportname and shows it in
  // fshowimpresion. A failure reaches the caller; gsReportname keeps the
  // previous file and no preview opens.
  void imprimirPDF(report::Report& reporte, bool aXLSX);
  // The same through a new unique cache file, shown in fpdfprint.
  void printtodevice(report::Report& aReport, bool aXLSX);
  // Where report file names and printed times take "now" from; the server's
  // clock when empty.
  std::function<DateTime()> ReportClock;

  // ---- Users and option groups ----
  // What usuarios.usr_password holds for a password typed twice: the form the
  // sign-in compares (Encrypt). A blank password or two texts that differ are
  // refused with a message and the silent abort.
  std::string StoredPassword(const std::string& clave, const std::string& confirmacion);
  // One option row of a group, as grupo_opciones_detalle keeps it.
  struct OptionRow {
    std::string id_opcion, descripcion_opcion, opcion_visible;
    int item = 0;
  };
  // Replaces the option rows of a group; runs in the caller's transaction.
  void WriteGroupOptions(int64_t idGrupo, const std::vector<OptionRow>& rows);
  // The option rows a group stores, in item order.
  std::vector<OptionRow> ReadGroupOptions(int64_t idGrupo);
  // Removes a group's option rows and members together with it.
  void DeleteGroupRows(int64_t idGrupo);

 private:
  // The creation of a table TableExist knows, with the classes of every
  // company for clasificacion_cliente.
  void CreateKnownTable(const std::string& tabla);
  void AddMissingField(const std::string& aTabla, const std::string& aCampo, const std::string& aTipo,
                       bool tableThere, bool fieldThere);
  std::array<Connection*, 7> Connections();
  void SetDesignTimeSql();
  void ConfigureTokenDirectory();
  void ConnectMaker();
  void Warn(const std::string& text);
  std::string Company(const std::string& aCia) const;   // aCia, or the session's when blank
  std::string Location(const std::string& aLoc) const;  // aLoc, or the session's when blank
  // A refusal of a posting service: the text goes to gsMensage, then the silent abort.
  [[noreturn]] void Refuse(const std::string& text);

  // Statements the numbering services run over and over, kept prepared.
  Query qrySiguiente_{&dbConnection};
  Query qryNcfAvance_{&dbConnection};
  Query qryNcfCopia_{&dbConnection};

  std::string startPath_;
  util::IniFile config_;
  std::vector<std::string> startupWarnings_;
  bool companyChangeLocked_ = false;
  bool signedIn_ = false;
};

// The session data module of the session whose event is running: the one a
// MainModuleScope made current on this thread, else the running UI session's.
TUniMainModule& UniMainModule();
// True when a module is current on this thread.
bool HasUniMainModule();

// Makes a module current for the code that runs while the scope lives, for
// code outside a UI session's events (tests, start-up, background work).
// Scopes nest.
class MainModuleScope {
 public:
  explicit MainModuleScope(TUniMainModule& m);
  ~MainModuleScope();
  MainModuleScope(const MainModuleScope&) = delete;
  MainModuleScope& operator=(const MainModuleScope&) = delete;

 private:
  TUniMainModule* previous_;
};

// The server log (standard error unless a sink is set, as the tests do).
void ServerLog(const std::string& text);
void SetServerLogSink(std::function<void(const std::string&)> sink);

// The company databases whose schema this process has brought up to date are
// not checked again for the rest of its run; after this, the next sign-in on
// each checks it again (for a database put back to an earlier state under the
// same name, as the tests do).
void ForgetCheckedSchemas();

}  // namespace balemo::core

namespace balemo {
// The running session's module, as the forms of every subsystem call it.
inline core::TUniMainModule& m() { return core::UniMainModule(); }
}  // namespace balemo
