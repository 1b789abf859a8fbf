/*
 * Plays the end of a level once the bosses are beaten. The gem hides its content at start;
 * OnBossDefeated looks it up below the pedestal and shows it. From then on the hero's touch leads
 * through Activate to LevelEnd, which stops the hero, collects the gem, pays the reward, moves the
 * camera and reports the level as completed. Before OnBossDefeated there is no gem reference, so
 * touches are ignored.
 */
#include "levels/QuestEndPedestal.h"

#include "economy/RewardManager.h"
#include "economy/RewardRandom.h"
#include "engine/Log.h"
#include "foundation/AudioManager.h"
#include "foundation/GenericGameEvents.h"
#include "foundation/VFX.h"
#include "hero/IngameCamera.h"
#include "hero/PlayerIngame.h"
#include "hero/UserInput.h"
#include "ui/Joystick.h"
#include "ui/UI_Ingame.h"

void QuestEndDiamond::Reflect(engine::TypeBuilder<QuestEndDiamond>& t) {
    t.field("m_content", &QuestEndDiamond::m_content)
        .field("m_collectVFX", &QuestEndDiamond::m_collectVFX)
        .field("m_collectSFX", &QuestEndDiamond::m_collectSFX);
}
ENGINE_REGISTER(QuestEndDiamond);

void QuestEndDiamond::Start() {
    // The flag covers an Appear that comes before Start: without it, Start would hide a gem
    // already shown.
    if (!m_appeared && m_content) m_content->SetActive(false);
}

void QuestEndDiamond::Appear() {
    // Set even when there is no content, because the pedestal tests this flag and not the visible
    // object.
    m_appeared = true;
    if (m_content) m_content->SetActive(true);
}

void QuestEndDiamond::OnCollect() {
    if (AudioManager* audio = AudioManager::Instance(); audio && m_collectSFX.Clip) audio->PlaySFX(m_collectSFX, false);
    if (m_collectVFX) m_collectVFX->Play();
}

void QuestEndPedestal::Reflect(engine::TypeBuilder<QuestEndPedestal>& t) {
    // The gem reference and m_activated are left out, as both are filled in during play.
    t.field("m_rewardTemplate", &QuestEndPedestal::m_rewardTemplate).op("Activate", &QuestEndPedestal::Activate);
}
ENGINE_REGISTER(QuestEndPedestal);

void QuestEndPedestal::OnBossDefeated() {
    const auto gems = GetComponentsInChildren<QuestEndDiamond>(true);
    // The first gem found is the one used; further gems are never told to appear.
    m_questEndDiamond = gems.empty() ? nullptr : gems.front();
    if (m_questEndDiamond)
        m_questEndDiamond->Appear();
    else
        engine::Debug::LogError("QuestEndPedestal " + gameObject()->name() + " has no end gem");
}

void QuestEndPedestal::Activate() {
    // Set before the routine starts, so the stay events that follow while the hero stands here
    // cannot start a second level end. The flag is tested in OnTriggerEnter, not here.
    m_activated = true;
    StartRoutine(LevelEnd());
}

void QuestEndPedestal::OnTriggerEnter(engine::Collider* other) {
    if (m_activated || !other || !other->gameObject() || !other->gameObject()->GetComponentInParent<PlayerIngame>(true))
        return;
    // The level ends only once the bosses are beaten and the gem stands on the pedestal.
    if (!m_questEndDiamond || !m_questEndDiamond->m_appeared) return;
    Activate();
}

// A hero already standing on the pedestal when the gem appears ends the level too.
void QuestEndPedestal::OnTriggerStay(engine::Collider* other) { OnTriggerEnter(other); }

// After one frame the waits add up to 0.5 + 1.3 = 1.8 seconds before completion is reported. A
// missing singleton, gem or reward template skips its own step and the level still completes.
engine::Routine QuestEndPedestal::LevelEnd() {
    UserInput::SetInputEnabled(false);
    if (UI_Ingame* ui = UI_Ingame::Instance())
        if (Joystick* joystick = ui->Joystick()) joystick->SetVisible(false);
    if (PlayerIngame* hero = PlayerIngame::Instance()) hero->Stop();
    co_await engine::NextFrame{};
    if (m_questEndDiamond) m_questEndDiamond->OnCollect();
    if (m_rewardTemplate) {
        if (RewardRandom* reward = RewardManager::InstantiateReward(m_rewardTemplate.get(), transform()))
            reward->AddPendingReward(true);
    } else {
        engine::Debug::LogError("QuestEndPedestal " + gameObject()->name() + " has no reward template");
    }
    co_await engine::WaitForSeconds(kRewardWait);
    if (IngameCamera* camera = IngameCamera::Instance()) {
        camera->m_generalSpeed = kCameraSpeed;
        camera->SetCurrentParams(camera->m_levelEndParams);
    }
    co_await engine::WaitForSeconds(kCameraWait);
    GenericGameEvents::OnLevelCompleted();
}
