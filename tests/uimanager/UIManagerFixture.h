#pragma once
// A headless engine with a UI manager as the main scene has it, test layers registered as
// templates, and a record of what each layer went through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/Scene.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIMessage.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Templates.h"
#include "platform/ui/UIFactory.h"
#include "tests/framework/LogCapture.h"

namespace TestSupport {

// A layer that counts its opens and closes; its HUD form answers the back key when told to.
class ProbeLayer : public Orvix::UI::UILayer {
public:
    void OnOpen() override {
        UILayer::OnOpen();
        ++opens;
    }
    void OnClose() override {
        ++closes;
        UILayer::OnClose();
    }
    bool Back() override {
        ++backs;
        if (handlesBack && Orvix::UI::UIManager::IsValidInstance()) Orvix::UI::UIManager::Instance()->Open("Pause");
        return handlesBack;
    }
    int opens = 0, closes = 0, backs = 0;
    bool handlesBack = false;
};

inline void RegisterProbe(const std::string& name, Orvix::UI::UILayer::Type type, bool closeByBack = true) {
    Platform::Templates::Register("UI/" + name, [type, closeByBack](Platform::Object& root) {
        root.AddComponent<Platform::RectTransform>()->Stretch();
        root.AddComponent<Platform::AlphaGroup>();
        Platform::Image* scrim = Platform::UI::CreateImage(&root.GetTransform(), Platform::Color(0.f, 0.f, 0.f, 0.5f), Platform::Vector2(0.f), "Scrim");
        scrim->Rect().Stretch();
        if (type == Orvix::UI::UILayer::Type::Hud) scrim->SetRaycastTarget(false);
        auto* layer = root.AddComponent<ProbeLayer>();
        layer->m_layerType = type;
        layer->m_closeByBackkey = closeByBack;
    });
}

class UIManagerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        using Type = Orvix::UI::UILayer::Type;
        RegisterProbe("PlayHud", Type::Hud);
        RegisterProbe("Pause", Type::Popup);
        RegisterProbe("Quit", Type::Popup);
        RegisterProbe("Reward", Type::Popup);
        RegisterProbe("Result", Type::Popup);
        RegisterProbe("Locked", Type::Popup, false);
        RegisterProbe("Toast", Type::Tip);
        Orvix::UI::UIMessage::RegisterTemplate();
        manager = Orvix::UI::UIManager::CreateInScene();
        Orvix::Scene::InitializeSingleton();
        host.Step();
    }
    ProbeLayer* Probe(Orvix::UI::UILayer* layer) { return dynamic_cast<ProbeLayer*>(layer); }
    std::vector<std::string> StackNames() const {
        std::vector<std::string> names;
        for (auto* layer : manager->DialogStack()) names.push_back(layer->GetObject().Name());
        return names;
    }
    // Lets open and close animations finish (they run on real time).
    void Settle(int frames = 70) { host.Step(frames); }
    void PressBack() {
        host.TapKey(Platform::Key::Escape);
        host.Step(2);
    }

    LogCapture log;
    Platform::HeadlessHost host;
    Orvix::UI::UIManager* manager = nullptr;
};

}  // namespace TestSupport
