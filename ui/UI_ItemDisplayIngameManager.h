#pragma once
// The drop labels of a run: one label per dropped collectible, from a pool that grows on demand.
#include <vector>

#include "economy/ItemData.h"
#include "engine/RectTransform.h"
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"

class UI_ItemDisplayIngame;

class UI_ItemDisplayIngameManager : public SingletonBehaviour<UI_ItemDisplayIngameManager> {
    ENGINE_TYPE(UI_ItemDisplayIngameManager, engine::MonoBehaviour)
public:
    static constexpr int kInitialLabels = 3;
    static constexpr float kCollectAnimTime = 1.f;

    static void Reflect(engine::TypeBuilder<UI_ItemDisplayIngameManager>& t);

    const std::vector<engine::Ref<UI_ItemDisplayIngame>>& Pool() const { return m_displayPool; }

    void Start() override;
    // Gear drops one collectible; other items one per unit, each flying in over a second.
    // Reached without an instance at hand; nothing happens while no run canvas exists.
    static void OnItemFound(const ItemData& data, const engine::Vector3& position);

private:
    void DropWithLabels(const ItemData& data, const engine::Vector3& position);
    UI_ItemDisplayIngame* MakeLabel();
    UI_ItemDisplayIngame* FreeLabel();
    engine::Ref<engine::RectTransform> m_parent;
    engine::Ref<engine::GameObject> m_itemDisplayIngameTemplate;
    std::vector<engine::Ref<UI_ItemDisplayIngame>> m_displayPool;
    bool m_reportedNoTemplate = false;
};
