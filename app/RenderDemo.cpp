// "tavrin --demo render": a tower of textured, vertex-coloured boxes on a plinth under a sky
// gradient, fog and a shadowing sun; boxes keep dropping onto the tower and tumble off it, each
// with a particle burst, and thud when they land. A 3D text floats above.
//
// With --frames N the last frame is captured to render-demo.jpg in the data directory, beside
// render-demo.json, which names the pixels that show the sky's top and bottom and a spot of the
// plinth in the tower's shadow and one in the sun, so a test can check the picture.
#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Registry.h"
#include "app/Run.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/TextMesh.h"
#include "platform/services/AtomicFile.h"

namespace {

using namespace Platform;

// Ten floors of 0.5 make the tower 5 high; the drop height and the title's height are derived from
// this.
constexpr int TOWER_FLOORS = 10;
constexpr float FLOOR = 0.5f;
// Both sky colours go to the sky material and into render-demo.json, so the picture is checked
// against the values it was drawn with.
const Color SKY_TOP{0.22f, 0.42f, 0.82f, 1.f};
const Color SKY_BOTTOM{0.96f, 0.74f, 0.52f, 1.f};
// The way the light travels: down, and toward +x and +z. From SHADOWED_SPOT a line back toward the
// sun enters the tower at a height of about 2.9, below its top at 5, so the spot is dark. Moving
// the sun, the tower or the spots means working this out again.
const Vector3 SUN_DIRECTION = glm::normalize(Vector3(0.25f, -1.f, 0.55f));
// On the plinth's top: one spot in the tower's shadow, one in the sun between the tower and the
// camera; boxes tumble off toward -z, clear of both.
const Vector3 SHADOWED_SPOT{0.8f, 0.f, 2.6f};
// A line from here back toward the sun leads further toward -x, away from the tower, so nothing of
// the tower shades it.
const Vector3 LIT_SPOT{-2.4f, 0.f, 0.f};

// Draws in greys only, so that the hue comes from the box's vertex colour. A three-pixel border at
// 0.7 outlines the block, and a diagonal sine wave varies the inside between 0.8 and 1.
std::shared_ptr<Texture> BlockTexture() {
    constexpr int SIZE = 64;
    auto texture = std::make_shared<Texture>(SIZE, SIZE);
    texture->SetName("Block");
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const bool edge = x < 3 || y < 3 || x >= SIZE - 3 || y >= SIZE - 3;
            const float grain = 0.9f + 0.1f * std::sin(static_cast<float>(x * 3 + y) * 0.4f);
            const float v = edge ? 0.7f : grain;
            texture->SetPixel(x, y, Color(v, v, v, 1.f));
        }
    }
    // Comes after all the SetPixel calls, so the finished picture is what gets applied.
    texture->Apply();
    return texture;
}

// A 110 Hz tone that fades quickly. It has 3675 samples, about a sixth of a second, and by the end
// the fade is near exp(-5), under 1% of the start, so the clip stops without an audible click.
std::shared_ptr<AudioClip> ThudClip() {
    constexpr int RATE = 22050;
    std::vector<float> samples(RATE / 6);
    for (size_t i = 0; i < samples.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        samples[i] = 0.6f * std::exp(-t * 30.f) * std::sin(6.2831853f * 110.f * t);
    }
    return AudioClip::FromSamples("thud", std::move(samples), 1, RATE);
}

// Makes a pure hue and mixes 55% of it into white: h = 1/3 gives (0, 1, 0) and then (0.45, 1,
// 0.45). Hues wrap at whole numbers, so the growing drop count can be passed in without a limit.
Color Hue(float h) {
    const Vector3 c = glm::clamp(glm::abs(glm::mod(h * 6.f + Vector3(0.f, 4.f, 2.f), 6.f) - 3.f) - 1.f, 0.f, 1.f);
    return Color(glm::mix(Vector3(1.f), c, 0.55f), 1.f);
}

// Adds a collider but no Rigidbody. The plinth and the tower stay that way and are not moved by
// physics; Drop adds a body to the boxes that fall.
Object* MakeBox(const std::string& name, const Vector3& position, const Vector3& scale, const Color& color,
                const std::shared_ptr<Mesh>& box, const std::shared_ptr<Material>& material) {
    Object* o = Object::Create(name);
    o->GetTransform().SetPosition(position);
    o->GetTransform().SetLocalScale(scale);
    auto* filter = o->AddComponent<MeshFilter>(box);
    filter->GetMesh()->SetColor(color);
    o->AddComponent<MeshRenderer>(material);
    o->AddComponent<BoxCollider>();
    return o;
}

// Thuds when its box stops falling.
class Lander : public Behaviour {
public:
    Lander(AudioSource& speaker, std::shared_ptr<AudioClip> thud) : m_speaker(&speaker), m_thud(std::move(thud)) {}
    // The body is looked up once here, which relies on Drop adding the Rigidbody before this
    // component.
    void OnStart() override {
        Behaviour::OnStart();
        m_body = GetObject().GetComponent<Rigidbody>();
    }
    void OnUpdate() override {
        Behaviour::OnUpdate();
        if (!m_body) return;
        const float vy = m_body->Velocity().y;
        // A landing is a fall faster than 2 that loses over 70% of its speed between two updates.
        // From -6 to -1 it thuds, as -1 is above -1.8. The next update compares with -1, which is
        // too slow to count, so one landing does not thud twice; a later fall to the plinth can
        // thud again.
        if (m_falling < -2.f && vy > m_falling * 0.3f) {
            if (AudioSource* speaker = m_speaker.Get()) speaker->PlayOneShot(m_thud, 0.8f);
        }
        // Stored after the test, which needs the speed from the update before.
        m_falling = vy;
        // The plinth's underside is at -1, so a box below -8 has long left it. Removing it keeps
        // fallen boxes from piling up for as long as the demo runs.
        if (GetTransform().Position().y < -8.f) Object::Destroy(&GetObject());
    }

private:
    Ref<AudioSource> m_speaker;
    std::shared_ptr<AudioClip> m_thud;
    Rigidbody* m_body = nullptr;
    float m_falling = 0.f;
};

// Drops the boxes on a timer and takes the picture. The falling boxes share its mesh, material,
// thud clip and speaker.
class Director : public Behaviour {
public:
    Director(std::shared_ptr<Mesh> box, std::shared_ptr<Material> material, ParticleSystem& burst, Camera& camera,
             uint64_t captureFrame)
        : m_box(std::move(box)), m_material(std::move(material)), m_burst(&burst), m_camera(&camera),
          m_captureFrame(captureFrame), m_thud(ThudClip()) {}

    void OnCreate() override {
        Behaviour::OnCreate();
        // The speaker sits on the Director's own object rather than on the boxes, so a thud is not
        // tied to a box that may be destroyed.
        m_speaker = GetObject().AddComponent<AudioSource>();
    }

    void OnUpdate() override {
        Behaviour::OnUpdate();
        m_untilDrop -= Time::DeltaTime();
        if (m_untilDrop <= 0.f) Drop();
        // Frame 0 stands for no capture. The test is for equality, so the picture is asked for on
        // that one frame.
        if (m_captureFrame > 0 && Time::FrameCount() == m_captureFrame) Capture();
    }

private:
    void Drop() {
        // The timer restarts from 0.7 instead of adding to what is left, so a long frame leads to
        // one drop and not to several in a row.
        m_untilDrop = 0.7f;
        ++m_drops;
        // The box starts 2 above the tower's top. Centred at z = -1.3 and 2 deep, it covers -2.3
        // to -0.3, while the tower ends at -1: it catches the edge with its centre outside, and so
        // tips off toward -z, away from the two probe spots.
        const Vector3 at(Random::Range(-0.2f, 0.2f), TOWER_FLOORS * FLOOR + 2.f, -1.3f);
        Object* o = MakeBox("falling", at, Vector3(2.f, FLOOR, 2.f), Hue(static_cast<float>(m_drops) * 0.13f), m_box, m_material);
        auto* body = o->AddComponent<Rigidbody>();
        body->SetAngularVelocity(Vector3(0.f, Random::Range(-0.5f, 0.5f), 0.f));
        o->AddComponent<Lander>(*m_speaker, m_thud);
        // One particle system serves all the drops; it is moved to the new box, given its colour
        // and played again.
        if (ParticleSystem* burst = m_burst.Get()) {
            burst->GetTransform().SetPosition(at);
            burst->SetStartColor(Hue(static_cast<float>(m_drops) * 0.13f));
            burst->Play();
        }
    }

    void Capture() {
        const std::string dir = Engine::Current().DataPath();
        Camera* camera = m_camera.Get();
        const int w = Engine::Current().ScreenWidth(), h = Engine::Current().ScreenHeight();
        // Pixels counted from the picture's top left, as image files are.
        auto pixelOf = [&](const Vector3& world) {
            const Vector3 s = camera->WorldToScreenPoint(world);
            // Screen points have y going up from the bottom, so the row is flipped: y = 0 becomes
            // the last row, h - 1.
            return fmt::format("[{},{}]", static_cast<int>(s.x), h - 1 - static_cast<int>(s.y));
        };
        // The probes are worked out on the captured frame itself. The sky is sampled two rows in
        // from the top and the bottom edge, at the left side: with a height of 720 those are rows
        // 2 and 717.
        const std::string probes = fmt::format(
            "{{\"width\":{},\"height\":{},\"sky_top\":[{},{},{}],\"sky_bottom\":[{},{},{}],"
            "\"sky_top_pixel\":[4,2],\"sky_bottom_pixel\":[4,{}],\"shadowed_pixel\":{},\"lit_pixel\":{}}}",
            w, h, SKY_TOP.r, SKY_TOP.g, SKY_TOP.b, SKY_BOTTOM.r, SKY_BOTTOM.g, SKY_BOTTOM.b, h - 3, pixelOf(SHADOWED_SPOT),
            pixelOf(LIT_SPOT));
        ScreenCapture::CaptureJpeg(dir + "render-demo.jpg", ScreenCapture::FullScreen(), [dir, probes](bool ok) {
            // The JSON is written after the picture has succeeded, so a failed capture does not
            // produce new probes. Failing to write either one is reported as a failed capture.
            if (ok && WriteFileAtomically(dir + "render-demo.json", probes)) {
                std::printf("render demo: captured %srender-demo.jpg\n", dir.c_str());
            } else {
                std::fprintf(stderr, "render demo: the capture failed\n");
            }
        });
    }

    std::shared_ptr<Mesh> m_box;
    std::shared_ptr<Material> m_material;
    Ref<ParticleSystem> m_burst;
    Ref<Camera> m_camera;
    uint64_t m_captureFrame;
    std::shared_ptr<AudioClip> m_thud;
    // Set in OnCreate and dereferenced by Drop, so it must be in place before the first update.
    AudioSource* m_speaker = nullptr;
    // The first box falls after 0.3 s, sooner than the 0.7 s between later ones.
    float m_untilDrop = 0.3f;
    int m_drops = 0;
};

void BuildScene(uint64_t captureFrame) {
    auto box = Primitives::CreateBox();
    auto blockMaterial = Material::Create("Tavrin/Lit");
    blockMaterial->SetMainTexture(BlockTexture());
    auto sky = Material::Create("Tavrin/SkyGradient");
    sky->SetColor("_TopColor", SKY_TOP);
    sky->SetColor("_BottomColor", SKY_BOTTOM);

    Object* cameraObject = Object::Create("Main Camera");
    // Looks at the tower from the side, along +x, so boxes tumbling toward -z cross the picture
    // instead of moving toward or away from the viewer.
    const Vector3 eye(-17.f, 9.f, 0.5f);
    cameraObject->GetTransform().SetPosition(eye);
    cameraObject->GetTransform().SetRotation(LookRotation(Vector3(0.f, 2.5f, 0.3f) - eye));
    Camera* camera = cameraObject->AddComponent<Camera>();
    camera->SetSkyMaterial(sky);
    camera->SetAsMain();
    // Taken by reference: the assignments below change the render settings themselves, not a copy.
    FogSettings& fog = RenderSettings::Fog();
    fog.color = Color(0.9f, 0.75f, 0.62f, 1.f);
    // The tower is about 18 away from the camera, so it already lies a little way into the fog.
    fog.start = 14.f;
    fog.end = 60.f;

    Object* sun = Object::Create("Sun");
    sun->GetTransform().SetRotation(LookRotation(SUN_DIRECTION));
    Light* light = sun->AddComponent<Light>();
    light->SetShadowStrength(0.85f);

    // One high and centred at -0.5, so its top is at y = 0, where the tower's lowest floor begins
    // and where both probe spots lie.
    Object* plinth = MakeBox("Plinth", Vector3(0.f, -0.5f, 0.f), Vector3(6.f, 1.f, 6.f), Color(0.8f, 0.8f, 0.82f, 1.f), box,
                             blockMaterial);
    plinth->GetComponent<MeshRenderer>()->SetCastShadows(false);
    for (int floor = 0; floor < TOWER_FLOORS; ++floor) {
        MakeBox("Tower", Vector3(0.f, FLOOR * (static_cast<float>(floor) + 0.5f), 0.f), Vector3(2.f, FLOOR, 2.f),
                Hue(static_cast<float>(floor) * 0.07f), box, blockMaterial);
    }

    Object* title = Object::Create("Title");
    // Comes to 8.5, above the height of 7 where boxes appear, so they do not fall through the
    // title.
    title->GetTransform().SetPosition(Vector3(0.f, TOWER_FLOORS * FLOOR + 3.5f, 0.f));
    title->GetTransform().SetEulerAngles(Vector3(0.f, 90.f, 0.f));  // face the camera, which looks along +x
    TextMesh* text = title->AddComponent<TextMesh>();
    text->SetText("TAVRIN");
    text->SetCharacterSize(1.2f);
    text->SetColor(Color(1.f, 1.f, 1.f, 1.f));

    Object* burstObject = Object::Create("Burst");
    ParticleSystem* burst = burstObject->AddComponent<ParticleSystem>();
    // Keeps the particles from starting with the scene; the first burst belongs to the first
    // dropped box.
    burst->SetPlayOnAwake(false);
    burst->SetDuration(0.2f);
    burst->SetStartLifetime(0.8f);
    burst->SetStartSpeed(3.f);
    burst->SetGravityModifier(0.4f);
    burst->SetStartSize3D(Vector3(0.35f, 0.35f, 1.f));
    // A single burst of 40 particles at time 0, so they appear together as the box does.
    burst->Bursts() = {{0.f, 40}};

    // Created last, since its constructor takes the burst and the camera built above.
    Object::Create("Director")->AddComponent<Director>(box, blockMaterial, *burst, *camera, captureFrame);
}

}  // namespace

TAVRIN_DEMO({"render", "a tower of boxes under physics, with sky, fog, shadows, particles and sound",
             [](const Tavrin::App::GlobalOptions& options) {
                 // The default of -1 would turn into a huge number when cast to unsigned, so
                 // anything not above zero becomes 0, which the Director takes as no capture.
                 const uint64_t captureFrame = options.frames > 0 ? static_cast<uint64_t>(options.frames) : 0;
                 return Tavrin::App::RunInHost(options, [captureFrame](Platform::Engine&) { BuildScene(captureFrame); });
             }});
