#pragma once
// A player made of injected touches: it drags the joystick towards the nearest
// enemy or on along the level, lets go so the hero can shoot, picks the first
// skill card, declines the revive and the healer's and salesman's offers, takes
// the wizard's first mod and walks onto the end pedestal. It reads
// positions from the world as a person reads the screen, and touches the
// screen only through the engine's input queue.
#include <optional>

#include "engine/Math.h"
#include "engine/Object.h"

class Popup_Continue;
class Popup_LevelEnd;
class Popup_LevelUp;
class Popup_Medic;
class Popup_Salesman;
class Popup_WeaponMod;
class UI_TapToContinue;
namespace engine {
class GameObject;
}

namespace arvelle {

class ScriptedPlayer {
public:
    // Queues this frame's input; call once before each frame.
    void Tick();
    // Lets go of the screen, e.g. before handing the run back.
    void Release();

private:
    enum class Finger { Up, Pressed, Dragging };

    // Returns true when a popup took this frame's input.
    bool HandlePopups();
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
    engine::Ref<Popup_Medic> m_medic;
    engine::Ref<Popup_Salesman> m_salesman;
    engine::Ref<Popup_WeaponMod> m_wizard;
    int m_findCooldown = 0;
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
