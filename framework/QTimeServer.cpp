#include "framework/QTimeServer.h"

#include "foundation/Placeholder.h"

namespace QMX {

int64_t QTimeServer::GetTime() {
    placeholder::NotBuilt("QTimeServer::GetTime");
    return 0;
}

void QTimeServer::CheckInternetConnection(std::function<void(bool)> responseHandler) {
    placeholder::NotBuilt("QTimeServer::CheckInternetConnection");
    if (responseHandler) responseHandler(false);
}

}  // namespace QMX
