/*
 * Runs HTTP requests on shared worker threads and hands the answers back to the main thread. Send
 * queues a Job and starts the workers if there are none; a worker takes the oldest job, lets
 * Perform make the blocking call, posts the handler and then lowers the in-flight count. One mutex
 * guards the queue, threads, count and stop flag, while the generation is atomic because Reset
 * raises it without the lock.
 */
#include "platform/backend/WebRequest.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/Player.h"

namespace platform {

namespace {
// Splits "http://host:port/path?q" into "http://host:port" and "/path?q".
bool SplitUrl(const std::string& url, std::string& origin, std::string& path) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return false;
    const auto slash = url.find('/', scheme + 3);
    origin = url.substr(0, slash);
    path = slash == std::string::npos ? "/" : url.substr(slash);
    return origin.size() > scheme + 3;
}

WebResponse Perform(const WebRequestOptions& request) {
    WebResponse out;
    std::string origin, path;
    if (!SplitUrl(request.url, origin, path)) {
        out.error = "malformed address: " + request.url;
        return out;
    }
    httplib::Client client(origin);
    if (!client.is_valid()) {
        out.error = "unsupported address: " + request.url;
        return out;
    }
    // Zero or a negative time-out becomes one millisecond instead of being passed on.
    const auto timeout = std::chrono::duration<double>(request.timeoutSeconds > 0 ? request.timeoutSeconds : 0.001);
    client.set_connection_timeout(timeout);
    client.set_read_timeout(timeout);
    client.set_write_timeout(timeout);
    client.set_keep_alive(false);
    httplib::Headers headers(request.headers.begin(), request.headers.end());
    httplib::Result res = request.method == "POST" ? client.Post(path, headers, request.body, request.contentType)
                                                : client.Get(path, headers);
    // No answer at all: the status stays 0, which networkError reports. An HTTP error such as 404
    // is an answer and continues below.
    if (!res) {
        out.error = httplib::to_string(res.error());
        return out;
    }
    out.status = res->status;
    out.body = std::move(res->body);
    return out;
}

// The shared workers. Answers of requests sent before an engine reset are dropped.
class Pool {
public:
    static Pool& Get() {
        static Pool pool;
        return pool;
    }
    ~Pool() { Stop(); }

    // Joins the workers, each after the request it is making; a later Send starts them again.
    void Stop() {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
            // Swapped out under the lock but joined outside it, because a worker needs the same
            // mutex to see the stop flag and to finish its job. Jobs still queued stay in the
            // deque and keep counting as in flight until workers run again.
            threads.swap(m_threads);
        }
        m_wake.notify_all();
        for (auto& t : threads) t.join();
        std::lock_guard lock(m_mutex);
        m_stop = false;
    }

    void Send(WebRequestOptions request, WebRequest::Done done) {
        std::lock_guard lock(m_mutex);
        if (m_threads.empty())
            for (int i = 0; i < kWorkers; ++i) m_threads.emplace_back([this] { Work(); });
        ++m_inFlight;
        m_jobs.push_back(Job{std::move(request), std::move(done), m_generation.load()});
        m_wake.notify_one();
    }

    int InFlight() {
        std::lock_guard lock(m_mutex);
        return m_inFlight;
    }

    // Handlers may still be waiting for the main thread when this returns true, since the count
    // falls once they are posted.
    bool WaitIdle(double seconds) {
        std::unique_lock lock(m_mutex);
        return m_idle.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_inFlight == 0; });
    }

    void Reset() { ++m_generation; }

private:
    static constexpr int kWorkers = 4;
    struct Job {
        WebRequestOptions request;
        WebRequest::Done done;
        int generation;
    };

    void Work() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
                if (m_stop) return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            WebResponse response = Perform(job.request);
            const int generation = job.generation;
            engine::Application::PostToMainThread(
                [this, done = std::move(job.done), response = std::move(response), generation] {
                    // Compared when the handler's turn comes on the main thread: for a request
                    // sent at generation 0 and a reset to 1 in between, the answer is dropped and
                    // done is not called.
                    if (generation == m_generation.load() && done) done(response);
                });
            {
                // Lowered after posting, so whoever WaitIdle wakes finds the answers already
                // handed over.
                std::lock_guard lock(m_mutex);
                --m_inFlight;
            }
            m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::deque<Job> m_jobs;
    std::vector<std::thread> m_threads;
    std::atomic<int> m_generation{0};
    int m_inFlight = 0;
    bool m_stop = false;
};

const bool kReset = (engine::EngineReset::Register("WebRequest", [] { Pool::Get().Reset(); }), true);
}  // namespace

void WebRequest::Send(WebRequestOptions request, Done done) { Pool::Get().Send(std::move(request), std::move(done)); }
int WebRequest::InFlight() { return Pool::Get().InFlight(); }
bool WebRequest::WaitIdle(double seconds) { return Pool::Get().WaitIdle(seconds); }
void WebRequest::Shutdown() { Pool::Get().Stop(); }

}  // namespace platform
