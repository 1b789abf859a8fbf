/*
 * Binds a skill to a card, plays the shuffle and passes a press on. Initialize starts the routine
 * that ends by showing the name, while InitializeDebug binds at once without a shuffle. The debug
 * flag they set decides whether a press adds the skill directly or hands it to the level-up popup.
 */
#include "ui/Button_Skill.h"

#include "engine/Log.h"
#include "hero/Skill.h"
#include "hero/SkillManager.h"
#include "ui/Popup_LevelUp.h"
#include "ui/UIAnimations.h"
#include "ui/UI_Ingame.h"

using namespace engine;

void Button_Skill::Reflect(TypeBuilder<Button_Skill>& t) {
    t.field("m_icon", &Button_Skill::m_icon)
        .field("m_fakeIcons", &Button_Skill::m_fakeIcons)
        .field("m_textName", &Button_Skill::m_textName)
        .field("m_animatorShuffle", &Button_Skill::m_animatorShuffle)
        .op("OnPress", &Button_Skill::OnPress);
}
ENGINE_REGISTER(Button_Skill);

void Button_Skill::Awake() {
    // Remembers where the strip rests, because the shuffle moves it and has to put it back.
    if (Animation* a = m_animatorShuffle.get()) m_startPos = a->transform()->localPosition();
}

void Button_Skill::OnEnable() {
    if (IsAlive(m_skill)) uianim::SetSprite(m_icon.get(), m_skill->Sprite);
}

void Button_Skill::Initialize(Skill* skill, int shuffleLoops) {
    if (!IsAlive(skill)) {
        Debug::LogError("Button_Skill: no skill to bind");
        return;
    }
    m_skill = skill;
    m_debug = false;
    if (Text* t = m_textName.get()) {
        // The name stays hidden until the shuffle ends, or it would give away the result.
        t->gameObject()->SetActive(false);
        t->set_text(skill->Name());
    }
    uianim::SetSprite(m_icon.get(), skill->Sprite);
    for (Ref<Image>& fake : m_fakeIcons) {
        Skill* any = SkillManager::GetRandomSkill();
        uianim::SetSprite(fake.get(), any ? any->Sprite : std::string());
    }
    // A card bound again in mid-shuffle must not have two routines moving the same strip.
    StopRoutine(m_shuffle);
    m_shuffle = StartRoutine(ShuffleSequence(shuffleLoops));
}

void Button_Skill::InitializeDebug(Skill* skill) {
    if (!IsAlive(skill)) return;
    m_skill = skill;
    m_debug = true;
    if (Text* t = m_textName.get()) t->set_text(skill->Name());
    uianim::SetSprite(m_icon.get(), skill->Sprite);
}

Routine Button_Skill::ShuffleSequence(int loops) {
    Ref<Button_Skill> self(this);
    if (AudioSource* loop = uianim::PlayGenericSFX(&GenericSFX::ShuffleLoop, true)) {
        loop->set_loop(true);
        m_audioLoopSource = loop;
    }
    if (Animation* strip = m_animatorShuffle.get()) {
        // A shuffleLoops of 3 passes 4 here. Without the in-level UI the wait is skipped and the
        // card settles at once.
        if (UI_Ingame* ui = UI_Ingame::Instance()) co_await ui->SampleAnimation(strip, strip->clip(), loops + 1);
        // The card may be destroyed during the wait, so self is tested before any member is
        // touched.
        if (!self) co_return;
    }
    if (AudioSource* loop = m_audioLoopSource.get()) loop->Stop();
    m_audioLoopSource = nullptr;
    if (Animation* strip = m_animatorShuffle.get()) strip->transform()->set_localPosition(m_startPos);
    if (Text* t = m_textName.get()) t->gameObject()->SetActive(true);
}

void Button_Skill::OnPress() {
    UI_Ingame* ui = UI_Ingame::Instance();
    // Presses are ignored while a popup is opening or closing.
    if (ui && ui->PopupManager() && ui->PopupManager()->PopupActing()) return;
    if (!IsAlive(m_skill)) return;
    if (m_debug) {
        if (SkillManager* skills = SkillManager::Instance()) skills->AddSkill(m_skill);
        return;
    }
    if (Popup_LevelUp* popup = ui ? ui->Popup_LevelUp() : nullptr) popup->SelectSkill(m_skill);
}
