#pragma once
// The store's native review prompt. Headless it logs and counts what a phone
// would show.

namespace platform {

class StoreReview {
public:
    static void RequestReview();
    static int requestCount();
    static void Reset();
};

}  // namespace platform
