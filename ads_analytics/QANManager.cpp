/*
 * Defines the reporting calls of the manager. Each body passes its own qualified name to
 * placeholder::NotBuilt and uses none of its arguments, so no event data goes further from here.
 */
#include "ads_analytics/QANManager.h"

#include "foundation/Placeholder.h"

namespace Analytics::QAN {

// Leaving the parameters unnamed avoids warnings about unused ones.
void Manager::ReportCustomEvent(const std::string&, const std::string&, const std::string&, const std::string&) {
    placeholder::NotBuilt("Analytics::QAN::Manager::ReportCustomEvent");
}

void Manager::FocusEvents::ReportFocusEvent(EVENT) {
    // The name is a hand-written string, so renaming a method or its class means changing the text
    // as well.
    placeholder::NotBuilt("Analytics::QAN::Manager::FocusEvents::ReportFocusEvent");
}

void Manager::AdEvents::ReportAdEvent(EVENT, AdManager::AdFormat, AdManager::Placement, const std::string&) {
    placeholder::NotBuilt("Analytics::QAN::Manager::AdEvents::ReportAdEvent");
}

void Manager::PurchaseEvents::HandlePaidEvent(const std::string&, const std::string&, int, const std::string&,
                                              const std::string&, const std::string&, const std::string&) {
    placeholder::NotBuilt("Analytics::QAN::Manager::PurchaseEvents::HandlePaidEvent");
}

void Manager::ProgressionEvents::ReportProgressionEvent(EVENT, GAMEMODE, RESULT) {
    placeholder::NotBuilt("Analytics::QAN::Manager::ProgressionEvents::ReportProgressionEvent");
}

// A separate name, not an overload, keeps calls with the LEGACY enum apart from those with EVENT,
// GAMEMODE and RESULT.
void Manager::ProgressionEvents::ReportProgressionEventLegacy(LEGACY) {
    placeholder::NotBuilt("Analytics::QAN::Manager::ProgressionEvents::ReportProgressionEventLegacy");
}

void Manager::EconomyEvents::ReportEconomyEvent(EVENT, const std::string&, ST1, MOVEMENT_REASON_NAME,
                                                const std::vector<ItemData>&) {
    placeholder::NotBuilt("Analytics::QAN::Manager::EconomyEvents::ReportEconomyEvent");
}

}  // namespace Analytics::QAN
