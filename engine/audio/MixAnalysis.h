#pragma once
// Figures of a stretch of 16-bit interleaved audio, for judging a mix by numbers: how its energy
// is spread over frequency, how loud it is, how wide, and whether it was flattened at the top.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct MixFigures {
    int sampleRate = 0;
    int channels = 0;
    double seconds = 0;
    double peakDbfs = -200;     ///< largest absolute sample, against 32768
    double rmsDbfs = -200;      ///< over every sample of every channel
    std::uint64_t clipped = 0;  ///< samples at the 16-bit limits (32767 or -32768)
    std::uint64_t flatRuns = 0; ///< runs of 3+ equal samples (one channel) within 10 % of the peak
    int longestFlatRun = 0;     ///< samples in the longest such run
    double correlation = 1;     ///< of left and right over the whole stretch (1: mono)
    /// Shares (0..1) of the energy of the channels' sum, from a windowed spectrum.
    double below150 = 0, below250 = 0, mid1to5k = 0, above2k = 0, above5k = 0;
};

/// Figures of `interleaved` (frames of `channels` samples at `sampleRate`). Silence gives the
/// floor values; a trailing partial frame is ignored.
MixFigures AnalyseMix(std::span<const std::int16_t> interleaved, int sampleRate, int channels);

/// The figures as aligned "name value" lines.
std::string DescribeMix(const MixFigures& f);

/// Runs of 3+ equal samples per channel whose magnitude is at least `fraction` of `peak`.
std::uint64_t CountFlatRuns(std::span<const std::int16_t> interleaved, int channels, int peak,
                            double fraction = 0.9, int* longest = nullptr);

} // namespace engine
