/*
 * Simulates fullscreen ads with a set of fetched placements and one panel. Fetch adds a placement,
 * Show uses it up and opens the panel, and the chosen outcome returns through HandleAdResult,
 * which raises the ended event and closes the panel.
 */
#include "ads_analytics/EditorAdProviders.h"

#include "ads_analytics/AdsProviderConfig.h"
#include "ads_analytics/AdsService.h"
#include "ads_analytics/EditorAdsGUI.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "framework/QLog.h"

namespace QMX {

namespace {
void LogConsent(const std::string& prefix, bool consent) {
    const std::string texts[] = {prefix, consent ? "True" : "False"};
    engine::Debug::Log(QLogs::Format("{0} Collect sensitive data: {1}", texts, 2));
}
}  // namespace

// The panel's event holds a handler that captures this, so the panel must not outlive the
// provider.
BaseEditorAdProvider::~BaseEditorAdProvider() { CloseGUI(); }

bool BaseEditorAdProvider::Init() {
    // Built here and not in the constructor, because ClassName is virtual and pure until the
    // concrete class exists. Messages logged before Init have no prefix.
    logPrefix = std::string("[") + ClassName() + "]";
    engine::Debug::Log(logPrefix + " Initialized Editor ads provider");
    return true;
}

void BaseEditorAdProvider::CollectSensitiveData(bool consent) { LogConsent(logPrefix, consent); }

std::string BaseEditorAdProvider::GetPlacementId() const {
    const AdsProviderConfig* config = AdsService::GetAdsProviderConfig();
    if (!config) return {};
    for (const AdPlacementData& data : config->AdPlacementDataList())
        if (data.placementType == placementType) return data.placementId;
    return {};
}

bool BaseEditorAdProvider::IsReady(const std::string& placementId) {
    engine::Debug::Log(logPrefix + " Is ready");
    return fetchedPlacements.contains(placementId);
}

void BaseEditorAdProvider::Fetch(const std::string& placementId) {
    lastFetchedPlacement = placementId;
    fetchedPlacements.insert(placementId);
    m_fetched.Invoke(AdCallbackData(PROVIDER_ID, placementId, AdResult::Completed));
}

bool BaseEditorAdProvider::Show(const std::string& placementId) {
    if (editorAdsGuiObject || !fetchedPlacements.contains(placementId)) return false;
    lastShownPlacement = placementId;
    engine::GameObject* panel = engine::GameObject::Create(PROVIDER_ID);
    editorAdsGuiObject = panel;
    m_resultToken = panel->AddComponent<EditorAdsGUI>()->AdResult.Subscribe([this](AdResult r) { HandleAdResult(r); });
    // One fetch pays for one show; the same placement must be fetched again before it can be shown
    // again.
    fetchedPlacements.erase(placementId);
    return true;
}

void BaseEditorAdProvider::OnAdResult(AdResult result) {
    m_ended.Invoke(AdCallbackData(PROVIDER_ID, lastShownPlacement, result));
}

void BaseEditorAdProvider::HandleAdResult(AdResult result) {
    // The event goes first because it reads lastShownPlacement, which is cleared last. The panel
    // still counts as open while listeners run, so a Show from inside one returns false.
    OnAdResult(result);
    CloseGUI();
    lastShownPlacement.clear();
}

// Does nothing harmful without a panel, so the destructor can call it after a normal close.
void BaseEditorAdProvider::CloseGUI() {
    if (engine::GameObject* panel = editorAdsGuiObject.get()) {
        if (auto* gui = panel->GetComponent<EditorAdsGUI>()) gui->AdResult.Unsubscribe(m_resultToken);
        engine::World::Destroy(panel);
    }
    editorAdsGuiObject = nullptr;
    m_resultToken = 0;
}

bool InterstitialEditorAdProvider::Init() {
    placementType = PlacementType::Interstitial;
    return BaseEditorAdProvider::Init();
}

bool RewardedEditorAdsProvider::Init() {
    placementType = PlacementType::Rewarded;
    return BaseEditorAdProvider::Init();
}

bool BannerEditorAdsProvider::Init() {
    // Written out because this class does not derive from BaseEditorAdProvider and has no
    // ClassName.
    logPrefix = "[BannerEditorAdsProvider]";
    engine::Debug::Log(logPrefix + " Initialized Editor ads provider");
    return true;
}

void BannerEditorAdsProvider::CollectSensitiveData(bool consent) { LogConsent(logPrefix, consent); }

}  // namespace QMX
