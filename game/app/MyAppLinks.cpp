// The application object's outbound links.
#include "engine/core/Services.h"
#include "engine/storage/Prefs.h"
#include "game/app/MyApp.h"
#include "game/app/MySource.h"

namespace Torvane::Main::App {

using TorvaneSave::MySource;

void MyApp::ShowMoreGames() {
    engine::Application::OpenURL(MySource::StoreLink());
}

void MyApp::ShowRate() {
    // The open-URL call reports nothing: the marker is left whether or not the page opened.
    engine::Application::OpenURL(MySource::ApplicationLink());
    engine::Prefs::SetInt(MySource::RatedKey, MySource::RatedValue);
    engine::Prefs::Save();
}

void MyApp::ShowPolicy() {
    engine::Application::OpenURL(MySource::PolicyLink());
}

} // namespace Torvane::Main::App
