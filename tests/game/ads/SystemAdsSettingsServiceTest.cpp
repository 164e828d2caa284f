/*
 * Checks single runs of the routine that asks the platform for the advertising identifier and
 * whether tracking is allowed. Each test installs an identifier service that answers at once, late
 * or never, starts the routine with `Start`, and steps the engine if the run did not end inside
 * that call. The outcome is then read from the service's status, from the one analytics event that
 * a finished run sends, and in places from the log. A run asks the platform only while the app is
 * active, the status is unknown and no other request is out; a refused run still reports.
 */
#include "game/ads/SystemAdsSettingsService.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/app/MyApp.h"
#include "platform/adid/ScriptedAdvertisingId.h"
#include "platform/analytics/RecordingAnalytics.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using Torvane::Main::App::SystemAdsSettingsService;
using Torvane::Main::App::TrackingEnabledStatuses;
using Mode = platform::ScriptedAdvertisingId::Mode;
using Torvane::Main::App::MyApp;

constexpr double kFrame = 1.0 / 60.0;

// `std::get` throws if the parameter holds another type, so a value that is not text fails the
// test.
std::string Text(const platform::AnalyticsValue& v) {
    return std::get<std::string>(v);
}

class SystemSettingsTest : public ::testing::Test {
protected:
    // The application object has had its first frame: the app is active.
    SystemSettingsTest() {
        // A frame is needed because `MyApp` counts as active only from its first frame on, and an
        // inactive app makes the service refuse to ask.
        engine.CreateObject("MyApp")->AddComponent<MyApp>();
        engine.StepFrame(kFrame);
        engine::Log::SetEnabled(true); // a release build's app turns the log off
    }

    /// Starts a run; true when it ended inside the call.
    bool Start() {
        // The id is null when the routine finished without having to wait. Each call overwrites
        // `_id`, so a test that starts a second run must keep the first id itself.
        _id = engine.Routines().Start(service->GetSystemAdsSettings(), 1);
        return _id.IsNull();
    }
    bool Running() { return engine.Routines().IsRunning(_id); }
    /// Steps frames until the run ends; the engine time at that moment.
    double RunToEnd() {
        // The limit is 60 * 30 = 1800 frames, or 30 engine seconds, so a routine that never ends
        // fails the check below instead of hanging the test.
        for (int i = 0; i < 60 * 30 && Running(); ++i)
            engine.StepFrame(kFrame);
        EXPECT_FALSE(Running());
        return engine.RunningTime();
    }
    // For use after one finished run; tests with two finished runs clear the events in between.
    const platform::RecordingAnalytics::Event& OnlyEvent() {
        EXPECT_EQ(events.Events().size(), 1u);
        return events.Events().back();
    }

    engine::Engine engine;
    engine::LogCapture log;
    platform::RecordingAnalytics events;
    // Held by pointer so that a test can replace the service or free it while the engine lives on.
    // Being declared after the engine, it is also destroyed before it.
    std::unique_ptr<SystemAdsSettingsService> service =
        std::make_unique<SystemAdsSettingsService>();
    engine::RoutineId _id;
};

// This identifier service never takes the callback, so the run does not wait: it ends in the first
// call with the status still unknown and an error text of its own.
TEST_F(SystemSettingsTest, WithoutAnIdentifierServiceTheRunEndsAtOnceUnknown) {
    platform::DesktopAdvertisingId desktop;
    engine.SetService<platform::AdvertisingId>(&desktop);
    EXPECT_TRUE(Start());
    EXPECT_EQ(service->ParamSystemTrackingEnabled(), TrackingEnabledStatuses::unknown);
    EXPECT_FALSE(service->IsWorking());
    const auto& e = OnlyEvent();
    EXPECT_EQ(e.name, "{Torvane.Main.App.SystemAdsSettingsService}");
    EXPECT_EQ(Text(e.params.at("SystemEnabled")), "unknown");
    EXPECT_EQ(Text(e.params.at("SystemError")), "*NoCallBack*");
    EXPECT_TRUE(log.Contains("{Torvane.Main.App.SystemAdsSettingsService} SystemSettingsRecieved: "
                             "unknown; _systemSettingsERROR: *NoCallBack*"));
}

TEST_F(SystemSettingsTest, AnAnswerAtOnceSetsTheStatusAndReportsTheErrorText) {
    struct Case {
        bool trackingEnabled;
        std::optional<std::string> error;
        TrackingEnabledStatuses status;
        const char* reported;
    };
    // The status follows the tracking flag alone: the last case carries an error and is still
    // `disabled`, not `unknown`. An empty error and an absent one are reported with different
    // texts.
    const Case cases[] = {
        {true, std::string(), TrackingEnabledStatuses::enabled, "*ErrorIsEmpty*"},
        {true, std::nullopt, TrackingEnabledStatuses::enabled, "*ErrorIsNull*"},
        {false, std::string(), TrackingEnabledStatuses::disabled, "*ErrorIsEmpty*"},
        {false, std::string("Service unavailable"), TrackingEnabledStatuses::disabled,
         "Service unavailable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        events.Clear();
        // Each case needs a new service, because one that knows its status would not ask again.
        service = std::make_unique<SystemAdsSettingsService>();
        platform::ScriptedAdvertisingId adid(engine, Mode::AtOnce,
                                             {"id-1", c.trackingEnabled, c.error});
        EXPECT_TRUE(Start()); // the answer is already in when the loop would begin
        EXPECT_EQ(adid.Requests(), 1);
        EXPECT_EQ(service->ParamSystemTrackingEnabled(), c.status);
        EXPECT_FALSE(service->IsWorking());
        const auto& e = OnlyEvent();
        EXPECT_EQ(Text(e.params.at("SystemEnabled")), ToString(c.status));
        EXPECT_EQ(Text(e.params.at("SystemError")), c.reported);
    }
    // The log capture spans all cases; this line belongs to the last one, where the flag is false.
    EXPECT_TRUE(log.Contains("{Torvane.Main.App.SystemAdsSettingsService} advertisingId id-1 "
                             "False Service unavailable"));
}

// The routine looks for the answer once a second. An answer at 1.5 s is missed by the wake-up at 1
// s and found by the one at 2 s, so the run ends just after 2 s.
TEST_F(SystemSettingsTest, ALateAnswerIsNoticedAtTheNextWakeUp) {
    platform::ScriptedAdvertisingId adid(engine, Mode::Late, {"id", false, std::string()}, 1.5f);
    EXPECT_FALSE(Start());
    EXPECT_TRUE(service->IsWorking());
    const double end = RunToEnd();
    EXPECT_GT(end, 1.98); // the wake-up after the answer, one second after the first
    EXPECT_LT(end, 2.2);
    EXPECT_EQ(service->ParamSystemTrackingEnabled(), TrackingEnabledStatuses::disabled);
    EXPECT_EQ(Text(OnlyEvent().params.at("SystemError")), "*ErrorIsEmpty*");
    // One line for each of the two one-second waits.
    EXPECT_EQ(log.Count("Recieving system settings..."), 2);
}

TEST_F(SystemSettingsTest, NoAnswerEndsTheRunBetweenThreeAndFourSeconds) {
    platform::ScriptedAdvertisingId adid(engine, Mode::Never);
    EXPECT_FALSE(Start());
    const double end = RunToEnd();
    // The engine time includes the frame stepped in the constructor, and the bounds leave room for
    // it.
    EXPECT_GT(end, 3.0);
    EXPECT_LE(end, 4.1);
    EXPECT_EQ(service->ParamSystemTrackingEnabled(), TrackingEnabledStatuses::unknown);
    EXPECT_FALSE(service->IsWorking());
    EXPECT_EQ(Text(OnlyEvent().params.at("SystemError")), "*TimeExceed*");

    // The answer that comes after all still sets the status, but nothing is reported again.
    adid.Deliver();
    EXPECT_EQ(service->ParamSystemTrackingEnabled(), TrackingEnabledStatuses::enabled);
    EXPECT_FALSE(service->IsWorking());
    engine.StepFrame(kFrame);
    // Still the one event from the timeout, even after a further frame.
    EXPECT_EQ(events.Events().size(), 1u);
}

TEST_F(SystemSettingsTest, AKnownStatusIsNotAskedForAgain) {
    platform::ScriptedAdvertisingId adid(engine, Mode::AtOnce);
    EXPECT_TRUE(Start());
    // Drops the first run's event, so that `OnlyEvent` sees just the second run's.
    events.Clear();
    EXPECT_TRUE(Start());
    EXPECT_EQ(adid.Requests(), 1);
    // The refused run reports the status already known, together with the text for not having
    // asked.
    EXPECT_EQ(Text(OnlyEvent().params.at("SystemEnabled")), "enabled");
    EXPECT_EQ(Text(OnlyEvent().params.at("SystemError")), "*CantReceive*");
}

TEST_F(SystemSettingsTest, ARunIsRefusedWhileTheAppIsNotActive) {
    platform::ScriptedAdvertisingId adid(engine, Mode::AtOnce);
    // Quitting makes the app inactive without destroying it.
    engine.SendQuit();
    ASSERT_FALSE(MyApp::IsActive());
    EXPECT_TRUE(Start());
    EXPECT_EQ(adid.Requests(), 0);
    EXPECT_EQ(service->ParamSystemTrackingEnabled(), TrackingEnabledStatuses::unknown);
    EXPECT_EQ(Text(OnlyEvent().params.at("SystemError")), "*CantReceive*");
}

TEST_F(SystemSettingsTest, ARunIsRefusedWhileARequestIsOut) {
    platform::ScriptedAdvertisingId adid(engine, Mode::Never);
    EXPECT_FALSE(Start());
    // Kept because the next `Start` overwrites `_id`.
    const engine::RoutineId first = _id;
    EXPECT_TRUE(Start());
    EXPECT_EQ(adid.Requests(), 1);
    // The first run is still waiting and has reported nothing, so the only event is the refused
    // run's.
    EXPECT_EQ(Text(OnlyEvent().params.at("SystemError")), "*CantReceive*");
    EXPECT_TRUE(engine.Routines().IsRunning(first));
}

TEST_F(SystemSettingsTest, AnAnswerAfterTheServiceIsGoneChangesNothing) {
    platform::ScriptedAdvertisingId adid(engine, Mode::Never);
    EXPECT_FALSE(Start());
    // The routine belongs to the service and must be stopped before the service is freed, or the
    // next frame would resume it on a dead object.
    engine.Routines().Stop(_id);
    service.reset();
    adid.Deliver(); // must not touch the freed service
    // Shows that the answer was really handed out, so the test does not pass merely because
    // nothing was delivered.
    EXPECT_FALSE(adid.Pending());
}

} // namespace
