/*
 * Checks how clips are built from ready PCM or a deferred render, and how their samples are turned
 * into another rate and channel count. Calls to the static Convert pin down the arithmetic on
 * small buffers worked out by hand; calls to ConvertedTo check which buffers a clip shares and how
 * long they live. Where input is bad, a LogCapture is alive across the call, because the logged
 * message is part of the expected result.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(AudioClipTest, LengthFollowsFramesAndRate) {
    EXPECT_FLOAT_EQ(AudioClip::FromPcm("mono", AudioClip::Samples(11025), 22050)->Length(), 0.5f);
    // Length counts frames, not samples: 88200 interleaved samples on two channels are 44100
    // frames, one second at 44100 Hz.
    const ClipPtr stereo = AudioClip::FromPcm("stereo", AudioClip::Samples(88200), 44100, 2);
    EXPECT_FLOAT_EQ(stereo->Length(), 1.0f);
    EXPECT_EQ(stereo->Frames(), 44100u);
    EXPECT_EQ(stereo->Name(), "stereo");
}

TEST(AudioClipTest, BadInputGivesASilentClipAndAnError) {
    struct Case {
        const char* what;
        std::size_t samples;
        int rate, channels;
    };
    for (const Case& c :
         {Case{"no rate", 100, 0, 1}, Case{"negative rate", 100, -8000, 1},
          Case{"three channels", 99, 8000, 3}, Case{"half a stereo frame", 101, 8000, 2}}) {
        // A new capture for each case, made before the clip, so that the count of one below covers
        // this case's message alone.
        LogCapture log;
        const ClipPtr clip =
            AudioClip::FromPcm(c.what, AudioClip::Samples(c.samples, 1000), c.rate, c.channels);
        ASSERT_NE(clip, nullptr) << c.what;
        EXPECT_TRUE(clip->Empty()) << c.what;
        EXPECT_EQ(clip->Length(), 0.0f) << c.what;
        // A silent clip still has to return a real, empty buffer here, since the pointer is
        // dereferenced without a check.
        EXPECT_TRUE(clip->ConvertedTo(44100, 2)->empty()) << c.what;
        EXPECT_EQ(log.Count("\"" + std::string(c.what) + "\": "), 1) << c.what;
        EXPECT_TRUE(log.Contains("left silent")) << c.what;
    }
}

TEST(AudioClipTest, UpsamplingMonoToStereoInterpolatesAndCopiesTheChannel) {
    const AudioClip::Samples in{0, 1000, -1000, 3000};
    // Output frame i reads source position i / 2. Frame 5 is at 2.5, between -1000 and 3000, and
    // gives 1000; frame 7 is at 3.5, past the last source frame, and repeats 3000.
    const AudioClip::Samples out = AudioClip::Convert(in, 22050, 1, 44100, 2);
    // Frames at the source positions, the midpoints between them; the last holds its value.
    EXPECT_EQ(out, (AudioClip::Samples{0, 0, 500, 500, 1000, 1000, 0, 0, -1000, -1000, 1000, 1000,
                                       3000, 3000, 3000, 3000}));
}

TEST(AudioClipTest, DownsamplingStereoToMonoAveragesTheChannels) {
    const AudioClip::Samples in{100, 300, -32768, -32768, 32767, 32767, 0, 0, 7, 9, 1, 1};
    // Halving the rate takes source frames 0, 2 and 4: (100 + 300) / 2 = 200, then 32767, then (7
    // + 9) / 2 = 8. The middle pair sums to 65534, so the average has to be taken in a type wider
    // than 16 bits.
    EXPECT_EQ(AudioClip::Convert(in, 44100, 2, 22050, 1), (AudioClip::Samples{200, 32767, 8}));
    EXPECT_EQ(AudioClip::Convert(in, 44100, 2, 44100, 2), in);
}

TEST(AudioClipTest, OddRatesKeepTheDuration) {
    // 48000 -> 44100 and 8000 -> 44100: frames out = frames in scaled by the rate, rounded.
    EXPECT_EQ(AudioClip::Convert(AudioClip::Samples(48000), 48000, 1, 44100, 1).size(), 44100u);
    // 3 * 44100 / 8000 is 16.54, rounded to 17 frames of two samples.
    EXPECT_EQ(AudioClip::Convert(AudioClip::Samples(3), 8000, 1, 44100, 2).size(), 2u * 17);
    // 8000 / 44100 of a frame would round to none, yet a clip that has sound keeps at least one
    // frame.
    EXPECT_EQ(AudioClip::Convert(AudioClip::Samples(1), 44100, 1, 8000, 1).size(), 1u);
}

TEST(AudioClipTest, ConversionIsMadeOncePerFormat) {
    const ClipPtr clip = AudioClip::FromPcm("c", AudioClip::Samples(220, 5), 22050);
    const auto first = clip->ConvertedTo(44100, 2);
    // This compares pointers: the second request must return the same buffer, not an equal copy.
    EXPECT_EQ(clip->ConvertedTo(44100, 2), first);
    EXPECT_EQ(first->size(), 880u);
    const auto other = clip->ConvertedTo(22050, 1);
    EXPECT_NE(other, first);
    EXPECT_EQ(first->size(), 880u) << "a buffer handed out stays valid";
}

TEST(AudioClipTest, ALargeConversionIsKeptOnlyWhileItIsHeld) {
    // Stereo at 22050 Hz, just over the kept size once doubled to 44100 Hz.
    const std::size_t frames = AudioClip::kKeptConversionBytes / 8 + 1;
    // Each source frame becomes two stereo frames of 16-bit samples, 8 bytes, so the one added
    // frame is enough to pass the limit.
    AudioClip::Samples in(2 * frames);
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<std::int16_t>(i % 2000);
    const ClipPtr clip = AudioClip::FromPcm("track", in, 22050, 2);
    auto playing = clip->ConvertedTo(44100, 2);
    ASSERT_GT(playing->size() * sizeof(std::int16_t), AudioClip::kKeptConversionBytes);
    EXPECT_EQ(clip->ConvertedTo(44100, 2), playing) << "held: the same buffer, not made again";
    const AudioClip::Samples expected = AudioClip::Convert(in, 22050, 2, 44100, 2);
    EXPECT_EQ(*playing, expected);

    // The weak pointer watches the buffer without owning it, so it expires only if the clip holds
    // no reference of its own.
    const std::weak_ptr<const AudioClip::Samples> was = playing;
    playing.reset();
    EXPECT_TRUE(was.expired()) << "nobody plays it: the clip does not keep it";
    EXPECT_EQ(*clip->ConvertedTo(44100, 2), expected) << "made again on the next request";
}

TEST(AudioClipTest, ADeferredClipKnowsItsLengthAndRendersOnceOnFirstRead) {
    int renders = 0;
    const ClipPtr clip = AudioClip::Deferred("later", 3, 22050, 2, [&renders] {
        ++renders;
        return AudioClip::Samples{1, 2, 3, 4, 5, 6};
    });
    // These answers come from the numbers given to Deferred, which is why the render count is
    // still zero after them.
    EXPECT_EQ(clip->Frames(), 3u);
    EXPECT_FALSE(clip->Empty());
    EXPECT_FLOAT_EQ(clip->Length(), 3.0f / 22050);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_FALSE(clip->Rendered());
    EXPECT_EQ(renders, 0);

    // The first request for samples runs the render; Data() below reads the result already made,
    // so the count stays at one.
    EXPECT_EQ(clip->ConvertedTo(22050, 1)->size(), 3u);
    EXPECT_TRUE(clip->Rendered());
    const auto data = clip->Data();
    EXPECT_EQ(AudioClip::Samples(data.begin(), data.end()), (AudioClip::Samples{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(renders, 1);
}

TEST(AudioClipTest, ADeferredClipKeepsTheLengthItPromised) {
    struct Case {
        const char* what;
        AudioClip::Samples made;
        AudioClip::Samples kept;
    };
    for (const Case& c :
         {Case{"short", {7, 7}, {7, 7, 0, 0}}, Case{"long", {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}}}) {
        LogCapture log;
        // Two stereo frames are four samples: the short render gains two zeros, the long one loses
        // its 5 and 6.
        const ClipPtr clip = AudioClip::Deferred(c.what, 2, 8000, 2, [&c] { return c.made; });
        const auto data = clip->Data();
        EXPECT_EQ(AudioClip::Samples(data.begin(), data.end()), c.kept) << c.what;
        EXPECT_EQ(clip->Frames(), 2u) << c.what;
        EXPECT_TRUE(log.Contains("cut or padded")) << c.what;
    }
    LogCapture log;
    // With no function to render it, the clip is empty in spite of the five frames asked for.
    const ClipPtr nothing = AudioClip::Deferred("nothing", 5, 8000, 1, nullptr);
    EXPECT_TRUE(nothing->Empty());
    EXPECT_TRUE(log.Contains("left silent"));
}
