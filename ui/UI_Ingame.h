#pragma once
// The root of a run's interface: its popup stack and canvas camera, and the one
// entry point through which the flow steps reach the heads-up display.
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Camera.h"
#include "engine/Event.h"
#include "engine/Reflection.h"
#include "engine/RectTransform.h"
#include "engine/Routine.h"
#include "foundation/SingletonBehaviour.h"
#include "ui/Joystick.h"
#include "ui/PopupManager.h"
#include "ui/Popup_Continue.h"
#include "ui/Popup_LevelEnd.h"
#include "ui/Popup_LevelUp.h"
#include "ui/Popup_Offers.h"
#include "ui/Popup_Pause.h"
#include "ui/Popup_WeaponMod.h"
#include "ui/UI_LevelUpIndicator.h"
#include "ui/UI_SkillDisplay.h"
#include "ui/UI_BossHealthBar.h"
#include "ui/UI_IngameDisplays.h"

class Destroyable;
class Skill;
class WeaponMod;

class UI_Ingame : public SingletonBehaviour<UI_Ingame> {
    ENGINE_TYPE(UI_Ingame, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_Ingame>& t);

    ::PopupManager* PopupManager() const { return m_popupManager.get(); }
    ::Popup_Pause* Popup_Pause() const { return m_popupPause.get(); }
    ::Popup_LevelUp* Popup_LevelUp() const { return m_popupLevelUp.get(); }
    ::Popup_LevelEnd* Popup_LevelEnd() const { return m_popupLevelEnd.get(); }
    ::Popup_Continue* Popup_Continue() const { return m_popupContinue.get(); }
    ::Popup_ExitToMenus* Popup_ExitToMenus() const { return m_popupExitToMenus.get(); }
    ::Popup_Medic* Popup_Medic() const { return m_popupMedic.get(); }
    ::Popup_Salesman* Popup_Salesman() const { return m_popupSalesman.get(); }
    ::Popup_WeaponMod* Popup_WeaponMod() const { return m_popupWeaponMod.get(); }
    ::Joystick* Joystick() const { return m_joystick.get(); }
    ::UI_SkillDisplay* UI_SkillDisplay() const { return m_skillDisplay.get(); }
    ::UI_LevelUpIndicator* UI_LevelUpIndicator() const { return m_levelUpIndicator.get(); }
    ::UI_TapToContinue* UI_TapToContinue() const { return m_tapToContinue.get(); }
    ::UI_BossHealthBar* UI_BossHealthBar() const { return m_bossHealthBar.get(); }
    ::UI_BattleArenaDisplay* UI_BattleArenaDisplay() const { return m_battleArenaDisplay.get(); }
    ::UI_GateDisplay* UI_GateDisplay() const { return m_gateDisplay.get(); }
    ::UI_InfiniteStageDisplay* UI_InfiniteStageDisplay() const { return m_infiniteStageDisplay.get(); }
    ::UI_VillagerRescuedIndicator* UI_VillagerRescuedIndicator() const { return m_villagerRescuedIndicator.get(); }
    engine::Camera* Camera() const { return m_camera.get(); }
    engine::RectTransform* EmptyParent() const { return m_emptyParent.get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnGameStart();
    void OnGateOpened();
    void OnBattleArenaStart();
    void OnBattleArenaCompleted();
    void InitializeBoss(const std::vector<engine::Ref<Destroyable>>& destroyables, const std::string& title);
    void InitializeBoss(const std::vector<Destroyable*>& destroyables, const std::string& title);
    void OnBossKilled();
    // Starts one level-up poll.
    void OnLevelUp();
    // Flashes, then waits until the hero is alive, both stacks are idle and a second of game
    // time has passed; then opens the skill choice.
    engine::Routine PollLevelUp();
    void ShowSkillPopup(Popup_LevelUp::Content content);
    void OnSkillSelected(Skill* skill);
    void OnWeaponModSelected(WeaponMod* mod);
    void OnVillagerRescued();
    void ShowRevive();
    void OnRevive();
    void ShowGameOver();
    void OnQuestCompleted();
    // Pauses and opens the pause popup, only while both stacks are idle.
    void OpenPausePopup();
    // Does not unpause; the callers do.
    void ClosePausePopup();
    // Outside the tutorial, and only when the equipped weapon has a mod to offer.
    void OpenWeaponModPopup();
    void SetPauseButtonVisible(bool visible);

    // A screen point in the local space of parent, as the canvas camera sees it (z 0).
    engine::Vector3 GetScreenPosition(engine::Vector2 input, engine::RectTransform* parent) const;
    // Steps the clip by unscaled frame time loops + 1 times (paused game).
    engine::Routine SampleAnimation(engine::Animation* animator, engine::AnimationClip* clip, int loops);

private:
    void OnQualityLevelChanged();
    engine::Ref<::PopupManager> m_popupManager;
    engine::Ref<::Popup_Pause> m_popupPause;
    engine::Ref<::Popup_LevelUp> m_popupLevelUp;
    engine::Ref<::Popup_LevelEnd> m_popupLevelEnd;
    engine::Ref<::Popup_Continue> m_popupContinue;
    engine::Ref<::Popup_ExitToMenus> m_popupExitToMenus;
    engine::Ref<::Popup_Medic> m_popupMedic;
    engine::Ref<::Popup_Salesman> m_popupSalesman;
    engine::Ref<::Popup_WeaponMod> m_popupWeaponMod;
    engine::Ref<::Joystick> m_joystick;
    engine::Ref<::UI_SkillDisplay> m_skillDisplay;
    engine::Ref<::UI_LevelUpIndicator> m_levelUpIndicator;
    engine::Ref<::UI_TapToContinue> m_tapToContinue;
    engine::Ref<::UI_BossHealthBar> m_bossHealthBar;
    engine::Ref<::UI_BattleArenaDisplay> m_battleArenaDisplay;
    engine::Ref<::UI_GateDisplay> m_gateDisplay;
    engine::Ref<::UI_InfiniteStageDisplay> m_infiniteStageDisplay;
    engine::Ref<::UI_VillagerRescuedIndicator> m_villagerRescuedIndicator;
    engine::Ref<engine::Camera> m_camera;
    engine::Ref<engine::GameObject> m_buttonPause;
    engine::Ref<engine::RectTransform> m_emptyParent;
    engine::Ref<engine::GameObject> m_themeOverlays;
    engine::ScopedSubscription<> m_qualityChanged;
};
