/*
 * Runs a fixed pool of particles and draws the live ones as camera-facing quads in one mesh. Each
 * update ages and moves the particles, then emits due bursts and the steady stream into free
 * slots; before a camera draws, the quads are rebuilt to face it. A lifetime of 0 marks a free
 * slot and m_alive counts the others, so the two must change together. Slot i owns the four
 * vertices from i * 4.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"

namespace Platform {

namespace {

// Stepped for each new system, so effects started alike still scatter differently.
uint32_t s_seedCounter = 0x2545f491u;

// A soft round dot, the default particle picture.
const std::shared_ptr<Material>& DefaultParticleMaterial() {
    static const std::shared_ptr<Material> s_material = [] {
        constexpr int SIZE = 32;
        auto dot = std::make_shared<Texture>(SIZE, SIZE, Color(1.f, 1.f, 1.f, 0.f));
        dot->SetName("Particle");
        dot->SetWrap(TextureWrap::Clamp);
        for (int y = 0; y < SIZE; ++y) {
            for (int x = 0; x < SIZE; ++x) {
                const float dx = (x + 0.5f) / SIZE * 2.f - 1.f, dy = (y + 0.5f) / SIZE * 2.f - 1.f;
                // 1 at the centre, 0 at the rim and beyond. The curve below flattens both ends:
                // 0.5 stays 0.5, while 0.25 drops to about 0.16.
                const float a = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
                dot->SetPixel(x, y, Color(1.f, 1.f, 1.f, a * a * (3.f - 2.f * a)));
            }
        }
        auto material = Material::Create("Tavrin/Transparent");
        material->SetName("Particle");
        material->SetMainTexture(dot);
        return material;
    }();
    return s_material;
}

}  // namespace

ParticleSystem::ParticleSystem() : Renderer(UPDATE), m_mesh(std::make_shared<Mesh>()), m_random(s_seedCounter += 0x9e3779b9u) {
    SetSharedMaterial(DefaultParticleMaterial());
    SetCastShadows(false);
    SetReceiveShadows(false);
    m_mesh->SetName("Particles");
    m_bursts.push_back({0.f, 30});
    SetMaxParticles(64);
}

// Sizes the pool and the mesh together and drops live particles. Texture coordinates and indices
// depend only on the slot, so they are written here once and later frames rewrite just positions
// and colours.
void ParticleSystem::SetMaxParticles(int count) {
    count = std::max(count, 1);
    m_particles.assign(static_cast<size_t>(count), Particle{});
    m_alive = 0;
    const size_t vertices = static_cast<size_t>(count) * 4;
    m_vertices.assign(vertices, Vector3(0.f));
    m_colors.assign(vertices, Color(0.f));
    std::vector<Vector2> uv(vertices);
    std::vector<uint32_t> triangles(static_cast<size_t>(count) * 6);
    for (size_t q = 0; q < static_cast<size_t>(count); ++q) {
        const uint32_t b = static_cast<uint32_t>(q * 4);
        uv[q * 4 + 0] = {0.f, 0.f};
        uv[q * 4 + 1] = {1.f, 0.f};
        uv[q * 4 + 2] = {1.f, 1.f};
        uv[q * 4 + 3] = {0.f, 1.f};
        // Both triangles run clockwise as the camera sees them, given the corner order
        // PrepareForCamera writes.
        const uint32_t t[6] = {b, b + 2, b + 1, b, b + 3, b + 2};
        std::copy(t, t + 6, triangles.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    // Positions go first: a new vertex count empties the other channels, and those are checked
    // against it.
    m_mesh->SetVertices(m_vertices);
    m_mesh->SetUV(uv);
    m_mesh->SetColors(m_colors);
    m_mesh->SetTriangles(triangles);
}

float ParticleSystem::NextRandom() {
    // xorshift32
    m_random ^= m_random << 13;
    m_random ^= m_random >> 17;
    m_random ^= m_random << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(m_random >> 8) / 16777216.f;
}

void ParticleSystem::Play() {
    m_playing = true;
    m_time = 0.f;
    m_emitDebt = 0.f;
    m_nextBurst = 0;
    // Simulate walks the bursts with one index and stops at the first not yet due, so they must be
    // in time order; Bursts() lets callers add them in any order.
    std::sort(m_bursts.begin(), m_bursts.end(), [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    // Bursts at time 0 come out on the frame of the call, so an effect shows at once.
    Simulate(0.f);
}

void ParticleSystem::Stop(bool clear) {
    const bool wasAlive = IsAlive();
    m_playing = false;
    if (clear) Clear();
    // Stopping an effect that had already finished does not report it again. If particles are
    // still alive, Simulate reports the end when the last one dies.
    if (wasAlive && !IsAlive() && m_onFinished) m_onFinished();
}

void ParticleSystem::Clear() {
    for (Particle& p : m_particles) p.lifetime = 0.f;
    m_alive = 0;
}

// Fills free slots in pool order; when the pool is full, the rest of the count is dropped.
void ParticleSystem::Emit(int count) {
    const Vector3 origin = GetTransform().Position();
    for (Particle& p : m_particles) {
        if (count <= 0) break;
        if (p.lifetime > 0.f) continue;
        // A direction uniform over the sphere, a start point inside the shape.
        const float z = NextRandom() * 2.f - 1.f;
        const float angle = NextRandom() * 6.2831853f;
        const float r = std::sqrt(std::max(0.f, 1.f - z * z));
        const Vector3 direction(r * std::cos(angle), z, r * std::sin(angle));
        // The cube root spreads starts evenly through the ball: half of them fall within 0.79 of
        // the radius, which holds half the volume.
        p.position = origin + direction * (m_radius * std::cbrt(NextRandom()));
        p.velocity = direction * m_startSpeed;
        p.size = m_startSize;
        p.color = m_startColor;
        p.age = 0.f;
        // Kept above 0, which would mark the slot as free, and PrepareForCamera divides by it.
        p.lifetime = std::max(m_startLifetime, 1e-3f);
        ++m_alive;
        --count;
    }
}

void ParticleSystem::Simulate(float deltaTime) {
    if (!IsAlive()) return;
    const Vector3 gravity = Vector3(0.f, -9.81f, 0.f) * m_gravity;
    // Recounted from the survivors; Emit then adds the new ones, which first age on the next step.
    m_alive = 0;
    for (Particle& p : m_particles) {
        if (p.lifetime <= 0.f) continue;
        p.age += deltaTime;
        if (p.age >= p.lifetime) {
            p.lifetime = 0.f;
            continue;
        }
        p.velocity += gravity * deltaTime;
        p.position += p.velocity * deltaTime;
        ++m_alive;
    }

    if (m_playing) {
        const float previous = m_time;
        m_time += deltaTime;
        // A one-shot effect emits only up to its duration: stepping from 0.9 to 1.1 with a
        // duration of 1 streams for 0.1 seconds.
        const float end = m_looping ? m_time : std::min(m_time, m_duration);
        while (m_nextBurst < m_bursts.size() && m_bursts[m_nextBurst].time <= end) {
            Emit(m_bursts[m_nextBurst].count);
            ++m_nextBurst;
        }
        // Fractions carry over between frames: at 10 per second and steps of 0.25, 2.5 emits 2 and
        // keeps 0.5, then 3.0 emits 3.
        m_emitDebt += m_rate * std::max(0.f, end - std::min(previous, end));
        const int stream = static_cast<int>(m_emitDebt);
        m_emitDebt -= static_cast<float>(stream);
        Emit(stream);
        if (m_looping && m_time >= m_duration && m_duration > 0.f) {
            // Subtracting keeps the overshoot, so 1.02 with a duration of 1 continues from 0.02
            // and loops do not drift.
            m_time -= m_duration;
            m_nextBurst = 0;
        } else if (!m_looping && m_time >= m_duration) {
            m_playing = false;
        }
    }
    // The check at the top stops a finished effect from getting here again, so the callback runs
    // once. It comes last so that nothing here overwrites an effect it restarts.
    if (!IsAlive() && m_onFinished) m_onFinished();
}

void ParticleSystem::PrepareForCamera(const Camera& camera, bool withGraphics) {
    if (!withGraphics || m_alive == 0) return;
    const Transform& view = camera.GetTransform();
    const Vector3 right = view.Right(), up = view.Up();
    for (size_t i = 0; i < m_particles.size(); ++i) {
        const Particle& p = m_particles[i];
        Vector3* v = &m_vertices[i * 4];
        Color* c = &m_colors[i * 4];
        if (p.lifetime <= 0.f) {
            // A free slot's quad shrinks to a point and covers no pixels, so the index list can
            // stay as it is.
            v[0] = v[1] = v[2] = v[3] = Vector3(0.f);
            c[0] = c[1] = c[2] = c[3] = Color(0.f);
            continue;
        }
        const Vector3 hx = right * (p.size.x * 0.5f), hy = up * (p.size.y * 0.5f);
        v[0] = p.position - hx - hy;
        v[1] = p.position + hx - hy;
        v[2] = p.position + hx + hy;
        v[3] = p.position - hx + hy;
        Color faded = p.color;
        // Fades evenly to nothing: at a quarter of its lifetime a particle keeps 75% of its alpha.
        faded.a *= 1.f - p.age / p.lifetime;
        c[0] = c[1] = c[2] = c[3] = faded;
    }
    // The vertex count is unchanged, so the texture coordinates and triangles survive.
    m_mesh->SetVertices(m_vertices);
    m_mesh->SetColors(m_colors);
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    if (m_playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
    // Reset directly rather than through Stop(true), so the finished callback does not run.
    m_playing = false;
    Clear();
}

void ParticleSystem::OnUpdate() {
    Renderer::OnUpdate();
    Simulate(Time::DeltaTime());
}

}  // namespace Platform
