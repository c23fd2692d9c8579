// A server with the demonstration forms, for the browser tests.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "core/uunimainmodule.h"
#include "demo_forms.h"
#include "platform/ui/session.h"
#include "platform/web/server.h"

int main(int argc, char** argv) {
  balemo::web::ServerOptions o;
  o.port = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--port")
      o.port = std::atoi(argv[i + 1]);
    else if (a == "--address")
      o.address = argv[i + 1];
    else if (a == "--web")
      o.webRoot = argv[i + 1];
    else if (a == "--cache")
      o.sessions.cacheRoot = argv[i + 1];
  }
  balemo::web::Server server(o);
  server.OnSessionStart([](balemo::ui::UiSession& s) {
    // A module without a database: the demonstration prints from rows in memory.
    auto m = std::make_unique<balemo::core::TUniMainModule>();
    m->gs_usuario = "ANA";
    s.SetMainModule(std::move(m));
    // Nobody signs in here: every session is a user's from its start.
    balemo::ui::MarkSessionSignedIn();
    balemo::uidemo::fmenudemo().Show();
  });
  if (server.Bind() < 0) {
    std::cerr << "cannot listen\n";
    return 1;
  }
  std::cout << "listening on http://" << o.address << ":" << server.Port() << "/" << std::endl;
  return server.Listen() ? 0 : 1;
}
