#pragma once
// The main menu's items and the command behind each leaf, in one table:
// item name (also the permission key stored in grupo_opciones_detalle),
// caption, the form's accessor name, Show or ShowModal, whether the
// company-change lock gates it, and what it hands the form it opens.
//
// Forms are reached by accessor name so that this table names forms of every
// subsystem without linking them; a form becomes reachable from the menu with
// one line at start-up:
//   core::RegisterMenuTarget("fajustesdeinventario", &fajustesdeinventario);
#include <functional>
#include <string>
#include <vector>

#include "core/doctypes.h"

namespace balemo::ui {
class Form;
}
namespace balemo::db {
class Connection;
}

namespace balemo::core {

class TUniMainModule;

enum class OpenMode { None, Show, Modal, SignOut };

// The decision a form opens for when its menu item names one; Consult
// shows the documents with no decision offered.
enum class DecisionMode { None, Authorise, Annul, Consult };
// The word a mode's captions begin with ("Autorización de facturas"); none
// for None.
const char* ModeWord(DecisionMode mode);

// What a menu item hands the form it opens, as values: a form registered
// with an opener that takes it reads it as it opens; nothing is left in the
// session.
struct FormArgument {
  DecisionMode decision = DecisionMode::None;
  // The kind of document the form works on, in the words the form knows its
  // kinds by ("compra", "ajusteentrada", "Desembolsos de caja"); none for
  // a form of one kind or opened in its first.
  std::string kind = {};
  // The form keeps itself current on the menu's timer while it is open.
  bool monitoring = false;
  // The document types the form offers and lists; any when unset.
  DocTypes tiposDocumentos = {};
  // The adjustment's direction: "aje" entry, "ajs" exit; none for a form
  // that is no adjustment.
  std::string tdoTipo = {};
};

// One row of the table, written with the names of the fields it sets:
//   {.name = "Compras3", .caption = "Compras", .level = 2, .target = "fautorizacion...",
//    .mode = OpenMode::Modal, .gated = true,
//    .argument = {.decision = DecisionMode::Authorise, .kind = "compra"}}
struct MenuCommand {
  const char* name = nullptr;  // item name: permission key, exactly as stored
  const char* caption = nullptr;
  int level = 1;                 // 1 top, 2 and 3 below the headers above it
  const char* target = nullptr;  // accessor name of the form; none for headers and items without a command
  OpenMode mode = OpenMode::None;
  bool gated = false;     // refused while a document form holds the company-change lock
  bool collapse = false;  // the menu panel folds away first
  FormArgument argument = {};
  // An item added after companies set up their option groups: while a group
  // holds no row of its own for it, it shows wherever this item shows.
  const char* rightsOf = nullptr;
};

// Every menu item in display order.
const std::vector<MenuCommand>& MenuCommands();
const MenuCommand* FindMenuCommand(const std::string& name);
// True for an item with items below it; false for a leaf, commands or not.
bool IsMenuHeader(const std::string& name);

// The menu item tree the permission pass works on (the menu's menu111).
struct TMenuItem {
  std::string Name, Caption;
  bool Visible = true;
  std::vector<TMenuItem> Items;
};
TMenuItem BuildMainMenu();
// The item, or nullptr; the path from the root is left in *path when given.
const TMenuItem* FindMenuItem(const TMenuItem& root, const std::string& name,
                              std::vector<const TMenuItem*>* path = nullptr);
// True when the item exists and neither it nor any header above it is hidden.
bool MenuItemReachable(const TMenuItem& root, const std::string& name);

// ---- Forms the menu opens, by accessor name ----
using FormOpener = std::function<ui::Form&()>;
using FormOpenerWith = std::function<ui::Form&(const FormArgument&)>;
// Accessor names the menu may open: the table's targets, the company choice,
// and the forms whose commands hang on no item.
bool IsKnownMenuTarget(const std::string& accessor);
// std::logic_error for an accessor name no command uses (a misspelt wiring).
void RegisterMenuTarget(const std::string& accessor, FormOpener open);
// A form that takes its menu item's argument as it opens.
void RegisterMenuTarget(const std::string& accessor, FormOpenerWith open);
void UnregisterMenuTarget(const std::string& accessor);
// The opener of a form that takes its item's decision: the session's
// instance, put in the item's mode (F::SetDecision) each time it opens.
template <class F>
FormOpenerWith OpenInMode(F& (*accessor)()) {
  return [accessor](const FormArgument& a) -> ui::Form& {
    F& f = accessor();
    f.SetDecision(a.decision);
    return f;
  };
}
// The opener of a form that works on the item's document types: the
// session's instance, given them (F::SetDocTypes) each time it opens.
template <class F>
FormOpenerWith OpenWithDocTypes(F& (*accessor)()) {
  return [accessor](const FormArgument& a) -> ui::Form& {
    F& f = accessor();
    f.SetDocTypes(a.tiposDocumentos);
    return f;
  };
}
// nullptr while the form is not built yet. By accessor name the form opens
// with no argument; by command, with the command's.
FormOpener FindMenuTarget(const std::string& accessor);
FormOpener FindMenuTarget(const MenuCommand& command);

// Refresh of a monitor form that the menu timer drives ("fmonitoreoscr",
// "fmonitoreorecibosingresos"); registered by the monitor's unit.
void RegisterMonitorRefresh(const std::string& accessor, std::function<void()> refresh);
void UnregisterMonitorRefresh(const std::string& accessor);
std::function<void()> FindMonitorRefresh(const std::string& accessor);

// The demo company's option groups of this program, so that a restricted
// menu shows at once: "TODO" grants every item and holds DEMO; "CAJA"
// grants sales, receivables and cash and holds the cashier CAJERO
// (password "demo", both locations), who is added with it.
void AddDemoOptionGroups(db::Connection& c);

}  // namespace balemo::core
