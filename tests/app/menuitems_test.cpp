// Every item of the main menu, with the forms the application registers at
// start-up: a click opens a form or answers, never nothing; only the items
// the system has no form for yet say so.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/allforms.h"
#include "core/markup.h"
#include "core/menucommands.h"
#include "core/umenu.h"
#include "testkit/dbkit.h"
#include "testkit/signedin.h"
#include "testkit/uidriver.h"

namespace balemo::apptest {
namespace {

constexpr const char* kNotYet = "Opción no disponible todavía";

class MenuItemsTest : public ::testing::Test {
 protected:
  MenuItemsTest() {
    app::RegisterAllForms();
    auto mod = testkit::SignedInModule(db_);
    mod->gs_nombre_usuario = "Usuario de demostración";
    mod->gsFormat = "#,0.00";
    d_.session().SetMainModule(std::move(mod));
  }
  // The forms showing besides the menu.
  std::vector<ui::Form*> Opened() {
    std::vector<ui::Form*> out;
    for (ui::Form* f : d_.session().Forms())
      if (f->Showing() && !dynamic_cast<core::Tfmenu*>(f)) out.push_back(f);
    return out;
  }

  testkit::TestDatabase db_;
  testkit::UiDriver d_;
};

TEST_F(MenuItemsTest, EveryItemOpensAFormOrAnswers) {
  auto& menu = d_.Open<core::Tfmenu>();
  std::set<std::string> notYet;
  for (const core::MenuCommand& c : core::MenuCommands()) {
    if (core::IsMenuHeader(c.name) || c.mode == core::OpenMode::SignOut) continue;
    const int node = menu.TreeViewmenu.FindByData(c.name);
    ASSERT_NE(node, 0) << c.name;
    d_.ClearMessages();
    d_.Choose(menu.TreeViewmenu, node);
    const std::vector<ui::Form*> opened = Opened();
    EXPECT_TRUE(!opened.empty() || !d_.Messages().empty()) << c.name << " did nothing";
    if (opened.empty() && d_.LastMessage().rfind(kNotYet, 0) == 0) {
      // Built in place: GCC 12 warns of bounds it imagines in `string + ": "`.
      std::string expected = kNotYet;
      expected.append(": ").append(core::PlainText(c.caption));
      EXPECT_EQ(d_.LastMessage(), expected);
      notYet.insert(c.name);
    }
    // Closed again before the next item, the modal ones first.
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) d_.CloseForm(**it);
    ASSERT_TRUE(Opened().empty()) << c.name;
  }
  // The items no form stands behind yet, and no other: a form that lost its
  // wiring would join them.
  EXPECT_EQ(notYet,
            (std::set<std::string>{"Inicialesyapartados1", "Abonoysaldoacuenta1", "Recibosdeingresos4",
                                   "Cierredecaja1", "Cuadredecaja2", "Compras2", "DesembolsosdeCaja3",
                                   "Notasdecrditosydbitosasuplidores1", "Desembolsosdecaja4"}));
}

TEST_F(MenuItemsTest, TheClosingAndTheAccountingStatementsOpenFromTheirItems) {
  auto& menu = d_.Open<core::Tfmenu>();
  struct Case {
    const char* item;
    const char* caption;
    bool modal;
  };
  const Case cases[] = {{"Cierredecuentasporcobrar1", "Cierre de cuentas por cobrar", true},
                        {"Reportescontables1", "Reportes preconfigurados", false},
                        {"Reportescontablescomparativos1", "Reportes preconfigurados", false}};
  for (const Case& c : cases) {
    d_.Choose(menu.TreeViewmenu, menu.TreeViewmenu.FindByData(c.item));
    const std::vector<ui::Form*> opened = Opened();
    ASSERT_EQ(opened.size(), 1u) << c.item;
    EXPECT_EQ(opened[0]->Caption(), c.caption);
    EXPECT_EQ(opened[0]->IsModal(), c.modal) << c.item;
    EXPECT_TRUE(d_.Messages().empty()) << c.item << ": " << d_.LastMessage();
    d_.CloseForm(*opened[0]);
  }
}

}  // namespace
}  // namespace balemo::apptest
