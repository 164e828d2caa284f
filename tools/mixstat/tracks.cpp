// trackstat: the game's music as rendered, track by track: its length before it repeats exactly
// and the figures mixstat gives for a capture (band energies, peak, RMS, correlation...).
#include "engine/audio/MixAnalysis.h"
#include "game/sound/MusicBank.h"
#include "game/sound/Synth.h"

#include <cstdio>
#include <cstring>

namespace {

// The shortest time after which the looped track plays the same samples again: the smallest
// shift that maps the loop onto itself (it divides the loop's length).
double RepeatSeconds(const sound::Track& t) {
    const std::size_t frames = t.Frames();
    const std::int16_t* s = t.pcm.samples.data();
    for (std::size_t lag = 1; lag < frames; ++lag) {
        if (frames % lag != 0) continue;
        const std::size_t shift = lag * sound::Track::kChannels;
        if (std::memcmp(s, s + shift, (t.pcm.samples.size() - shift) * sizeof(std::int16_t)) == 0)
            return static_cast<double>(lag) / sound::kSampleRate;
    }
    return t.Seconds();
}

void Print(const char* list, const sound::Track& t) {
    std::printf("== %s %s: %d bpm, %.1f s, repeats exactly after %.1f s\n", list, t.name.c_str(),
                t.bpm, t.Seconds(), RepeatSeconds(t));
    std::fputs(engine::DescribeMix(
                   engine::AnalyseMix(t.pcm.samples, t.pcm.sampleRate, sound::Track::kChannels))
                   .c_str(),
               stdout);
}

} // namespace

int main() {
    const sound::MusicBank bank = sound::MusicBank::Build();
    for (const sound::Track& t : bank.MusicMap)
        Print("MusicMap", t);
    for (const sound::Track& t : bank.MusicMatch3)
        Print("MusicMatch3", t);
    return 0;
}
