#pragma once
// Whether the application is active: MyApp::IsActive. Kept only for code written before the
// application object was in; new code calls MyApp::IsActive itself.
namespace Torvane::Main::App::AdsPlatform {

bool IsAppActive();

} // namespace Torvane::Main::App::AdsPlatform
