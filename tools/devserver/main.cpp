// velloran-devserver: see --help, and docs/devserver.md.
#include <signal.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "devserver/board_store.h"
#include "devserver/dev_server.h"
#include "devserver/dev_server_options.h"
#include "platform/core/log.h"

using velloran::devserver::BoardStore;
using velloran::devserver::DevServer;
using velloran::devserver::DevServerOptions;

int main(int argc, char** argv) {
  std::string error;
  const auto options =
      DevServerOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "velloran-devserver: %s\nTry --help.\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(DevServerOptions::Usage(), stdout);
    return 0;
  }

  // Ctrl-C and SIGTERM are taken by sigwait below, so the store is closed cleanly; the worker
  // threads inherit the blocked mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  auto store = BoardStore::Open(options->dbPath);
  if (!store) return 1;
  DevServer server(std::move(store), options->boards, options->periodSeconds);
  server.SetFault(options->fault);
  const int port = server.Bind(options->host, options->port);
  if (port < 0) return 1;
  if (options->boards.empty()) {
    platform::Log::Warning("devserver: no --board given; every board request answers '",
                           "ERROR: unknown code'");
  }
  platform::Log::Info("devserver: serving http://", options->host, ":", port, " (",
                      options->boards.size(), " board(s), period ", options->periodSeconds,
                      " s, data in ", options->dbPath, ")");
  // Scripts that start the server with --port 0 read the port from this line.
  std::printf("listening on %s:%d\n", options->host.c_str(), port);
  std::fflush(stdout);

  std::thread serving([&server] { server.Listen(); });
  int received = 0;
  sigwait(&signals, &received);
  platform::Log::Info("devserver: stopping");
  server.Stop();
  serving.join();
  return 0;
}
