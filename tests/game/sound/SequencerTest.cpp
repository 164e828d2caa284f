/*
 * Checks the pattern parser and the song renderer through their results. The parser tests compare
 * exact notes and refusals, while the render tests pass a small Song through RenderSong and
 * measure the level and pitch of the stereo samples that come back. The rendered songs run at 120
 * bpm, so a beat is half a second, or 11025 frames, and a bar of four beats lasts 2 s.
 */
#include "game/sound/Sequencer.h"

#include "game/sound/Synth.h"
#include "tests/game/sound/Measure.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>

namespace sound {
namespace {

TEST(SequencerTest, ParsesNotesChordsHoldsRestsAndHits) {
    int steps = 0;
    // Ten tokens make ten steps, rests and holds included. C4 at step 0 is lengthened by one hold
    // to 2 steps, and the chord at step 3 becomes two notes that share the two holds after it.
    // Extra spaces and the line break only separate tokens.
    const auto notes = ParsePattern("C4 - . E4+G#4 -  -\n Bb2 x o .", &steps);
    EXPECT_EQ(steps, 10);
    struct Expected {
        int step, steps, midi;
        float velocity;
    };
    // With C4 at 60, Bb2 is 12 * (2 + 1) + 10 = 46. The hits x and o both come out as note 60 and
    // differ in velocity.
    const Expected expected[] = {
        {0, 2, 60, 1.0f}, {3, 3, 64, 1.0f}, {3, 3, 68, 1.0f},
        {6, 1, 46, 1.0f}, {7, 1, 60, 1.0f}, {8, 1, 60, 0.5f},
    };
    ASSERT_EQ(notes.size(), std::size(expected));
    for (size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notes[i].step, expected[i].step);
        EXPECT_EQ(notes[i].steps, expected[i].steps);
        EXPECT_EQ(notes[i].midi, expected[i].midi);
        EXPECT_EQ(notes[i].velocity, expected[i].velocity);
    }
}

TEST(SequencerTest, RejectsMalformedTokens) {
    for (const char* bad : {"H4", "C", "C#", "C10", "C4+", "+E4", "c4", "X", "C4 --"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ParsePattern(bad), std::invalid_argument);
    }
}

TEST(SequencerTest, RejectsSongsWithoutLengthAndPatternsThatDoNotFit) {
    Song song{.name = "odd", .bpm = 120, .bars = 1};
    song.parts = {{Instrument::Kick, 4, "x . .", 1.0f, 0.0f}}; // 3 steps into 16
    EXPECT_THROW(RenderSong(song, -6.0f), std::invalid_argument);
    song.parts = {{Instrument::Kick, 4, "", 1.0f, 0.0f}};
    EXPECT_THROW(RenderSong(song, -6.0f), std::invalid_argument);
    song.parts = {{Instrument::Kick, 0, "x", 1.0f, 0.0f}};
    EXPECT_THROW(RenderSong(song, -6.0f), std::invalid_argument);
    // With no parts left nothing can fail to fit, so this throw has to come from the zero length.
    song.parts.clear();
    song.bars = 0;
    EXPECT_THROW(RenderSong(song, -6.0f), std::invalid_argument);
}

// A note held up to the loop point rings on in its release; that tail must reappear at the
// start of the loop instead of being cut off.
TEST(SequencerTest, NotesRingingPastTheLoopPointWrapToItsStart) {
    Song song{.name = "tail", .bpm = 120, .bars = 1, .echoBeats = 0.5f, .echoFeedback = 0.5f};
    song.parts = {{Instrument::Lead, 1, ". . . A4", 1.0f, 0.5f}};
    const Track track = RenderSong(song, -6.0f);
    const auto& s = track.pcm.samples; // stereo frames
    ASSERT_EQ(s.size(), 2u * 4u * 11025u);
    ASSERT_EQ(track.Frames(), 4u * 11025u);
    for (size_t side = 0; side < 2; ++side) {
        int loudestEnd = 0, loudestStart = 0;
        for (size_t i = 0; i < 200; ++i) {
            // Walks back from the last frame: for i = 0 the index is size - 2 + side, the final
            // sample of that channel. 200 frames are about 9 ms on either side of the loop point.
            loudestEnd =
                std::max(loudestEnd, std::abs(static_cast<int>(s[s.size() - 2 * (i + 1) + side])));
            loudestStart = std::max(loudestStart, std::abs(static_cast<int>(s[2 * i + side])));
        }
        EXPECT_GT(loudestEnd, 3000) << "the note should still sound at the loop point";
        EXPECT_GT(loudestStart, loudestEnd / 4) << "its tail should carry on after the wrap";
        // The last and first frames are neighbours when the track loops, so a large jump between
        // them would be heard as a click.
        EXPECT_LE(std::abs(s[side] - s[s.size() - 2 + side]), 1500);
    }
    EXPECT_NEAR(test::PeakDb(track.pcm), -6.0, 0.2);
}

// A form's sections choose patterns, keys and resting voices: the loop is as long as its
// sections, and each section sounds as written.
TEST(SequencerTest, SectionsVaryThePatternTheKeyAndTheVoices) {
    Song song{.name = "form", .bpm = 120, .bars = 1, .drive = 0.0f};
    song.parts = {{Instrument::Lead, 1, "A4 - - -", 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, {"E5 - - -"}},
                  {Instrument::Hat, 4, "x . . .", 0.5f}};
    // The sections in turn: the part's own pattern, its alternative, the first one 12 semitones
    // up, and the first one with part 0 (the lead) masked out. Four bars of 4 beats give the 16
    // beats below.
    song.form = {{0}, {1}, {0, 12}, {0, 0, 1u << 0}};
    const Track track = RenderSong(song, -6.0f);
    ASSERT_EQ(track.beats, 16);
    ASSERT_EQ(track.Frames(), 4u * 4u * 11025u);
    Pcm left{track.pcm.sampleRate, {}};
    for (size_t i = 0; i < track.pcm.samples.size(); i += 2)
        left.samples.push_back(track.pcm.samples[i]);
    const double bar = 2.0;
    // Measuring from 0.3 s into the bar skips the note's attack, and the 1 s window ends well
    // before the next section at 2 s.
    EXPECT_NEAR(test::CrossingHz(left, 0.3, 1.0), 440.0, 25.0);
    EXPECT_NEAR(test::CrossingHz(left, bar + 0.3, 1.0), 659.3, 30.0);
    EXPECT_NEAR(test::CrossingHz(left, 2 * bar + 0.3, 1.0), 880.0, 40.0);
    double lead = 0, rest = 0;
    // Compares the first quarter of the loop with the last, one section each.
    for (size_t i = 0; i < left.samples.size() / 4; ++i) {
        lead += std::abs(left.samples[i]);
        rest += std::abs(left.samples[3 * left.samples.size() / 4 + i]);
    }
    EXPECT_LT(rest, lead / 5) << "the lead rests in the last section, the hat plays on";
    EXPECT_GT(rest, 0.0);
}

} // namespace
} // namespace sound
