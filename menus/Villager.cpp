/*
 * Runs a villager's behaviour as two routines that hand over to each other. IdleSequence
 * alternates between resting and walking to a point from the village manager. OnTap stops it and
 * starts GreetSequence, which halts the walk, turns the villager to the camera, waits, and starts
 * idling again.
 */
#include "menus/Villager.h"

#include "engine/Random.h"
#include "engine/Time.h"
#include "foundation/SFXConfig.h"
#include "menus/MainMenu_VillageManager.h"
#include "menus/UI_MainMenu_Page_Village.h"

using namespace engine;

void Villager::Reflect(TypeBuilder<Villager>& t) {
    t.field("m_animator", &Villager::m_animator)
        .field("m_clipIdle", &Villager::m_clipIdle)
        .field("m_clipMove", &Villager::m_clipMove)
        .field("m_clipGreet", &Villager::m_clipGreet)
        .field("m_SFXMumble", &Villager::m_SFXMumble);
}
ENGINE_REGISTER(Villager);

void Villager::Awake() {
    m_agent = GetComponent<NavMeshAgent>();
    transform()->set_rotation(Quat::Euler(Vector3(0.f, Random::Range(0.f, 360.f), 0.f)));
}

void Villager::Initialize(Type type) {
    if (type == Type::Menu) m_idleSequence = StartRoutine(IdleSequence());
}

void Villager::CrossFade(AnimationClip* clip) {
    Animation* a = m_animator.get();
    if (!a || !clip) return;
    // The fade goes by name, so the clip is first added to the animation under that name.
    a->AddClip(clip, clip->name());
    a->CrossFade(clip->name(), FadeSeconds);
}

Routine Villager::IdleSequence() {
    for (;;) {
        CrossFade(m_clipIdle.get());
        co_await WaitForSeconds(Random::Range(2.f, 10.f));
        MainMenu_VillageManager* village = MainMenu_VillageManager::Instance();
        NavMeshAgent* agent = m_agent.get();
        // Going back to the top leads through the timed wait again, so a missing village or agent
        // does not make the loop spin.
        if (!village || !agent) continue;
        agent->SetDestination(village->GetNewPosition());
        CrossFade(m_clipMove.get());
        co_await WaitUntil([this] {
            const NavMeshAgent* a = m_agent.get();
            // A vanished agent ends the wait too; otherwise the villager would wait for an arrival
            // that cannot come.
            return !a || Vec3::Distance(transform()->position(), a->destination()) < ArrivedWithin;
        });
    }
}

void Villager::OnTap() {
    if (auto* page = engine::World::FindObjectOfType<UI_MainMenu_Page_Village>()) page->OnVillagerTapped(this);
    // Idling would otherwise pick a new destination or clip in the middle of the greeting.
    StopRoutine(m_idleSequence);
    StartRoutine(GreetSequence());
}

Routine Villager::GreetSequence() {
    m_greeting = true;
    if (SFXConfig* mumble = m_SFXMumble.get()) mumble->Play();
    // Its own position as destination ends the current walk.
    if (NavMeshAgent* agent = m_agent.get()) agent->SetDestination(transform()->position());
    CrossFade(m_clipGreet.get());
    const MainMenu_VillageManager* village = MainMenu_VillageManager::Instance();
    const Camera* camera = village ? village->Camera.get() : nullptr;
    if (camera) {
        const Quaternion start = transform()->rotation();
        Vector3 toCamera = Vec3::Normalized(camera->transform()->position() - transform()->position());
        // Dropping the height keeps the villager upright while it turns.
        toCamera.y = 0.f;
        // A camera straight above leaves no direction to turn to.
        const Quaternion end = Vec3::SqrMagnitude(toCamera) > 1e-8f ? Quat::LookRotation(toCamera) : start;
        for (float t = 0.f; t < 1.f; t += Time::deltaTime() / TurnSeconds) {
            transform()->set_rotation(Quat::Lerp(start, end, Mathf::SmoothStep(0.f, 1.f, t)));
            co_await NextFrame{};
        }
        // The loop ends once t reaches 1 without drawing that step, so the final rotation is set
        // here.
        transform()->set_rotation(end);
    }
    co_await WaitForSeconds(GreetSeconds);
    m_greeting = false;
    m_idleSequence = StartRoutine(IdleSequence());
}
