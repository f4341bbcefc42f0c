/*
 * Runs the opening screen and prepares the main scene behind it. OnStart sets up tables and
 * services, then starts two routines side by side: one works through the preparations, the other
 * waits briefly and checks consent. Once consent is settled, or no dialog is needed or can be
 * opened, StartLoading launches the loading routine, which signs in, shows the bar and loads the
 * next scene with its activation held back. The routines and the worker thread meet in
 * m_preloadDone and m_workerDone, from which the bar's progress is computed.
 */
#include "game/scenes/IntroScene.h"

#include <algorithm>

#include "framework/core/Log.h"
#include "framework/core/Options.h"
#include "framework/services/SystemConfigure.h"
#include "framework/table/TableManager.h"
#include "framework/table/TextTable.h"
#include "framework/table/TextTableFile.h"
#include "framework/ui/UIManager.h"
#include "game/scenes/SystemServices.h"
#include "game/screens/ScreenStyle.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIFactory.h"

namespace Tavrin {

using namespace Platform;

// The EU is tested first, so a locale flagged as both gets "EUStipulation".
std::string IntroScene::ConsentDialogFor(bool inEU, bool inKR) {
    if (inEU) return "EUStipulation";
    if (inKR) return "KRStipulation";
    return {};
}

IntroScene* IntroScene::Build() {
    Object* cameraObject = Object::Create("Intro Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetClearFlags(CameraClear::SolidColor);
    camera->SetBackgroundColor(Color(0.99f, 0.74f, 0.52f, 1.f));
    camera->SetAsMain();

    Object* canvas = UI::CreateCanvas("IntroCanvas");
    Transform* root = &canvas->GetTransform();
    Label* title = ScreenStyle::SkyLabel(root, "TAVRIN", 170.f, Vector2(900.f, 220.f));
    title->Rect().Place(Vector2(0.5f, 0.5f), Vector2(0.f, 200.f), Vector2(900.f, 220.f));
    Label* loading = ScreenStyle::SkyLabel(root, Orvix::Table::TextTable::Localize("loading"), 48.f, Vector2(600.f, 70.f));
    loading->Rect().Place(Vector2(0.5f, 0.f), Vector2(0.f, 520.f), Vector2(600.f, 70.f));
    Slider* bar = UI::CreateSlider(root, Vector2(720.f, 40.f), "LoadingBar");
    bar->Rect().Place(Vector2(0.5f, 0.f), Vector2(0.f, 440.f), Vector2(720.f, 40.f));
    bar->SetInteractable(false);
    Image* fade = UI::CreateImage(root, Color(0.f, 0.f, 0.f, 0.f), Vector2(100.f), "Fade");
    fade->Rect().Stretch();
    // The image covers the whole canvas even while clear, so it must not take the presses meant
    // for what lies beneath.
    fade->SetRaycastTarget(false);

    // The consent dialogs and the back key.
    Orvix::UI::UIManager::CreateInScene("IntroUI");

    Object* controller = Object::Create(SCENE_NAME);
    // Inactive until the slider, fade image and camera are set, because OnCreate already uses the
    // first two.
    controller->SetActive(false);
    auto* intro = controller->AddComponent<IntroScene>();
    intro->m_loadingSlider = bar;
    intro->m_fadeImage = fade;
    intro->SetMainCamera(camera);
    controller->SetActive(true);
    return intro;
}

// An intro registered this way carries no preparations, so its bar follows the scene load alone.
void IntroScene::Register() {
    SceneManager::Register(SCENE_NAME, [] { Build(); });
}

void IntroScene::OnCreate() {
    Scene::OnCreate();
    if (m_loadingSlider) {
        m_loadingSlider->SetValue(0.f, false);
        m_loadingSlider->GetObject().SetActive(false);
    }
    Application::SetTargetFrameRate(60);
    if (m_fadeImage) m_fadeImage->SetColor(Color(0.f, 0.f, 0.f, 0.f));
}

void IntroScene::OnStart() {
    Scene::OnStart();
    // A table manager that already exists is reused with its tables; the text tables are loaded
    // only for a new one.
    auto* tables = Orvix::Table::TableManager::IsValidInstance() ? Orvix::Table::TableManager::Instance() : nullptr;
    if (!tables) {
        Object* holder = Object::Create("TableManager");
        tables = holder->AddComponent<Orvix::Table::TableManager>();
        if (auto texts = Orvix::Table::TextTableFile::LoadAll()) tables->m_tables.push_back(std::move(texts));
    }
    tables->Initialize(nullptr);
    InitManagers();
    // The preparations start at once: the scripted waits before the bar cover most of them.
    StartPreparing();
    StartRoutine(VerifyLater());
}

void IntroScene::StartPreparing() {
    if (m_backgroundWork) {
        // Cleared before the thread starts; clearing it afterwards could wipe out the worker's own
        // "done" and hold the bar back for good.
        m_workerDone = false;
        // hardware_concurrency may also return 0 when the count is unknown; that takes the
        // single-thread path too.
        if (std::thread::hardware_concurrency() > 1) {
            m_worker = std::thread([this] {
                m_backgroundWork();
                m_workerDone = true;
            });
        } else {
            // No second thread: the work is one more step of the bar.
            m_preload.insert(m_preload.begin(), [this] {
                m_backgroundWork();
                m_workerDone = true;
            });
        }
    }
    StartRoutine(Preparing());
}

Routine IntroScene::Preparing() {
    while (m_preloadDone < m_preload.size()) {
        StepPreload();
        co_await NextFrame();
    }
}

void IntroScene::OnDestroy() {
    // The worker uses this object's members, so it must finish before they go; destroying a
    // std::thread that is still joinable would also end the program. The join can hold up the
    // teardown until the work is done.
    StopRoutine(LOADING_ROUTINE);
    if (m_worker.joinable()) m_worker.join();
    Scene::OnDestroy();
}

void IntroScene::InitManagers() {
    // Nothing here waits for a service to report back. The sign-in waits for the consent check.
    SystemServices::Start(false);
}

Routine IntroScene::VerifyLater() {
    co_await WaitSeconds(0.5f);
    VerifyTermsOrStart();
}

void IntroScene::VerifyTermsOrStart() {
    Orvix::Log::Info("Verified Country - " + Orvix::SystemConfigure::UserLocaleCountryCode());
    if (Orvix::Options::TermsAndPrivacyAgreed()) {
        StartLoading();
        return;
    }
    const std::string dialog = ConsentDialogFor(Orvix::SystemConfigure::IsLocaleInEU(), Orvix::SystemConfigure::IsLocaleInKR());
    if (dialog.empty()) {
        StartLoading();
        return;
    }
    auto* ui = Orvix::UI::UIManager::IsValidInstance() ? Orvix::UI::UIManager::Instance() : nullptr;
    Orvix::UI::UILayer* layer = ui ? ui->Open(dialog) : nullptr;
    if (!layer) {
        // Without the dialog there is no way to ask; the game goes on and asks again next start.
        Orvix::Log::Error("The consent dialog " + dialog + " could not be opened; consent is not recorded");
        StartLoading();
        return;
    }
    // Closing the dialog records the consent first. The intro is reached through a Ref and
    // checked, since it may be gone by then.
    layer->OnClosedCallback = [self = Ref<IntroScene>(this)] {
        Orvix::Options::SetTermsAndPrivacyAgreed(true);
        if (IntroScene* intro = self.Get()) intro->StartLoading();
    };
}

void IntroScene::StartLoading() {
    // m_loading is never reset, so a second call cannot start a second load. The routine gets a
    // name so that OnDestroy can stop it.
    if (m_loading) return;
    m_loading = true;
    StartRoutine(LOADING_ROUTINE, LoadingMainScene());
}

float IntroScene::WorkProgress() const {
    // Two preload steps and a job on the worker make 3 steps: one preload step done gives 1/3, and
    // the finished worker raises it to 2/3. With no steps at all the share is 1, which also avoids
    // dividing by zero.
    const size_t steps = m_preload.size() + (m_backgroundWork ? 1u : 0u);
    if (steps == 0) return 1.f;
    const size_t done = m_preloadDone + (m_backgroundWork && m_workerDone.load() ? 1u : 0u);
    return static_cast<float>(done) / static_cast<float>(steps);
}

void IntroScene::StepPreload() {
    if (m_preloadDone < m_preload.size()) {
        if (m_preload[m_preloadDone]) m_preload[m_preloadDone]();
        ++m_preloadDone;
    }
}

Routine IntroScene::LoadingMainScene() {
    co_await EndOfFrame();
    // This routine starts only after the consent check, which is why the sign-in left out by
    // InitManagers belongs here.
    SystemServices::SignIn();
    co_await WaitSeconds(0.5f);
    if (m_loadingSlider) {
        Transform& bar = m_loadingSlider->GetTransform();
        // Flattened before it is shown, so the bar opens from nothing instead of flashing at full
        // height.
        bar.SetLocalScale(Vector3(1.f, 0.f, 1.f));
        m_loadingSlider->GetObject().SetActive(true);
        Tween::ScaleY(bar, 1.f, 0.3f);
    }
    co_await WaitSeconds(0.5f);
    m_load = Engine::Current().Scenes().LoadSceneAsync(m_nextScene);
    // Holds the new scene back until the fade is over, however early its load finishes.
    m_load->SetAllowActivation(false);
    // The bar shows the lesser of the work done and the scene's load, so it never runs ahead.
    for (;;) {
        // A load progress of 0.9 counts as full. With two of three steps done and the load at 0.9,
        // the lesser share is 0.667 and the bar shows 0.6; the last tenth is filled after the
        // loop.
        const float progress = std::min(WorkProgress(), m_load->Progress() / 0.9f) * 0.9f;
        m_shownProgress = std::max(m_shownProgress, progress);
        if (m_loadingSlider) m_loadingSlider->SetValue(m_shownProgress, false);
        // The tolerance absorbs float rounding around 0.9, which could otherwise leave the value a
        // hair short and the loop waiting forever.
        if (m_shownProgress >= 0.9f - 1e-4f) break;
        co_await NextFrame();
    }
    if (m_worker.joinable()) m_worker.join();
    co_await EndOfFrame();
    m_shownProgress = 1.f;
    if (m_loadingSlider) m_loadingSlider->SetValue(1.f, false);
    co_await WaitSeconds(1.f);
    if (m_loadingSlider) Tween::ScaleY(m_loadingSlider->GetTransform(), 0.f, 0.5f);
    // The counter adds up frame times and may overshoot, say from 0.99 to 1.007, so the alpha is
    // capped at 1. The bar's half-second shrink ends within this second.
    for (float counter = 0.f; counter < 1.f;) {
        counter += Time::DeltaTime();
        if (m_fadeImage) m_fadeImage->SetColor(Color(0.f, 0.f, 0.f, std::min(counter, 1.f)));
        co_await NextFrame();
    }
    co_await EndOfFrame();
    // Let in only now that the screen is black, so the change of scenes is not seen.
    m_load->SetAllowActivation(true);
}

}  // namespace Tavrin
