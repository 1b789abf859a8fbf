/*
 * Fills skill cards and builds the list of cards for the skills a player owns. A card's Initialize
 * sets its images and texts and can start a timed appear and disappear sequence. The group's
 * Initialize clears its parent, reads PlayerSkills from SkillManager and has InstantiateSkill
 * clone and fill a card for each owned point.
 */
#include "ui/UI_SkillDisplay.h"

#include "engine/Log.h"
#include "foundation/ObjectMappings.h"
#include "hero/Skill.h"
#include "hero/SkillManager.h"
#include "ui/UIAnimations.h"

using namespace engine;

void UI_SkillDisplay::Reflect(TypeBuilder<UI_SkillDisplay>& t) {
    t.field("m_bg", &UI_SkillDisplay::m_bg)
        .field("m_icon", &UI_SkillDisplay::m_icon)
        .field("m_textName", &UI_SkillDisplay::m_textName)
        .field("m_textDescription", &UI_SkillDisplay::m_textDescription)
        .field("m_animator", &UI_SkillDisplay::m_animator)
        .field("m_clipAppear", &UI_SkillDisplay::m_clipAppear)
        .field("m_clipDisappear", &UI_SkillDisplay::m_clipDisappear);
}
ENGINE_REGISTER(UI_SkillDisplay);

void UI_SkillDisplay::Initialize(Skill* skill, bool animate) {
    // A rejected skill leaves the card's earlier content and m_skill as they were.
    if (!IsAlive(skill)) {
        Debug::LogError("UI_SkillDisplay: no skill to show");
        return;
    }
    m_skill = skill;
    const ObjectMappings::SkillMapping* mapping = ObjectMappings::GetSkillMapping(skill->Type);
    uianim::SetSprite(m_bg.get(), mapping ? mapping->BGImage : std::string());
    uianim::SetSprite(m_icon.get(), skill->Sprite);
    if (Text* t = m_textName.get()) t->set_text(skill->Name());
    if (Text* t = m_textDescription.get()) t->set_text(skill->Description());
    if (animate) {
        // Stops the earlier run first, because its pending three-second wait would otherwise end
        // by hiding the newly shown skill too soon.
        StopRoutine(m_sequence);
        m_sequence = StartRoutine(Sequence());
    }
}

Routine UI_SkillDisplay::Sequence() {
    // Copied into the coroutine, so that after the wait the animator is reached without going
    // through this component.
    Ref<Animation> anim = m_animator;
    if (!anim) co_return;
    anim->gameObject()->SetActive(true);
    uianim::Play(anim.get(), m_clipAppear.get());
    co_await WaitForSeconds(3.f);
    co_await uianim::ShowPlayHide(anim, m_clipDisappear);
}

void UI_SkillDisplayGroup::Reflect(TypeBuilder<UI_SkillDisplayGroup>& t) {
    t.field("m_parent", &UI_SkillDisplayGroup::m_parent)
        .field("m_skillDisplayTemplate", &UI_SkillDisplayGroup::m_skillDisplayTemplate);
}
ENGINE_REGISTER(UI_SkillDisplayGroup);

void UI_SkillDisplayGroup::Initialize() {
    RectTransform* parent = m_parent.get();
    if (!parent) {
        Debug::LogError("UI_SkillDisplayGroup on '" + gameObject()->name() + "' has no card parent");
        return;
    }
    // Destroyed at the end of the frame: detach them so the list is rebuilt at once.
    std::vector<Transform*> old;
    // Children are gathered before they are detached, because detaching shifts the indices. With
    // three children, removing index 0 would move the second into its place, and a loop going on
    // to index 1 would skip it.
    for (int i = 0; i < parent->transform()->childCount(); ++i) old.push_back(parent->transform()->GetChild(i));
    for (Transform* child : old) {
        child->SetParent(nullptr, false);
        World::Destroy(child->gameObject());
    }
    SkillManager* manager = SkillManager::Instance();
    // The old cards are already gone here, so without a manager the list ends up empty.
    if (!manager) return;
    // A skill A with Quantity 2 followed by B with 1 gives the cards A, A, B, and a Quantity of 0
    // gives none.
    for (const SkillData& entry : manager->PlayerSkills)
        for (int i = 0; i < entry.Quantity; ++i) InstantiateSkill(entry.Skill);
}

UI_SkillDisplay* UI_SkillDisplayGroup::InstantiateSkill(Skill* skill) {
    GameObject* tmpl = m_skillDisplayTemplate.get();
    RectTransform* parent = m_parent.get();
    if (!tmpl || !parent) {
        Debug::LogError("UI_SkillDisplayGroup on '" + gameObject()->name() + "' lacks its card template or parent");
        return nullptr;
    }
    GameObject* card = World::Instantiate(tmpl, parent->transform());
    card->transform()->set_localScale(Vector3(1.f));
    auto* display = card->GetComponent<UI_SkillDisplay>();
    if (!display) {
        Debug::LogError("UI_SkillDisplayGroup: the card template has no UI_SkillDisplay");
        return nullptr;
    }
    // Passing false skips the appear and disappear sequence, so cards in the list stay on view.
    display->Initialize(skill, false);
    return display;
}
