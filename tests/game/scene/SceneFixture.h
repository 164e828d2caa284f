#pragma once
// The whole start scene, headless, driven only through pointer and key events at the screen
// positions of its buttons.
#include "engine/audio/AudioSource.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/backend/Installers.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiElement.h"
#include "game/audio/MusicBase.h"
#include "game/board/GlimmetScript.h"
#include "game/levels/GodScript.h"
#include "game/levels/Map.h"
#include "game/scene/GameServices.h"
#include "game/scene/StartScene.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

class SceneTest : public ::testing::Test {
protected:
    SceneTest()
        : dataDir(std::filesystem::temp_directory_path() /
                  ("glimmet-scene-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(dataDir);
        Launch();
    }
    ~SceneTest() override {
        runner.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    /// Starts (or restarts) the program on the same data directory.
    void Launch() {
        runner.reset(); // the last run's saves are written before the next one reads them
        engine::HeadlessConfig config;
        config.withRenderer = false;
        config.installers = {engine::InstallPhysics(), engine::InstallSilentAudio(),
                             InstallGameServices(dataDir)};
        runner = std::make_unique<engine::HeadlessRunner>(config);
        BuildStartScene(runner->GetEngine(), nullptr);
        Run(6); // the loading screen covers the menu up to the sixth frame
    }
    void Run(int frames) { runner->Run(frames); }
    engine::Engine& E() { return runner->GetEngine(); }
    GodScript& God() { return *GodScript::Instance; }
    GlimmetScript& Board() { return *GlimmetScript::Instance; }

    engine::Object* Find(const std::string& path) {
        engine::Object* o = nullptr;
        std::size_t start = 0;
        while (start <= path.size()) {
            const std::size_t slash = path.find('/', start);
            const std::string part =
                path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            o = o ? o->FindChild(part) : E().FindObject(part);
            if (!o || slash == std::string::npos) break;
            start = slash + 1;
        }
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    /// Where a UI object is on the screen.
    engine::Vec2 ScreenOf(engine::Object* o) {
        auto* element = o->GetComponent<engine::UiElement>();
        engine::Canvas* canvas = element ? engine::Canvas::Of(*element) : nullptr;
        if (!canvas) return {};
        return canvas->CanvasToScreen(canvas->Owner().InverseTransformPoint(o->Position().XY()));
    }
    /// A tap as a finger makes it: down, then up in the next frame, then a frame to react.
    void Tap(engine::Object* o) {
        const engine::Vec2 at = ScreenOf(o);
        runner->PointerDown(at);
        runner->Step();
        runner->PointerUp(at);
        runner->Step();
        runner->Step();
    }
    void Tap(const std::string& path) { Tap(Find(path)); }
    void Key(engine::Key key) {
        runner->KeyDown(key);
        runner->Step();
    }
    bool Shown(const engine::Ref<engine::Object>& o) { return o && o->ActiveInHierarchy(); }
    /// The shown level button of a level on the current page.
    engine::Object* LevelButton(int level);

    std::filesystem::path dataDir;
    std::unique_ptr<engine::HeadlessRunner> runner;
};
