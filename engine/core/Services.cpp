/*
 * Forwards static calls to the current engine, looked up anew on each call, so a new engine takes
 * effect at once. Without an engine, getters return fixed values, apart from the settings, and
 * commands do nothing.
 */
#include "engine/core/Services.h"

#include "engine/core/Engine.h"

namespace engine {

float Time::DeltaTime() {
    return Engine::Current() ? Engine::Current()->DeltaTime() : 0.0f;
}
float Time::RunningTime() {
    // A float grows coarser as time passes: from 131072 seconds on, about 36 hours, its steps are
    // 1/64 second.
    return Engine::Current() ? static_cast<float>(Engine::Current()->RunningTime()) : 0.0f;
}
std::uint64_t Time::FrameCount() {
    return Engine::Current() ? Engine::Current()->FrameCount() : 0;
}

AppSettings& Application::Settings() {
    // Changes made without an engine stay in this one process-wide object and are not copied to an
    // engine here.
    static AppSettings detached;
    return Engine::Current() ? Engine::Current()->Settings() : detached;
}
void Application::Quit() {
    if (Engine::Current()) Engine::Current()->Quit();
}
bool Application::OpenURL(const std::string& url) {
    return Engine::Current() && Engine::Current()->OpenURL(url);
}
bool Application::IsDebugBuild() {
    return Engine::Current() && Engine::Current()->IsDebugBuild();
}
bool Application::LogWanted() {
    return Engine::Current() && Engine::Current()->LogWanted();
}

void Clipboard::SetText(const std::string& text) {
    if (Engine::Current()) Engine::Current()->SetClipboardText(text);
}
std::string Clipboard::Text() {
    return Engine::Current() ? Engine::Current()->ClipboardText() : std::string();
}

int Screen::Width() {
    return Engine::Current() ? Engine::Current()->ScreenWidth() : 0;
}
int Screen::Height() {
    return Engine::Current() ? Engine::Current()->ScreenHeight() : 0;
}

engine::SystemLanguage Device::SystemLanguage() {
    // Inside Device, plain SystemLanguage names this method, so the enum needs its namespace.
    return Engine::Current() ? Engine::Current()->SystemLanguage()
                             : engine::SystemLanguage::English;
}

} // namespace engine
