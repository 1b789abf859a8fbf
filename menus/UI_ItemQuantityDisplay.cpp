/*
 * Shows how many copies of a gear item are owned against the number its next upgrade needs.
 * Initialize reads the item's level, looks up the requirement, rebuilds the dividers and sets
 * slider, colours and text. Animate then runs a routine that moves the same widgets from one count
 * to another, using the requirement Initialize stored, so Initialize has to come first. Starting
 * either one stops a count still in progress.
 */
#include "menus/UI_ItemQuantityDisplay.h"

#include <cmath>

#include "economy/Item.h"
#include "economy/PlayerInventory.h"
#include "engine/Math.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "foundation/GenericSFX.h"
#include "foundation/MetaData.h"
#include "menus/UI_ItemDisplay.h"
#include "ui/UIAnimations.h"

using namespace engine;

void UI_ItemQuantityDisplay::Reflect(TypeBuilder<UI_ItemQuantityDisplay>& t) {
    t.field("m_slider", &UI_ItemQuantityDisplay::m_slider)
        .field("m_sliderFillImage", &UI_ItemQuantityDisplay::m_sliderFillImage)
        .field("m_sliderFillImageShade", &UI_ItemQuantityDisplay::m_sliderFillImageShade)
        .field("m_textItemCount", &UI_ItemQuantityDisplay::m_textItemCount)
        .field("m_splitterTemplate", &UI_ItemQuantityDisplay::m_splitterTemplate)
        .field("m_splitterParent", &UI_ItemQuantityDisplay::m_splitterParent)
        .field("m_itemIcon", &UI_ItemQuantityDisplay::m_itemIcon)
        .field("m_quantityAnimator", &UI_ItemQuantityDisplay::m_quantityAnimator)
        .field("m_clipMissingItems", &UI_ItemQuantityDisplay::m_clipMissingItems)
        .field("m_clipMissingItemsReset", &UI_ItemQuantityDisplay::m_clipMissingItemsReset)
        .field("m_mainAnimator", &UI_ItemQuantityDisplay::m_mainAnimator)
        .field("m_clipNudge", &UI_ItemQuantityDisplay::m_clipNudge)
        .field("m_colorNotFilled", &UI_ItemQuantityDisplay::m_colorNotFilled)
        .field("m_colorNotFilledShade", &UI_ItemQuantityDisplay::m_colorNotFilledShade)
        .field("m_colorFilled", &UI_ItemQuantityDisplay::m_colorFilled)
        .field("m_colorFilledShade", &UI_ItemQuantityDisplay::m_colorFilledShade);
}
ENGINE_REGISTER(UI_ItemQuantityDisplay);

// OnMissingItems plays its clip on this same animator, so the reset clip runs whenever the bar is
// enabled, to clear what an interrupted one left.
void UI_ItemQuantityDisplay::OnEnable() {
    if (m_quantityAnimator && m_clipMissingItemsReset)
        uianim::Play(m_quantityAnimator.get(), m_clipMissingItemsReset.get());
}

void UI_ItemQuantityDisplay::SetColors(bool filled) {
    if (Image* f = m_sliderFillImage.get()) f->set_color(filled ? m_colorFilled : m_colorNotFilled);
    if (Image* s = m_sliderFillImageShade.get()) s->set_color(filled ? m_colorFilledShade : m_colorNotFilledShade);
}

void UI_ItemQuantityDisplay::SetCountText(int count) {
    if (Text* t = m_textItemCount.get()) t->set_text(std::to_string(count) + "/" + std::to_string(m_nextRequirementQuantity));
}

void UI_ItemQuantityDisplay::Initialize(const ItemGear* gearItem) {
    Initialize(gearItem, gearItem ? PlayerInventory::GetItemCount(gearItem) : 0);
}

void UI_ItemQuantityDisplay::Initialize(const ItemGear* gearItem, int owned) {
    // A running count writes slider, colours and text every frame and would overwrite the values
    // set below. It is stopped even when the item is null, which otherwise leaves the bar as it
    // was.
    StopRoutine(m_animationRoutine);
    m_animationRoutine = {};
    if (!gearItem) return;
    if (UI_ItemDisplaySimplified* icon = m_itemIcon.get()) icon->Initialize(gearItem);
    const int level = gearItem->Level();
    Slider* slider = m_slider.get();
    // The top level has no next requirement to look up, so a 0 to 1 range with value 1 gives a
    // full bar.
    if (level >= ItemGear::MaxLevel()) {
        if (Text* t = m_textItemCount.get()) t->set_text("MAX LEVEL");
        if (slider) {
            slider->set_minValue(0);
            slider->set_maxValue(1);
            slider->set_value(1);
        }
        return;
    }
    m_nextRequirementQuantity = MetaData::ItemUpgradeCountRequirement(level);
    if (Transform* parent = m_splitterParent.get() ? m_splitterParent->transform() : nullptr) {
        // Walks a copy of the child list, since destroying children may change the list itself.
        for (Transform* child : std::vector<Transform*>(parent->children())) engine::World::Destroy(child->gameObject());
        // The first mark is made transparent and not skipped, so the parent still has one child
        // per copy: a requirement of 4 gives 4 marks, 3 of them visible.
        for (int i = 0; i < m_nextRequirementQuantity && m_splitterTemplate; ++i) {
            GameObject* mark = engine::World::Instantiate(m_splitterTemplate.get(), parent);
            mark->transform()->set_localScale(Vector3(1.f));
            // n required copies show n - 1 dividers.
            if (i == 0)
                if (Image* img = mark->GetComponent<Image>()) img->set_color(Color(0, 0, 0, 0));
        }
    }
    if (slider) {
        slider->set_minValue(0);
        slider->set_maxValue(static_cast<float>(std::max(m_nextRequirementQuantity, 0)));
        slider->set_value(static_cast<float>(owned));
    }
    // Reaching the requirement exactly counts as filled, so 5 of 5 already has the filled colours.
    SetColors(owned >= m_nextRequirementQuantity);
    SetCountText(owned);
}

void UI_ItemQuantityDisplay::Animate(float delay, int from, int to, float time) {
    StopRoutine(m_animationRoutine);
    m_animationRoutine = {};
    if (!gameObject()->activeInHierarchy()) return;
    m_animationRoutine = StartRoutine(AnimateRoutine(delay, static_cast<float>(from), static_cast<float>(to), time));
}

Routine UI_ItemQuantityDisplay::AnimateRoutine(float delay, float from, float to, float time) {
    co_await WaitForSeconds(delay);
    // Keeps the division by time in the loop away from zero or a negative duration.
    time = std::max(time, 0.01f);
    const float requirement = static_cast<float>(m_nextRequirementQuantity);
    if (Slider* s = m_slider.get()) s->set_maxValue(requirement);
    // Starting from the rounded first value means the first frame plays no nudge or sound.
    int lastCount = static_cast<int>(std::ceil(from));
    float t = 0.f;
    while (t <= 1.f) {
        const float value = Mathf::Lerp(from, to, t);
        if (Slider* s = m_slider.get()) s->set_value(value);
        // Rounds up, so a copy is counted as soon as the bar moves into its segment: from 2 to 5
        // at t = 0.5 the value is 3.5 and the text says 4.
        const int count = static_cast<int>(std::ceil(value));
        if (count != lastCount) {
            lastCount = count;
            if (m_mainAnimator && m_clipNudge) uianim::Play(m_mainAnimator.get(), m_clipNudge.get());
            uianim::PlayGenericSFX(&GenericSFX::ItemQuantitySliderNudge, false);
        }
        // Colours use the unrounded value: at 4.2 of 5 the text already reads 5/5 while the bar is
        // still unfilled.
        SetColors(value >= requirement);
        SetCountText(count);
        t += Time::deltaTime() / time;
        co_await NextFrame{};
    }
    // The last frame can fall short of the end: if t goes from 0.95 to 1.05, a count from 2 to 5
    // was last drawn at 4.85.
    if (Slider* s = m_slider.get()) s->set_value(to);
}

void UI_ItemQuantityDisplay::OnMissingItems() {
    if (m_quantityAnimator && m_clipMissingItems) uianim::Play(m_quantityAnimator.get(), m_clipMissingItems.get());
}
