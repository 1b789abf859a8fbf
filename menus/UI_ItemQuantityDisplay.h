#pragma once
// The copies-to-next-upgrade bar of a gear item: a slider with one mark per
// required copy, "owned/required", and a counting animation.
#include "engine/Animation.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "engine/Selectable.h"
#include "menus/UI_ItemDisplay.h"

class ItemGear;

class UI_ItemQuantityDisplay : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_ItemQuantityDisplay, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_ItemQuantityDisplay>& t);

    void Initialize(const ItemGear* gearItem);
    // As above, showing `owned` copies in place of the player's count.
    void Initialize(const ItemGear* gearItem, int owned);
    // Counts from `from` to `to` over `time` after `delay`; nothing while the bar is hidden.
    void Animate(float delay, int from, int to, float time);
    void OnMissingItems();
    void OnEnable() override;

    int NextRequirementQuantity() const { return m_nextRequirementQuantity; }
    bool Animating() const { return m_animationRoutine.IsRunning(); }

private:
    engine::Routine AnimateRoutine(float delay, float from, float to, float time);
    void SetColors(bool filled);
    void SetCountText(int count);

    engine::Ref<engine::Slider> m_slider;
    engine::Ref<engine::Image> m_sliderFillImage;
    engine::Ref<engine::Image> m_sliderFillImageShade;
    engine::Ref<engine::Text> m_textItemCount;
    engine::Ref<engine::GameObject> m_splitterTemplate;
    engine::Ref<engine::RectTransform> m_splitterParent;
    engine::Ref<UI_ItemDisplaySimplified> m_itemIcon;
    engine::Ref<engine::Animation> m_quantityAnimator;
    engine::Ref<engine::AnimationClip> m_clipMissingItems;
    engine::Ref<engine::AnimationClip> m_clipMissingItemsReset;
    engine::Ref<engine::Animation> m_mainAnimator;
    engine::Ref<engine::AnimationClip> m_clipNudge;
    engine::Color m_colorNotFilled{0.5f, 0.5f, 0.5f, 1};
    engine::Color m_colorNotFilledShade{0.35f, 0.35f, 0.35f, 1};
    engine::Color m_colorFilled{0.3f, 0.85f, 0.35f, 1};
    engine::Color m_colorFilledShade{0.2f, 0.6f, 0.25f, 1};
    int32_t m_nextRequirementQuantity = 0;
    engine::RoutineHandle m_animationRoutine;
};
