/*
 * Keeps the state of particle systems, trails and lines, and moves the first two forward in time.
 * Enabling a component puts it in a shared list and, the first time, hooks the two StepAll
 * functions to the player's phases: particles in the animation phase, trails in the late frame
 * phase. Each step ages what exists, removes what has expired and only then adds new particles or
 * points. Lines have no step; they hold the positions they are given.
 */
#include "engine/Effects.h"

#include <algorithm>
#include <cmath>

#include "engine/CheckedFields.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/ScratchStack.h"
#include "engine/Time.h"

namespace engine {

namespace {
struct EffectLists {
    std::vector<Ref<ParticleSystem>> systems;
    std::vector<Ref<TrailRenderer>> trails;
    // The lists as a step began (a callback may change them).
    ScratchStack<Ref<ParticleSystem>> systemsStep;
};
// Allocated once and never deleted, so a ParticleSystem destroyed during program exit can still
// take itself off the list.
EffectLists& L() {
    static EffectLists& l = *new EffectLists();
    return l;
}
template <class T>
void Unlist(std::vector<Ref<T>>& v, T* p) {
    // Also drops references whose object is gone. Calling it for an object that is not listed
    // changes nothing for that object.
    std::erase_if(v, [p](const Ref<T>& r) { return !r || r.get() == p; });
}
void HookPhases() {
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    Player::animationPhase().Subscribe([] { ParticleSystem::StepAll(); });
    Player::lateFramePhase().Subscribe([] { TrailRenderer::StepAll(); });
}
// The comma expression turns the registration into an initialiser, so it runs at static
// initialisation. A reset replaces the lists with empty ones.
const bool g_resetRegistered = (EngineReset::Register("Effects", [] { L() = EffectLists(); }), true);
std::string ObjectName(const Component* c) { return c->gameObject() ? c->gameObject()->name() : std::string(); }
}  // namespace

// ---------------------------------------------------------------- particle system

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    // The lower bound keeps the duration above zero, as set_duration does; Simulate divides by it
    // in fmod.
    RangeField(t, "m_duration", &ParticleSystem::m_duration, 0.0001f);
    t.field("m_loop", &ParticleSystem::m_loop)
        .field("m_playOnAwake", &ParticleSystem::m_playOnAwake)
        .field("m_startColor", &ParticleSystem::m_startColor);
    RangeField(t, "m_startLifetime", &ParticleSystem::m_startLifetime, 0.f);
    t.field("m_startSpeed", &ParticleSystem::m_startSpeed).field("m_startSize", &ParticleSystem::m_startSize);
    FieldInfo f;
    f.name = "m_maxParticles";
    // RangeField handles float members only, so this int has its own reader. A negative number is
    // a load error and leaves the member unchanged, because the maximum is cast to size_t wherever
    // it is used.
    f.read = [](void* obj, const Json& j, LoadContext& ctx) {
        int n = 0;
        Codec<int>::Read(j, n, ctx);
        if (n < 0) ctx.Error("the particle maximum cannot be negative");
        else static_cast<ParticleSystem*>(obj)->m_maxParticles = n;
    };
    f.write = [](const void* obj, SaveContext&) { return Json(static_cast<const ParticleSystem*>(obj)->m_maxParticles); };
    t.info.fields.push_back(std::move(f));
    RangeField(t, "m_emissionRate", &ParticleSystem::m_emissionRate, 0.f);
    t.op("Play", [](ParticleSystem& p, const Json&) { p.Play(); });
    t.op("Stop", [](ParticleSystem& p, const Json&) { p.Stop(); });
}
ENGINE_REGISTER(ParticleSystem);

ParticleSystem::~ParticleSystem() { Unlist(L().systems, this); }

void ParticleSystem::set_maxParticles(int n) {
    // A negative maximum counts as 0. Surplus particles are cut from the end of the list, which is
    // where Emit appends.
    m_maxParticles = std::max(0, n);
    if (m_particles.size() > static_cast<size_t>(m_maxParticles)) m_particles.resize(static_cast<size_t>(m_maxParticles));
}

// The const_cast lets the const IsAlive share this with Play, Stop and Clear. A system without a
// game object acts on itself alone.
std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) const {
    if (!withChildren || !gameObject()) return {const_cast<ParticleSystem*>(this)};
    return gameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) {
        // A second Play on a running system changes nothing, so its cycle does not restart. A
        // stopped system starts a new cycle and keeps the particles still alive.
        if (p->m_playing && p->m_emitting) continue;
        p->m_playing = true;
        p->m_emitting = true;
        p->m_time = 0;
        p->m_emitDebt = 0;
        // Simulate does not emit in this frame: after Play in frame 10, emission starts with the
        // step of frame 11.
        p->m_startFrame = Time::frameCount();
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* p : Family(withChildren)) {
        p->m_emitting = false;
        p->m_time = 0;
        // With StopEmitting the particles stay and StepAll keeps ageing them, so IsAlive can be
        // true while isPlaying is already false.
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) p->m_particles.clear();
        p->m_playing = false;
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) p->m_particles.clear();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    for (ParticleSystem* p : Family(withChildren))
        if (p->m_emitting || !p->m_particles.empty()) return true;
    return false;
}

// Works on a stopped system too, since it does not look at m_emitting. The whole batch shares one
// origin and velocity. Particles over the maximum are dropped, not owed for later, and a count of
// zero or less adds none.
void ParticleSystem::Emit(int count) {
    const Vector3 origin = transform() ? transform()->position() : Vector3(0.f);
    const Vector3 dir = transform() ? transform()->forward() : Vec3::forward;
    for (int i = 0; i < count && m_particles.size() < static_cast<size_t>(m_maxParticles); ++i)
        m_particles.push_back({origin, dir * m_startSpeed, m_startColor, m_startSize, m_startLifetime, m_startLifetime});
}

int ParticleSystem::GetParticles(std::vector<Particle>& buffer) const {
    const size_t n = std::min(buffer.size(), m_particles.size());
    std::copy_n(m_particles.begin(), n, buffer.begin());
    return static_cast<int>(n);
}

void ParticleSystem::SetParticles(const std::vector<Particle>& buffer, int size) {
    // The smallest of three limits wins: size 50 with a buffer of 20 and a maximum of 10 keeps 10.
    // A negative size counts as 0.
    const size_t n = std::min({static_cast<size_t>(std::max(0, size)), buffer.size(), static_cast<size_t>(m_maxParticles)});
    m_particles.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
}

void ParticleSystem::EngineEnable() {
    (void)g_resetRegistered;
    HookPhases();
    // Removed before it is added, so a system is never listed twice and stepped twice in a frame.
    Unlist(L().systems, this);
    L().systems.emplace_back(this);
    // Starts this system alone; systems on child objects have their own m_playOnAwake and start
    // when they are enabled.
    if (m_playOnAwake) Play(false);
}

void ParticleSystem::EngineDisable() {
    Unlist(L().systems, this);
    // Clears the particles as well, so a system that is enabled again starts empty.
    Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::EngineDestroy() { Unlist(L().systems, this); }

void ParticleSystem::StepAll() {
    ScratchStack<Ref<ParticleSystem>>::Scope live(L().systemsStep, L().systems);
    const float dt = Time::deltaTime();
    // The list is a copy, so a system destroyed or disabled earlier in this same step is still in
    // it and has to be skipped here.
    for (auto& r : live.list())
        if (ParticleSystem* p = r.get(); p && p->isActiveAndEnabled()) p->Simulate(dt);
}

void ParticleSystem::Simulate(float dt) {
    // With game time standing still nothing ages, moves or is emitted.
    if (dt <= 0.f) return;
    for (auto& p : m_particles) {
        p.remainingLifetime -= dt;
        p.position += p.velocity * dt;
    }
    // Done before emission, so the dead free their places under the maximum. Particles emitted
    // below are first aged in the next step.
    std::erase_if(m_particles, [](const Particle& p) { return p.remainingLifetime <= 0.f; });
    if (m_emitting && m_startFrame != Time::frameCount()) {
        float emitTime = dt;
        m_time += dt;
        if (m_time >= m_duration) {
            if (m_loop) {
                m_time = std::fmod(m_time, m_duration);
            } else {
                // Only the part of the step inside the duration emits. With duration 5, time 4.9
                // and a step of 0.3, the time reaches 5.2, so 0.2 is taken off and 0.1 s of
                // emission remains. A looping system would instead go on at 0.2 with the full 0.3.
                emitTime -= m_time - m_duration;
                m_time = m_duration;
                m_emitting = false;
            }
        }
        // The fraction of a particle is carried over. At 10 per second and steps of 0.016 s the
        // debt grows by 0.16, reaches 1.12 in the seventh step, emits one particle and keeps 0.12.
        // The clamp matters when the duration was shortened below the current time, which would
        // make emitTime negative.
        m_emitDebt += m_emissionRate * std::max(0.f, emitTime);
        const int whole = static_cast<int>(m_emitDebt);
        m_emitDebt -= static_cast<float>(whole);
        Emit(whole);
    }
    // A system that does not loop counts as playing until its last particle has died.
    if (!m_emitting && m_particles.empty()) m_playing = false;
}

// ---------------------------------------------------------------- trail renderer

void TrailRenderer::Reflect(TypeBuilder<TrailRenderer>& t) {
    RangeField(t, "m_time", &TrailRenderer::m_time, 0.f);
    RangeField(t, "m_minVertexDistance", &TrailRenderer::m_minVertexDistance, 0.f);
    t.field("m_emitting", &TrailRenderer::m_emitting);
}
ENGINE_REGISTER(TrailRenderer);

TrailRenderer::~TrailRenderer() = default;  // the next step drops it from the list

Vector3 TrailRenderer::GetPosition(int i) const {
    // Indices count live points from m_front on, so 0 is the oldest one kept. An index out of
    // range is logged and gives the zero vector.
    if (i < 0 || i >= positionCount()) {
        Debug::LogError("TrailRenderer on '" + ObjectName(this) + "': no point " + std::to_string(i));
        return Vector3(0.f);
    }
    return m_points[m_front + static_cast<size_t>(i)].position;
}

int TrailRenderer::GetPositions(std::vector<Vector3>& buffer) const {
    const size_t n = std::min(buffer.size(), m_points.size() - m_front);
    for (size_t i = 0; i < n; ++i) buffer[i] = m_points[m_front + i].position;
    return static_cast<int>(n);
}

void TrailRenderer::SetPosition(int i, const Vector3& p) {
    if (i < 0 || i >= positionCount()) {
        Debug::LogError("TrailRenderer on '" + ObjectName(this) + "': no point " + std::to_string(i));
        return;
    }
    m_points[m_front + static_cast<size_t>(i)].position = p;
}

void TrailRenderer::SetPositions(const std::vector<Vector3>& positions) {
    const size_t n = std::min(positions.size(), m_points.size() - m_front);
    for (size_t i = 0; i < n; ++i) m_points[m_front + i].position = positions[i];
}

void TrailRenderer::AddPosition(const Vector3& p) { Add(p, Time::timeAsDouble()); }

void TrailRenderer::Add(const Vector3& p, double born) {
    // Compared with the last live point only; an equal birth time keeps the order. Once the flag
    // is false, Step tests all points until the list has emptied or Clear is called.
    if (m_points.size() > m_front && born < m_points.back().born) m_inBirthOrder = false;
    m_points.push_back({p, born});
}

void TrailRenderer::Clear() {
    m_points.clear();
    m_front = 0;
    m_inBirthOrder = true;
}

// A trail leaves the stepped list at the first step after it was disabled or destroyed: pooled shots
// switch theirs on and off every few frames, and a search of the list at each switch cost more than
// the step itself.
void TrailRenderer::EngineEnable() {
    (void)g_resetRegistered;
    HookPhases();
    // A trail switched off and on between two steps is still listed, and a second entry would step
    // it twice.
    if (m_listed) return;
    m_listed = true;
    L().trails.emplace_back(this);
}

// One pass steps the live trails and drops the rest (a step calls out to nothing that could change the list).
void TrailRenderer::StepAll() {
    auto& all = L().trails;
    size_t kept = 0;
    for (auto& r : all) {
        TrailRenderer* t = r.get();
        if (!t || !t->isActiveAndEnabled()) {
            // Lets the next EngineEnable add the trail again.
            if (t) t->m_listed = false;
            continue;
        }
        t->Step();
        // Live entries close up towards the front: with the middle one of three disabled, the
        // third moves to slot 1 and the list shrinks to two. kept never passes the entry being
        // read, so no unread entry is overwritten.
        all[kept++] = r;
    }
    all.resize(kept);
}

void TrailRenderer::Step() {
    const double now = Time::timeAsDouble();
    // With m_time 5, a point born at 10.0 expires in the first step at or after 15.0.
    auto expired = [&](const Point& p) { return now - p.born >= m_time; };
    if (m_inBirthOrder) {
        // The expired points are the oldest, at the front: the search stops at the first one kept.
        m_front = static_cast<size_t>(std::find_if_not(m_points.begin() + static_cast<std::ptrdiff_t>(m_front), m_points.end(), expired) -
                                      m_points.begin());
        // Waiting for half means an erase shifts no more live points than it removes: of 100
        // points, 49 expired ones stay in place and 50 are erased.
        if (m_front * 2 >= m_points.size()) {
            m_points.erase(m_points.begin(), m_points.begin() + static_cast<std::ptrdiff_t>(m_front));
            m_front = 0;
        }
    } else {
        // Points already passed by m_front go first; otherwise a raised m_time could bring them
        // back. The front must then be 0, since erase_if shifts the indices.
        m_points.erase(m_points.begin(), m_points.begin() + static_cast<std::ptrdiff_t>(m_front));
        m_front = 0;
        std::erase_if(m_points, expired);
        if (m_points.empty()) m_inBirthOrder = true;
    }
    // Tested after the expiry, so a trail that no longer emits still fades out.
    if (!m_emitting) return;
    const Vector3 here = transform()->position();
    // The emptiness test comes first because back() needs a live point. Distance is measured from
    // the last point, not from the last step: at 0.03 per step and a minimum of 0.1, the fourth
    // step adds a point at 0.12.
    if (m_points.size() == m_front || Vec3::Distance(m_points.back().position, here) >= m_minVertexDistance) Add(here, now);
}

// ---------------------------------------------------------------- line renderer

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& t) {
    t.field("m_positions", &LineRenderer::m_positions).field("m_useWorldSpace", &LineRenderer::m_useWorldSpace);
}
ENGINE_REGISTER(LineRenderer);

// Shrinking keeps the first points; a negative count empties the line.
void LineRenderer::set_positionCount(int n) { m_positions.resize(static_cast<size_t>(std::max(0, n)), Vector3(0.f)); }

Vector3 LineRenderer::GetPosition(int i) const {
    if (i < 0 || i >= positionCount()) {
        Debug::LogError("LineRenderer on '" + ObjectName(this) + "': no point " + std::to_string(i));
        return Vector3(0.f);
    }
    return m_positions[static_cast<size_t>(i)];
}

void LineRenderer::SetPosition(int i, const Vector3& p) {
    // A write never extends the line: an index out of range is logged and ignored, so
    // set_positionCount or SetPositions has to make room first.
    if (i < 0 || i >= positionCount()) {
        Debug::LogError("LineRenderer on '" + ObjectName(this) + "': no point " + std::to_string(i));
        return;
    }
    m_positions[static_cast<size_t>(i)] = p;
}

}  // namespace engine
