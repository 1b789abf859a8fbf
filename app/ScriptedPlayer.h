#pragma once
// A player made of injected touches: it drags the joystick towards the nearest
// enemy or on along the level, lets go so the hero can shoot, picks the first
// skill card, declines the revive (or first asks for it with a rewarded ad) and
// the healer's and salesman's offers, takes the wizard's first mod and walks
// onto the end pedestal. It reads
// positions from the world as a person reads the screen, and touches the
// screen only through the engine's input queue. Outside a level it accepts the
// consent dialog, walks the tutorial to its end and taps named buttons; in the
// menu it answers the overlay's popups and follows the guidance finger.
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

class Popup_AdFailed;
class Popup_Continue;
class Popup_LevelEnd;
class Popup_LevelUp;
class Popup_Medic;
class Popup_Salesman;
class Popup_WeaponMod;
class UI_TapToContinue;
class UI_Generic;
class Popup_WorldUnlocked;
class Enemy;
class QuestBoss;
class QuestEndPedestal;
namespace engine {
class GameObject;
}

namespace arvelle {

class ScriptedPlayer {
public:
    enum class ReviveChoice { Decline, Ad };
    explicit ScriptedPlayer(ReviveChoice revive = ReviveChoice::Decline) : m_reviveChoice(revive) {}

    // Queues this frame's input; call once before each frame.
    void Tick();
    // Lets go of the screen, e.g. before handing the run back.
    void Release();
    // Ad-failed notices the player confirmed.
    int AdFailedNotices() const { return m_adFailedNotices; }
    // Taps continue on the level-end popup once it shows (off: the popup is left open).
    void SetContinueAtLevelEnd(bool on) { m_continueAtLevelEnd = on; }
    // Taps the active element with this name or path when no tap is under way; true when tapped.
    bool TapNamed(const std::string& pathOrName);

    // The menu's overlay: whether a popup or a reveal is up, and what was just answered
    // (empty when nothing was tapped). The daily reward is claimed, the world unlock
    // continued, the resume offer declined and the rate popup answered.
    struct MenuStep {
        enum class Answer { None, DailyReward, WorldUnlocked, Resume, Rate };
        bool busy = false;
        Answer answer = Answer::None;
        // What was answered, as the road prints it.
        std::string answered;
    };
    // Call once before each menu frame, in place of Tick.
    MenuStep HandleMenuPopups();
    // The element the guidance finger points at, or null when no finger shows; sequence names
    // the running guidance.
    static const engine::GameObject* GuidedElement(std::string* sequence = nullptr);
    // Taps that element when no tap is under way; true when tapped.
    bool TapElementNow(const engine::GameObject* element);

    // The consent dialog's accept button.
    static constexpr const char* ConsentAcceptPath = "GDPRDialog(Clone)/Panel/AcceptButton";
    // The tutorial's final zone, walked to once its enemies are gone.
    static constexpr const char* TutorialEndName = "TutorialEnd";

private:
    enum class Finger { Up, Pressed, Dragging };

    // Returns true when a popup took this frame's input.
    bool HandlePopups();
    // The revive offer: the ad once when chosen (its failure notice confirmed), then the decline.
    void HandleRevive(Popup_Continue* revive);
    // The overlay's ad-failed notice when it is open.
    Popup_AdFailed* AdFailedNotice() const;
    // Looks the popups up again, a few times a second, while any is missing.
    void FindPopups();
    // Taps an interface element over two frames; returns false when it has no screen point.
    bool TapElement(const engine::GameObject* element);
    // Where the hero should walk next; none to stand still.
    std::optional<engine::Vector3> Goal();
    // The next point on the walkable path towards target.
    engine::Vector3 Steer(const engine::Vector3& from, const engine::Vector3& target) const;
    void Walk(const engine::Vector3& worldDirection);
    engine::Vector2 TouchStart() const;

    engine::Ref<Popup_LevelEnd> m_levelEnd;
    engine::Ref<Popup_Continue> m_revive;
    engine::Ref<Popup_LevelUp> m_levelUp;
    engine::Ref<UI_TapToContinue> m_tapCatcher;
    ReviveChoice m_reviveChoice = ReviveChoice::Decline;
    // The rewarded ad of the current offer was asked for.
    bool m_adRequested = false;
    int m_adFailedNotices = 0;
    bool m_continueAtLevelEnd = false;
    engine::Ref<Popup_Medic> m_medic;
    engine::Ref<Popup_Salesman> m_salesman;
    engine::Ref<Popup_WeaponMod> m_wizard;
    // The overlay's world-unlock notice, looked up once per overlay.
    engine::Ref<UI_Generic> m_overlay;
    engine::Ref<Popup_WorldUnlocked> m_worldUnlocked;
    int m_findCooldown = 0;
    // The scene's live enemies, bosses and end pedestals.
    void GatherTargets();
    std::vector<const Enemy*> m_enemies;
    std::vector<const QuestBoss*> m_bosses;
    std::vector<QuestEndPedestal*> m_pedestals;
    // The way to walk is decided a few times a second, as a person glances at the screen.
    int m_decideCooldown = 0;
    std::optional<engine::Vector3> m_direction;

    Finger m_finger = Finger::Up;
    engine::Vector2 m_base{0.f};
    engine::Vector2 m_pointer{0.f};
    // A tap in progress: the release follows on the next frame.
    std::optional<engine::Vector2> m_tapRelease;
    int m_tapCooldown = 0;
    // Stuck detection while walking.
    engine::Vector3 m_lastProgressPos{0.f};
    double m_lastProgressTime = 0.0;
    double m_sidestepUntil = 0.0;
    float m_sidestepSign = 1.f;
};

}  // namespace arvelle
