/*
 * Implements a set of independent scene components: none calls another, and a few share a
 * random-vector helper. Some capture a base pose or make random draws once in Awake or Start,
 * while others work every frame on a pose, a texture offset or particle data. Reflect lists the
 * authored fields by name, and for some components an operation too. Texture offsets and added
 * clip events are written into a Material or AnimationClip, so their effect can reach beyond the
 * object that holds the component.
 */
#include "foundation/SceneBehaviours.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "foundation/CustomEventManager.h"
#include "foundation/RandomUtils.h"
#include "hero/PlayerIngame.h"

namespace {
// Draws each axis separately, so lo and hi are opposite corners of a box and the result need not
// lie on the line between them.
engine::Vector3 RangeVector(const engine::Vector3& lo, const engine::Vector3& hi) {
    const float x = RandomUtils::Range(lo.x, hi.x);
    const float y = RandomUtils::Range(lo.y, hi.y);
    const float z = RandomUtils::Range(lo.z, hi.z);
    return {x, y, z};
}
}  // namespace

// ---------------------------------------------------------------- Rotate, KeepRotation, markers

void Rotate::Reflect(engine::TypeBuilder<Rotate>& t) { t.field("RotateSpeed", &Rotate::RotateSpeed); }
ENGINE_REGISTER(Rotate);

// Scaling by the frame time keeps the turn independent of frame rate: a speed of 90 on y over a
// 0.02 s frame turns 1.8 degrees.
void Rotate::Update() { transform()->Rotate(RotateSpeed * engine::Time::deltaTime(), engine::Space::Self); }

void KeepRotation::Reflect(engine::TypeBuilder<KeepRotation>&) {}
ENGINE_REGISTER(KeepRotation);
void KeepRotation::Awake() { m_rotation = transform()->rotation(); }
// Written back every frame, so a turn inherited from a moving parent is undone.
void KeepRotation::Update() { transform()->set_rotation(m_rotation); }

// KeepScale and TemporaryParent have no fields and no behaviour; all they can tell other code is
// that they are present on an object.
void KeepScale::Reflect(engine::TypeBuilder<KeepScale>&) {}
ENGINE_REGISTER(KeepScale);
void TemporaryParent::Reflect(engine::TypeBuilder<TemporaryParent>&) {}
ENGINE_REGISTER(TemporaryParent);

// ---------------------------------------------------------------- RandomScaleRotation

void RandomScaleRotation::Reflect(engine::TypeBuilder<RandomScaleRotation>& t) {
    t.field("minPosition", &RandomScaleRotation::minPosition)
        .field("maxPosition", &RandomScaleRotation::maxPosition)
        .field("minRotation", &RandomScaleRotation::minRotation)
        .field("maxRotation", &RandomScaleRotation::maxRotation)
        .field("minScale", &RandomScaleRotation::minScale)
        .field("maxScale", &RandomScaleRotation::maxScale);
}
ENGINE_REGISTER(RandomScaleRotation);

void RandomScaleRotation::Awake() {
    engine::Transform* t = transform();
    // The offset runs along the object's own axes, so it must come before the turn; after it, the
    // same draw would move the object in another direction.
    t->Translate(RangeVector(minPosition, maxPosition), engine::Space::Self);
    t->Rotate(RangeVector(minRotation, maxRotation), engine::Space::Self);
    // Replaces the authored scale, whereas the offset and turn add to the authored pose. Axes are
    // drawn separately, so limits of 1 and 2 can give 1.2, 1.9, 1.4, which stretches the object.
    t->set_localScale(RangeVector(minScale, maxScale));
}

// ---------------------------------------------------------------- Life::RandomRotationTween

void Life::RandomRotationTween::Reflect(engine::TypeBuilder<RandomRotationTween>& t) {
    t.field("axis", &RandomRotationTween::axis)
        .field("amplitude", &RandomRotationTween::amplitude)
        .field("randomness", &RandomRotationTween::randomness)
        .field("maxTimeOffset", &RandomRotationTween::maxTimeOffset)
        .field("minFrequency", &RandomRotationTween::minFrequency)
        .field("maxFrequency", &RandomRotationTween::maxFrequency);
}
ENGINE_REGISTER(Life::RandomRotationTween);

void Life::RandomRotationTween::Start() {
    // Update builds each pose from this fixed rotation and not from the last frame's, so the
    // wobble cannot drift.
    m_rotation = transform()->rotation();
    // A row of its own gives each instance different noise even when phase and frequency happen to
    // agree.
    m_noiseRow = 512.f * engine::Random::value();
    m_timeOffset = maxTimeOffset * engine::Random::value();
    m_frequency = engine::Mathf::Lerp(minFrequency, maxFrequency, engine::Random::value());
}

void Life::RandomRotationTween::Update() {
    // The sine takes this as radians, so a frequency of 1.5 gives a full swing about every 4.2
    // seconds.
    const float a = (engine::Time::time() + m_timeOffset) * m_frequency;
    // A randomness of 0 is pure sine and 1 pure noise. At 0.5, a sine of 0.8 and noise of 0.4
    // blend to 0.6, which an amplitude of 10 makes an angle of 6.
    const float w = engine::Mathf::Lerp(std::sin(a), engine::Mathf::PerlinNoise(a, m_noiseRow), randomness);
    transform()->set_rotation(m_rotation * engine::Quat::AngleAxis(w * amplitude, axis));
}

// ---------------------------------------------------------------- AnimatedLookAtY

void AnimatedLookAtY::Reflect(engine::TypeBuilder<AnimatedLookAtY>& t) {
    t.field("m_rotationTransform", &AnimatedLookAtY::m_rotationTransform)
        .field("m_turnTime", &AnimatedLookAtY::m_turnTime)
        .field("m_direction", &AnimatedLookAtY::m_direction)
        .field("m_lookAtY", &AnimatedLookAtY::m_lookAtY)
        .op("Animate", &AnimatedLookAtY::Animate);
}
ENGINE_REGISTER(AnimatedLookAtY);

// Both ends of the turn are fixed here, so a hero who moves while Turn runs is not tracked.
// Without a hero, Player mode does nothing.
void AnimatedLookAtY::Animate() {
    engine::Transform* t = m_rotationTransform ? m_rotationTransform.get() : transform();
    engine::Quaternion target;
    if (m_direction == Direction::Player) {
        PlayerIngame* hero = PlayerIngame::Instance();
        if (!hero) return;
        engine::Vector3 d = hero->transform()->position() - t->position();
        // Dropping the height difference keeps the look direction level, so the object does not
        // tilt toward a higher or lower hero.
        d.y = 0.f;
        // A hero almost straight above or below leaves no horizontal direction to normalise.
        if (engine::Vec3::SqrMagnitude(d) < 1e-8f) return;
        target = engine::Quat::LookRotation(engine::Vec3::Normalized(d));
    } else {
        // Only the yaw is preset; the current pitch and roll are kept.
        const engine::Vector3 e = t->eulerAngles();
        target = engine::Quat::Euler(e.x, m_lookAtY, e.z);
    }
    StartRoutine(Turn(t->rotation(), target));
}

engine::Routine AnimatedLookAtY::Turn(engine::Quaternion from, engine::Quaternion to) {
    float t = 0.f;
    while (t < 1.f) {
        engine::Transform* target = m_rotationTransform ? m_rotationTransform.get() : transform();
        // Smoothstep: slow at both ends and fastest in the middle. For t = 0.25 it gives 0.1875 -
        // 0.03125 = 0.156, and for t = 0.5 exactly 0.5.
        const float s = 3.f * t * t - 2.f * t * t * t;
        target->set_rotation(engine::Quat::Lerp(from, to, s));
        t += m_turnTime > 0.f ? engine::Time::deltaTime() / m_turnTime : 1.f;
        co_await engine::NextFrame{};
    }
}

// ---------------------------------------------------------------- AnimateMultiTexture

void AnimatedTextureLayer::Reflect(engine::TypeBuilder<AnimatedTextureLayer>& t) {
    t.field("uvAnimationRate", &AnimatedTextureLayer::uvAnimationRate)
        .field("textureName", &AnimatedTextureLayer::textureName)
        .field("uvOffset", &AnimatedTextureLayer::uvOffset);
}
ENGINE_REGISTER(AnimatedTextureLayer);

void AnimateMultiTexture::Reflect(engine::TypeBuilder<AnimateMultiTexture>& t) {
    t.field("targetMaterial", &AnimateMultiTexture::targetMaterial).field("animatedLayers", &AnimateMultiTexture::animatedLayers);
}
ENGINE_REGISTER(AnimateMultiTexture);

void AnimateMultiTexture::LateUpdate() {
    if (!targetMaterial) return;
    const float dt = engine::Time::deltaTime();
    for (auto& layer : animatedLayers) {
        layer.uvOffset += layer.uvAnimationRate * dt;
        // Dropping whole units keeps the offset small, so float precision does not fade over a
        // long session. fmod keeps the sign: 1.25 becomes 0.25 and -1.25 becomes -0.25.
        layer.uvOffset.x = std::fmod(layer.uvOffset.x, 1.f);
        layer.uvOffset.y = std::fmod(layer.uvOffset.y, 1.f);
    }
    Apply();
}

// The offset is stored in the material, which outlasts this component's active time, so it is set
// back to zero here. Scrolling starts again from zero when the component is next enabled.
void AnimateMultiTexture::OnDisable() {
    for (auto& layer : animatedLayers) layer.uvOffset = engine::Vector2(0.f);
    Apply();
}

void AnimateMultiTexture::Apply() {
    engine::Material* m = targetMaterial.get();
    // Checked here as well because OnDisable calls this without testing the material.
    if (!m) return;
    for (const auto& layer : animatedLayers)
        if (m->HasTexture(layer.textureName)) m->SetTextureOffset(layer.textureName, layer.uvOffset);
}

// ---------------------------------------------------------------- ApplyVertexColor

void ApplyVertexColor::Reflect(engine::TypeBuilder<ApplyVertexColor>& t) { t.field("m_color", &ApplyVertexColor::m_color); }
ENGINE_REGISTER(ApplyVertexColor);

void ApplyVertexColor::Update() {
    // Both colours start out white, so comparing them alone would skip the first pass for a white
    // m_color; m_applied makes that pass happen.
    if (m_applied && m_color == m_savedColor) return;
    for (engine::MeshFilter* filter : GetComponentsInChildren<engine::MeshFilter>(true)) {
        const engine::Mesh* mesh = filter->sharedMesh();
        if (!mesh) continue;
        // Colours go into a clone, which leaves the shared mesh as it was for its other users.
        std::unique_ptr<engine::Mesh> copy = mesh->Clone();
        // A mesh without vertex colours is not given any, since the new array takes its length
        // from the existing one.
        if (!copy->colors().empty()) copy->set_colors(std::vector<engine::Color>(copy->colors().size(), m_color));
        filter->set_mesh(std::move(copy));
    }
    m_savedColor = m_color;
    m_applied = true;
}

// ---------------------------------------------------------------- SetSharedMaterial

void SetSharedMaterial::Reflect(engine::TypeBuilder<SetSharedMaterial>& t) { t.field("m_material", &SetSharedMaterial::m_material); }
ENGINE_REGISTER(SetSharedMaterial);

void SetSharedMaterial::Start() {
    // Both renderer kinds are gathered through their base type so that one loop can give them the
    // same material and shadow settings.
    std::vector<engine::Renderer*> renderers;
    for (auto* r : GetComponentsInChildren<engine::MeshRenderer>(true)) renderers.push_back(r);
    for (auto* r : GetComponentsInChildren<engine::SkinnedMeshRenderer>(true)) renderers.push_back(r);
    for (engine::Renderer* r : renderers) {
        r->set_sharedMaterial(m_material.get());
        r->set_receiveShadows(false);
        r->set_shadowCastingMode(engine::ShadowCastingMode::On);
    }
}

// ---------------------------------------------------------------- AttractParticlesTowardsTransform

void AttractParticlesTowardsTransform::Reflect(engine::TypeBuilder<AttractParticlesTowardsTransform>& t) {
    t.field("m_attractingTransform", &AttractParticlesTowardsTransform::m_attractingTransform)
        .field("m_attractionCurveOverTime", &AttractParticlesTowardsTransform::m_attractionCurveOverTime);
}
ENGINE_REGISTER(AttractParticlesTowardsTransform);

void AttractParticlesTowardsTransform::Update() {
    // The lookup and the allocation happen once. If there is no particle system the flag is set
    // all the same, so later frames return early without searching again.
    if (!m_bufferMade) {
        m_system = GetComponent<engine::ParticleSystem>();
        if (m_system) m_buffer.resize(static_cast<size_t>(m_system->maxParticles()));
        m_bufferMade = true;
    }
    engine::ParticleSystem* system = m_system.get();
    engine::Transform* target = m_attractingTransform.get();
    if (!system || !target) return;
    const int n = system->GetParticles(m_buffer);
    const engine::Vector3 goal = target->position();
    for (int i = 0; i < n; ++i) {
        engine::Particle& p = m_buffer[static_cast<size_t>(i)];
        // Skips expired particles and also prevents a division by a zero start lifetime.
        if (p.remainingLifetime <= 0.f || p.startLifetime <= 0.f) continue;
        // The curve is read at the particle's age, from 0 at birth to 1 at death: 0.5 s left of 2
        // s reads it at 0.75.
        const float f = m_attractionCurveOverTime.Evaluate(1.f - p.remainingLifetime / p.startLifetime);
        // The pull starts from the current position each frame, so it compounds: a steady 0.1
        // leaves 0.9 of the distance, then 0.81.
        p.position = engine::Vec3::Lerp(p.position, goal, f);
    }
    system->SetParticles(m_buffer, n);
}

// ---------------------------------------------------------------- TrailRendererVertexRandomizer

void TrailRendererVertexRandomizer::Reflect(engine::TypeBuilder<TrailRendererVertexRandomizer>& t) {
    t.field("m_magnitude", &TrailRendererVertexRandomizer::m_magnitude);
}
ENGINE_REGISTER(TrailRendererVertexRandomizer);

void TrailRendererVertexRandomizer::Update() {
    engine::TrailRenderer* trail = GetComponent<engine::TrailRenderer>();
    if (!trail) return;
    // Sized first so GetPositions has room for every point, then cut to the number it returned so
    // no stale points are written back.
    m_points.resize(static_cast<size_t>(trail->positionCount()));
    const int n = trail->GetPositions(m_points);
    m_points.resize(static_cast<size_t>(n));
    for (auto& p : m_points) p += RangeVector(engine::Vector3(-m_magnitude), engine::Vector3(m_magnitude));
    trail->SetPositions(m_points);
}

// ---------------------------------------------------------------- VariateAnimationSpeed

void VariateAnimationSpeed::Reflect(engine::TypeBuilder<VariateAnimationSpeed>& t) {
    t.field("m_baseSpeed", &VariateAnimationSpeed::m_baseSpeed).field("m_variation", &VariateAnimationSpeed::m_variation);
}
ENGINE_REGISTER(VariateAnimationSpeed);

void VariateAnimationSpeed::Start() {
    // One draw serves all the states, so an object's clips keep their relative speed while
    // instances differ. A base of 1 with variation 0.2 gives 0.8 to 1.2.
    const float speed = RandomUtils::Range(m_baseSpeed - m_variation, m_baseSpeed + m_variation);
    if (engine::Animation* animation = GetComponent<engine::Animation>())
        for (engine::AnimationState* s : animation->states()) s->set_speed(speed);
}

// ---------------------------------------------------------------- unparenting

void UnparentAndFollowParent::Reflect(engine::TypeBuilder<UnparentAndFollowParent>&) {}
ENGINE_REGISTER(UnparentAndFollowParent);

void UnparentAndFollowParent::Start() {
    // Must be read before SetParent clears it, as Update has no other way to find the former
    // parent.
    m_parent = transform()->parent();
    transform()->SetParent(nullptr, true);
}

void UnparentAndFollowParent::Update() {
    // Only position is followed, not rotation or scale, and any offset from the parent is lost.
    // Once the parent is gone, the object stays where it last was.
    if (engine::Transform* p = m_parent.get()) transform()->set_position(p->position());
}

void UnparentObject::Reflect(engine::TypeBuilder<UnparentObject>& t) { t.op("Unparent", &UnparentObject::Unparent); }
ENGINE_REGISTER(UnparentObject);
void UnparentObject::Unparent() { transform()->SetParent(nullptr, true); }

// ---------------------------------------------------------------- AddedAnimationEvent

void AddedAnimationEvent::Reflect(engine::TypeBuilder<AddedAnimationEvent>& t) {
    t.field("m_time", &AddedAnimationEvent::m_time)
        .field("m_clip", &AddedAnimationEvent::m_clip)
        .field("m_event", &AddedAnimationEvent::m_event)
        .op("Event", &AddedAnimationEvent::Event);
}
ENGINE_REGISTER(AddedAnimationEvent);

void AddedAnimationEvent::Start() {
    engine::AnimationClip* clip = m_clip.get();
    if (!clip) return;
    // The clip is shared by every instance: one event serves them all.
    for (const engine::AnimationEvent& e : clip->events())
        if (e.functionName == "Event" && e.time == m_time) return;
    // The function name must match the operation registered in Reflect. Instances with a different
    // m_time on the same clip each add an event of their own.
    engine::AnimationEvent e;
    e.time = m_time;
    e.functionName = "Event";
    clip->AddEvent(e);
}

// m_event belongs to the instance, so one event on a shared clip can still set off something
// different on each object.
void AddedAnimationEvent::Event() { CustomEventManager::DoEvent(m_event, 0.f); }
