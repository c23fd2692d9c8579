#pragma once
// First-run set-up of the embedded installation: the token directory and the
// demo company database under a data folder outside the source tree.
#include <memory>
#include <string>
#include <thread>

#include "platform/db/connection.h"
#include "platform/util/folderlock.h"

namespace balemo::app {

struct DataFolder {
  std::string dir;
  std::string tokenDatabase;      // token directory (SQLite file)
  std::string companyDatabase;    // the demo company (SQLite file)
  std::string helpdeskDatabase;   // help desk: mailbox, notifications (SQLite file)
  std::string documentsDatabase;  // attachments of the demo token (SQLite file)
  std::string dgiiDatabase;       // taxpayer register copy, beside the company database
  bool created = false;           // this call built them
};

// The company schema under schemaDir/company and, with demo, the demo
// company's rows (schemaDir/seed), on either engine.
void BuildCompanyDatabase(db::Connection& c, const std::string& schemaDir, bool demo);

// The folder named by BALEMO_DATA, else ~/.local/share/balemo.
std::string DefaultDataDir();

// Creates what is missing, under a lock on the folder so that two first runs
// at once never meet half-way (the second waits, then finds everything made):
// the token directory with the token DEMO pointing at
// the demo company database, and that database with its schema and demo data;
// the help-desk, attachments and taxpayer register databases and their token
// rows (a token directory of an older first run gets the rows it lacks). The
// rows name the folder's databases relative to it, so a copy of the folder
// serves its own.
// schemaDir is the folder holding company/, token/, helpdesk/, documentos/,
// dgii/ and seed/.
DataFolder PrepareDataFolder(const std::string& dir, const std::string& schemaDir);

// The data folder is the installation's application folder: the server reads
// files/configuration.ini and images/ under it. Copies the source tree's
// default configuration when the folder has none (an edited one is kept) and
// the pictures that are missing or older than the source tree's.
void InstallApplicationFiles(const std::string& dir, const std::string& sourceRoot);

// Held while a server runs on a data folder: a second server on the same
// folder is refused instead of sharing its databases and emptying its
// session cache. The lock ends with the process, however it ends.
using DataFolderLock = util::DataFolderLock;

// What a server holds of its data folder while it serves.
struct Installation {
  std::unique_ptr<DataFolderLock> lock;
  DataFolder folder;
  std::string cacheRoot;  // the sessions' cache folders go below it
  // Removes the cache folders of earlier runs while the server works; last,
  // so that it stops before the folder's lock is let go.
  std::jthread cacheRemoval;
};

// A server's start on its data folder: takes the folder's lock, prepares the
// databases and application files, and moves aside the session cache
// folders an earlier run left behind (their sessions ended with it), to be
// removed in the background.
Installation OpenInstallation(const std::string& dir, const std::string& sourceRoot);

}  // namespace balemo::app
