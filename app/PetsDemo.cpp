// tavrin --demo pets: every pet on a little tower of its own, named, all playing the same
// animation, which changes every few seconds: idle, the idle hop, jumping with the tower,
// cheering as a reward and slumping at game over. The front pet says a line for each moment.
//
// With --frames N (in a window) the middle of each animation of the first round is captured to
// pets-<animation>.jpg in the data directory, with pets-demo.json saying where each pet is in
// them; tools/pet_pictures.sh copies the pictures into docs/.
#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Registry.h"
#include "app/Run.h"
#include "framework/core/Scene.h"
#include "framework/table/TextTable.h"
#include "framework/table/TextTableFile.h"
#include "game/progression/PetCatalog.h"
#include "game/progression/PetManager.h"
#include "game/screens/SpeechBubble.h"
#include "framework/ui/UIManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/TextMesh.h"
#include "platform/services/AtomicFile.h"
#include "platform/tween/Tween.h"

namespace {

using namespace Platform;
using Tavrin::Pet;
using Tavrin::PetManager;

// Pets stand in two columns, and a new row starts behind once both are filled.
constexpr int COLUMNS = 2;
// Length of one phase. The jump spacing in OnUpdate is fitted to it, so the two need changing
// together.
constexpr float PHASE_SECONDS = 3.5f;
constexpr float JUMP_SECONDS = 0.7f;
constexpr float FLOOR = 0.4f;

// The order matters: OnUpdate casts a running index to a phase, and Begin indexes its speech table
// by the same number. COUNT stays last, because it is the divisor that wraps the index and the
// limit for captures.
enum class Phase { Idle, IdleHop, Jump, Rewarded, GameOver, COUNT };

// The returned word becomes part of a picture's file name, such as pets-idle-hop.jpg, so anything
// that looks for those pictures depends on the spelling.
const char* PhaseName(Phase p) {
    switch (p) {
        case Phase::Idle: return "idle";
        case Phase::IdleHop: return "idle-hop";
        case Phase::Jump: return "jump";
        case Phase::Rewarded: return "rewarded";
        case Phase::GameOver: return "game-over";
        case Phase::COUNT: break;
    }
    return "";
}

const char* PhaseCaption(Phase p) {
    switch (p) {
        case Phase::Idle: return "Idle";
        case Phase::IdleHop: return "Idle hop";
        case Phase::Jump: return "Jump with the tower";
        case Phase::Rewarded: return "Rewarded";
        case Phase::GameOver: return "Game over";
        case Phase::COUNT: break;
    }
    return "";
}

// Turns a hue into a light colour: the first line makes the pure hue, the second mixes 45% of it
// into white. For h = 0 the pure hue is (1, 0, 0) and the result (1, 0.55, 0.55). The mod makes
// hues repeat at whole numbers, so h may go past 1.
Color Pastel(float h) {
    const Vector3 c = glm::clamp(glm::abs(glm::mod(h * 6.f + Vector3(0.f, 4.f, 2.f), 6.f) - 3.f) - 1.f, 0.f, 1.f);
    return Color(glm::mix(Vector3(1.f), c, 0.45f), 1.f);
}

// Runs the phases: each pet is told what to play at the start of a phase (and again for the
// repeated ones), the caption follows, and the front pet speaks.
class Director : public Behaviour {
public:
    std::vector<Ref<Pet>> m_pets;
    Ref<TextMesh> m_caption;
    bool m_capture = false;

    // The phase is worked out from the elapsed time rather than counted, so a slow frame cannot
    // make the schedule drift. At t = 8 s the index is 2, which is Jump, and 1 s of it has passed.
    void OnUpdate() override {
        Behaviour::OnUpdate();
        const float t = Time::Elapsed();
        const int index = static_cast<int>(t / PHASE_SECONDS);
        const Phase phase = static_cast<Phase>(index % static_cast<int>(Phase::COUNT));
        const float into = t - static_cast<float>(index) * PHASE_SECONDS;
        // The running index is compared, not the phase. It keeps growing after the first round,
        // where index 5 is Idle again, and that lets the capture test below tell the rounds apart.
        if (index != m_phaseIndex) {
            m_phaseIndex = index;
            // Zero makes the repeat test below pass in this same update, so a phase's first hop or
            // jump comes right after Begin.
            m_nextRepeat = 0.f;
            m_captured = false;
            Begin(phase);
        }
        if (into >= m_nextRepeat) {
            Repeat(phase);
            // Jumps start about 0.9 s apart, which leaves 0.2 s on the ground after each 0.7 s
            // jump. Four fit in a phase: the last starts at about 2.7 s and lands at about 3.4 s,
            // before the phase ends at 3.5 s.
            m_nextRepeat = into + (phase == Phase::Jump ? JUMP_SECONDS + 0.2f : 1.2f);
        }
        // Only the first round is captured, with one picture per phase, taken at the first update
        // at or after 1.75 s. The flag is set before the request, so later updates of the same
        // phase do not ask again.
        if (m_capture && !m_captured && index < static_cast<int>(Phase::COUNT) && into >= PHASE_SECONDS * 0.5f) {
            m_captured = true;
            const std::string path = Engine::Current().DataPath() + fmt::format("pets-{}.jpg", PhaseName(phase));
            // The path is copied into the callback, which therefore does not depend on this
            // function's locals when the result arrives.
            ScreenCapture::CaptureJpeg(path, ScreenCapture::FullScreen(), [path](bool ok) {
                if (ok) std::printf("pets demo: captured %s\n", path.c_str());
            });
            // One set of positions serves all the pictures. It is taken in the first Idle phase,
            // when Repeat moves no pet and they stand on their towers.
            if (index == 0) WritePetSpots();
        }
    }

private:
    // pets-demo.json: where each pet's body is in the pictures (pixels from the top left), so a
    // test can look at the pets in them.
    void WritePetSpots() {
        Camera* camera = Camera::Main();
        if (!camera) return;
        const int w = Engine::Current().ScreenWidth(), h = Engine::Current().ScreenHeight();
        std::string spots;
        // The spots follow the order of m_pets. A pet that no longer exists is left out, so the
        // list can be shorter than the number of pets.
        for (const Ref<Pet>& ref : m_pets) {
            const Pet* pet = ref.Get();
            if (!pet) continue;
            // A pet's position is where it stands on its tower; 0.35 higher lands on the body
            // instead of the feet.
            const Vector3 s = camera->WorldToScreenPoint(pet->GetTransform().Position() + Vector3(0.f, 0.35f, 0.f));
            // Screen points count y from the bottom and pictures count rows from the top, hence
            // the flip: with a height of 720, y = 100 becomes row 619.
            spots += fmt::format("{}[{},{}]", spots.empty() ? "" : ",", static_cast<int>(s.x), h - 1 - static_cast<int>(s.y));
        }
        // Doubled braces are how fmt writes a literal brace; the single pairs take the values.
        WriteFileAtomically(Engine::Current().DataPath() + "pets-demo.json",
                            fmt::format("{{\"width\":{},\"height\":{},\"pets\":[{}]}}", w, h, spots));
    }

    // Does what happens once per phase. Idle hop and Jump get just their state here, since Repeat
    // supplies their movement.
    void Begin(Phase phase) {
        if (TextMesh* caption = m_caption.Get()) caption->SetText(PhaseCaption(phase));
        for (const Ref<Pet>& ref : m_pets) {
            Pet* pet = ref.Get();
            if (!pet) continue;
            pet->SetState(phase == Phase::Jump ? Pet::PetState::Play : Pet::PetState::Show);
            if (phase == Phase::Rewarded) pet->Rewarded();
            if (phase == Phase::GameOver) pet->GameOver();
            if (phase == Phase::Idle) pet->Standby();
        }
        if (PetManager::IsValidInstance()) {
            // One entry per phase, in the order of Phase. A phase added to the enum needs an entry
            // here too, or the index below runs past the end.
            static const PetManager::SpeechType SPEECH[] = {PetManager::SpeechType::StartPlay, PetManager::SpeechType::Playing,
                                                            PetManager::SpeechType::Playing, PetManager::SpeechType::Record,
                                                            PetManager::SpeechType::Result};
            // Passes 2.9 s, a little less than the 3.5 s a phase lasts.
            PetManager::Instance()->ShowSpeech(SPEECH[static_cast<int>(phase)], PHASE_SECONDS - 0.6f);
        }
    }

    // Does what must be started again during a phase; for phases other than Idle hop and Jump it
    // changes nothing.
    void Repeat(Phase phase) {
        for (const Ref<Pet>& ref : m_pets) {
            Pet* pet = ref.Get();
            if (!pet) continue;
            if (phase == Phase::IdleHop) {
                if (Animator* animator = pet->GetAnimator()) animator->SetTrigger("IdleJump");
            } else if (phase == Phase::Jump) {
                // The tower's jump moves the pet; the pet's own jump is timed to it.
                Transform& t = pet->GetTransform();
                // Any tween still running is finished first, so the local position read on the
                // next line is a resting one. Read in mid-air, it would become the new landing
                // point and the pet would creep upward.
                Tween::Complete(t);
                // Start and target are the same point, so the pet goes 0.8 up and comes back down
                // where it stood.
                Tween::LocalJump(t, t.LocalPosition(), 0.8f, 1, JUMP_SECONDS);
                pet->Jump(JUMP_SECONDS);
            }
        }
    }

    // No phase has index -1, so the first update sees a change and calls Begin.
    int m_phaseIndex = -1;
    // Measured in seconds since the current phase began, not since the start of the demo.
    float m_nextRepeat = 0.f;
    bool m_captured = false;
};

// Owns the text table for the length of a run. BuildScene fills it and RunPets empties it, so the
// table goes at a known moment rather than during the program's static destruction.
std::unique_ptr<Orvix::Table::TextTable>& Texts() {
    static std::unique_ptr<Orvix::Table::TextTable> s_table;
    return s_table;
}

// Builds in order of need: the texts before any name is localized, the catalog before pets are
// counted or made, and the Director before the loop that hands it the pets.
void BuildScene(const Tavrin::App::GlobalOptions& options) {
    // Set ahead of the loading and initializing below, so that both already run with the chosen
    // language.
    Orvix::Table::TextTable::SetLanguageOverride(options.lang);
    Texts() = Orvix::Table::TextTableFile::LoadAll();
    if (Texts()) Texts()->Initialize();

    auto sky = Material::Create("Tavrin/SkyGradient");
    sky->SetColor("_TopColor", Color(0.42f, 0.66f, 0.95f, 1.f));
    sky->SetColor("_BottomColor", Color(0.98f, 0.86f, 0.74f, 1.f));
    Object* cameraObject = Object::Create("Main Camera");
    const Vector3 eye(0.f, 8.6f, 8.4f);
    cameraObject->GetTransform().SetPosition(eye);
    cameraObject->GetTransform().SetRotation(LookRotation(Vector3(0.f, 3.6f, -3.8f) - eye));
    Camera* camera = cameraObject->AddComponent<Camera>();
    camera->SetFieldOfView(50.f);
    camera->SetClearFlags(CameraClear::Sky);
    camera->SetSkyMaterial(sky);
    camera->SetAsMain();
    RenderSettings::Fog().start = 30.f;
    RenderSettings::Fog().end = 80.f;
    RenderSettings::AmbientLight() = Color(0.58f, 0.58f, 0.62f, 1.f);
    Object* sun = Object::Create("Sun");
    sun->GetTransform().SetEulerAngles(Vector3(50.f, 150.f, 0.f));
    Light* light = sun->AddComponent<Light>();
    light->SetShadowStrength(0.5f);

    // A child of the camera, so its position is relative to the view and the caption keeps its
    // place on the screen.
    Object* captionObject = Object::Create("Caption", &cameraObject->GetTransform());
    captionObject->GetTransform().SetLocalPosition(Vector3(0.f, 2.55f, 6.f));
    auto* caption = captionObject->AddComponent<TextMesh>();
    caption->SetCharacterSize(0.3f);
    caption->SetColor(Color(1.f, 1.f, 1.f, 1.f));

    Object* managers = Object::Create("Managers");
    managers->AddComponent<Orvix::UI::UIManager>();
    auto* pets = managers->AddComponent<PetManager>();
    Tavrin::PetCatalog::Load().Configure(*pets);
    Tavrin::SpeechBubble* bubble = Tavrin::SpeechBubble::Create();
    // The one bubble fills both roles: its object is the anchor and the component itself is the
    // text.
    pets->m_speechBubbleAnchor = &bubble->GetObject();
    pets->m_speechBubbleText = bubble;

    auto box = Primitives::CreateBox();
    auto blockMaterial = Material::Create("Tavrin/Lit");
    auto* director = Object::Create("Director")->AddComponent<Director>();
    director->m_caption = caption;
    // Without a frame limit, or without a window, no pictures are taken; options.frames is -1 by
    // default.
    director->m_capture = options.frames > 0 && !options.headless;
    const int count = pets->Count();
    for (int id = 0; id < count; ++id) {
        const int row = id / COLUMNS;
        const int column = id % COLUMNS;
        // Rows further back stand on taller towers, so they show above the ones in front. Pet 5 is
        // in row 2, column 1: nine floors, at x = -1.25 and z = -4.
        const int floors = 3 + row * 3;
        // The camera looks along -z, so +x is on the left of the picture.
        const Vector3 base(column == 0 ? 1.25f : -1.25f, 0.f, -static_cast<float>(row) * 2.f);
        for (int f = 0; f < floors; ++f) {
            Object* block = Object::Create("Block");
            // Half a floor is added because a block is placed by its centre: the lowest is centred
            // at 0.2 and rests on y = 0.
            block->GetTransform().SetPosition(base + Vector3(0.f, FLOOR * (static_cast<float>(f) + 0.5f), 0.f));
            block->GetTransform().SetLocalScale(Vector3(1.3f, FLOOR, 1.3f));
            // The hue moves 0.1 per tower and 0.03 per floor, so neighbouring towers differ and
            // each one shades gradually upward.
            block->AddComponent<MeshFilter>(box)->GetMesh()->SetColor(Pastel(static_cast<float>(id) * 0.1f + static_cast<float>(f) * 0.03f));
            block->AddComponent<MeshRenderer>(blockMaterial);
        }
        const Vector3 top = base + Vector3(0.f, FLOOR * static_cast<float>(floors), 0.f);
        Pet* pet = pets->InstantiatePet(id);
        // The tower is already built at this point, so a pet that cannot be made leaves it
        // standing with no pet and no name.
        if (!pet) continue;
        pet->GetTransform().SetPosition(top);
        pet->SetActivated(false);
        director->m_pets.push_back(pet);
        // The first pet is the front one. Its anchor is a separate object placed at the tower's
        // top, so it stays put while the pet jumps.
        if (id == 0) {
            Object* anchor = Object::Create("PetAnchor");
            anchor->GetTransform().SetPosition(top);
            anchor->GetTransform().SetLocalScale(Vector3(0.8f));
            pets->m_petAnchor = anchor;
        }
        Object* label = Object::Create("Name");
        // A block reaches 0.65 forward from its centre, so 0.68 puts the text just in front of the
        // face instead of inside it. The height falls within the top floor.
        label->GetTransform().SetPosition(base + Vector3(0.f, FLOOR * static_cast<float>(floors) - 0.22f, 0.68f));
        // The text faces -z; the camera looks along -z from the front.
        label->GetTransform().SetEulerAngles(Vector3(0.f, 180.f, 0.f));
        auto* name = label->AddComponent<TextMesh>();
        name->SetText(Orvix::Table::TextTable::Localize(pets->GetName(id)));
        name->SetCharacterSize(0.26f);
        name->SetColor(Color(0.16f, 0.16f, 0.2f, 1.f));
    }
    Orvix::Scene::InitializeSingleton();
}

int RunPets(const Tavrin::App::GlobalOptions& options) {
    const int code = Tavrin::App::RunInHost(options, [&options](Engine&) { BuildScene(options); });
    // Released after the host has returned, because the running scene still uses the texts.
    Texts().reset();
    return code;
}

}  // namespace

TAVRIN_DEMO({"pets", "every pet on a little tower, named, playing each of its animations in turn", RunPets});
