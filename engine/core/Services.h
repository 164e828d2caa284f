#pragma once
// Static access to the current engine's services, as game code reads them.
#include "engine/core/SystemLanguage.h"

#include <cstdint>
#include <string>

namespace engine {

class Time {
public:
    /// Duration of the current frame in seconds (capped, see EngineConfig::maxFrameStep).
    static float DeltaTime();
    /// Game time since the engine started, in seconds.
    static float RunningTime();
    static std::uint64_t FrameCount();
};

/// Engine settings the application may change; the windowed runner honours them.
struct AppSettings {
    int targetFrameRate = 60;
    int vSyncCount = 0;
    bool screenNeverSleeps = false;
    bool runInBackground = false;
};

class Application {
public:
    static AppSettings& Settings();
    static void Quit();
    /// Opens a web address in the system browser (recorded only, when headless).
    /// False when the address could not be opened (no browser, a refused address).
    static bool OpenURL(const std::string& url);
    static bool IsDebugBuild();
    /// A debug build, or a player build started with --log.
    static bool LogWanted();
};

class Clipboard {
public:
    /// Puts text on the system clipboard (recorded only, when headless).
    static void SetText(const std::string& text);
    /// The text last put there through SetText ("" if none).
    static std::string Text();
};

class Screen {
public:
    static int Width();
    static int Height();
};

class Device {
public:
    /// The device's system language (English without an engine).
    static engine::SystemLanguage SystemLanguage();
};

} // namespace engine
