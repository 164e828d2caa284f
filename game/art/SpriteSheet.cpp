/*
 * Turns one list of named jobs, each with a size and a drawing function, into the sheet of
 * pictures. A build filters the list, lets the calling thread and its helpers claim jobs from a
 * shared counter, and after joining them moves the results into a map by name. The size table
 * walks the same list without drawing, so its names match those of a full build.
 */
#include "game/art/SpriteSheet.h"

#include "engine/core/Log.h"
#include "game/art/BackgroundArt.h"
#include "game/art/EffectArt.h"
#include "game/art/FlagArt.h"
#include "game/art/IconArt.h"
#include "game/art/ItemArt.h"
#include "game/art/UiArt.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <thread>
#include <tuple>

namespace art {

const engine::Image& SpriteSheet::Get(std::string_view name) const {
    // Static, so that the reference returned for an unknown name outlives the call.
    static const engine::Image kNone;
    const auto it = images.find(name);
    if (it != images.end()) return it->second;
    engine::Log::Error("SpriteSheet: no picture named \"" + std::string(name) + "\"");
    return kNone;
}

const std::vector<std::string>& ScorePopupNames() {
    static const std::vector<std::string> kNames = {"score_-5",  "score_10",  "score_20",
                                                    "score_100", "score_200", "score_300"};
    return kNames;
}

namespace {

struct Job {
    std::string name;
    PixelSize size; // what draw() gives, known without drawing
    std::function<engine::Image()> draw;
};

// Every picture as an independent job, the slowest first so that threads finish together.
std::vector<Job> Jobs() {
    std::vector<Job> jobs = {
        {"window", kWindowPanelSize, DrawWindowPanel},
        {"board_panel", kBoardPanelSize, DrawBoardPanel},
        {"title", kTitleSize, DrawTitle},
        {"menu_background", kBackgroundSize, DrawMenuBackground},
    };
    // The lambdas here capture by value because they run long after the loop variable is gone.
    for (int i = 0; i < 3; ++i)
        jobs.push_back({"gratz_" + std::to_string(i), kBannerSize, [i] { return DrawBanner(i); }});
    for (int i = 0; i < kBackgroundCount; ++i)
        jobs.push_back({"background_" + std::to_string(i), kBackgroundSize,
                        [i] { return DrawBackground(i); }});
    // Paired by index with ScorePopupNames(): entry 0 draws -5 under "score_-5". Both lists must
    // keep the same order and length.
    const int points[] = {-5, 10, 20, 100, 200, 300};
    for (int i = 0; i < 6; ++i)
        jobs.push_back({ScorePopupNames()[std::size_t(i)], ScorePopupSize(points[i]),
                        [p = points[i]] { return DrawScorePopup(p); }});
    for (int i = 0; i < kItemCount; ++i)
        jobs.push_back(
            {"item_" + std::to_string(i), kItemPictureSize, [i] { return DrawItem(i); }});
    for (int i = 0; i < kIconCount; ++i) {
        // Needs the Icon values to run from 0 to kIconCount - 1 without gaps.
        const auto icon = static_cast<Icon>(i);
        jobs.push_back({std::string(IconName(icon)), kIconSize, [icon] { return DrawIcon(icon); }});
    }
    for (const char* code : {"en", "ru", "fr", "de", "es", "zh"})
        jobs.push_back({std::string("flag_") + code, kFlagSize, [code] { return DrawFlag(code); }});
    const std::tuple<const char*, PixelSize, engine::Image (*)()> rest[] = {
        {"ice", kItemPictureSize, DrawIce},
        {"bomb", kItemPictureSize, DrawBomb},
        {"stripe_h", kItemPictureSize, [] { return DrawStripe(false); }},
        {"stripe_v", kItemPictureSize, [] { return DrawStripe(true); }},
        {"cross", kItemPictureSize, DrawCross},
        {"line", kConnectorLineSize, DrawConnectorLine},
        {"button", kButtonSize, DrawButton},
        {"star", kStarSize, DrawStar},
        {"star_empty", kStarSize, DrawStarSlot},
        {"level_locked", kLevelButtonSize, [] { return DrawLevelButton(LevelLook::Locked); }},
        {"level_open", kLevelButtonSize, [] { return DrawLevelButton(LevelLook::Open); }},
        {"level_won", kLevelButtonSize, [] { return DrawLevelButton(LevelLook::Won); }},
        {"timebar_bg", kTimeBarSize, DrawTimeBarBack},
        {"timebar_fill", kTimeBarSize, DrawTimeBarFill},
        {"hand", kHandSize, DrawHand},
    };
    for (const auto& [name, size, draw] : rest)
        jobs.push_back({name, size, draw});
    return jobs;
}

// Gives the system back what the drawing canvases took (several megabytes each, many at once on
// the helper threads); unasked, the allocator keeps it in those threads' pools for the whole run.
void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

SpriteSheet BuildAllArt(int threads) {
    return BuildArt([](std::string_view) { return true; }, threads);
}

SpriteSheet BuildArt(const std::function<bool(std::string_view)>& wanted, int threads,
                     std::stop_token stop) {
    std::vector<Job> jobs = Jobs();
    // `wanted` runs only here, on the calling thread before any helper starts, so it needs no
    // locking.
    std::erase_if(jobs, [&](const Job& job) { return !wanted(job.name); });
    // hardware_concurrency() may return 0 when the count is unknown; the clamp makes that 1, and
    // 16 cores become 8. A positive request is not capped at 8.
    if (threads <= 0) threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    threads = std::min(threads, int(jobs.size()));

    // Each job writes only its own slot; the pictures do not depend on which thread drew them.
    std::vector<engine::Image> drawn(jobs.size());
    std::vector<std::exception_ptr> failed(jobs.size());
    // char rather than bool: vector<bool> packs flags into shared bytes, so threads setting
    // neighbouring flags would race.
    std::vector<char> done(jobs.size(), 0);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // next++ hands each index to exactly one thread, and a worker ends when it draws one past
        // the list. A stop is noticed only between jobs: a picture under way is finished, while
        // the index just claimed stays undone.
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            if (stop.stop_requested()) break;
            try {
                drawn[i] = jobs[i].draw();
                done[i] = 1;
            } catch (...) { // out of memory: handed to the caller below, as without threads
                failed[i] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    // Counts from 1 because the calling thread works too: 4 threads means 3 helpers. Each gets a
    // copy of the lambda, but its captures are references, so all share one counter.
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    // The results may be read only after this, and the helpers use this function's locals until
    // they end.
    for (auto& h : helpers)
        h.join();
    // The first failure in job order is thrown, not the earliest in time, and no sheet is
    // returned.
    for (const auto& e : failed)
        if (e) std::rethrow_exception(e);
    ReturnFreedMemory();

    SpriteSheet sheet;
    // Jobs skipped by a stop get no entry at all, so Has() is false for them.
    for (std::size_t i = 0; i < jobs.size(); ++i)
        if (done[i]) sheet.images.emplace(jobs[i].name, std::move(drawn[i]));
    return sheet;
}

std::map<std::string, PixelSize, std::less<>> ArtSizes() {
    std::map<std::string, PixelSize, std::less<>> sizes;
    for (const Job& job : Jobs())
        sizes.emplace(job.name, job.size);
    return sizes;
}

} // namespace art
