#pragma once
// The long-lived system services the intro scene starts, in its order: the system configuration,
// advertising (in test mode when debugging), local notifications, then the game services'
// sign-in. Each is set up from assets/services/ first. They survive later scene loads.
namespace Tavrin {

class SystemServices {
public:
    // Creates what is not there yet and starts it; a second call finds them running and does
    // nothing. Without `signIn` the game services are made but not signed in to: the intro signs
    // in only once the player's consent was asked for (SignIn).
    static void Start(bool signIn = true);
    // The game services' sign-in (once, after a Start without it).
    static void SignIn();
};

}  // namespace Tavrin
