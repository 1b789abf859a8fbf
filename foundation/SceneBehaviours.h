#pragma once
// Small self-contained components that move, turn, colour or animate their own object.
#include <memory>
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/AnimationCurve.h"
#include "engine/Effects.h"
#include "engine/PersistentEvent.h"
#include "engine/Reflection.h"
#include "engine/Rendering.h"
#include "engine/Routine.h"

// Turns by RotateSpeed degrees per second about its own axes.
class Rotate : public engine::MonoBehaviour {
    ENGINE_TYPE(Rotate, engine::MonoBehaviour)
public:
    engine::Vector3 RotateSpeed{0.f};
    void Update() override;
    static void Reflect(engine::TypeBuilder<Rotate>& t);
};

// Holds the world rotation it had when it woke.
class KeepRotation : public engine::MonoBehaviour {
    ENGINE_TYPE(KeepRotation, engine::MonoBehaviour)
public:
    void Awake() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<KeepRotation>& t);

private:
    engine::Quaternion m_rotation{1, 0, 0, 0};
};

class KeepScale : public engine::MonoBehaviour {
    ENGINE_TYPE(KeepScale, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<KeepScale>& t);
};

class TemporaryParent : public engine::MonoBehaviour {
    ENGINE_TYPE(TemporaryParent, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<TemporaryParent>& t);
};

// Random offset, turn and scale, drawn once at wake.
class RandomScaleRotation : public engine::MonoBehaviour {
    ENGINE_TYPE(RandomScaleRotation, engine::MonoBehaviour)
public:
    engine::Vector3 minPosition{0.f}, maxPosition{0.f};
    engine::Vector3 minRotation{0.f}, maxRotation{0.f};
    engine::Vector3 minScale{1.f}, maxScale{1.f};
    void Awake() override;
    static void Reflect(engine::TypeBuilder<RandomScaleRotation>& t);
};

namespace Life {
// A wobble about an axis: a sine blended with noise.
class RandomRotationTween : public engine::MonoBehaviour {
    ENGINE_TYPE(RandomRotationTween, engine::MonoBehaviour)
public:
    engine::Vector3 axis{0.f, 0.f, 1.f};
    float amplitude = 10.f;
    float randomness = 0.5f;
    float maxTimeOffset = 0.2f;
    float minFrequency = 0.5f;
    float maxFrequency = 1.5f;
    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<RandomRotationTween>& t);

private:
    engine::Quaternion m_rotation{1, 0, 0, 0};
    float m_noiseRow = 0.f, m_timeOffset = 0.f, m_frequency = 1.f;
};
}  // namespace Life

// Turns toward the hero or a preset yaw, easing in and out.
class AnimatedLookAtY : public engine::MonoBehaviour {
    ENGINE_TYPE(AnimatedLookAtY, engine::MonoBehaviour)
public:
    enum class Direction { Player = 0, Preset = 1 };
    engine::Ref<engine::Transform> m_rotationTransform;
    float m_turnTime = 1.f;
    Direction m_direction = Direction::Player;
    float m_lookAtY = 0.f;
    void Animate();
    static void Reflect(engine::TypeBuilder<AnimatedLookAtY>& t);

private:
    engine::Routine Turn(engine::Quaternion from, engine::Quaternion to);
};

struct AnimatedTextureLayer {
    ENGINE_RECORD(AnimatedTextureLayer)
public:
    engine::Vector2 uvAnimationRate{0.f, 1.f};
    std::string textureName = "_MainTex";
    engine::Vector2 uvOffset{0.f, 0.f};
    static void Reflect(engine::TypeBuilder<AnimatedTextureLayer>& t);
};

// Scrolls texture offsets of a material, each wrapped into (-1, 1).
class AnimateMultiTexture : public engine::MonoBehaviour {
    ENGINE_TYPE(AnimateMultiTexture, engine::MonoBehaviour)
public:
    engine::Ref<engine::Material> targetMaterial;
    std::vector<AnimatedTextureLayer> animatedLayers{AnimatedTextureLayer{}};
    void LateUpdate() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<AnimateMultiTexture>& t);

private:
    void Apply();
};

// Gives every mesh below it copies whose vertex colours are m_color, when the colour changes.
class ApplyVertexColor : public engine::MonoBehaviour {
    ENGINE_TYPE(ApplyVertexColor, engine::MonoBehaviour)
public:
    engine::Color m_color = engine::Color::white();
    engine::Color m_savedColor = engine::Color::white();
    void Update() override;
    static void Reflect(engine::TypeBuilder<ApplyVertexColor>& t);

private:
    bool m_applied = false;
};

class SetSharedMaterial : public engine::MonoBehaviour {
    ENGINE_TYPE(SetSharedMaterial, engine::MonoBehaviour)
public:
    engine::Ref<engine::Material> m_material;
    void Start() override;
    static void Reflect(engine::TypeBuilder<SetSharedMaterial>& t);
};

// Draws live particles toward an object along a curve of their age.
class AttractParticlesTowardsTransform : public engine::MonoBehaviour {
    ENGINE_TYPE(AttractParticlesTowardsTransform, engine::MonoBehaviour)
public:
    engine::Ref<engine::Transform> m_attractingTransform;
    engine::AnimationCurve m_attractionCurveOverTime;
    void Update() override;
    static void Reflect(engine::TypeBuilder<AttractParticlesTowardsTransform>& t);

private:
    engine::Ref<engine::ParticleSystem> m_system;
    std::vector<engine::Particle> m_buffer;
    bool m_bufferMade = false;
};

// Jitters every trail point each frame; the jitter accumulates.
class TrailRendererVertexRandomizer : public engine::MonoBehaviour {
    ENGINE_TYPE(TrailRendererVertexRandomizer, engine::MonoBehaviour)
public:
    float m_magnitude = 0.f;
    void Update() override;
    static void Reflect(engine::TypeBuilder<TrailRendererVertexRandomizer>& t);

private:
    std::vector<engine::Vector3> m_points;
};

class VariateAnimationSpeed : public engine::MonoBehaviour {
    ENGINE_TYPE(VariateAnimationSpeed, engine::MonoBehaviour)
public:
    float m_baseSpeed = 1.f;
    float m_variation = 0.f;
    void Start() override;
    static void Reflect(engine::TypeBuilder<VariateAnimationSpeed>& t);
};

// Becomes a root on its first frame and follows its former parent's position.
class UnparentAndFollowParent : public engine::MonoBehaviour {
    ENGINE_TYPE(UnparentAndFollowParent, engine::MonoBehaviour)
public:
    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<UnparentAndFollowParent>& t);

private:
    engine::Ref<engine::Transform> m_parent;
};

class UnparentObject : public engine::MonoBehaviour {
    ENGINE_TYPE(UnparentObject, engine::MonoBehaviour)
public:
    void Unparent();
    static void Reflect(engine::TypeBuilder<UnparentObject>& t);
};

// Adds an event to a clip that fires an authored event; once per clip, however many instances share it.
class AddedAnimationEvent : public engine::MonoBehaviour {
    ENGINE_TYPE(AddedAnimationEvent, engine::MonoBehaviour)
public:
    float m_time = 0.f;
    engine::Ref<engine::AnimationClip> m_clip;
    engine::PersistentEvent m_event;
    void Start() override;
    void Event();
    static void Reflect(engine::TypeBuilder<AddedAnimationEvent>& t);
};
