/*
 * Holds the process-wide log settings and a separate flag telling whether they count as loaded.
 */
#include "framework/QLogConfig.h"

namespace QMX {

namespace {
bool g_loaded = false;
}

bool QLogConfig::HasConfig() { return g_loaded; }

QLogConfig& QLogConfig::GetConfig() {
    static QLogConfig instance;
    return instance;
}

void QLogConfig::SetLoaded(bool loaded) { g_loaded = loaded; }

}  // namespace QMX
