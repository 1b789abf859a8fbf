// arvelle-services: the local services on their own.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "services/Server.h"

namespace {
// Turns the command line into server options, then either prints one table of the SQLite store as
// JSON lines and exits, or runs the server until SIGINT or SIGTERM. The signal handler only sets a
// flag, since very little may be done inside a handler. main polls the flag every 100 ms and stops
// the server itself. The exit code is 2 for bad arguments and 1 when the dump or the start fails.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

void Usage() {
    std::printf(
        "usage: arvelle-services [options]\n"
        "  --port P       listen on 127.0.0.1:P (default 0: any free port, printed at start)\n"
        "  --data DIR     folder of the services' SQLite file (default services-data)\n"
        "  --content DIR  folder of the authored backend content (default resources/Backend)\n"
        "  --dump TABLE   print the rows of TABLE as JSON lines and exit\n"
        "  --help         this text\n");
}
}  // namespace

int main(int argc, char** argv) {
    // With line buffering a program reading stdout through a pipe gets the listening line, and
    // with it the chosen port, while the server is still running.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    services::ServerOptions options;
    options.dataDir = "services-data";
    std::string dump;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Advances the loop's own index, so the value is not parsed again as an option. It is
        // taken as it stands: "--data --port" names a folder "--port".
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "arvelle-services: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (a == "--port") {
            const std::string v = next();
            char* end = nullptr;
            const long p = std::strtol(v.c_str(), &end, 10);
            // "80x" leaves end at the x and is refused. A number too big for long is clamped by
            // strtol and fails the upper bound.
            if (!end || *end || p < 0 || p > 65535) {
                std::fprintf(stderr, "arvelle-services: --port takes a number from 0 to 65535\n");
                return 2;
            }
            options.port = static_cast<int>(p);
        } else if (a == "--data") {
            options.dataDir = next();
        } else if (a == "--content") {
            options.contentDir = next();
        } else if (a == "--dump") {
            dump = next();
        } else {
            std::fprintf(stderr, "arvelle-services: unknown option %s (see --help)\n", a.c_str());
            return 2;
        }
    }

    if (!dump.empty()) {
        try {
            services::ServicesStore store(options.dataDir + "/services.db");
            const auto tables = store.Tables();
            // SQLite cannot bind a table name as a parameter, so the name must match an existing
            // table before it is joined into the query text.
            if (std::find(tables.begin(), tables.end(), dump) == tables.end()) {
                std::fprintf(stderr, "arvelle-services: no table %s\n", dump.c_str());
                return 1;
            }
            // The name is one of the store's own tables, checked above.
            for (auto& row : store.Query("SELECT * FROM \"" + dump + "\" ORDER BY rowid"))
                std::printf("%s\n", row.dump().c_str());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "arvelle-services: %s\n", e.what());
            return 1;
        }
        return 0;
    }

    services::Server server(options);
    if (!server.Start()) {
        std::fprintf(stderr, "arvelle-services: %s\n", server.error().c_str());
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("arvelle-services: listening on %s, data in %s\n", server.url().c_str(), options.dataDir.c_str());
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    std::printf("arvelle-services: stopped\n");
    return 0;
}
