#pragma once
// Particle effects: a burst or a stream of camera-facing quads simulated in world space by game
// time. The main settings are those the game tints and sizes per effect (start colour, a
// three-dimensional start size, duration); the particles live in a pool sized by MaxParticles,
// so playing an effect again does not touch the heap.
//
// Life of an effect: Play() starts it (or enabling it, with PlayOnAwake); it emits for Duration
// seconds (forever when Looping); Stop() ends the emission and lets live particles fade out;
// once nothing is emitting or alive it has finished: IsAlive() turns false and the finished
// callback runs once.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace Platform {

struct ParticleBurst {
    float time = 0.f;  // seconds after Play
    int count = 10;
};

class ParticleSystem : public Renderer {
public:
    ParticleSystem();

    // Main settings.
    float Duration() const { return m_duration; }
    void SetDuration(float seconds) { m_duration = seconds; }
    bool Looping() const { return m_looping; }
    void SetLooping(bool loop) { m_looping = loop; }
    float StartLifetime() const { return m_startLifetime; }
    void SetStartLifetime(float seconds) { m_startLifetime = seconds; }
    float StartSpeed() const { return m_startSpeed; }
    void SetStartSpeed(float speed) { m_startSpeed = speed; }
    // Width, height (of each quad) and depth, in the particle system's x, y and z order.
    const Vector3& StartSize3D() const { return m_startSize; }
    void SetStartSize3D(const Vector3& size) { m_startSize = size; }
    const Color& StartColor() const { return m_startColor; }
    void SetStartColor(const Color& color) { m_startColor = color; }
    float GravityModifier() const { return m_gravity; }
    void SetGravityModifier(float g) { m_gravity = g; }
    int MaxParticles() const { return static_cast<int>(m_particles.size()); }
    void SetMaxParticles(int count);
    bool PlayOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool play) { m_playOnAwake = play; }
    // Emission.
    float EmissionRate() const { return m_rate; }
    void SetEmissionRate(float perSecond) { m_rate = perSecond; }
    std::vector<ParticleBurst>& Bursts() { return m_bursts; }
    // Particles start in a sphere of this radius around the object.
    float ShapeRadius() const { return m_radius; }
    void SetShapeRadius(float r) { m_radius = r; }

    void Play();
    // Ends emission; with `clear` the live particles vanish at once as well.
    void Stop(bool clear = false);
    void Clear();
    bool IsPlaying() const { return m_playing; }
    bool IsAlive() const { return m_playing || m_alive > 0; }
    int ParticleCount() const { return m_alive; }
    // Seconds since Play.
    float PlayTime() const { return m_time; }
    // Runs once each time the effect finishes.
    void SetFinishedCallback(std::function<void()> callback) { m_onFinished = std::move(callback); }

    // Advances the effect; the engine calls it every frame with the game's delta time.
    void Simulate(float deltaTime);

    const Mesh* RenderMesh() override { return m_alive > 0 ? m_mesh.get() : nullptr; }
    Matrix4 RenderMatrix() const override { return Matrix4(1.f); }
    void PrepareForCamera(const Camera& camera, bool withGraphics) override;

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    struct Particle {
        Vector3 position{0.f};
        Vector3 velocity{0.f};
        Vector3 size{1.f};
        Color color{1.f};
        float age = 0.f;
        float lifetime = 0.f;
    };

    void Emit(int count);
    float NextRandom();  // 0..1, the effect's own sequence so effects never disturb the game's

    std::vector<Particle> m_particles;
    std::vector<ParticleBurst> m_bursts;
    std::shared_ptr<Mesh> m_mesh;
    std::vector<Vector3> m_vertices;
    std::vector<Color> m_colors;
    std::function<void()> m_onFinished;
    float m_duration = 1.f;
    bool m_looping = false;
    float m_startLifetime = 1.f;
    float m_startSpeed = 2.f;
    Vector3 m_startSize{0.3f, 0.3f, 0.3f};
    Color m_startColor{1.f};
    float m_gravity = 0.f;
    bool m_playOnAwake = true;
    float m_rate = 0.f;
    float m_radius = 0.1f;
    float m_time = 0.f;
    float m_emitDebt = 0.f;
    size_t m_nextBurst = 0;
    int m_alive = 0;
    bool m_playing = false;
    uint32_t m_random;
};

}  // namespace Platform
