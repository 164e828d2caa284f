/*
 * Sets up a complete board without a window and gives tests short ways to drive it. The BoardTest
 * constructor installs preferences, mixer and physics, then builds the sound player and the board
 * and runs one frame; Start() begins the level and lets the items settle. From there a test paints
 * or touches items, or uses GlimmetScriptProbe to run single steps of the board without a pointer
 * press. NewSounds() then tells what was heard.
 */
#pragma once
// A headless board: the real scene objects and templates, physics, a seeded random source.
#include "engine/audio/AudioClip.h"
#include "engine/audio/NullMixer.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/Prefs.h"
#include "game/audio/SoundBase.h"
#include "game/board/Fruit.h"
#include "game/board/GlimmetScript.h"
#include "game/levels/Map.h"
#include "game/scene/BoardScene.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

class GlimmetScriptProbe {
public:
    static void CheckTouch(GlimmetScript& b, engine::Vec3 screen) { b.CheckTouch(screen); }
    // Sets off the current selection, then empties the list, so that the next chain does not start
    // with items already handled.
    static void Resolve(GlimmetScript& b) {
        b.DestroyTouchedItems(b.ListOfSelectedFruits);
        b.ListOfSelectedFruits.clear();
    }
    // Sets off a chain the test put together itself; the board's own selection is left as it was.
    static void Destroy(GlimmetScript& b, std::vector<engine::Ref<Fruit>> chain) {
        b.DestroyTouchedItems(std::move(chain));
    }
    // CheckTouch() called directly has no pointer press before it, so this clears what an earlier
    // chain left behind.
    static void StartPress(GlimmetScript& b) {
        b._fruitFirstSelected = nullptr;
        b._isLineStarted = false;
    }
    static void Refill(GlimmetScript& b) { b.FillGameField(false); }
    static void SpawnEffect(GlimmetScript& b, Fruit* f) { b.SpawnEffect(f); }
};

class BoardTest : public ::testing::Test {
protected:
    // The fixed seed makes each run draw the same random values. The process id in the folder name
    // keeps test processes running side by side out of each other's preferences.
    explicit BoardTest(std::uint64_t seed = 7)
        : prefsDir(std::filesystem::temp_directory_path() /
                   ("glimmet-board-" + std::to_string(::getpid()))),
          prefs(prefsDir), engine(engine::EngineConfig{.seed = seed}) {
        // The services come before the objects, so components find them from their first frame on.
        engine::Prefs::SetCurrent(&prefs);
        engine.SetService<engine::Mixer>(&mixer);
        physics.Install(engine);
        sound = engine.CreateObject("Sound")->AddComponent<SoundBase>();
        FillSoundSlots(*sound);
        static const GameSprites sprites = GameSprites::Build(nullptr); // art is costly: once
        root = BuildBoard(engine, sprites);
        board = root->GetComponent<GlimmetScript>();
        level.Level = 2;
        level.TargetScore = 1500;
        level.LimitTime = 60;
        level.Fruits = {1, 2, 3, 4, 5, 6, 7};
        Step(); // first frames
    }

    ~BoardTest() override {
        // This body runs before the members are destroyed, so no current store is set while the
        // engine is torn down. The error_code overload keeps a failed removal from throwing out of
        // a destructor.
        engine::Prefs::SetCurrent(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(prefsDir, ec);
    }

    static engine::ClipPtr Clip(const std::string& name) {
        return engine::AudioClip::FromPcm(name, engine::AudioClip::Samples(2205, 1000), 22050);
    }
    // Each clip is named after its slot, so tests can look for slot names in NewSounds(). Lists
    // get a single clip, which makes the name the same whichever entry is picked.
    static void FillSoundSlots(SoundBase& s) {
        s.click = Clip("click");
        s.wrongMatch = Clip("wrongMatch");
        s.getStarIngr = Clip("getStarIngr");
        s.appearStipedColorBomb = Clip("appearStipedColorBomb");
        s.appearPackage = Clip("appearPackage");
        s.strippedExplosion = Clip("strippedExplosion");
        s.destroyPackage = Clip("destroyPackage");
        s.block_destroy = Clip("block_destroy");
        s.SelectItem = {Clip("SelectItem")};
        s.drop = {Clip("drop")};
        s.itemDestroy = {Clip("itemDestroy")};
    }
    /// Names of the sounds played since the last call.
    std::vector<std::string> NewSounds() {
        // Relies on the history only growing: with 3 sounds seen and 5 in the history, entries 3
        // and 4 are returned. Clearing the mixer's history in a test would leave _soundsSeen too
        // high.
        std::vector<std::string> out;
        const auto history = mixer.History();
        for (std::size_t i = _soundsSeen; i < history.size(); ++i)
            out.push_back(history[i].ClipName());
        _soundsSeen = history.size();
        return out;
    }
    static int Count(const std::vector<std::string>& sounds, const std::string& name) {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine.StepFrame(1.0 / 60);
    }
    void Start() {
        board->StartLevel(&level);
        // 75 frames are 1.25 s of game time.
        Step(75); // the items settle
    }
    Fruit* At(int x, int y) const { return Fruit::FruitMap[x][y].Get(); }
    // Goes through the main camera because CheckTouch() takes screen coordinates, not world ones.
    engine::Vec3 ScreenOf(const Fruit* f) const {
        return engine::Vec3(engine::Camera::Main()->WorldToScreen(f->Owner().Position().XY()));
    }
    void Touch(const Fruit* f) { GlimmetScriptProbe::CheckTouch(*board, ScreenOf(f)); }
    /// Every item ordinary, in colours that never form a chain except where a test paints them.
    void PaintCheckerboard() {
        // Needs an item in all 49 cells, so call it after Start().
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 7; ++y) {
                At(x, y)->ItemType = boosterItemTypes::None;
                // The colours repeat every two cells: 1, 2 along row 0 and 3, 4 along row 1, so
                // diagonal neighbours differ as well.
                At(x, y)->ColorId = 1 + (x % 2) + 2 * (y % 2); // neighbours never share a colour
            }
    }

    // The store and the mixer outlive the engine, whose teardown still stops sounds.
    std::filesystem::path prefsDir;
    engine::PreferenceStore prefs;
    engine::NullMixer mixer;
    engine::Engine engine;
    engine::PhysicsWorld physics;
    SoundBase* sound = nullptr;
    std::size_t _soundsSeen = 0;
    engine::Object* root = nullptr;
    GlimmetScript* board = nullptr;
    Map level;
};
