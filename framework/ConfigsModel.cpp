/*
 * Builds and serves a registry of configuration objects grouped by exact runtime type.
 * Initialisation reads a switch asset, empties the map and, if allowed, loads the configs folder;
 * in the editor it registers copies in place of the loaded assets. Each config is enabled before
 * it is registered, because that fills in the id that lookups compare. The map holds plain
 * pointers: only the editor copies are owned here, so any other config must outlive its
 * registration.
 */
#include "framework/ConfigsModel.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "framework/ConfigsInitializationConfig.h"
#include "framework/QConfigs.h"
#include "framework/QLog.h"

namespace QMX {

const std::string ConfigsModel::configsPathInfo = std::string("Resources/") + QConfigs::CONFIGS_FOLDER;
const QLogPrefix ConfigsModel::logPrefix{"ConfigsModel"};

ConfigsModel::ConfigsModel() = default;
ConfigsModel::~ConfigsModel() = default;

ConfigsModel::Entry* ConfigsModel::Find(const engine::TypeInfo* type) {
    if (!type) return nullptr;
    for (auto& e : m_configMap)
        if (e.type == type) return &e;
    return nullptr;
}

const ConfigsModel::Entry* ConfigsModel::Find(const engine::TypeInfo* type) const {
    return const_cast<ConfigsModel*>(this)->Find(type);
}

// The reference points into a vector and is valid only until the next type is added or removed.
ConfigsModel::Entry& ConfigsModel::FindOrAdd(const engine::TypeInfo* type) {
    if (Entry* e = Find(type)) return *e;
    m_configMap.push_back({type, {}});
    return m_configMap.back();
}

void ConfigsModel::LogTypeNotFound(ConfigType type) const {
    QLog::LogError(logPrefix, "Config of type: " + std::string(type.name) + " not found.");
}

void ConfigsModel::InitConfigsMap() {
    const std::string initPath = ConfigsInitializationConfig::ResourcePath();
    // A missing switch asset means on; looked up quietly so its absence logs nothing.
    const ConfigsInitializationConfig* init =
        engine::Resources::ResolveFile(initPath) ? engine::Resources::Load<ConfigsInitializationConfig>(initPath) : nullptr;
    m_autoInit = !init || init->autoInit;
    // Only the map is emptied. Editor copies from an earlier run stay in m_copies, so pointers
    // already handed out to them remain valid.
    m_configMap.clear();
    if (m_autoInit) BuildConfigMap();
}

void ConfigsModel::BuildConfigMap() {
    std::vector<AbstractConfig*> loaded = engine::Resources::LoadAll<AbstractConfig>(QConfigs::CONFIGS_FOLDER);
    if (engine::Application::isEditor()) {
        // Run-time overwrites must not touch the stored assets.
        for (AbstractConfig*& config : loaded) {
            const engine::TypeInfo* type = config->GetTypeInfo();
            if (!type || !type->create) continue;
            std::unique_ptr<AbstractConfig> copy(dynamic_cast<AbstractConfig*>(type->create()));
            if (!copy) continue;
            engine::SaveContext save;
            engine::LoadContext load;
            // Copies through the reflected fields, so state that is not reflected, such as
            // OnChanged listeners, does not carry over by this step. Name and asset path are set
            // separately below.
            type->ReadFields(copy.get(), type->WriteFields(config, save), load);
            load.RunFixups();
            copy->set_name(config->name());
            copy->set_assetPath(config->assetPath());
            // Taken before the move, since copy is null afterwards; the object itself keeps its
            // address when m_copies takes ownership.
            config = copy.get();
            m_copies.push_back(std::move(copy));
        }
    }
    for (AbstractConfig* config : loaded) {
        // Must run before the config can be looked up: an empty id becomes the type name here.
        // Validation comes last, when the config is already in the map.
        config->OnEnable();
        FindOrAdd(config->GetTypeInfo()).configs.push_back(config);
        config->ValidateConfig();
    }
    const std::string texts[] = {std::to_string(m_configMap.size()), configsPathInfo, std::to_string(loaded.size())};
    QLog::Log(logPrefix, QLogs::Format("Applied {0} configs from '{1}' folder out of {2}.", texts, 3));
}

// With several configs of one type the first registered wins, with a warning. A type whose list
// has been emptied gives null without a log entry, unlike an unknown type.
AbstractConfig* ConfigsModel::GetConfig(ConfigType type) {
    const Entry* e = Find(type.type);
    if (!e) {
        LogTypeNotFound(type);
        return nullptr;
    }
    if (e->configs.empty()) return nullptr;
    if (e->configs.size() > 1)
        QLog::LogWarning(logPrefix, "More than one occurrence of config with type: " + std::string(type.name));
    return e->configs.front();
}

// Among configs with the same id the last registered wins, the opposite of the lookup by type
// alone.
AbstractConfig* ConfigsModel::GetConfig(ConfigType type, std::string_view configId) {
    const Entry* e = Find(type.type);
    if (!e) {
        LogTypeNotFound(type);
        return nullptr;
    }
    AbstractConfig* last = nullptr;
    size_t matches = 0;
    for (AbstractConfig* c : e->configs)
        if (c->ConfigId() == configId) {
            last = c;
            ++matches;
        }
    if (matches == 0) {
        QLog::LogError(logPrefix, "Config with type: " + std::string(type.name) + " and configId: " + std::string(configId) +
                                      " not found.");
        return nullptr;
    }
    if (matches > 1) QLog::LogWarning(logPrefix, "Multiple configs with same configID: " + std::string(configId));
    return last;
}

bool ConfigsModel::HasConfig(ConfigType type) const { return Find(type.type) != nullptr; }

bool ConfigsModel::HasConfig(ConfigType type, std::string_view configId) const {
    const Entry* e = Find(type.type);
    return e && std::any_of(e->configs.begin(), e->configs.end(),
                            [&](const AbstractConfig* c) { return c->ConfigId() == configId; });
}

// Returns a copy of the list, so later additions or removals do not affect the caller's loop; the
// configs themselves are shared.
std::vector<AbstractConfig*> ConfigsModel::GetConfigs(ConfigType type) {
    const Entry* e = Find(type.type);
    if (!e || e->configs.empty()) {
        QLog::LogError(logPrefix, "Configs of type: " + std::string(type.name) + " not found.");
        return {};
    }
    return e->configs;
}

// Tests every entry with IsA, whereas the other lookups match the exact type only. Results follow
// the order in which types were registered, then the order within each type, and finding nothing
// is not logged.
std::vector<AbstractConfig*> ConfigsModel::GetConfigsByBaseClass(ConfigType type) {
    std::vector<AbstractConfig*> out;
    if (!type.type) return out;
    for (const Entry& e : m_configMap)
        if (e.type && e.type->IsA(type.type)) out.insert(out.end(), e.configs.begin(), e.configs.end());
    return out;
}

void ConfigsModel::AddConfig(AbstractConfig* config, const engine::TypeInfo* type) {
    if (!config || !type) {
        QLog::LogError(logPrefix, "Cannot register a missing config or a config without a registered type.");
        return;
    }
    // Fills in an empty id first, so that the duplicate check below compares the final ids.
    config->OnEnable();
    Entry& e = FindOrAdd(type);
    for (AbstractConfig*& existing : e.configs) {
        if (existing->ConfigId() == config->ConfigId()) {
            engine::Debug::LogWarning("[" + logPrefix.Prefix() + "] Config with type: " + type->name +
                                      " and configId: " + config->ConfigId() + " already found in config map. Replacing.");
            // The new config takes over the old one's position, so adding a second "B" to A, B, C
            // keeps the order and GetConfig still returns A. The replaced object is not deleted.
            existing = config;
            return;
        }
    }
    e.configs.push_back(config);
}

bool ConfigsModel::TryRemoveConfig(ConfigType type, std::string_view configId) {
    Entry* e = Find(type.type);
    if (!e) return false;
    // Removes every config with this id. The type's entry stays even when its list becomes empty,
    // unlike in TryRemoveConfigs, which drops the whole entry.
    return std::erase_if(e->configs, [&](const AbstractConfig* c) { return c->ConfigId() == configId; }) > 0;
}

bool ConfigsModel::TryRemoveConfigs(ConfigType type) {
    const auto before = m_configMap.size();
    // A null key matches no entry, so the call then removes nothing and returns false.
    std::erase_if(m_configMap, [&](const Entry& e) { return type.type && e.type == type.type; });
    return m_configMap.size() != before;
}

// Clears only the OnChanged listeners; registrations and field values stay as they are.
void ConfigsModel::ResetConfigs() {
    for (Entry& e : m_configMap)
        for (AbstractConfig* c : e.configs) c->ResetOnChanged();
}

}  // namespace QMX
