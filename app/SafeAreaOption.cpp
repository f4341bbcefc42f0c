/*
 * Turns the text of the option into either a simulated notch or four pixel insets, and hands both
 * settings to the engine's UI system.
 */
#include "app/SafeAreaOption.h"

#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/ui/UISystem.h"

namespace Tavrin::App {

std::optional<SafeAreaOption> SafeAreaOption::Parse(const std::string& text) {
    SafeAreaOption option;
    if (text == "notch") {
        option.notch = true;
        return option;
    }
    size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t end = i < 3 ? text.find(',', at) : text.size();
        // Refuses a missing comma, an empty field and more than five characters, so a value stays
        // at most 99999. A fifth number fails too: in "1,2,3,4,5" the last field is "4,5", and its
        // comma is no digit.
        if (end == std::string::npos || end == at || end - at > 5) return std::nullopt;
        int value = 0;
        for (size_t k = at; k < end; ++k) {
            if (text[k] < '0' || text[k] > '9') return std::nullopt;
            value = value * 10 + (text[k] - '0');
        }
        option.insets[i] = value;
        at = end + 1;
    }
    return option;
}

void SafeAreaOption::Apply(Platform::Engine& engine) const {
    Platform::UISystem& ui = engine.System<Platform::UISystem>();
    ui.SimulateNotch(notch);
    ui.SetSafeAreaInsets(insets[0], insets[1], insets[2], insets[3]);
}

}  // namespace Tavrin::App
