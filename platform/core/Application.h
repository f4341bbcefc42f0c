#pragma once
// The running application: where the player's files live, which platform this is, quitting,
// frame rate and screen size.
#include <string>

namespace Platform {

enum class RuntimePlatform { Linux, Android, IPhone, Web };

class Application {
public:
    // Ends with a slash. The --data-dir choice, else $XDG_DATA_HOME/tavrin/, else
    // ~/.local/share/tavrin/. Created when first asked for.
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(std::string path);
    static RuntimePlatform Platform();
    static bool IsHeadless();
    static void Quit();
    static bool QuitRequested();
    static void SetTargetFrameRate(int fps);
    static int TargetFrameRate();
    static int ScreenWidth();
    static int ScreenHeight();
    static bool IsFocused();
};

}  // namespace Platform
