/*
 * Turns the title-data answer into settings held by PFManager and AdManager, and requests the
 * catalog as a further start-up step. Apply runs the setters, which share Value to look up a text
 * by key; the catalog's answer serves only as a signal that it arrived.
 */
#include "framework/backend/PFTitleData.h"

#include <cstdlib>
#include <sstream>

#include "ads_analytics/AdManager.h"
#include "engine/Application.h"
#include "foundation/Log.h"

namespace PlayFab {

namespace {
// The pointer refers to the string inside answer and is valid only as long as answer is. It is
// null if the data object or the key is missing, or if the value is not text.
const std::string* Value(const engine::Json& answer, const char* key) {
    auto data = answer.find("data");
    if (data == answer.end() || !data->is_object()) return nullptr;
    auto it = data->find(key);
    return it != data->end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}
}  // namespace

// Settings are applied before the event, so its listeners read the new values.
LoadHandle PFTitleData::Initialize() {
    auto handle = std::make_shared<LoadCompletion>();
    StartupRequest::Make("/title-data", engine::Json::object(), [handle](const engine::Json& answer) {
        Apply(answer);
        PFManager::_OnTitleDataInitialized.Invoke();
        handle->done = true;
    })->Send();
    return handle;
}

void PFTitleData::Apply(const engine::Json& answer) {
    SetMinimumVersion(answer);
    SetInterstitialInterval(answer);
    const std::string* events = Value(answer, "LogDebugPlayStreamEvents");
    // Only the exact text "true" turns the switch on; "True", "1" or a missing key turn it off.
    PFManager::LogDebugPlayStreamEvents = events && *events == "true";
    Log::Print(Log::SOURCE::PlayFab, "TitleData initialized.");
}

// Other platforms, and a missing key, get "1.0".
void PFTitleData::SetMinimumVersion(const engine::Json& answer) {
    std::string version = "1.0";
    const std::string* found = nullptr;
    if (engine::Application::platform() == engine::RuntimePlatform::Android)
        found = Value(answer, "MinimumAppVersionAndroid");
    else if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer)
        found = Value(answer, "MinimumAppVersionIOS");
    if (found) version = *found;
    PFManager::SetMinimumVersion(version);
    Log::Print(Log::SOURCE::PlayFab, "Minimum version set: " + version);
}

void PFTitleData::SetInterstitialInterval(const engine::Json& answer) {
    const std::string* text = Value(answer, "InterstitialIntervalInSeconds");
    if (!text) return;
    char* end = nullptr;
    const double seconds = std::strtod(text->c_str(), &end);
    // The whole text must be a number: "30" is accepted, while "30s" stops at the s and an empty
    // text reads nothing. On these returns the interval in use is left as it was.
    if (end == text->c_str() || *end != '\0') return;
    AdManager::SetInterstitialInterval(static_cast<float>(seconds));
    std::ostringstream shown;
    shown << seconds;
    Log::Print(Log::SOURCE::PlayFab, "Interstitial interval set: " + shown.str());
}

// A failed request keeps the handle open and so holds up the start-up, although the answer's
// content is not used.
LoadHandle PFCatalogs::Initialize() {
    auto handle = std::make_shared<LoadCompletion>();
    StartupRequest::Make("/catalog", engine::Json{{"version", CatalogVersion}}, [handle](const engine::Json&) {
        PFManager::_OnCatalogsInitialized.Invoke();
        handle->done = true;
    })->Send();
    return handle;
}

ENGINE_REGISTER(PFTitleData);
ENGINE_REGISTER(PFCatalogs);

}  // namespace PlayFab
