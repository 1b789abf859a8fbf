/*
 * Fills the village and ties its camera to the pager. Awake records the camera parent's authored
 * position and spawns the villagers; the pager then feeds in its position, which moves the camera
 * parent at once and which Update uses to switch it on or off. Update also turns a pointer release
 * into a tap on the villager under it.
 */
#include "menus/MainMenu_VillageManager.h"

#include <algorithm>

#include "economy/Progress.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "foundation/RandomUtils.h"
#include "menus/Villager.h"

using namespace engine;

void MainMenu_VillageManager::Reflect(TypeBuilder<MainMenu_VillageManager>& t) {
    t.field("m_cameraParent", &MainMenu_VillageManager::m_cameraParent)
        .field("m_villageCenter", &MainMenu_VillageManager::m_villageCenter)
        .field("m_villageRadius", &MainMenu_VillageManager::m_villageRadius)
        .field("m_villagerTemplate", &MainMenu_VillageManager::m_villagerTemplate)
        .field("m_animator", &MainMenu_VillageManager::m_animator)
        .field("m_clipGearZoomIn", &MainMenu_VillageManager::m_clipGearZoomIn)
        .field("m_clipGearZoomOut", &MainMenu_VillageManager::m_clipGearZoomOut)
        .field("m_clipPerksZoomIn", &MainMenu_VillageManager::m_clipPerksZoomIn)
        .field("m_clipPerksZoomOut", &MainMenu_VillageManager::m_clipPerksZoomOut);
}
ENGINE_REGISTER(MainMenu_VillageManager);

void MainMenu_VillageManager::Awake() {
    if (!AwakeSingleton()) return;
    Camera = GetComponentInChildren<engine::Camera>(true);
    // The authored position is the view for pager position 1; later moves are measured from it.
    if (Transform* parent = m_cameraParent.get()) m_startPos = parent->position();
    GameObject* tmpl = m_villagerTemplate.get();
    // With 20 villagers saved, 15 appear; with none saved or no template, the village stays empty.
    const int count = std::min(Progress::VillagersSaved(), MaxVillagers);
    for (int i = 0; tmpl && i < count; ++i) {
        GameObject* g = engine::World::Instantiate(tmpl, GetNewPosition(), Quat::Identity());
        // Varies the template's own scale by up to a tenth: a scale of 2 ends up between 1.8 and
        // 2.2.
        g->transform()->set_localScale(g->transform()->localScale() * Random::Range(0.9f, 1.1f));
        if (auto* villager = g->GetComponent<Villager>()) {
            villager->Initialize(Villager::Type::Menu);
            m_villagers.emplace_back(villager);
        }
    }
}

Vector3 MainMenu_VillageManager::GetNewPosition() const {
    const Transform* centre = m_villageCenter.get();
    return RandomUtils::GetPositionInCircle(centre ? centre->position() : Vector3(0.f), m_villageRadius);
}

void MainMenu_VillageManager::SetNormalizedPosition(float offset) {
    m_normalizedPosition = offset;
    if (Transform* parent = m_cameraParent.get())
        parent->set_position(Vector3(m_startPos.x + (1.f - offset) * -CameraTravel, m_startPos.y, m_startPos.z));
}

void MainMenu_VillageManager::Update() {
    Transform* parent = m_cameraParent.get();
    const bool on = m_normalizedPosition > CameraOnAbove;
    // Calls SetActive just when the state changes, not on each frame.
    if (parent && parent->gameObject()->activeSelf() != on) parent->gameObject()->SetActive(on);
    engine::Camera* camera = Camera.get();
    // No taps are taken while the camera is off, so a release on the other pages does not reach
    // the village.
    if (!camera || !camera->isActiveAndEnabled() || !Input::GetMouseButtonUp(0)) return;
    RaycastHit hit;
    if (!Physics::Raycast(camera->ScreenPointToRay(Input::mousePosition()), hit)) return;
    // The collider may sit on a child of the villager, so the search goes up through its parents.
    if (Villager* villager = hit.collider ? hit.collider->GetComponentInParent<Villager>() : nullptr) villager->OnTap();
}
