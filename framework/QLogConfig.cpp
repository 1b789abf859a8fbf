#include "framework/QLogConfig.h"

namespace QMX {

void QLogConfig::Reflect(engine::TypeBuilder<QLogConfig>& b) {
    b.field("canLogOnProd", &QLogConfig::canLogOnProd)
        .field("isFilteringLogs", &QLogConfig::isFilteringLogs)
        .field("regexFilter", &QLogConfig::regexFilter)
        .field("ignoreCaseInRegex", &QLogConfig::ignoreCaseInRegex)
        .field("iOSNativeLogs", &QLogConfig::iOSNativeLogs);
}
ENGINE_REGISTER(QLogConfig);

}  // namespace QMX
