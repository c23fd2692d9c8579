// balemo: prepares the embedded databases on first run and serves the system
// on loopback.
//
// The data folder is the installation's application folder: the sessions
// read files/configuration.ini and images/ under it, and the token directory
// the configuration names (token.db) lies there too. The source tree keeps
// the defaults, which the first run copies in.
//
// "balemo load-taxpayers FILE ..." replaces the taxpayer register copy with
// the tax office's published file.
//
// "balemo create-company ..." builds a company database on a PostgreSQL
// server (empty, the demo company, or a copy of an embedded one) and points a
// token of the data folder's token directory at it.
#include <arpa/inet.h>

#include <cerrno>
#include <cstdlib>
#include "sourcedir.h"
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/allforms.h"
#include "app/setup/servercompany.h"
#include "app/setup/setup.h"
#include "app/setup/taxpayers.h"
#include "core/ulogin.h"
#include "core/uunimainmodule.h"
#include "platform/db/connection.h"
#include "platform/web/server.h"

namespace {

// Printed to stderr with exit code 2 when arguments are wrong, and to stdout with code 0 for
// --help. The defaults quoted here are plain text: changing one in the code, such as port 5432 or
// database dgii in LoadTaxpayerFile, means changing it here too.
constexpr const char* kUsage =
    "usage: balemo [--data DIR] [--root DIR] [--address 127.0.0.1] [--port 8076]\n"
    "              [--max-sessions N] [--sign-in-pages N] [--max-per-address N]\n"
    "              [--sign-ins-per-address N] [--threads N] [--db-links N]\n"
    "              [--trusted-proxy ADDR]...\n"
    "  --max-sessions     browser sessions signed in or signing in at once (1000)\n"
    "  --sign-in-pages    sign-in pages nobody has used yet, open at once; the oldest\n"
    "                     gives way to a newcomer (twice --max-sessions)\n"
    "  --max-per-address  connections one client address may hold at once (64)\n"
    "  --sign-ins-per-address  sessions not signed in yet that one client address may\n"
    "                     hold at once; its oldest sign-in page gives way (16)\n"
    "  --threads          workers running requests (four times the cores, at least 8)\n"
    "  --db-links         most links open to one PostgreSQL database (twice the workers)\n"
    "  --trusted-proxy    a reverse proxy in front of the server, whose X-Forwarded-For\n"
    "                     names the client (repeat for each proxy)\n"
    "       balemo create-company --server HOST|SOCKETDIR [--pg-port 5432] --database NAME --user LOGIN\n"
    "                             [--password PASSWORD] --token TOKEN [--demo | --from COMPANY.db]\n"
    "                             [--data DIR] [--root DIR]\n"
    "  create-company builds a company database on a PostgreSQL server (empty, the demo company\n"
    "  with --demo, or every table and row of an embedded company database with --from) and\n"
    "  points TOKEN in the data folder's token directory at it; its attachments go to the\n"
    "  database NAME_documentos beside it, under TOKEN_DOCUMENTO.\n"
    "       balemo load-taxpayers FILE [--replace] [--data DIR]\n"
    "       balemo load-taxpayers FILE [--replace] --server HOST|SOCKETDIR [--pg-port 5432] [--user LOGIN]\n"
    "                             [--password PASSWORD] [--database dgii]\n"
    "  load-taxpayers replaces the taxpayer register with the tax office's file (one taxpayer a\n"
    "  line, \"|\" between fields, the number first, the name second and the status tenth;\n"
    "  Latin-1 or UTF-8): the data folder's embedded register, or with --server the register\n"
    "  database on that server. Lines that cannot be read are listed and passed over, up to 1 %\n"
    "  of the lines and 1000 lines; more refuse the file. A file with less than half the\n"
    "  register's taxpayers is refused unless --replace is given.\n";

// The number of --pg-port, or a Spanish line saying why not.
std::optional<int> PgPort(const char* text) {
  // An empty result has already been explained to the user, so both callers just return exit code
  // 2.
  const auto number = balemo::app::PortNumber(text);
  if (!number)
    std::cerr << "balemo: --pg-port \"" << text << "\" no es un puerto; escriba un número de 1 a 65535\n";
  return number;
}

// Returns 2 for wrong arguments, 1 when the work fails and 0 on success. dataDir and root come in
// with main's defaults and are taken by value so that --data and --root can replace them.
int CreateCompany(int argc, char** argv, std::string dataDir, std::string root) {
  balemo::app::ServerCompanyOrder order;
  order.user = "postgres";
  // argv[1] is the command word itself, so options begin at 2.
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    // An option that needs a value matches only when something follows it. A trailing "--token"
    // therefore falls through to the last branch and prints the usage instead of reading past
    // argv.
    const bool more = i + 1 < argc;
    if (a == "--server" && more)
      order.server = argv[++i];
    else if (a == "--pg-port" && more) {
      const auto number = PgPort(argv[++i]);
      if (!number) return 2;
      order.port = *number;
    } else if (a == "--database" && more)
      order.database = argv[++i];
    else if (a == "--user" && more)
      order.user = argv[++i];
    else if (a == "--password" && more)
      order.password = argv[++i];
    else if (a == "--token" && more)
      order.token = argv[++i];
    else if (a == "--from" && more)
      order.fromSqlite = argv[++i];
    else if (a == "--demo")
      order.demo = true;
    else if (a == "--data" && more)
      dataDir = argv[++i];
    else if (a == "--root" && more)
      root = argv[++i];
    else {
      std::cerr << kUsage;
      return 2;
    }
  }
  // Only these three have no usable default: the user starts as postgres and the password may stay
  // empty. Giving --demo together with --from is refused later, by CreateServerCompany.
  if (order.server.empty() || order.database.empty() || order.token.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  try {
    // The token directory lives in the data folder; a first run makes it.
    const auto folder = balemo::app::PrepareDataFolder(dataDir, root + "/schema");
    // CreateServerCompany refuses a token directory that does not exist, so the data folder has to
    // be prepared before the order is carried out.
    order.tokenDatabase = folder.tokenDatabase;
    order.schemaDir = root + "/schema";
    const auto result = balemo::app::CreateServerCompany(order);
    int64_t total = 0;
    // Holds entries only after a copy with --from; for an empty or demo company the loop prints
    // nothing.
    for (const auto& t : result.copied) {
      std::cout << t.table << ": " << t.rows << " filas copiadas\n";
      total += t.rows;
    }
    if (!order.fromSqlite.empty())
      std::cout << result.copied.size() << " tablas, " << total << " filas copiadas\n";
    std::cout << "Empresa creada en " << order.server << ":" << order.port << "/" << order.database
              << "; token " << order.token << " registrado en " << order.tokenDatabase << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "balemo: " << e.what() << "\n";
    return 1;
  }
}

// Loads into the embedded register of the data folder, or into a server database when --server is
// given. The exit codes are those of CreateCompany: 2 for arguments, 1 for a failure, 0 for
// success.
int LoadTaxpayerFile(int argc, char** argv, std::string dataDir, const std::string& root) {
  if (argc < 3) {
    std::cerr << kUsage;
    return 2;
  }
  // The file must come right after the command word. Options are read from argv[3] on, so one
  // placed before the file would be taken as its name.
  const std::string file = argv[2];
  balemo::db::Connection target;
  std::string server, database = "dgii", user = "postgres", password;
  int port = 5432;
  bool replace = false;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--data" && more)
      dataDir = argv[++i];
    else if (a == "--server" && more)
      server = argv[++i];
    else if (a == "--pg-port" && more) {
      const auto number = PgPort(argv[++i]);
      if (!number) return 2;
      port = *number;
    } else if (a == "--user" && more)
      user = argv[++i];
    else if (a == "--password" && more)
      password = argv[++i];
    else if (a == "--database" && more)
      database = argv[++i];
    else if (a == "--replace")
      replace = true;
    else {
      std::cerr << kUsage;
      return 2;
    }
  }
  // Opened before the data folder is prepared or a server is reached, so a mistyped path changes
  // nothing. Binary mode hands the bytes over as they are, leaving the encoding to the loader.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << "balemo: no se pudo abrir " << file << "\n";
    return 1;
  }
  try {
    // The presence of --server alone picks the target. Without it the values of --user,
    // --password, --pg-port and --database are parsed but not used.
    if (server.empty()) {
      target.Database = balemo::app::PrepareDataFolder(dataDir, root + "/schema").dgiiDatabase;
    } else {
      target.SetProviderName("PostgreSQL");
      target.Server = server;
      target.Port = port;
      target.Username = user;
      target.Password = password;
      target.Database = database;
    }
    balemo::app::ConnectTaxpayerRegister(target);
    const auto load = balemo::app::LoadTaxpayers(target, in, replace);
    for (const auto& s : load.skipped)
      std::cerr << "balemo: " << file << ", línea " << s.line << ": " << s.why << "; se pasó por alto\n";
    std::cout << load.taxpayers << " contribuyentes cargados en "
              << (server.empty() ? target.Database : server + "/" + database);
    // Each skipped line was already listed on stderr; stdout gets one summary line, with the count
    // of skipped lines only when there are some.
    if (!load.skipped.empty()) std::cout << "; " << load.skipped.size() << " líneas pasadas por alto";
    std::cout << "\n";
    return 0;
  } catch (const balemo::app::TaxpayerFileRefused& e) {
    // Handlers are tried in order, so this one stands before the general one: it names the file
    // and tells the user that the register was left alone.
    std::cerr << "balemo: " << file << ", " << e.what() << "; el registro quedó como estaba\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "balemo: " << e.what() << "\n";
    return 1;
  }
}

// A whole number from 1 to a million, nothing else.
bool PositiveNumber(const char* text, size_t& out) {
  // strtoll reports overflow only through errno and does not clear it on success, hence the reset.
  // "64" passes; "64k" stops at the k, an empty text leaves end at its start, and "0" and
  // "1000001" are out of range. out is written only on success, so a refused value keeps the
  // earlier one.
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < 1 || v > 1000000) return false;
  out = static_cast<size_t>(v);
  return true;
}

bool IpAddress(const char* text) {
  unsigned char raw[sizeof(in6_addr)];
  return ::inet_pton(AF_INET, text, raw) == 1 || ::inet_pton(AF_INET6, text, raw) == 1;
}

}  // namespace

// Dispatches the two commands, or reads the server options, opens the installation, sets the
// process-wide link limit and form registry, and then listens. Those process-wide settings must be
// in place before the first session starts.
int main(int argc, char** argv) {
  std::string dataDir = balemo::app::DefaultDataDir();
  std::string root = BALEMO_SOURCE_DIR;
  // The commands are recognised only as the first argument. After an option such as --data they
  // reach the server's own option loop, which answers with the usage.
  if (argc > 1 && std::strcmp(argv[1], "create-company") == 0)
    return CreateCompany(argc, argv, dataDir, root);
  if (argc > 1 && std::strcmp(argv[1], "load-taxpayers") == 0) return LoadTaxpayerFile(argc, argv, dataDir, root);
  balemo::web::ServerOptions web;
  // dbLinks left at 0 means that --db-links was not given; PositiveNumber never stores a 0.
  size_t number = 0, dbLinks = 0;
  // Gathers the verdict on all values so that one message covers them. The check stands to the
  // left of "&& good" on purpose: the other way round, an earlier bad value would skip the ++i
  // inside the call, and the next value would be read as an option.
  bool good = true;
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
    else if (a == "--max-sessions" && i + 1 < argc)
      good = PositiveNumber(argv[++i], web.sessions.maxSessions) && good;
    else if (a == "--max-per-address" && i + 1 < argc)
      good = PositiveNumber(argv[++i], web.maxConnectionsPerAddress) && good;
    else if (a == "--sign-in-pages" && i + 1 < argc)
      good = PositiveNumber(argv[++i], web.sessions.maxAnonymous) && good;
    else if (a == "--sign-ins-per-address" && i + 1 < argc)
      good = PositiveNumber(argv[++i], web.sessions.anonymousPerAddress) && good;
    else if (a == "--threads" && i + 1 < argc) {
      good = PositiveNumber(argv[++i], number) && good;
      // The option is an int, so the value passes through a size_t first; the limit of a million
      // fits. After a refused value this stores whatever number held before, but the server is not
      // built in that case.
      web.threads = static_cast<int>(number);
    } else if (a == "--db-links" && i + 1 < argc) {
      good = PositiveNumber(argv[++i], dbLinks) && good;
    } else if (a == "--trusted-proxy" && i + 1 < argc) {
      // The ++i in the check has already moved to the address, so argv[i] below is the same text.
      // A refused address is added as well, without effect because main returns before the list is
      // used.
      good = IpAddress(argv[++i]) && good;
      web.trustedProxies.push_back(argv[i]);
    }
    else if (a == "--help" || a == "-h") {
      // Help wins at once, even when an earlier option had a bad value.
      std::cout << kUsage;
      return 0;
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  if (!good) {
    std::cerr << "balemo: --max-sessions, --sign-in-pages, --max-per-address, --sign-ins-per-address, "
                 "--threads and --db-links take a "
                 "number from 1 to 1000000, "
                 "--trusted-proxy an IP address\n"
              << kUsage;
    return 2;
  }
  // Held until the process ends: no second server on the same folder.
  balemo::app::Installation installation;
  // The variable is declared outside this block and assigned inside it: a local one would be
  // destroyed at the closing brace, before the server runs.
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
  // Two hours, in milliseconds.
  web.sessions.timeoutMs = 7200000;
  web.webRoot = root + "/web";
  web.sessions.cacheRoot = installation.cacheRoot;
  balemo::web::Server server(web);
  // A worker holds a link while its event runs: a bound tied to the workers
  // (an event may use two links to one database) keeps a busy server within
  // the database server's connections.
  const size_t links = dbLinks > 0 ? dbLinks : 2 * static_cast<size_t>(server.Workers());
  balemo::db::Connection::SetServerLinkLimit(links);
  // Every browser session gets its own data module (connections, session
  // fields) and starts at the login form. What the module could not read or
  // reach goes to the server log as it starts, and onto the login page.
  balemo::app::RegisterAllForms();
  // Runs for each new browser session. startPath is captured by value, so the handler does not
  // depend on main's local variable.
  server.OnSessionStart([startPath](balemo::ui::UiSession& session) {
    auto module = std::make_unique<balemo::core::TUniMainModule>(startPath);
    // The reference is taken before the move below, which leaves the unique_ptr empty. The session
    // then owns the module, and m stays valid because the object itself does not move.
    balemo::core::TUniMainModule& m = *module;
    session.SetMainModule(std::move(module));
    // Called with the module already attached to the session, and before the login form is shown,
    // so that the form finds a module that has been set up.
    m.UniGUIMainModuleCreate();
    balemo::ui::GetFormInstance<balemo::core::Tflogin>().Show();
  });
  // Binding is kept apart from listening so that a port in use ends with a clear message and exit
  // code 1, and so that the real port is known before the address is printed.
  if (server.Bind() < 0) {
    std::cerr << "balemo: cannot listen on " << web.address << ":" << web.port << "\n";
    return 1;
  }
  std::cout << "Sign in with token DEMO, user DEMO, password demo\n";
  // Port() is asked of the bound server instead of printing web.port, since a requested port of 0
  // lets the system choose one. std::endl flushes the line before Listen takes over this thread.
  std::cout << "Balemo listening on http://" << web.address << ":" << server.Port() << "/" << std::endl;
  return server.Listen() ? 0 : 1;
}
