#pragma once
// First-run set-up of the embedded installation: the token directory and the
// demo company database under a data folder outside the source tree.
#include <string>

namespace balemo::app {

struct DataFolder {
  std::string dir;
  std::string tokenDatabase;    // token directory (SQLite file)
  std::string companyDatabase;  // the demo company (SQLite file)
  bool created = false;         // this call built them
};

// The folder named by BALEMO_DATA, else ~/.local/share/balemo.
std::string DefaultDataDir();

// Creates what is missing: the token directory with the token DEMO pointing at
// the demo company database, and that database with its schema and demo data.
// schemaDir is the folder holding company/, token/ and seed/.
DataFolder PrepareDataFolder(const std::string& dir, const std::string& schemaDir);

}  // namespace balemo::app
