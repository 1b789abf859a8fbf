/*
 * Logs the error for Deserialize when the size or the type name does not match.
 */
#include "framework/ObjectExtensions.h"

#include "framework/QLog.h"

namespace QMX {

void ObjectExtensions::ReportWrongType(const std::string& expected) {
    static const QLogPrefix prefix("ObjectExtensions");
    QLog::LogError(prefix, "The bytes do not hold an object of type " + expected);
}

}  // namespace QMX
