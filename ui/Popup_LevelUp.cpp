/*
 * Offers a choice of skills and keeps the run waiting until it is settled. Open calls Initialize,
 * which deals one random skill to each card collected in Awake and starts WaitThenAllowSelect;
 * until that wait ends, m_allowSelect makes SelectSkill ignore presses. Refresh goes through a
 * rewarded ad to OnAdSuccess, which deals again by the same path. The choice ends in SelectSkill,
 * or in Skip when nothing was drawn, and both unpause the game and release the back button that
 * Open locked.
 */
#include "ui/Popup_LevelUp.h"

#include <string>

#include "ads_analytics/AdManager.h"
#include "economy/XPLevels.h"
#include "engine/Log.h"
#include "foundation/GameManager.h"
#include "foundation/GenericGameEvents.h"
#include "hero/Skill.h"
#include "hero/SkillManager.h"
#include "ui/AndroidBackButton.h"
#include "ui/Button_Skill.h"
#include "ui/UIAnimations.h"
#include "ui/UI_Ingame.h"

using namespace engine;

void Popup_LevelUp::Reflect(TypeBuilder<Popup_LevelUp>& t) {
    t.field("m_textLevel", &Popup_LevelUp::m_textLevel)
        .field("m_buttonRefresh", &Popup_LevelUp::m_buttonRefresh)
        .op("Refresh", &Popup_LevelUp::Refresh);
}
ENGINE_REGISTER(Popup_LevelUp);

void Popup_LevelUp::Awake() {
    Popup::Awake();
    // Cleared so that the cards are not listed twice. The size of this list also decides how many
    // skills Initialize asks for.
    m_skillButtons.clear();
    for (Button_Skill* b : GetComponentsInChildren<Button_Skill>(true)) m_skillButtons.emplace_back(b);
}

void Popup_LevelUp::SetContentType(Content content) {
    Text* text = m_textLevel.get();
    if (!text) return;
    switch (content) {
        case Content::LevelUp: {
            const XPLevels* xp = XPLevels::Instance();
            text->gameObject()->SetActive(true);
            // CurrentLevelIndex counts from zero, so index 4 reads "Level 5". Without an XPLevels
            // instance the text falls back to "Level 1".
            text->set_text("Level " + std::to_string((xp ? xp->CurrentLevelIndex : 0) + 1));
            break;
        }
        case Content::FreeSkill:
            text->gameObject()->SetActive(false);
            text->set_text("-");
            break;
    }
}

void Popup_LevelUp::Open() {
    Popup::Open();
    Initialize();
    AndroidBackButton::m_backButtonAllowed = false;
    GenericGameEvents::DestroyAllProjectiles();
    // Hidden for the length of the wait; WaitThenAllowSelect decides whether it comes back.
    if (GameObject* b = m_buttonRefresh.get()) b->SetActive(false);
}

void Popup_LevelUp::Close() {
    GenericGameEvents::DestroyAllProjectiles();
    Popup::Close();
}

// Looks for one available skill whose owned quantity is below its maximum: 2 of 3 counts, 3 of 3
// does not. A skill without player data does not count either, and without a SkillManager the
// answer is false.
bool Popup_LevelUp::HasSkillsToOffer() {
    const SkillManager* manager = SkillManager::Instance();
    if (!manager) return false;
    for (const SkillData& available : manager->AvailableSkills) {
        const SkillData* owned = SkillManager::GetPlayerSkillData(available.Skill);
        if (owned && owned->Quantity < available.Skill->MaxCount()) return true;
    }
    return false;
}

void Popup_LevelUp::Initialize() {
    // Locks picking again on a redraw too, so a press cannot take a card that has only just
    // changed.
    m_allowSelect = false;
    const std::vector<Skill*> skills = SkillManager::GetRandomSkills(static_cast<int>(m_skillButtons.size()));
    // Fewer skills left than cards: only the drawn cards are shown.
    for (size_t i = 0; i < m_skillButtons.size(); ++i) {
        Button_Skill* button = m_skillButtons[i].get();
        if (!button) continue;
        const bool drawn = i < skills.size();
        button->gameObject()->SetActive(drawn);
        if (drawn) button->Initialize(skills[i], static_cast<int>(i));
    }
    if (skills.empty()) Debug::LogWarning("Popup_LevelUp: no skill left to offer");
    // A wait left over from the previous deal would end early and unlock the new cards before
    // their own delay had passed.
    StopRoutine(m_wait);
    m_wait = StartRoutine(WaitThenAllowSelect(skills.empty()));
}

Routine Popup_LevelUp::WaitThenAllowSelect(bool empty) {
    Ref<Popup_LevelUp> self(this);
    // Real time keeps this delay independent of the game's time scale, so it also ends while the
    // run is paused.
    co_await WaitForSecondsRealtime(kSelectDelay);
    if (!self) co_return;
    if (empty) {
        Skip();
        co_return;
    }
    const XPLevels* xp = XPLevels::Instance();
    // An index above 3 means level 5 or higher as displayed: index 3 (level 4) keeps the button
    // hidden, index 4 shows it. Once m_refreshed is set, the button no longer returns.
    if (GameObject* b = m_buttonRefresh.get()) b->SetActive(!m_refreshed && xp && xp->CurrentLevelIndex > 3);
    m_allowSelect = true;
}

// Nothing to pick: the choice ends as after a pick, without a skill.
void Popup_LevelUp::Skip() {
    // Closes the popup only if it is on top, since CloseTopPopup would otherwise close a different
    // one. The game is unpaused in either case.
    if (UI_Ingame* ui = UI_Ingame::Instance())
        if (::PopupManager* m = ui->PopupManager(); m && m->TopPopup() == this) m->CloseTopPopup();
    GameManager::UnpauseGame();
    AndroidBackButton::m_backButtonAllowed = true;
}

void Popup_LevelUp::Refresh() {
    // The ad may finish after the popup is gone, so the callback holds a reference it can test
    // instead of a bare pointer.
    Ref<Popup_LevelUp> self(this);
    AdManager::ShowRewardedAd(
        [self] {
            if (Popup_LevelUp* p = self.get()) p->OnAdSuccess();
        },
        AdManager::Placement::refresh_skills, nullptr, false);
}

void Popup_LevelUp::OnAdSuccess() {
    if (GameObject* b = m_buttonRefresh.get()) b->SetActive(false);
    // Has to be remembered before the new deal's wait ends, because that wait reads it to keep the
    // refresh button hidden.
    m_refreshed = true;
    Initialize();
}

void Popup_LevelUp::SelectSkill(Skill* skill) {
    if (!m_allowSelect || !IsAlive(skill)) return;
    uianim::PlayGenericSFX(&GenericSFX::SkillSelect, true);
    if (SkillManager* manager = SkillManager::Instance()) manager->AddSkill(skill);
    if (UI_Ingame* ui = UI_Ingame::Instance()) ui->OnSkillSelected(skill);
    GameManager::UnpauseGame();
    AndroidBackButton::m_backButtonAllowed = true;
}
