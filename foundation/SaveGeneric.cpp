/*
 * Manages keys and files in the local save store. Every public operation except ResetForTests
 * calls Initialize first, which loads the default settings and deletes two data files once. The
 * overloads without settings forward to the others with those defaults.
 */
#include "foundation/SaveGeneric.h"

#include "engine/PlayerPrefs.h"
#include "foundation/SaveLevelInProgress.h"

namespace Save {

void Generic::Initialize() {
    if (m_initialized) return;
    m_defaultData = engine::SaveFile::DefaultSettings();
    engine::SaveFile::DeleteFile(WorldProgressData());
    engine::SaveFile::DeleteFile(HighscoreData());
    m_initialized = true;
}

bool Generic::HasKey(const std::string& key) {
    Initialize();
    return HasKey(key, m_defaultData);
}

bool Generic::HasKey(const std::string& key, const engine::SaveSettings& settings) {
    Initialize();
    // The key is checked before the store is touched; RemoveKey keeps the same order.
    Records::CheckLocal(key);
    return engine::SaveFile::HasKey(key, settings);
}

void Generic::RemoveKey(const std::string& key) {
    Initialize();
    RemoveKey(key, m_defaultData);
}

void Generic::RemoveKey(const std::string& key, const engine::SaveSettings& settings) {
    Initialize();
    Records::CheckLocal(key);
    engine::SaveFile::DeleteKey(key, settings);
}

void Generic::DeleteSaveData() {
    Initialize();
    engine::PlayerPrefs::DeleteAll();
    engine::SaveFile::DeleteFile(m_defaultData);
    // The wiped record must not be offered for resumption.
    LevelInProgress::SaveData.reset();
}

void Generic::ResetForTests() {
    // Clearing the flag makes the next operation run the whole initialisation again, including the
    // two file deletions.
    m_initialized = false;
    m_defaultData = engine::SaveSettings{};
}

}  // namespace Save
