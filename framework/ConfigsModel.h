#pragma once
// The registry of configuration assets: lists of assets per exact runtime type,
// in registration order, with lookups by type, by config id and by base type.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/AbstractConfig.h"

namespace QMX {

// A type key and the name used in messages (the key may be null for an unregistered type).
struct ConfigType {
    const engine::TypeInfo* type = nullptr;
    std::string_view name;
};

class IConfigsModel {
public:
    virtual ~IConfigsModel() = default;
    virtual bool IsAutoInitEnabled() const = 0;
    virtual void InitConfigsMap() = 0;
    virtual AbstractConfig* GetConfig(ConfigType type) = 0;
    virtual AbstractConfig* GetConfig(ConfigType type, std::string_view configId) = 0;
    virtual bool HasConfig(ConfigType type) const = 0;
    virtual bool HasConfig(ConfigType type, std::string_view configId) const = 0;
    virtual std::vector<AbstractConfig*> GetConfigs(ConfigType type) = 0;
    virtual std::vector<AbstractConfig*> GetConfigsByBaseClass(ConfigType type) = 0;
    virtual void AddConfig(AbstractConfig* config, const engine::TypeInfo* type) = 0;
    virtual bool TryRemoveConfig(ConfigType type, std::string_view configId) = 0;
    virtual bool TryRemoveConfigs(ConfigType type) = 0;
    virtual void ResetConfigs() = 0;
};

class ConfigsModel final : public IConfigsModel {
public:
    static const std::string configsPathInfo;  // "Resources/QMXConfigs"
    static const QLogPrefix logPrefix;

    ConfigsModel();
    ~ConfigsModel() override;

    bool IsAutoInitEnabled() const override { return m_autoInit; }
    void InitConfigsMap() override;
    AbstractConfig* GetConfig(ConfigType type) override;
    AbstractConfig* GetConfig(ConfigType type, std::string_view configId) override;
    bool HasConfig(ConfigType type) const override;
    bool HasConfig(ConfigType type, std::string_view configId) const override;
    std::vector<AbstractConfig*> GetConfigs(ConfigType type) override;
    std::vector<AbstractConfig*> GetConfigsByBaseClass(ConfigType type) override;
    void AddConfig(AbstractConfig* config, const engine::TypeInfo* type) override;
    bool TryRemoveConfig(ConfigType type, std::string_view configId) override;
    bool TryRemoveConfigs(ConfigType type) override;
    void ResetConfigs() override;

private:
    struct Entry {
        const engine::TypeInfo* type;
        std::vector<AbstractConfig*> configs;
    };
    Entry* Find(const engine::TypeInfo* type);
    const Entry* Find(const engine::TypeInfo* type) const;
    Entry& FindOrAdd(const engine::TypeInfo* type);
    void BuildConfigMap();
    void LogTypeNotFound(ConfigType type) const;

    std::vector<Entry> m_configMap;  // in the order the types were first registered
    std::vector<std::unique_ptr<AbstractConfig>> m_copies;  // editor copies of loaded assets
    bool m_autoInit = false;
};

}  // namespace QMX
