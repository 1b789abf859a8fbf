#pragma once
// The 3D village behind the main menu: one villager per rescued villager (at
// most MaxVillagers) wandering on a disc of the navigation mesh, seen through
// its own camera, which follows the pager and is on only on its right half.
#include "engine/Animation.h"
#include <vector>

#include "engine/Camera.h"
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"

class Villager;

class MainMenu_VillageManager : public SingletonBehaviour<MainMenu_VillageManager> {
    ENGINE_TYPE(MainMenu_VillageManager, engine::MonoBehaviour)
public:
    static constexpr int MaxVillagers = 15;
    // The camera is on above this pager position.
    static constexpr float CameraOnAbove = 0.51f;
    // World x distance of the camera between the pager's first and last page.
    static constexpr float CameraTravel = 10.f;

    static void Reflect(engine::TypeBuilder<MainMenu_VillageManager>& t);

    engine::Ref<engine::Camera> Camera;

    void Awake() override;
    // Every frame: the camera parent on exactly while the pager is past CameraOnAbove;
    // a pointer released over a villager taps it.
    void Update() override;

    // Called every frame by the pager with its normalized horizontal position.
    void SetNormalizedPosition(float offset);
    // A uniformly random point of the village disc (height of the centre).
    engine::Vector3 GetNewPosition() const;
    int VillagerCount() const { return static_cast<int>(m_villagers.size()); }
    const std::vector<engine::Ref<Villager>>& Villagers() const { return m_villagers; }

private:
    engine::Ref<engine::Transform> m_cameraParent;
    engine::Vector3 m_startPos{0.f};
    engine::Ref<engine::Transform> m_villageCenter;
    float m_villageRadius = 5.f;
    engine::Ref<engine::GameObject> m_villagerTemplate;
    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::AnimationClip> m_clipGearZoomIn, m_clipGearZoomOut, m_clipPerksZoomIn, m_clipPerksZoomOut;
    std::vector<engine::Ref<Villager>> m_villagers;
    float m_normalizedPosition = 0.f;
};
