#include "framework/IOSReviewRequest.h"

#include "foundation/Placeholder.h"

namespace QMX {

void IOSReviewRequest::RequestReview() { placeholder::NotBuilt("IOSReviewRequest::RequestReview"); }

}  // namespace QMX
