#pragma once
// The platform store's review prompt.

namespace QMX {

class IOSReviewRequest {
public:
    // Asks the store for a review; only a log line where the platform has none.
    static void RequestReview();
};

}  // namespace QMX
