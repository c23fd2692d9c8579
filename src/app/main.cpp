// balemo: prepares the embedded databases on first run and serves the system
// on loopback.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "app/setup/setup.h"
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
  try {
    const auto folder = balemo::app::PrepareDataFolder(dataDir, root + "/schema");
    std::cout << (folder.created ? "Created" : "Using") << " the embedded databases in " << folder.dir
              << "\n";
  } catch (const std::exception& e) {
    std::cerr << "balemo: " << e.what() << "\n";
    return 1;
  }
  web.webRoot = root + "/web";
  web.sessions.cacheRoot = dataDir + "/cache";
  balemo::web::Server server(web);
  // The session core attaches its data module and shows the login form here.
  server.OnSessionStart([](balemo::ui::UiSession&) {});
  if (server.Bind() < 0) {
    std::cerr << "balemo: cannot listen on " << web.address << ":" << web.port << "\n";
    return 1;
  }
  std::cout << "Balemo listening on http://" << web.address << ":" << server.Port() << "/" << std::endl;
  return server.Listen() ? 0 : 1;
}
