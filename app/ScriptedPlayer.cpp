/*
 * Plays the game by queueing pointer presses, moves and releases. Each Tick deals first with the
 * consent dialog, then with open popups, and steers the hero only when neither took the frame:
 * Goal picks a place, Steer the next point on the way there, and Walk turns that direction into a
 * joystick drag. Taps and the drag share one finger state and one cooldown counted in frames, so
 * Tick's paths lift the dragging finger before they tap. HandleMenuPopups takes Tick's place in
 * the menu; both count the cooldown down, so calling both in one frame would shorten it.
 */
#include "app/ScriptedPlayer.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "ads_analytics/AdManager.h"
#include "combat/Enemy.h"
#include "combat/QuestBoss.h"
#include "engine/Application.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/Navigation.h"
#include "engine/Time.h"
#include "engine/UITestDriver.h"
#include "framework/QGenericGDPR.h"
#include "hero/IngameCamera.h"
#include "hero/PlayerIngame.h"
#include "hero/PlayerRangeDetection.h"
#include "levels/LevelManager.h"
#include "levels/LevelRoom.h"
#include "levels/QuestEndPedestal.h"
#include "menus/TutorialManager.h"
#include "ui/Button_Skill.h"
#include "ui/Popup_Continue.h"
#include "ui/Popup_LevelEnd.h"
#include "ui/Popup_LevelUp.h"
#include "economy/DailyLoginRewardManager.h"
#include "economy/Item.h"
#include "menus/FTUEManager.h"
#include "menus/FTUESequence.h"
#include "menus/Popup_DailyLoginReward.h"
#include "menus/Popup_LoadPreviousGame.h"
#include "menus/Popup_RateGame.h"
#include "menus/Popup_WorldUnlocked.h"
#include "menus/UI_MainMenu.h"
#include "ui/PopupManager.h"
#include "ui/UISequence.h"
#include "ui/UI_Generic.h"
#include "ui/Popup_Offers.h"
#include "ui/Popup_WeaponMod.h"

using engine::Input;
using engine::Vector2;
using engine::Vector3;

namespace arvelle {

namespace {
// Enemies this close are worth walking to; farther ones are left for later.
constexpr float kChaseRange = 30.f;
// Frames between two taps, so a slow popup is not tapped twice.
constexpr int kTapCooldownFrames = 20;
// Joystick gestures, in screen heights.
constexpr float kDragStart = 0.03f;
// Measured from where the first short move ends, not from the press: on a screen 1000 pixels high
// the finger moves 30 pixels, then holds 120 pixels from there.
constexpr float kDragReach = 0.12f;
// Seconds of walking without this much progress count as stuck.
constexpr double kStuckSeconds = 2.0;
constexpr float kStuckDistance = 0.3f;
// Shorter than kStuckSeconds, so one sidestep is over before the next can be triggered.
constexpr double kSidestepSeconds = 0.8;
// The counter lets 30 calls pass and walks the scenes on the next, so on every 31st call.
constexpr int kFindFrames = 30;
// Likewise six frames keep the last direction and the seventh decides anew.
constexpr int kDecideFrames = 6;

// Height is left out, so a target standing higher or lower does not seem farther away: from (0, 5,
// 0) to (3, 0, 4) is 5.
float FlatDistance(const Vector3& a, const Vector3& b) { return glm::length(Vector2(a.x - b.x, a.z - b.z)); }

// An empty slot takes c when it is a T: in a walk, the first T found.
template <class T>
void TakeFirst(engine::Ref<T>& slot, engine::Component* c) {
    if (slot) return;
    if (T* t = engine::ComponentCast<T>(c)) slot = t;
}

// Null stands both for a popup not found yet and for one that is loaded but closed, so callers
// test a single pointer.
template <class T>
T* IfOpen(const engine::Ref<T>& popup) {
    T* p = popup.get();
    return p && p->IsOpen() ? p : nullptr;
}
}  // namespace

Vector2 ScriptedPlayer::TouchStart() const {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // The lower middle of the screen, or the first nearby spot no interface element covers.
    for (float y : {0.3f, 0.4f, 0.2f, 0.5f}) {
        const Vector2 p(w * 0.5f, h * y);
        std::vector<engine::RaycastResult> hits;
        // Without an event system the hit list stays empty and the first height is accepted.
        if (engine::EventSystem::current()) engine::EventSystem::RaycastAll(p, hits);
        if (hits.empty()) return p;
    }
    // All four spots are covered: the first height is used anyway, so Walk gets a point to press
    // in every case.
    return {w * 0.5f, h * 0.3f};
}

// Lifts at m_pointer, the last place pressed or dragged to. With the finger already up it queues
// nothing, so it can be called at any time; the next Walk then begins with a new press.
void ScriptedPlayer::Release() {
    if (m_finger == Finger::Up) return;
    Input::InjectPointerUp(m_pointer);
    m_finger = Finger::Up;
}

// The finger is lifted only once the element is known to be active, so a failed lookup does not
// interrupt a walk.
bool ScriptedPlayer::TapNamed(const std::string& pathOrName) {
    if (m_tapCooldown > 0) return false;
    const engine::GameObject* element = engine::UITestDriver::FindElement(pathOrName);
    if (!element || !element->activeInHierarchy()) return false;
    Release();
    return TapElement(element);
}

// Leaves the cooldown test and the lifting of the joystick finger to its callers. A null element
// or one without a screen point queues nothing and starts no cooldown, so the next frame may try
// again.
bool ScriptedPlayer::TapElement(const engine::GameObject* element) {
    Vector2 p;
    if (!element || !engine::UITestDriver::ScreenPointOf(element, p)) return false;
    // A press and its release queued together: the release lands a frame later.
    Input::InjectPointerDown(p);
    Input::InjectPointerUp(p);
    m_tapCooldown = kTapCooldownFrames;
    return true;
}

bool ScriptedPlayer::TapElementNow(const engine::GameObject* element) {
    if (m_tapCooldown > 0 || !element || !element->activeInHierarchy()) return false;
    Release();
    return TapElement(element);
}

// The finger object hangs under the element it points at, so its parent is the answer. When null
// is returned, the sequence text is left as it was; test the pointer before reading it.
const engine::GameObject* ScriptedPlayer::GuidedElement(std::string* sequence) {
    const FTUEManager* guidance = FTUEManager::Instance();
    const engine::GameObject* finger = guidance ? guidance->TappingFinger.get() : nullptr;
    const engine::Transform* target = finger ? finger->transform()->parent() : nullptr;
    if (!target) return nullptr;
    if (sequence) {
        const FTUESequence* running = guidance->CurrentSequence();
        *sequence = running ? running->ID : std::string();
    }
    return target->gameObject();
}

// Answers at most the topmost overlay popup per call. The busy flag is set before the early
// returns, so the caller learns that something is up even while the cooldown runs or a popup is
// still acting.
ScriptedPlayer::MenuStep ScriptedPlayer::HandleMenuPopups() {
    // In the menu this stands for Tick: one frame of the tap's cooldown passes.
    if (m_tapCooldown > 0) --m_tapCooldown;
    MenuStep step;
    UI_Generic* overlay = UI_Generic::Instance();
    PopupManager* popups = overlay ? overlay->PopupManager() : nullptr;
    const UISequenceManager* reveals = overlay ? overlay->SequenceManager() : nullptr;
    const UI_MainMenu* menu = UI_MainMenu::Instance();
    const PopupManager* menuPopups = menu ? menu->PopupManager.get() : nullptr;
    step.busy = (popups && popups->Active()) || (reveals && reveals->Active()) || (menuPopups && menuPopups->Active());
    if (!step.busy || m_tapCooldown > 0 || !popups || popups->PopupActing()) return step;
    Popup* top = popups->TopPopup();
    if (!top || !top->IsOpen()) return step;

    using Answer = MenuStep::Answer;
    // Stays null for a popup of another type, which is then reported as busy but not tapped.
    const char* button = nullptr;
    Answer kind = Answer::None;
    std::string answer;
    if (dynamic_cast<Popup_DailyLoginReward*>(top)) {
        button = "Content/ButtonClaim";
        kind = Answer::DailyReward;
        // Read before the tap is queued, so the text names the reward on offer at the press, e.g.
        // "daily reward claimed: day 3".
        const DailyLoginRewardManager::Reward* today =
            DailyLoginRewardManager::Instance() ? DailyLoginRewardManager::Instance()->TodaysReward : nullptr;
        answer = "daily reward claimed";
        if (today) {
            answer += ": day " + std::to_string(today->DayIndex);
            if (const Item* item = today->ItemData.Item.get())
                answer += " (" + item->ID() + " x" + std::to_string(today->ItemData.Quantity) + ")";
        }
    } else if (dynamic_cast<Popup_WorldUnlocked*>(top)) {
        button = "Content/ButtonContinue";
        kind = Answer::WorldUnlocked;
        answer = "world-unlocked popup dismissed";
    } else if (dynamic_cast<Popup_LoadPreviousGame*>(top)) {
        button = "Content/ButtonDecline";
        kind = Answer::Resume;
        answer = "resume offer declined";
    } else if (dynamic_cast<Popup_RateGame*>(top)) {
        button = "Content/Button_Rate";
        kind = Answer::Rate;
        answer = "rate popup answered (rate)";
    }
    if (!button) return step;
    engine::Transform* b = top->transform()->Find(button);
    if (b && b->gameObject()->activeInHierarchy() && TapElement(b->gameObject())) {
        step.answer = kind;
        step.answered = answer;
    }
    return step;
}

// The walk visits every object of the loaded scenes, hence the countdown. It repeats while one of
// the seven is missing, so a level without a wizard, for example, keeps paying for it.
void ScriptedPlayer::FindPopups() {
    if (m_levelEnd && m_revive && m_levelUp && m_tapCatcher && m_medic && m_salesman && m_wizard) return;
    if (m_findCooldown-- > 0) return;
    m_findCooldown = kFindFrames;
    // One walk of the loaded scenes, inactive objects included, for all that are missing.
    engine::World::ForEachLoadedRoot([this](engine::GameObject* root) {
        root->VisitHierarchy(true, [this](const engine::GameObject* g) {
            for (const auto& c : g->components()) {
                engine::Component* comp = c.get();
                TakeFirst(m_levelEnd, comp);
                TakeFirst(m_revive, comp);
                TakeFirst(m_levelUp, comp);
                TakeFirst(m_tapCatcher, comp);
                TakeFirst(m_medic, comp);
                TakeFirst(m_salesman, comp);
                TakeFirst(m_wizard, comp);
            }
            return true;
        });
    });
}

// The order of the branches is the priority when several are open: level end, world unlock,
// revive, level-up, tap catcher, offer, wizard. It returns true even when nothing could be tapped,
// which keeps Tick from walking behind an open popup.
bool ScriptedPlayer::HandlePopups() {
    FindPopups();
    Popup_LevelEnd* end = IfOpen(m_levelEnd);
    Popup_Continue* revive = IfOpen(m_revive);
    Popup_LevelUp* levelUp = IfOpen(m_levelUp);
    UI_TapToContinue* tapCatcher = m_tapCatcher && m_tapCatcher->Shown() ? m_tapCatcher.get() : nullptr;
    Popup* offer = IfOpen(m_medic);
    if (!offer) offer = IfOpen(m_salesman);
    Popup_WeaponMod* wizard = IfOpen(m_wizard);
    // The overlay's world-unlock notice waits for its continue button.
    Popup_WorldUnlocked* unlocked = nullptr;
    if (UI_Generic* overlay = UI_Generic::Instance()) {
        // Searches again when the overlay is another instance or the notice was not found yet;
        // otherwise the earlier find is reused.
        if (m_overlay.get() != overlay || !m_worldUnlocked) {
            m_overlay = overlay;
            m_worldUnlocked = overlay->GetComponentInChildren<Popup_WorldUnlocked>(true);
        }
        if (Popup_WorldUnlocked* p = m_worldUnlocked.get(); p && p->IsOpen()) unlocked = p;
    }
    if (!end && !revive && !levelUp && !tapCatcher && !offer && !wizard && !unlocked) return false;

    // The joystick finger lifts before anything is tapped.
    if (m_finger != Finger::Up) {
        // Lifting uses up the frame, so the tap is queued on a later call.
        Release();
        return true;
    }
    // A request lives only until the SDK answers, often within the tap's cooldown: look before waiting.
    if (revive && (AdManager::RewardedPending() || AdFailedNotice())) m_adRequested = true;
    if (m_tapCooldown > 0) return true;
    if (end) {
        // With continuing switched off, next stays null: nothing is tapped, but the frame is still
        // taken.
        engine::Transform* next = m_continueAtLevelEnd ? end->transform()->Find("Content/ContinueButton") : nullptr;
        if (next && next->gameObject()->activeInHierarchy()) TapElement(next->gameObject());
        return true;
    }
    if (unlocked) {
        engine::Transform* next = unlocked->transform()->Find("Content/ButtonContinue");
        if (next && next->gameObject()->activeInHierarchy()) TapElement(next->gameObject());
    } else if (revive) {
        HandleRevive(revive);
    } else if (levelUp) {
        if (!levelUp->AllowSelect() || levelUp->SkillButtons().empty()) return true;
        // A card that is shuffling or inactive is left alone; no cooldown starts, so it is looked
        // at again next frame.
        Button_Skill* first = levelUp->SkillButtons().front().get();
        if (first && !first->Shuffling() && first->gameObject()->activeInHierarchy()) TapElement(first->gameObject());
    } else if (tapCatcher) {
        TapElement(tapCatcher->gameObject());
    } else if (offer) {
        engine::Transform* decline = offer->transform()->Find("Content/DeclineButton");
        TapElement(decline ? decline->gameObject() : nullptr);
    } else if (wizard) {
        // The first tap highlights the mod, the second chooses it.
        Button_WeaponMod* first = wizard->m_modButtons.empty() ? nullptr : wizard->m_modButtons.front().get();
        if (first && first->m_canTap && first->gameObject()->activeInHierarchy()) TapElement(first->gameObject());
    }
    return true;
}

Popup_AdFailed* ScriptedPlayer::AdFailedNotice() const {
    UI_Generic* overlay = UI_Generic::Instance();
    Popup_AdFailed* notice = overlay ? overlay->Popup_AdFailed() : nullptr;
    return notice && notice->IsOpen() ? notice : nullptr;
}

// With the ad choice, the ad button is tapped until HandlePopups sees a pending request or a
// failure notice and sets m_adRequested; from then on the decline button is the target. With the
// decline choice it is the target from the start.
void ScriptedPlayer::HandleRevive(Popup_Continue* revive) {
    if (AdManager::RewardedPending()) return;  // the ad is showing
    if (Popup_AdFailed* notice = AdFailedNotice()) {
        engine::Transform* confirm = notice->transform()->Find("Content/ConfirmButton");
        if (TapElement(confirm ? confirm->gameObject() : nullptr)) ++m_adFailedNotices;
        return;
    }
    // The ad until it was asked for (a tap during the popup's opening clip is ignored), then the decline.
    const bool ad = m_reviveChoice == ReviveChoice::Ad && !m_adRequested;
    engine::Transform* button = revive->transform()->Find(ad ? "Content/AdButton" : "Content/DeclineButton");
    TapElement(button ? button->gameObject() : nullptr);
}

Vector3 ScriptedPlayer::Steer(const Vector3& from, const Vector3& target) const {
    engine::NavMeshPath path;
    if (engine::NavMesh::CalculatePath(from, target, engine::NavMesh::AllAreas, path))
        for (const Vector3& corner : path.corners)
            if (FlatDistance(corner, from) > 0.5f) return corner;
    return target;
}

// The tests run by urgency and the first that applies wins: shoot, chase, gem, tutorial end, next
// room. No value makes Tick lift the finger.
std::optional<Vector3> ScriptedPlayer::Goal() {
    PlayerIngame* hero = PlayerIngame::Instance();
    if (!hero || !hero->Alive) return std::nullopt;
    const Vector3 at = hero->transform()->position();

    // A target in range: stand still and let the hero shoot.
    if (hero->Detection && hero->Detection->NearestCharacter && hero->Detection->NearestCharacter->Alive)
        return std::nullopt;

    // Otherwise walk to the nearest living enemy or boss in sight.
    std::optional<Vector3> nearest;
    // Doubles as range limit and best so far: with enemies at 35, 12 and 20, the first is out of
    // range, 12 is taken and 20 no longer beats it.
    float best = kChaseRange;
    auto consider = [&](const Character* c) {
        if (!c->Alive || !c->gameObject()->activeInHierarchy()) return;
        const Vector3 p = c->transform()->position();
        if (const float d = FlatDistance(p, at); d < best) {
            best = d;
            nearest = p;
        }
    };
    GatherTargets();
    for (const Enemy* e : m_enemies) consider(e);
    for (const QuestBoss* b : m_bosses) consider(b);
    if (nearest) return nearest;

    // The gem on the end pedestal: step onto it.
    for (QuestEndPedestal* pedestal : m_pedestals) {
        const QuestEndDiamond* gem = pedestal->m_questEndDiamond.get();
        if (!pedestal->m_activated && gem && gem->m_appeared) return pedestal->transform()->position();
    }

    // The tutorial's end, once its enemies are gone.
    if (TutorialManager::Instance())
        if (const engine::GameObject* end = engine::GameObject::Find(TutorialEndName)) return end->transform()->position();

    // On through the level: the exit of the first room that ends ahead of the hero.
    LevelManager* level = LevelManager::Instance();
    if (!level) return std::nullopt;
    const LevelRoom* next = nullptr;
    float nextEnd = 0.f;
    // Ahead means a larger z, and the list need not be sorted. With the hero at z 10 and ends at
    // 10.5, 42 and 25, the first is within the margin of 1 and 25 beats 42.
    for (const auto& room : level->m_levelRooms) {
        if (!room || !room->m_endNode) continue;
        const float endZ = room->m_endNode->position().z;
        if (endZ > at.z + 1.f && (!next || endZ < nextEnd)) {
            next = room.get();
            nextEnd = endZ;
        }
    }
    if (!next) return std::nullopt;
    // Two units past the end, so the hero walks through it: for an end at z 25 the goal is 27, and
    // from z 24 on the following room is chosen instead.
    return next->m_endNode->position() + Vector3(0.f, 0.f, 2.f);
}

// The lists hold plain pointers that are not owned here; Goal refills them before each use.
void ScriptedPlayer::GatherTargets() {
    const auto enemies = engine::InstanceRegistry<Enemy>::Live();
    const auto bosses = engine::InstanceRegistry<QuestBoss>::Live();
    m_enemies.assign(enemies.begin(), enemies.end());
    m_bosses.assign(bosses.begin(), bosses.end());
    m_pedestals = engine::InstanceRegistry<QuestEndPedestal>::Live();
}

void ScriptedPlayer::Walk(const Vector3& worldDirection) {
    float yaw = 0.f;
    if (IngameCamera* camera = IngameCamera::Instance()) yaw = camera->transform()->eulerAngles().y;
    // Angles run from +z towards +x, hence x before z. With the camera turned 90 degrees, walking
    // along +x gives heading 0 and a drag straight up.
    const float heading = std::atan2(worldDirection.x, worldDirection.z) - glm::radians(yaw);
    const Vector2 dir(std::sin(heading), std::cos(heading));
    const float h = static_cast<float>(engine::Screen::height());
    switch (m_finger) {
        case Finger::Up:
            m_pointer = TouchStart();
            Input::InjectPointerDown(m_pointer);
            m_finger = Finger::Pressed;
            break;
        case Finger::Pressed:
            // The floating joystick sets its base where the drag begins.
            m_pointer += dir * (kDragStart * h);
            m_base = m_pointer;
            Input::InjectPointerMove(m_pointer);
            m_finger = Finger::Dragging;
            break;
        case Finger::Dragging: {
            const Vector2 to = m_base + dir * (kDragReach * h);
            // Changes of half a pixel or less are not sent, so a steady direction leaves the
            // finger still.
            if (glm::length(to - m_pointer) > 0.5f) {
                m_pointer = to;
                Input::InjectPointerMove(m_pointer);
            }
            break;
        }
    }
}

void ScriptedPlayer::Tick() {
    if (m_tapCooldown > 0) --m_tapCooldown;
    // The consent dialog, while it is up.
    if (QMXEXT::QGenericGDPR::ViewCanvas() && TapNamed(ConsentAcceptPath)) return;
    if (HandlePopups()) {
        // Makes the first frame after the popup decide anew instead of following a direction
        // chosen before it.
        m_decideCooldown = 0;
        return;
    }
    PlayerIngame* hero = PlayerIngame::Instance();
    if (!hero) {
        Release();
        return;
    }
    const Vector3 at = hero->transform()->position();
    const double now = engine::Time::timeAsDouble();
    if (m_decideCooldown-- <= 0) {
        m_decideCooldown = kDecideFrames;
        // Cleared first, so a decision without a goal ends the walk.
        m_direction.reset();
        if (const std::optional<Vector3> goal = Goal()) {
            Vector3 toward = Steer(at, *goal) - at;
            toward.y = 0.f;
            // A goal right under the hero gives no usable direction, and normalizing a zero vector
            // would yield invalid numbers.
            if (glm::length(toward) > 1e-3f) m_direction = glm::normalize(toward);
        }
    }
    if (!m_direction || !hero->Alive) {
        Release();
        return;
    }
    // Any state but dragging restarts the clock, so time spent standing to shoot does not count as
    // stuck.
    if (m_finger != Finger::Dragging || FlatDistance(at, m_lastProgressPos) > kStuckDistance) {
        m_lastProgressPos = at;
        m_lastProgressTime = now;
    } else if (now - m_lastProgressTime > kStuckSeconds) {
        // Walking into something: step aside for a moment, the other way each time.
        m_sidestepUntil = now + kSidestepSeconds;
        m_sidestepSign = -m_sidestepSign;
        m_lastProgressPos = at;
        m_lastProgressTime = now;
    }
    Vector3 toward = *m_direction;
    // A quarter turn on the ground: (0, 0, 1) becomes (1, 0, 0), and the sign picks the side. Only
    // this copy is turned; m_direction keeps pointing at the goal.
    if (now < m_sidestepUntil) toward = Vector3(toward.z, 0.f, -toward.x) * m_sidestepSign;
    Walk(toward);
}

}  // namespace arvelle
