#pragma once
// A local services process per test: a fresh data folder and a server on a free
// loopback port, seeded from the game's resources/Backend.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "services/Server.h"

namespace testsupport {

class ServicesInstance {
public:
    ServicesInstance() {
        std::string pattern = (std::filesystem::temp_directory_path() / "arvelle-services-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        m_dir = pattern;
        Start();
    }
    ~ServicesInstance() {
        m_server.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    ServicesInstance(const ServicesInstance&) = delete;
    ServicesInstance& operator=(const ServicesInstance&) = delete;

    // port 0 takes any free port; a restart may ask for the previous one.
    void Start(int port = 0) {
        services::ServerOptions options;
        options.dataDir = m_dir.string();
        options.contentDir = std::string(ARVELLE_SOURCE_DIR) + "/resources/Backend";
        options.port = port;
        m_server = std::make_unique<services::Server>(options);
        ASSERT_TRUE(m_server->Start()) << m_server->error();
    }
    void Stop() { m_server.reset(); }
    // Same data folder and port: what a process restart looks like to the game.
    void Restart() {
        const int port = m_server ? m_server->port() : 0;
        Stop();
        Start(port);
    }

    services::Server& server() { return *m_server; }
    std::string url() const { return m_server->url(); }
    const std::filesystem::path& dir() const { return m_dir; }

private:
    std::filesystem::path m_dir;
    std::unique_ptr<services::Server> m_server;
};

}  // namespace testsupport
