#pragma once
// Opens the dialog of a name through the UI manager when the button on its object is clicked.
#include <string>

#include "framework/ui/ButtonExecutor.h"

namespace Orvix::UI::Helper {

class ButtonOpenDialog : public ButtonExecutor {
public:
    std::string m_dialogName;

    void OnButtonClick() override;
};

}  // namespace Orvix::UI::Helper
