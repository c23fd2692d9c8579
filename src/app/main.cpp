// balemo: prepares the embedded databases on first run and serves the system.
#include <cstring>
#include <iostream>
#include <string>

#include "app/setup/setup.h"
#include "platform/util/memory.h"

int main(int argc, char** argv) {
  balemo::TuneAllocator();
  std::string dataDir = balemo::app::DefaultDataDir();
  std::string root = BALEMO_SOURCE_DIR;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--data" && i + 1 < argc) dataDir = argv[++i];
    else if (a == "--root" && i + 1 < argc) root = argv[++i];
  }
  try {
    const auto folder = balemo::app::PrepareDataFolder(dataDir, root + "/schema");
    std::cout << (folder.created ? "Created" : "Using") << " the embedded databases in " << folder.dir << "\n";
  } catch (const std::exception& e) {
    std::cerr << "balemo: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
