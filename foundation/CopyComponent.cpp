/*
 * Duplicates a component by writing its reflected fields to JSON and reading them into a new
 * component of the same type on the destination. Fields that are not registered do not travel
 * through the JSON.
 */
#include "foundation/CopyComponent.h"

#include "engine/Log.h"
#include "engine/Reflection.h"

engine::Component* CopyComponent::GetCopy(const engine::Component* source, engine::GameObject* destination) {
    if (!engine::IsAlive(source) || !engine::IsAlive(destination)) {
        engine::Debug::LogError("CopyComponent: missing source or destination");
        return nullptr;
    }
    const engine::TypeInfo* type = source->GetTypeInfo();
    // addTo is checked before anything is written, so a refused type leaves the destination
    // untouched.
    if (!type || !type->addTo) {
        engine::Debug::LogError("CopyComponent: the kind of \"" + source->name() + "\" cannot be added by name");
        return nullptr;
    }
    engine::SaveContext save;
    const engine::Json fields = type->WriteFields(source, save);
    engine::Component* copy = destination->AddComponent(type);
    if (!copy) return nullptr;
    engine::LoadContext load;
    load.file = "copy of " + type->name;
    type->ReadFields(copy, fields, load);
    // Read errors are only reported; the new component stays attached and is still returned.
    for (const auto& e : load.errors) engine::Debug::LogError("CopyComponent: " + e);
    return copy;
}
