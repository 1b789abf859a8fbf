#pragma once
// The attribution events.
#include <string>

namespace Analytics::AppsFlyer {

class Manager {
public:
    // Sends an attribution event that holds only its name.
    static void ReportEvent(const std::string& eventName);
};

}  // namespace Analytics::AppsFlyer
