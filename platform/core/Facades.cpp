// The static fronts (Time, Input, Application) read the current engine.
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"

namespace Platform {

float Time::DeltaTime() { return Engine::Current().DeltaTime(); }
float Time::UnscaledDeltaTime() { return Engine::Current().UnscaledDeltaTime(); }
// The engine keeps game time as a double and the narrowing to float costs precision as a run
// grows: past 131072 seconds, about 36 hours, neighbouring floats lie 1/64 s apart, nearly a whole
// 60 Hz frame. Take short intervals from DeltaTime instead of subtracting two of these.
float Time::Elapsed() { return static_cast<float>(Engine::Current().GameTime()); }
float Time::UnscaledElapsed() { return static_cast<float>(Engine::Current().RealTime()); }
float Time::Scale() { return Engine::Current().TimeScale(); }
// The engine stores a negative scale as 0, so Scale() may not return what was set here: after
// SetScale(-0.5f) it reads 0.
void Time::SetScale(float scale) { Engine::Current().SetTimeScale(scale); }
uint64_t Time::FrameCount() { return Engine::Current().FrameCount(); }
float Time::FixedDeltaTime() { return Engine::Current().FixedDeltaTime(); }

bool Input::GetPointerDown() { return Engine::Current().GetInput().pointerDown; }
bool Input::GetPointer() { return Engine::Current().GetInput().pointerHeld; }
bool Input::GetPointerUp() { return Engine::Current().GetInput().pointerUp; }
Vector2 Input::PointerPosition() { return Engine::Current().GetInput().pointerPosition; }
int Input::TouchCount() { return Engine::Current().GetInput().touchCount; }
// Slots from touchCount on can still hold touches of earlier frames, so an index outside the live
// range yields a default Touch instead. Indices shift when ended touches leave; follow a finger by
// its fingerId.
Touch Input::GetTouch(int index) {
    const InputState& s = Engine::Current().GetInput();
    return index >= 0 && index < s.touchCount ? s.touches[static_cast<size_t>(index)] : Touch{};
}
// The enumerator's value is the bit index, the same one InputState::BeginFrame sets.
bool Input::GetKeyDown(Key key) { return Engine::Current().GetInput().keysDown.test(static_cast<size_t>(key)); }
bool Input::GetKey(Key key) { return Engine::Current().GetInput().keysHeld.test(static_cast<size_t>(key)); }
bool Input::GetKeyUp(Key key) { return Engine::Current().GetInput().keysUp.test(static_cast<size_t>(key)); }

const std::string& Application::PersistentDataPath() { return Engine::Current().DataPath(); }
void Application::SetPersistentDataPath(std::string path) { Engine::Current().SetDataPath(std::move(path)); }
// Decided at build time. An Apple target reports IPhone, and a target none of the tests match
// reports Linux.
RuntimePlatform Application::Platform() {
#if defined(__EMSCRIPTEN__)
    return RuntimePlatform::Web;
#elif defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__)
    return RuntimePlatform::IPhone;
#else
    return RuntimePlatform::Linux;
#endif
}
bool Application::IsHeadless() { return Engine::Current().IsHeadless(); }
// Sets a flag and returns, so the running frame still finishes; the host has to look at
// QuitRequested between frames.
void Application::Quit() { Engine::Current().RequestQuit(); }
bool Application::QuitRequested() { return Engine::Current().QuitRequested(); }
void Application::SetTargetFrameRate(int fps) { Engine::Current().SetTargetFrameRate(fps); }
int Application::TargetFrameRate() { return Engine::Current().TargetFrameRate(); }
int Application::ScreenWidth() { return Engine::Current().ScreenWidth(); }
int Application::ScreenHeight() { return Engine::Current().ScreenHeight(); }
bool Application::IsFocused() { return Engine::Current().IsFocused(); }

}  // namespace Platform
