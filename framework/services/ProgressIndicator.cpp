/*
 * Keeps one process-wide shown flag and passes each Show or Hide to the installed presenter.
 */
#include "framework/services/ProgressIndicator.h"

namespace Orvix {
namespace {
struct State {
    bool shown = false;
    std::function<void(bool)> presenter;
};
State& Current() {
    static State s_state;
    return s_state;
}
void Set(bool shown) {
    Current().shown = shown;
    if (Current().presenter) Current().presenter(shown);
}
}  // namespace

void ProgressIndicator::Show() { Set(true); }
void ProgressIndicator::Hide() { Set(false); }
bool ProgressIndicator::IsShown() { return Current().shown; }
// Does not replay the current state: a presenter installed while the indicator is shown hears
// nothing until the next Show or Hide.
void ProgressIndicator::SetPresenter(std::function<void(bool)> presenter) { Current().presenter = std::move(presenter); }

}  // namespace Orvix
