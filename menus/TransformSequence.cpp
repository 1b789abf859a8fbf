/*
 * Moves an object endlessly through a ring of poses, with a tween and a pause per step, and adds
 * two small visual helpers. Start records the object's position and launches Loop, which blends
 * from each step to the next through Apply.
 */
#include "menus/TransformSequence.h"

#include "engine/Application.h"
#include "engine/Time.h"

using namespace engine;

void TransformSequence::TransformData::Reflect(TypeBuilder<TransformData>& t) {
    t.field("Position", &TransformData::Position).field("Rotation", &TransformData::Rotation).field("Scale", &TransformData::Scale);
}
ENGINE_REGISTER(TransformSequence::TransformData);

void TransformSequence::Step::Reflect(TypeBuilder<Step>& t) {
    t.field("Name", &Step::Name)
        .field("TransformData", &Step::TransformData)
        .field("TweenTime", &Step::TweenTime)
        .field("DelayAfter", &Step::DelayAfter)
        .field("EventOnStart", &Step::EventOnStart);
}
ENGINE_REGISTER(TransformSequence::Step);

void TransformSequence::Reflect(TypeBuilder<TransformSequence>& t) {
    t.field("m_initialDelay", &TransformSequence::m_initialDelay).field("m_sequence", &TransformSequence::m_sequence);
}
ENGINE_REGISTER(TransformSequence);

void TransformSequence::SetSequence(std::vector<Step> steps, float initialDelay) {
    m_sequence = std::move(steps);
    m_initialDelay = initialDelay;
}

void TransformSequence::Start() {
    // Step positions are offsets from this point, while rotation and scale are applied as given.
    m_startPos = transform()->position();
    // An empty sequence never starts the loop, so SetSequence has to supply steps before Start
    // runs.
    if (m_sequence.empty()) return;
    StartRoutine(Loop());
}

void TransformSequence::Apply(const TransformData& from, const TransformData& to, float s) {
    Transform* t = transform();
    t->set_position(Vec3::Lerp(m_startPos + from.Position, m_startPos + to.Position, s));
    t->set_rotation(Quat::Lerp(Quat::Euler(from.Rotation), Quat::Euler(to.Rotation), s));
    t->set_localScale(Vec3::Lerp(from.Scale, to.Scale, s));
}

Routine TransformSequence::Loop() {
    Ref<TransformSequence> self(this);
    m_running = true;
    co_await WaitForSeconds(m_initialDelay);
    size_t i = 0;
    while (self && !m_sequence.empty()) {
        const size_t n = m_sequence.size();
        // SetSequence may have shortened the list during a wait: index 3 in a new list of two
        // becomes 1.
        i %= n;
        // Copied, because the tween spans many frames in which the list may be replaced.
        const TransformData from = m_sequence[i].TransformData;
        const TransformData to = m_sequence[(i + 1) % n].TransformData;
        const float tween = m_sequence[i].TweenTime;
        const float delay = m_sequence[i].DelayAfter;
        // The event belongs to the step being entered, not the one being left. After the last step
        // that is step 0, and a single step follows itself.
        m_sequence[(i + 1) % n].EventOnStart.Invoke();
        // The event may have destroyed this component, so it is checked before anything else is
        // touched.
        if (!self) co_return;
        // A zero or negative time jumps straight to the target and also avoids dividing by zero
        // below.
        if (tween <= 0.f) {
            Apply(from, to, 1.f);
        } else {
            float t = 0.f;
            while (t <= 1.f) {
                Apply(from, to, Mathf::SmoothStep(0.f, 1.f, t));
                // Progress is a share of the tween time: a 0.5 second frame in a 2 second tween
                // adds 0.25, which SmoothStep eases to about 0.16.
                t += Time::deltaTime() / tween;
                co_await NextFrame{};
                if (!self) co_return;
            }
        }
        co_await WaitForSeconds(delay);
        i = (i + 1) % n;
    }
}

void ScaleWithScreenSize::Reflect(TypeBuilder<ScaleWithScreenSize>& t) {
    t.field("m_scaleFactor", &ScaleWithScreenSize::m_scaleFactor);
}
ENGINE_REGISTER(ScaleWithScreenSize);

void ScaleWithScreenSize::Start() {
    Vector3 s = transform()->localScale();
    // Only x follows the screen, and only once: a factor of 0.01 on a width of 1080 gives 10.8.
    // Later width changes are not picked up.
    s.x = m_scaleFactor * static_cast<float>(Screen::width());
    transform()->set_localScale(s);
}

void TimedReward_UpsellVisual::Reflect(TypeBuilder<TimedReward_UpsellVisual>& t) {
    t.field("m_rewardID", &TimedReward_UpsellVisual::m_rewardID).field("m_content", &TimedReward_UpsellVisual::m_content);
}
ENGINE_REGISTER(TimedReward_UpsellVisual);

void TimedReward_UpsellVisual::SetActive(bool active) {
    // Switches the content object, not the one carrying this component.
    if (GameObject* g = m_content.get()) g->SetActive(active);
}
