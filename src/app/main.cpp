// balemo: prepares the embedded databases on first run and serves the system
// on loopback.
//
// The data folder is the installation's application folder: the sessions
// read files/configuration.ini and images/ under it, and the token directory
// the configuration names (token.db) lies there too. The source tree keeps
// the defaults, which the first run copies in.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "app/setup/setup.h"
#include "core/coreforms.h"
#include "core/ulogin.h"
#include "core/uunimainmodule.h"
#include "masterdata/masterdataforms.h"
#include "platform/util/memory.h"
#include "platform/web/server.h"

int main(int argc, char** argv) {
  balemo::TuneAllocator();
  std::string dataDir = balemo::app::DefaultDataDir();
  std::string root = BALEMO_SOURCE_DIR;
  balemo::web::ServerOptions web;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--data" && i + 1 < argc)
      dataDir = argv[++i];
    else if (a == "--root" && i + 1 < argc)
      root = argv[++i];
    else if (a == "--address" && i + 1 < argc)
      web.address = argv[++i];
    else if (a == "--port" && i + 1 < argc)
      web.port = std::atoi(argv[++i]);
    else {
      std::cerr << "usage: balemo [--data DIR] [--root DIR] [--address 127.0.0.1] [--port 8076]\n";
      return 2;
    }
  }
  // Held until the process ends: no second server on the same folder.
  balemo::app::Installation installation;
  try {
    installation = balemo::app::OpenInstallation(dataDir, root);
    std::cout << (installation.folder.created ? "Created" : "Using") << " the embedded databases in "
              << installation.folder.dir << "\n";
  } catch (const std::exception& e) {
    std::cerr << "balemo: " << e.what() << "\n";
    return 1;
  }
  const std::string startPath = installation.folder.dir + "/";
  web.title = "Balemo";
  web.sessions.timeoutMs = 7200000;
  web.webRoot = root + "/web";
  web.sessions.cacheRoot = installation.cacheRoot;
  balemo::web::Server server(web);
  // Every browser session gets its own data module (connections, session
  // fields) and starts at the login form. What the module could not read or
  // reach goes to the server log as it starts, and onto the login page.
  balemo::core::RegisterCoreForms();
  balemo::masterdata::RegisterMasterDataForms();
  server.OnSessionStart([startPath](balemo::ui::UiSession& session) {
    auto module = std::make_unique<balemo::core::TUniMainModule>(startPath);
    balemo::core::TUniMainModule& m = *module;
    session.SetMainModule(std::move(module));
    m.UniGUIMainModuleCreate();
    balemo::ui::GetFormInstance<balemo::core::Tflogin>().Show();
  });
  if (server.Bind() < 0) {
    std::cerr << "balemo: cannot listen on " << web.address << ":" << web.port << "\n";
    return 1;
  }
  std::cout << "Sign in with token DEMO, user DEMO, password demo\n";
  std::cout << "Balemo listening on http://" << web.address << ":" << server.Port() << "/" << std::endl;
  return server.Listen() ? 0 : 1;
}
