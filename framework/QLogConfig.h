#pragma once
// Settings of the framework log. Until configuration assets load, one
// process-wide instance stands in for the asset: HasConfig() tells whether
// it counts as loaded (false by default) and GetConfig() returns it.
#include <string>

namespace QMX {

class QLogConfig {
public:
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

    static bool HasConfig();
    static QLogConfig& GetConfig();
    // Marks the instance as loaded (or not); tests reset it with SetLoaded(false)
    // and by assigning a default QLogConfig to GetConfig().
    static void SetLoaded(bool loaded);
};

}  // namespace QMX
