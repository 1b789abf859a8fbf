/*
 * Applies the runner's device settings, one command-line option per call, straight to the locale
 * override and the engine's screen state. Values are pulled through the caller's next() in the
 * order they are needed, so a failed value stops the reading there. The listing option only sets a
 * flag, which lets a caller finish parsing before it prints the list.
 */
#include "app/DeviceOptions.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/Application.h"
#include "platform/native/DeviceLocale.h"
#include "platform/notifications/NotificationScheduler.h"

namespace arvelle {
namespace {
bool g_listNotifications = false;

// The whole string must be a number: "12px" fails on the leftover "px", and an empty string fails
// because nothing was consumed. Negative values and NaN fail the comparison with 0; positive also
// rules out 0 itself.
bool ParseNumber(const char* s, float& out, bool positive) {
    char* end = nullptr;
    out = std::strtof(s, &end);
    return end && end != s && *end == '\0' && out >= 0.f && (!positive || out > 0.f);
}
}  // namespace

const char* DeviceOptionsUsage() {
    return "  --locale L         the device locale, such as pl_PL.UTF-8 (default: LC_ALL, LC_MESSAGES, LANG)\n"
           "  --screen W H       the screen in pixels (default 1080 1920)\n"
           "  --safe-area X Y W H  the screen's safe area in pixels, origin bottom left (default: the screen)\n"
           "  --list-notifications print the notifications scheduled in the data folder, exit\n";
}

OptionResult ParseDeviceOption(const std::string& option, const std::function<const char*(const char*)>& next) {
    if (option == "--locale") {
        platform::DeviceLocale::SetOverride(next("--locale"));
        return OptionResult::Taken;
    }
    if (option == "--screen") {
        float w = 0, h = 0;
        if (!ParseNumber(next("--screen"), w, true) || !ParseNumber(next("--screen"), h, true)) {
            std::fprintf(stderr, "arvelle: --screen takes a width and a height in pixels\n");
            return OptionResult::Error;
        }
        // Fractions are cut off, so 1080.9 becomes 1080; the current dpi is passed back in to keep
        // it unchanged.
        engine::Screen::SetResolution(static_cast<int>(w), static_cast<int>(h), engine::Screen::dpi());
        // The comparison is strict, so a square screen counts as portrait.
        engine::Screen::SetOrientation(w > h ? engine::ScreenOrientation::LandscapeLeft
                                             : engine::ScreenOrientation::Portrait);
        return OptionResult::Taken;
    }
    if (option == "--safe-area") {
        float v[4] = {};
        // Each pass takes one more value from next(), in the order x, y, width, height. Zero is
        // accepted here, since an area may start at the screen's edge.
        for (float& f : v) {
            if (!ParseNumber(next("--safe-area"), f, false)) {
                std::fprintf(stderr, "arvelle: --safe-area takes x, y, width and height in pixels\n");
                return OptionResult::Error;
            }
        }
        engine::Screen::SetSafeArea({v[0], v[1], v[2], v[3]});
        return OptionResult::Taken;
    }
    if (option == "--list-notifications") {
        g_listNotifications = true;
        return OptionResult::Taken;
    }
    return OptionResult::NotMine;
}

bool ListNotificationsRequested() { return g_listNotifications; }

int ListNotifications() {
    const auto all = platform::NotificationScheduler::List();
    for (const auto& n : all) {
        // The question mark stays in the output if the fire time cannot be converted.
        char when[32] = "?";
        const std::time_t t = static_cast<std::time_t>(n.fireTime);
        std::tm utc{};
        if (gmtime_r(&t, &utc)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &utc);
        std::printf("%d\t%s\t%s\t%s\t%s\t%s\n", n.id, when, n.channelId.c_str(), n.title.c_str(), n.text.c_str(),
                    n.intentData.c_str());
    }
    std::printf("%zu scheduled notifications\n", all.size());
    return 0;
}

}  // namespace arvelle
