/*
 * Stores typed values by key in save files and reads them back, with LocalStore doing the file
 * work. Calls find their store through Store, which creates one per file name on first use and
 * keeps it in the map of Open, so equal names share it. Integers, text, lists and JSON are written
 * with a Kind that the matching read passes again; floats have store methods of their own. Lists
 * are turned into bytes here, while JSON is checked and kept as text. A refused name makes setters
 * return false and getters return the default.
 */
#include "engine/SaveFile.h"

#include <cctype>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/LocalStore.h"
#include "engine/Log.h"

namespace engine {

namespace {

constexpr uint32_t kApplicationId = 0x41525346;  // "ARSF"
using Kind = LocalStore::Kind;

std::map<std::string, std::unique_ptr<LocalStore>>& Open() {
    static std::map<std::string, std::unique_ptr<LocalStore>> files;
    return files;
}

// Only the listed characters pass, so no path separator can lead to another folder, and the ban on
// a leading dot also rules out "..". The limit of 64 counts bytes. Characters are taken as
// unsigned because isalnum is undefined for negative values.
bool ValidFileName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name[0] == '.') return false;
    for (unsigned char c : name) {
        if (!std::isalnum(c) && c != ' ' && c != '_' && c != '-' && c != '.') return false;
    }
    return true;
}

// The store of the settings' file, or null (logged) when the name is not allowed.
LocalStore* Store(const SaveSettings& settings) {
    auto& files = Open();
    auto it = files.find(settings.fileName);
    if (it != files.end()) return it->second.get();
    // The path is worked out once, when the store is created; a later change of the data folder
    // reaches a name already in the map only after ResetForTests.
    const std::string path = SaveFile::FilePath(settings);
    if (path.empty()) {
        Debug::LogError("SaveFile: file name \"" + settings.fileName + "\" is not allowed");
        return nullptr;
    }
    return files.emplace(settings.fileName, std::make_unique<LocalStore>("SaveFile", path, kApplicationId))
        .first->second.get();
}

bool WriteInteger(const std::string& key, Kind kind, int64_t value, const SaveSettings& settings) {
    LocalStore* s = Store(settings);
    return s && s->WriteInteger(key, kind, value);
}

bool WriteBytes(const std::string& key, Kind kind, std::string_view bytes, const SaveSettings& settings) {
    LocalStore* s = Store(settings);
    return s && s->WriteBytes(key, kind, bytes);
}

std::optional<int64_t> ReadInteger(const std::string& key, Kind kind, int64_t min, int64_t max,
                                   const SaveSettings& settings) {
    LocalStore* s = Store(settings);
    return s ? s->ReadInteger(key, kind, min, max) : std::nullopt;
}

std::optional<std::string> ReadBytes(const std::string& key, Kind kind, const SaveSettings& settings) {
    LocalStore* s = Store(settings);
    return s ? s->ReadBytes(key, kind) : std::nullopt;
}

}  // namespace

std::string SaveFile::FilePath(const Settings& settings) {
    if (!ValidFileName(settings.fileName)) return std::string();
    return Application::persistentDataPath() + "/" + settings.fileName + kExtension;
}

bool SaveFile::SetBool(const std::string& key, bool value, const Settings& settings) {
    return WriteInteger(key, Kind::Bool, value ? 1 : 0, settings);
}

bool SaveFile::GetBool(const std::string& key, bool defaultValue, const Settings& settings) {
    auto v = ReadInteger(key, Kind::Bool, 0, 1, settings);
    return v ? *v == 1 : defaultValue;
}

bool SaveFile::SetInt(const std::string& key, int value, const Settings& settings) {
    return WriteInteger(key, Kind::Int, value, settings);
}

int SaveFile::GetInt(const std::string& key, int defaultValue, const Settings& settings) {
    // The result is narrowed with a plain cast, so the limits asked for have to be those of int.
    auto v = ReadInteger(key, Kind::Int, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), settings);
    return v ? static_cast<int>(*v) : defaultValue;
}

bool SaveFile::SetLong(const std::string& key, int64_t value, const Settings& settings) {
    return WriteInteger(key, Kind::Long, value, settings);
}

int64_t SaveFile::GetLong(const std::string& key, int64_t defaultValue, const Settings& settings) {
    auto v = ReadInteger(key, Kind::Long, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                         settings);
    return v ? *v : defaultValue;
}

bool SaveFile::SetFloat(const std::string& key, float value, const Settings& settings) {
    LocalStore* s = Store(settings);
    return s && s->WriteFloat(key, value);
}

float SaveFile::GetFloat(const std::string& key, float defaultValue, const Settings& settings) {
    LocalStore* s = Store(settings);
    return s ? s->ReadFloat(key).value_or(defaultValue) : defaultValue;
}

bool SaveFile::SetString(const std::string& key, const std::string& value, const Settings& settings) {
    return WriteBytes(key, Kind::Text, value, settings);
}

std::string SaveFile::GetString(const std::string& key, const std::string& defaultValue, const Settings& settings) {
    return ReadBytes(key, Kind::Text, settings).value_or(defaultValue);
}

// Lists are kept as 4-byte little-endian elements.
bool SaveFile::SetIntList(const std::string& key, const std::vector<int>& value, const Settings& settings) {
    std::string bytes;
    bytes.reserve(value.size() * 4);
    for (int v : value) {
        // Unsigned, so that the shifts and masks below act on the plain bit pattern: 258 is
        // written as the bytes 2, 1, 0, 0 and -1 as four bytes of 255.
        auto u = static_cast<uint32_t>(v);
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>((u >> (8 * b)) & 0xff));
    }
    return WriteBytes(key, Kind::IntList, bytes, settings);
}

std::vector<int> SaveFile::GetIntList(const std::string& key, const std::vector<int>& defaultValue,
                                      const Settings& settings) {
    auto stored = ReadBytes(key, Kind::IntList, settings);
    if (!stored) return defaultValue;
    const std::string& bytes = *stored;
    // Elements take 4 bytes each: a length of 10 is refused as a whole instead of giving two
    // values and a rest. A length of 0 passes and gives an empty list, not the default.
    if (bytes.size() % 4 != 0) {
        Debug::LogError("SaveFile: list \"" + key + "\" has a broken length; reading the default");
        return defaultValue;
    }
    std::vector<int> out(bytes.size() / 4);
    for (size_t i = 0; i < out.size(); ++i) {
        uint32_t u = 0;
        // The step through unsigned char matters where char is signed: a byte of 0x80 would
        // otherwise widen to 0xFFFFFF80 and set the bits of the bytes above it.
        for (int b = 0; b < 4; ++b) u |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i * 4 + b])) << (8 * b);
        out[i] = static_cast<int>(u);
    }
    return out;
}

bool SaveFile::SetJson(const std::string& key, const std::string& json, const Settings& settings) {
    // accept only checks the syntax and reports failure by its result, without an exception. The
    // text is then passed on as given, not in a reformatted form.
    if (!nlohmann::json::accept(json)) {
        Debug::LogError("SaveFile: record \"" + key + "\" is not JSON text; not written");
        return false;
    }
    return WriteBytes(key, Kind::Json, json, settings);
}

std::string SaveFile::GetJson(const std::string& key, const std::string& defaultValue, const Settings& settings) {
    return ReadBytes(key, Kind::Json, settings).value_or(defaultValue);
}

bool SaveFile::HasKey(const std::string& key, const Settings& settings) {
    LocalStore* s = Store(settings);
    return s && s->Has(key);
}

bool SaveFile::DeleteKey(const std::string& key, const Settings& settings) {
    LocalStore* s = Store(settings);
    return s && s->Delete(key);
}

bool SaveFile::DeleteAll(const Settings& settings) {
    LocalStore* s = Store(settings);
    return s && s->DeleteAll();
}

bool SaveFile::Save(const Settings& settings) {
    LocalStore* s = Store(settings);
    return s && s->Checkpoint();
}

bool SaveFile::DeleteFile(const Settings& settings) {
    // The store object stays in the map, and later calls with this name go on using it.
    LocalStore* s = Store(settings);
    return s && s->DeleteFiles();
}

// Destroys the stores, so no pointer obtained from Store may be kept across this call.
void SaveFile::ResetForTests() { Open().clear(); }

}  // namespace engine
