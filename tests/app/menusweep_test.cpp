// Every form the main menu opens, built as the running server builds them:
// the captions a user reads are Spanish, and an "Editar" with no row to act
// on answers in Spanish on every form where one reached users.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/allforms.h"
#include "core/menucommands.h"
#include "core/umenu.h"
#include "core/uunimainmodule.h"
#include "testkit/dbkit.h"
#include "testkit/signedin.h"
#include "testkit/uidriver.h"

namespace balemo::apptest {
namespace {

using testkit::UiDriver;

// The caption a control shows, for the kinds that show one.
std::string CaptionOf(const ui::Control& c) {
  if (auto* b = dynamic_cast<const ui::Button*>(&c)) return b->Caption();
  if (auto* l = dynamic_cast<const ui::Label*>(&c)) return l->Caption();
  if (auto* k = dynamic_cast<const ui::CheckBox*>(&c)) return k->Caption();
  if (auto* t = dynamic_cast<const ui::TabSheet*>(&c)) return t->Caption();
  return {};
}

class MenuSweepTest : public ::testing::Test {
 protected:
  MenuSweepTest() {
    app::RegisterAllForms();
    auto mod = testkit::MenuSessionModule(db_);
    m_ = mod.get();
    d_.session().SetMainModule(std::move(mod));
  }
  // The shown control at that path ("framescr.framenavegador1.btneditar")
  // on a shown form other than the menu.
  ui::Control* Find(const std::string& path) {
    for (ui::Form* f : d_.session().Forms()) {
      if (!f->Showing() || dynamic_cast<core::Tfmenu*>(f)) continue;
      for (ui::Control* c : f->AllControls())
        if (c->Path() == path) return c;
    }
    return nullptr;
  }
  // Picks the tab pages the control sits on, as the user does to reach it.
  void ShowTabsOf(ui::Control& c) {
    for (ui::Control* x = &c; x->Parent(); x = x->Parent())
      if (auto* pages = dynamic_cast<ui::PageControl*>(x->Parent())) {
        const auto& tabs = pages->Controls();
        for (size_t i = 0; i < tabs.size(); ++i)
          if (tabs[i] == x && pages->ActivePageIndex() != static_cast<int>(i))
            d_.Choose(*pages, static_cast<int>(i));
      }
  }
  void CloseAllButTheMenu() {
    for (ui::Form* f : d_.session().Forms())
      if (f->Showing() && !dynamic_cast<core::Tfmenu*>(f)) d_.CloseForm(*f);
  }

  testkit::TestDatabase db_;
  UiDriver d_;
  core::TUniMainModule* m_;
};

TEST_F(MenuSweepTest, EveryFormTheMenuOpensShowsNoEnglishCaption) {
  // Words of the platforms this system grew up on that once stood on buttons.
  const std::set<std::string> english = {"Print",   "Refresh", "Cancel", "Close",  "Save",   "Delete",
                                         "Edit",    "New",     "Search", "Find",   "Filter", "Export",
                                         "Preview", "Accept",  "Add",    "Remove", "Update", "Exit"};
  std::vector<ui::Form*> forms;
  d_.Run([&] { forms.push_back(&ui::GetFormInstance<core::Tfmenu>()); });
  std::set<std::string> seen;
  for (const core::MenuCommand& cmd : core::MenuCommands()) {
    if (!cmd.target || cmd.mode == core::OpenMode::SignOut || !seen.insert(cmd.target).second) continue;
    const core::FormOpener open = core::FindMenuTarget(cmd.target);
    ASSERT_TRUE(open) << cmd.target << " is not built";
    d_.Run([&] { forms.push_back(&open()); });
  }
  EXPECT_GT(forms.size(), 80u);
  std::vector<std::string> found;
  for (const ui::Form* f : forms)
    for (const ui::Control* c : f->AllControls())
      if (english.count(CaptionOf(*c))) found.push_back(f->Name() + "." + c->Path() + ": " + CaptionOf(*c));
  EXPECT_EQ(found, std::vector<std::string>{});
}

// "Editar" where the list is empty or not open yet: the forms on which it
// reached users with the data layer's English.
TEST_F(MenuSweepTest, EditWithNoRowToActOnSaysSoInSpanish) {
  struct Case {
    const char* item;    // the menu item
    const char* button;  // the path of "Editar" on the form it opens
    const char* empty;   // statement that leaves the list with no row
  };
  const Case cases[] = {
      {"Formasdepago1", "framenavegador1.btneditar", "delete from formas_pago"},
      {"Cajs1", "framenavegador1.btneditar", "delete from caja"},
      {"Clasesdedocumentos1", "framenavegador1.btneditar", ""},
      {"Ofertasdeventas1", "framenavegador.btneditar", ""},
      {"Consultadesolicitudedecrdito1", "framescr.framenavegador1.btneditar", ""},
      {"Solicitudesdecrditos1", "framescr.framenavegador1.btneditar", ""},
  };
  auto& menu = d_.Open<core::Tfmenu>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    if (*c.empty) db_.conn().ExecScript(c.empty);
    const int id = menu.TreeViewmenu.FindByData(c.item);
    ASSERT_NE(id, 0);
    d_.Choose(menu.TreeViewmenu, id);
    ui::Control* editar = Find(c.button);
    ASSERT_NE(editar, nullptr) << d_.LastMessage();
    ShowTabsOf(*editar);
    ASSERT_TRUE(editar->IsShowing());
    d_.ClearMessages();
    d_.Click(*editar);
    EXPECT_EQ(d_.MessageTexts(),
              std::vector<std::string>{"No hay ningún registro para editar; elija uno de la lista"});
    CloseAllButTheMenu();
  }
}

}  // namespace
}  // namespace balemo::apptest
