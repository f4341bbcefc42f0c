#pragma once
// Beside a label authored with a text id as its text: translates it once, before its first
// frame (the id stays when the table has no text for it). Later language changes are not
// followed; the language is fixed for a run.
#include <string>

#include "platform/core/Behaviour.h"

namespace Platform {
class Label;
}

namespace Orvix::UI::Helper {

class Localize : public Platform::Behaviour {
public:
    Localize() : Behaviour(NONE) {}

    Platform::Label* m_uiText = nullptr;
    std::string m_textId;

    void OnCreate() override;
    void OnStart() override;
};

}  // namespace Orvix::UI::Helper
