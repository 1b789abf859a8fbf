#pragma once
// Effect models: particle systems, trails and lines. Headless they keep their
// particles, points and time, and draw nothing.
//
// ParticleSystem fields: m_duration (5 s, > 0), m_loop (true), m_playOnAwake (true), m_startColor (white),
//   m_startLifetime (5 s), m_startSpeed (5), m_startSize (1), m_maxParticles (1000), m_emissionRate (10 per s).
//   Particles are emitted at the system's position along its forward axis and age on game time.
// TrailRenderer fields (and the Renderer ones): m_time (5 s a point lives), m_minVertexDistance (0.1),
//   m_emitting (true). Points are added after LateUpdate as the object moves.
// LineRenderer fields (and the Renderer ones): m_positions, m_useWorldSpace (true).
#include <vector>

#include "engine/Rendering.h"

namespace engine {

struct Particle {
    Vector3 position{0.f};
    Vector3 velocity{0.f};
    Color startColor = Color::white();
    float startSize = 1;
    float startLifetime = 5;
    float remainingLifetime = 5;
};

enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

class ParticleSystem : public Behaviour {
    ENGINE_TYPE(ParticleSystem, Behaviour)
public:
    ~ParticleSystem() override;

    float duration() const { return m_duration; }
    void set_duration(float d) { m_duration = d > 0.f ? d : m_duration; }
    bool loop() const { return m_loop; }
    void set_loop(bool l) { m_loop = l; }
    bool playOnAwake() const { return m_playOnAwake; }
    void set_playOnAwake(bool p) { m_playOnAwake = p; }
    Color startColor() const { return m_startColor; }
    void set_startColor(const Color& c) { m_startColor = c; }
    float startLifetime() const { return m_startLifetime; }
    void set_startLifetime(float l) { m_startLifetime = l > 0.f ? l : 0.f; }
    float startSpeed() const { return m_startSpeed; }
    void set_startSpeed(float s) { m_startSpeed = s; }
    float startSize() const { return m_startSize; }
    void set_startSize(float s) { m_startSize = s; }
    int maxParticles() const { return m_maxParticles; }
    void set_maxParticles(int n);
    float emissionRate() const { return m_emissionRate; }
    void set_emissionRate(float r) { m_emissionRate = r > 0.f ? r : 0.f; }

    // Seconds into the current cycle.
    float time() const { return m_time; }
    // From Play until Stop, or until a system that does not loop ends its duration and its particles die.
    bool isPlaying() const { return m_playing; }
    // Still inside its duration (or looping) and emitting.
    bool isEmitting() const { return m_emitting; }
    bool isStopped() const { return !m_playing; }
    int particleCount() const { return static_cast<int>(m_particles.size()); }

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Emitting or holding live particles (this system or, with children, any below it).
    bool IsAlive(bool withChildren = true) const;
    // Emits count particles now (up to the maximum).
    void Emit(int count);

    // Copies up to buffer.size() live particles into buffer; returns how many.
    int GetParticles(std::vector<Particle>& buffer) const;
    // The live particles become the first size entries of buffer (clamped to its size and the maximum).
    void SetParticles(const std::vector<Particle>& buffer, int size);
    void SetParticles(const std::vector<Particle>& buffer) { SetParticles(buffer, static_cast<int>(buffer.size())); }

    static void Reflect(TypeBuilder<ParticleSystem>& t);
    static void StepAll();

protected:
    void EngineEnable() override;
    void EngineDisable() override;
    void EngineDestroy() override;

private:
    std::vector<ParticleSystem*> Family(bool withChildren) const;
    void Simulate(float dt);

    float m_duration = 5;
    bool m_loop = true, m_playOnAwake = true;
    Color m_startColor = Color::white();
    float m_startLifetime = 5, m_startSpeed = 5, m_startSize = 1;
    int m_maxParticles = 1000;
    float m_emissionRate = 10;

    float m_time = 0;
    float m_emitDebt = 0;
    bool m_playing = false, m_emitting = false;
    int64_t m_startFrame = -1;
    std::vector<Particle> m_particles;
};

class TrailRenderer : public Renderer {
    ENGINE_TYPE(TrailRenderer, Renderer)
public:
    ~TrailRenderer() override;
    float time() const { return m_time; }
    void set_time(float t) { m_time = t > 0.f ? t : 0.f; }
    float minVertexDistance() const { return m_minVertexDistance; }
    void set_minVertexDistance(float d) { m_minVertexDistance = d > 0.f ? d : 0.f; }
    bool emitting() const { return m_emitting; }
    void set_emitting(bool e) { m_emitting = e; }

    int positionCount() const { return static_cast<int>(m_points.size() - m_front); }
    Vector3 GetPosition(int index) const;
    // Copies up to buffer.size() points, oldest first; returns how many.
    int GetPositions(std::vector<Vector3>& buffer) const;
    void SetPosition(int index, const Vector3& p);
    // Moves the existing points to the given positions (up to the point count); the ages stay.
    void SetPositions(const std::vector<Vector3>& positions);
    void AddPosition(const Vector3& p);
    void Clear();

    static void Reflect(TypeBuilder<TrailRenderer>& t);
    static void StepAll();

protected:
    void EngineEnable() override;

private:
    struct Point {
        Vector3 position;
        double born;
    };
    void Step();
    void Add(const Vector3& p, double born);
    float m_time = 5, m_minVertexDistance = 0.1f;
    bool m_emitting = true;
    bool m_inBirthOrder = true;  // points in birth order so far (one added in a fixed step may be born before the last)
    bool m_listed = false;  // in the stepped list (kept there while disabled, until the next step)
    // The points from m_front on; the expired ones before it are dropped in one move once they are half the list.
    std::vector<Point> m_points;
    size_t m_front = 0;
};

class LineRenderer : public Renderer {
    ENGINE_TYPE(LineRenderer, Renderer)
public:
    int positionCount() const { return static_cast<int>(m_positions.size()); }
    // New points are at the origin.
    void set_positionCount(int n);
    Vector3 GetPosition(int index) const;
    void SetPosition(int index, const Vector3& p);
    const std::vector<Vector3>& GetPositions() const { return m_positions; }
    void SetPositions(std::vector<Vector3> positions) { m_positions = std::move(positions); }
    bool useWorldSpace() const { return m_useWorldSpace; }
    void set_useWorldSpace(bool w) { m_useWorldSpace = w; }
    static void Reflect(TypeBuilder<LineRenderer>& t);

private:
    std::vector<Vector3> m_positions;
    bool m_useWorldSpace = true;
};

}  // namespace engine
