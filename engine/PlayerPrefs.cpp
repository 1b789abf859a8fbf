/*
 * Keeps typed preferences in a single LocalStore that opens on the first call and then serves the
 * later ones. Each write passes a kind tag or uses a typed call, and a read that yields nothing
 * falls back to the caller's default. No state is held here besides the slot with the open store.
 */
#include "engine/PlayerPrefs.h"

#include <limits>
#include <memory>

#include "engine/Application.h"
#include "engine/LocalStore.h"

namespace engine {

namespace {

constexpr uint32_t kApplicationId = 0x41525050;  // "ARPP"
using Kind = LocalStore::Kind;

std::unique_ptr<LocalStore>& Slot() {
    static std::unique_ptr<LocalStore> store;
    return store;
}

LocalStore& Store() {
    auto& s = Slot();
    // The path is worked out only when the store opens, so a later change of the data folder has
    // no effect until ResetForTests empties the slot.
    if (!s) s = std::make_unique<LocalStore>("PlayerPrefs", Application::persistentDataPath() + "/" + PlayerPrefs::kFileName,
                                             kApplicationId);
    return *s;
}

}  // namespace

bool PlayerPrefs::SetInt(const std::string& key, int value) {
    return Store().WriteInteger(key, Kind::Int, value);
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    // The limits of int go along with the read because the result is narrowed by the cast below.
    auto v = Store().ReadInteger(key, Kind::Int, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return v ? static_cast<int>(*v) : defaultValue;
}

bool PlayerPrefs::SetFloat(const std::string& key, float value) {
    return Store().WriteFloat(key, value);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return Store().ReadFloat(key).value_or(defaultValue);
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    return Store().WriteBytes(key, Kind::Text, value);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Store().ReadBytes(key, Kind::Text).value_or(defaultValue);
}

bool PlayerPrefs::HasKey(const std::string& key) { return Store().Has(key); }
bool PlayerPrefs::DeleteKey(const std::string& key) { return Store().Delete(key); }
bool PlayerPrefs::DeleteAll() { return Store().DeleteAll(); }
void PlayerPrefs::Save() { Store().Checkpoint(); }

void PlayerPrefs::ResetForTests() { Slot().reset(); }

}  // namespace engine
