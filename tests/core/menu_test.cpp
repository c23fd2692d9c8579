// The main menu: option-group permissions, the commands and the arguments they hand their forms,
// the company-change lock, the dashboard, the banner and the mailbox.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

#include "core/menucommands.h"
#include "core/umenu.h"
#include "core_fixture.h"
#include "testkit/uidriver.h"

namespace balemo::coretest {
namespace {

using core::FindMenuCommand;
using core::MenuItemReachable;
using core::Tfmenu;
using core::TMenuItem;
using testkit::UiDriver;

// Stands for any form a command opens.
class Tfdestino : public ui::Form {
 public:
  // Tests wire many accessor names to this one class, so seeing it open doesn't tell which
  // accessor was used. MenuFormTest finds it in the session by its type, and what the command
  // passed is read from the recorded arguments instead.
  Tfdestino() : Form("fdestino") {}
};

// Registers a form for accessor names for the life of a test.
// Registers a stand-in form under each accessor; each argument the menu
// hands one of them is kept in `given`.
class Wired {
 public:
  // The lambdas stored in the registry keep the bare pointer `given`, so the vector must outlive
  // this object: declare the vector first and the Wired after it. With the default null, forms
  // still open but nothing is recorded.
  explicit Wired(std::vector<std::string> accessors, std::vector<core::FormArgument>* given = nullptr)
      : accessors_(std::move(accessors)) {
    // The loop reads the member because the parameter `accessors` was moved from in the
    // initialiser and no longer holds the names.
    for (const auto& a : accessors_)
      core::RegisterMenuTarget(a, [given](const core::FormArgument& argument) -> ui::Form& {
        if (given) given->push_back(argument);
        return ui::GetFormInstance<Tfdestino>();
      });
  }
  // Unregistering here rather than at the end of a test also covers an early return by ASSERT. A
  // registration left behind would break the tests that expect "Opción no disponible todavía" for
  // an unwired form.
  ~Wired() {
    for (const auto& a : accessors_) core::UnregisterMenuTarget(a);
  }

 private:
  std::vector<std::string> accessors_;
};

// Gives a date relative to the current one as yyyy-mm-dd, the form in which the tests write dates
// into the tables. Today(-1) is yesterday and Today(1) tomorrow, so a range between them holds
// today whenever the suite runs. Ten characters and the terminator fit in the 16-byte buffer.
std::string Today(int addDays = 0) {
  DateTime d = DateTime::Now().DatePart().AddDays(addDays);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.Year(), d.Month(), d.Day());
  return buf;
}

// Names of the visible items, headers included.
std::set<std::string> Visible(const TMenuItem& item) {
  // The walk goes down into hidden headers too and reports an item's own flag, so a granted leaf
  // under a hidden header would still be in the set. Where it matters whether the user can get to
  // an item, the tests ask MenuItemReachable. Being a set, it counts a name once, which is why the
  // totals of 158 depend on the names being unique.
  std::set<std::string> out;
  for (const auto& c : item.Items) {
    if (c.Visible) out.insert(c.Name);
    auto sub = Visible(c);
    out.insert(sub.begin(), sub.end());
  }
  return out;
}

// Counts the descendants and leaves out the item itself: the direct children, then what each child
// holds. A root with two headers of three leaves each gives 2 + 3 + 3 = 8.
size_t CountItems(const TMenuItem& item) {
  size_t n = item.Items.size();
  for (const auto& c : item.Items) n += CountItems(c);
  return n;
}

// ---------------------------------------------------------------- the item table

TEST(MenuTable, ItemsKeepTheirStoredNamesAndNestUnderTheirHeaders) {
  const TMenuItem menu = core::BuildMainMenu();
  // Equal counts mean that the command table and the tree built from it hold the same number of
  // entries, so no row was dropped or placed twice while nesting.
  EXPECT_EQ(CountItems(menu), core::MenuCommands().size());
  std::set<std::string> names;
  // `second` is false when the name was already in the set, so a duplicate is reported by name.
  // Names must be unique because permission rows, FindMenuItem and the tree's node data all
  // identify an item by its name alone.
  for (const auto& c : core::MenuCommands()) EXPECT_TRUE(names.insert(c.name).second) << c.name;
  // The full size of the menu, repeated in the permission and tree tests below as the mark of an
  // unrestricted menu. Adding or removing an item means changing the number in all of them.
  EXPECT_EQ(names.size(), 158u);

  std::vector<std::string> top;
  for (const auto& i : menu.Items) top.push_back(i.Name);
  // A vector is compared here, not a set, so the order of the top-level items is part of what the
  // test fixes.
  EXPECT_EQ(top, (std::vector<std::string>{"bEstadsticasdeventasb1", "Configuracin2", "Suplidores2",
                                           "Inventario1", "bCompras1", "bClientesb1", "Solicituddecrditos1",
                                           "Facturacin1", "bRecibosydesembolsosb1", "Cuentasporcobrar1",
                                           "bCajab1", "Monitoreo1", "UniMenuItem91", "UniMenuItem95",
                                           "bstylecolorblueDesAutorizacionesb1", "Usuariosygrupos1",
                                           "bUsuariosygruposEscritoriob1", "bUsuariosb1", "Salir1"}));

  struct Case {
    const char* item;
    std::vector<std::string> path;
    const char* caption;
  };
  const Case cases[] = {
      {"Comparativofsicoyperrpetuo1", {"Inventario1", "Reportes1"}, "Comparativo físico y perpetuo"},
      {"Existenciasycosotos1", {"Inventario1", "Reportes1"}, "Existencias y costos para vendedores"},
      {"Requisiciones2", {"bCompras1", "bReportes4"}, "Ordenes de compras"},
      {"Devolucionesdecompras1", {"bCompras1"}, "Devoluciones de compras"},
      {"Factruas1", {"bstylecolorblueDesAutorizacionesb1"}, "Facturas"},
      {"Inventario1", {}, "<b>Inventario"},
      {"UniMenuItem91", {}, "<b style=\"color:blue\">Autorizaciones</b>"},
      {"Cuadredecaja2", {"bCajab1", "bReportes2"}, "Cuadre de caja"},
      {"Cierredecuentasporcobrar1", {"Cuentasporcobrar1"}, "Cierre de cuentas por cobrar"},
      {"Reportescontables1", {"bEstadsticasdeventasb1", "bReportescontablesb1"}, "Reportes preconfigurados"},
      {"Reportescontablescomparativos1",
       {"bEstadsticasdeventasb1", "bReportescontablesb1"},
       "Reportes preconfigurados por mes"},
  };
  for (const auto& c : cases) {
    std::vector<const TMenuItem*> path;
    const TMenuItem* item = core::FindMenuItem(menu, c.item, &path);
    ASSERT_NE(item, nullptr) << c.item;
    EXPECT_EQ(item->Caption, c.caption);
    std::vector<std::string> above;
    // The path runs from the root to the item, and both ends are skipped to leave just the headers
    // between. For Comparativofsicoyperrpetuo1 it has four entries, and indexes 1 and 2 give
    // Inventario1 and Reportes1. A top-level item has two entries, so the loop doesn't run and the
    // empty list matches. Writing i + 1 < size avoids the unsigned wrap that size - 1 would give
    // on an empty path.
    for (size_t i = 1; i + 1 < path.size(); ++i) above.push_back(path[i]->Name);
    EXPECT_EQ(above, c.path) << c.item;
  }
}

TEST(MenuTable, OnlyTheStockReceivablesAndCreditMonitorsAreGatedAndAllOpenModal) {
  std::set<std::string> gated;
  for (const auto& c : core::MenuCommands())
    if (c.gated) {
      // Gated commands are the ones refused while a document form holds the company lock, as
      // AGatedCommandIsRefusedWhileADocumentFormHoldsTheLock shows. The names are collected so
      // that both the total and the absence of particular commands can be checked after the loop.
      gated.insert(c.name);
      EXPECT_EQ(c.mode, core::OpenMode::Modal) << c.name;
    }
  EXPECT_EQ(gated.size(), 24u);
  // These belong to neighbouring authorisation and annulment work but must stay usable while the
  // lock is held, so they are named one by one. The total of 24 alone would not notice one command
  // gaining the gate while another lost it.
  for (const char* free : {"Facturas1", "Devolucionesdefacturas2", "Solicituddecambiodedatos2",
                           "Desembolsosdecaja2", "Reimpresin1"})
    EXPECT_FALSE(gated.count(free)) << free;
}

TEST(MenuTable, WiringAnUnknownFormNameIsRefused) {
  // The name differs from the real fajustesdeinventario by its last letter, the kind of slip that
  // would otherwise leave a command unwired without notice. The lambda must not run during
  // registration: if it did, it would throw an int, not the std::logic_error expected here.
  EXPECT_THROW(core::RegisterMenuTarget("fajustesdeinventarios", []() -> ui::Form& { throw 0; }),
               std::logic_error);
  EXPECT_THROW(core::RegisterMonitorRefresh("fmonitoreo", [] {}), std::logic_error);
  // The refused registration must leave nothing behind that a later lookup could find.
  EXPECT_FALSE(core::FindMenuTarget("fajustesdeinventarios"));
}

// ---------------------------------------------------------------- permissions

class MenuPermissionTest : public CoreTest {
 protected:
  // What groups grant, seen by a user who is no administrator.
  MenuPermissionTest() { Exec(conn(), "update usuarios set usr_ind_administrador = 'N'"); }
  // A group of the company with its options (name, flag) and its members.
  int Group(const std::string& modulo, const std::vector<std::pair<std::string, std::string>>& opciones,
            const std::vector<std::string>& miembros, int companiaid = 1) {
    // The counter goes up before use, so the groups of one test get the codes G1, G2 and so on.
    // `modulo` names the program the group belongs to: activa_menu is called for BMQLUN, and
    // groups stored under another name don't count.
    Exec(conn(), "insert into grupo_opciones (companiaid, modulo, codigo, descripcion) values (" +
                     std::to_string(companiaid) + ", '" + modulo + "', 'G" + std::to_string(++groups_) +
                     "', 'Grupo')");
    // The id is read back as the highest one, which is the group just inserted because ids grow
    // and nothing else adds groups in between. Both the option rows and the member rows below need
    // it.
    const std::string id = Q("select max(id_grupo_opciones) from grupo_opciones");
    int item = 0;
    for (const auto& [opcion, visible] : opciones)
      Exec(
          conn(),
          "insert into grupo_opciones_detalle (id_grupo_opciones, item, id_opcion, opcion_visible) values (" +
              id + ", " + std::to_string(++item) + ", " + db::QuotedStr(opcion) + ", '" + visible + "')");
    // The member's id is looked up by his code, so an unknown code inserts no row and raises no
    // error. A test that adds a user has to insert him before calling Group, as is done for LUIS.
    for (const auto& u : miembros)
      Exec(conn(), "insert into grupo_opciones_usuario (id_grupo_opciones, usuarioid) select " + id +
                       ", usuarioid from usuarios where usr_codigo = '" + u + "'");
    return std::stoi(id);
  }
  std::set<std::string> Apply(const std::string& usuario = "DEMO") {
    // A new tree for each call, so flags set by an earlier user or an earlier set of groups can't
    // show through in the result.
    TMenuItem menu = core::BuildMainMenu();
    m().activa_menu("BMQLUN", usuario, menu);
    return Visible(menu);
  }
  int groups_ = 0;
};

TEST_F(MenuPermissionTest, WithoutGroupsOfTheProgramEveryUserSeesTheWholeMenu) {
  // The option is refused with N, yet the menu stays whole. As long as the company has no group
  // for BMQLUN, nothing is restricted; once it has one, users outside the groups see nothing, as
  // the test with ANA shows.
  Group("KTV", {{"Ventas1", "N"}}, {"DEMO"});  // the desktop program's groups do not count
  EXPECT_EQ(Apply().size(), 158u);
}

// The demo's groups: its own user keeps the whole menu through the full
// group (not as an administrator here), and the cashier reaches sales,
// receivables and cash, none of users, access rights, purchasing or set-up.
TEST_F(MenuPermissionTest, TheDemoGroupsKeepTheDemoUsersMenuWholeAndShowTheCashierOnlyHisBranches) {
  core::AddDemoOptionGroups(conn());
  EXPECT_EQ(Apply("DEMO").size(), 158u);
  // Apply returns names without their nesting, and the cashier's cases are about what can be
  // reached through visible headers. The tree itself is therefore kept here and asked with
  // MenuItemReachable.
  TMenuItem menu = core::BuildMainMenu();
  m().activa_menu("BMQLUN", "CAJERO", menu);
  const struct {
    const char* item;
    bool reached;
  } cases[] = {
      {"Facturacin2", true},
      {"Comisinporventas1", true},
      {"Cuentasporcobrar2", true},
      {"Antiguedaddesaldos1", true},
      {"Abrircaja1", true},
      {"Cuadredecaja2", true},
      {"Salir1", true},
      {"bUsuariosb1", false},
      {"Usuariosygrupos1", false},
      {"Compras1", false},
      {"Configuracin2", false},
      {"bUsuariosygruposEscritoriob1", false},
      {"Ventas1", false},
      {"Facturas1", false},
      {"Cajs1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MenuItemReachable(menu, c.item), c.reached) << c.item;
  // An upper bound rather than an exact count: the cashier's menu must stay a small part of the
  // 158 items, while the table above names the items that matter.
  EXPECT_LT(Apply("CAJERO").size(), 40u);
  // The cashier must exist, be active and be linked to company 01. Lacking one of the last two, he
  // would get an empty menu whatever his group grants, as the tests with LUIS and the inactive
  // DEMO show.
  EXPECT_EQ(Q("select count(*) from usuarios u join usuario_compania c on c.usr_codigo = u.usr_codigo "
              "where u.usr_codigo = 'CAJERO' and c.cia_codigo = '01' and u.usr_estado = 'A'"),
            "1");
}

TEST_F(MenuPermissionTest, GroupsShowOnlyWhatTheyGrantExactly) {
  Group("BMQLUN",
        {{"Configuracin2", "S"},
         {"Vendedores1", "S"},
         {"Cobradores1", "N"},
         {"Formasdepago1", "s"},  // lower case does not grant
         {"ventas1", "S"},        // option keys keep their letter case
         {"Cajs1", "S"},
         {"Salir1", "S"}},
        {"DEMO"});
  // Of the seven rows four remain. Cobradores1 is refused with N, Formasdepago1 carries a
  // lower-case s, and the row ventas1 matches no item because the item is called Ventas1.
  EXPECT_EQ(Apply(), (std::set<std::string>{"Configuracin2", "Vendedores1", "Cajs1", "Salir1"}));
}

TEST_F(MenuPermissionTest, ALeafUnderAHiddenHeaderCannotBeReached) {
  // Ventas1 is granted but the header above it is not, so there is no way to it. Configuracin2 is
  // granted and stands at the top level, so it is reached, but that doesn't open its leaf
  // Vendedores1, which has no row of its own. An unknown name counts as unreachable instead of
  // raising an error.
  Group("BMQLUN", {{"Ventas1", "S"}, {"Configuracin2", "S"}}, {"DEMO"});
  TMenuItem menu = core::BuildMainMenu();
  m().activa_menu("BMQLUN", "DEMO", menu);
  EXPECT_FALSE(MenuItemReachable(menu, "Ventas1"));
  EXPECT_TRUE(MenuItemReachable(menu, "Configuracin2"));
  EXPECT_FALSE(MenuItemReachable(menu, "Vendedores1"));
  EXPECT_FALSE(MenuItemReachable(menu, "NoExiste1"));
}

TEST_F(MenuPermissionTest, AUserInNoGroupAnInactiveUserAndAnUnlinkedUserSeeNothing) {
  // Seeing the menu takes three things at once: membership in a group, a link to the company and
  // an active state. The three users below each fail one of them: ANA is in no group, LUIS is not
  // linked, and DEMO is made inactive at the end.
  Group("BMQLUN", {{"Configuracin2", "S"}}, {"DEMO"});
  Exec(conn(), "insert into usuarios (usr_codigo, usr_nombre, usr_estado) values ('ANA', 'Ana', 'A')");
  Exec(conn(), "insert into usuario_compania (usr_codigo, cia_codigo) values ('ANA', '01')");
  EXPECT_TRUE(Apply("ANA").empty());
  Exec(conn(), "insert into usuarios (usr_codigo, usr_nombre, usr_estado) values ('LUIS', 'Luis', 'A')");
  Group("BMQLUN", {{"Configuracin2", "S"}}, {"LUIS"});
  EXPECT_TRUE(Apply("LUIS").empty());  // not linked to the company
  Exec(conn(), "update usuarios set usr_estado = 'I' where usr_codigo = 'DEMO'");
  EXPECT_TRUE(Apply().empty());
}

TEST_F(MenuPermissionTest, TheUserCodeMatchesInAnyLetterCase) {
  Group("BMQLUN", {{"Configuracin2", "S"}}, {"DEMO"});
  EXPECT_EQ(Apply("demo"), (std::set<std::string>{"Configuracin2"}));
}

TEST_F(MenuPermissionTest, AnyGroupGrantingAnOptionShowsIt) {
  // The same option refused by one group and granted by another, in both orders.
  Group("BMQLUN", {{"Configuracin2", "S"}, {"Vendedores1", "N"}, {"Cobradores1", "S"}}, {"DEMO"});
  Group("BMQLUN", {{"Vendedores1", "S"}, {"Cobradores1", "N"}}, {"DEMO"});
  // Vendedores1 is refused first and granted second, Cobradores1 the other way round, and both
  // show. One grant is enough whichever group comes last, so a refusal in one group does not
  // cancel a grant in another.
  EXPECT_EQ(Apply(), (std::set<std::string>{"Configuracin2", "Vendedores1", "Cobradores1"}));
}

// Groups can never lock a company out of its users and their access rights.
TEST_F(MenuPermissionTest, ALaterItemFollowsTheItemItStandsBesideUntilAGroupNamesIt) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> opciones;
    bool shown;
  };
  // The item examined is Cierredecuentasporcobrar1. With no row of its own it takes the answer
  // given to Antiguedaddesaldos1: shown in the first case, hidden in the second. In the third case
  // neither item has a row, so it stays hidden although its header and Recibosdecobradores1 are
  // granted.
  const Case cases[] = {
      {{{"Cuentasporcobrar1", "S"}, {"bReportes1", "S"}, {"Antiguedaddesaldos1", "S"}}, true},
      {{{"Cuentasporcobrar1", "S"}, {"bReportes1", "S"}, {"Antiguedaddesaldos1", "N"}}, false},
      {{{"Cuentasporcobrar1", "S"}, {"Recibosdecobradores1", "S"}}, false},
      // A row of its own decides, either way.
      {{{"Cuentasporcobrar1", "S"}, {"Antiguedaddesaldos1", "S"}, {"Cierredecuentasporcobrar1", "N"}}, false},
      {{{"Cuentasporcobrar1", "S"}, {"Antiguedaddesaldos1", "N"}, {"Cierredecuentasporcobrar1", "S"}}, true},
  };
  for (const Case& c : cases) {
    // The groups of the previous case must go, because one grant anywhere is enough: the S for
    // Antiguedaddesaldos1 in the first case would make the second show the item as well. Member
    // and option rows are deleted before the groups they refer to.
    Exec(conn(), "delete from grupo_opciones_usuario");
    Exec(conn(), "delete from grupo_opciones_detalle");
    Exec(conn(), "delete from grupo_opciones");
    Group("BMQLUN", c.opciones, {"DEMO"});
    EXPECT_EQ(Apply().count("Cierredecuentasporcobrar1"), c.shown ? 1u : 0u) << c.opciones.back().first;
  }
  // The accounting statements, header and both forms, show where the income comparative does.
  Exec(conn(), "delete from grupo_opciones_usuario");
  Exec(conn(), "delete from grupo_opciones_detalle");
  Exec(conn(), "delete from grupo_opciones");
  // Only the header and the income comparative have rows. The three accounting items follow the
  // comparative, while Comparativodeventas1 has neither a row nor a share in that rule and stays
  // hidden.
  Group("BMQLUN", {{"bEstadsticasdeventasb1", "S"}, {"Comparativodeingresos1", "S"}}, {"DEMO"});
  const std::set<std::string> shown = Apply();
  for (const char* item : {"bReportescontablesb1", "Reportescontables1", "Reportescontablescomparativos1"})
    EXPECT_EQ(shown.count(item), 1u) << item;
  EXPECT_EQ(shown.count("Comparativodeventas1"), 0u);
}

TEST_F(MenuPermissionTest, AnAdministratorAlwaysKeepsUsersAndTheirAccessRights) {
  const std::set<std::string> siempre{"bUsuariosb1", "Usuariosygrupos1", "bUsuariosygruposEscritoriob1"};
  // The group refuses bUsuariosb1 outright, so the case of DEMO as administrator shows that his
  // rights outweigh a stored N and don't merely fill in for an absent row.
  Group("BMQLUN", {{"Configuracin2", "S"}, {"bUsuariosb1", "N"}}, {"DEMO"});
  Exec(conn(),
       "insert into usuarios (usr_codigo, usr_nombre, usr_estado, usr_ind_administrador) values "
       "('ANA', 'Ana', 'A', 'S'), ('LUIS', 'Luis', 'A', 's')");
  Exec(conn(), "insert into usuario_compania (usr_codigo, cia_codigo) values ('ANA', '01'), ('LUIS', '01')");
  struct Case {
    const char* usuario;
    const char* administrador;
    std::set<std::string> visible;
  } cases[] = {
      {"DEMO", "N", {"Configuracin2"}},
      {"DEMO", "S", {"Configuracin2", "bUsuariosb1", "Usuariosygrupos1", "bUsuariosygruposEscritoriob1"}},
      {"ANA", "S", siempre},  // in no group
      {"LUIS", "s", {}},      // only 'S' makes an administrator
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.usuario) + " " + c.administrador);
    // The constructor has set the users present at that time to N, and each case then writes the
    // flag of its own user just before applying the menu. DEMO runs with N first and with S next,
    // against the same group.
    Exec(conn(), std::string("update usuarios set usr_ind_administrador = '") + c.administrador +
                     "' where usr_codigo = '" + c.usuario + "'");
    TMenuItem menu = core::BuildMainMenu();
    m().activa_menu("BMQLUN", c.usuario, menu);
    EXPECT_EQ(Visible(menu), c.visible);
    // The three items stand at the top level of the menu, with no header that could hide them, so
    // visible and reachable must agree for each of them in each case.
    for (const auto& name : siempre)
      EXPECT_EQ(MenuItemReachable(menu, name), c.visible.count(name) > 0) << name;
  }
  // An inactive administrator is no member of the company's menu at all.
  Exec(conn(), "update usuarios set usr_estado = 'I' where usr_codigo = 'ANA'");
  EXPECT_TRUE(Apply("ANA").empty());
}

TEST_F(MenuPermissionTest, ACompanyCodeThatIsNoNumberCannotHaveGroups) {
  Group("BMQLUN", {{"Configuracin2", "S"}}, {"DEMO"}, 1);
  // Groups belong to a company by number (companiaid) and users by its text code (cia_codigo). A
  // code that can't be read as a number therefore matches no group, and a company without groups
  // has an unrestricted menu of 158 items.
  for (const char* cia : {"0'1", "A1", ""}) {
    m().gs_cia_codigo = cia;
    EXPECT_EQ(Apply().size(), 158u) << cia;
  }
  m().gs_cia_codigo = "1";        // read as the number 1, like "01"
  EXPECT_EQ(Apply().size(), 0u);  // DEMO is not linked to a company "1"
}

// ---------------------------------------------------------------- the menu form

class MenuFormTest : public ::testing::Test {
 protected:
  MenuFormTest() {
    auto mod = SignedInModule(db_);
    // The session takes ownership of the module at the end of this constructor. The bare pointer
    // is taken before the move and stays valid as long as the session keeps the module; moving the
    // unique_ptr doesn't move the object it points to.
    m_ = mod.get();
    m_->gs_nombre_usuario = "Usuario de demostración";
    m_->gs_division = "División Principal";
    m_->gs_localidad = "Oficina Principal";
    // Puts the session in the state it has right after a company was chosen. The first activation
    // of the menu clears the flag, and the activation test checks that the audit row is not
    // written a second time.
    m_->gRefresh = true;
    m_->gsFormat = "#,0.00";
    d_.session().SetMainModule(std::move(mod));
  }
  TUniMainModule& m() { return *m_; }
  db::Connection& conn() { return db_.conn(); }
  std::string Q(const std::string& sql) { return Scalar(conn(), sql); }
  Tfmenu& OpenMenu() { return d_.Open<Tfmenu>(); }
  // Clicks an item of the tree as the browser does.
  void Pick(Tfmenu& f, const std::string& item) {
    // Nodes carry the item's name as their data, and 0 means that the tree holds no such item, so
    // this helper picks permitted items only. A failed ASSERT leaves this function but not the
    // calling test, which then goes on to its own checks.
    const int id = f.TreeViewmenu.FindByData(item);
    ASSERT_NE(id, 0) << item;
    d_.Choose(f.TreeViewmenu, id);
  }
  // What a form was handed: its kind, its decision's word, "M" when it
  // monitors, its document types (class/side, "/incaute" for seizures) and
  // its adjustment direction.
  static std::string Argument(const core::FormArgument& a) {
    // The bars are written even around empty parts, so a command without settings gives "||-|/|".
    // Entradasdeinventario1 has no kind and no decision, doesn't monitor, and handles AJ on side E
    // with direction aje: "||-|AJ/E|aje".
    const core::DocTypes& t = a.tiposDocumentos;
    return a.kind + "|" + core::ModeWord(a.decision) + "|" + (a.monitoring ? "M" : "-") + "|" + t.tipo + "/" +
           t.entradaSalida + (t.seizures ? "/incaute" : "") + "|" + a.tdoTipo;
  }
  // A form may stay in the session after it was closed, so finding one is not enough and its
  // Showing state decides. If no command has opened a form yet, the loop finds none and the answer
  // is false.
  bool DestinoShowing() {
    for (ui::Form* f : d_.session().Forms())
      if (dynamic_cast<Tfdestino*>(f)) return f->Showing();
    return false;
  }
  // Tests that pick several items in a row call this after each one; otherwise the form left open
  // by one pick would make DestinoShowing true for the next, even if that next command had opened
  // nothing.
  void CloseDestino() {
    for (ui::Form* f : d_.session().Forms())
      if (dynamic_cast<Tfdestino*>(f) && f->Showing()) d_.CloseForm(*f);
  }

  // The order of these members matters. They are destroyed from last to first, so the driver with
  // its session and module goes before the database that the module works on.
  testkit::TestDatabase db_;
  UiDriver d_;
  TUniMainModule* m_;
};

TEST_F(MenuFormTest, CreationTakesTheCompanysInventorySettings) {
  struct Case {
    const char* costo;
    const char* campo;
  };
  // U and E choose the last and the standard cost; P chooses the average, and so does an empty
  // setting, which makes the average the default.
  for (const Case& c : {Case{"U", "ara_ultimo_costo"}, Case{"E", "ara_costo_estandar"},
                        Case{"P", "ara_costo_promedio"}, Case{"", "ara_costo_promedio"}}) {
    Exec(conn(), std::string("update parametros_inv set par_costo_utilizado = '") + c.costo +
                     "', par_formato_compra = 'Avanzado', referencia_articulo_usado = 'us'");
    UiDriver d;
    auto mod = SignedInModule(db_);
    TUniMainModule& m = *mod;
    // Cleared so that the value checked below can only have been set while the menu was being
    // created. Each case has its own driver and module because the settings are taken at that
    // moment and not looked up again for an open menu.
    m.gsFieldCosto.clear();
    d.session().SetMainModule(std::move(mod));
    d.Open<Tfmenu>();
    EXPECT_EQ(m.gsFieldCosto, c.campo) << c.costo;
    EXPECT_TRUE(m.gbcompraavanzado);
    EXPECT_EQ(m.gsRefArtUs, "US");
    EXPECT_DOUBLE_EQ(m.gr_itbis, 18);
  }
}

TEST_F(MenuFormTest, TheInventoryTypeIsTheFirstActiveOneByCode) {
  Exec(conn(), "delete from tipos_inventario");
  // A value no row holds, so a later "02" must have come from opening the menu. The block that
  // follows uses a module of its own to show that, with no types stored, the code ends up empty.
  m().gs_tpi_codigo = "x";
  {
    UiDriver d;
    auto mod = SignedInModule(db_);
    TUniMainModule& mm = *mod;
    d.session().SetMainModule(std::move(mod));
    d.Open<Tfmenu>();
    EXPECT_EQ(mm.gs_tpi_codigo, "");
  }
  // The rows are inserted out of order and three of them must lose. 00 belongs to another company,
  // 01 is inactive, and 03 is active but comes after 02. The first active type of company 01 by
  // code is therefore 02.
  Exec(conn(), "insert into tipos_inventario (cia_codigo, tpi_codigo, tpi_estado) values ('01', '03', 'A')");
  Exec(conn(), "insert into tipos_inventario (cia_codigo, tpi_codigo, tpi_estado) values ('01', '01', 'I')");
  Exec(conn(), "insert into tipos_inventario (cia_codigo, tpi_codigo, tpi_estado) values ('01', '02', 'A')");
  Exec(conn(), "insert into tipos_inventario (cia_codigo, tpi_codigo, tpi_estado) values ('02', '00', 'A')");
  OpenMenu();
  EXPECT_EQ(m().gs_tpi_codigo, "02");
}

TEST_F(MenuFormTest, ActivationAfterACompanyChoiceFillsTheHeaderAndWritesOneAuditRow) {
  auto& f = OpenMenu();
  EXPECT_EQ(f.lblCompania.Caption(), "División Principal  |  Oficina Principal  |  Usuario de demostración");
  EXPECT_EQ(f.lblUsuario.Caption(), "Usuario de demostración");
  EXPECT_EQ(m().gsAlmDefault, "01");
  EXPECT_FALSE(m().gRefresh);
  // Showing the menu again activates it a second time. gRefresh is already off by then, so the
  // count must still be 1; without that check each return to the menu would log another entry to
  // the system.
  d_.Run([&] { f.Show(); });
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'entradaalsistema'"), "1");
  EXPECT_EQ(Q("select comentario from proceso_ejecutado where proceso = 'entradaalsistema'"),
            f.lblCompania.Caption());
  EXPECT_EQ(Q("select tdo_codigo from proceso_ejecutado where proceso = 'entradaalsistema'"), "wlun");
}

TEST_F(MenuFormTest, TheTreeHoldsOnlyThePermittedItemsAndTheSupportUserSeesThemAll) {
  // This single row, without options or members, is enough to turn the company from unrestricted
  // to restricted. The menu opened next would otherwise hold the 158 items.
  Exec(conn(), "insert into grupo_opciones (companiaid, modulo, codigo) values (1, 'BMQLUN', 'G')");
  // DEMO, in no group, is an administrator: he keeps only the users and their rights.
  const std::set<std::string> kept{"bUsuariosb1", "Usuariosygrupos1", "bUsuariosygruposEscritoriob1"};
  auto& none = OpenMenu();
  std::set<std::string> shown;
  for (const auto& n : none.TreeViewmenu.Nodes()) shown.insert(n.data);
  EXPECT_EQ(shown, kept);
  d_.CloseForm(none);

  // Granted: a header with one of its leaves, and a leaf under a header that is not.
  Exec(conn(),
       "insert into grupo_opciones_detalle (id_grupo_opciones, item, id_opcion, opcion_visible) "
       "select id_grupo_opciones, 1, 'Configuracin2', 'S' from grupo_opciones union all "
       "select id_grupo_opciones, 2, 'Vendedores1', 'S' from grupo_opciones union all "
       "select id_grupo_opciones, 3, 'Ventas1', 'S' from grupo_opciones");
  Exec(conn(),
       "insert into grupo_opciones_usuario (id_grupo_opciones, usuarioid) "
       "select g.id_grupo_opciones, u.usuarioid from grupo_opciones g, usuarios u where u.usr_codigo = "
       "'DEMO'");
  // Permissions are applied when a menu is created, so the earlier one was closed and a new one is
  // opened to see the new rows. The tree then holds five items: the administrator's three and the
  // two granted ones. Ventas1 has a grant but its header has none, so it is left out.
  auto& f = OpenMenu();
  std::set<std::string> sent;
  for (const auto& n : f.TreeViewmenu.Nodes()) {
    EXPECT_TRUE(n.visible) << n.data;
    sent.insert(n.data);
  }
  std::set<std::string> expected = kept;
  expected.insert({"Configuracin2", "Vendedores1"});
  EXPECT_EQ(sent, expected);
  const ui::TreeNode* vendedores = f.TreeViewmenu.Node(f.TreeViewmenu.FindByData("Vendedores1"));
  ASSERT_NE(vendedores, nullptr);
  EXPECT_EQ(vendedores->parent, f.TreeViewmenu.FindByData("Configuracin2"));
  EXPECT_TRUE(f.TreeViewmenu.HtmlText());
  EXPECT_EQ(f.TreeViewmenu.Node(f.TreeViewmenu.FindByData("Configuracin2"))->text, "<b>Configuración</b>");
  // What the browser gets: the two items and the administrator's, nothing else.
  nlohmann::json p;
  // Looks at the properties as sent to the browser, because an item that was sent and merely
  // marked hidden would still reach it. Searching the whole text for "Ventas" covers captions and
  // names alike, and "Vendedores" doesn't contain it.
  f.TreeViewmenu.WriteProps(p, ui::kAllProps);
  ASSERT_EQ(p["nodes"].size(), expected.size());
  EXPECT_EQ(p.dump().find("Ventas"), std::string::npos);

  UiDriver d;
  auto mod = SignedInModule(db_);
  // The group and its rows are still in the database, so this user sees the 158 items despite them
  // and not because the company has no groups.
  mod->gs_usuario = "Balemo";
  d.session().SetMainModule(std::move(mod));
  auto& g = d.Open<Tfmenu>();
  EXPECT_EQ(g.TreeViewmenu.Nodes().size(), 158u);
  for (const auto& n : g.TreeViewmenu.Nodes()) EXPECT_TRUE(n.visible) << n.data;
}

TEST_F(MenuFormTest, CommandsOpenTheirFormWithItsArgument) {
  std::vector<core::FormArgument> given;
  Wired w({"fajustesdeinventario", "fajustedecosto", "freporteordenesdecompras", "fentradaporincaute",
           "fdesembolsosotrosingresos", "fmonitoreoscr", "fautorizacionsolicitudesdecreditos",
           "fsolicitudcambiodatosclientes", "fautorizaciontransaccionesinventario",
           "fanulaciontransaccionesinventario", "fautorizaciondevolucionescompras",
           "freportetransaccionesinventario", "ftransferenciadeinventario",
           "ftransferenciadeinventarioporreevaluacion", "fdivisiondeproductos", "fajustedeprecios",
           "fcomprasavanzada", "fdevoluciondecompra"},
          &given);
  auto& f = OpenMenu();
  struct Case {
    const char* item;
    const char* argument;  // what the form is handed
    bool modal;
  };
  // In these rows the commands that authorise or annul open modal, and so do the two cash entries,
  // while consultation, monitoring, reports and document entry do not. Several items share one
  // form: ransferencias3 and Compras5 are told apart by the kind and the document type they hand
  // over.
  const Case cases[] = {
      {"Entradasdeinventario1", "||-|AJ/E|aje", false},
      {"Salidasdeproductos1", "||-|AJ/S|ajs", false},
      {"ransferencias1", "||-|TR/|", false},
      {"ransferenciaporreevaluacin1", "||-|TR/|", false},
      {"Divisindeproductos1", "||-|TR/E|", false},
      {"Cambiodecosto1", "||-|/|", false},
      {"Cambiodeprecios1", "||-|/|", false},
      {"Compras1", "||-|CO/|", false},
      {"Devolucionesdecompras1", "||-|CO/|", false},
      {"Requisiciones2", "||-|OC/|", false},
      {"Entradaporincaute1", "||-|AJ/E/incaute|", false},
      {"Desembolsosdecaja1", "Desembolsos de caja||-|/|", true},
      {"bOtrosingresos1", "Otros ingresos||-|/|", true},
      {"Solicitudesdecrditos3", "||M|/|", false},
      {"Consultadesolicitudedecrdito1", "|Consulta|-|/|", false},
      {"Solicitudesdecrditos2", "|Anulación|-|/|", true},
      {"Solicituddecambiodedatos1", "||-|/|", false},
      {"Solicituddecambiodedatos2", "|Autorización|-|/|", true},
      {"Solicituddecambiodedatos3", "|Anulación|-|/|", true},
      {"Compras3", "compra|Autorización|-|/|", true},
      {"Devolucionesdecompras4", "devolucioncompra|Anulación|-|/|", true},
      {"ransferenciasdeinventarios1", "transferencia|Autorización|-|/|", true},
      {"Entradasdeproductos1", "ajusteentrada|Anulación|-|/|", true},
      {"Salidasdeproductos2", "ajustesalida|Autorización|-|/|", true},
      {"Cambiodecostos2", "ajustecosto|Anulación|-|/|", true},
      {"Entradasysalidasdeproductos2", "ajuste||-|AJ/|", false},
      {"ransferencias3", "transferencia||-|TR/|", false},
      {"Compras5", "compra||-|CO/|", false},
  };
  for (const Case& c : cases) {
    m().gbMonitoreoSCR = false;
    given.clear();
    // Releases the company lock before each pick, so a form of the previous case can't cause a
    // gated command to be refused. The flag and the list are reset for the same reason: each case
    // must be judged by its own effects.
    d_.Run([&] { m().enablecialoc(); });
    Pick(f, c.item);
    EXPECT_FALSE(m().gbMonitoreoSCR) << c.item << ": monitoring is the form's, not the session's";
    ASSERT_EQ(given.size(), 1u) << c.item;
    EXPECT_EQ(Argument(given.front()), c.argument) << c.item;
    EXPECT_TRUE(DestinoShowing()) << c.item;
    bool modal = false;
    for (ui::Form* form : d_.session().Forms())
      if (dynamic_cast<Tfdestino*>(form)) modal = form->IsModal();
    EXPECT_EQ(modal, c.modal) << c.item;
    CloseDestino();
    EXPECT_TRUE(d_.Messages().empty()) << c.item << ": " << d_.LastMessage();
  }
}

// A form registered to take its item's argument gets it from the item the
// user picked.
TEST_F(MenuFormTest, CommandsHandTheirFormTheirArgument) {
  using core::DecisionMode;
  std::vector<DecisionMode> given;
  const char* targets[] = {"fautorizardesembolsos", "fautorizacionsolicitudesdecreditos",
                           "fautorizacionfacturas", "fautorizacioninventariofisico"};
  // The lambdas hold a reference to the local list `given`, so they must be unregistered before
  // the test ends. That line is always reached, because a failed check inside Pick returns from
  // Pick alone.
  for (const char* target : targets)
    core::RegisterMenuTarget(target, [&](const core::FormArgument& a) -> ui::Form& {
      given.push_back(a.decision);
      return ui::GetFormInstance<Tfdestino>();
    });
  auto& f = OpenMenu();
  // Nine items lead to just four forms, so the form alone can't know what it was opened for.
  // Facturas1 and Facturas2, for example, differ in the decision they hand over, Authorise and
  // Annul.
  const std::pair<const char*, DecisionMode> items[] = {
      {"Desembolsosdecaja2", DecisionMode::Authorise},
      {"Desembolsosyotrosingresos2", DecisionMode::Annul},
      {"Consultadesolicitudedecrdito1", DecisionMode::Consult},
      {"Solicitudesdecrditos1", DecisionMode::Authorise},
      {"Solicitudesdecrditos2", DecisionMode::Annul},
      {"Facturas1", DecisionMode::Authorise},
      {"Facturas2", DecisionMode::Annul},
      {"Inventariofsico2", DecisionMode::Authorise},
      {"Inventariofsico3", DecisionMode::Annul}};
  std::vector<DecisionMode> expected;
  for (const auto& [item, mode] : items) {
    Pick(f, item);
    CloseDestino();
    expected.push_back(mode);
  }
  for (const char* target : targets) core::UnregisterMenuTarget(target);
  // The order and the length are compared along with the values. A pick that opened nothing would
  // leave the list short, and one that handed over another item's decision would differ at its own
  // position.
  EXPECT_EQ(given, expected);
}

TEST_F(MenuFormTest, ACommandWhoseFormIsNotBuiltSaysSoAndChangesNothing) {
  auto& f = OpenMenu();
  // No target is registered in this test, so the command has no form to open. The message names
  // the item by its caption, "Entradas de productos", and not by its internal name, and the menu
  // remains the one form in the session.
  Pick(f, "Entradasdeinventario1");
  EXPECT_EQ(d_.LastMessage(), "Opción no disponible todavía: Entradas de productos");
  EXPECT_EQ(d_.session().Forms().size(), 1u);
  d_.ClearMessages();
  // An item without a command answers the same; a header only unfolds.
  Pick(f, "Inicialesyapartados1");
  EXPECT_EQ(d_.LastMessage(), "Opción no disponible todavía: Iniciales y apartados");
  d_.ClearMessages();
  Pick(f, "bCompras1");
  EXPECT_TRUE(d_.Messages().empty());
}

TEST_F(MenuFormTest, AGatedCommandIsRefusedWhileADocumentFormHoldsTheLock) {
  std::vector<core::FormArgument> given;
  Wired w({"fautorizaciontransaccionesinventario", "fajustesdeinventario"}, &given);
  auto& f = OpenMenu();
  // Takes the lock as a document form does while it works with the current company. The link for
  // changing the company follows at once, without the menu being opened again.
  d_.Run([&] { m().disablecialoc(); });
  EXPECT_FALSE(f.cambiarcia.caption.Enabled());
  d_.Answer(ui::mrOk);
  Pick(f, "Compras3");
  EXPECT_EQ(d_.LastMessage(), "STOP!!! Hay procesos abiertos.");
  EXPECT_FALSE(DestinoShowing());
  EXPECT_TRUE(given.empty()) << "a refused command opens no form";

  // Commands that are not gated still open.
  Pick(f, "Entradasdeinventario1");
  EXPECT_TRUE(DestinoShowing());
  CloseDestino();

  d_.Run([&] { m().enablecialoc(); });
  EXPECT_TRUE(f.cambiarcia.caption.Enabled());
  Pick(f, "Compras3");
  EXPECT_TRUE(DestinoShowing());
  // Three picks leave two arguments. The refused one added none, so the first entry belongs to the
  // ungated command and the second to Compras3 once the lock was released.
  ASSERT_EQ(given.size(), 2u);
  EXPECT_EQ(Argument(given[0]), "||-|AJ/E|aje");
  EXPECT_EQ(Argument(given[1]), "compra|Autorización|-|/|");
}

TEST_F(MenuFormTest, AHiddenItemRunsForNoRequest) {
  std::vector<core::FormArgument> given;
  Wired w({"fajustesdeinventario", "fvendedores"}, &given);
  Exec(conn(), "insert into grupo_opciones (companiaid, modulo, codigo) values (1, 'BMQLUN', 'G')");
  Exec(conn(),
       "insert into grupo_opciones_detalle (id_grupo_opciones, item, id_opcion, opcion_visible) "
       "select id_grupo_opciones, 1, 'Vendedores1', 'S' from grupo_opciones");
  Exec(conn(),
       "insert into grupo_opciones_usuario (id_grupo_opciones, usuarioid) "
       "select g.id_grupo_opciones, u.usuarioid from grupo_opciones g, usuarios u where u.usr_codigo = "
       "'DEMO'");
  auto& f = OpenMenu();
  // A browser that names hidden nodes: a leaf whose header is hidden, a hidden leaf.
  for (const char* item : {"Vendedores1", "Entradasdeinventario1", "Salir1"}) {
    // The request is put together by hand because Pick asserts that the item is in the tree, which
    // is not so for these. A value change followed by a change event is what a selection in the
    // tree sends.
    ui::Batch b;
    b.values.push_back(ui::ValueChange{
        f.Id(), "TreeViewmenu", ui::ClientValue::Of(static_cast<int64_t>(f.TreeViewmenu.FindByData(item)))});
    b.events.push_back(ui::EventRequest{f.Id(), "TreeViewmenu", ui::EventKind::Change});
    // An empty answer means that the request was handled without an error. Hidden items are passed
    // over quietly, and Salir1 in particular must not end the session.
    EXPECT_EQ(d_.Send(b), "");
  }
  EXPECT_FALSE(DestinoShowing());
  EXPECT_FALSE(d_.terminated);
  // Calling the command directly skips the tree. The refusal must then come from RunCommand
  // itself, which checks the permission again and raises EAbort before a form is opened.
  d_.Run([&] { EXPECT_THROW(f.RunCommand("Entradasdeinventario1"), ui::EAbort); });
  EXPECT_FALSE(DestinoShowing());
  EXPECT_TRUE(given.empty()) << "no hidden item's form was opened";
}

TEST_F(MenuFormTest, CompanyChangeClosesTheMenuAndOpensTheCompanyChoice) {
  auto& f = OpenMenu();
  d_.Run([&] { m().disablecialoc(); });
  d_.Click(f.cambiarcia.caption);  // a disabled link takes no click
  EXPECT_TRUE(d_.Messages().empty());
  EXPECT_TRUE(f.Showing());

  d_.Run([&] { m().enablecialoc(); });
  // No form for the company choice is registered yet, so the click gives the usual message and the
  // menu stays open. Closing it first would leave the user without a form.
  d_.Click(f.cambiarcia.caption);
  EXPECT_EQ(d_.LastMessage(), "Opción no disponible todavía: Cambiar compañía");
  EXPECT_TRUE(f.Showing());

  Wired w({"fcambiocompania"});
  d_.Click(f.cambiarcia.caption);
  EXPECT_TRUE(DestinoShowing());
  // The audit row belongs to the change that went through. The first attempt stopped at the
  // message and must have written nothing, hence one row and not two.
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'sistemacerrado'"), "1");
  // The closed menu's link no longer follows the lock; the next menu starts locked.
  d_.Run([&] { m().disablecialoc(); });
  auto& g = OpenMenu();
  EXPECT_FALSE(g.cambiarcia.caption.Enabled());
}

TEST_F(MenuFormTest, SigningOutWritesItsAuditRowAndSalirDoesNot) {
  auto& f = OpenMenu();
  Pick(f, "Salir1");
  EXPECT_TRUE(d_.terminated);
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'salidadelsistema'"), "0");
  // The first session has ended, so signing out needs a new driver and module. Its user name, Ana,
  // is also what the audit row must hold as its comment.
  UiDriver d;
  auto mod = SignedInModule(db_);
  mod->gs_nombre_usuario = "Ana";
  d.session().SetMainModule(std::move(mod));
  auto& g = d.Open<Tfmenu>();
  d.Click(g.cerrarsesion.caption);
  EXPECT_TRUE(d.terminated);
  EXPECT_EQ(Q("select comentario from proceso_ejecutado where proceso = 'salidadelsistema'"), "Ana");
}

TEST_F(MenuFormTest, TheDashboardChartsOnlyTheUsersCompaniesInTheMonthUpToTheDate) {
  Exec(conn(), "update divisiones set div_descripcion_corta = 'Principal'");
  Exec(conn(),
       "insert into divisiones (cia_codigo, div_codigo, descripcion, div_descripcion_corta) "
       "values ('02', '01', 'Otra', 'Ajena')");
  Exec(conn(),
       "insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) "
       "values ('02', '01', '01', 'Ajena')");
  // The receipt type exists in both companies, so the receipt of company 02 can't drop out for
  // want of a document type. What keeps it off the chart is that the user has no access to that
  // company.
  for (const char* cia : {"01", "02"})
    Exec(conn(),
         std::string("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_tipo, tdo_debito_credito) "
                     "values ('") +
             cia + "', 'RI', 'RI', 'C')");
  int n = 0;
  auto recibo = [&](const char* cia, const char* fecha, double monto) {
    Exec(conn(), std::string("insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, "
                             "cxc_item, cxc_fecha, cxc_monto_original, cxc_estado) values ('") +
                     cia + "', '01', 'RI', " + std::to_string(++n) + ", 1, '" + fecha + "', " +
                     std::to_string(monto) + ", 'A')");
  };
  // The period runs from the first of the month to the date typed, both included: 100 on the 1st
  // and 50 on the 15th make the 150 expected. The receipts of 16 March and 29 February lie one day
  // outside it on either side.
  recibo("01", "2024-03-01", 100);
  recibo("01", "2024-03-15", 50);
  recibo("01", "2024-03-16", 999);  // after the date
  recibo("01", "2024-02-29", 999);  // the month before
  recibo("02", "2024-03-10", 500);  // a company the user may not enter

  auto& f = OpenMenu();
  d_.DblClick(f.pnlGrafica);
  EXPECT_TRUE(f.pnlpopup.Visible());
  d_.Choose(f.rgpopup, 1);
  d_.Type(f.dtpfecha, "15/03/2024");
  d_.Click(f.UniBitBtn1);
  const std::vector<ui::ChartBar> bars = f.charGrafica.Bars();
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].label, "Principal");
  EXPECT_DOUBLE_EQ(bars[0].value, 150);
  EXPECT_EQ(f.charGrafica.Title(), "Cobros   [ 01/03/2024  al  15/03/2024 ]");
  EXPECT_TRUE(f.charGrafica.Visible());
  EXPECT_FALSE(f.pnlpopup.Visible());
  EXPECT_EQ(bars[0].text, "150.00");

  d_.DblClick(f.pnlGrafica);
  // The fourth choice hides the chart instead of drawing one; the first three are sales,
  // collections and initial payments, as the titles in these tests show.
  d_.Choose(f.rgpopup, 3);
  d_.Click(f.UniBitBtn1);
  EXPECT_FALSE(f.charGrafica.Visible());
}

// The chooser opens from a visible link as well as by the panel's double
// click, and a division without a short name is labelled by its name.
TEST_F(MenuFormTest, TheChartIsReachedByItsLinkAndEveryBarIsLabelled) {
  // The first division has a null short name and the second an empty one, and both must fall back
  // on the full description. A test with just one of the two would miss a query that treats them
  // differently.
  Exec(conn(), "update divisiones set div_descripcion_corta = null, descripcion = 'División Principal'");
  Exec(conn(),
       "insert into divisiones (cia_codigo, div_codigo, descripcion, div_descripcion_corta) "
       "values ('01', '02', 'Zona Norte', '')");
  Exec(conn(),
       "insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) "
       "values ('01', '02', '02', 'Local')");
  // Both divisions need a sale in the month, because a division without one gets no bar, as the
  // next test shows with its eighth.
  Exec(conn(),
       "insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, fac_fecha, "
       "fac_neto) "
       "values ('01', '01', 'FT', 1, 'A', '2024-02-10', 300), ('01', '02', 'FT', 2, 'A', '2024-02-11', 50)");
  auto& f = OpenMenu();
  EXPECT_TRUE(f.lblgrafica.Visible());
  EXPECT_FALSE(f.pnlpopup.Visible());
  d_.Click(f.lblgrafica);
  EXPECT_TRUE(f.pnlpopup.Visible());
  d_.Choose(f.rgpopup, 0);
  d_.Type(f.dtpfecha, "29/02/2024");
  d_.Click(f.UniBitBtn1);
  const std::vector<ui::ChartBar> bars = f.charGrafica.Bars();
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].label, "División Principal");
  EXPECT_EQ(bars[1].label, "Zona Norte");
}

TEST_F(MenuFormTest, TheSalesChartShowsABarPerDivisionWithItsMonthsSalesInTheColoursInTurn) {
  // Eight divisions, each with a location; the eighth has no counted sale.
  const char* nombres[] = {"Principal", "<b>x</b>", "Norte", "Sur", "Este", "Oeste", "Centro", "Vacía"};
  Exec(conn(), "update divisiones set div_descripcion_corta = 'Principal'");
  for (int i = 2; i <= 8; ++i) {
    // The quotes are part of the string, so it can go straight into the SQL. The same code serves
    // for the division and for its location: an invoice carries only a location, and its division
    // is found through that. Division 01 is already in the test data, so the loop starts at 2.
    const std::string div = "'0" + std::to_string(i) + "'";
    Exec(conn(),
         "insert into divisiones (cia_codigo, div_codigo, descripcion, div_descripcion_corta) "
         "values ('01', " +
             div + ", 'División', " + db::QuotedStr(nombres[i - 1]) + ")");
    Exec(conn(),
         "insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) "
         "values ('01', " +
             div + ", " + div + ", 'Local')");
  }
  // One customer group is marked as related and the other has a null flag. Sales to customers of
  // either group stay out of the chart, while the invoices with an empty customer code count.
  Exec(conn(),
       "insert into clientes_grupos (cia_codigo, cgr_codigo, cgr_indicador_relacionado) "
       "values ('01', 'REL', 'S'), ('01', 'VAC', null)");
  Exec(conn(),
       "insert into clientes (cia_codigo, clt_codigo, cgr_codigo) values ('01', 'SOCIO', 'REL'), "
       "('01', 'SINMARCA', 'VAC')");
  int n = 0;
  auto factura = [&](const std::string& loc, const char* fecha, double neto, const char* estado = "A",
                     const char* cliente = "") {
    Exec(conn(),
         "insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, "
         "clt_codigo, fac_fecha, fac_neto) values ('01', '" +
             loc + "', 'FT', " + std::to_string(++n) + ", '" + estado + "', '" + cliente + "', '" + fecha +
             "', " + std::to_string(neto) + ")");
  };
  // February of a leap year, up to its last day.
  factura("01", "2024-02-01", 1000);
  factura("01", "2024-02-29", 234.5);
  factura("01", "2024-01-31", 999);                   // the month before
  factura("01", "2024-03-01", 999);                   // after the date
  factura("01", "2024-02-10", 999, "P");              // not posted
  factura("01", "2024-02-10", 999, "N");              // voided
  factura("01", "2024-02-10", 999, "A", "SOCIO");     // a related customer
  factura("01", "2024-02-10", 999, "A", "SINMARCA");  // a group whose flag is empty
  // Divisions 2 to 7 get a hundred times their number, 200 up to 700, so a bar credited to the
  // wrong division would show in its value. Division 1 gets 1000 + 234.50 = 1234.50 from the two
  // February invoices that count.
  for (int i = 2; i <= 7; ++i) factura("0" + std::to_string(i), "2024-02-15", 100.0 * i);
  factura("08", "2024-02-15", 999, "P");

  auto& f = OpenMenu();
  f.aFondoPantalla = true;  // as with a background picture in the images folder
  d_.DblClick(f.pnlGrafica);
  // The chooser replaces the picture and turns the panel grey. The panel's colour follows what it
  // shows: grey behind the chooser, blue behind a chart and white when the picture is back.
  EXPECT_FALSE(f.imgfondopantalla.Visible());
  EXPECT_EQ(f.pnlGrafica.Color(), "#f0f0f0");
  d_.Choose(f.rgpopup, 0);
  d_.Type(f.dtpfecha, "29/02/2024");
  d_.Click(f.UniBitBtn1);
  EXPECT_EQ(f.charGrafica.Title(), "Ventas   [ 01/02/2024  al  29/02/2024 ]");
  EXPECT_TRUE(f.charGrafica.Visible());
  EXPECT_EQ(f.pnlGrafica.Color(), "#A6CAF0");

  struct Expected {
    const char* label;
    double value;
    const char* text;
    const char* color;
  };
  // There are six colours, taken in turn, so the seventh bar starts again with the first. The
  // label with tags is expected unchanged, since the bars carry the stored text as it is.
  const Expected expected[] = {
      {"Principal", 1234.5, "1,234.50", "#0000FF"}, {"<b>x</b>", 200, "200.00", "#00FF00"},
      {"Norte", 300, "300.00", "#FF0000"},          {"Sur", 400, "400.00", "#00FFFF"},
      {"Este", 500, "500.00", "#FFFF00"},           {"Oeste", 600, "600.00", "#FF00FF"},
      {"Centro", 700, "700.00", "#0000FF"}};
  const std::vector<ui::ChartBar> bars = f.charGrafica.Bars();
  // Seven bars for eight divisions: the eighth has one invoice that is not posted. An ASSERT stops
  // the test here on another count, because the loop below uses the same index for both lists.
  ASSERT_EQ(bars.size(), std::size(expected));
  for (size_t i = 0; i < bars.size(); ++i) {
    EXPECT_EQ(bars[i].label, expected[i].label) << i;
    EXPECT_DOUBLE_EQ(bars[i].value, expected[i].value) << i;
    EXPECT_EQ(bars[i].text, expected[i].text) << i;
    EXPECT_EQ(bars[i].color, expected[i].color) << i;
  }

  // Cancel leaves the chart and keeps the picture hidden behind it.
  d_.DblClick(f.pnlGrafica);
  d_.Click(f.UniBitBtn2);
  EXPECT_FALSE(f.pnlpopup.Visible());
  EXPECT_TRUE(f.charGrafica.Visible());
  EXPECT_FALSE(f.imgfondopantalla.Visible());

  // Another chart of the same period puts its own bars in place of these.
  d_.DblClick(f.pnlGrafica);
  // The date isn't typed again, so the title shows that the chooser kept it. There are no initial
  // payments in the data, and the chart still appears, with its title and no bars, in place of the
  // seven sales bars.
  d_.Choose(f.rgpopup, 2);
  d_.Click(f.UniBitBtn1);
  EXPECT_EQ(f.charGrafica.Title(), "Iniciales   [ 01/02/2024  al  29/02/2024 ]");
  EXPECT_TRUE(f.charGrafica.Bars().empty());
  EXPECT_TRUE(f.charGrafica.Visible());

  // "Ocultar" hides the chart and brings the picture back; Cancel then keeps it.
  d_.DblClick(f.pnlGrafica);
  d_.Choose(f.rgpopup, 3);
  d_.Click(f.UniBitBtn1);
  EXPECT_FALSE(f.charGrafica.Visible());
  EXPECT_TRUE(f.imgfondopantalla.Visible());
  EXPECT_EQ(f.pnlGrafica.Color(), "#ffffff");
  // Opening the chooser hides the picture at once, before a choice is made, so Cancel has to bring
  // back what was there: the picture here, and the chart in the earlier case.
  d_.DblClick(f.pnlGrafica);
  EXPECT_FALSE(f.imgfondopantalla.Visible());
  d_.Click(f.UniBitBtn2);
  EXPECT_TRUE(f.imgfondopantalla.Visible());
  EXPECT_FALSE(f.charGrafica.Visible());
}

// ---------------------------------------------------------------- banner

class BannerTest : public CoreTest {
 protected:
  void Interno(const std::string& texto, const std::string& prioridad, const std::string& indefinido,
               const std::string& desde, const std::string& hasta, const std::string& alcance = "General",
               const std::string& estado = "Activo") {
    Exec(conn(),
         "insert into mensaje_interno (mensaje, indefinido, fecha_inicio, fecha_fin, prioridad, alcance, "
         "estado) values (" +
             db::QuotedStr(texto) + ", '" + indefinido + "', '" + desde + "', '" + hasta + "', '" +
             prioridad + "', '" + alcance + "', '" + estado + "')");
  }
  // Addresses a message to one user. The message is found by its text, so it must have been stored
  // with Interno before, and the text must be unique within the test; otherwise no row or several
  // rows are added.
  void Para(const std::string& texto, const std::string& usuario) {
    Exec(conn(),
         "insert into mensaje_interno_detalle (idmensaje, usuarioid) select m.idmensaje, u.usuarioid "
         "from mensaje_interno m, usuarios u where m.mensaje = " +
             db::QuotedStr(texto) + " and u.usr_codigo = '" + usuario + "'");
  }
};

TEST_F(BannerTest, NothingToShowGivesAnEmptyBanner) { EXPECT_EQ(m().buscamensaje(), ""); }

TEST_F(BannerTest, AnnouncementsComeByPriorityOnlyWhileValidAndEscaped) {
  Exec(conn(), "insert into usuarios (usr_codigo, usr_nombre, usr_estado) values ('ANA', 'Ana', 'A')");
  Interno("Sin fecha", "Normal", "S", "2000-01-01", "2000-01-02");  // dates ignored
  // The range includes today with a day to spare on both sides. "Para mí" below starts and ends
  // today, which shows that both ends of the range count as valid.
  Interno("Vigente <b>hoy</b> & mañana", "Urgente", "N", Today(-1), Today(1));
  Interno("Vencido", "Importante", "N", Today(-5), Today(-1));
  Interno("Futuro", "Importante", "N", Today(1), Today(5));
  Interno("Inactivo", "Urgente", "S", Today(), Today(), "General", "Inactivo");
  Interno("Para Ana", "Importante", "S", Today(), Today(), "Usuario");
  Para("Para Ana", "ANA");
  Interno("Para mí", "Importante", "N", Today(), Today(), "Usuario");
  Para("Para mí", "DEMO");
  Interno("Otro normal", "Normal", "S", Today(), Today());
  // The order is urgent, important, normal, although a normal message was stored first. Messages
  // of one priority share a span and are joined by a bar. Expired, future and inactive ones are
  // gone, as is the one for Ana. The stored tags and the ampersand come out escaped; the markup
  // around them does not.
  EXPECT_EQ(m().buscamensaje(),
            "<div id=\"scroll-wrapper\" class=\"scroll-wrapper\"><span class=\"close-btn\" "
            "id=\"close-btn\">✖</span>"
            "<div id=\"scroll-text\" class=\"scroll-text\">"
            "<span style=\"color:red\">❗  Vigente &lt;b&gt;hoy&lt;/b&gt; &amp; mañana </span>"
            "<span style=\"color:orange\">⚠  Para mí </span>"
            "<span style=\"color:green\">ℹ️ Sin fecha   |   Otro normal </span>"
            "</div></div>");
}

TEST_F(BannerTest, TheMakersAnnouncementsLeadWhenItsDatabaseIsReachable) {
  testkit::TestDatabase maker("maker");
  Exec(maker.conn(),
       "insert into mensaje_global (mensaje, estado, fecha_inicio, fecha_fin, prioridad) values "
       "('Nueva versión <script>x</script>', 'Activo', '" +
           Today(-1) + "', '" + Today(1) + "', 'Normal')");
  Exec(maker.conn(),
       "insert into mensaje_global (mensaje, estado, fecha_inicio, fecha_fin, prioridad) values "
       "('Mantenimiento', 'Activo', '" +
           Today() + "', '" + Today() + "', 'Urgente')");
  Exec(maker.conn(),
       "insert into mensaje_global (mensaje, estado, fecha_inicio, fecha_fin, prioridad) values "
       "('Pasado', 'Activo', '" +
           Today(-3) + "', '" + Today(-2) + "', 'Urgente')");
  Interno("Local", "Urgente", "S", Today(), Today());
  // The module's own connection is pointed at the second test database and opened, while
  // gConnectBMQ is still off. The banner must go by that flag and not by the open connection, so
  // it shows the local message alone.
  maker.Configure(m().dbBALEMO);
  m().dbBALEMO.Connect();
  const std::string inner = "<span style=\"color:red\">❗  Local </span>";
  EXPECT_NE(m().buscamensaje().find(inner), std::string::npos);
  EXPECT_EQ(m().buscamensaje().find("Mantenimiento"), std::string::npos);  // not connected at start-up

  m().gConnectBMQ = true;
  const std::string html = m().buscamensaje();
  // The local part is joined on directly to check that it follows the maker's messages with
  // nothing between them. Mantenimiento was stored second but is urgent, so it leads; both are
  // blue whatever their priority, and Pasado has expired.
  const std::string expected =
      "<span style=\"color:blue\">❗  Mantenimiento </span>"
      "<span style=\"color:blue\">ℹ️ Nueva versión &lt;script&gt;x&lt;/script&gt; </span>" +
      inner;
  EXPECT_NE(html.find(expected), std::string::npos) << html;

  // A maker's database that fails drops only its own part.
  m().dbBALEMO.Disconnect();
  core::SetServerLogSink([](const std::string&) {});
  EXPECT_NE(m().buscamensaje().find(inner), std::string::npos);
  core::SetServerLogSink(nullptr);
}

TEST_F(MenuFormTest, TheBannerIsSetAndAnimatedWhenTheMenuIsReady) {
  Exec(conn(),
       "insert into mensaje_interno (mensaje, indefinido, fecha_inicio, fecha_fin, prioridad, alcance, "
       "estado) values ('Hola', 'S', '2000-01-01', '2000-01-01', 'Normal', 'General', 'Activo')");
  auto& f = OpenMenu();
  ui::Batch b;
  // An empty component name sends the event to the form itself. The banner is filled when the
  // browser reports that the menu is ready, not when it is created, and the animation goes out as
  // a script in the same answer.
  b.events.push_back(ui::EventRequest{f.Id(), "", ui::EventKind::Ready});
  ASSERT_EQ(d_.Send(b), "");
  EXPECT_NE(f.HTMLBannerFrame.Html().find("Hola"), std::string::npos);
  EXPECT_NE(d_.LastUpdate().find("\"op\":\"script\""), std::string::npos);
  EXPECT_NE(d_.LastUpdate().find("scroll-left"), std::string::npos);
}

// ---------------------------------------------------------------- mailbox

class MailboxTest : public MenuFormTest {
 protected:
  MailboxTest() {
    helpdesk_.Configure(m().dbhelpdesk);
    m().dbhelpdesk.Connect();
    m().gbHelpDesk = true;
    // The help desk has users of its own, so the signed-in DEMO is known there as ana. Comments
    // are addressed to that name, not to the menu's user code.
    m().gs_usuario_helpdesk = "ana";
    m().giIntervalo = 1000;
    Exec(hd(), "insert into usuarios (usr_codigo, usr_nombre) values ('ana', 'Ana Pérez')");
    Exec(hd(), "insert into usuarios (usr_codigo, usr_nombre) values ('soporte', 'Mesa de ayuda')");
    Exec(hd(), "insert into status_ticket (sti_codigo, sti_descripcion) values ('P', 'En proceso')");
    Exec(hd(),
         "insert into ticket (cia_codigo, tic_numero, tic_fecha, tic_descripcion, sti_codigo, usr_codigo, "
         "tic_prioridad) values ('01', 77, '2024-03-01', 'No imprime', 'P', 'ana', 'Alta')");
  }
  // This body runs before the members and the base class are destroyed, so the module lets go of
  // the help desk database while that database still exists.
  ~MailboxTest() override { m().dbhelpdesk.Disconnect(); }
  db::Connection& hd() { return helpdesk_.conn(); }
  std::string H(const std::string& sql) { return Scalar(hd(), sql); }
  void Comentario(const std::string& de, const std::string& para, const std::string& texto,
                  const std::string& fecha = "2024-03-02 10:00:00", const std::string& cia = "01") {
    // Selecting from ticket supplies the ticket's id without having to know it, and gives exactly
    // one row because the fixture stores one ticket. In the table usr_codigo is the receiver and
    // usr_codigo_envia the sender, the reverse of this function's parameter order. New comments
    // start unread, with N.
    Exec(hd(),
         "insert into comentario_ticket_usuario (cia_codigo, tic_id, usr_codigo, usr_codigo_envia, "
         "comentario, fecha_envio, indicador_lectura) select '" +
             cia + "', tic_id, '" + para + "', '" + de + "', " + db::QuotedStr(texto) + ", '" + fecha +
             "', 'N' from ticket");
  }
  testkit::TestDatabase helpdesk_{"helpdesk"};
};

TEST_F(MenuFormTest, WithoutTheHelpDeskTheTimerDoesNotRun) {
  // A refresh is due on every tick, monitoring is on and a handler is registered, so the help desk
  // is the one condition not met. It alone must keep the timer from running.
  m().giTimeSCR = 1;
  m().gbMonitoreoSCR = true;
  int refreshed = 0;
  core::RegisterMonitorRefresh("fmonitoreoscr", [&] { ++refreshed; });
  auto& f = OpenMenu();
  EXPECT_FALSE(f.uTimer.Enabled());
  d_.Tick(f.uTimer);
  EXPECT_EQ(refreshed, 0);
  core::UnregisterMonitorRefresh("fmonitoreoscr");
}

TEST_F(MailboxTest, UnreadCommentsTurnTheEnvelopeRed) {
  // An unread comment of company 02 must not colour the envelope for a user working in company 01,
  // hence the white one when the menu opens.
  Comentario("soporte", "ana", "Otra compañía", "2024-03-02 10:00:00", "02");
  auto& f = OpenMenu();
  EXPECT_TRUE(f.uTimer.Enabled());
  EXPECT_EQ(f.uTimer.Interval(), 1000);
  EXPECT_EQ(f.imgbuzon.Hint(), "blanco");

  Comentario("soporte", "ana", "Revisado");
  // The new comment is noticed at the next tick of the timer; storing it changes nothing in the
  // open menu by itself.
  d_.Tick(f.uTimer);
  EXPECT_EQ(f.imgbuzon.Hint(), "rojo");
}

TEST_F(MailboxTest, AHelpDeskOutageLeavesTheMenuWorkingAndTheNextTickRecovers) {
  auto& f = OpenMenu();
  const std::string database = m().dbhelpdesk.Database;
  m().dbhelpdesk.Disconnect();
  // Disconnecting is not enough to imitate an outage, because a dropped link is simply opened
  // again. The database name is therefore changed to one that can't be opened, in the form the
  // provider in use expects, and the right name is kept for the recovery.
  m().dbhelpdesk.Database =
      m().dbhelpdesk.provider() == db::Provider::SQLite ? "/no/such/folder/helpdesk.db" : "no_such_database";
  // Goes through the test's own connection, which still works, so an unread comment is waiting
  // that the menu can't see until the name is restored.
  Comentario("soporte", "ana", "Revisado");
  d_.Tick(f.uTimer);
  EXPECT_TRUE(d_.MessageTexts().empty());
  EXPECT_EQ(f.imgbuzon.Hint(), "blanco");
  EXPECT_TRUE(f.Showing());

  m().dbhelpdesk.Database = database;
  d_.Tick(f.uTimer);
  EXPECT_EQ(f.imgbuzon.Hint(), "rojo");
}

TEST_F(MailboxTest, TheTimerRefreshesAnOpenMonitorEveryConfiguredTicks) {
  int scr = 0, recibos = 0;
  core::RegisterMonitorRefresh("fmonitoreoscr", [&] { ++scr; });
  core::RegisterMonitorRefresh("fmonitoreorecibosingresos", [&] { ++recibos; });
  m().giTimeSCR = 2;
  m().gbMonitoreoSCR = true;
  m().giTimeRecibos = 0;  // never
  m().gbMonitoreoRecibos = true;
  auto& f = OpenMenu();
  // The counter goes up at each tick and starts again after a refresh. With a setting of 2, five
  // ticks refresh at the second and the fourth and leave a count of 1. For receipts the 0 switches
  // refreshing off although its monitor is open.
  for (int i = 0; i < 5; ++i) d_.Tick(f.uTimer);
  EXPECT_EQ(scr, 2);
  EXPECT_EQ(m().giCountSCR, 1);
  EXPECT_EQ(recibos, 0);
  core::UnregisterMonitorRefresh("fmonitoreoscr");
  core::UnregisterMonitorRefresh("fmonitoreorecibosingresos");
}

TEST_F(MailboxTest, AReplyGoesToTheSenderOfTheSelectedComment) {
  // The grid has the support comment in row 0 and ana's own in row 1. The rows chosen below rely
  // on that order, since one can be answered and the other cannot.
  Comentario("soporte", "ana", "¿Sigue fallando?", "2024-03-02 10:00:00");
  Comentario("ana", "ana", "Nota propia", "2024-03-01 10:00:00");
  auto& f = OpenMenu();
  EXPECT_EQ(f.imgbuzon.Hint(), "rojo");
  d_.Click(f.imgbuzon);
  ASSERT_TRUE(f.fraBuzon.Visible());
  auto& frame = f.fraBuzon;

  // An empty reply is not stored.
  d_.ChooseRow(frame.grdmsg, 0);
  // Three blanks count as an empty reply. The stored comments remain two, and the user is told
  // what to do.
  d_.Type(frame.editmsg, "   ");
  d_.Click(frame.UniButton1);
  EXPECT_EQ(d_.LastMessage(), "Escriba la respuesta antes de enviarla");
  EXPECT_EQ(H("select count(*) from comentario_ticket_usuario"), "2");

  d_.Type(frame.editmsg, "Ya funciona, gracias");
  d_.Click(frame.UniButton1);
  EXPECT_EQ(d_.LastMessage(), "Mensaje enviado correctamente");
  EXPECT_EQ(frame.editmsg.Text(), "");
  // The reply swaps the two people: soporte receives it, ana is its sender, and it starts unread
  // so that it shows up as new on the other side.
  EXPECT_EQ(H("select usr_codigo || '<' || usr_codigo_envia || ':' || indicador_lectura || ':' || comentario "
              "from comentario_ticket_usuario where comentario like 'Ya%'"),
            "soporte<ana:N:Ya funciona, gracias");

  // One's own comment takes no reply.
  d_.ClearMessages();
  d_.ChooseRow(frame.grdmsg, 1);
  d_.Type(frame.editmsg, "otra");
  d_.Click(frame.UniButton1);
  EXPECT_TRUE(d_.Messages().empty());
  EXPECT_EQ(H("select count(*) from comentario_ticket_usuario"), "3");

  d_.ChooseRow(frame.grdmsg, 0);
  // The same button opens the ticket's details and goes back to the list. Its caption, "Menos"
  // while the details are open, tells which of the two comes next.
  d_.Click(frame.btnmas);
  EXPECT_TRUE(frame.pnlTicket.Visible());
  EXPECT_EQ(frame.ticket["edittic_numero"].Text(), "77");
  EXPECT_EQ(frame.ticket["edittic_descripcion"].Text(), "No imprime");
  EXPECT_EQ(frame.seguimiento["editsti_descripcion"].Text(), "En proceso");
  EXPECT_EQ(frame.btnmas.Caption(), "Menos");
  d_.Click(frame.btnmas);
  EXPECT_TRUE(frame.grdmsg.Visible());
}

TEST_F(MailboxTest, CerrarMarksAllReadUnlessItFails) {
  Comentario("soporte", "ana", "Uno");
  Comentario("soporte", "ana", "Dos");
  Comentario("soporte", "ana", "De otra compañía", "2024-03-02 10:00:00", "02");
  auto& f = OpenMenu();
  d_.Click(f.imgbuzon);

  // The help desk cannot be reached (a dropped link alone is reconnected).
  const std::string database = m().dbhelpdesk.Database;
  m().dbhelpdesk.Disconnect();
  m().dbhelpdesk.Database =
      m().dbhelpdesk.provider() == db::Provider::SQLite ? "/no/such/folder/helpdesk.db" : "no_such_database";
  d_.Click(f.fraBuzon.UniButton4);
  // The cancellation notice is the last message but one, as another follows it. If fewer than two
  // messages had come, the unsigned subtraction would wrap and `at` would throw, so the test would
  // fail rather than read outside the list.
  EXPECT_EQ(d_.MessageTexts().at(d_.MessageTexts().size() - 2), "Proceso cancelado");
  EXPECT_EQ(f.imgbuzon.Hint(), "rojo");
  EXPECT_TRUE(f.fraBuzon.Visible());
  // Counted through the test's own connection, which the outage doesn't touch. All three comments
  // are still unread, so the failed attempt marked none of them.
  EXPECT_EQ(H("select count(*) from comentario_ticket_usuario where indicador_lectura = 'N'"), "3");

  m().dbhelpdesk.Database = database;
  m().dbhelpdesk.Connect();
  d_.Click(f.fraBuzon.UniButton4);
  EXPECT_EQ(f.imgbuzon.Hint(), "blanco");
  EXPECT_FALSE(f.fraBuzon.Visible());
  // The comment of company 02 is the one left unread, because closing the mailbox marks just those
  // of the company the user works in. The other two also got their reading date.
  EXPECT_EQ(H("select count(*) from comentario_ticket_usuario where indicador_lectura = 'N'"), "1");
  EXPECT_EQ(H("select count(*) from comentario_ticket_usuario where fecha_lectura is not null"), "2");
}

}  // namespace
}  // namespace balemo::coretest
