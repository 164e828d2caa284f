#include "game/scene/StartUpWork.h"

#include "engine/backend/HeadlessRunner.h"
#include "engine/backend/Installers.h"
#include "engine/render/Renderer.h"
#include "game/scene/GameServices.h"
#include "game/scene/StartScene.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::size_t ProcessThreads() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// The banks synthesized ahead on other threads are the banks made in place, sample for sample,
// and each is handed over once.
TEST(StartUpWorkTest, SoundAndMusicMadeAheadAreTheOnesMadeInPlace) {
    StartUpWork work;
    work.Start();
    const std::optional<sound::SoundBank> sounds = work.TakeSounds();
    const std::optional<sound::MusicBank> music = work.TakeMusic();
    ASSERT_TRUE(sounds && music);
    EXPECT_FALSE(work.TakeSounds());
    EXPECT_FALSE(work.TakeMusic());

    const sound::SoundBank soundsHere = sound::SoundBank::Build();
    const auto slots = sounds->Slots(), slotsHere = soundsHere.Slots();
    ASSERT_EQ(slots.size(), slotsHere.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(std::string(slotsHere[i].name));
        EXPECT_EQ(slots[i].name, slotsHere[i].name);
        ASSERT_EQ(slots[i].clips.size(), slotsHere[i].clips.size());
        ASSERT_FALSE(slots[i].clips.empty());
        for (std::size_t c = 0; c < slots[i].clips.size(); ++c) {
            EXPECT_GT(slots[i].clips[c].samples.size(), 0u);
            EXPECT_TRUE(slots[i].clips[c].samples == slotsHere[i].clips[c].samples);
        }
    }
    const sound::MusicBank musicHere = sound::MusicBank::Build();
    for (const auto& [ahead, here] : {std::pair{&music->MusicMap, &musicHere.MusicMap},
                                      std::pair{&music->MusicMatch3, &musicHere.MusicMatch3}}) {
        ASSERT_EQ(ahead->size(), here->size());
        ASSERT_FALSE(here->empty());
        for (std::size_t t = 0; t < here->size(); ++t) {
            SCOPED_TRACE((*here)[t].name);
            EXPECT_EQ((*ahead)[t].name, (*here)[t].name);
            EXPECT_TRUE((*ahead)[t].pcm.samples == (*here)[t].pcm.samples);
        }
    }
}

// Cancelled work hands nothing over (it may be cut short): the caller makes its own, and what is
// started after the cancel never runs.
TEST(StartUpWorkTest, CancelledWorkIsNotTaken) {
    StartUpWork work;
    work.Start();
    work.Cancel();
    EXPECT_FALSE(work.TakeLoadingArt());
    EXPECT_FALSE(work.TakeArt());
    EXPECT_FALSE(work.TakeSounds());
    EXPECT_FALSE(work.TakeMusic());
    StartUpWork late;
    late.Cancel();
    late.Start();
    EXPECT_EQ(late.Threads(), 0u);
    EXPECT_FALSE(late.TakeArt());
}

// A start-up may end at any point (the window fails to open, the player closes it at once):
// the runner that owns the work stops and joins its threads as it goes, wherever the start-up
// stood; none is left to the process's exit.
TEST(StartUpWorkTest, AStartUpAbandonedAtAnyPointLeavesNoThreadBehind) {
    enum class Point { Started, CancelledFirst, LoadingScreenUp, SceneBuilt, SceneRan };
    const auto dir =
        std::filesystem::temp_directory_path() / ("glimmet-start-up-" + std::to_string(::getpid()));
    std::thread([] {}).join(); // a sanitizer's runtime starts its own thread with the first one
    const std::size_t threadsBefore = ProcessThreads();
    for (const Point point : {Point::Started, Point::CancelledFirst, Point::LoadingScreenUp,
                              Point::SceneBuilt, Point::SceneRan}) {
        SCOPED_TRACE(static_cast<int>(point));
        std::filesystem::remove_all(dir);
        {
            engine::HeadlessConfig config;
            config.installers = {InstallStartUpWork(), engine::InstallPhysics(),
                                 engine::InstallSilentAudio(), InstallGameServices(dir)};
            engine::HeadlessRunner runner(config);
            engine::Engine& e = runner.GetEngine();
            StartUpWork* work = e.Service<StartUpWork>();
            ASSERT_NE(work, nullptr);
            EXPECT_EQ(work->Threads(), 4u);
            engine::Renderer* renderer = runner.GetRenderer();
            ASSERT_NE(renderer, nullptr);
            if (point == Point::CancelledFirst) {
                work->Cancel();
                // Built in place instead: the whole scene, every picture there.
                BuildStartScene(e, &renderer->Textures());
                EXPECT_NE(e.FindObject("CanvasLoading"), nullptr);
                EXPECT_GT(renderer->Textures().Count(), 40u);
            }
            if (point >= Point::LoadingScreenUp) {
                BuildLoadingScreenFirst(e, renderer->Textures());
                EXPECT_EQ(renderer->Textures().Count(), 2u);
            }
            if (point >= Point::SceneBuilt) {
                BuildStartScene(e, &renderer->Textures());
                EXPECT_GT(renderer->Textures().Count(), 40u);
                EXPECT_FALSE(work->ArtPending());
            }
            if (point >= Point::SceneRan) runner.Run(10);
        }
        EXPECT_EQ(engine::Engine::Current(), nullptr);
        EXPECT_EQ(ProcessThreads(), threadsBefore);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
