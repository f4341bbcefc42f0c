#pragma once
// Frame times of a measured run and the process's memory, summed up the way a frame budget is
// judged: the median frame, the 99th percentile, the longest frame, how many frames overran a
// limit, and the peak resident memory. Adding a frame never allocates once the expected count is
// reserved, so measuring does not disturb what is measured.
#include <cstddef>
#include <string>
#include <vector>

namespace Platform {

struct FrameStatsSummary {
    int frames = 0;
    double totalSeconds = 0.0;
    double medianMs = 0.0;
    double p99Ms = 0.0;
    double longestMs = 0.0;
    int longestFrame = -1;
    // The first frame builds the GPU side (shaders, first uploads); what a player feels starts after it.
    double longestAfterFirstMs = 0.0;
    int longestAfterFirstFrame = -1;
    int framesOverLimitAfterFirst = 0;
};

// The frames from the first one a player can act in on: a hitch there is felt, while the
// frames before it belong to loading. Frames over twice the median are the ones that stand out
// even when none overruns the limit.
struct FrameStatsHitches {
    int firstInteractive = 0;
    double longestMs = 0.0;
    int longestFrame = -1;
    int overLimit = 0;
    double twiceMedianMs = 0.0;
    int overTwiceMedian = 0;
};

class FrameStats {
public:
    static constexpr double HITCH_LIMIT_MS = 33.0;  // two frames at 60 Hz

    explicit FrameStats(size_t expectedFrames = 0);

    void Add(double seconds) { m_seconds.push_back(seconds); }
    size_t Count() const { return m_seconds.size(); }
    FrameStatsSummary Summarise(double limitMs = HITCH_LIMIT_MS) const;
    // The first `most` frames after the first that overran the limit, by index, so a hitch can be
    // found again in a replayed run.
    std::vector<int> SlowFrames(size_t most, double limitMs = HITCH_LIMIT_MS) const;
    // The frames after `firstInteractive`, which like the first of all builds what its screen
    // needs and is not counted.
    FrameStatsHitches Hitches(int firstInteractive, double limitMs = HITCH_LIMIT_MS) const;
    // The first `most` frames from `from` on that took longer than `limitMs`.
    std::vector<int> FramesOver(double limitMs, int from, size_t most) const;
    double Milliseconds(int frame) const { return m_seconds[static_cast<size_t>(frame)] * 1000.0; }

    // Resident memory of this process in MiB: now, and the highest it has been. 0 where the
    // system does not tell.
    static double ResidentMiB();
    static double PeakResidentMiB();

private:
    std::vector<double> m_seconds;
};

// The p-th percentile (0..100) by nearest rank: the smallest value with at least p % of the
// values at or below it. 0 for no values.
double Percentile(std::vector<double> values, double p);

}  // namespace Platform
