// mixstat: figures of a raw 16-bit little-endian interleaved capture, as SDL's disk audio driver
// writes it (SDL_AUDIODRIVER=disk, file named by SDL_DISKAUDIOFILE; the game opens 44100 Hz
// stereo). Prints band energies, peak, RMS, stereo correlation, clipped samples and flat runs.
#include "engine/audio/MixAnalysis.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

int Usage() {
    std::cerr << "usage: mixstat FILE.raw [--rate HZ] [--channels N] [--skip SECONDS] "
                 "[--seconds SECONDS]\n"
                 "FILE.raw holds signed 16-bit little-endian samples, interleaved "
                 "(default 44100 Hz, 2 channels).\n";
    // Exit status 2 marks a bad command line, 1 a file that cannot be opened.
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string path;
    int rate = 44100, channels = 2;
    // A negative length means up to the end of the capture.
    double skip = 0, seconds = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        // An option that comes last, without its value, fails these tests and ends in the "--"
        // branch, which prints the usage, as a second path does.
        if (a == "--rate" && hasValue)
            rate = std::atoi(argv[++i]);
        else if (a == "--channels" && hasValue)
            channels = std::atoi(argv[++i]);
        else if (a == "--skip" && hasValue)
            skip = std::atof(argv[++i]);
        else if (a == "--seconds" && hasValue)
            seconds = std::atof(argv[++i]);
        else if (a.starts_with("--") || !path.empty())
            return Usage();
        else
            path = a;
    }
    if (path.empty() || rate <= 0 || channels < 1 || channels > 8 || skip < 0) return Usage();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "mixstat: cannot read " << path << "\n";
        return 1;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    // An odd byte at the end is dropped by the division.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    // Low byte first: 0x34 0x12 becomes 0x1234, and 0xff 0xff becomes -1. The bytes are unsigned
    // so that a low byte of 0x80 or more does not spread its sign into the high one.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    const std::size_t frame = static_cast<std::size_t>(channels);
    // Cut to whole frames before multiplying by the channels, so the view starts on the first
    // channel: 0.5 s at 44100 Hz stereo is 22050 frames, 44100 samples.
    std::size_t first = static_cast<std::size_t>(skip * rate) * frame;
    // A skip beyond the end leaves an empty view instead of making the subtraction below wrap
    // around.
    first = std::min(first, samples.size());
    std::size_t count = samples.size() - first;
    if (seconds >= 0) count = std::min(count, static_cast<std::size_t>(seconds * rate) * frame);
    const std::span<const std::int16_t> view(samples.data() + first, count);
    std::cout << engine::DescribeMix(engine::AnalyseMix(view, rate, channels));
    return 0;
}
