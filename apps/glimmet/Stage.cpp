#include "apps/glimmet/Stage.h"

#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Engine.h"
#include "engine/fx/Animation.h"
#include "engine/render/Camera.h"
#include "engine/render/Png.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/MyAds.h"
#include "game/board/Fruit.h"
#include "game/board/GlimmetScript.h"
#include "game/levels/GodScript.h"
#include "game/levels/Map.h"
#include "game/levels/MapInf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <utility>
#include <vector>

namespace {

struct Cell {
    int x, y;
};

struct Stage {
    engine::HeadlessRunner& runner;

    GodScript& God() { return *GodScript::Instance; }
    GlimmetScript& Board() { return *GlimmetScript::Instance; }
    void Run(int frames) { runner.Run(frames); }

    /// Level `number` started from its button's call, past its start delay, items at rest.
    Map& Play(int number, int restFrames = 150) {
        Map& level = God().Levels()[static_cast<std::size_t>(number - 1)];
        level.Locked = false;
        God().PlayLevel(&level, false);
        Run(restFrames);
        return level;
    }
    engine::Vec2 ScreenOf(Cell c) {
        return engine::Camera::Main()->WorldToScreen(
            Fruit::FruitMap[c.x][c.y]->Owner().Position().XY());
    }
    /// Gives the cells the colour of the first one, so that they make a chain.
    void OneColour(const std::vector<Cell>& path) {
        const int colour = Fruit::FruitMap[path[0].x][path[0].y]->ColorId;
        for (const Cell& c : path) {
            Fruit& f = *Fruit::FruitMap[c.x][c.y];
            f.ColorId = colour;
            if (f.FruitSprite) f.FruitSprite->SetSprite(Board().FruiteSprites[colour - 1]);
        }
    }
    /// Presses on the first cell and slides over the others, one frame each; still held.
    void Draw(const std::vector<Cell>& path) {
        runner.PointerDown(ScreenOf(path[0]));
        runner.Step();
        for (const Cell& c : path) {
            runner.PointerMove(ScreenOf(c));
            runner.Step();
        }
    }
    void Release(Cell at) {
        runner.PointerUp(ScreenOf(at));
        runner.Step();
    }
};

std::vector<Cell> Snake(int length) {
    std::vector<Cell> path;
    for (int i = 0; i < length; ++i) {
        const int row = i / 7, col = i % 7;
        path.push_back({row % 2 == 0 ? col : 6 - col, row});
    }
    return path;
}

// How a deuteranope sees the picture (the full-severity matrix of Machado, Oliveira and
// Fernandes, 2009, applied in linear RGB).
engine::Image Deuteranopia(const engine::Image& in) {
    static const float m[3][3] = {{0.367322f, 0.860646f, -0.227968f},
                                  {0.280085f, 0.672501f, 0.047413f},
                                  {-0.011820f, 0.042940f, 0.968881f}};
    auto linear = [](std::uint8_t v) {
        const float c = v / 255.0f;
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    auto encode = [](float c) {
        c = std::fmin(1.0f, std::fmax(0.0f, c));
        c = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
        return static_cast<std::uint8_t>(std::lround(c * 255.0f));
    };
    engine::Image out = in;
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            engine::Rgba8 p = in.At(x, y);
            const float rgb[3] = {linear(p.r), linear(p.g), linear(p.b)};
            float o[3];
            for (int i = 0; i < 3; ++i)
                o[i] = m[i][0] * rgb[0] + m[i][1] * rgb[1] + m[i][2] * rgb[2];
            p.r = encode(o[0]);
            p.g = encode(o[1]);
            p.b = encode(o[2]);
            out.Set(x, y, p);
        }
    return out;
}

} // namespace

const char* StageNames() {
    return "specials, falling, pause-blast, preview6, preview2, star, result-star, hint, "
           "locked-shake, menu, score-0, score-between, score-three, link-failed, settings, "
           "privacy, consent, privacy-STATUS (fetching, fetching-ui, enabled, disabled, "
           "enabled-system, disabled-system, enabled-restart, disabled-restart), tutorial, "
           "panel-1059, banner-0, banner-1, banner-2";
}

namespace {

bool NoStage(const std::string& name) {
    std::fprintf(stderr, "glimmet: no stage \"%s\" (stages: %s)\n", name.c_str(), StageNames());
    return false;
}

bool NoAds() {
    std::fprintf(stderr, "glimmet: the scene has no ads manager\n");
    return false;
}

} // namespace

bool RunStage(engine::HeadlessRunner& runner, const std::string& name,
              const std::string& screenshot) {
    if (screenshot.empty()) {
        std::fprintf(stderr, "glimmet: --stage needs --screenshot FILE.png\n");
        return false;
    }
    Stage s{runner};
    s.Run(3);
    if (!GodScript::Instance) {
        std::fprintf(stderr, "glimmet: the start scene has no menu controller\n");
        return false;
    }
    if (name == "specials") {
        // Every special on a board at rest, on items of every colour.
        Map& level = s.God().Levels()[5];
        level.Freeze = 6;
        level.Power1 = 4;
        level.Power2 = 4;
        level.Power3 = 3;
        s.Play(6);
    } else if (name == "falling") {
        // A long chain goes; the columns fall and new items come in from above.
        s.Play(2);
        const auto path = Snake(12);
        s.OneColour(path);
        s.Draw(path);
        s.Release(path.back());
        s.Run(14);
    } else if (name == "pause-blast") {
        // A bomb goes off in a long chain and the player pauses while it blasts.
        s.Play(2);
        const auto path = Snake(9);
        s.OneColour(path);
        Fruit::FruitMap[3][0]->ItemType = boosterItemTypes::Bomb;
        s.Draw(path);
        s.Release(path.back());
        s.Run(4);
        s.Board().Pause(true);
        s.Run(6);
    } else if (name == "preview6" || name == "preview2") {
        // A chain of 6 (or a pair) being drawn, still held: the preview beside the panel.
        s.Play(2);
        const auto path = Snake(name == "preview6" ? 6 : 2);
        s.OneColour(path);
        s.Draw(path);
        s.Run(2);
    } else if (name == "star") {
        // The first star is earned and materialises on the panel.
        Map& level = s.God().Levels()[1];
        level.TargetScore = 20;
        s.Play(2);
        const auto path = Snake(3);
        s.OneColour(path);
        s.Draw(path);
        s.Release(path.back());
        s.Run(12);
    } else if (name == "score-0" || name == "score-between" || name == "score-three") {
        // The score bar under the target of 1500: empty, past the first star, full.
        Map& level = s.God().Levels()[1];
        level.TargetScore = 1500;
        s.Play(2);
        const int score = name == "score-0" ? 0 : name == "score-between" ? 1800 : 2700;
        s.Board().AddScore(score - s.Board().CurrentScore());
        // A press and release below the board: an empty chain, then the star check.
        engine::Engine& e = runner.GetEngine();
        const engine::Vec2 below{e.ScreenWidth() * 0.5f, e.ScreenHeight() - 20.0f};
        runner.PointerDown(below);
        runner.Step();
        runner.PointerUp(below);
        s.Run(40);
    } else if (name == "result-star") {
        // A three-star win: the result window counts up and its second star materialises.
        Map& level = s.God().Levels()[1];
        level.TargetScore = 10;
        level.LimitTime = 3;
        s.Play(2, 100);
        const auto path = Snake(3);
        s.OneColour(path);
        s.Draw(path);
        s.Release(path.back());
        for (int i = 0; i < 600 && !(s.God().MenuWin && s.God().MenuWin->FindChild("Star2") &&
                                     s.God().MenuWin->FindChild("Star2")->ActiveInHierarchy());
             ++i)
            s.Run(1);
        s.Run(10);
    } else if (name == "hint") {
        // Six seconds without a press on a settled board: the best chain pulses.
        s.Play(2);
        s.Run(6 * 60);
    } else if (name == "locked-shake") {
        // The level pages; level 2 is locked and its button is pressed: it shakes.
        s.God().ShowWindow(s.God().MenuSelectLevel.Get());
        s.Run(2);
        for (auto& info : GodScript::MapsInMenu)
            if (info && info->Level && info->Level->Level == 2)
                if (auto* button = info->GetComponent<engine::Button>()) button->Press();
        s.Run(3);
    } else if (name == "blast") {
        // A 9-chain with a bomb and a stripe in it, a few frames after the release.
        s.Play(2);
        const auto path = Snake(9);
        s.OneColour(path);
        Fruit::FruitMap[2][0]->ItemType = boosterItemTypes::Bomb;
        Fruit::FruitMap[5][1]->ItemType = boosterItemTypes::StripeHorizontal;
        s.Draw(path);
        s.Release(path.back());
        s.Run(5);
    } else if (name == "settings") {
        s.God().ShowWindow(s.God().MenuSettings.Get());
        s.Run(20);
    } else if (name == "link-failed") {
        // The main menu after More games found no browser to open the page.
        runner.GetEngine().SetUrlOpener([](const std::string&) { return false; });
        s.Run(60);
        s.God().MoreGames();
        s.Run(20);
    } else if (name == "menu") {
        s.Run(100);
    } else if (name == "privacy") {
        s.God().ShowWindow(s.God().MenuPrivacy.Get());
        s.Run(20);
    } else if (name == "consent") {
        auto* ads = Torvane::Main::App::MyAds::Instance.Get();
        if (!ads || !ads->GDPRWindow) return NoAds();
        s.Run(20);
        ads->GDPRWindow->SetActive(true);
        s.Run(20);
    } else if (name.rfind("privacy-", 0) == 0) {
        // The ad settings panel as it shows in one status, whatever the start-up found.
        using Status = Torvane::Main::App::MyAds::trackingStatuses;
        static const std::pair<const char*, Status> kStatuses[] = {
            {"fetching", Status::Fetching},
            {"fetching-ui", Status::FetchingUI},
            {"enabled", Status::Enabled},
            {"disabled", Status::Disabled},
            {"enabled-system", Status::EnabledSystem},
            {"disabled-system", Status::DisabledSystem},
            {"enabled-restart", Status::EnabledRestart},
            {"disabled-restart", Status::DisabledRestart}};
        auto* ads = Torvane::Main::App::MyAds::Instance.Get();
        if (!ads) return NoAds();
        const auto* status = std::find_if(std::begin(kStatuses), std::end(kStatuses),
                                          [&](const auto& k) { return name.substr(8) == k.first; });
        if (status == std::end(kStatuses)) return NoStage(name);
        s.God().ShowWindow(s.God().MenuPrivacyADs.Get());
        s.Run(20);
        ads->TrackingStatusNotice->SetText(ads->NoticeText(status->second));
        ads->TrackingSettingsUIButton->interactable = ads->ChangeOpen(status->second);
        s.Run(2);
    } else if (name == "tutorial") {
        s.Play(1, 90);
    } else if (name == "panel-1059") {
        // The longest level, in its start delay: the clock shows its whole time.
        s.Play(static_cast<int>(s.God().Levels().size()), 30);
    } else if (name.rfind("banner-", 0) == 0) {
        const int index = std::atoi(name.c_str() + 7);
        s.Play(2);
        if (index < 0 || index >= static_cast<int>(s.Board().Gratz.size()) ||
            !s.Board().Gratz[static_cast<std::size_t>(index)])
            return NoStage(name);
        s.Board().Gratz[static_cast<std::size_t>(index)]->Play();
        s.Run(20);
    } else {
        return NoStage(name);
    }
    if (!runner.Screenshot(screenshot)) return false;
    // Beside it, the same frame as a deuteranope sees it.
    std::filesystem::path seen(screenshot);
    seen.replace_filename(seen.stem().string() + "-deuteranopia.png");
    const auto picture = engine::ReadPng(screenshot);
    return picture && engine::WritePng(Deuteranopia(*picture), seen);
}
