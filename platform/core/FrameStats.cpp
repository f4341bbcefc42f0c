/*
 * Keeps one duration in seconds per frame, in the order added, and works out each figure by
 * scanning that list on request. A frame's number is its index in the list, so results can be
 * traced back to the run. Limits are given in milliseconds and compared strictly, so a frame
 * exactly at the limit is not over it. Memory figures come separately, from the Linux process
 * status file.
 */
#include "platform/core/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Platform {

namespace {

// A "Vm...:  1234 kB" line of /proc/self/status, in MiB.
double StatusMiB(const char* key) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0.0;
    char line[256];
    double kib = 0.0;
    const size_t keyLength = std::strlen(key);
    while (std::fgets(line, sizeof line, f)) {
        // The colon test keeps a key from matching a longer field name that merely starts with it.
        if (std::strncmp(line, key, keyLength) == 0 && line[keyLength] == ':') {
            kib = std::atof(line + keyLength + 1);
            break;
        }
    }
    std::fclose(f);
    return kib / 1024.0;
}

}  // namespace

// Taken by value because nth_element reorders the list, while the caller's frames must keep their
// order.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    const double clamped = std::clamp(p, 0.0, 100.0);
    const size_t n = values.size();
    // With 10 values, p = 50 gives rank 5 and p = 99 gives ceil(9.9) = 10, the largest. p = 0
    // gives rank 0, which the clamp below lifts to 1, the smallest.
    size_t rank = static_cast<size_t>(std::ceil(clamped / 100.0 * static_cast<double>(n)));
    rank = std::clamp<size_t>(rank, 1, n);
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(rank - 1), values.end());
    return values[rank - 1];
}

FrameStats::FrameStats(size_t expectedFrames) { m_seconds.reserve(expectedFrames); }

FrameStatsSummary FrameStats::Summarise(double limitMs) const {
    FrameStatsSummary s;
    s.frames = static_cast<int>(m_seconds.size());
    if (m_seconds.empty()) return s;
    for (size_t i = 0; i < m_seconds.size(); ++i) {
        const double ms = m_seconds[i] * 1000.0;
        s.totalSeconds += m_seconds[i];
        if (ms > s.longestMs) {
            s.longestMs = ms;
            s.longestFrame = static_cast<int>(i);
        }
        // Frame 0 counts towards the total, the overall longest and the percentiles, but not
        // towards the figures below.
        if (i == 0) continue;
        if (ms > s.longestAfterFirstMs) {
            s.longestAfterFirstMs = ms;
            s.longestAfterFirstFrame = static_cast<int>(i);
        }
        if (ms > limitMs) ++s.framesOverLimitAfterFirst;
    }
    s.medianMs = Percentile(m_seconds, 50.0) * 1000.0;
    s.p99Ms = Percentile(m_seconds, 99.0) * 1000.0;
    return s;
}

std::vector<int> FrameStats::SlowFrames(size_t most, double limitMs) const { return FramesOver(limitMs, 1, most); }

std::vector<int> FrameStats::FramesOver(double limitMs, int from, size_t most) const {
    std::vector<int> frames;
    // A negative start is raised to 0 before the cast, which would otherwise wrap it to a huge
    // index and skip the whole run.
    for (size_t i = static_cast<size_t>(std::max(from, 0)); i < m_seconds.size() && frames.size() < most; ++i) {
        if (m_seconds[i] * 1000.0 > limitMs) frames.push_back(static_cast<int>(i));
    }
    return frames;
}

FrameStatsHitches FrameStats::Hitches(int firstInteractive, double limitMs) const {
    FrameStatsHitches h;
    h.firstInteractive = std::max(firstInteractive, 0);
    // The median covers the whole run, loading frames included, not just the frames scanned below.
    h.twiceMedianMs = 2.0 * Percentile(m_seconds, 50.0) * 1000.0;
    // For frames of 16, 16, 100, 16 and 40 ms with firstInteractive 2, the median is 16 and only
    // frames 3 and 4 are scanned: the longest is 40 ms at frame 4, which is over both 33 and 32.
    for (size_t i = static_cast<size_t>(h.firstInteractive) + 1; i < m_seconds.size(); ++i) {
        const double ms = m_seconds[i] * 1000.0;
        if (ms > h.longestMs) {
            h.longestMs = ms;
            h.longestFrame = static_cast<int>(i);
        }
        if (ms > limitMs) ++h.overLimit;
        if (ms > h.twiceMedianMs) ++h.overTwiceMedian;
    }
    return h;
}

double FrameStats::ResidentMiB() { return StatusMiB("VmRSS"); }
double FrameStats::PeakResidentMiB() { return StatusMiB("VmHWM"); }

}  // namespace Platform
