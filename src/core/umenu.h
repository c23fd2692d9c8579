#pragma once
// The main menu: the page a signed-in session works from. Header with the
// division, location and user, the menu tree filtered by the user's option
// groups, the dashboard, the help-desk mailbox, the scrolling banner, and the
// timer that watches the mailbox and refreshes the open monitors.
#include <memory>
#include <string>
#include <vector>

#include "core/menucommands.h"
#include "core/ufrabuzon.h"
#include "platform/db/query.h"
#include "platform/ui/chart.h"
#include "platform/ui/ui.h"

namespace balemo::core {

// A link of the header: a panel against its right edge, in the header's
// colour and lit under the pointer, holding the caption the user clicks.
struct HeaderLink {
  HeaderLink(ui::Control* header, const char* panelName, const char* captionName, const char* text, int width);
  ui::Panel panel;
  ui::Label caption;
};

class Tfmenu : public ui::Form {
 public:
  Tfmenu();
  ~Tfmenu() override;

  // Header
  ui::Panel pnlencabezado{this, "pnlencabezado"};
  ui::Label lblCompania{&pnlencabezado, "lblCompania"};
  ui::Label lblLocalidad{&pnlencabezado, "lblLocalidad"};
  ui::Image imgbuzon{&pnlencabezado, "imgbuzon"};
  ui::Panel pnlusuario{&pnlencabezado, "pnlusuario"};
  ui::Label lblUsuario{&pnlusuario, "lblUsuario"};
  HeaderLink cambiarcia{&pnlencabezado, "pnlcambiarcia", "lblcambiarcompania", "Cambiar compañía", 160};
  HeaderLink cerrarsesion{&pnlencabezado, "pnlcerrarsesion", "UniLabel4", "Cerrar sesión", 130};

  // Footer and banner (made before the side and centre so they keep the bottom)
  ui::Panel pnlpie{this, "pnlpie"};
  ui::Image UniImage1{&pnlpie, "UniImage1"};
  ui::HTMLFrame HTMLBannerFrame{this, "HTMLBannerFrame"};

  // Menu
  ui::Panel pnlmenu{this, "pnlmenu"};
  ui::TreeView TreeViewmenu{&pnlmenu, "TreeViewmenu"};

  // Dashboard
  ui::Panel pnlGrafica{this, "pnlGrafica"};
  // The visible way to the chart chooser, beside the panel's double click.
  ui::Label lblgrafica{&pnlGrafica, "lblgrafica", "Ver una gráfica del mes (o doble clic en el tablero)"};
  ui::Image imgfondopantalla{&pnlGrafica, "imgfondopantalla"};
  ui::Chart charGrafica{&pnlGrafica, "charGrafica"};
  ui::Panel pnlpopup{&pnlGrafica, "pnlpopup"};
  ui::RadioGroup rgpopup{&pnlpopup, "rgpopup"};
  ui::DateEdit dtpfecha{&pnlpopup, "dtpfecha"};
  ui::Button UniBitBtn1{&pnlpopup, "UniBitBtn1", "Ok"};
  ui::Button UniBitBtn2{&pnlpopup, "UniBitBtn2", "Cancelar"};

  TfraBuzon fraBuzon{this, "fraBuzon"};
  ui::Timer uTimer{this, "uTimer"};

  db::Query qrytiposinventarios;
  db::Query qryGrafica;

  // The menu items with the user's permissions applied.
  TMenuItem menu111;
  bool aFondoPantalla = false;

  // The company-change lock: false (after telling the user) while a document
  // form holds it.
  bool cambiarcialoc();
  // Runs the command of a menu item; refused when the item is hidden to the user.
  void RunCommand(const std::string& itemName);

  void UniFormCreate();
  void UniFormActivate();
  void UniFormReady();
  void UniFormClose(ui::CloseAction& action);
  void uTimerTimer();
  void TreeViewmenuClick();
  void lblcambiarcompaniaClick();
  void UniLabel4Click();
  void Salir1Click();
  void imgbuzonClick();
  void fraBuzonUniButton4Click();
  void pnlGraficaDblClick();
  void UniBitBtn1Click();
  void UniBitBtn2Click();
  void Grafica();

 private:
  void SetBuzon(bool rojo);
  void BindTree();
  std::string ImagePath(const std::string& file) const;
  std::shared_ptr<ui::Label*> link_ = std::make_shared<ui::Label*>(&cambiarcia.caption);
};

Tfmenu& fmenu();

}  // namespace balemo::core
