#pragma once
// The system progress indicator the services show while the player waits on them (a sign-in
// from the leaderboard button, the share step). The UI layer installs what draws it; the state
// is kept here so the services and their tests do not depend on a screen being there.
#include <functional>

namespace Orvix {

class ProgressIndicator {
public:
    static void Show();
    static void Hide();
    static bool IsShown();
    // Called with true on Show and false on Hide; empty: no drawing.
    static void SetPresenter(std::function<void(bool shown)> presenter);
};

}  // namespace Orvix
