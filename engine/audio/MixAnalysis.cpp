/*
 * Measures the level, flattening, stereo likeness and spectrum of a block of 16-bit samples and
 * prints the figures as text. AnalyseMix takes peak and energy in one pass, because CountFlatRuns
 * needs the finished peak as its reference; it then compares the first two channels, and last
 * sends windowed blocks of the channels' sum through Fft. The spectral figures are ratios of
 * summed bin power, so the scale of the window and the transform cancels out. No state is kept
 * between calls.
 */
#include "engine/audio/MixAnalysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>

namespace engine {

namespace {

// Floored at -200 dB, so that zero, which has no finite logarithm, still gives a printable number.
// A ratio of 0.5 gives about -6.02.
double ToDb(double ratio) {
    return ratio > 0 ? std::max(-200.0, 20.0 * std::log10(ratio)) : -200.0;
}

// In-place radix-2 FFT; `a.size()` is a power of two.
void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // j is i with its bits reversed, counted up by carrying from the top bit downwards: for n = 8,
    // i = 1, 2, 3, 4 gives j = 4, 2, 6, 1.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Each pair is met twice, so without the i < j test the second swap would undo the first.
        if (i < j) std::swap(a[i], a[j]);
    }
    // Each pass joins neighbouring transforms of length len / 2 into one of length len, which
    // relies on the reordered input above.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0, 0.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

} // namespace

std::uint64_t CountFlatRuns(std::span<const std::int16_t> interleaved, int channels, int peak,
                            double fraction, int* longest) {
    const std::size_t ch = static_cast<std::size_t>(std::max(1, channels));
    const std::size_t frames = interleaved.size() / ch;
    // With a peak of 30000 and a fraction of 0.9 the floor is 27000, so 28000 three times in a row
    // counts as one run of length 3.
    const double floor = fraction * peak;
    std::uint64_t runs = 0;
    int best = 0;
    for (std::size_t c = 0; c < ch; ++c) {
        std::size_t i = 0;
        while (i < frames) {
            const std::int16_t v = interleaved[i * ch + c];
            std::size_t j = i + 1;
            while (j < frames && interleaved[j * ch + c] == v)
                ++j;
            const int length = static_cast<int>(j - i);
            // The zero test keeps silence out: when the peak is 0 the floor is 0 as well and would
            // admit it.
            if (length >= 3 && v != 0 && std::abs(static_cast<int>(v)) >= floor) {
                ++runs;
                best = std::max(best, length);
            }
            i = j;
        }
    }
    if (longest) *longest = best;
    return runs;
}

MixFigures AnalyseMix(std::span<const std::int16_t> interleaved, int sampleRate, int channels) {
    MixFigures f;
    f.sampleRate = sampleRate;
    f.channels = std::max(1, channels);
    const std::size_t ch = static_cast<std::size_t>(f.channels);
    const std::size_t frames = interleaved.size() / ch;
    const auto samples = interleaved.first(frames * ch);
    f.seconds = sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0;
    // Leaves the default figures in place and keeps the rms below from dividing by zero samples.
    if (frames == 0) return f;

    int peak = 0;
    double energy = 0;
    for (const std::int16_t s : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
        energy += static_cast<double>(s) * s;
        if (s == 32767 || s == -32768) ++f.clipped;
    }
    f.peakDbfs = ToDb(peak / 32768.0);
    f.rmsDbfs = ToDb(std::sqrt(energy / static_cast<double>(samples.size())) / 32768.0);
    f.flatRuns = CountFlatRuns(samples, f.channels, peak, 0.9, &f.longestFlatRun);

    if (ch >= 2) {
        double lr = 0, ll = 0, rr = 0;
        for (std::size_t i = 0; i < frames; ++i) {
            const double l = samples[i * ch], r = samples[i * ch + 1];
            lr += l * r;
            ll += l * l;
            rr += r * r;
        }
        // Opposite signals give -1. The product is only divided by when both sides have energy.
        f.correlation = ll > 0 && rr > 0 ? lr / std::sqrt(ll * rr) : 1.0;
    }

    // Energy shares from a Hann-windowed spectrum of the channels' sum, in blocks of 4096.
    constexpr std::size_t kBlock = 4096;
    std::vector<double> window(kBlock);
    // Fades each block to zero at its edges, so that cutting the sound into blocks does not smear
    // energy across the bands.
    for (std::size_t i = 0; i < kBlock; ++i)
        window[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / kBlock);
    std::vector<std::complex<double>> buffer(kBlock);
    std::vector<double> power(kBlock / 2 + 1, 0.0);
    // Blocks advance by half their length, so sound faded at the edge of one block is near the
    // middle of the next. Past the end the block is filled with zeros.
    for (std::size_t start = 0; start < frames; start += kBlock / 2) {
        for (std::size_t i = 0; i < kBlock; ++i) {
            double sum = 0;
            if (start + i < frames)
                for (std::size_t c = 0; c < ch; ++c)
                    sum += samples[(start + i) * ch + c];
            buffer[i] = {sum * window[i], 0.0};
        }
        Fft(buffer);
        // The input is real, so the upper half of the spectrum mirrors the lower and bins 0 to
        // 2048 are enough.
        for (std::size_t k = 0; k < power.size(); ++k)
            power[k] += std::norm(buffer[k]);
    }
    double total = 0, b150 = 0, b250 = 0, m15 = 0, a2 = 0, a5 = 0;
    for (std::size_t k = 1; k < power.size(); ++k) { // the constant offset is not sound
        // At 44100 Hz a bin is about 10.77 Hz wide, so the share below 150 Hz takes bins 1 to 13
        // (about 140 Hz). The bands overlap, and their shares need not add up to 1.
        const double hz = static_cast<double>(k) * sampleRate / kBlock;
        const double p = power[k];
        total += p;
        if (hz < 150) b150 += p;
        if (hz < 250) b250 += p;
        if (hz >= 1000 && hz <= 5000) m15 += p;
        if (hz > 2000) a2 += p;
        if (hz > 5000) a5 += p;
    }
    if (total > 0) {
        f.below150 = b150 / total;
        f.below250 = b250 / total;
        f.mid1to5k = m15 / total;
        f.above2k = a2 / total;
        f.above5k = a5 / total;
    }
    return f;
}

std::string DescribeMix(const MixFigures& f) {
    char text[1024];
    // The 10 % in the text restates the 0.9 that AnalyseMix passes to CountFlatRuns; change them
    // together.
    std::snprintf(text, sizeof text,
                  "seconds          %.1f (%d Hz, %d channels)\n"
                  "peak             %.2f dBFS\n"
                  "rms              %.2f dBFS\n"
                  "clipped          %llu\n"
                  "flat runs        %llu (3+ equal samples within 10%% of the peak; longest %d)\n"
                  "correlation      %.3f (left with right; 1 is mono)\n"
                  "below 150 Hz     %.1f %%\n"
                  "below 250 Hz     %.1f %%\n"
                  "1-5 kHz          %.1f %%\n"
                  "above 2 kHz      %.1f %%\n"
                  "above 5 kHz      %.1f %%\n",
                  f.seconds, f.sampleRate, f.channels, f.peakDbfs, f.rmsDbfs,
                  static_cast<unsigned long long>(f.clipped),
                  static_cast<unsigned long long>(f.flatRuns), f.longestFlatRun, f.correlation,
                  100 * f.below150, 100 * f.below250, 100 * f.mid1to5k, 100 * f.above2k,
                  100 * f.above5k);
    return text;
}

} // namespace engine
