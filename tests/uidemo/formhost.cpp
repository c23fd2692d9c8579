// A server for the browser tests of forms that no menu item opens: each
// session is signed in as DEMO to company 01 of a company database (an
// SQLite file) and shows a small form that opens any form registered for
// the menu by its accessor name ("freportescontables").
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "core/menucommands.h"
#include "core/uunimainmodule.h"
#include "platform/ui/ui.h"
#include "platform/web/server.h"
#include "reports/reportsforms.h"

namespace {

class Tfanfitrion : public balemo::ui::Form {
 public:
  Tfanfitrion() : Form("fanfitrion") {
    SetCaption("Anfitrión de pruebas");
    SetClientSize(360, 60);
    editforma.SetBounds(8, 16, 220, 24);
    btnabrir.SetBounds(236, 14, 100, 28);
    btnabrir.OnClick = [this](balemo::ui::Control&) {
      const auto open = balemo::core::FindMenuTarget(editforma.Text());
      if (!open) balemo::ui::Refuse("No hay forma " + editforma.Text());
      open().Show();
    };
  }
  balemo::ui::Edit editforma{this, "editforma"};
  balemo::ui::Button btnabrir{this, "btnabrir", "Abrir"};
};

}  // namespace

int main(int argc, char** argv) {
  balemo::web::ServerOptions o;
  o.port = 0;
  std::string database;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--port")
      o.port = std::atoi(argv[i + 1]);
    else if (a == "--web")
      o.webRoot = argv[i + 1];
    else if (a == "--cache")
      o.sessions.cacheRoot = argv[i + 1];
    else if (a == "--db")
      database = argv[i + 1];
  }
  balemo::reports::RegisterReportForms();
  balemo::web::Server server(o);
  server.OnSessionStart([database](balemo::ui::UiSession& s) {
    auto m = std::make_unique<balemo::core::TUniMainModule>();
    m->dbConnection.SetProviderName("SQLite");
    m->dbConnection.Database = database;
    m->dbConnection.Connect();
    m->gs_cia_codigo = "01";
    m->gs_loc_codigo = "01";
    m->gs_div_codigo = "01";
    m->gs_usuario = "DEMO";
    m->gs_mon_codigo = "DOP";
    m->gsFormat = "#,0.00";
    s.SetMainModule(std::move(m));
    // Nobody signs in here: every session is a user's from its start.
    balemo::ui::MarkSessionSignedIn();
    balemo::ui::GetFormInstance<Tfanfitrion>().Show();
  });
  if (server.Bind() < 0) {
    std::cerr << "cannot listen\n";
    return 1;
  }
  std::cout << "listening on http://" << o.address << ":" << server.Port() << "/" << std::endl;
  return server.Listen() ? 0 : 1;
}
