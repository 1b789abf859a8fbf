/*
 * Flattens an error to two levels of text: A with inner B, itself holding C and D, gives A,
 * newline, "B Exc: C".
 */
#include "framework/FirebaseUtils.h"

namespace QMX {

std::string FirebaseUtils::GetFullErrorMessage(const platform::PlatformError& error) {
    std::string text = error.message;
    for (const platform::PlatformError& inner : error.innerErrors) {
        text += "\n" + inner.message;
        if (!inner.innerErrors.empty()) text += " Exc: " + inner.innerErrors.front().message;
    }
    return text;
}

}  // namespace QMX
