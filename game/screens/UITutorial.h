#pragma once
// The first-run guide: a speech box with one message at a time, a button that moves on, a
// small demonstration of a tap between the messages, and the step that gives the first pet
// through the reward dialog. Its progress is not kept: a run that ends during it starts again
// from the first step, unless the pet was already given.
#include <string>
#include <vector>

#include "framework/ui/UILayer.h"
#include "platform/core/Routine.h"

namespace Platform {
class Label;
class Object;
class Transform;
}  // namespace Platform

namespace Tavrin {

class UITutorial : public Orvix::UI::UILayer {
public:
    static constexpr const char* LAYER_NAME = "Tutorial";
    static void RegisterTemplate();

    enum class GuideType : int32_t { Message = 0, ActivatePet = 1, ActivateDemo = 2, InactivateDemo = 3 };
    struct Guide {
        GuideType m_guideType = GuideType::Message;
        std::string m_param;  // a text id for a message
    };

    void OnNext();
    int GuideIndex() const { return m_guideIndex; }

    Platform::Transform* m_messageAnchor = nullptr;
    Platform::Label* m_messageText = nullptr;
    Platform::Object* m_controlGroup = nullptr;
    Platform::Object* m_guideGroup = nullptr;
    std::vector<Guide> m_guides;

    void OnCreate() override;

protected:
    void OnOpen() override;

private:
    bool SetGuide(int index);
    Platform::Routine MessageRoutine(std::string textId);
    void ClearMessage();
    void SupplyRandomPet();
    void AfterPet();

    int m_guideIndex = 0;
    bool m_waitingForPet = false;
};

}  // namespace Tavrin
