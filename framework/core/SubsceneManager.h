#pragma once
// Keeps the sub-scenes found below its object by name (letter case ignored) and makes one of
// them current at a time, at once or behind a screen fade.
#include <map>
#include <string>

#include "framework/core/SingletonBehaviour.h"
#include "framework/core/Subscene.h"

namespace Orvix {

class SubsceneManager : public Generic::SingletonBehaviour<SubsceneManager> {
public:
    // Collects every sub-scene below this object, switched off ones too, in hierarchy order, and
    // switches each off. A name already taken (ignoring case) is refused with an error line.
    void Initialize();
    Subscene* FindScene(const std::string& sceneName) const;
    // fadeTime > 0 switches behind the host's screen fade (at once when there is none).
    void Activate(const std::string& sceneName, float fadeTime = 0.f, const SubsceneArgs& args = {});
    void ActivateImpl(const std::string& sceneName, const SubsceneArgs& args);

    Subscene* Current() const { return m_curSubscene.Get(); }
    size_t Count() const { return m_subScenes.size(); }

protected:
    void OnInitialize() override {}

private:
    std::map<std::string, Platform::Ref<Subscene>> m_subScenes;
    Platform::Ref<Subscene> m_curSubscene;
};

}  // namespace Orvix
