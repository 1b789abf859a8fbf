/*
 * Counts review requests in an atomic and logs each one; the count returns to zero when the reset
 * registered with the engine runs.
 */
#include "platform/native/StoreReview.h"

#include <atomic>

#include "engine/Log.h"
#include "engine/Player.h"

namespace platform {
namespace {
std::atomic<int> g_requests{0};
const bool g_reset = [] {
    engine::EngineReset::Register("StoreReview", [] { StoreReview::Reset(); });
    return true;
}();
}  // namespace

void StoreReview::RequestReview() {
    ++g_requests;
    engine::Debug::Log("[device] store review prompt shown");
}

int StoreReview::requestCount() { return g_requests.load(); }
void StoreReview::Reset() { g_requests = 0; }

}  // namespace platform
