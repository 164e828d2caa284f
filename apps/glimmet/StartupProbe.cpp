/*
 * Logs how far start-up has come, in milliseconds since this file's static initialisation. The
 * one-off steps log on every call, so the caller reports each once and in order. The frame hooks
 * run around every frame, and private flags cut their output down to the first occurrence.
 */
#include "apps/glimmet/StartupProbe.h"

#include "engine/backend/WindowedRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <cstdio>
#include <string>

namespace {
// A steady clock, so a change of the system time cannot distort the figures.
const auto kProgramStart = std::chrono::steady_clock::now();

std::string Ms(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", ms);
    return text;
}
} // namespace

double StartupProbe::Now() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                     kProgramStart)
        .count();
}

void StartupProbe::WindowOpened(double openStartMs, const engine::OpenTimes& steps) {
    // Read once so that both figures agree. openStartMs must come from Now() too: a start at 40
    // and a reading of 190 give 150 ms.
    const double now = Now();
    engine::Log::Info("startup: window, GL context and sound device opened in " +
                      Ms(now - openStartMs) + " (at " + Ms(now) + ")");
    // The renderer's share is the GL driver loading and making its context: the system's part.
    engine::Log::Info("startup: video " + Ms(steps.video) + ", window " + Ms(steps.window) +
                      ", renderer and GL context " + Ms(steps.renderer) + ", devices " +
                      Ms(steps.devices));
}

void StartupProbe::FirstPicturePresented(const char* what) {
    engine::Log::Info(std::string("startup: ") + what + " presented at " + Ms(Now()));
}

void StartupProbe::SceneBuilt() {
    engine::Log::Info("startup: scene built at " + Ms(Now()));
}

void StartupProbe::BeforeFrame() {
    if (_started) return;
    _started = true;
    engine::Log::Info("startup: first frame started at " + Ms(Now()));
}

void StartupProbe::AfterFrame(engine::Engine& e) {
    if (!_presented) {
        _presented = true;
        engine::Log::Info("startup: first frame presented at " + Ms(Now()));
    }
    if (_menuLive) return;
    // The next frame's input reaches the menu once the loading screen is off.
    const engine::Object* loading = e.FindObject("CanvasLoading");
    // A missing object does not count as a finished loading screen. The demo scene creates none of
    // that name, so there the lookup goes on each frame and nothing is logged.
    if (loading && !loading->ActiveSelf()) {
        _menuLive = true;
        engine::Log::Info("startup: menu takes input at " + Ms(Now()));
    }
}
