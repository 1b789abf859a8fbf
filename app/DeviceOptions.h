#pragma once
// The runner's device settings: locale, screen and safe area, and the listing
// of the notifications the game has scheduled.
#include <functional>
#include <string>

namespace arvelle {

enum class OptionResult { NotMine, Taken, Error };

// Takes one command-line option (next() gives its values); errors are printed.
OptionResult ParseDeviceOption(const std::string& option, const std::function<const char*(const char*)>& next);
// Lines for --help.
const char* DeviceOptionsUsage();
// True when --list-notifications was given.
bool ListNotificationsRequested();
// Prints the scheduled notifications of the data folder; the exit code.
int ListNotifications();

}  // namespace arvelle
