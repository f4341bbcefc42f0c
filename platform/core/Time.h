#pragma once
// Frame time, read by the game; the host supplies it and nothing reads the clock directly.
#include <cstdint>

namespace Platform {

class Time {
public:
    static float DeltaTime();           // scaled seconds of this frame
    static float UnscaledDeltaTime();   // real seconds of this frame
    static float Elapsed();             // scaled seconds since start
    static float UnscaledElapsed();     // real seconds since start
    static float Scale();
    static void SetScale(float scale);
    static uint64_t FrameCount();
    static float FixedDeltaTime();
};

}  // namespace Platform
