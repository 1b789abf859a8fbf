/*
 * Passes a review request to the native store on an iOS player; on other platforms the call
 * returns after logging.
 */
#include "framework/IOSReviewRequest.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "platform/native/StoreReview.h"

namespace QMX {

void IOSReviewRequest::RequestReview() {
    if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer) {
        platform::StoreReview::RequestReview();
        return;
    }
    engine::Debug::Log("Native iOS review request wasn't performed due to incompatible platform.");
}

}  // namespace QMX
