#pragma once
// Static facade over the configuration registry; the registry is created and
// filled from resources/QMXConfigs/ at the first access.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Reflection.h"
#include "framework/ConfigsModel.h"

namespace QMX {

class QConfigs {
public:
    static constexpr const char* CONFIGS_FOLDER = "QMXConfigs";

    // The registry, built on first access (the model is stored before it is filled,
    // so code reached while filling sees the same model).
    static IConfigsModel& ConfigsModel();
    static bool IsAutoInitEnabled() { return ConfigsModel().IsAutoInitEnabled(); }

    template <class T>
    static T* GetConfig() {
        return As<T>(ConfigsModel().GetConfig(TypeOf<T>()));
    }
    template <class T>
    static T* GetConfig(std::string_view configId) {
        return As<T>(ConfigsModel().GetConfig(TypeOf<T>(), configId));
    }
    template <class T>
    static bool HasConfig() {
        return ConfigsModel().HasConfig(TypeOf<T>());
    }
    template <class T>
    static bool HasConfig(std::string_view configId) {
        return ConfigsModel().HasConfig(TypeOf<T>(), configId);
    }
    template <class T>
    static std::vector<T*> GetConfigs() {
        return AsAll<T>(ConfigsModel().GetConfigs(TypeOf<T>()));
    }
    template <class T>
    static std::vector<T*> GetConfigsByBaseClass() {
        return AsAll<T>(ConfigsModel().GetConfigsByBaseClass(TypeOf<T>()));
    }
    template <class T>
    static void AddConfig(T* config) {
        ConfigsModel().AddConfig(config, engine::TypeRegistry::Get<T>());
    }
    template <class T>
    static void AddConfig(T* config, const engine::TypeInfo* type) {
        ConfigsModel().AddConfig(config, type);
    }
    template <class T>
    static void AddConfigs(const std::vector<T*>& configs) {
        for (T* c : configs) AddConfig<T>(c);
    }
    template <class T>
    static void AddConfigsByOwnTypes(const std::vector<T*>& configs) {
        for (T* c : configs) ConfigsModel().AddConfig(c, c ? c->GetTypeInfo() : nullptr);
    }
    template <class T>
    static bool TryRemoveConfig(std::string_view configId) {
        return ConfigsModel().TryRemoveConfig(TypeOf<T>(), configId);
    }
    template <class T>
    static bool TryRemoveConfigs() {
        return ConfigsModel().TryRemoveConfigs(TypeOf<T>());
    }
    static void ResetConfigs() { ConfigsModel().ResetConfigs(); }

    // Forgets the registry (tests, engine reset). With a model given, that
    // model is used as it is, without filling it from the resources.
    static void ResetForTests(std::unique_ptr<IConfigsModel> model = nullptr);

private:
    template <class T>
    static QMX::ConfigType TypeOf() {
        static_assert(std::is_base_of_v<AbstractConfig, T>, "configuration assets derive from AbstractConfig");
        return {engine::TypeRegistry::Get<T>(), T::StaticTypeName()};
    }
    template <class T>
    static T* As(AbstractConfig* c) {
        return dynamic_cast<T*>(c);
    }
    template <class T>
    static std::vector<T*> AsAll(const std::vector<AbstractConfig*>& all) {
        std::vector<T*> out;
        for (AbstractConfig* c : all)
            if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
};

}  // namespace QMX
