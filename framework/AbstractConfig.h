#pragma once
// Base of the framework's configuration assets, loaded from resources/QMXConfigs/.
#include <string>

#include "engine/Event.h"
#include "engine/Reflection.h"
#include "framework/QLogPrefix.h"

namespace QMX {

class AbstractConfig : public engine::ScriptableObject {
    ENGINE_TYPE(AbstractConfig, engine::ScriptableObject)

public:
    ~AbstractConfig() override = default;

    static void Reflect(engine::TypeBuilder<AbstractConfig>& b);
    static const QLogPrefix logPrefix;

    // Raised after a successful JSON overwrite.
    engine::Event<AbstractConfig*> OnChanged;
    // Editor tooling only: nothing raises it at run time.
    engine::Event<> OnChangedInEditor;

    const std::string& ConfigId() const { return configId; }
    // The registered type's name (class name without namespace).
    std::string TypeName() const;

    // Called when the asset is registered: an empty id becomes the type name.
    virtual void OnEnable();
    // Subclasses correct or check their fields.
    virtual void ValidateConfig() {}
    virtual void OnValidate() {}

    // Overwrites the named fields from remote JSON. All or nothing: a text
    // that does not parse or a value of the wrong kind leaves every field as it was.
    void ApplyJson(const std::string& json);
    void ResetOnChanged() { OnChanged.Clear(); }

    // Removes object-reference members ({"instanceID":n}) and the empty arrays left behind.
    static std::string RemoveObjectReferences(const std::string& json);

protected:
    AbstractConfig() = default;

    std::string configId;
};

}  // namespace QMX
