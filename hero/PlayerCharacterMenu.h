#pragma once
// The root of a hero's menu model: idle clips and the visuals of the equipped weapon.
#include <vector>

#include "engine/Animation.h"
#include "engine/Reflection.h"

class ItemGearWeapon;

class PlayerCharacterMenu : public engine::MonoBehaviour {
    ENGINE_TYPE(PlayerCharacterMenu, engine::MonoBehaviour)
public:
    struct VisualModel {
        ENGINE_RECORD(PlayerCharacterMenuVisualModel)
    public:
        engine::Ref<engine::GameObject> Template;
        engine::Ref<engine::Transform> Parent;
        // A copy of Template under Parent at the local origin; null without either.
        engine::GameObject* Create() const;
        static void Reflect(engine::TypeBuilder<VisualModel>& t);
    };

    struct Animator {
        ENGINE_RECORD(PlayerCharacterMenuAnimator)
    public:
        struct WeaponSpecificParams {
            ENGINE_RECORD(PlayerCharacterMenuWeaponParams)
        public:
            engine::Ref<ItemGearWeapon> Weapon;
            engine::Ref<engine::AnimationClip> ClipIdle;
            std::vector<VisualModel> Visuals;
            static void Reflect(engine::TypeBuilder<WeaponSpecificParams>& t);
        };

        engine::Ref<engine::AnimationClip> ClipIdleDefault;
        engine::Ref<engine::Animation> Animation;
        engine::Ref<engine::AnimationClip> ClipIdleHeroSelection;
        std::vector<WeaponSpecificParams> AttackParams;

        // The last entry for the equipped weapon, or null.
        const WeaponSpecificParams* InitializeWeapon() const;
        // Nothing unless both the animation component and the clip are set.
        void PlayAnimation(engine::AnimationClip* clip);
        void AddClip(engine::AnimationClip* clip);
        static void Reflect(engine::TypeBuilder<Animator>& t);
    };

    void InitializeCurrent();
    void InitializeHeroSelection();
    // Puts every object of the model on the layer "UI".
    void SetLayers();

    const std::vector<engine::Ref<engine::GameObject>>& VisualObjects() const { return m_visualObjects; }

    Animator m_animations;

    static void Reflect(engine::TypeBuilder<PlayerCharacterMenu>& t);

private:
    std::vector<engine::Ref<engine::GameObject>> m_visualObjects;
};
