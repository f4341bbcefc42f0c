// A dialog-opening button: a named one opens its dialog on top of the stack when clicked; one
// without a name warns and opens nothing.
#include <gtest/gtest.h>

#include "framework/ui/ButtonOpenDialog.h"
#include "tests/uimanager/UIManagerFixture.h"

using Orvix::UI::Helper::ButtonOpenDialog;
using TestSupport::UIManagerFixture;

namespace {

struct OpenDialogFixture : UIManagerFixture {
    Platform::Button* MakeButton(const std::string& dialogName) {
        Platform::Object* canvas = Platform::UI::CreateCanvas("Buttons");
        Platform::Button* button = Platform::UI::CreateButton(&canvas->GetTransform(), "Open");
        button->GetObject().AddComponent<ButtonOpenDialog>()->m_dialogName = dialogName;
        host.Step();  // the executor hooks the button before its first frame
        return button;
    }
};

TEST_F(OpenDialogFixture, ANamedButtonOpensItsDialogOnEachClickWithoutStackingIt) {
    Platform::Button* button = MakeButton("Pause");
    EXPECT_TRUE(StackNames().empty());
    button->Click();
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Pause"}));
    manager->Open("Reward");
    button->Click();  // already open: brought back on top, not opened twice
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Reward", "Pause"}));
}

TEST_F(OpenDialogFixture, AButtonWithoutADialogNameWarnsAndOpensNothing) {
    Platform::Button* button = MakeButton("");
    button->Click();
    EXPECT_TRUE(StackNames().empty());
    EXPECT_EQ(log.Count("Target dialog name not specified."), 1u);
}

}  // namespace
