#include "foundation/Initializer.h"

#include "economy/Item.h"
#include "economy/Items.h"
#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "levels/WorldManager.h"

std::string Initializer::StoreURL() {
    const char* key = "WEBSITE_LINK";
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::Android: key = "ANDROID_STORE_LINK"; break;
        case engine::RuntimePlatform::IPhonePlayer: key = "IOS_STORE_LINK"; break;
        default: break;
    }
    const std::optional<std::string> text = engine::Resources::LoadText("Settings/StoreLinks");
    const nlohmann::json links = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!links.is_object() || !links.contains(key) || !links[key].is_string()) {
        engine::Debug::LogError(std::string("Initializer: Settings/StoreLinks has no text \"") + key + "\"");
        return {};
    }
    return links[key].get<std::string>();
}

bool Initializer::DebugSceneInUse() {
    return !DebugGameAreaScene.empty() || !WorldManager::World() || !WorldManager::Level();
}

void Initializer::EnsurePlayerHasDefaultItems() {
    Items* items = Items::Instance();
    if (!items) {
        engine::Debug::LogError("Initializer: no item registry; default items not granted");
        return;
    }
    for (const auto& entry : items->m_defaultItems) {
        Item* item = entry.get();
        if (!item || PlayerInventory::GetItemData(item).Quantity > 0) continue;
        if (auto* gear = item->GetComponent<ItemGear>()) {
            item->SetAsNotNew();
            PlayerGear::EquipGear(gear, 0);
        }
        PlayerInventory::AddItems(ItemData(item, 1), PlayerInventory::EVENT::receive_as_reward,
                                  PlayerInventory::MOVEMENT_REASON_NAME::default_items, true);
    }
}

namespace {
const bool kReset = (engine::EngineReset::Register("Initializer", [] {
                        Initializer::DebugGameAreaScene.clear();
                        Initializer::ValidInitialization = false;
                        Initializer::DebugGearSet = nullptr;
                    }), true);
}
