#pragma once
// Creates the run's pickups and spawn markers from authored templates and
// throws the pickups with a random push.
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"

class CollectibleItem;
class Item;
class SpawnIndicator;

class FXManager : public SingletonBehaviour<FXManager> {
    ENGINE_TYPE(FXManager, engine::MonoBehaviour)
public:
    engine::Ref<engine::GameObject> m_collectibleItemTemplate;
    engine::Ref<engine::GameObject> m_collectibleXPTemplate;
    engine::Ref<engine::GameObject> m_collectibleCoinTemplate;
    engine::Ref<engine::GameObject> m_collectibleGemTemplate;
    engine::Ref<engine::GameObject> m_collectibleHealthTemplate;
    engine::Ref<engine::GameObject> m_collectibleDamageTemplate;
    engine::Ref<engine::GameObject> m_skillRewardTemplate;
    engine::Ref<engine::GameObject> m_spawnIndicatorTemplate;
    engine::Ref<engine::GameObject> m_deathBombTemplate;

    // The item does not change the template.
    CollectibleItem* SpawnItem(const Item* item, const engine::Vector3& position);
    void SpawnXP(const engine::Vector3& position);
    void SpawnCoins(const engine::Vector3& position, int quantity);
    void SpawnGems(const engine::Vector3& position, int quantity);
    void SpawnHealth(const engine::Vector3& position);
    void SpawnDamage(const engine::Vector3& position);
    void SpawnDeathBomb(const engine::Vector3& position);
    void SpawnSkill(const engine::Vector3& position);
    SpawnIndicator* SpawnSpawnIndicator(const engine::Vector3& position);
    // How many pickups show a coin or gem drop of this size.
    static int GetVisualItemQuantity(int quantity);

    // The push of one thrown pickup: a force (continuous mode) and a torque about the vertical axis.
    struct BounceForces {
        engine::Vector3 force{0.f};
        engine::Vector3 torque{0.f};
    };
    static BounceForces DrawBounce();

    static void Reflect(engine::TypeBuilder<FXManager>& t);

private:
    engine::GameObject* DoSpawn(const engine::GameObject* original, const engine::Vector3& position, int count,
                                bool thrown, const char* what);
    static void Bounce(engine::GameObject* g);
};
