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
    void Stop() {
        if (m_server) m_port = m_server->port();
        m_server.reset();
    }
    // Same data folder and port: what a process restart looks like to the game.
    void Restart() {
        Stop();
        Start(m_port);
    }

    services::Server& server() { return *m_server; }
    std::string url() const { return m_server ? m_server->url() : "http://127.0.0.1:" + std::to_string(m_port); }
    const std::filesystem::path& dir() const { return m_dir; }

private:
    std::filesystem::path m_dir;
    std::unique_ptr<services::Server> m_server;
    int m_port = 0;
};

}  // namespace testsupport

#include <chrono>
#include <functional>

#include "engine/Player.h"
#include "platform/backend/WebRequest.h"

namespace testsupport {

// Steps frames on the virtual clock until pred holds or wallSeconds of real time
// passed. Before each frame it lets requests in flight finish (as a fast network
// would), so game time does not race ahead of answers.
inline bool PumpUntil(const std::function<bool()>& pred, double wallSeconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (std::chrono::steady_clock::now() < end) {
        platform::WebRequest::WaitIdle(2);
        engine::Player::Step();
        if (pred()) return true;
    }
    return false;
}

// Runs n frames, letting requests in flight finish before each.
inline void PumpFrames(int n) {
    for (int i = 0; i < n; ++i) {
        platform::WebRequest::WaitIdle(5);
        engine::Player::Step();
    }
}

}  // namespace testsupport
