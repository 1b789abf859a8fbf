/*
 * Passes the events of a run on to the widgets and popups found under this object. Awake collects
 * them, and the display handlers test their reference before use, so a missing widget is skipped.
 * Popups go through the one PopupManager; the skill choice and the pause popup also stop the game
 * first, so their checks have to come before the pause. A level-up does not open its choice
 * directly but polls until the hero and the popup stacks are ready.
 */
#include "ui/UI_Ingame.h"

#include "ui/UIAnimations.h"

#include "combat/Destroyable.h"
#include "economy/WeaponMod.h"
#include "engine/Canvas.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "foundation/GameManager.h"
#include "foundation/PerformanceManager.h"
#include "menus/TutorialManager.h"
#include "ui/PopupManager.h"
#include "hero/PlayerIngame.h"
#include "ui/Joystick.h"
#include "ui/Popup_Continue.h"
#include "ui/Popup_LevelEnd.h"
#include "ui/Popup_Offers.h"
#include "ui/Popup_Pause.h"
#include "ui/Popup_WeaponMod.h"
#include "ui/UI_Generic.h"
#include "ui/UI_LevelUpIndicator.h"
#include "ui/UI_SkillDisplay.h"

using namespace engine;

void UI_Ingame::Reflect(TypeBuilder<UI_Ingame>& t) {
    t.field("m_buttonPause", &UI_Ingame::m_buttonPause)
        .field("m_emptyParent", &UI_Ingame::m_emptyParent)
        .field("m_themeOverlays", &UI_Ingame::m_themeOverlays)
        .op("OpenPausePopup", &UI_Ingame::OpenPausePopup)
        .op("ClosePausePopup", &UI_Ingame::ClosePausePopup);
}
ENGINE_REGISTER(UI_Ingame);

void UI_Ingame::Awake() {
    // A rejected duplicate stops here with its references empty; OnEnable keeps it from
    // subscribing as well.
    if (!AwakeSingleton()) return;
    m_popupManager = GetComponent<::PopupManager>();
    m_camera = GetComponent<engine::Camera>();
    m_popupPause = GetComponentInChildren<::Popup_Pause>();
    m_popupLevelUp = GetComponentInChildren<::Popup_LevelUp>();
    m_popupLevelEnd = GetComponentInChildren<::Popup_LevelEnd>();
    m_popupContinue = GetComponentInChildren<::Popup_Continue>();
    m_popupExitToMenus = GetComponentInChildren<::Popup_ExitToMenus>();
    m_popupMedic = GetComponentInChildren<::Popup_Medic>();
    m_popupSalesman = GetComponentInChildren<::Popup_Salesman>();
    m_popupWeaponMod = GetComponentInChildren<::Popup_WeaponMod>();
    m_joystick = GetComponentInChildren<::Joystick>();
    m_skillDisplay = GetComponentInChildren<::UI_SkillDisplay>();
    m_levelUpIndicator = GetComponentInChildren<::UI_LevelUpIndicator>();
    m_tapToContinue = GetComponentInChildren<::UI_TapToContinue>();
    m_bossHealthBar = GetComponentInChildren<::UI_BossHealthBar>();
    m_battleArenaDisplay = GetComponentInChildren<::UI_BattleArenaDisplay>();
    m_gateDisplay = GetComponentInChildren<::UI_GateDisplay>();
    m_infiniteStageDisplay = GetComponentInChildren<::UI_InfiniteStageDisplay>();
    m_villagerRescuedIndicator = GetComponentInChildren<::UI_VillagerRescuedIndicator>();
    // The other references may be missing without a message, but no popup can open without the
    // manager.
    if (!m_popupManager) Debug::LogError("UI_Ingame on '" + gameObject()->name() + "' has no PopupManager");
}

void UI_Ingame::OnEnable() {
    if (Instance() != this) return;
    Ref<UI_Ingame> self(this);
    // The event belongs to no instance and can outlive this object, so the handler holds a Ref and
    // checks it, and OnDisable drops the subscription.
    m_qualityChanged = engine::ScopedSubscription<>(PerformanceManager::OnQualityLevelChanged, [self] {
        if (UI_Ingame* u = self.get()) u->OnQualityLevelChanged();
    });
}

void UI_Ingame::OnDisable() { m_qualityChanged.Reset(); }

void UI_Ingame::OnQualityLevelChanged() {
    if (GameObject* overlays = m_themeOverlays.get()) overlays->SetActive(PerformanceManager::QualityLevel() == 1);
}

// Widget steps land with their screens.
void UI_Ingame::OnGameStart() {
    if (::Joystick* j = m_joystick.get()) j->SetVisible(true);
}

void UI_Ingame::OnGateOpened() {
    // Default counts stages against the level's total, Infinity compares them with the highscore,
    // and Gauntlet shows no banner.
    switch (GameManager::GameMode()) {
        case GameManager::GAMEMODE::Default:
            if (::UI_GateDisplay* d = m_gateDisplay.get()) d->OnGateOpened();
            break;
        case GameManager::GAMEMODE::Infinity:
            if (::UI_InfiniteStageDisplay* d = m_infiniteStageDisplay.get()) d->OnGateOpened();
            break;
        case GameManager::GAMEMODE::Gauntlet: break;
    }
}

void UI_Ingame::OnBattleArenaStart() {
    if (::UI_BattleArenaDisplay* d = m_battleArenaDisplay.get()) d->OnBattleStart();
}

void UI_Ingame::OnBattleArenaCompleted() {
    if (::UI_BattleArenaDisplay* d = m_battleArenaDisplay.get()) d->OnBattleEnd();
}

void UI_Ingame::InitializeBoss(const std::vector<Ref<Destroyable>>& destroyables, const std::string& title) {
    if (::UI_BossHealthBar* bar = m_bossHealthBar.get()) bar->InitializeBoss(destroyables, title);
}

void UI_Ingame::InitializeBoss(const std::vector<Destroyable*>& destroyables, const std::string& title) {
    // Converts the raw pointers to Refs; the explicit vector type selects the overload above,
    // where the unconverted list would call this one again.
    InitializeBoss(std::vector<Ref<Destroyable>>(destroyables.begin(), destroyables.end()), title);
}

void UI_Ingame::OnBossKilled() {
    if (::UI_BossHealthBar* bar = m_bossHealthBar.get()) bar->OnBossDeath();
}
// No handle is kept, so two level-ups run two polls side by side; an open popup holds the other
// one back.
void UI_Ingame::OnLevelUp() { StartRoutine(PollLevelUp()); }

Routine UI_Ingame::PollLevelUp() {
    Ref<UI_Ingame> self(this);
    if (::UI_LevelUpIndicator* flash = m_levelUpIndicator.get()) flash->OnLevelUp();
    float timer = 0.f;
    for (;;) {
        const ::PopupManager* m = m_popupManager.get();
        const UI_Generic* overlay = UI_Generic::Instance();
        const ::PopupManager* om = overlay ? overlay->PopupManager() : nullptr;
        const PlayerIngame* hero = PlayerIngame::Instance();
        // All conditions must hold in the same frame. The timer goes on counting game time while
        // others fail, so a popup closed after three seconds is followed at the first idle frame.
        // With frames of 0.25 s the tests see 0, 0.25, 0.5, 0.75 and 1, and the fifth can pass.
        if (hero && hero->Alive && m && m->Popups().empty() && !m->PopupActing() && timer >= 1.f && !m->Active() &&
            !(om && om->Active())) {
            ShowSkillPopup(Popup_LevelUp::Content::LevelUp);
            co_return;
        }
        timer += Time::deltaTime();
        co_await NextFrame{};
        // The interface may be destroyed during the wait; members must not be touched before this
        // test.
        if (!self) co_return;
    }
}

void UI_Ingame::ShowSkillPopup(Popup_LevelUp::Content content) {
    ::Popup_LevelUp* popup = m_popupLevelUp.get();
    ::PopupManager* m = m_popupManager.get();
    // Tested before the pause, so a missing popup cannot leave the game paused with nothing to
    // choose.
    if (!popup || !m) {
        Debug::LogError("UI_Ingame: no level-up popup to open");
        return;
    }
    // Every skill at its maximum: there is nothing to choose, so the run goes on without pausing.
    if (!::Popup_LevelUp::HasSkillsToOffer()) {
        Debug::LogWarning("UI_Ingame: no skill left to offer at this level-up");
        return;
    }
    popup->SetContentType(content);
    GameManager::PauseGame();
    m->OpenPopup(popup, false, false);
}

// Relies on the skill choice being the top popup, since the close names none.
void UI_Ingame::OnSkillSelected(Skill* skill) {
    if (::PopupManager* m = m_popupManager.get()) m->CloseTopPopup();
    if (::UI_SkillDisplay* card = m_skillDisplay.get()) card->Initialize(skill, true);
}

void UI_Ingame::OnWeaponModSelected(WeaponMod* mod) {
    if (::PopupManager* m = m_popupManager.get()) m->CloseTopPopup();
    if (mod) mod->Apply();
}

void UI_Ingame::OnVillagerRescued() {
    if (::UI_VillagerRescuedIndicator* flash = m_villagerRescuedIndicator.get()) flash->OnVillagerRescued();
}
void UI_Ingame::ShowRevive() {
    if (::Joystick* j = m_joystick.get()) j->SetVisible(false);
    if (::PopupManager* m = m_popupManager.get()) m->OpenPopup(m_popupContinue.get(), false, false);
}

// Counterpart of ShowRevive: brings back the joystick hidden there, then activates the
// tap-to-continue display.
void UI_Ingame::OnRevive() {
    if (::Joystick* j = m_joystick.get()) j->SetVisible(true);
    if (::UI_TapToContinue* tap = m_tapToContinue.get()) tap->Activate();
}

void UI_Ingame::ShowGameOver() {
    ::Popup_LevelEnd* popup = m_popupLevelEnd.get();
    if (!popup) return;
    // Defeat and completion share one popup, so the flag is set before each opening; a leftover
    // true would show the wrong outcome.
    popup->SetCompleted(false);
    if (::PopupManager* m = m_popupManager.get()) m->OpenPopup(popup, false, false);
}

void UI_Ingame::OnQuestCompleted() {
    if (::Joystick* j = m_joystick.get()) j->SetVisible(false);
    ::Popup_LevelEnd* popup = m_popupLevelEnd.get();
    if (!popup) return;
    popup->SetCompleted(true);
    if (::PopupManager* m = m_popupManager.get()) m->OpenPopup(popup, false, false);
}

void UI_Ingame::OpenPausePopup() {
    ::PopupManager* m = m_popupManager.get();
    ::Popup_Pause* pause = m_popupPause.get();
    if (!m || !pause) return;
    if (!m->Popups().empty()) return;
    // The overlay has its own popup stack, which blocks the pause too; without an overlay this
    // stack alone decides.
    if (UI_Generic* overlay = UI_Generic::Instance())
        if (const ::PopupManager* om = overlay->PopupManager(); om && !om->Popups().empty()) return;
    // Pause only for an open that will be accepted, so the run never stands still with nothing shown.
    if (m->PopupActing() || !pause->ReadyToOpen()) return;
    GameManager::PauseGame();
    m->OpenPopup(pause, false, false);
}

void UI_Ingame::ClosePausePopup() {
    if (::PopupManager* m = m_popupManager.get()) m->CloseTopPopup();
}

void UI_Ingame::OpenWeaponModPopup() {
    if (TutorialManager::Instance() || !::Popup_WeaponMod::CanOpen()) return;
    // Unlike the skill choice, this opens without pausing the game here.
    if (::PopupManager* m = m_popupManager.get()) m->OpenPopup(m_popupWeaponMod.get(), false, false);
}

void UI_Ingame::SetPauseButtonVisible(bool visible) {
    if (GameObject* b = m_buttonPause.get()) b->SetActive(visible);
}

Vector3 UI_Ingame::GetScreenPosition(Vector2 input, RectTransform* parent) const {
    // An overlay canvas works in screen pixels; a camera canvas through its camera.
    const engine::Camera* cam = nullptr;
    const Canvas* canvas = GetComponent<Canvas>();
    // Any other render mode goes on with no camera; the object's own camera stands in when the
    // canvas names none.
    if (canvas && canvas->renderMode() == RenderMode::ScreenSpaceCamera) {
        cam = canvas->eventCamera();
        if (!cam) cam = m_camera.get();
    }
    Vector2 local{0.f};
    // A point that cannot be converted gives zero, the same result as a hit on the parent's
    // origin.
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, input, cam, local)) return Vector3(0.f);
    return Vector3(local.x, local.y, 0.f);
}

Routine UI_Ingame::SampleAnimation(Animation* animator, AnimationClip* clip, int loops) {
    // The raw pointers may go stale over the waits, so Refs are held and the animation is tested
    // again before each pass.
    Ref<Animation> anim(animator);
    Ref<AnimationClip> clipRef(clip);
    if (!anim || !clipRef) co_return;
    if (!anim->GetClip(clip->name())) anim->AddClip(clip, clip->name());
    anim->set_clip(clip);
    std::vector<AnimationState*> states = anim->states();
    if (states.empty()) co_return;
    const std::string name = states.front()->name();
    // The bound is inclusive: loops 0 plays once, 2 gives passes 0, 1 and 2, and a negative count
    // plays nothing.
    for (int pass = 0; pass <= loops; ++pass) {
        if (!anim || !anim->GetState(name)) co_return;
        co_await uianim::StepStateByHand(anim, name);
    }
}
