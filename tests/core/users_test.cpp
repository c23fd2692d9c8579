// Users and their access rights: the users form with its passwords, the web
// option groups that shape the menu of the next sign-in, and the desktop
// groups kept for the maker's desktop program.
#include <filesystem>
#include <fstream>
#include <set>

#include "core/coreforms.h"
#include "core/menucommands.h"
#include "core/ucambiocompania.h"
#include "core/ulogin.h"
#include "core/umenu.h"
#include "core/uusuarios.h"
#include "core/uusuariosygrupos.h"
#include "core/uusuariosygruposcs.h"
#include "core_fixture.h"
#include "testkit/uidriver.h"

namespace balemo::coretest {
namespace {

namespace fs = std::filesystem;
using core::Tfcambiocompania;
using core::Tflogin;
using core::Tfmenu;
using core::Tfusuarios;
using core::Tfusuariosygrupos;
using core::TfusuariosygruposCS;
using core::TMenuItem;
using testkit::UiDriver;

std::set<std::string> VisibleItems(const TMenuItem& item) {
  std::set<std::string> out;
  for (const auto& c : item.Items) {
    if (c.Visible) out.insert(c.Name);
    auto sub = VisibleItems(c);
    out.insert(sub.begin(), sub.end());
  }
  return out;
}

// What the server logs while it lives.
struct LogCapture {
  LogCapture() {
    core::SetServerLogSink([this](const std::string& s) { lines.push_back(s); });
  }
  ~LogCapture() { core::SetServerLogSink(nullptr); }
  std::vector<std::string> lines;
};

// A session that goes the whole way a user goes: token, sign-in, company
// choice, main menu.
class Visitor {
 public:
  Visitor(const testkit::TestDatabase& company, const std::string& dir) {
    db::Connection c;
    company.Configure(c);
    db::Query q(&tokens_.conn());
    q.SQL.Add("insert into token (id, cliente, port_number, database_server, provider_name, database_name,");
    q.SQL.Add("  user_name, password) values ('DEMO', '', :port, :server, :provider, :db, :usr, '')");
    q.ParamByName("port").SetAsString(std::to_string(c.Port));
    q.ParamByName("server").SetAsString(c.Server);
    q.ParamByName("provider").SetAsString(c.ProviderName());
    q.ParamByName("db").SetAsString(c.Database);
    q.ParamByName("usr").SetAsString(c.Username);
    q.ExecSQL();
    db::Connection t;
    tokens_.Configure(t);
    std::string ini = "[DBCONNECTION]\nProviderName=" + t.ProviderName() + "\nDatabase=" + t.Database + "\n";
    if (testkit::OnPostgres())
      ini += "server=" + t.Server + "\nport=" + std::to_string(t.Port) + "\nUsername=" + t.Username + "\n";
    fs::create_directories(dir + "/files");
    std::ofstream(dir + "/files/configuration.ini")
        << ini << "[DEFAULT]\ncompaniadefault=01\nlocalidaddefault=01\n";
    d.session().SetMainModule(std::make_unique<TUniMainModule>(dir));
    d.Run([&] { Module().UniGUIMainModuleCreate(); });
    Tflogin& login = d.Open<Tflogin>();
    d.Type(login.edittoken, "DEMO");
    d.Click(login.btntoken);
  }
  TUniMainModule& Module() { return *dynamic_cast<TUniMainModule*>(d.session().MainModule()); }

  // True when the company choice opened.
  bool SignIn(const std::string& user, const std::string& password) {
    Tflogin& login = d.Form<Tflogin>();
    d.Type(login.editusuario, user);
    d.Type(login.editpassword, password);
    d.Click(login.UniButton1);
    return CompanyChoice() != nullptr;
  }
  // Accepts the default company and location; the menu it opens.
  Tfmenu* EnterCompany() {
    Tfcambiocompania* f = CompanyChoice();
    if (!f) return nullptr;
    d.Click(f->btnaceptar);
    for (ui::Form* form : d.session().Forms())
      if (auto* m = dynamic_cast<Tfmenu*>(form); m && m->Showing()) return m;
    return nullptr;
  }
  Tfcambiocompania* CompanyChoice() {
    for (ui::Form* f : d.session().Forms())
      if (auto* c = dynamic_cast<Tfcambiocompania*>(f); c && c->Showing()) return c;
    return nullptr;
  }

  testkit::TestDatabase tokens_{"token"};
  UiDriver d;
};

// The administrator DEMO at the main menu of company 01, which has no groups
// yet and so shows every item.
class UsersTest : public ::testing::Test {
 protected:
  UsersTest() {
    core::RegisterCoreForms();
    char tmpl[] = "/tmp/balemo-users-XXXXXX";
    dir_ = mkdtemp(tmpl);
    auto mod = SignedInModule(db_);
    m_ = mod.get();
    m_->gs_nombre_usuario = "Usuario de demostración";
    m_->gsFormat = "#,0.00";
    d_.session().SetMainModule(std::move(mod));
    menu_ = &d_.Open<Tfmenu>();
  }
  // The core forms stay registered for the process otherwise, and a later
  // test of this binary would find the company choice or the main menu wired.
  ~UsersTest() override {
    for (const char* a : {"fcambiocompania", "fusuarios", "fusuariosygrupos", "fusuariosygruposCS"})
      core::UnregisterMenuTarget(a);
    core::ShowMainMenu = nullptr;
    fs::remove_all(dir_);
  }

  TUniMainModule& m() { return *m_; }
  std::string Q(const std::string& sql) { return Scalar(db_.conn(), sql); }
  void Exec(const std::string& sql) { db_.conn().ExecScript(sql); }
  void Pick(const std::string& item) {
    const int id = menu_->TreeViewmenu.FindByData(item);
    ASSERT_NE(id, 0) << item;
    d_.Choose(menu_->TreeViewmenu, id);
  }
  template <class T>
  T* Showing() {
    for (ui::Form* f : d_.session().Forms())
      if (auto* t = dynamic_cast<T*>(f); t && t->Showing()) return t;
    return nullptr;
  }
  void NoErrorBoxes() {
    for (const auto& s : d_.Messages()) EXPECT_NE(s.kind, ui::Notice::Kind::Error) << s.text;
  }
  bool ErrorShown() {
    for (const auto& s : d_.Messages())
      if (s.kind == ui::Notice::Kind::Error) return true;
    return false;
  }
  // A user of company 01 working in location 01, with the given state.
  void AddUser(const std::string& code, const std::string& name, const std::string& password,
               const std::string& estado = "A") {
    db::Query q(&db_.conn());
    q.SQL.Add("insert into usuarios (usr_codigo, usr_nombre, usr_password, usr_estado)");
    q.SQL.Add("values (:c, :n, :p, :e)");
    q.ParamByName("c").SetAsString(code);
    q.ParamByName("n").SetAsString(name);
    q.ParamByName("p").SetAsString(m().Encrypt(password));
    q.ParamByName("e").SetAsString(estado);
    q.ExecSQL();
    LinkToCompany(code);
  }
  void LinkToCompany(const std::string& code) {
    Exec("insert into usuario_compania (usr_codigo, cia_codigo) values ('" + code + "', '01')");
    Exec("insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('01', '" + code +
         "', '01')");
  }

  testkit::TestDatabase db_;
  std::string dir_;
  TUniMainModule* m_;
  UiDriver d_;
  Tfmenu* menu_;
};

// ============================================================== users

class UsersFormTest : public UsersTest {
 protected:
  Tfusuarios& Open() {
    Pick("bUsuariosb1");
    Tfusuarios* f = Showing<Tfusuarios>();
    if (!f) throw std::runtime_error("the users form did not open");
    return *f;
  }
  bool Locate(Tfusuarios& f, const std::string& code) {
    return f.qrydatos.Locate("usr_codigo", {db::Value(code)});
  }
};

TEST_F(UsersFormTest, ANewUserGetsRefusedFlagsItsPasswordAndSignsIn) {
  Exec("insert into vendedores (cia_codigo, ven_codigo, ven_nombre) values ('01', 'V1', 'Pedro Vendedor')");
  Tfusuarios& f = Open();
  EXPECT_EQ(f.framenavegador1.btnnuevo.Caption(), "Nuevo usuario");
  EXPECT_TRUE(f.gridusr.Visible());
  EXPECT_FALSE(f.upc.Visible());

  d_.Click(f.framenavegador1.btnnuevo);
  EXPECT_FALSE(f.gridusr.Visible());
  EXPECT_TRUE(f.upc.Visible());
  EXPECT_EQ(f.rgestado.ItemIndex(), 0);
  EXPECT_TRUE(f.chkeditarpassword.Checked());
  d_.Type(f.campos["editcodigo"], "ANA");
  d_.Type(f.campos["editnombre"], "Ana Pérez");
  d_.Type(f.campos["editemail"], "ana@example.com");
  d_.Type(f.editpassword, "Clave ñ1");
  d_.Type(f.editconfirmar, "Clave ñ1");
  d_.Check(f.otros["chkvercosto"], true);
  d_.ChooseKey(f.dblvendedor, "V1");
  d_.Click(f.framenavegador1.btnguardar);
  NoErrorBoxes();
  EXPECT_TRUE(f.gridusr.Visible());
  EXPECT_FALSE(f.upc.Visible());

  EXPECT_EQ(Q("select usr_nombre || '|' || usr_email || '|' || usr_estado || '|' || ven_codigo from usuarios "
              "where usr_codigo = 'ANA'"),
            "Ana Pérez|ana@example.com|A|V1");
  EXPECT_EQ(Q("select usr_password from usuarios where usr_codigo = 'ANA'"), m().Encrypt("Clave ñ1"));
  EXPECT_NE(Q("select usr_password from usuarios where usr_codigo = 'ANA'"), "Clave ñ1");
  // Every flag is set: "S" where checked, "N" everywhere else.
  for (const auto& [chk, field] : f.Flags())
    EXPECT_EQ(Q(std::string("select coalesce(") + field + ", 'null') from usuarios where usr_codigo = 'ANA'"),
              chk == &f.otros["chkvercosto"] ? "S" : "N")
        << field;
  EXPECT_NE(Q("select usuarioid from usuarios where usr_codigo = 'ANA'"), "");

  // Companies are linked outside this form; then ANA signs in with her password only.
  LinkToCompany("ANA");
  Visitor v(db_, dir_ + "/ana");
  EXPECT_FALSE(v.SignIn("ANA", "clave ñ1"));
  EXPECT_EQ(v.d.LastMessage(), "contrasena incorrecta");
  EXPECT_TRUE(v.SignIn("ANA", "Clave ñ1"));
  EXPECT_EQ(v.Module().gs_nombre_usuario, "Ana Pérez");
  EXPECT_EQ(v.Module().gsFormatCosto, "#,0.00");
}

TEST_F(UsersFormTest, PasswordsAndCodesThatCannotBeSavedAreRefusedAndTheRowStaysOnScreen) {
  Tfusuarios& f = Open();
  struct Case {
    const char *code, *name, *password, *confirm, *message;
  } cases[] = {
      {"LUIS", "Luis", "abc", "abd", "La contraseña y su confirmación no coinciden"},
      {"LUIS", "Luis", "", "", "Debe indicar la contraseña"},
      {"", "Luis", "abc", "abc", "Debe indicar el código del usuario"},
      {"   ", "Luis", "abc", "abc", "Debe indicar el código del usuario"},
      {"LUIS", "  ", "abc", "abc", "Debe indicar el nombre del usuario"},
      // The support user's code, whose menu is never restricted, in any case and spacing.
      {"balemo", "Luis", "abc", "abc", "Ese código de usuario está reservado para el soporte del sistema"},
      {" BaLeMo ", "Luis", "abc", "abc", "Ese código de usuario está reservado para el soporte del sistema"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + "/" + c.name + "/" + c.password + "/" + c.confirm);
    d_.Click(f.framenavegador1.btnnuevo);
    d_.Type(f.campos["editcodigo"], c.code);
    d_.Type(f.campos["editnombre"], c.name);
    d_.Type(f.editpassword, c.password);
    d_.Type(f.editconfirmar, c.confirm);
    d_.ClearMessages();
    d_.Click(f.framenavegador1.btnguardar);
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(f.qrydatos.State(), db::DataSetState::Insert);
    EXPECT_EQ(f.campos["editnombre"].Text(), c.name);
    EXPECT_EQ(Q("select count(*) from usuarios"), "1");
    d_.Click(f.framenavegador1.btncancelar);
  }

  // A code that is taken, with blanks around it or not: the database refuses
  // it, the user reads why, the database's own words go to the server log,
  // and the row stays in insert.
  LogCapture log;
  for (const char* code : {"DEMO", " demo "}) {
    SCOPED_TRACE(code);
    d_.Click(f.framenavegador1.btnnuevo);
    d_.Type(f.campos["editcodigo"], code);
    d_.Type(f.campos["editnombre"], "Otro demo");
    d_.Type(f.editpassword, "x");
    d_.Type(f.editconfirmar, "x");
    d_.ClearMessages();
    d_.Click(f.framenavegador1.btnguardar);
    ASSERT_TRUE(ErrorShown());
    EXPECT_EQ(d_.LastMessage(), "Ya existe un registro con ese valor en el campo Código");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0], d_.LastMessage());
    log.lines.clear();
    EXPECT_EQ(f.qrydatos.State(), db::DataSetState::Insert);
    EXPECT_EQ(f.campos["editnombre"].Text(), "Otro demo");
    EXPECT_EQ(Q("select count(*) from usuarios"), "1");
    d_.Click(f.framenavegador1.btncancelar);
  }

  // Too long a code is refused with its length, and nothing is stored.
  d_.Click(f.framenavegador1.btnnuevo);
  d_.Type(f.campos["editcodigo"], "ÑOÑOÑOÑOÑOÑOÑOÑOÑOÑOÑ");  // 21 characters
  d_.Type(f.campos["editnombre"], "Largo");
  d_.Type(f.editpassword, "x");
  d_.Type(f.editconfirmar, "x");
  d_.ClearMessages();
  d_.Click(f.framenavegador1.btnguardar);
  EXPECT_EQ(d_.LastMessage(), "El texto es demasiado largo para el campo Código (máximo 20 caracteres)");
  EXPECT_EQ(f.qrydatos.State(), db::DataSetState::Insert);
  EXPECT_EQ(Q("select count(*) from usuarios"), "1");
  // Twenty are fine, and a code is stored without the blanks typed around it.
  d_.ClearMessages();
  d_.Type(f.campos["editcodigo"], "  ÑOÑOÑOÑOÑOÑOÑOÑOÑOÑO ");
  d_.Click(f.framenavegador1.btnguardar);
  NoErrorBoxes();
  EXPECT_EQ(Q("select usr_codigo from usuarios where usr_nombre = 'Largo'"), "ÑOÑOÑOÑOÑOÑOÑOÑOÑOÑO");
}

TEST_F(UsersFormTest, EditingKeepsThePasswordUnlessAskedAndAnInactiveUserCannotSignIn) {
  AddUser("ANA", "Ana", "vieja");
  Exec("update usuarios set usr_crea_cliente = 'S' where usr_codigo = 'ANA'");  // other flags null
  Tfusuarios& f = Open();
  ASSERT_TRUE(Locate(f, "ANA"));
  d_.Click(f.framenavegador1.btneditar);
  EXPECT_TRUE(f.clientes.crea.Checked());
  EXPECT_FALSE(f.chkeditarpassword.Checked());
  EXPECT_TRUE(f.editpassword.ReadOnly());
  d_.Type(f.campos["editnombre"], "Ana María");
  d_.Check(f.clientes.crea, false);
  d_.Check(f.otros["chkadministrador"], true);
  d_.Click(f.framenavegador1.btnguardar);
  NoErrorBoxes();
  EXPECT_EQ(Q("select usr_nombre || '|' || usr_crea_cliente || '|' || usr_ind_administrador || '|' || "
              "usr_borra_item from usuarios where usr_codigo = 'ANA'"),
            "Ana María|N|S|N");
  EXPECT_EQ(Q("select usr_password from usuarios where usr_codigo = 'ANA'"), m().Encrypt("vieja"));

  // A new password, then the user set inactive.
  ASSERT_TRUE(Locate(f, "ANA"));
  d_.Click(f.framenavegador1.btneditar);
  d_.Check(f.chkeditarpassword, true);
  d_.Type(f.editpassword, "nueva");
  d_.Type(f.editconfirmar, "nueva");
  d_.Click(f.framenavegador1.btnguardar);
  EXPECT_EQ(Q("select usr_password from usuarios where usr_codigo = 'ANA'"), m().Encrypt("nueva"));
  {
    Visitor v(db_, dir_ + "/activa");
    EXPECT_TRUE(v.SignIn("ANA", "nueva"));
  }

  ASSERT_TRUE(Locate(f, "ANA"));
  d_.Click(f.framenavegador1.btneditar);
  d_.Choose(f.rgestado, 1);
  d_.Click(f.framenavegador1.btnguardar);
  EXPECT_EQ(Q("select usr_estado from usuarios where usr_codigo = 'ANA'"), "I");
  Visitor v(db_, dir_ + "/inactiva");
  EXPECT_FALSE(v.SignIn("ANA", "nueva"));
  EXPECT_EQ(v.d.LastMessage(), "contrasena incorrecta");
}

// "Estado" shows the stored code's caption, whatever case or padding the code
// came back with; a code it does not know shows no choice and is saved as it was.
TEST_F(UsersFormTest, TheStateShownIsTheStoredCodesAndAnUnknownOneIsKept) {
  struct Case {
    const char* stored;
    int shown;
  } cases[] = {{"A", 0}, {"I", 1}, {"i", 1}, {"X", -1}};
  for (size_t i = 0; i < std::size(cases); ++i)
    AddUser("U" + std::to_string(i), "Usuario", "x", cases[i].stored);
  Tfusuarios& f = Open();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const std::string code = "U" + std::to_string(i);
    SCOPED_TRACE(code);
    ASSERT_TRUE(Locate(f, code));
    d_.Click(f.framenavegador1.btneditar);
    EXPECT_EQ(f.rgestado.ItemIndex(), c.shown);
    d_.Type(f.campos["editnombre"], "Otro nombre");
    d_.Click(f.framenavegador1.btnguardar);
    NoErrorBoxes();
    const std::string saved = c.shown < 0 ? c.stored : c.shown == 0 ? "A" : "I";
    EXPECT_EQ(Q("select usr_estado from usuarios where usr_codigo = '" + code + "'"), saved);
  }
}

TEST_F(UsersFormTest, DeleteRemovesTheCurrentUserWithoutAsking) {
  AddUser("ANA", "Ana", "x");
  Tfusuarios& f = Open();
  ASSERT_TRUE(Locate(f, "ANA"));
  d_.Click(f.framenavegador1.btnborrar);
  EXPECT_TRUE(d_.PendingQuestions().empty());
  EXPECT_EQ(Q("select count(*) from usuarios where usr_codigo = 'ANA'"), "0");
  EXPECT_EQ(Q("select count(*) from usuarios"), "1");
}

TEST_F(UsersFormTest, TheSignedInUserCannotDeleteHimself) {
  Tfusuarios& f = Open();
  m().gs_usuario = "demo";  // as typed at the sign-in
  ASSERT_TRUE(Locate(f, "DEMO"));
  d_.Click(f.framenavegador1.btnborrar);
  EXPECT_EQ(d_.MessageTexts(),
            std::vector<std::string>{"No puede borrar el usuario con el que inició la sesión"});
  EXPECT_EQ(Q("select count(*) from usuarios where usr_codigo = 'DEMO'"), "1");
  EXPECT_EQ(Q("select count(*) from usuario_compania where usr_codigo = 'DEMO'"), "1");
}

TEST_F(UsersFormTest, DeletingAUserTakesHisLinksSoALaterUserOfTheSameCodeStartsWithNone) {
  AddUser("ANA", "Ana", "x");
  AddUser("LUIS", "Luis", "x");
  Exec("insert into usuarios_almacenes (cia_codigo, usr_codigo, alm_codigo) values ('01', 'ANA', '01')");
  Exec("insert into grupo_opciones (companiaid, modulo, codigo) values (1, 'BMQLUN', 'G')");
  const std::string grupo = Q("select id_grupo_opciones from grupo_opciones where codigo = 'G'");
  for (const char* u : {"ANA", "LUIS"})
    Exec("insert into grupo_opciones_usuario (id_grupo_opciones, usuarioid) select " + grupo +
         ", usuarioid from usuarios where usr_codigo = '" + u + "'");
  const std::string ana = Q("select usuarioid from usuarios where usr_codigo = 'ANA'");
  auto links = [&](const std::string& code, const std::string& id) {
    return Q("select (select count(*) from usuario_compania where usr_codigo = '" + code +
             "') || '|' || (select count(*) from usuarios_localidades where usr_codigo = '" + code +
             "') || '|' || (select count(*) from usuarios_almacenes where usr_codigo = '" + code +
             "') || '|' || (select count(*) from grupo_opciones_usuario where usuarioid = " + id + ")");
  };
  ASSERT_EQ(links("ANA", ana), "1|1|1|1");

  // The user's row is gone before the delete reaches it: the links stay too.
  Tfusuarios& f = Open();
  ASSERT_TRUE(Locate(f, "ANA"));
  Exec("update usuarios set usr_codigo = 'ANA2' where usr_codigo = 'ANA'");
  d_.Click(f.framenavegador1.btnborrar);
  EXPECT_TRUE(ErrorShown());
  EXPECT_EQ(links("ANA", ana), "1|1|1|1");
  EXPECT_FALSE(m().dbConnection.InTransaction());
  Exec("update usuarios set usr_codigo = 'ANA' where usr_codigo = 'ANA2'");

  d_.ClearMessages();
  ASSERT_TRUE(Locate(f, "ANA"));
  d_.Click(f.framenavegador1.btnborrar);
  NoErrorBoxes();
  EXPECT_EQ(Q("select count(*) from usuarios where usr_codigo = 'ANA'"), "0");
  EXPECT_EQ(links("ANA", ana), "0|0|0|0");
  // The other user keeps his own.
  EXPECT_EQ(links("LUIS", Q("select usuarioid from usuarios where usr_codigo = 'LUIS'")), "1|1|0|1");

  // A new ANA is a new user: no company, location, warehouse or group of the old one.
  d_.Click(f.framenavegador1.btnnuevo);
  d_.Type(f.campos["editcodigo"], "ANA");
  d_.Type(f.campos["editnombre"], "Ana Nueva");
  d_.Type(f.editpassword, "y");
  d_.Type(f.editconfirmar, "y");
  d_.Click(f.framenavegador1.btnguardar);
  NoErrorBoxes();
  EXPECT_EQ(links("ANA", Q("select usuarioid from usuarios where usr_codigo = 'ANA'")), "0|0|0|0");
}

TEST_F(UsersFormTest, ASavedUsersCodeCannotBeChanged) {
  AddUser("ANA", "Ana", "x");
  Tfusuarios& f = Open();
  d_.Click(f.framenavegador1.btnnuevo);
  EXPECT_FALSE(f.campos["editcodigo"].ReadOnly());
  d_.Click(f.framenavegador1.btncancelar);

  ASSERT_TRUE(Locate(f, "ANA"));
  d_.Click(f.framenavegador1.btneditar);
  EXPECT_TRUE(f.campos["editcodigo"].ReadOnly());
  EXPECT_FALSE(f.campos["editnombre"].ReadOnly());
  // What a browser sends for the code anyway is not taken.
  ui::Batch b;
  b.values.push_back({f.Id(), f.campos["editcodigo"].Path(), ui::ClientValue::Of(std::string("PEDRO"))});
  b.values.push_back({f.Id(), f.campos["editnombre"].Path(), ui::ClientValue::Of(std::string("Ana Luisa"))});
  EXPECT_EQ(d_.Send(b), "");
  d_.Click(f.framenavegador1.btnguardar);
  NoErrorBoxes();
  EXPECT_EQ(Q("select usr_codigo || '|' || usr_nombre from usuarios where usuarioid = (select max(usuarioid) "
              "from usuarios)"),
            "ANA|Ana Luisa");
  EXPECT_EQ(Q("select count(*) from usuarios where usr_codigo = 'PEDRO'"), "0");
}

// ============================================================== web groups

class WebGroupsTest : public UsersTest {
 protected:
  Tfusuariosygrupos& Open() {
    Pick("Usuariosygrupos1");
    Tfusuariosygrupos* f = Showing<Tfusuariosygrupos>();
    if (!f) throw std::runtime_error("the web access rights did not open");
    return *f;
  }
  ui::DBNavigator& Nav(core::TOptionGroupForm& f) { return f.fframemantenimiento1.UniDBNavigator1; }
  int Row(core::TOptionGroupForm& f, const std::string& key) {
    for (int r = 0; r < f.OptionRows(); ++r)
      if (f.sgOpciones.Cell(f.KeyColumn(), r) == key) return r;
    return -1;
  }
  void Toggle(core::TOptionGroupForm& f, const std::string& key) {
    const int r = Row(f, key);
    ASSERT_GE(r, 0) << key;
    d_.SelectCell(f.sgOpciones, 1, r);
    d_.DblClick(f.sgOpciones);
  }
  // A new group with only these options granted.
  void NewGroup(core::TOptionGroupForm& f, const std::string& code, const std::vector<std::string>& granted) {
    d_.Click(Nav(f).btnInsert);
    d_.Type(f.UniDBEdit1, code);
    d_.Type(f.UniDBEdit2, "Grupo " + code);
    for (const auto& k : granted) Toggle(f, k);
    d_.Click(Nav(f).btnPost);
  }
  // From now on the database refuses to grant "Salir1"; it is written last.
  void RefuseGrantOfSalir() {
    Exec("create table detalle_copia as select * from grupo_opciones_detalle");
    Exec("drop table grupo_opciones_detalle");
    Exec(
        "create table grupo_opciones_detalle (id_grupo_opciones integer not null, item integer not null, "
        "id_opcion varchar(100), descripcion_opcion varchar(400), opcion_visible varchar(1), "
        "primary key (id_grupo_opciones, item), check (id_opcion <> 'Salir1' or opcion_visible <> 'S'))");
    Exec("insert into grupo_opciones_detalle select * from detalle_copia");
  }
  std::string Flag(const std::string& group, const std::string& key) {
    return Q(
        "select d.opcion_visible from grupo_opciones_detalle d join grupo_opciones g on "
        "g.id_grupo_opciones = d.id_grupo_opciones where g.codigo = '" +
        group + "' and d.id_opcion = '" + key + "'");
  }
};

TEST_F(WebGroupsTest, TheOptionGridListsEveryMenuItemInOrderAsPlainText) {
  Tfusuariosygrupos& f = Open();
  // A company without groups: nothing to show yet.
  EXPECT_EQ(f.OptionRows(), 0);
  d_.Click(Nav(f).btnInsert);
  EXPECT_EQ(f.OptionRows(), static_cast<int>(core::MenuCommands().size()));
  EXPECT_EQ(f.sgOpciones.ColCount(), 6);
  for (int r = 0; r < f.OptionRows(); ++r) {
    EXPECT_EQ(f.sgOpciones.Cell(f.KeyColumn(), r), core::MenuCommands()[r].name);
    EXPECT_EQ(f.sgOpciones.Cell(0, r), "N");
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(f.sgOpciones.Cell(c, r).find('<'), std::string::npos);
  }
  EXPECT_EQ(f.sgOpciones.Cell(f.KeyColumn(), f.OptionRows()), "");  // the trailing empty row
  struct Case {
    const char* key;
    std::vector<std::string> captions;
  } cases[] = {
      {"bEstadsticasdeventasb1", {"Estadísticas", "", "", ""}},
      {"Inventario1", {"Inventario", "", "", ""}},
      {"Vendedores1", {"", "Vendedores", "", ""}},
      {"Definicin1", {"Inventario", "Definición", "", ""}},
      {"Almacenes1", {"", "", "Almacenes", ""}},
  };
  for (const auto& c : cases) {
    const int r = Row(f, c.key);
    ASSERT_GE(r, 0) << c.key;
    for (int col = 1; col <= 4; ++col) EXPECT_EQ(f.sgOpciones.Cell(col, r), c.captions[col - 1]) << c.key;
  }
}

TEST_F(WebGroupsTest, NewGroupsGetTheirOwnCodesAndStoreEveryOptionInMenuOrder) {
  Tfusuariosygrupos& f = Open();
  d_.Answer(ui::mrYes);  // the company's first group asks
  for (int i = 0; i < 2; ++i) {
    d_.Click(Nav(f).btnInsert);
    d_.Click(Nav(f).btnPost);
  }
  NoErrorBoxes();
  db::Query q(&db_.conn());
  q.SQL.Add("select id_grupo_opciones, codigo, descripcion, companiaid, modulo from grupo_opciones");
  q.SQL.Add("order by id_grupo_opciones");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 2);
  std::set<std::string> codes;
  for (; !q.Eof(); q.Next()) {
    const std::string expected = "BMQLUN-" + q.FieldByName("id_grupo_opciones").AsString();
    EXPECT_EQ(q.FieldByName("codigo").AsString(), expected);
    EXPECT_EQ(q.FieldByName("descripcion").AsString(), expected);
    EXPECT_EQ(q.FieldByName("companiaid").AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("modulo").AsString(), "BMQLUN");
    codes.insert(expected);
  }
  EXPECT_EQ(codes.size(), 2u);
  const std::string first = "(select min(id_grupo_opciones) from grupo_opciones)";
  EXPECT_EQ(
      Q("select count(*) || '|' || min(item) || '|' || max(item) from grupo_opciones_detalle where "
        "id_grupo_opciones = " +
        first),
      std::to_string(core::MenuCommands().size()) + "|1|" + std::to_string(core::MenuCommands().size()));
  EXPECT_EQ(Q("select '[' || descripcion_opcion || ']' from grupo_opciones_detalle where id_opcion = "
              "'Vendedores1' and id_grupo_opciones = " +
              first),
            "[ Vendedores  ]");
  EXPECT_EQ(Q("select descripcion_opcion from grupo_opciones_detalle where id_opcion = "
              "'bUsuariosb1' and id_grupo_opciones = " +
              first),
            "Usuarios   ");
}

TEST_F(WebGroupsTest, GrantsSavedHereShapeTheMenuOfTheMembersNextSignIn) {
  AddUser("ANA", "Ana", "clave");
  Tfusuariosygrupos& f = Open();
  // Selection buttons and toggles work only while the group is edited.
  EXPECT_FALSE(f.btnseleccionar.Enabled());
  d_.Click(Nav(f).btnInsert);
  EXPECT_TRUE(f.btnseleccionar.Enabled());
  EXPECT_TRUE(f.btnquitar.Enabled());
  d_.Type(f.UniDBEdit1, "VENTAS");
  d_.Click(f.btnseleccionar);
  d_.Click(f.btnquitar);
  for (const char* k : {"Configuracin2", "Vendedores1", "Cobradores1", "Cobradores1", "bUsuariosb1"})
    Toggle(f, k);
  d_.Answer(ui::mrYes);  // the company's first group asks
  d_.Click(Nav(f).btnPost);
  NoErrorBoxes();
  EXPECT_FALSE(f.btnseleccionar.Enabled());
  EXPECT_EQ(Flag("VENTAS", "Vendedores1"), "S");
  EXPECT_EQ(Flag("VENTAS", "Cobradores1"), "N");

  // ANA joins the group on its members page.
  d_.Choose(f.UniPageControl1, 1);
  d_.Click(Nav(f).btnInsert);
  ASSERT_TRUE(f.dblusuario.Visible());
  d_.ChooseKey(f.dblusuario, Q("select usuarioid from usuarios where usr_codigo = 'ANA'"));
  d_.Click(Nav(f).btnPost);
  NoErrorBoxes();
  EXPECT_EQ(Q("select u.usr_codigo from grupo_opciones_usuario gou join usuarios u on u.usuarioid = "
              "gou.usuarioid join grupo_opciones g on g.id_grupo_opciones = gou.id_grupo_opciones "
              "where g.codigo = 'VENTAS'"),
            "ANA");
  EXPECT_EQ(f.qrygrupo_opciones_usuario.RecordCount(), 1);

  Visitor ana(db_, dir_ + "/ana");
  ASSERT_TRUE(ana.SignIn("ANA", "clave"));
  Tfmenu* menu = ana.EnterCompany();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(VisibleItems(menu->menu111),
            (std::set<std::string>{"Configuracin2", "Vendedores1", "bUsuariosb1"}));
  // DEMO, in no group of the company now, sees at the next sign-in only what
  // an administrator always keeps: the users and their access rights.
  Visitor demo(db_, dir_ + "/demo");
  ASSERT_TRUE(demo.SignIn("DEMO", "demo"));
  ASSERT_NE(menu = demo.EnterCompany(), nullptr);
  EXPECT_EQ(VisibleItems(menu->menu111),
            (std::set<std::string>{"bUsuariosb1", "Usuariosygrupos1", "bUsuariosygruposEscritoriob1"}));
}

TEST_F(WebGroupsTest, AFailedSaveLeavesTheGroupAsItWasAndKeepsTheScreen) {
  Tfusuariosygrupos& f = Open();
  d_.Answer(ui::mrYes);  // the company's first group asks
  NewGroup(f, "CAJA", {"bCajab1", "Vendedores1"});
  ASSERT_EQ(Flag("CAJA", "bCajab1"), "S");
  const std::string before =
      Q("select count(*) || '|' || sum(case when opcion_visible = 'S' then item else 0 end) from "
        "grupo_opciones_detalle");

  RefuseGrantOfSalir();

  d_.Click(Nav(f).btnEdit);
  d_.Type(f.UniDBEdit2, "Caja y cobros");
  Toggle(f, "bCajab1");
  Toggle(f, "Salir1");
  d_.Click(Nav(f).btnPost);
  EXPECT_TRUE(ErrorShown());
  EXPECT_EQ(Q("select descripcion from grupo_opciones where codigo = 'CAJA'"), "Grupo CAJA");
  EXPECT_EQ(Q("select count(*) || '|' || sum(case when opcion_visible = 'S' then item else 0 end) from "
              "grupo_opciones_detalle"),
            before);
  // Nothing the user chose is lost: the row is still being edited as typed.
  EXPECT_EQ(f.qrygrupo_opciones.State(), db::DataSetState::Edit);
  EXPECT_EQ(f.UniDBEdit2.Text(), "Caja y cobros");
  EXPECT_EQ(f.sgOpciones.Cell(0, Row(f, "bCajab1")), "N");

  // Without the refused grant the same save goes through.
  d_.ClearMessages();
  Toggle(f, "Salir1");
  d_.Click(Nav(f).btnPost);
  NoErrorBoxes();
  EXPECT_EQ(Q("select descripcion from grupo_opciones where codigo = 'CAJA'"), "Caja y cobros");
  EXPECT_EQ(Flag("CAJA", "bCajab1"), "N");
  EXPECT_EQ(Flag("CAJA", "Vendedores1"), "S");
}

// A new group's code is made of the id the database gives it. A save that
// fails keeps neither that id nor the code, and the next one forms both again;
// the saved group takes members at once, under its own id.
TEST_F(WebGroupsTest, ANewGroupThatFailsFormsItsCodeAgainFromTheIdItFinallyGets) {
  AddUser("ANA", "Ana", "clave");
  Tfusuariosygrupos& f = Open();
  d_.Answer(ui::mrYes);  // the company's first group asks
  NewGroup(f, "BORRADO", {});
  const std::string borrado = Q("select id_grupo_opciones from grupo_opciones");
  Nav(f).ConfirmDelete = false;
  d_.Click(Nav(f).btnDelete);
  NoErrorBoxes();
  RefuseGrantOfSalir();

  d_.Click(Nav(f).btnInsert);
  Toggle(f, "Salir1");
  d_.Answer(ui::mrYes);  // with the only group deleted, the next one is the first again
  d_.Click(Nav(f).btnPost);
  EXPECT_TRUE(ErrorShown());
  EXPECT_EQ(f.qrygrupo_opciones.State(), db::DataSetState::Insert);
  EXPECT_EQ(f.UniDBEdit1.Text(), "");
  EXPECT_EQ(f.UniDBEdit2.Text(), "");
  EXPECT_TRUE(f.qrygrupo_opciones.FieldByName("id_grupo_opciones").IsNull());
  EXPECT_EQ(Q("select count(*) from grupo_opciones"), "0");

  d_.ClearMessages();
  Toggle(f, "Salir1");
  d_.Answer(ui::mrYes);
  d_.Click(Nav(f).btnPost);
  NoErrorBoxes();
  const std::string id = Q("select id_grupo_opciones from grupo_opciones");
  EXPECT_GT(std::stoll(id), std::stoll(borrado));  // a deleted group's id is not given again
  EXPECT_EQ(Q("select codigo || '|' || descripcion from grupo_opciones"), "BMQLUN-" + id + "|BMQLUN-" + id);
  EXPECT_EQ(f.UniDBEdit1.Text(), "BMQLUN-" + id);
  EXPECT_EQ(f.qrygrupo_opciones.FieldByName("id_grupo_opciones").AsString(), id);
  EXPECT_EQ(Q("select count(*) from grupo_opciones_detalle where id_grupo_opciones = " + id),
            std::to_string(core::MenuCommands().size()));

  d_.Choose(f.UniPageControl1, 1);
  d_.Click(Nav(f).btnInsert);
  d_.ChooseKey(f.dblusuario, Q("select usuarioid from usuarios where usr_codigo = 'ANA'"));
  d_.Click(Nav(f).btnPost);
  NoErrorBoxes();
  EXPECT_EQ(Q("select id_grupo_opciones from grupo_opciones_usuario"), id);
}

TEST_F(WebGroupsTest, MovingBetweenGroupsShowsEachOnesStoredGrantsAndDeletingTakesItsRows) {
  Tfusuariosygrupos& f = Open();
  d_.Answer(ui::mrYes);  // the company's first group asks
  NewGroup(f, "A1", {"Ventas1"});
  NewGroup(f, "B1", {"Cobros1"});
  d_.Click(Nav(f).btnFirst);
  EXPECT_EQ(f.UniDBEdit1.Text(), "A1");
  EXPECT_EQ(f.sgOpciones.Cell(0, Row(f, "Ventas1")), "S");
  EXPECT_EQ(f.sgOpciones.Cell(0, Row(f, "Cobros1")), "N");
  d_.Click(Nav(f).btnNext);
  EXPECT_EQ(f.sgOpciones.Cell(0, Row(f, "Ventas1")), "N");
  EXPECT_EQ(f.sgOpciones.Cell(0, Row(f, "Cobros1")), "S");
  // Double clicks on a group that is not being edited change nothing.
  Toggle(f, "Ventas1");
  EXPECT_EQ(f.sgOpciones.Cell(0, Row(f, "Ventas1")), "N");

  Nav(f).ConfirmDelete = false;
  const std::string id = Q("select id_grupo_opciones from grupo_opciones where codigo = 'B1'");
  Exec("insert into grupo_opciones_usuario (id_grupo_opciones, usuarioid) values (" + id + ", 1)");
  d_.Click(Nav(f).btnDelete);
  NoErrorBoxes();
  EXPECT_EQ(Q("select count(*) from grupo_opciones where codigo = 'B1'"), "0");
  EXPECT_EQ(Q("select count(*) from grupo_opciones_detalle where id_grupo_opciones = " + id), "0");
  EXPECT_EQ(Q("select count(*) from grupo_opciones_usuario where id_grupo_opciones = " + id), "0");
  EXPECT_NE(Q("select count(*) from grupo_opciones_detalle"), "0");
}

// The administrator who saves the company's first group, granting himself
// nothing, still reaches the users and both access-rights editors; a plain
// user in no group reaches nothing.
TEST_F(WebGroupsTest, TheFirstGroupLeavesTheAdministratorHisWayBack) {
  AddUser("ANA", "Ana", "x");
  Exec(
      "insert into usuario_compania (usr_codigo, cia_codigo) select 'ANA', '01' where not exists "
      "(select 1 from usuario_compania where usr_codigo = 'ANA' and cia_codigo = '01')");
  ASSERT_EQ(Q("select usr_ind_administrador from usuarios where usr_codigo = 'DEMO'"), "S");
  Tfusuariosygrupos& f = Open();
  d_.Click(Nav(f).btnInsert);
  d_.Type(f.UniDBEdit1, "VENTAS");
  Toggle(f, "Ventas1");
  d_.Answer(ui::mrYes);
  d_.Click(Nav(f).btnPost);
  NoErrorBoxes();
  ASSERT_EQ(Q("select count(*) from grupo_opciones where companiaid = 1 and modulo = 'BMQLUN'"), "1");
  for (const char* usuario : {"DEMO", "ANA"}) {
    SCOPED_TRACE(usuario);
    TMenuItem menu = core::BuildMainMenu();
    m().activa_menu("BMQLUN", usuario, menu);
    const bool administrador = std::string(usuario) == "DEMO";
    for (const char* item : {"bUsuariosb1", "Usuariosygrupos1", "bUsuariosygruposEscritoriob1"})
      EXPECT_EQ(core::MenuItemReachable(menu, item), administrador) << item;
    EXPECT_FALSE(core::MenuItemReachable(menu, "Ventas1"));
    EXPECT_FALSE(core::MenuItemReachable(menu, "Configuracin2"));
  }
}

TEST_F(WebGroupsTest, TheCompanysFirstGroupIsSavedOnlyOnceTheUserAgrees) {
  const std::string pregunta =
      "Este es el primer grupo de la compañía: al grabarlo, los usuarios que no pertenezcan a ningún grupo "
      "no verán ninguna opción del menú. ¿Desea continuar?";
  // Groups of another company, or of the desktop program, do not count.
  Exec("insert into grupo_opciones (companiaid, modulo, codigo) values (2, 'BMQLUN', 'OTRA')");
  Exec("insert into grupo_opciones (companiaid, modulo, codigo) values (1, 'KTV', 'ESCRITORIO')");
  Tfusuariosygrupos& f = Open();
  d_.Click(Nav(f).btnInsert);
  d_.Type(f.UniDBEdit1, "VENTAS");
  Toggle(f, "bUsuariosb1");
  d_.Answer(ui::mrNo);
  d_.Click(Nav(f).btnPost);
  ASSERT_EQ(d_.Messages().size(), 1u);
  EXPECT_EQ(d_.Messages()[0].kind, ui::Notice::Kind::Question);
  EXPECT_EQ(d_.Messages()[0].text, pregunta);
  // No: nothing is written and the screen keeps what was chosen.
  EXPECT_EQ(Q("select count(*) from grupo_opciones where companiaid = 1 and modulo = 'BMQLUN'"), "0");
  EXPECT_EQ(Q("select count(*) from grupo_opciones_detalle"), "0");
  EXPECT_FALSE(m().dbConnection.InTransaction());
  EXPECT_EQ(f.qrygrupo_opciones.State(), db::DataSetState::Insert);
  EXPECT_EQ(f.UniDBEdit1.Text(), "VENTAS");
  EXPECT_EQ(f.sgOpciones.Cell(0, Row(f, "bUsuariosb1")), "S");

  // The question is one of the installation's messages: reworded, it is asked as reworded.
  Exec(
      "update mensaje_sistema set descripcion = 'Nadie fuera de un grupo verá el menú. ¿Seguir?' where "
      "descripcion = '" +
      pregunta + "'");
  d_.ClearMessages();
  d_.Answer(ui::mrYes);
  d_.Click(Nav(f).btnPost);
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"Nadie fuera de un grupo verá el menú. ¿Seguir?"});
  EXPECT_EQ(Q("select count(*) from grupo_opciones where companiaid = 1 and modulo = 'BMQLUN'"), "1");
  EXPECT_EQ(Flag("VENTAS", "bUsuariosb1"), "S");

  // Later groups, and changes to the first, go without a question.
  d_.ClearMessages();
  NewGroup(f, "CAJA", {"bCajab1"});
  d_.Run([&] { ASSERT_TRUE(f.qrygrupo_opciones.Locate("codigo", {db::Value("VENTAS")})); });
  d_.Click(Nav(f).btnEdit);
  d_.Type(f.UniDBEdit2, "Vendedores");
  d_.Click(Nav(f).btnPost);
  EXPECT_TRUE(d_.Messages().empty());
  EXPECT_TRUE(d_.PendingQuestions().empty());
  EXPECT_EQ(Q("select count(*) from grupo_opciones where companiaid = 1 and modulo = 'BMQLUN'"), "2");
  EXPECT_EQ(Q("select descripcion from grupo_opciones where codigo = 'VENTAS'"), "Vendedores");
}

TEST_F(WebGroupsTest, AMemberNeedsAUserAndAGroupsCodeIsItsOwn) {
  AddUser("ANA", "Ana", "clave");
  const std::string ana = Q("select usuarioid from usuarios where usr_codigo = 'ANA'");
  Tfusuariosygrupos& f = Open();
  d_.Answer(ui::mrYes);  // the company's first group asks
  NewGroup(f, "VENTAS", {"Vendedores1"});
  NoErrorBoxes();

  d_.Choose(f.UniPageControl1, 1);
  d_.Click(Nav(f).btnInsert);
  d_.ClearMessages();
  d_.Click(Nav(f).btnPost);  // no user chosen
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"Debe indicar el usuario"});
  EXPECT_EQ(d_.Focused(), &f.dblusuario);
  EXPECT_EQ(f.qrygrupo_opciones_usuario.State(), db::DataSetState::Insert);
  EXPECT_EQ(Q("select count(*) from grupo_opciones_usuario"), "0");
  d_.ChooseKey(f.dblusuario, ana);
  d_.Click(Nav(f).btnPost);
  EXPECT_EQ(Q("select count(*) from grupo_opciones_usuario where usuarioid = " + ana), "1");

  // The same user twice: the database refuses it and the user reads why.
  d_.ClearMessages();
  d_.Click(Nav(f).btnInsert);
  d_.ChooseKey(f.dblusuario, ana);
  d_.Click(Nav(f).btnPost);
  ASSERT_TRUE(ErrorShown());
  EXPECT_EQ(d_.LastMessage(), "Ya existe un registro con esos valores");
  EXPECT_EQ(Q("select count(*) from grupo_opciones_usuario"), "1");
  d_.Click(Nav(f).btnCancel);

  // Another group may not take the code, whatever its letter case.
  d_.Choose(f.UniPageControl1, 0);
  d_.ClearMessages();
  NewGroup(f, "ventas", {});
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"Este grupo ya existe"});
  EXPECT_EQ(f.qrygrupo_opciones.State(), db::DataSetState::Insert);
  EXPECT_EQ(Q("select count(*) from grupo_opciones"), "1");
  EXPECT_FALSE(m().dbConnection.InTransaction());
  // The database holds the rule for two sessions saving at once; the desktop
  // program's groups and other companies keep codes of their own.
  EXPECT_THROW(Exec("insert into grupo_opciones (companiaid, modulo, codigo) values (1, 'BMQLUN', 'Ventas')"),
               db::DbError);
  Exec("insert into grupo_opciones (companiaid, modulo, codigo) values (1, 'KTV', 'VENTAS')");
  Exec("insert into grupo_opciones (companiaid, modulo, codigo) values (2, 'BMQLUN', 'VENTAS')");
}

// ============================================================== desktop groups

class DesktopGroupsTest : public WebGroupsTest {
 protected:
  DesktopGroupsTest() {
    // The maker's template: BALEMO's desktop groups list the desktop options.
    AddUser("BALEMO", "Soporte", "x");
    const std::string tpl = KtvGroup("PLANTILLA", "Plantilla",
                                     {{"  VEN01 ", "<pre>&nbsp;Ventas</pre>", "S"},
                                      {"CXC02", "Cuentas por cobrar", "S"},
                                      {"INV03", "<pre>&nbsp;Inventario</pre>", "N"}});
    Exec("insert into grupo_opciones_usuario (id_grupo_opciones, usuarioid) select " + tpl +
         ", usuarioid from usuarios where usr_codigo = 'BALEMO'");
    KtvGroup("000", "Básico", {{"CXC02", "Cuentas por cobrar", "S"}});
    KtvGroup("100", "Gerencia", {{"VEN01", "Ventas", "S"}, {"INV03", "Inventario", "S"}});
    // Another company's group and a web group with the same code are no matches.
    Exec(
        "insert into grupo_opciones (companiaid, modulo, codigo, descripcion) values (2, 'KTV', '200', "
        "'Otra')");
    Exec(
        "insert into grupo_opciones (companiaid, modulo, codigo, descripcion) values (1, 'BMQLUN', '300', "
        "'Web')");
  }
  std::string KtvGroup(const std::string& code, const std::string& name,
                       const std::vector<std::vector<std::string>>& options) {
    Exec("insert into grupo_opciones (companiaid, modulo, codigo, descripcion) values (1, 'KTV', '" + code +
         "', '" + name + "')");
    const std::string id = Q("select max(id_grupo_opciones) from grupo_opciones");
    int item = 0;
    for (const auto& o : options)
      Exec(
          "insert into grupo_opciones_detalle (id_grupo_opciones, item, id_opcion, descripcion_opcion, "
          "opcion_visible) values (" +
          id + ", " + std::to_string(++item) + ", '" + o[0] + "', '" + o[1] + "', '" + o[2] + "')");
    return id;
  }
  TfusuariosygruposCS& OpenCS() {
    Pick("bUsuariosygruposEscritoriob1");
    TfusuariosygruposCS* f = Showing<TfusuariosygruposCS>();
    if (!f) throw std::runtime_error("the desktop access rights did not open");
    return *f;
  }
  std::vector<std::string> Column(core::TOptionGroupForm& f, int col) {
    std::vector<std::string> out;
    for (int r = 0; r < f.OptionRows(); ++r) out.push_back(f.sgOpciones.Cell(col, r));
    return out;
  }
};

TEST_F(DesktopGroupsTest, OpensOnGroup000WithTheTemplateOptionsAsText) {
  TfusuariosygruposCS& f = OpenCS();
  EXPECT_EQ(f.sgOpciones.ColCount(), 3);
  EXPECT_EQ(Column(f, 2), (std::vector<std::string>{"VEN01", "CXC02", "INV03"}));
  EXPECT_EQ(Column(f, 1), (std::vector<std::string>{"Ventas", "Cuentas por cobrar", "Inventario"}));
  EXPECT_EQ(f.UniDBEdit1.Text(), "000");
  EXPECT_EQ(Column(f, 0), (std::vector<std::string>{"N", "S", "N"}));
}

TEST_F(DesktopGroupsTest, SearchingListsOnlyTheCompanysDesktopGroupsAndOpensThePickedOne) {
  TfusuariosygruposCS& f = OpenCS();
  d_.Click(f.btnGrupo);
  ASSERT_TRUE(f.framegrupos.Visible());
  std::set<std::string> listed;
  db::Query& c = f.framegrupos.qryConsulta;
  for (c.First(); !c.Eof(); c.Next()) listed.insert(c.FieldByName("codigo").AsString());
  EXPECT_EQ(listed, (std::set<std::string>{"000", "100", "PLANTILLA"}));
  ASSERT_TRUE(c.Locate("codigo", {db::Value("100")}));
  d_.Click(f.framegrupos.unibutton2);
  EXPECT_FALSE(f.framegrupos.Visible());
  EXPECT_EQ(f.UniDBEdit1.Text(), "100");
  EXPECT_EQ(f.UniDBEdit2.Text(), "Gerencia");
  EXPECT_EQ(Column(f, 0), (std::vector<std::string>{"S", "N", "S"}));
}

TEST_F(DesktopGroupsTest, ATakenCodeIsRefusedButAGroupKeepsItsOwn) {
  TfusuariosygruposCS& f = OpenCS();
  // The group being edited keeps its code: saving it is no duplicate.
  d_.Click(Nav(f).btnEdit);
  d_.Focus(f.UniDBEdit1);
  d_.Type(f.UniDBEdit2, "Básico de caja");
  Toggle(f, "VEN01");
  d_.Click(Nav(f).btnPost);
  EXPECT_TRUE(d_.Messages().empty());
  EXPECT_EQ(Q("select descripcion from grupo_opciones where codigo = '000' and modulo = 'KTV'"),
            "Básico de caja");
  EXPECT_EQ(Q("select id_opcion || '|' || descripcion_opcion || '|' || opcion_visible || '|' || item from "
              "grupo_opciones_detalle d join grupo_opciones g on g.id_grupo_opciones = d.id_grupo_opciones "
              "where g.codigo = '000' and g.modulo = 'KTV' and d.item = 1"),
            "VEN01|Ventas|S|1");

  // A new group may not take another group's code, whatever the letter case.
  d_.Click(Nav(f).btnInsert);
  d_.Type(f.UniDBEdit1, "plantilla");
  d_.Leave();
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"Este grupo ya existe"});
  EXPECT_EQ(d_.Focused(), &f.UniDBEdit1);
  // Saving anyway is refused the same way.
  d_.ClearMessages();
  d_.Click(Nav(f).btnPost);
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"Este grupo ya existe"});
  EXPECT_EQ(Q("select count(*) from grupo_opciones where modulo = 'KTV' and companiaid = 1"), "3");
  EXPECT_EQ(f.qrygrupo_opciones.State(), db::DataSetState::Insert);

  // Codes of other companies and of the web program are free; a blank code becomes the id.
  d_.ClearMessages();
  d_.Type(f.UniDBEdit1, "300");
  d_.Leave();
  EXPECT_TRUE(d_.Messages().empty());
  d_.Type(f.UniDBEdit1, "");
  d_.Click(Nav(f).btnPost);
  NoErrorBoxes();
  const std::string id = Q("select max(id_grupo_opciones) from grupo_opciones");
  EXPECT_EQ(Q("select codigo || '|' || descripcion || '|' || modulo from grupo_opciones where "
              "id_grupo_opciones = " +
              id),
            id + "|" + id + "|KTV");
  EXPECT_EQ(Q("select count(*) from grupo_opciones_detalle where id_grupo_opciones = " + id), "3");
}

TEST_F(WebGroupsTest, AMemberCannotJoinAGroupThatIsNotSavedYet) {
  AddUser("ANA", "Ana", "clave");
  Tfusuariosygrupos& f = Open();
  d_.Answer(ui::mrYes);  // the company's first group asks
  NewGroup(f, "PRIMERO", {"Vendedores1"});
  NoErrorBoxes();
  d_.Click(Nav(f).btnInsert);  // a second group, not saved yet
  d_.Type(f.UniDBEdit1, "SEGUNDO");
  d_.Choose(f.UniPageControl1, 1);
  d_.Click(Nav(f).btnInsert);  // refused: the group has no id to hang the member on
  EXPECT_NE(f.qrygrupo_opciones_usuario.State(), db::DataSetState::Insert);
  EXPECT_EQ(Q("select count(*) from grupo_opciones_usuario"), "0");
  d_.Choose(f.UniPageControl1, 0);
  d_.Click(Nav(f).btnPost);
  NoErrorBoxes();
  EXPECT_EQ(Q("select count(*) from grupo_opciones where codigo = 'SEGUNDO'"), "1");
  EXPECT_EQ(Q("select count(*) from grupo_opciones_usuario where id_grupo_opciones = 0"), "0");
}

}  // namespace
}  // namespace balemo::coretest
