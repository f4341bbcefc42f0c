#pragma once
// The first scene: it fixes the frame rate, starts the text tables and the long-lived system
// services without waiting for them, asks for consent where the player's country needs it (the
// consent dialogs open on the intro's own screen manager), and loads the main scene behind a
// loading bar, then fades to black and lets the main scene in.
//
// The bar follows real work: the slow preparations the main scene needs (synthesising the
// sounds, reading the record towers, generating the skin textures, drawing each kind of material
// once) start with the intro, so its scripted waits cover them; the sounds and records on a
// worker thread where the platform has one (one step on the main thread where it has none), the
// rest one step a frame.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/Scene.h"
#include "platform/core/Routine.h"

namespace Platform {
class AsyncLoad;
class Image;
class Slider;
}  // namespace Platform

namespace Tavrin {

class IntroScene : public Orvix::Scene {
public:
    static constexpr const char* SCENE_NAME = "Intro";
    static constexpr const char* LOADING_ROUTINE = "LoadingMainScene";

    // The consent dialog for a country: "EUStipulation", "KRStipulation", or empty for none.
    static std::string ConsentDialogFor(bool inEU, bool inKR);
    // Builds the intro in the current engine.
    static IntroScene* Build();
    static void Register();

    // Work to finish before the main scene may come in: one main-thread step per frame, and
    // one piece that may run on a worker thread.
    std::vector<std::function<void()>> m_preload;
    std::function<void()> m_backgroundWork;

    std::string m_nextScene = "Main Scene";
    Platform::Slider* m_loadingSlider = nullptr;
    Platform::Image* m_fadeImage = nullptr;

    // 0 .. 1: the share of the preparations done and of the scene load, never going back.
    float Progress() const { return m_shownProgress; }
    bool IsLoading() const { return m_loading; }

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void InitManagers();
    void VerifyTermsOrStart();
    void StartLoading();
    Platform::Routine VerifyLater();
    Platform::Routine LoadingMainScene();
    void StartPreparing();
    Platform::Routine Preparing();
    void StepPreload();
    float WorkProgress() const;

    std::shared_ptr<Platform::AsyncLoad> m_load;
    std::thread m_worker;
    std::atomic<bool> m_workerDone{true};
    size_t m_preloadDone = 0;
    float m_shownProgress = 0.f;
    bool m_loading = false;
};

}  // namespace Tavrin
