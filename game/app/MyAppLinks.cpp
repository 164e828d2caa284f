// The application object's outbound links and sharing.
#include "engine/core/Engine.h"
#include "engine/core/Services.h"
#include "engine/storage/Prefs.h"
#include "game/app/MyApp.h"
#include "game/app/MySource.h"
#include "platform/android/AndroidBridge.h"
#include "platform/localization/LocalizationManager.h"

namespace Torvane::Main::App {

using TorvaneSave::MySource;

// With no engine or no MyApp in the scenes, a failure passes without a notice.
void MyApp::OpenLink(const std::string& url) {
    if (engine::Application::OpenURL(url)) return;
    // The live object if there is one (Instance() would make one just to say this).
    if (engine::Engine* e = engine::Engine::Current())
        if (MyApp* app = e->FindFirst<MyApp>()) app->ShowLinkNotice();
}

void MyApp::ShowLinkNotice() {
    engine::Object* notice = _linkNotice.Get();
    if (!notice) return;
    notice->SetActive(true);
    // Ends the earlier countdown so that each failure gets the full time. With failures at 0 and 2
    // seconds the notice goes at 4.5; the first countdown, left running, would hide it at 2.5.
    StopRoutine(_linkNoticeRoutine);
    _linkNoticeRoutine = StartRoutine(HideLinkNotice());
}

engine::Routine MyApp::HideLinkNotice() {
    co_await engine::WaitForSeconds{kShareNoticeSeconds};
    if (engine::Object* notice = _linkNotice.Get()) notice->SetActive(false);
}

void MyApp::ShowMoreGames() {
    OpenLink(MySource::StoreLink());
}

void MyApp::ShowRate() {
    // The marker is left whether or not the page opened (a failure shows the link notice).
    OpenLink(MySource::ApplicationLink());
    // IsRated tests only whether the key exists, so pressing again changes nothing.
    engine::Prefs::SetInt(MySource::RatedKey, MySource::RatedValue);
    engine::Prefs::Save();
}

void MyApp::ShowPolicy() {
    OpenLink(MySource::PolicyLink());
}

std::string MyApp::ShareSubject() {
    return platform::LocalizationManager::Translate("(share) Title");
}

std::string MyApp::ShareBody() {
    return platform::LocalizationManager::Translate("(share) Description") + " \n" +
           MySource::ApplicationLink();
}

void MyApp::ShowAndroidShare() {
    std::string body = ShareBody();
    // Only the Android path uses the subject; the clipboard receives the body alone.
    std::string subject = ShareSubject();
    if (platform::AndroidBridge::Current()) {
        ShareAndroidMy(std::move(body), std::move(subject));
        return;
    }
    // The desktop has no share sheet: the text goes to the clipboard, for the player to paste.
    engine::Clipboard::SetText(body);
    // Without a notice object the text is still copied, just with no sign of it on screen.
    if (engine::Object* notice = _shareNotice.Get()) {
        notice->SetActive(true);
        // Restarts the countdown as ShowLinkNotice does, but under its own id, so neither notice
        // cuts the other short.
        StopRoutine(_noticeRoutine);
        _noticeRoutine = StartRoutine(HideShareNotice());
    }
}

engine::Routine MyApp::HideShareNotice() {
    co_await engine::WaitForSeconds{kShareNoticeSeconds};
    if (engine::Object* notice = _shareNotice.Get()) notice->SetActive(false);
}

// Builds a send intent, wraps it in a chooser and starts that from the current activity. The
// bridge is dereferenced unchecked, so the caller must have tested that there is one, as
// ShowAndroidShare does.
void MyApp::ShareAndroidMy(std::string body, std::string subject) {
    using platform::JavaHandle;
    platform::AndroidBridge& bridge = *platform::AndroidBridge::Current();
    constexpr std::string_view intentName = "android.content.Intent";
    // Zero means not obtained, and releaseAll skips it. If fetching playerClass throws, for
    // example, only intent and intentClass are released.
    JavaHandle intentClass = 0, intent = 0, playerClass = 0, activity = 0, chooser = 0;
    // Captures by reference, so it sees the handles as they stand when it runs, not the zeros they
    // hold here.
    const auto releaseAll = [&] {
        // The chooser is ours as well; then the four in their fixed order.
        for (JavaHandle h : {chooser, activity, playerClass, intent, intentClass})
            if (h) bridge.Release(h);
    };
    // Intent's setters return the Intent for chaining, and the bridge hands that back as a further
    // handle. It is released at once, since nothing here uses it and releaseAll doesn't know of
    // it.
    const auto releaseAnswer = [&](JavaHandle answer) {
        if (answer) bridge.Release(answer);
    };
    try {
        intentClass = bridge.GetClass(intentName);
        intent = bridge.NewObject(intentName, {});
        releaseAnswer(
            bridge.Call(intent, "setAction", {bridge.GetStaticString(intentClass, "ACTION_SEND")}));
        releaseAnswer(bridge.Call(intent, "setType", {std::string("text/*")}));
        releaseAnswer(bridge.Call(intent, "putExtra",
                                  {bridge.GetStaticString(intentClass, "EXTRA_SUBJECT"), subject}));
        releaseAnswer(bridge.Call(intent, "putExtra",
                                  {bridge.GetStaticString(intentClass, "EXTRA_TEXT"), body}));
        playerClass = bridge.GetClass(platform::AndroidBridge::kPlayerClass);
        activity = bridge.GetStaticObject(playerClass, "currentActivity");
        chooser = bridge.CallStatic(intentClass, "createChooser",
                                    {intent, std::string("Select sharing app")});
        // startActivity returns nothing, so there is no answer to release.
        bridge.CallVoid(activity, "startActivity", {chooser});
    } catch (...) {
        releaseAll();
        throw;
    }
    // Reached only when no step threw, so the handles are released once on either path.
    releaseAll();
}

} // namespace Torvane::Main::App
