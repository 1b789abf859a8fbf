#pragma once
// Settings of the framework log: a configuration asset (QMXConfigs/QLogConfig).
#include <string>

#include "framework/AbstractConfig.h"

namespace QMX {

class QLogConfig : public AbstractConfig {
    ENGINE_TYPE(QLogConfig, AbstractConfig)

public:
    static void Reflect(engine::TypeBuilder<QLogConfig>& b);

    bool canLogOnProd = false;
    bool isFilteringLogs = false;
    std::string regexFilter;
    bool ignoreCaseInRegex = false;
    bool iOSNativeLogs = false;

    bool CanLogOnProd() const { return canLogOnProd; }
    bool IsFilteringLogs() const { return isFilteringLogs; }
    const std::string& RegexFilter() const { return regexFilter; }
    bool IgnoreCaseInRegex() const { return ignoreCaseInRegex; }
    bool IOSNativeLogs() const { return iOSNativeLogs; }
};

}  // namespace QMX
