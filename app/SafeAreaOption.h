#pragma once
// --safe-area: the screen insets the UI keeps clear, so a desktop window can stand in for a
// phone with a notch and a home indicator ("notch") or any cut-outs ("left,bottom,right,top" in
// pixels).
#include <optional>
#include <string>

namespace Platform {
class Engine;
}

namespace Tavrin::App {

struct SafeAreaOption {
    bool notch = false;
    int insets[4] = {0, 0, 0, 0};  // left, bottom, right, top

    // None for text that is neither form.
    static std::optional<SafeAreaOption> Parse(const std::string& text);
    void Apply(Platform::Engine& engine) const;
};

}  // namespace Tavrin::App
