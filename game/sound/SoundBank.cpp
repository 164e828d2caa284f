/*
 * Synthesizes the sound effects of the game from oscillators and noise, with no recorded samples.
 * The functions in `make` layer tones and filtered noise into a `Signal`, with shared helpers for
 * bells, leads, noise bursts and explosions, and hand it to `Finish` with one of three levels to
 * get a `Pcm`. `SoundBank::Build` runs them with fixed pitches and seeds and stores the clips;
 * `Slots` then lists those clips by name without copying them. Order matters inside the recipes: a
 * filter, tremolo or clip works on what the buffer holds at that moment, so layers added later
 * escape it.
 */
#include "game/sound/SoundBank.h"

#include "game/sound/Synth.h"

#include <cmath>
#include <cstdint>

namespace sound {

namespace {

// Loudness by family: frequent small sounds sit lower than rare big ones.
constexpr float kQuietDb = -6.0f;
// As amplitude ratios the three levels are about 0.50 (-6 dB), 0.60 (-4.5 dB) and 0.67 (-3.5 dB)
// of full scale.
constexpr float kMediumDb = -4.5f;
// Goes to `Complete` and the big blasts. Dense or sustained clips such as `GameOver` take the
// quiet level even though they are rare, because at equal peak they sound louder.
constexpr float kLoudDb = -3.5f;

// With a sustain of zero the decay alone sets how long the sound lasts. A caller whose `hold` is
// shorter than attack plus decay cuts the tail early, into the 10 ms release.
Adsr Percussive(float decay, float attack = 0.002f) {
    return {.attack = attack, .decay = decay, .sustain = 0.0f, .release = 0.01f};
}

// A struck bar: a strong fundamental, its octave and a faint inharmonic strike partial. The
// fundamental dominates so the pitch reads clearly.
void AddBell(Signal& s, float at, float freq, float decay, float gain = 1.0f) {
    // The three gains add up to 1.02 times `gain`, so bells stacked on other layers need their own
    // lower `gain` to leave those audible.
    Tone fundamental{.wave = Wave::Sine, .freq = freq, .hold = decay, .gain = 0.7f * gain};
    fundamental.env = Percussive(decay);
    // Copying the fundamental keeps wave and hold. The upper partials therefore differ in pitch,
    // level and envelope only, and fall silent before their hold is over: for a decay of 0.5 s
    // they last 0.25 s and 0.1 s.
    Tone octave = fundamental;
    octave.freq = freq * 2.0f;
    octave.gain = 0.22f * gain;
    octave.env = Percussive(decay * 0.5f);
    Tone strike = fundamental;
    strike.freq = freq * 2.76f;
    strike.gain = 0.1f * gain;
    strike.env = Percussive(decay * 0.2f);
    AddTone(s, at, fundamental);
    AddTone(s, at, octave);
    AddTone(s, at, strike);
}

// White noise shaped by an attack and a decay.
Signal NoiseBurst(float attack, float decay, std::uint32_t seed, float rateHz = 22050.0f) {
    // The hold covers exactly attack plus decay, so the envelope has reached zero when the release
    // starts. `rateHz` goes in as the frequency of the noise; a lower rate gives a duller hiss.
    Tone noise{.wave = Wave::Noise, .freq = rateHz, .hold = attack + decay, .seed = seed};
    noise.env = Percussive(decay, attack);
    return Render(noise);
}

// Pulse lead note for the jingles.
void AddLead(Signal& s, float at, float freq, float hold, float gain = 1.0f) {
    // A narrow pulse gives the edge and a sine at the same pitch gives the body, at 0.35 and 0.5
    // of `gain`.
    Tone pulse{
        .wave = Wave::Square, .freq = freq, .duty = 0.25f, .hold = hold, .gain = 0.35f * gain};
    pulse.vibratoHz = 6.0f;
    pulse.vibratoCents = 8.0f;
    pulse.env = {.attack = 0.006f, .decay = 0.12f, .sustain = 0.6f, .release = 0.12f};
    // Copied only after vibrato and envelope are set, so both layers sway and fade together.
    // Settings changed on `pulse` below this line would not reach the sine.
    Tone sine = pulse;
    sine.wave = Wave::Sine;
    sine.gain = 0.5f * gain;
    AddTone(s, at, pulse);
    AddTone(s, at, sine);
}

// The core of every explosion: a falling sub thump and a darkening roar of held noise.
Signal Boom(float seconds, std::uint32_t seed, float brightHz) {
    // `seconds` sets the length of the roar; the thump gets 60 percent of it, 0.57 s for a boom of
    // 0.95 s.
    Signal s;
    Tone thump{.wave = Wave::Sine, .freq = 120.0f, .freqEnd = 38.0f, .glide = 0.25f};
    thump.hold = seconds * 0.6f;
    thump.env = Percussive(seconds * 0.6f);
    AddTone(s, 0.0f, thump);
    Tone roar{.wave = Wave::Noise, .freq = brightHz, .freqEnd = 300.0f, .hold = seconds};
    roar.gain = 0.8f;
    roar.seed = seed;
    roar.env = Percussive(seconds, 0.004f);
    // The roar is rendered into a buffer of its own so that the closing filter does not touch the
    // thump. With `brightHz` at 5000 the filter sweeps from 3000 Hz to 180 Hz.
    Signal r = Render(roar);
    LowPassSweep(r, brightHz * 0.6f, 180.0f);
    Mix(s, r, 0.0f);
    // Clipping the sum, not the layers, lets thump and roar press against each other. Callers add
    // bells or glitter after this, so those are not distorted.
    SoftClip(s, 2.0f);
    return s;
}

// One function per clip, apart from the helpers above (and from the bank's members).
namespace make {

Pcm Click() {
    Signal s;
    Tone blip{.wave = Wave::Sine, .freq = 1500.0f, .freqEnd = 900.0f, .hold = 0.035f};
    blip.env = Percussive(0.035f, 0.001f);
    AddTone(s, 0.0f, blip);
    // The tick has its own buffer because a 3000 Hz high pass on `s` would remove most of the
    // blip, which runs from 1500 Hz down to 900 Hz.
    Signal tick = NoiseBurst(0.0005f, 0.006f, 3);
    HighPass(tick, 3000.0f);
    Mix(s, tick, 0.0f, 0.35f);
    return Finish(s, kQuietDb, 0.002f);
}

Pcm Wings() {
    Signal s;
    for (int flap = 0; flap < 4; ++flap) {
        // A flap lasts 0.12 s plus 0.01 s of release and the next starts 0.13 s later, so flaps
        // follow each other without overlapping. A seed per flap keeps them from sounding
        // identical.
        Signal f = NoiseBurst(0.03f, 0.09f, 40 + flap);
        LowPassSweep(f, 2500.0f, 600.0f);
        HighPass(f, 300.0f);
        // Levels fall from 1.0 through 0.88 and 0.76 to 0.64.
        Mix(s, f, flap * 0.13f, 1.0f - flap * 0.12f);
    }
    return Finish(s, kQuietDb);
}

Pcm Cash() {
    Signal s = NoiseBurst(0.001f, 0.025f, 5);
    // Filters the opening burst before the bells join; their fundamentals lie just above this
    // cutoff and would be thinned by it.
    HighPass(s, 2000.0f);
    AddBell(s, 0.05f, 2093.0f, 0.55f);
    AddBell(s, 0.05f, 2637.0f, 0.5f, 0.8f);
    return Finish(s, kMediumDb);
}

Pcm Coins() {
    Signal s;
    AddBell(s, 0.0f, 1976.0f, 0.25f);
    // Starts while the first bell still rings (0.08 s into 0.25 s), so the two blend like coins
    // touching.
    AddBell(s, 0.08f, 2637.0f, 0.3f);
    return Finish(s, kMediumDb);
}

Pcm ChestOpen() {
    Signal s;
    Tone creak{.wave = Wave::Saw, .freq = 140.0f, .freqEnd = 190.0f, .vibratoHz = 9.0f};
    creak.vibratoCents = 60.0f;
    creak.hold = 0.32f;
    creak.gain = 0.5f;
    creak.env = {.attack = 0.04f, .decay = 0.3f, .sustain = 0.6f, .release = 0.06f};
    AddTone(s, 0.0f, creak);
    // Muffles the creak alone. The sparkle notes start at 1047 Hz, above the cutoff, and must be
    // added after it.
    LowPass(s, 900.0f);
    const float sparkle[] = {1047.0f, 1319.0f, 1568.0f, 2093.0f};
    // The first bell enters at 0.34 s, during the creak's release, which runs from 0.32 s to 0.38
    // s; there is no gap between them.
    for (int i = 0; i < 4; ++i)
        AddBell(s, 0.34f + i * 0.07f, sparkle[i], 0.45f, 0.6f);
    return Finish(s, kMediumDb);
}

// The direction of the sweep makes the character: `Build` passes 800 to 4000 Hz for a rising swish
// and the reverse for a falling one. The 400 Hz high pass lies below both ends and only takes out
// rumble.
Pcm Swish(float fromHz, float toHz, std::uint32_t seed) {
    Signal s = NoiseBurst(0.12f, 0.18f, seed);
    LowPassSweep(s, fromHz, toHz);
    HighPass(s, 400.0f);
    return Finish(s, kQuietDb);
}

Pcm Star(float freq, float decay) {
    Signal s;
    AddBell(s, 0.0f, freq, decay);
    // At 1046.5 Hz the detuned copy is about 3 Hz higher, heard as a slow beat. It is quieter and
    // decays sooner, so the end of the note is steady.
    AddBell(s, 0.0f, freq * 1.003f, decay * 0.8f, 0.3f); // a slight chorus for shimmer
    return Finish(s, kMediumDb);
}

Pcm Complete() {
    Signal s;
    const float run[] = {523.3f, 659.3f, 784.0f, 1046.5f};
    for (int i = 0; i < 4; ++i)
        AddLead(s, i * 0.12f, run[i], 0.08f);
    AddLead(s, 0.5f, 784.0f, 0.08f);
    // Hold and release end at 0.94 s, just before the closing chord at 0.95 s. Lengthening this
    // note would smear it into the chord.
    AddLead(s, 0.62f, 1046.5f, 0.2f);
    // Closing chord with a bass under it and a bell on top.
    for (float f : {523.3f, 659.3f, 784.0f, 1046.5f})
        AddLead(s, 0.95f, f, 0.65f, 0.55f);
    // Bass notes fall at 0 s, 0.24 s and 0.95 s: the first two support the run, and the last, held
    // longer, starts with the chord.
    for (int i = 0; i < 3; ++i) {
        const float bass[] = {130.8f, 196.0f, 130.8f};
        Tone b{.wave = Wave::Triangle, .freq = bass[i], .hold = i < 2 ? 0.2f : 0.7f, .gain = 0.6f};
        b.env = {.attack = 0.005f, .decay = 0.2f, .sustain = 0.7f, .release = 0.4f};
        AddTone(s, i == 2 ? 0.95f : i * 0.24f, b);
    }
    AddBell(s, 0.95f, 2093.0f, 1.1f, 0.5f);
    LowPass(s, 5000.0f);
    return Finish(s, kLoudDb);
}

Pcm GameOver() {
    Signal s;
    const float fall[] = {392.0f, 370.0f, 349.2f};
    // Draws into `s` through the captured reference. Saw and triangle share pitch, vibrato and
    // envelope, so they are heard as one instrument.
    auto note = [&s](float at, float freq, float hold, float vibrato) {
        Tone saw{.wave = Wave::Saw, .freq = freq, .vibratoHz = 5.0f, .vibratoCents = vibrato};
        saw.hold = hold;
        saw.gain = 0.4f;
        saw.env = {.attack = 0.02f, .decay = 0.15f, .sustain = 0.7f, .release = 0.15f};
        Tone tri = saw;
        tri.wave = Wave::Triangle;
        tri.gain = 0.6f;
        AddTone(s, at, saw);
        AddTone(s, at, tri);
    };
    // A note lasts 0.41 s with its release but the next comes after 0.36 s, so the phrase is
    // slightly slurred. The last note, at 1.08 s, keeps the same spacing and gets the wide
    // vibrato.
    for (int i = 0; i < 3; ++i)
        note(i * 0.36f, fall[i], 0.26f, 10.0f);
    note(1.08f, 329.6f, 0.8f, 35.0f);
    LowPass(s, 1600.0f);
    return Finish(s, kQuietDb); // sustained notes: loud for their peak
}

Pcm AddLifeTimeBoost() {
    Signal s;
    Tone rise{.wave = Wave::Sine, .freq = 400.0f, .freqEnd = 1600.0f, .hold = 0.32f, .gain = 0.4f};
    rise.env = {.attack = 0.01f, .decay = 0.3f, .sustain = 0.5f, .release = 0.05f};
    AddTone(s, 0.0f, rise);
    const float steps[] = {523.3f, 659.3f, 784.0f, 1046.5f, 1318.5f, 1568.0f};
    for (int i = 0; i < 6; ++i) {
        // The hold is shorter than the decay, so the release ends the note while it is still
        // sounding, which keeps the quick run crisp.
        Tone n{.wave = Wave::Square, .freq = steps[i], .duty = 0.5f, .hold = 0.06f, .gain = 0.25f};
        n.env = Percussive(0.08f);
        AddTone(s, i * 0.05f, n);
    }
    LowPass(s, 4000.0f);
    // Added after the low pass, since its octave at 4186 Hz lies above the 4000 Hz cutoff. It
    // lands as the rising tone reaches its release.
    AddBell(s, 0.32f, 2093.0f, 0.4f, 0.7f);
    return Finish(s, kMediumDb);
}

Pcm GetStarIngr() {
    Signal s;
    AddBell(s, 0.0f, 1568.0f, 0.3f);
    AddBell(s, 0.07f, 2093.0f, 0.45f);
    // Kept apart from `s` so that the tremolo makes only the high sine flicker and the bells ring
    // evenly.
    Signal shimmer;
    Tone high{.wave = Wave::Sine, .freq = 3136.0f, .hold = 0.3f, .gain = 0.2f};
    high.env = Percussive(0.3f, 0.02f);
    AddTone(shimmer, 0.0f, high);
    Tremolo(shimmer, 22.0f, 0.9f);
    Mix(s, shimmer, 0.1f);
    return Finish(s, kMediumDb);
}

Pcm TimeOut() {
    Signal s;
    AddBell(s, 0.0f, 659.3f, 0.4f);
    AddBell(s, 0.3f, 523.3f, 0.5f);
    // Doubles the second, lower bell at the same pitch and start, giving the falling step more
    // weight.
    Tone body{.wave = Wave::Triangle, .freq = 523.3f, .hold = 0.3f, .gain = 0.3f};
    body.env = {.attack = 0.01f, .decay = 0.2f, .sustain = 0.5f, .release = 0.15f};
    AddTone(s, 0.3f, body);
    return Finish(s, kMediumDb);
}

Pcm Alert() {
    Signal s;
    for (int i = 0; i < 4; ++i) {
        // Alternates 880 and 659.3 Hz. A beep takes 0.10 s with its release in a slot of 0.11 s,
        // so a short silence separates them.
        Tone beep{.wave = Wave::Square, .freq = i % 2 == 0 ? 880.0f : 659.3f, .hold = 0.08f};
        beep.gain = 0.5f;
        beep.env = {.attack = 0.004f, .decay = 0.05f, .sustain = 0.7f, .release = 0.02f};
        AddTone(s, i * 0.11f, beep);
    }
    LowPass(s, 3000.0f);
    return Finish(s, kQuietDb);
}

Pcm WrongMatch() {
    Signal s;
    for (float f : {98.0f, 104.0f}) { // the two pitches beat against each other
        // Both pitches fall by the same ratio, so the beat slows with them, from 6 Hz to about 5
        // Hz.
        Tone buzz{.wave = Wave::Square, .freq = f, .freqEnd = f * 0.82f, .hold = 0.22f};
        buzz.gain = 0.5f;
        buzz.env = {.attack = 0.005f, .decay = 0.08f, .sustain = 0.7f, .release = 0.06f};
        AddTone(s, 0.0f, buzz);
    }
    LowPass(s, 1500.0f);
    // Comes after the low pass so that the harmonics added by clipping stay in the buzz.
    SoftClip(s, 2.0f);
    return Finish(s, kQuietDb); // a dense buzz: loud for its peak
}

Pcm NoMatch() {
    Signal s;
    Tone bonk{.wave = Wave::Triangle, .freq = 330.0f, .freqEnd = 180.0f, .glide = 0.12f};
    bonk.hold = 0.2f;
    bonk.env = Percussive(0.2f);
    AddTone(s, 0.0f, bonk);
    LowPass(s, 1200.0f);
    return Finish(s, kQuietDb);
}

Pcm SelectNote(float freq) {
    Signal s;
    Tone body{.wave = Wave::Sine, .freq = freq, .hold = 0.14f, .gain = 0.8f};
    body.env = Percussive(0.14f);
    // The copy keeps the body's hold but sits an octave higher and dies in 0.05 s, so it colours
    // only the start of the note.
    Tone edge = body;
    edge.wave = Wave::Triangle;
    edge.freq = freq * 2.0f;
    edge.gain = 0.2f;
    edge.env = Percussive(0.05f);
    AddTone(s, 0.0f, body);
    AddTone(s, 0.0f, edge);
    return Finish(s, kQuietDb, 0.003f);
}

Pcm ComboGratz(float root) {
    Signal s;
    const float ratios[] = {1.0f, 1.26f, 1.498f, 2.0f}; // major triad and octave
    for (int i = 0; i < 4; ++i) {
        // With a root of 523.3 Hz the notes are about 523, 659, 784 and 1047 Hz. The first three
        // are short steps; the octave is held as the goal.
        AddLead(s, i * 0.07f, root * ratios[i], i < 3 ? 0.05f : 0.3f, 0.8f);
        AddBell(s, i * 0.07f, root * ratios[i] * 2.0f, 0.35f, 0.35f);
    }
    LowPass(s, 5000.0f);
    return Finish(s, kMediumDb);
}

Pcm AppearStripe() {
    Signal s;
    Tone rise{.wave = Wave::Saw, .freq = 300.0f, .freqEnd = 1200.0f, .hold = 0.4f, .gain = 0.4f};
    rise.env = {.attack = 0.02f, .decay = 0.3f, .sustain = 0.6f, .release = 0.08f};
    AddTone(s, 0.0f, rise);
    // Tremolo and sweep shape the saw alone; the two bells come afterwards and mark the end of the
    // rise without wobbling.
    Tremolo(s, 16.0f, 0.7f);
    LowPassSweep(s, 800.0f, 5000.0f);
    AddBell(s, 0.38f, 2637.0f, 0.3f, 0.6f);
    AddBell(s, 0.45f, 1976.0f, 0.3f, 0.5f);
    return Finish(s, kMediumDb);
}

Pcm AppearPackage() {
    Signal s;
    Tone inflate{.wave = Wave::Sine, .freq = 180.0f, .freqEnd = 520.0f, .glide = 0.25f};
    inflate.vibratoHz = 14.0f;
    inflate.vibratoCents = 80.0f;
    inflate.hold = 0.25f;
    inflate.env = {.attack = 0.01f, .decay = 0.25f, .sustain = 0.7f, .release = 0.04f};
    AddTone(s, 0.0f, inflate);
    Tone pop{.wave = Wave::Sine, .freq = 900.0f, .freqEnd = 600.0f, .hold = 0.12f, .gain = 0.8f};
    pop.env = Percussive(0.12f);
    // Overlaps the last 0.01 s of the inflating tone, which ends at 0.29 s, so the pop seems to
    // burst it.
    AddTone(s, 0.28f, pop);
    return Finish(s, kQuietDb);
}

// The pitch falls to 45 percent, 420 to 189 Hz for the first variant, which reads as an impact.
// `Build` varies pitch and seed so repeated drops differ.
Pcm Drop(float freq, std::uint32_t seed) {
    Signal s;
    Tone thud{.wave = Wave::Sine, .freq = freq, .freqEnd = freq * 0.45f, .glide = 0.05f};
    thud.hold = 0.07f;
    thud.env = Percussive(0.07f, 0.001f);
    AddTone(s, 0.0f, thud);
    Signal tap = NoiseBurst(0.0005f, 0.015f, seed);
    LowPass(tap, 1500.0f);
    Mix(s, tap, 0.0f, 0.4f);
    return Finish(s, kQuietDb, 0.002f);
}

Pcm Pop(float freq, std::uint32_t seed) {
    Signal s;
    Tone pop{.wave = Wave::Sine, .freq = freq, .freqEnd = freq * 0.3f, .glide = 0.06f};
    pop.hold = 0.11f;
    pop.env = Percussive(0.11f, 0.001f);
    AddTone(s, 0.0f, pop);
    // Filtered apart from the tone: the 2000 Hz high pass would otherwise strip the pop, whose
    // pitch starts at 1000 to 1450 Hz and falls.
    Signal fizz = NoiseBurst(0.001f, 0.04f, seed);
    HighPass(fizz, 2000.0f);
    Mix(s, fizz, 0.0f, 0.35f);
    return Finish(s, kMediumDb, 0.002f);
}

Pcm BoostBomb() {
    Signal s = NoiseBurst(0.05f, 0.3f, 61, 9000.0f);
    HighPass(s, 3000.0f);
    // Lowers the fuse hiss relative to the boom, and must run before the boom is mixed in. The
    // hiss fades out at 0.35 s and the boom starts at 0.33 s.
    for (float& v : s)
        v *= 0.4f;
    Mix(s, Boom(0.7f, 62, 5000.0f), 0.33f);
    return Finish(s, kLoudDb);
}

Pcm BoostColorReplace() {
    Signal dry;
    for (int i = 0; i < 14; ++i) {
        // Six whole tones make an octave, so the pitch doubles every six notes: 523.3 Hz at `i` =
        // 0, about 1047 Hz at 6 and 2093 Hz at 12.
        const float freq = 523.3f * std::exp2(static_cast<float>(i) / 6.0f); // whole tones
        Tone n{.wave = Wave::Triangle, .freq = freq, .vibratoHz = 7.0f, .vibratoCents = 25.0f};
        n.hold = 0.05f;
        n.gain = 0.5f;
        n.env = Percussive(0.12f);
        AddTone(dry, i * 0.045f, n);
    }
    // The echoes read from the untouched `dry`; mixing `s` into itself would echo the echoes. Taps
    // come at 0.09, 0.18 and 0.27 s with gains 0.5, 0.25 and 0.17. As notes are 0.045 s apart, the
    // first tap falls in time with the note two steps on.
    Signal s = dry;
    for (int tap = 1; tap <= 3; ++tap)
        Mix(s, dry, tap * 0.09f, 0.5f / tap);
    LowPass(s, 6000.0f);
    return Finish(s, kMediumDb);
}

Pcm StripedExplosion() {
    Signal s;
    Tone zap{.wave = Wave::Saw, .freq = 1800.0f, .freqEnd = 120.0f, .glide = 0.25f, .hold = 0.25f};
    zap.gain = 0.45f;
    zap.env = Percussive(0.28f);
    AddTone(s, 0.0f, zap);
    // Softens only the zap. Crackle and sub are added below it, then clipped together with it.
    LowPass(s, 4000.0f);
    Tone crackle{.wave = Wave::Noise, .freq = 6000.0f, .freqEnd = 500.0f, .hold = 0.45f};
    crackle.gain = 0.6f;
    crackle.seed = 71;
    crackle.env = Percussive(0.45f);
    AddTone(s, 0.0f, crackle);
    Tone sub{.wave = Wave::Sine, .freq = 90.0f, .freqEnd = 45.0f, .hold = 0.35f, .gain = 0.7f};
    sub.env = Percussive(0.35f);
    AddTone(s, 0.0f, sub);
    SoftClip(s, 1.5f);
    return Finish(s, kLoudDb);
}

Pcm DestroyPackage() {
    // The same recipe as the core of the other bombs, but longer: 0.95 s against 0.7 s.
    Signal s = Boom(0.95f, 81, 5000.0f);
    return Finish(s, kLoudDb);
}

Pcm ColorBombExplosion() {
    Signal s = Boom(0.7f, 91, 4000.0f);
    const float chord[] = {1046.5f, 1318.5f, 1568.0f, 1976.0f};
    for (int i = 0; i < 4; ++i)
        AddBell(s, 0.1f + i * 0.08f, chord[i], 0.6f, 0.35f);
    // Needs its own buffer, as the 6000 Hz high pass and the tremolo would wipe out the boom and
    // the bells already in `s`.
    Signal glitter = NoiseBurst(0.05f, 0.5f, 92);
    HighPass(glitter, 6000.0f);
    Tremolo(glitter, 25.0f, 0.8f);
    Mix(s, glitter, 0.1f, 0.5f);
    return Finish(s, kLoudDb);
}

Pcm BlockDestroy() {
    Signal s = NoiseBurst(0.001f, 0.06f, 101);
    LowPass(s, 1200.0f); // the crunch under the cracks
    // Scatters the cracks in time and level from a constant seed, so the pattern is fixed data,
    // not drawn anew from a global random source.
    Noise timing(102);
    for (int i = 0; i < 7; ++i) {
        Signal crack = NoiseBurst(0.0005f, 0.015f, 110 + i);
        HighPass(crack, 3000.0f);
        Mix(s, crack, timing.Unit() * 0.15f, 0.5f + 0.5f * timing.Unit());
    }
    const float glass[] = {2960.0f, 3520.0f, 4186.0f};
    for (int i = 0; i < 3; ++i) {
        Tone ping{.wave = Wave::Sine, .freq = glass[i], .hold = 0.25f, .gain = 0.3f};
        ping.env = Percussive(0.2f + 0.05f * i);
        AddTone(s, 0.02f + i * 0.04f, ping);
        // The same tone is reused for the partial, so the fundamental has to be added before these
        // changes: 2960 Hz becomes about 4529 Hz. The next pass builds a new `ping`.
        ping.freq *= 1.53f; // an inharmonic partial makes it glassy rather than bell-like
        ping.gain = 0.12f;
        AddTone(s, 0.02f + i * 0.04f, ping);
    }
    return Finish(s, kMediumDb);
}

Pcm BalanceExplosion() {
    Signal s;
    Tone roar{.wave = Wave::Noise, .freq = 3000.0f, .freqEnd = 200.0f, .hold = 0.7f, .seed = 121};
    roar.env = Percussive(0.7f, 0.005f);
    AddTone(s, 0.0f, roar);
    Tremolo(s, 12.0f, 0.6f);
    LowPass(s, 2500.0f);
    // Joins after tremolo and low pass, so a steady bass lies under the pulsing roar.
    Tone sub{.wave = Wave::Sine, .freq = 80.0f, .freqEnd = 40.0f, .hold = 0.5f, .gain = 0.8f};
    sub.env = Percussive(0.5f);
    AddTone(s, 0.0f, sub);
    SoftClip(s, 1.8f);
    return Finish(s, kLoudDb);
}

Pcm CoolDownToActive() {
    Signal s;
    Tone charge{.wave = Wave::Square, .freq = 200.0f, .freqEnd = 900.0f, .hold = 0.4f};
    charge.gain = 0.35f;
    charge.env = {.attack = 0.05f, .decay = 0.3f, .sustain = 0.8f, .release = 0.03f};
    AddTone(s, 0.0f, charge);
    LowPassSweep(s, 600.0f, 3500.0f);
    // Rings at the moment the charge reaches its release, and is added after the sweep so that it
    // stays bright.
    AddBell(s, 0.4f, 1760.0f, 0.35f);
    return Finish(s, kMediumDb);
}

} // namespace make

} // namespace

// Synthesizes the whole bank on every call, so keep the result instead of calling again. Variants
// of a noisy clip get different seeds, and the order within a list is the order in which `Slots`
// exposes it.
SoundBank SoundBank::Build() {
    SoundBank b;
    b.click = make::Click();
    b.Wings = make::Wings();
    b.cash = make::Cash();
    b.Coins = make::Coins();
    b.ChestOpen = make::ChestOpen();
    b.swish = {make::Swish(800.0f, 4000.0f, 51), make::Swish(4000.0f, 800.0f, 52)};
    b.star = {make::Star(1046.5f, 0.7f), make::Star(1318.5f, 0.8f),
              make::Star(1568.0f, 0.95f)}; // C6, E6, G6
    b.complete = {make::Complete()};
    b.gameOver = {make::GameOver()};
    b.AddLifeTimeBoost = make::AddLifeTimeBoost();
    b.getStarIngr = make::GetStarIngr();
    b.timeOut = make::TimeOut();
    b.alert = make::Alert();
    b.wrongMatch = make::WrongMatch();
    b.noMatch = make::NoMatch();
    for (float f : {523.3f, 587.3f, 659.3f, 784.0f, 880.0f})
        b.SelectItem.push_back(make::SelectNote(f));
    b.ComboGratz = {make::ComboGratz(523.3f), make::ComboGratz(587.3f), make::ComboGratz(659.3f)};
    b.appearStipedColorBomb = make::AppearStripe();
    b.appearPackage = make::AppearPackage();
    b.drop = {make::Drop(420.0f, 131), make::Drop(360.0f, 132), make::Drop(480.0f, 133)};
    b.itemDestroy = {make::Pop(1000.0f, 141), make::Pop(1150.0f, 142), make::Pop(1300.0f, 143),
                     make::Pop(1450.0f, 144)};
    b.boostBomb = make::BoostBomb();
    b.boostColorReplace = make::BoostColorReplace();
    b.strippedExplosion = make::StripedExplosion();
    b.destroyPackage = make::DestroyPackage();
    b.colorBombExpl = make::ColorBombExplosion();
    b.block_destroy = make::BlockDestroy();
    b.BalanceExplosion = make::BalanceExplosion();
    b.BalanceFromCoolDownToActive = make::CoolDownToActive();
    return b;
}

// The slots are views into this bank, not copies: they stay valid only while the bank lives in
// place and its lists are not resized or reassigned.
std::vector<SoundSlot> SoundBank::Slots() const {
    // Takes the address of `clip`, so it must be given a member; a temporary would leave the span
    // dangling.
    auto one = [](std::string_view name, const Pcm& clip) {
        return SoundSlot{name, std::span<const Pcm>(&clip, 1), false};
    };
    // Sets the flag to true whatever the size, so `complete` and `gameOver` count as lists
    // although they hold one clip. An empty list gives an empty span.
    auto list = [](std::string_view name, const std::vector<Pcm>& clips) {
        return SoundSlot{name, std::span<const Pcm>(clips), true};
    };
    // Names repeat the member names letter for letter, odd spellings included. A new clip needs a
    // line here as well as in `Build`, or it is made but not listed.
    return {
        one("click", click),
        one("Wings", Wings),
        one("cash", cash),
        one("Coins", Coins),
        one("ChestOpen", ChestOpen),
        list("swish", swish),
        list("star", star),
        list("complete", complete),
        list("gameOver", gameOver),
        one("AddLifeTimeBoost", AddLifeTimeBoost),
        one("getStarIngr", getStarIngr),
        one("timeOut", timeOut),
        one("alert", alert),
        one("wrongMatch", wrongMatch),
        one("noMatch", noMatch),
        list("SelectItem", SelectItem),
        list("ComboGratz", ComboGratz),
        one("appearStipedColorBomb", appearStipedColorBomb),
        one("appearPackage", appearPackage),
        list("drop", drop),
        list("itemDestroy", itemDestroy),
        one("boostBomb", boostBomb),
        one("boostColorReplace", boostColorReplace),
        one("strippedExplosion", strippedExplosion),
        one("destroyPackage", destroyPackage),
        one("colorBombExpl", colorBombExpl),
        one("block_destroy", block_destroy),
        one("BalanceExplosion", BalanceExplosion),
        one("BalanceFromCoolDownToActive", BalanceFromCoolDownToActive),
    };
}

} // namespace sound
