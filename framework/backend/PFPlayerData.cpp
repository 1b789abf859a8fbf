/*
 * Restores the player's saved records from the backend at start-up and sends later changes back.
 * UpdateUserData writes values into a shared table, and SendReady gathers the keys that are free
 * into one batch and marks them busy. The answer frees those keys, removes what was delivered and
 * calls SendReady again, so the cycle runs until nothing is left to send. Values given before the
 * login stay in the table until a session ticket exists.
 */
#include "framework/backend/PFPlayerData.h"

#include "engine/Log.h"
#include "engine/Player.h"
#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "economy/Progress.h"
#include "foundation/Initializer.h"
#include "foundation/SaveGeneric.h"
#include "foundation/SaveRecords.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "levels/Level.h"
#include "ui/UI_Generic.h"

namespace PlayFab {

namespace {
using platform::backend::BackendClient;
using platform::backend::BackendError;

// A key can be in both members: while its upload is out, latest may already hold a newer value.
struct Uploads {
    std::map<std::string, std::string> latest;  // the value each key should end with
    std::set<std::string> busy;                 // keys with an unanswered (or failed) upload
};
Uploads& U() {
    static Uploads u;
    return u;
}

const bool kReset = (engine::EngineReset::Register("PFPlayerData", [] { PFPlayerData::ResetForTests(); }), true);
}  // namespace

// The handle is completed after the records are applied, so the joined start-up cannot finish on
// half-restored data.
LoadHandle PFPlayerData::Initialize() {
    auto handle = std::make_shared<LoadCompletion>();
    StartupRequest::Make("/player-data", engine::Json::object(), [handle](const engine::Json& answer) {
        OnInitializeSuccess(answer);
        handle->done = true;
    })->Send();
    return handle;
}

// The order matters: the save store is opened, old local formats are converted, the backend's
// values are applied after that, and default items come last so that they are judged against the
// restored data.
void PFPlayerData::OnInitializeSuccess(const engine::Json& answer) {
    Save::Generic::Initialize();
    PlayerInventory::TryConvertOldSaveFormat();
    PlayerGear::TryConvertOldSaveFormat();
    for (const engine::Json& entry : answer.value("data", engine::Json::array())) {
        if (!entry.is_object()) continue;
        const std::string key = entry.value("key", ""), value = entry.value("value", "");
        if (key.empty()) continue;
        // A value the economy cannot read, or a key that is no saved record, is skipped; the step still completes.
        try {
            Save::Records::Restore(key, value);
        } catch (const std::exception& e) {
            engine::Debug::LogError("Player data \"" + key + "\" could not be applied: " + e.what());
        }
    }
    Initializer::EnsurePlayerHasDefaultItems();
    PFManager::_OnPlayerDataInitialized.Invoke();
}

// A new value replaces an undelivered one for the same key. A rejected key is logged and skipped
// without holding up the rest.
void PFPlayerData::UpdateUserData(const std::map<std::string, std::string>& data) {
    for (auto& [key, value] : data) {
        const Save::Record* record = Save::Records::Find(key);
        if (!record || record->store != Save::Store::Backend) {
            engine::Debug::LogError("Player data \"" + key + "\" is not a record the backend keeps; not uploaded");
            continue;
        }
        U().latest[key] = value;
    }
    SendReady();
}

void PFPlayerData::SendReady() {
    // Without a session nothing can be accepted: the values wait (the start-up sends them once logged in).
    if (PFManager::UserSessionTicket.empty()) return;
    Uploads& u = U();
    std::map<std::string, std::string> batch;
    for (auto& [key, value] : u.latest)
        if (!u.busy.count(key)) batch[key] = value;
    // This return ends the cycle of answers calling SendReady.
    if (batch.empty()) return;
    engine::Json body{{"data", engine::Json::object()}};
    for (auto& [key, value] : batch) {
        body["data"][key] = value;
        u.busy.insert(key);
    }
    BackendClient::Call(
        "/player-data/update", body,
        [batch](const engine::Json&) {
            // An entry is removed only if it still equals what was sent. If "5" went out and "7"
            // was given meanwhile, the answer for "5" frees the key but keeps "7", and the
            // SendReady below sends it.
            Uploads& now = U();
            for (auto& [key, value] : batch) {
                now.busy.erase(key);
                if (auto it = now.latest.find(key); it != now.latest.end() && it->second == value) now.latest.erase(it);
            }
            SendReady();
        },
        [batch](const BackendError&) {
            // The keys are free again; a retry (or the next upload) sends the latest value.
            for (auto& [key, value] : batch) U().busy.erase(key);
            // Without an overlay no retry is offered; the values stay in the table and go out with
            // the next SendReady.
            if (UI_Generic* overlay = UI_Generic::Instance()) overlay->OnConnectionFailed([] { SendReady(); });
        });
}

// The local reset comes before the uploads, which are requested by record name for the levels of
// the listed worlds.
void PFPlayerData::ResetPlayerProgress() {
    Progress::Reset();
    for (const engine::Ref<World>& world : WorldManager::m_worlds) {
        if (!world) continue;
        for (const engine::Ref<Level>& level : world->Levels)
            if (level) Save::Records::Upload(Save::Keys::LevelCompleted + Progress::CompletionName(world.get(), level.get()));
    }
}

size_t PFPlayerData::PendingKeys() { return U().latest.size(); }

void PFPlayerData::ResetForTests() { U() = Uploads{}; }

ENGINE_REGISTER(PFPlayerData);

}  // namespace PlayFab
